// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RollbackCopy.h"

#include "FileOpening.h"
#include "FileSync.h"
#include "MessageText.h"
#include "RecordFile.h"
#include "RecoveryStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <optional>

namespace {

const QString filePattern = QStringLiteral("rewrite-*.rollback");
const QByteArray magic = QByteArrayLiteral("esp-experiment rollback 1");
// Beyond the largest record, with room for the header.
constexpr qint64 maxCopyBytes = RecordFile::maxReadBytes + qint64{64} * 1024;

struct Decoded
{
    QString path;
    FileOpening::Identity identity;
    bool created = false;
    QByteArray oldBytes;
};

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A copy cut off while it was written fails here: its length or its digest
// is wrong. Its rewrite had not begun, so the file is as it was.
std::optional<Decoded> decode(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf("\n\n");
    if (end < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    if (lines.size() != 6 || lines.at(0) != magic) {
        return std::nullopt;
    }
    const auto field = [&lines](int line, const char* name) -> std::optional<QByteArray> {
        const QByteArray prefix = QByteArray(name) + ' ';
        if (!lines.at(line).startsWith(prefix)) {
            return std::nullopt;
        }
        return lines.at(line).mid(prefix.size());
    };
    const std::optional<QByteArray> path = field(1, "path");
    const std::optional<QByteArray> identity = field(2, "identity");
    const std::optional<QByteArray> created = field(3, "created");
    const std::optional<QByteArray> length = field(4, "length");
    const std::optional<QByteArray> sha256 = field(5, "sha256");
    if (!path || !identity || !created || !length || !sha256) {
        return std::nullopt;
    }
    Decoded decoded;
    decoded.path = QString::fromUtf8(QByteArray::fromPercentEncoding(*path));
    const QList<QByteArray> numbers = identity->split(' ');
    bool volumeOk = false;
    bool fileOk = false;
    bool lengthOk = false;
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    decoded.identity.volume = numbers.at(0).toULongLong(&volumeOk);
    decoded.identity.file = numbers.at(1).toULongLong(&fileOk);
    decoded.identity.known = volumeOk && fileOk;
    const qint64 size = length->toLongLong(&lengthOk);
    decoded.created = *created == "1";
    decoded.oldBytes = bytes.mid(end + 2);
    if (!decoded.identity.known || !lengthOk || decoded.path.isEmpty() ||
        decoded.oldBytes.size() != size || digest(decoded.oldBytes) != *sha256) {
        return std::nullopt;
    }
    return decoded;
}

using FileOpening::writeAll;

QString shown(const QString& path)
{
    return MessageText::path(path);
}

// Puts the old bytes back into the very file that was being rewritten;
// false with the reason where that file is gone or cannot be written.
bool restore(const Decoded& copy, QString* reason)
{
    FileOpening::Location location(copy.path);
    QFile file(copy.path);
    const FileOpening::Opened opened = location.open(file, FileOpening::Mode::WriteExisting);
    if (!opened.ok || opened.type != FileOpening::Type::Regular ||
        opened.identity != copy.identity) {
        *reason =
            QStringLiteral("そのファイルはその後、なくなったか別のファイルに置き換わっています。");
        return false;
    }
    if (copy.created) {
        file.close();
        if (!QFile::remove(copy.path)) {
            *reason = QStringLiteral("書きかけのファイルを消せませんでした。");
            return false;
        }
        return true;
    }
    QString systemText;
    if (!file.seek(0) || !writeAll(file, copy.oldBytes) || !file.resize(copy.oldBytes.size()) ||
        !FileSync::syncFile(file, &systemText)) {
        *reason = QStringLiteral("書き込めませんでした（%1）。")
                      .arg(systemText.isEmpty() ? file.errorString() : systemText);
        return false;
    }
    return true;
}

} // namespace

RollbackCopy::RollbackCopy() = default;

RollbackCopy::~RollbackCopy() = default;

QString RollbackCopy::defaultFolder()
{
    return RecoveryStore::defaultFolder();
}

QByteArray RollbackCopy::encode(const QString& path, const FileOpening::Identity& identity,
                                const QByteArray& oldBytes, bool created)
{
    QByteArray bytes = magic + '\n';
    bytes += "path " + QUrl::toPercentEncoding(path) + '\n';
    bytes += "identity " + QByteArray::number(identity.volume) + ' ' +
             QByteArray::number(identity.file) + '\n';
    bytes += QByteArray("created ") + (created ? '1' : '0') + '\n';
    bytes += "length " + QByteArray::number(oldBytes.size()) + '\n';
    bytes += "sha256 " + digest(oldBytes) + "\n\n";
    return bytes + oldBytes;
}

bool RollbackCopy::keep(const QString& folder, const QString& path,
                        const FileOpening::Identity& identity, const QByteArray& oldBytes,
                        bool created, QString* reason)
{
    m_folder = QDir::cleanPath(folder);
    const auto refused = [&](const QString& systemText) {
        *reason = QStringLiteral("書き換えの途中で止まっても元に戻せるように、元の内容の控えを"
                                 "フォルダ「%1」に置こうとしましたが、できませんでした（%2）。"
                                 "ファイルには何も書き込んでいません。")
                      .arg(shown(m_folder), systemText);
        return false;
    };
    if (!QFileInfo(m_folder).isDir()) {
        if (!QDir().mkpath(m_folder)) {
            return refused(QStringLiteral("フォルダを作れません"));
        }
        m_madeFolder = true;
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static std::atomic<int> copies{0};
    const QString name = QStringLiteral("rewrite-%1-%2.rollback")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++copies);
    const QString copyPath = m_folder + QLatin1Char('/') + name;
    auto file = std::make_unique<QFile>(copyPath);
    if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                    QFile::ReadOwner | QFile::WriteOwner)) {
        return refused(file->errorString());
    }
    // A start that took the new copy's lock first would take it for a dead
    // run's and remove it.
    if (!FileSync::tryLock(*file)) {
        file->close();
        return refused(QStringLiteral("ロックできません"));
    }
    QString systemText;
    const bool written =
        writeAll(*file, encode(QFileInfo(path).absoluteFilePath(), identity, oldBytes, created)) &&
        FileSync::syncFile(*file, &systemText);
    if (systemText.isEmpty()) {
        systemText = file->errorString();
    }
    // The copy's name must be on the disk before the rewrite starts, or a
    // power cut could lose the copy and keep half the rewrite.
    if (!written || !FileSync::syncFolder(m_folder)) {
        file->close();
        QFile::remove(copyPath);
        return refused(systemText);
    }
    m_path = copyPath;
    m_file = std::move(file);
    return true;
}

