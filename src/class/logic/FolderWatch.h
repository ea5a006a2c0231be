// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileRows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;

// Watches the class folder and hands over the row of each record file as it
// is saved or appended to, and of each file already there at the start.
// Where the system promises to tell of changes it does, and a slow look now
// and then catches what it missed; elsewhere (a file share) the folder's
// listing is looked at every pollMs, and only the files whose size or time
// changed are read again. A file is handed over once two reads, settleMs
// apart, agree, so that one caught while another computer writes it is not
// shown torn; one that reads as no record must stay so for brokenAfterMs.
// Lives on a thread of its own: a share may keep a read waiting.
class FolderWatch : public QObject
{
    Q_OBJECT

public:
    enum class Notifications {
        AsTheSystemPromises,
        Off, // as on a share, whatever the folder
    };

    static constexpr int pollMs = 2000;
    static constexpr int backstopMs = 10000;
    static constexpr int settleMs = 150;
    static constexpr int brokenAfterMs = 1000;

    explicit FolderWatch(QString folder,
                         Notifications notifications = Notifications::AsTheSystemPromises,
                         QObject* parent = nullptr);
    ~FolderWatch() override;

    // As ClassReader's; set it before start().
    using RowReader = std::function<FileRow(const QString& file)>;
    void setRowReader(RowReader rowReader);

    // On the watch's own thread, once it runs.
    void start();

    // Whether it looks every pollMs rather than waiting to be told.
    bool polls() const { return m_polls; }

Q_SIGNALS:
    void rowsChanged(const QList<FileRow>& rows);
    // start() is done: whether the folder is looked at every pollMs.
    void started(bool polls);

private:
    struct Stamp
    {
        qint64 size = -1;
        qint64 modified = -1;
        bool operator==(const Stamp& other) const
        {
            return size == other.size && modified == other.modified;
        }
    };
    struct Reading
    {
        FileRow row;
        QElapsedTimer since; // the same reading for this long
    };

    void scanSoon();
    void scan();
    void confirm();

    QString m_folder;
    Notifications m_notifications;
    RowReader m_rowReader;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_poll;
    QTimer m_soon;
    QTimer m_settle;
    bool m_polls = true;
    QHash<QString, Stamp> m_listed;    // by file name, as last listed
    QHash<QString, Reading> m_changed; // read once, not yet handed over
};
