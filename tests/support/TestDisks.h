// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QTemporaryDir>

// Disks and folders that the system's own tools make for a test. Mounting,
// loop devices and the immutable flag need root, as CI has; where they
// cannot be had, ok() is false and the test skips.

// A small file system of its own, mounted at `path`, to be filled up.
class SmallDisk
{
public:
    enum class Kind {
        Tmpfs, // sets disk space aside when asked
        Ext2,  // in an image on a loop device; cannot set space aside
        // Likewise, with a journal: hands a removed file's inode to the next
        // new file at once, and keeps an inode generation.
        Ext4,
    };

    SmallDisk(const QString& path, Kind kind, int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }

    // Writes the file `path` until the disk takes no more.
    [[nodiscard]] static bool fill(const QString& path);

private:
    QString m_path;
    QTemporaryDir m_imageFolder;
    bool m_mounted = false;
};

// Makes a folder one in which no new file can be made, for root too: its
// write bits go, and where the file system allows, it is made immutable,
// which binds root as well. The files in it stay writable.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a new file in it is refused to this process.
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_ok = false;
};

// A block device: a loop device on a small image in a folder of its own.
class LoopDevice
{
public:
    explicit LoopDevice(int kilobytes);
    ~LoopDevice();
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    bool ok() const { return !m_device.isEmpty(); }
    QString device() const { return m_device; }
    QString image() const { return m_image; }
    // Makes a second node for the same device at `path`.
    [[nodiscard]] bool makeNode(const QString& path) const;

private:
    QTemporaryDir m_folder;
    QString m_image;
    QString m_device;
};
