// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFile.h"

#include "Cp932.h"
#include "FileOpening.h"
#include "MessageText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace RecordFile {

namespace {

enum class Access { Read, Replace, Append };

using FileOpening::Failure;

// Qt reports a failed open only as "could not open" with the system's
// English text, so the reason the user sees is worked out from the failure
// and from the file and its folder; the system's text is kept for the cases
// that stay unclear.
QString openFailureReason(const QString& path, Access access, Failure failure,
                          const QString& systemText)
{
    if (path.isEmpty()) {
        return QStringLiteral("ファイル名が入っていません。");
    }
    switch (failure) {
    case Failure::Pipe:
        return QStringLiteral("名前付きパイプかソケットで、記録ファイルには使えません。");
    case Failure::BlockDevice:
        return QStringLiteral("ディスクなどのブロックデバイスで、記録ファイルには使えません。");
    case Failure::Relinked:
        return QStringLiteral("書き込む前に、ファイルの名前が別のファイルへのリンクに"
                              "置き換えられました。");
    case Failure::NameTooLong:
        return QStringLiteral("ファイル名が長すぎます。");
    case Failure::NoSpace:
        return QStringLiteral("ディスクがいっぱいです。");
    case Failure::ReadOnlyDisk:
        return QStringLiteral("読み取り専用のディスクです。");
    default:
        break;
    }
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (file.isDir()) {
        return QStringLiteral("同じ名前のフォルダがあります。");
    }
    if (!folder.exists()) {
        return QStringLiteral("フォルダ「%1」がありません。")
            .arg(MessageText::path(folder.filePath()));
    }
    if (!folder.isDir()) {
        return QStringLiteral("「%1」はフォルダではありません。")
            .arg(MessageText::path(folder.filePath()));
    }
    if (access == Access::Read) {
        if (!file.exists()) {
            return QStringLiteral("ファイルがありません。");
        }
        if (!file.isReadable()) {
            return QStringLiteral("ファイルを読む権限がありません。");
        }
    } else {
        if (file.exists() && !file.isWritable()) {
            return QStringLiteral("ファイルが読み取り専用か、書き込む権限がありません。");
        }
        if (!file.exists() && !folder.isWritable()) {
            return QStringLiteral("フォルダ「%1」に書き込む権限がありません。")
                .arg(MessageText::path(folder.filePath()));
        }
    }
    if (failure == Failure::Other && !file.isFile()) {
        return QStringLiteral("記録ファイルに使える種類のファイルではありません。");
    }
    return QStringLiteral("ファイルを開けませんでした（%1）。").arg(systemText);
}

QString writeFailureReason(const QString& systemText)
{
    return QStringLiteral("書き込みの途中で失敗しました。ディスクがいっぱいかもしれません（%1）。")
        .arg(systemText);
}

QString unchangedNote()
{
    return QStringLiteral("元のファイルは変わっていません。");
}

QString readError(const QString& path, const QString& reason)
{
    return QStringLiteral("記録ファイル「%1」を読めませんでした。\n%2")
        .arg(MessageText::path(path), reason);
}

QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("記録ファイル「%1」に書き込めませんでした。\n%2")
        .arg(MessageText::path(path), reason);
}

QString tooLargeReason()
{
    return QStringLiteral("ファイルが大きすぎます（%1 MB まで読めます）。")
        .arg(maxReadBytes / (qint64{1024} * 1024));
}

// A line break or another control character in a name is almost always
// pasted by mistake, and the file it would create could hardly be told apart
// from the intended one.
bool hasControlCharacter(const QString& path)
{
    for (const QChar c : path) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            return true;
        }
    }
    return false;
}

// Why `path` cannot be written to before anything is opened, or empty text.
QString nameRefusal(const QString& path, Access access)
{
    if (path.isEmpty()) {
        return openFailureReason(path, access, Failure::Missing, QString());
    }
    if (hasControlCharacter(path)) {
        return QStringLiteral("ファイル名に改行などの制御文字が入っています。");
    }
    return QString();
}

// The system may take part of the bytes and fail only on the rest; writing
// on until it refuses outright gives the real reason (a full disk, say).
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 part = file.write(bytes.constData() + written, bytes.size() - written);
        if (part <= 0) {
            return false;
        }
        written += part;
    }
    return true;
}

WriteResult failure(const QString& path, const QString& reason)
{
    WriteResult result;
    result.error = writeError(path, reason);
    return result;
}

WriteResult success(const FileOpening::Identity& identity)
{
    WriteResult result;
    result.ok = true;
    result.identity = identity;
    return result;
}

WriteResult declined()
{
    WriteResult result;
    result.declined = true;
    return result;
}

