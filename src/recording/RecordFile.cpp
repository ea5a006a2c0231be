#include "RecordFile.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace RecordFile {

namespace {

enum class Access { Read, Replace, Append };

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Qt reports a failed open only as "could not open" with the system's
// English text, so the reason the user sees is worked out from the file
// and its folder; the system's text is kept for the cases that stay unclear.
QString openFailureReason(const QString& path, Access access, const QString& systemText)
{
    if (path.isEmpty()) {
        return QStringLiteral("ファイル名が入っていません。");
    }
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (file.isDir()) {
        return QStringLiteral("同じ名前のフォルダがあります。");
    }
    if (!folder.exists()) {
        return QStringLiteral("フォルダ「%1」がありません。").arg(shown(folder.filePath()));
    }
    if (!folder.isDir()) {
        return QStringLiteral("「%1」はフォルダではありません。").arg(shown(folder.filePath()));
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
        // Replacing puts a new file into the folder; appending to an
        // existing file does not need the folder.
        const bool needsFolder = access == Access::Replace || !file.exists();
        if (needsFolder && !folder.isWritable()) {
            return QStringLiteral("フォルダ「%1」に書き込む権限がありません。")
                .arg(shown(folder.filePath()));
        }
    }
    return QStringLiteral("ファイルを開けませんでした（%1）。").arg(systemText);
}

QString writeFailureReason(const QFileDevice& file)
{
    return QStringLiteral("書き込みの途中で失敗しました。ディスクがいっぱいかもしれません（%1）。")
        .arg(file.errorString());
}

// Putting the written temporary file in place of the old one failed (a
// name too long for the temporary's, say); Qt does not always say why.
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
    return QStringLiteral("記録ファイル「%1」を読めませんでした。\n%2").arg(shown(path), reason);
}

QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("記録ファイル「%1」に書き込めませんでした。\n%2")
        .arg(shown(path), reason);
}

QString tooLargeReason()
{
    return QStringLiteral("ファイルが大きすぎます（%1 MB まで読めます）。")
        .arg(maxReadBytes / (1024 * 1024));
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

WriteResult writeDirectly(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode,
                          Access access)
{
    QFile file(path);
    // Unbuffered: the bytes go to the system in one write whose result is
    // checked here, not in a later flush.
    if (!file.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {false, writeError(path, openFailureReason(path, access, file.errorString()))};
    }
    if (file.write(bytes) != bytes.size()) {
        return {false, writeError(path, writeFailureReason(file))};
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return {false, writeError(path, writeFailureReason(file))};
    }
    return {true, QString()};
}

} // namespace

ReadResult read(const QString& path)
{
    ReadResult result;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        result.error = readError(path, openFailureReason(path, Access::Read, file.errorString()));
        return result;
    }
    QByteArray bytes;
    bool readOk = false;
    if (file.isSequential()) {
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
    if (path.isEmpty()) {
        return {false, writeError(path, openFailureReason(path, Access::Replace, QString()))};
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        // A device or a pipe cannot be renamed over; it keeps no old content
        // that a failed write could destroy.
        return writeDirectly(path, bytes, QIODevice::Truncate, Access::Replace);
    }
    QSaveFile file(path);
    // Unbuffered, so that a full disk shows in the write and not only in
    // the commit, where it could not be told from a failed rename.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {false,
                writeError(path, openFailureReason(path, Access::Replace, file.errorString()))};
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = writeFailureReason(file);
        file.cancelWriting();
        return {false, writeError(path, reason)};
    }
    if (!file.commit()) {
        return {false, writeError(path, commitFailureReason(file, info.exists()))};
    }
    return {true, QString()};
}

WriteResult append(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        return {false, writeError(path, openFailureReason(path, Access::Append, QString()))};
    }
    // A device or a pipe has no end to seek to; it takes the bytes as they come.
    const QFileInfo info(path);
    const bool device = info.exists() && !info.isFile() && !info.isDir();
    return writeDirectly(path, bytes, device ? QIODevice::NotOpen : QIODevice::Append,
                         Access::Append);
}

} // namespace RecordFile
