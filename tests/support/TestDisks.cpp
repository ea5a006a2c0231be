// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TestDisks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

// Builds small disks, read-only folders and block devices by running system commands, and takes
// them down in the destructors. Constructors record success in members instead of throwing, and
// mounts, loop devices and the immutable flag are undone only where that record says they were
// made. The images lie in temporary folders held as members, so they outlast the destructor body
// that unmounts or detaches them. A command counts as successful if it exits with code 0 within 60
// seconds.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(60000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Trimming drops the newline the tools print, which would otherwise become part of a device
    // path.
    if (output) {
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }
    return ok;
}

// Resizing sets the length without writing data; 64 kilobytes gives 65536 bytes, worked out in 64
// bits.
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
    // The chain stops at the first failure, so an image that could not be formatted is not
    // mounted. mkfs needs -F because the image is a regular file, not a block device.
    m_mounted =
        m_imageFolder.isValid() && makeImage(image, kilobytes) &&
        run(kind == Kind::Ext4 ? QStringLiteral("mkfs.ext4") : QStringLiteral("mkfs.ext2"),
            {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"), QStringLiteral("0"),
             image}) &&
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
    // Unbuffered, so that a full disk shows in the result of the write itself, not at a later
    // flush.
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
    // False if not even one byte fitted.
    return total > 0;
}

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : m_path(path)
{
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        return;
    }
    m_immutable = run(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    // Only a real attempt tells whether the folder refuses files, since root passes over write
    // bits and chattr may have failed.
    QFile probe(QDir(path).filePath(QStringLiteral("probe")));
    m_ok = !probe.open(QIODevice::WriteOnly);
    if (!m_ok) {
        probe.close();
        probe.remove();
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The flag goes first, as an immutable folder refuses a change of permissions.
    if (m_immutable) {
        run(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

LoopDevice::LoopDevice(int kilobytes)
{
    if (!m_folder.isValid()) {
        return;
    }
    m_image = m_folder.filePath(QStringLiteral("device.img"));
    // A local takes the output, so that a failed losetup leaves m_device empty and ok() false.
    QString device;
    if (makeImage(m_image, kilobytes) &&
        run(QStringLiteral("losetup"),
            {QStringLiteral("--find"), QStringLiteral("--show"), m_image}, &device)) {
        m_device = device;
    }
}

LoopDevice::~LoopDevice()
{
    if (ok()) {
        run(QStringLiteral("losetup"), {QStringLiteral("--detach"), m_device});
    }
}

bool LoopDevice::makeNode(const QString& path) const
{
    // "major:minor" in hexadecimal, as stat prints them.
    QString numbers;
    if (!ok() ||
        !run(QStringLiteral("stat"), {QStringLiteral("--format=%t %T"), m_device}, &numbers)) {
        return false;
    }
    const QStringList parts = numbers.split(QLatin1Char(' '));
    if (parts.size() != 2) {
        return false;
    }
    bool majorOk = false;
    bool minorOk = false;
    // mknod gets the numbers in decimal: "7 a" becomes 7 and 10.
    const uint major = parts[0].toUInt(&majorOk, 16);
    const uint minor = parts[1].toUInt(&minorOk, 16);
    return majorOk && minorOk &&
           run(QStringLiteral("mknod"),
               {path, QStringLiteral("b"), QString::number(major), QString::number(minor)}) &&
           QFileInfo::exists(path);
}
