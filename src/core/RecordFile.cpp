// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFile.h"

#include "Cp932.h"
#include "FileOpening.h"
#include "FileSync.h"
#include "MessageText.h"
#include "RollbackCopy.h"
#include "WindowsNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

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
    case Failure::Loop:
        return QStringLiteral("シンボリックリンクが輪になっていて、ファイルにたどり着けません。");
    case Failure::Device:
        return QStringLiteral("デバイスファイルで、記録ファイルには使えません。");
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

Reason writeFailureReason(const QString& systemText)
{
    return {Failure::None, systemText,
            QStringLiteral("書き込みの途中で失敗しました。ディスクがいっぱいかもしれません（%1）。")
                .arg(systemText)};
}

// A reason with what happened to the file since: "元のファイルは変わっていません。"
Reason operator+(Reason reason, const QString& aftermath)
{
    reason.text += aftermath;
    return reason;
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

// A file the reader refuses would be a record nobody can look at again.
QString tooLargeToWriteReason()
{
    return QStringLiteral("書き込むと %1 MB を超え、記録ファイルとして読めなくなります"
                          "（コメントが長すぎないか確かめて下さい）。何も書き込んでいません。")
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
#ifdef Q_OS_WIN
    return WindowsNames::refusal(path, [](QChar letter) {
        return QFileInfo::exists(QString(letter) + QStringLiteral(":/"));
    });
#else
    return QString();
#endif
}

using FileOpening::writeAll;

WriteResult failure(const QString& path, const Reason& reason)
{
    WriteResult result;
    result.status = WriteStatus::Failed;
    result.error = writeError(path, reason.text);
    result.reason = reason;
    return result;
}

WriteResult failure(const QString& path, const QString& reason)
{
    return failure(path, Reason{Failure::None, QString(), reason});
}

// A failed write that reached the file says which file it was and how it was
// left, so that a file the saver knew as its own stays known.
WriteResult failureIn(const QString& path, const Reason& reason, QFile& file,
                      const FileOpening::Identity& identity)
{
    WriteResult result = failure(path, reason);
    result.identity = identity;
    result.state = FileOpening::stateOf(file);
    return result;
}

WriteResult failureIn(const QString& path, const QString& reason, QFile& file,
                      const FileOpening::Identity& identity)
{
    return failureIn(path, Reason{Failure::None, QString(), reason}, file, identity);
}

WriteResult success(const FileOpening::Identity& identity, const FileOpening::State& state)
{
    WriteResult result;
    result.status = WriteStatus::Written;
    result.identity = identity;
    result.state = state;
    return result;
}

WriteResult declined()
{
    WriteResult result;
    result.status = WriteStatus::Declined;
    return result;
}

ReadResult readFailure(const QString& path, const Reason& reason)
{
    ReadResult result;
    result.error = readError(path, reason.text);
    result.reason = reason;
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
    found.state = opened.state;
    return beforeWriting(found);
}

WriteResult closed(const QString& path, QFile& file, const FileOpening::Identity& identity)
{
    const FileOpening::State state = FileOpening::stateOf(file);
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return failure(path, writeFailureReason(file.errorString()));
    }
    return success(identity, state);
}

WriteResult writeToDevice(const QString& path, QFile& file, const QByteArray& bytes,
                          const FileOpening::Identity& identity)
{
    if (!writeAll(file, bytes)) {
        return failure(path, writeFailureReason(file.errorString()));
    }
    return closed(path, file, identity);
}

// The whole content of the file, through a second descriptor opened on it
// before the question, so that what its name leads to meanwhile does not
// matter; false where that is not the same file or cannot be read.
bool keepOldBytes(QFile& reader, const FileOpening::Opened& opened,
                  const FileOpening::Identity& identity, QByteArray& kept)
{
    if (!opened.ok || opened.identity != identity || reader.size() > maxReadBytes) {
        return false;
    }
    kept = reader.readAll();
    return reader.error() == QFileDevice::NoError && kept.size() == reader.size();
}

bool putBack(QFile& file, const QByteArray& kept)
{
    return file.seek(0) && writeAll(file, kept) && file.resize(kept.size()) &&
           FileSync::syncFile(file);
}

