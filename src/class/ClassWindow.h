// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

#include <QWidget>

class ClassReader;
class ClassTableModel;
class PooledRowModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class ZHistogramPicture;

// The class window "超能力実験の集計": a class's record files in one table,
// one row per file and the pooled row apart below it, and beside it the
// files' z values against what chance alone gives. Files come from the
// open-file dialog, from files or folders dropped on the window and from
// the command line; they are read on other threads and added to the table
// as they come.
class ClassWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ClassWindow(const ClassServices& services, QWidget* parent = nullptr);
    ~ClassWindow() override;

    // Files and folders, in the order given; a folder stands for its files
    // in name order.
    void openPaths(const QStringList& paths);

    QPushButton* openButton() const { return m_openButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    QPushButton* csvButton() const { return m_csvButton; }
    QPushButton* printButton() const { return m_printButton; }
    QTableView* filesView() const { return m_filesView; }
    QTableView* pooledView() const { return m_pooledView; }
    ZHistogramPicture* picture() const { return m_picture; }
    QLabel* sentenceLabel() const { return m_sentenceLabel; }
    QProgressBar* progressBar() const { return m_progressBar; }
    const ClassTableModel& model() const { return *m_model; }
    ClassReader& reader() const { return *m_reader; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    int rowHeight() const;
    void onOpenClicked();
    void onClearClicked();
    void onCsvClicked();
    void onPrintClicked();
    void onRowsRead();
    void onReadingProgress(int done, int total);
    void onReadingSlow();
    void onReadingFinished();
    void onNothingFound(const QStringList& paths);
    void onFilesColumnResized(int column, int oldWidth, int newWidth);
    void fitColumns();
    void updateButtons();

    ClassServices m_services;
    ClassTableModel* m_model = nullptr;
    PooledRowModel* m_pooledModel = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    ClassReader* m_reader = nullptr;

    QPushButton* m_openButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_csvButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QTableView* m_filesView = nullptr;
    QTableView* m_pooledView = nullptr;
    ZHistogramPicture* m_picture = nullptr;
    QLabel* m_sentenceLabel = nullptr;
    bool m_columnsFitted = false;
};
