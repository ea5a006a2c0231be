// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FolderWatch.h"
#include "PrintOutput.h"
#include "ProjectorView.h"
#include "Services.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class AnnouncementLabel;
class PupilProgram;
class QThread;
class ClassReader;
class ClassTableModel;
class PooledRowModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class SortedClassModel;
class QTableView;
class ZHistogramPicture;

// The class window "超能力実験の集計": a class's record files in one table,
// one row per file and the pooled row apart below it, and beside it the
// files' z values against what chance alone gives. Files come from the
// open-file dialog, from files or folders dropped on the window and from
// the command line; they are read on other threads and added to the table
// as they come.
//
// A class folder, once chosen, is watched: a record saved or appended to in
// it shows in its row at once. 「次の人」 starts the experiment program for
// the next pupil, with its record file in that folder.
//
// Everything is at hand from the keyboard: each button has its shortcut
// and takes Enter; each table is one stop of Tab; the picture, the sentence
// and the splitter are stops too, and what the window does is told on its
// status line, which screen readers follow.
class ClassWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ClassWindow(const ClassServices& services, QWidget* parent = nullptr);
    ~ClassWindow() override;

    // Files and folders, in the order given; a folder stands for its files
    // in name order.
    void openPaths(const QStringList& paths);

    // The folder the pupils' records go to and are watched in; set once.
    void setClassFolder(const QString& folder);
    const QString& classFolder() const { return m_classFolder; }
    // The experiment program 「次の人」 starts.
    void setExperimentProgram(const QString& program) { m_experimentProgram = program; }
    // For tests: as on a share, where no change is told.
    void setFolderNotifications(FolderWatch::Notifications notifications)
    {
        m_notifications = notifications;
    }
    // Whether the watch looks at the folder every few seconds; none before
    // it runs.
    std::optional<bool> folderPolled() const { return m_folderPolled; }
    // 「次の人」: asks for the pupil and starts the program, unless the last
    // one still holds unsaved trials.
    void startNextPupil();
    // The programs started, oldest first.
    QList<PupilProgram*> pupilPrograms() const;

    QPushButton* openButton() const { return m_openButton; }
    QPushButton* folderButton() const { return m_folderButton; }
    QPushButton* nextPupilButton() const { return m_nextPupilButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    QPushButton* csvButton() const { return m_csvButton; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* projectorButton() const { return m_projectorButton; }
    QPushButton* sheetsButton() const { return m_sheetsButton; }
    QLabel* headlineLabel() const { return m_headlineLabel; }
    QLabel* screenNoteLabel() const { return m_screenNoteLabel; }
    // 「大きく表示」: the headline, the picture and the sentence on the whole
    // screen; none while it is not shown.
    void showProjector();
    ProjectorView* projector() const { return m_projector; }
    QTableView* filesView() const { return m_filesView; }
    QTableView* pooledView() const { return m_pooledView; }
    ZHistogramPicture* picture() const { return m_picture; }
    QLabel* sentenceLabel() const { return m_sentenceLabel; }
    QLabel* otherFilesLabel() const { return m_otherFilesLabel; }
    QProgressBar* progressBar() const { return m_progressBar; }
    AnnouncementLabel* announcementLabel() const { return m_announcement; }
    QSplitter* splitter() const { return m_splitter; }
    const ClassTableModel& model() const { return *m_model; }
    ClassReader& reader() const { return *m_reader; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    int rowHeight() const;
    void onOpenClicked();
    void onClearClicked();
    void onCsvClicked();
    void onPrintClicked();
    void onRowsRead();
    void onRowsArrived(const QList<FileRow>& rows);
    void onWatchedRows(const QList<FileRow>& rows);
    void onSortChanged();
    void describeTables();
    void onSheetsClicked();
    // Prints what `draw` draws with `printer` as chosen; false, and the
    // user told why, where it could not.
    bool printed(QPrinter& printer, const PrintOutput::Draw& draw);
    void onReadingProgress(int done, int total);
    void onReadingSlow();
    void onReadingFinished();
    void onNothingFound(const QStringList& paths);
    void onFilesColumnResized(int column, int oldWidth, int newWidth);
    void fitColumns();
    void updateButtons();
    void onFolderClicked();
    void stopWatching();
    QStringList namesInClassFolder() const;

    ClassServices m_services;
    ClassTableModel* m_model = nullptr;
    PooledRowModel* m_pooledModel = nullptr;
    SortedClassModel* m_sorted = nullptr;
    ClassReader* m_reader = nullptr;

    QPushButton* m_openButton = nullptr;
    QPushButton* m_folderButton = nullptr;
    QPushButton* m_nextPupilButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_csvButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QTableView* m_filesView = nullptr;
    QTableView* m_pooledView = nullptr;
    ZHistogramPicture* m_picture = nullptr;
    QLabel* m_sentenceLabel = nullptr;
    QSplitter* m_splitter = nullptr;
    AnnouncementLabel* m_announcement = nullptr;
    QPushButton* m_projectorButton = nullptr;
    QPushButton* m_sheetsButton = nullptr;
    QLabel* m_headlineLabel = nullptr;
    QLabel* m_screenNoteLabel = nullptr;
    QPointer<ProjectorView> m_projector;
    QLabel* m_otherFilesLabel = nullptr; // what the folder holds besides records
    bool m_columnsFitted = false;
    // The files in the table, by identity, so that a file opened again is
    // not added twice; and what the reading under way added or left out.
    QSet<QString> m_identities;
    int m_addedInReading = 0;
    QStringList m_alreadyInTable;

    QString m_classFolder;
    QString m_experimentProgram;
    FolderWatch::Notifications m_notifications = FolderWatch::Notifications::AsTheSystemPromises;
    std::optional<bool> m_folderPolled;
    QThread* m_watchThread = nullptr;
    QPointer<FolderWatch> m_watch;
    QList<QPointer<PupilProgram>> m_pupils;
};