// Overwrites the open file from its start and cuts it to the new length:
// it keeps its inode, so its links, owner and permissions stay as they were.
// The disk space for the new content is set aside before the first byte is
// written, so that a disk too full for it leaves the old content whole. Not
// every file system can set space aside (ext2, FAT, some network file
// systems); the old bytes are kept, and put back if the write fails after
// all. They are kept on the disk too, in a rollback copy, so that a run
// killed halfway leaves them to be put back at the next start.
// `reader` is open on the old file, or null where the file was just created.
WriteResult writeInPlace(const QString& path, QFile& file, const FileOpening::Identity& identity,
                         const QByteArray& bytes, QFile* reader,
                         const FileOpening::Opened& readerOpened)
{
    QString systemText;
    if (FileOpening::reserve(file, bytes.size(), &systemText) ==
        FileOpening::Reservation::NoSpace) {
        return failureIn(path,
                         Reason{Failure::NoSpace, systemText,
                                QStringLiteral("ディスクがいっぱいです（%1）。").arg(systemText) +
                                    unchangedNote()},
                         file, identity);
    }
    QByteArray kept;
    const bool created = reader == nullptr;
    if (!created && !keepOldBytes(*reader, readerOpened, identity, kept)) {
        return failureIn(path,
                         QStringLiteral("書き換える前の内容を読めないため、書き込んでいません。") +
                             unchangedNote(),
                         file, identity);
    }
    RollbackCopy copy;
    QString refusal;
    if (!copy.keep(RollbackCopy::defaultFolder(), path, identity, kept, created, &refusal)) {
        return failureIn(path, refusal, file, identity);
    }
    const QString laterNote =
        QStringLiteral("ファイルの内容は一部書き換わっているかもしれません。書き換える前の内容は"
                       "「%1」に控えてあり、次にこのプログラムを起動したときに元に戻します。")
            .arg(MessageText::path(copy.path()));
    if (!writeAll(file, bytes) || !file.resize(bytes.size()) ||
        !FileSync::syncFile(file, &systemText)) {
        const Reason reason =
            writeFailureReason(systemText.isEmpty() ? file.errorString() : systemText);
        if (putBack(file, kept)) {
            copy.finish();
            return failureIn(path, reason + unchangedNote(), file, identity);
        }
        return failureIn(path, reason + laterNote, file, identity);
    }
    if (!copy.finish()) {
        // A copy left behind would take the file back at the next start, after
        // the rewrite was told as done: the old bytes go back now instead.
        const QString reason =
            QStringLiteral("書き込みを完了できませんでした（控え「%1」を消せません）。")
                .arg(MessageText::path(copy.path()));
        if (putBack(file, kept)) {
            return failureIn(path, reason + unchangedNote(), file, identity);
        }
        return failureIn(path, reason + laterNote, file, identity);
    }
    // Once the content is on the disk, an error on closing tells nothing.
    const FileOpening::State state = FileOpening::stateOf(file);
    file.close();
    return success(identity, state);
}

// Nothing where the old file's group, attributes or access lists would not
// go onto the new one.
std::optional<WriteResult> replaceThroughTemporary(const QString& path,
                                                   FileOpening::Location& location,
                                                   const QByteArray& bytes, bool hadOldFile)
{
    const FileOpening::Replacement replaced = location.replaceThroughTemporary(
        [&bytes](QFileDevice& file) { return writeAll(file, bytes); });
    if (replaced.failure == Failure::AttributesNotKept && hadOldFile) {
        return std::nullopt;
    }
    if (replaced.ok) {
        return success(replaced.identity, replaced.state);
    }
    const QString unchanged = hadOldFile ? unchangedNote() : QString();
    switch (replaced.failedAt) {
    case FileOpening::Replacement::Step::Open:
        return failure(path, Reason{replaced.failure, replaced.systemText,
                                    openFailureReason(path, Access::Replace, replaced.failure,
                                                      replaced.systemText)});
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
    return failure(path,
                   Reason{opened.failure, opened.systemText,
                          openFailureReason(path, access, opened.failure, opened.systemText)});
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
        return readFailure(
            path, {opened.failure, opened.systemText,
                   openFailureReason(path, Access::Read, opened.failure, opened.systemText)});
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
        return readFailure(path, {Failure::None, QString(), tooLargeReason()});
    case FileOpening::ReadEnd::WouldWait:
        return readFailure(path, {Failure::None, QString(),
                                  QStringLiteral("データが来るまで読み込みを待たされる"
                                                 "種類のファイルで、今は読めません。")});
    case FileOpening::ReadEnd::Failed:
        return readFailure(
            path, {Failure::None, systemText,
                   QStringLiteral("読み込みの途中で失敗しました（%1）。").arg(systemText)});
    }
    file.close();
    std::optional<QString> text = Cp932::decode(bytes);
    if (!text) {
        return readFailure(path, {Failure::None, QString(),
                                  QStringLiteral("シフトJISの文字を変換する仕組みが使えません。")});
    }
    result.ok = true;
    result.text = std::move(*text);
    result.identity = opened.identity;
    return result;
}