bool mayWrite(const BeforeWriting& beforeWriting, const FileOpening::Opened& opened)
{
    if (!beforeWriting) {
        return true;
    }
    Found found;
    found.existingFile = opened.ok && opened.type == FileOpening::Type::Regular;
    found.identity = opened.identity;
    return beforeWriting(found);
}

WriteResult closed(const QString& path, QFile& file, const FileOpening::Identity& identity)
{
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return failure(path, writeFailureReason(file.errorString()));
    }
    return success(identity);
}

WriteResult writeToDevice(const QString& path, QFile& file, const QByteArray& bytes,
                          const FileOpening::Identity& identity)
{
    if (!writeAll(file, bytes)) {
        return failure(path, writeFailureReason(file.errorString()));
    }
    return closed(path, file, identity);
}

// The bytes of the open file that a rewrite of `length` bytes from its
// start would overwrite, read through a second descriptor on the same
// resolved name; false where that is not the same file or cannot be read.
bool keepOldBytes(FileOpening::Location& location, const QString& path,
                  const FileOpening::Identity& identity, qint64 length, QByteArray& kept)
{
    QFile reader(path);
    const FileOpening::Opened opened = location.open(reader, FileOpening::Mode::Read);
    if (!opened.ok || opened.identity != identity) {
        return false;
    }
    kept = reader.read(length);
    return kept.size() == length;
}

bool putBack(QFile& file, const QByteArray& kept, qint64 oldSize)
{
    return file.seek(0) && writeAll(file, kept) && file.resize(oldSize);
}

// Overwrites the open file from its start and cuts it to the new length:
// it keeps its inode, so its links, owner and permissions stay as they were.
// The disk space for the new content is set aside before the first byte is
// written, so that a disk too full for it leaves the old content whole. Not
// every file system can set space aside (ext2, FAT, some network file
// systems); the bytes the write would overwrite are kept, and put back if
// the write fails after all.
WriteResult writeInPlace(const QString& path, FileOpening::Location& location, QFile& file,
                         const FileOpening::Identity& identity, const QByteArray& bytes)
{
    QString systemText;
    if (FileOpening::reserve(file, bytes.size(), &systemText) ==
        FileOpening::Reservation::NoSpace) {
        return failure(path, QStringLiteral("ディスクがいっぱいです（%1）。").arg(systemText) +
                                 unchangedNote());
    }
    const qint64 oldSize = file.size();
    QByteArray kept;
    const bool canPutBack =
        keepOldBytes(location, path, identity, std::min<qint64>(oldSize, bytes.size()), kept);
    if (writeAll(file, bytes) && file.resize(bytes.size())) {
        return closed(path, file, identity);
    }
    const QString reason = writeFailureReason(file.errorString());
    if (canPutBack && putBack(file, kept, oldSize)) {
        return failure(path, reason + unchangedNote());
    }
    return failure(path,
                   reason + QStringLiteral("ファイルの内容は一部書き換わっているかもしれません。"));
}

WriteResult replaceThroughTemporary(const QString& path, FileOpening::Location& location,
                                    const QByteArray& bytes, bool hadOldFile)
{
    const FileOpening::Replacement replaced = location.replaceThroughTemporary(
        [&bytes](QFileDevice& file) { return writeAll(file, bytes); });
    if (replaced.ok) {
        return success(replaced.identity);
    }
    const QString unchanged = hadOldFile ? unchangedNote() : QString();
    switch (replaced.failedAt) {
    case FileOpening::Replacement::Step::Open:
        return failure(
            path, openFailureReason(path, Access::Replace, replaced.failure, replaced.systemText));
    case FileOpening::Replacement::Step::Write:
        return failure(path, writeFailureReason(replaced.systemText) + unchanged);
    case FileOpening::Replacement::Step::Commit:
        break;
    }
    // Qt and the system do not always say why a rename failed.
    QString reason = QStringLiteral("書き込みを完了できませんでした。");
    if (!replaced.systemText.isEmpty()) {
        reason = QStringLiteral("書き込みを完了できませんでした（%1）。").arg(replaced.systemText);
    }
    return failure(path, reason + unchanged);
}

WriteResult refusedOpen(const QString& path, Access access, const FileOpening::Opened& opened)
{
    return failure(path, openFailureReason(path, access, opened.failure, opened.systemText));
}

} // namespace

