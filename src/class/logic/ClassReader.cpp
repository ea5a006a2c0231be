// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassReader.h"

#include "ClassFiles.h"
#include "ThreadArithmetic.h"

#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <thread>

struct ClassReader::Mailbox
{
    std::atomic<int> generation{0};
    QMutex mutex;
    ClassReader* reader = nullptr; // none once the reader is going

    // Runs `call` on the reader's thread, unless the reader has gone by then.
    template <typename Call> void post(Call call)
    {
        const QMutexLocker lock(&mutex);
        if (reader) {
            QMetaObject::invokeMethod(reader, std::move(call), Qt::QueuedConnection);
        }
    }
};

namespace {

// Small enough that the first rows show at once, large enough that
// 10,000 files do not flood the event loop.
constexpr qsizetype chunkSize = 16;

} // namespace

ClassReader::ClassReader(QObject* parent)
    : QObject(parent), m_rowReader([](const QString& file) { return rowOfFile(file); }),
      m_mailbox(std::make_shared<Mailbox>()), m_pool(new QThreadPool)
{
    m_mailbox->reader = this;
    // A core is left to the window's own thread, which must answer while
    // the files are read.
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    m_slowTimer.setSingleShot(true);
    m_slowTimer.setInterval(slowAfterMs);
    connect(&m_slowTimer, &QTimer::timeout, this, [this] {
        if (isReading()) {
            Q_EMIT slow();
        }
    });
}

ClassReader::~ClassReader()
{
    {
        const QMutexLocker lock(&m_mailbox->mutex);
        m_mailbox->reader = nullptr;
    }
    ++m_mailbox->generation;
    m_pool->clear();
    if (m_pool->waitForDone(stuckAfterMs)) {
        delete m_pool;
        return;
    }
    // The stuck thread still belongs to the pool; the pool goes when it ends,
    // or with the program.
    std::thread([pool = m_pool] {
        pool->waitForDone();
        delete pool;
    }).detach();
}

void ClassReader::setRowReader(RowReader rowReader)
{
    m_rowReader = std::move(rowReader);
}

void ClassReader::read(const QStringList& paths)
{
    if (paths.isEmpty()) {
        return;
    }
    if (!m_reading) {
        m_reading = true;
        m_done = 0;
        m_total = 0;
        m_slowTimer.start();
    }
    ++m_expanding;
    const int generation = m_mailbox->generation;
    const int batch = m_nextBatch++;
    m_pool->start([this, mailbox = m_mailbox, generation, batch, paths] {
        const QStringList files = ClassFiles::expand(paths);
        mailbox->post([this, generation, batch, paths, files] {
            onExpanded(generation, batch, paths, files);
        });
    });
}

void ClassReader::onExpanded(int generation, int batch, const QStringList& paths,
                             const QStringList& files)
{
    if (generation != m_mailbox->generation) {
        return;
    }
    --m_expanding;
    m_expanded.insert(batch, {paths, files});
    // A folder on a slow disk may take longer than the files given after
    // it; they wait for it.
    while (!m_expanded.isEmpty() && m_expanded.firstKey() == m_batchesRead) {
        const auto [given, found] = m_expanded.take(m_batchesRead);
        ++m_batchesRead;
        if (found.isEmpty()) {
            Q_EMIT nothingFound(given);
        }
        readFiles(found);
    }
    finishIfDone();
}

void ClassReader::readFiles(const QStringList& files)
{
    m_total += static_cast<int>(files.size());
    const int generation = m_mailbox->generation;
    for (qsizetype start = 0; start < files.size(); start += chunkSize) {
        const QStringList chunkFiles = files.mid(start, chunkSize);
        const int chunk = m_nextChunk++;
        m_pool->start(
            [this, mailbox = m_mailbox, rowReader = m_rowReader, generation, chunk, chunkFiles] {
                // The figures as esp-records works them out, to the last digit.
                ThreadArithmetic::likeTheMainThread();
                QList<FileRow> rows;
                rows.reserve(chunkFiles.size());
                for (const QString& file : chunkFiles) {
                    if (mailbox->generation != generation) {
                        return;
                    }
                    rows.append(rowReader(file));
                }
                mailbox->post(
                    [this, generation, chunk, rows] { onChunkRead(generation, chunk, rows); });
            });
    }
    if (!files.isEmpty()) {
        Q_EMIT progressChanged(m_done, m_total);
    }
}

void ClassReader::cancel()
{
    ++m_mailbox->generation;
    m_pool->clear();
    m_arrived.clear();
    m_expanded.clear();
    m_expanding = 0;
    m_batchesRead = m_nextBatch;
    m_handedOver = m_nextChunk;
    m_done = m_total = 0;
    if (m_reading) {
        Q_EMIT progressChanged(m_done, m_total);
    }
    finishIfDone();
}

void ClassReader::onChunkRead(int generation, int chunk, const QList<FileRow>& rows)
{
    if (generation != m_mailbox->generation) {
        return;
    }
    m_arrived.insert(chunk, rows);
    // Chunks that arrive together are handed over together, once the
    // event loop has taken them all in.
    if (!m_handOverPending) {
        m_handOverPending = true;
        QTimer::singleShot(0, this, &ClassReader::handOver);
    }
}

void ClassReader::handOver()
{
    m_handOverPending = false;
    QList<FileRow> rows;
    while (!m_arrived.isEmpty() && m_arrived.firstKey() == m_handedOver) {
        rows.append(m_arrived.take(m_handedOver));
        ++m_handedOver;
    }
    if (rows.isEmpty()) {
        return;
    }
    m_done += static_cast<int>(rows.size());
    Q_EMIT rowsRead(rows);
    Q_EMIT progressChanged(m_done, m_total);
    finishIfDone();
}

void ClassReader::finishIfDone()
{
    if (m_reading && !isReading()) {
        m_reading = false;
        m_slowTimer.stop();
        Q_EMIT finished();
    }
}
