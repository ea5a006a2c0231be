// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFile.h"

#include "Cp932.h"
#include "FileOpening.h"
#include "MessageText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace RecordFile {

namespace {

enum class Access { Read, Replace, Append };

using FileOpening::Failure;

// QSaveFile names its temporary file after the record file plus ".XXXXXX".
constexpr qsizetype temporarySuffixLength = 7;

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

QString writeFailureReason(const QFileDevice& file)
{
    return QStringLiteral("書き込みの途中で失敗しました。ディスクがいっぱいかもしれません（%1）。")
        .arg(file.errorString());
}

// Putting the written temporary file in place of the old one failed; Qt
// does not always say why.
QString commitFailureReason(const QFileDevice& file, bool hadOldFile)
{
    QString reason = QStringLiteral("書き込みを完了できませんでした。");
    if (file.error() != QFileDevice::NoError) {
        reason = QStringLiteral("書き込みを完了できませんでした（%1）。").arg(file.errorString());
    }
    if (hadOldFile) {
        reason += QStringLiteral("元のファイルは変わっていません。");
    }
    return reason;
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
        .arg(maxReadBytes / (1024 * 1024));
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

// A pipe or a device has no size to check beforehand; it is read up to one
// byte past the limit so that an endless source is still refused.
bool readSequential(QFile& file, QByteArray& bytes)
{
    constexpr qint64 chunk = 64 * 1024;
    while (bytes.size() <= maxReadBytes) {
        const QByteArray part = file.read(chunk);
        if (part.isEmpty()) {
            return file.error() == QFileDevice::NoError;
        }
        bytes += part;
    }
    return true;
}

// The system may take part of the bytes and fail only on the rest; writing
// on until it refuses outright gives the real reason (a full disk, say).
bool writeAll(QFile& file, const QByteArray& bytes)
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

WriteResult closed(const QString& path, QFile& file)
{
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return {false, writeError(path, writeFailureReason(file))};
    }
    return {true, QString()};
}

WriteResult writeToDevice(const QString& path, QFile& file, const QByteArray& bytes)
{
    if (!writeAll(file, bytes)) {
        return {false, writeError(path, writeFailureReason(file))};
    }
    return closed(path, file);
}

// Overwrites the open file from its start and cuts it to the new length:
// it keeps its inode, so its links, owner and permissions stay as they were,
// and blocks it already holds are reused, so a full disk need not stop it.
WriteResult writeInPlace(const QString& path, QFile& file, const QByteArray& bytes)
{
    if (!writeAll(file, bytes) || !file.resize(bytes.size())) {
        return {false,
                writeError(path, writeFailureReason(file) +
                                     QStringLiteral(
                                         "ファイルの内容は一部書き換わっているかもしれません。"))};
    }
    return closed(path, file);
}

WriteResult replaceThroughTemporary(const QString& path, const QByteArray& bytes, bool hadOldFile)
{
    // No direct-write fallback: where the folder takes no temporary file the
    // caller has already chosen to write in place, through an open that
    // cannot wait, which Qt's fallback would not be.
    QSaveFile file(path);
    // Unbuffered, so that a full disk shows in the write and not only in
    // the commit, where it could not be told from a failed rename.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {false, writeError(path, openFailureReason(path, Access::Replace, Failure::Other,
                                                          file.errorString()))};
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 part = file.write(bytes.constData() + written, bytes.size() - written);
        if (part <= 0) {
            QString reason = writeFailureReason(file);
            file.cancelWriting();
            if (hadOldFile) {
                reason += QStringLiteral("元のファイルは変わっていません。");
            }
            return {false, writeError(path, reason)};
        }
        written += part;
    }
    if (!file.commit()) {
        return {false, writeError(path, commitFailureReason(file, hadOldFile))};
    }
    return {true, QString()};
}

// Whether a temporary file can be put beside the record file and renamed
// over it: the folder must take a new file with a name that much longer.
// Through a symbolic link, that is the folder of the file it points to.
bool folderTakesTemporary(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QFileInfo info(target.isEmpty() ? path : target);
    const QString folder = info.absolutePath();
    return QFileInfo(folder).isWritable() &&
           QFile::encodeName(info.fileName()).size() + temporarySuffixLength <=
               FileOpening::longestName(folder);
}