ReadResult read(const QString& path)
{
    ReadResult result;
    QFile file(path);
    FileOpening::Location location(path);
    const FileOpening::Opened opened =
        path.isEmpty() ? FileOpening::Opened{} : location.open(file, FileOpening::Mode::Read);
    if (!opened.ok) {
        result.error = readError(
            path, openFailureReason(path, Access::Read, opened.failure, opened.systemText));
        return result;
    }
    QByteArray bytes;
    QString systemText;
    // A device has no size to check beforehand; it is read up to the limit.
    const FileOpening::ReadEnd end =
        opened.type == FileOpening::Type::Regular && file.size() > maxReadBytes
            ? FileOpening::ReadEnd::TooLarge
            : FileOpening::readAll(file, maxReadBytes, bytes, &systemText);
    switch (end) {
    case FileOpening::ReadEnd::Whole:
        break;
    case FileOpening::ReadEnd::TooLarge:
        result.error = readError(path, tooLargeReason());
        return result;
    case FileOpening::ReadEnd::WouldWait:
        result.error = readError(path, QStringLiteral("データが来るまで読み込みを待たされる"
                                                      "種類のファイルで、今は読めません。"));
        return result;
    case FileOpening::ReadEnd::Failed:
        result.error =
            readError(path, QStringLiteral("読み込みの途中で失敗しました（%1）。").arg(systemText));
        return result;
    }
    file.close();
    std::optional<QString> text = Cp932::decode(bytes);
    if (!text) {
        result.error =
            readError(path, QStringLiteral("シフトJISの文字を変換する仕組みが使えません。"));
        return result;
    }
    result.ok = true;
    result.text = std::move(*text);
    return result;
}

WriteResult replace(const QString& path, const QByteArray& bytes,
                    const BeforeWriting& beforeWriting)
{
    const QString refusal = nameRefusal(path, Access::Replace);
    if (!refusal.isEmpty()) {
        return failure(path, refusal);
    }
    FileOpening::Location location(path);
    QFile file(path);
    FileOpening::Opened opened = location.open(file, FileOpening::Mode::WriteExisting);
    if (!opened.ok && opened.failure != Failure::Missing) {
        return refusedOpen(path, Access::Replace, opened);
    }
    if (!mayWrite(beforeWriting, opened)) {
        return declined();
    }
    const bool exists = opened.ok;
    if (exists && opened.type == FileOpening::Type::Device) {
        // A device cannot be renamed over; it keeps no old content that a
        // failed write could destroy.
        return writeToDevice(path, file, bytes, opened.identity);
    }
    // A new file in place of the old one keeps the old one whole until the
    // new one is complete. Where that would cut a hard link, give the file
    // to the saver, or is impossible in the folder, the file is written in
    // place, as a plain "create or empty" write would.
    if (!(exists && opened.sharedOrForeign) && location.takesTemporary()) {
        file.close();
        return replaceThroughTemporary(path, location, bytes, exists);
    }
    if (!exists) {
        opened = location.open(file, FileOpening::Mode::Write);
        if (!opened.ok) {
            return refusedOpen(path, Access::Replace, opened);
        }
        if (opened.type == FileOpening::Type::Device) {
            return writeToDevice(path, file, bytes, opened.identity);
        }
    }
    return writeInPlace(path, location, file, opened.identity, bytes);
}

WriteResult append(const QString& path, const QByteArray& bytes, const BeforeWriting& beforeWriting)
{
    const QString refusal = nameRefusal(path, Access::Append);
    if (!refusal.isEmpty()) {
        return failure(path, refusal);
    }
    FileOpening::Location location(path);
    QFile file(path);
    FileOpening::Opened opened = location.open(file, FileOpening::Mode::AppendExisting);
    if (!opened.ok && opened.failure != Failure::Missing) {
        return refusedOpen(path, Access::Append, opened);
    }
    if (!mayWrite(beforeWriting, opened)) {
        return declined();
    }
    if (!opened.ok) {
        opened = location.open(file, FileOpening::Mode::Append);
        if (!opened.ok) {
            return refusedOpen(path, Access::Append, opened);
        }
    }
    if (opened.type == FileOpening::Type::Device) {
        // A device has no end to cut back to; it takes the bytes as they come.
        return writeToDevice(path, file, bytes, opened.identity);
    }
    const qint64 oldSize = file.size();
    if (!writeAll(file, bytes)) {
        // Half a line would run into the next one appended; the file goes
        // back to its old length.
        const QString reason = writeFailureReason(file.errorString());
        if (file.resize(oldSize)) {
            return failure(path, reason + QStringLiteral("ファイルは元のままです。"));
        }
        return failure(path, reason + QStringLiteral("書きかけの行がファイルの末尾に残って"
                                                     "います（元に戻せませんでした：%1）。")
                                          .arg(file.errorString()));
    }
    return closed(path, file, opened.identity);
}

} // namespace RecordFile
