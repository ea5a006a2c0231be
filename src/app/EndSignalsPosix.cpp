// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns a signal into a Qt signal: the handler writes one byte to a socket pair, and the event
// loop drains the other end and emits endRequested. The write descriptor is file-wide because a
// handler is given nothing but the signal's number.
constexpr int handled[] = {SIGTERM, SIGHUP, SIGINT};

std::atomic<int> signalWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

struct sigaction previous[std::size(handled)];
bool installed[std::size(handled)] = {};

extern "C" void onSignal(int number)
{
    // write may overwrite errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    // Full means a request is already waiting: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteFd.load(), &byte, 1);
    errno = saved;
}

// Both ends are non-blocking: the handler must not stall on a full socket, and the read loop in
// onReadable relies on an empty one failing at once.
bool setUp(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) != -1;
}

} // namespace

EndSignals::EndSignals(QObject* parent) : EndRequests(parent)
{
    Q_ASSERT(signalWriteFd.load() == -1);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    if (!setUp(m_readFd) || !setUp(m_writeFd)) {
        return;
    }
    // Stored before the first handler goes in, so that even an immediate signal finds a
    // descriptor.
    signalWriteFd.store(m_writeFd);
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::onReadable);

    for (std::size_t i = 0; i < std::size(handled); ++i) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // Only asks for the current handling, so an ignored signal is not switched to onSignal,
        // even briefly.
        if (::sigaction(handled[i], nullptr, &previous[i]) != 0 ||
            previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        installed[i] = ::sigaction(handled[i], &action, nullptr) == 0;
    }
}

EndSignals::~EndSignals()
{
    // Handlers go back before the descriptor is withdrawn and the sockets close, so that a late
    // signal no longer reaches onSignal.
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        if (installed[i]) {
            ::sigaction(handled[i], &previous[i], nullptr);
            installed[i] = false;
        }
    }
    if (m_writeFd != -1 && signalWriteFd.load() == m_writeFd) {
        signalWriteFd.store(-1);
    }
    delete m_notifier;
    for (const int fd : {m_readFd, m_writeFd}) {
        if (fd != -1) {
            ::close(fd);
        }
    }
}

void EndSignals::onReadable()
{
    // However many signals came, the program asks once.
    char bytes[64];
    bool any = false;
    while (::read(m_readFd, bytes, sizeof bytes) > 0) {
        any = true;
    }
    if (any) {
        Q_EMIT endRequested();
    }
}
