// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileRows.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QThreadPool;

#include <functional>
#include <memory>

// Reads record files into rows on threads of its own, so that the window
// stays live however many files there are and however slow the disk, and
// hands the rows over on its own thread in the order the files were given.
// Folders are looked into on those threads too. Files given while others
// are read are read after them.
class ClassReader : public QObject
{
    Q_OBJECT

public:
    // How long reading goes on before it is worth a progress bar.
    static constexpr int slowAfterMs = 500;

    // How long the reader waits, as it goes, for the files being read.
    static constexpr int stuckAfterMs = 1000;

    explicit ClassReader(QObject* parent = nullptr);
    // Drops what is still to be read and waits for the files being read,
    // which is hardly ever long: a file that would make a read wait fails
    // instead (RecordFile::read). A read that never returns all the same (a
    // disk gone away) is left to its thread after stuckAfterMs, so that the
    // program can end; nothing it reads reaches anyone.
    ~ClassReader() override;

    // How a file becomes a row, rowOfFile unless tests say otherwise. It runs
    // on the reader's threads; set it before the first read.
    using RowReader = std::function<FileRow(const QString& file)>;
    void setRowReader(RowReader rowReader);

    // Files and folders, as ClassFiles::expand takes them.
    void read(const QStringList& paths);
    // Drops everything not yet handed over.
    void cancel();

    bool isReading() const { return m_expanding > 0 || m_done < m_total; }
    int done() const { return m_done; }
    int total() const { return m_total; }

Q_SIGNALS:
    void rowsRead(const QList<FileRow>& rows);
    void progressChanged(int done, int total);
    // Reading has gone on for slowAfterMs and is not done yet.
    void slow();
    void finished();
    // What read() was given stands for no file at all: an empty folder.
    void nothingFound(const QStringList& paths);

private:
    void onExpanded(int generation, int batch, const QStringList& paths, const QStringList& files);
    void readFiles(const QStringList& files);
    void onChunkRead(int generation, int chunk, const QList<FileRow>& rows);
    void finishIfDone();
    void handOver();

    // What the threads reach the reader through, kept for as long as they
    // run, which may be longer than the reader.
    struct Mailbox;

    RowReader m_rowReader;
    std::shared_ptr<Mailbox> m_mailbox;
    QThreadPool* m_pool;   // the reader's own, or its threads' once it is gone
    int m_nextBatch = 0;   // the number the next read() gets
    int m_batchesRead = 0; // batches whose files are being read, in order
    QMap<int, QPair<QStringList, QStringList>> m_expanded; // paths and their files
    int m_expanding = 0;
    int m_nextChunk = 0;  // the number the next chunk started gets
    int m_handedOver = 0; // chunks handed over, in order
    QMap<int, QList<FileRow>> m_arrived;
    bool m_handOverPending = false;
    bool m_reading = false; // since read(), until finished()
    int m_done = 0;
    int m_total = 0;
    QTimer m_slowTimer;
};