WriteResult refusedOpen(const QString& path, Access access, const FileOpening::Opened& opened)
{
    return {false,
            writeError(path, openFailureReason(path, access, opened.failure, opened.systemText))};
}

} // namespace

ReadResult read(const QString& path)
{
    ReadResult result;
    QFile file(path);
    const FileOpening::Opened opened =
        path.isEmpty() ? FileOpening::Opened{} : FileOpening::open(file, FileOpening::Mode::Read);
    if (!opened.ok) {
        result.error = readError(
            path, openFailureReason(path, Access::Read, opened.failure, opened.systemText));
        return result;
    }
    QByteArray bytes;
    bool readOk = false;
    if (opened.type != FileOpening::Type::Regular || file.isSequential()) {
        readOk = readSequential(file, bytes);
    } else if (file.size() <= maxReadBytes) {
        bytes = file.readAll();
        readOk = file.error() == QFileDevice::NoError;
    }
    if (readOk && bytes.size() > maxReadBytes) {
        readOk = false;
    }
    if (!readOk) {
        const bool tooLarge = file.error() == QFileDevice::NoError;
        result.error = readError(
            path,
            tooLarge
                ? tooLargeReason()
                : QStringLiteral("読み込みの途中で失敗しました（%1）。").arg(file.errorString()));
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

WriteResult replace(const QString& path, const QByteArray& bytes)
{
    const QString refusal = nameRefusal(path, Access::Replace);
    if (!refusal.isEmpty()) {
        return {false, writeError(path, refusal)};
    }
    QFile file(path);
    FileOpening::Opened opened = FileOpening::open(file, FileOpening::Mode::WriteExisting);
    if (!opened.ok && opened.failure != Failure::Missing) {
        return refusedOpen(path, Access::Replace, opened);
    }
    const bool exists = opened.ok;
    if (exists && opened.type == FileOpening::Type::Device) {
        // A device cannot be renamed over; it keeps no old content that a
        // failed write could destroy.
        return writeToDevice(path, file, bytes);
    }
    // A new file in place of the old one keeps the old one whole until the
    // new one is complete. Where that would cut a hard link, give the file
    // to the saver, or is impossible in the folder, the file is written in
    // place, as a plain "create or empty" write would.
    if (!(exists && opened.sharedOrForeign) && folderTakesTemporary(path)) {
        file.close();
        return replaceThroughTemporary(path, bytes, exists);
    }
    if (!exists) {
        opened = FileOpening::open(file, FileOpening::Mode::Write);
        if (!opened.ok) {
            return refusedOpen(path, Access::Replace, opened);
        }
        if (opened.type == FileOpening::Type::Device) {
            return writeToDevice(path, file, bytes);
        }
    }
    return writeInPlace(path, file, bytes);
}

WriteResult append(const QString& path, const QByteArray& bytes)
{
    const QString refusal = nameRefusal(path, Access::Append);
    if (!refusal.isEmpty()) {
        return {false, writeError(path, refusal)};
    }
    QFile file(path);
    const FileOpening::Opened opened = FileOpening::open(file, FileOpening::Mode::Append);
    if (!opened.ok) {
        return refusedOpen(path, Access::Append, opened);
    }
    if (opened.type == FileOpening::Type::Device) {
        // A device has no end to cut back to; it takes the bytes as they come.
        return writeToDevice(path, file, bytes);
    }
    const qint64 oldSize = file.size();
    if (!writeAll(file, bytes)) {
        // Half a line would run into the next one appended; the file goes
        // back to its old length.
        const QString reason = writeFailureReason(file);
        if (file.resize(oldSize)) {
            return {false, writeError(path, reason + QStringLiteral("ファイルは元のままです。"))};
        }
        return {false,
                writeError(path, reason + QStringLiteral("書きかけの行がファイルの末尾に残って"
                                                         "います（元に戻せませんでした：%1）。")
                                              .arg(file.errorString()))};
    }
    return closed(path, file);
}

} // namespace RecordFile
