// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Files that the record file tests make and read back byte for byte.
namespace TestFiles {

// False when the file could not be made whole; check it at the call site,
// so that a failed set-up fails the test instead of only this helper.
[[nodiscard]] bool writeRaw(const QString& path, const QByteArray& bytes);

// The file's bytes, or "<unreadable>".
QByteArray readRaw(const QString& path);

} // namespace TestFiles

// A fresh temporary folder that a test may make read-only or fill with
// folders it cannot enter: its permissions are put right before removal.
class TestFolder
{
public:
    TestFolder() = default;
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A temporary user's state folder, where the program keeps its recovery
// files and the rollback copies of rewrites in place, for as long as it
// lives: a test writes nothing into the home of the user who runs it. (On
// Windows that folder is the profile's, which no variable moves.)
class TestStateFolder
{
public:
    TestStateFolder();
    ~TestStateFolder();
    TestStateFolder(const TestStateFolder&) = delete;
    TestStateFolder& operator=(const TestStateFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
    bool m_wasSet = false;
};
