// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Files that are not regular files, made with the system's own tools so that
// the tests need no system calls of their own. Each returns false where the
// system cannot make one; the caller skips then.
namespace PipesAndSockets {

bool makeFifo(const QString& path);
bool makeSocket(const QString& path);

} // namespace PipesAndSockets

// Guards a test that must not wait on a named pipe without a partner: if the
// test is still running after `deadline`, it opens the pipe for reading and
// writing, which lets any open waiting on it go on, so that the test fails
// on its checks instead of hanging until the test runner gives up.
class PipeRescue
{
public:
    explicit PipeRescue(const QString& path,
                        std::chrono::seconds deadline = std::chrono::seconds(20));
    ~PipeRescue();
    PipeRescue(const PipeRescue&) = delete;
    PipeRescue& operator=(const PipeRescue&) = delete;

    // Whether the pipe had to be opened to let the test go on.
    bool rescued() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_rescued = false;
    std::thread m_thread;
};
