// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ProgramFolders.h"

#include "MessageText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ProgramFolders {

QString portableMarker()
{
    return QStringLiteral("portable.txt");
}

bool isPortable(const QString& programFolder)
{
    // Only the marker's presence counts, its content is not read; a folder of that name does not
    // make the programs portable.
    return QFileInfo(QDir(programFolder).filePath(portableMarker())).isFile();
}

QString recordsFolder(const QString& programFolder)
{
    // Only builds the path; the folder may not exist until something such as enter() makes it.
    return QDir(programFolder).filePath(QStringLiteral("記録"));
}

QString recoveryFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("復元用"));
}

QCommandLineOption documentsOption()
{
    return {QStringLiteral("documents"),
            QStringLiteral(
                "ドキュメント フォルダで始めます（記録ファイルの名前だけを書いたときの保存先）。")};
}

QString documentsFolder()
{
    // Empty where Qt cannot determine the location; enter() turns that into a message.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString enter(const QString& folder)
{
    // For the messages only: it may be shortened or have characters replaced, so the file calls
    // below take `folder` itself.
    const QString shown = MessageText::path(folder);
    if (folder.isEmpty()) {
        return QStringLiteral("記録ファイルを保存するフォルダが見つかりません。");
    }
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        return QStringLiteral("「%1」はフォルダではありません。").arg(shown);
    }
    if (!info.exists() && !QDir().mkdir(folder)) {
        return QStringLiteral("フォルダ「%1」を作れません。書き込み禁止のディスクか、"
                              "書き込む権限がありません。記録ファイルは保存できません。")
            .arg(shown);
    }
    // This changes the current folder for the whole process, and it stays changed even if the
    // write test below fails.
    if (!QDir::setCurrent(folder)) {
        return QStringLiteral("フォルダ「%1」に入れません。").arg(shown);
    }
    // A folder that exists on a write-protected disk says nothing of it
    // until something is written; a file that is removed at once tells.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".esp-XXXXXX")));
    // open() replaces the X's with letters that make an unused name, so no existing file is
    // touched; the destructor removes the probe on return.
    if (!probe.open()) {
        return QStringLiteral("フォルダ「%1」に書き込めません。書き込み禁止のディスクか、"
                              "書き込む権限がありません。記録ファイルは保存できません。")
            .arg(shown);
    }
    return {};
}

} // namespace ProgramFolders
