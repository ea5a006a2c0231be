// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#include "TestDisks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(60000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output) {
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }
    return ok;
}

bool makeImage(const QString& path, int kilobytes)
{
    QFile image(path);
    return image.open(QIODevice::WriteOnly) && image.resize(qint64(kilobytes) * 1024);
}

} // namespace

SmallDisk::SmallDisk(const QString& path, Kind kind, int kilobytes) : m_path(path)
{
    QDir().mkpath(path);
    const QString size = QString::number(kilobytes) + QLatin1Char('k');
    if (kind == Kind::Tmpfs) {
        m_mounted = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path});
        return;
    }
    // No blocks kept for root, who runs the tests in CI and could use them.
    const QString image = m_imageFolder.filePath(QStringLiteral("disk.img"));
    m_mounted =
        m_imageFolder.isValid() && makeImage(image, kilobytes) &&
        run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"),
                                          QStringLiteral("-m"), QStringLiteral("0"), image}) &&
        run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, path});
}

SmallDisk::~SmallDisk()
{
    if (m_mounted) {
        run(QStringLiteral("umount"), {m_path});
    }
}

bool SmallDisk::fill(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    const QByteArray block(4096, 'f');
    qint64 total = 0;
    for (qint64 written = 0; (written = file.write(block)) > 0;) {
        total += written;
    }
    // What is left is less than a block; a byte at a time takes it too.
    for (qint64 written = 0; (written = file.write("f", 1)) > 0;) {
        total += written;
    }
    return total > 0;
}
