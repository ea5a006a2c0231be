// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StandardStreams.h"

#include <cerrno>
#include <cstdio>

namespace StandardStreams {

namespace {

// Writes bytes to the standard streams and turns a failed write, flush or close into a Japanese
// sentence built from errno. Each write tries writeToConsole first and goes through stdio only
// when that declines.
QString failure(int error)
{
    QString reason;
    switch (error) {
    case ENOSPC:
        reason = QStringLiteral("ディスクがいっぱいです");
        break;
    case EBADF:
        reason = QStringLiteral("出力先が閉じています");
        break;
    default:
        return QStringLiteral("出力を書き込めませんでした（%1）。").arg(qt_error_string(error));
    }
    return QStringLiteral("出力を書き込めませんでした。%1（%2）。")
        .arg(reason, qt_error_string(error));
}

} // namespace

QString writeOutput(const QByteArray& bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    // Cleared so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    bool ok = false;
    if (writeToConsole(stdout, bytes, ok)) {
        return ok ? QString() : failure(EIO);
    }
    // fwrite may only fill the buffer; the flush brings out an error such as ENOSPC while it can
    // still be returned.
    if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
        return failure(errno);
    }
    return {};
}

QString closeOutput()
{
    errno = 0;
    if (std::fclose(stdout) != 0) {
        return failure(errno);
    }
    return {};
}

void writeError(const QByteArray& bytes)
{
    bool ok = false;
    if (writeToConsole(stderr, bytes, ok)) {
        return;
    }
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace StandardStreams