bool RollbackCopy::finish()
{
    if (m_path.isEmpty()) {
        return true;
    }
    // An empty copy puts nothing back: the rewrite counts as done from here.
    if (!m_file->resize(0)) {
        return false;
    }
    m_file->close();
    // Left behind, an empty copy is only removed at the next start.
    QFile::remove(m_path);
    FileSync::syncFolder(m_folder);
    m_file.reset();
    m_path.clear();
    if (m_madeFolder) {
        QDir().rmdir(m_folder); // only where it is empty: recovery files stay
    }
    return true;
}

QStringList RollbackCopy::rollBackUnfinished(const QString& folder)
{
    QStringList messages;
    const QDir dir(folder);
    if (!dir.exists()) {
        return messages;
    }
    const QStringList names = dir.entryList({filePattern}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString copyPath = dir.filePath(name);
        // Another user who could put a copy here could have the program write
        // anything into any of this user's files.
        if (!FileSync::isPrivateFile(copyPath)) {
            messages << QStringLiteral("フォルダ「%1」に、このユーザーのものでないか他のユーザーも"
                                       "読み書きできる控え「%2」があります。"
                                       "信用できないため、使わずに残してあります。")
                            .arg(shown(folder), name);
            continue;
        }
        QFile in(copyPath);
        if (in.size() > maxCopyBytes || !in.open(QIODevice::ReadWrite)) {
            continue;
        }
        if (!FileSync::tryLock(in)) {
            continue; // its run is still on
        }
        const std::optional<Decoded> copy = decode(in.readAll());
        if (!copy) {
            // Empty or cut off: its rewrite had not begun, or had ended.
            in.close();
            QFile::remove(copyPath);
            continue;
        }
        QString reason;
        if (!restore(*copy, &reason)) {
            messages << QStringLiteral("前回、記録ファイル「%1」を書き換えている途中でプログラムが"
                                       "終わりましたが、元に戻せませんでした。%2\n"
                                       "書き換える前の内容は「%3」に残してあります。")
                            .arg(shown(copy->path), reason, shown(copyPath));
            continue;
        }
        in.resize(0);
        in.close();
        QFile::remove(copyPath);
        FileSync::syncFolder(folder);
        messages << (copy->created
                         ? QStringLiteral("前回、記録ファイル「%1」を作っている途中でプログラムが"
                                          "終わったため、書きかけのファイルを消しました。")
                         : QStringLiteral(
                               "前回、記録ファイル「%1」を書き換えている途中でプログラムが"
                               "終わったため、書き換える前の内容に戻しました。"))
                        .arg(shown(copy->path));
    }
    return messages;
}
