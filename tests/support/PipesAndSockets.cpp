// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PipesAndSockets.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace PipesAndSockets {

namespace {

bool run(const QString& program, const QStringList& arguments, const QString& made)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0 && QFile::exists(made);
}

} // namespace

bool makeFifo(const QString& path)
{
    return run(QStringLiteral("mkfifo"), {path}, path);
}

bool makeSocket(const QString& path)
{
    // Binding leaves the socket's name behind when the program ends.
    return run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])"),
         path},
        path);
}

} // namespace PipesAndSockets

PipeRescue::PipeRescue(const QString& path, std::chrono::seconds deadline)
{
    m_thread = std::thread([this, path, deadline] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_done.wait_for(lock, deadline, [this] { return m_finished; })) {
            return;
        }
        m_rescued = true;
        lock.unlock();
        // Reading and writing at once never waits on a pipe and counts as
        // the partner of either side.
        QFile pipe(path);
        pipe.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    });
}

PipeRescue::~PipeRescue()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_one();
    m_thread.join();
}

bool PipeRescue::rescued() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_rescued;
}