WriteResult replace(const QString& path, const QByteArray& bytes,
                    const BeforeWriting& beforeWriting)
{
    const QString refusal = nameRefusal(path, Access::Replace);
    if (!refusal.isEmpty()) {
        return failure(path, refusal);
    }
    if (bytes.size() > maxReadBytes) {
        return failure(path, tooLargeToWriteReason());
    }
    FileOpening::Location location(path);
    location.removeAbandonedTemporaries();
    QFile file(path);
    FileOpening::Opened opened = location.open(file, FileOpening::Mode::WriteExisting);
    if (!opened.ok && opened.failure != Failure::Missing) {
        return refusedOpen(path, Access::Replace, opened);
    }
    const bool exists = opened.ok;
    const bool inPlace = exists && opened.type == FileOpening::Type::Regular &&
                         (opened.sharedOrForeign || !location.takesTemporary());
    // Opened now: the name may lead elsewhere once the question is answered.
    QFile reader(path);
    FileOpening::Opened readerOpened;
    if (inPlace) {
        readerOpened = location.open(reader, FileOpening::Mode::Read);
    }
    if (!mayWrite(beforeWriting, opened)) {
        return declined();
    }
    if (exists && opened.type == FileOpening::Type::Device) {
        // A device cannot be renamed over; it keeps no old content that a
        // failed write could destroy.
        return writeToDevice(path, file, bytes, opened.identity);
    }
    // A new file in place of the old one keeps the old one whole until the
    // new one is complete. Where that would cut a hard link, give the file
    // to the saver, or is impossible in the folder, the file is written in
    // place, as a plain "create or empty" write would.
    if (exists ? !inPlace : location.takesTemporary()) {
        file.close();
        std::optional<WriteResult> replaced =
            replaceThroughTemporary(path, location, bytes, exists);
        if (replaced) {
            return std::move(*replaced);
        }
        // What the file's group, attributes or access lists give others
        // would be lost with a new file; the old one takes the bytes itself.
        opened = location.open(file, FileOpening::Mode::WriteExisting);
        if (!opened.ok) {
            return refusedOpen(path, Access::Replace, opened);
        }
        readerOpened = location.open(reader, FileOpening::Mode::Read);
        return writeInPlace(path, file, opened.identity, bytes, &reader, readerOpened);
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
    return writeInPlace(path, file, opened.identity, bytes, exists ? &reader : nullptr,
                        readerOpened);
}

WriteResult append(const QString& path, const QByteArray& bytes, const BeforeWriting& beforeWriting)
{
    const QString refusal = nameRefusal(path, Access::Append);
    if (!refusal.isEmpty()) {
        return failure(path, refusal);
    }
    FileOpening::Location location(path);
    location.removeAbandonedTemporaries();
    QFile file(path);
    FileOpening::Opened opened = location.open(file, FileOpening::Mode::AppendExisting);
    if (!opened.ok && opened.failure != Failure::Missing) {
        return refusedOpen(path, Access::Append, opened);
    }
    if ((opened.ok && opened.type == FileOpening::Type::Regular ? file.size() : 0) + bytes.size() >
        maxReadBytes) {
        return failure(path, tooLargeToWriteReason());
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
        const Reason reason = writeFailureReason(file.errorString());
        if (file.resize(oldSize)) {
            return failureIn(path, reason + QStringLiteral("ファイルは元のままです。"), file,
                             opened.identity);
        }
        return failureIn(path,
                         reason + QStringLiteral("書きかけの行がファイルの末尾に残って"
                                                 "います（元に戻せませんでした：%1）。")
                                      .arg(file.errorString()),
                         file, opened.identity);
    }
    return closed(path, file, opened.identity);
}

} // namespace RecordFile
