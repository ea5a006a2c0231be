// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PrintOutput.h"

#include "FileOpening.h"
#include "MessageText.h"
#include "PrintFailure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

namespace PrintOutput {

namespace {

using FileOpening::Failure;

QString notAFile()
{
    return QStringLiteral("名前付きパイプやソケット、デバイスで、印刷には使えません。");
}

// Why the chosen name takes no printout, looked at without opening it;
// empty where it does.
QString refusal(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir()) {
        return QStringLiteral("同じ名前のフォルダがあります。");
    }
    if (file.exists() && !file.isFile()) {
        return notAFile();
    }
    return QString();
}

QString openFailureReason(const QString& path, Failure failure, const QString& systemText)
{
    switch (failure) {
    case Failure::Missing:
    case Failure::NotAFolder:
        return QStringLiteral("フォルダ「%1」がありません。")
            .arg(MessageText::path(QFileInfo(path).absolutePath()));
    case Failure::NoPermission:
        return QStringLiteral("フォルダ「%1」に書き込む権限がありません。")
            .arg(MessageText::path(QFileInfo(path).absolutePath()));
    case Failure::Folder:
        return QStringLiteral("同じ名前のフォルダがあります。");
    case Failure::Pipe:
    case Failure::BlockDevice:
        return notAFile();
    case Failure::NameTooLong:
        return QStringLiteral("ファイル名が長すぎます。");
    case Failure::NoSpace:
        return QStringLiteral("ディスクがいっぱいです。");
    case Failure::ReadOnlyDisk:
        return QStringLiteral("読み取り専用のディスクです。");
    default:
        break;
    }
    // Qt's own open, where there are no descriptors, says only "could not".
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return QStringLiteral("フォルダ「%1」がありません。").arg(MessageText::path(folder));
    }
    return QStringLiteral("ファイルを作れませんでした（%1）。").arg(systemText);
}

using FileOpening::writeAll;

// Whether a PDF of Qt's ends as a whole one does: "startxref", the offset
// of the cross-reference table, "%%EOF". Qt writes its file in order, so a
// write that failed cuts the file there and takes its end with it.
bool isWhole(const QByteArray& pdf)
{
    const QByteArray marker("startxref");
    const qsizetype at = pdf.lastIndexOf(marker);
    if (at < 0 || !pdf.trimmed().endsWith("%%EOF")) {
        return false;
    }
    bool ok = false;
    const qint64 offset =
        pdf.mid(at + marker.size()).trimmed().split('\n').front().trimmed().toLongLong(&ok);
    return ok && offset >= 0 && pdf.mid(offset, 4) == "xref";
}

// Through the printer itself, for what only its own PDF output does (grey
// instead of colours), into a private temporary folder and back.
QString drawThroughPrinter(QPrinter& printer, const Draw& draw, QByteArray& pdf)
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("printout.pdf"));
    QString cut = QStringLiteral("一時フォルダ「%1」に PDF を作れませんでした。ディスクが"
                                 "いっぱいかもしれません。")
                      .arg(MessageText::path(QDir::tempPath()));
    if (!folder.isValid()) {
        return cut;
    }
    const QString chosen = printer.outputFileName();
    printer.setOutputFileName(file);
    const bool drawn = draw(printer);
    printer.setOutputFileName(chosen);
    QFile written(file);
    if (!drawn || !written.open(QIODevice::ReadOnly)) {
        return cut;
    }
    pdf = written.readAll();
    return isWhole(pdf) ? QString() : cut;
}

// The PDF as the printer would have made it, with what the print dialog
// set on it.
bool drawPdf(const QPrinter& printer, const Draw& draw, QByteArray& pdf)
{
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return false;
    }
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(printer.pdfVersion());
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    writer.setPageRanges(printer.pageRanges());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    return draw(writer);
}

QString writePdf(const QPrinter& printer, const QString& path, const QByteArray& pdf)
{
    FileOpening::Location location(path);
    // Opened only to learn the permissions the new file takes over; a file
    // put there since the look above is refused as it was then.
    QFile old;
    const FileOpening::Opened opened = location.open(old, FileOpening::Mode::Read);
    old.close();
    const bool hadOldFile = opened.ok && opened.type == FileOpening::Type::Regular;
    if (opened.ok && !hadOldFile) {
        return printFailure(printer, notAFile());
    }
    if (!opened.ok && opened.failure != Failure::Missing &&
        opened.failure != Failure::NoPermission) {
        return printFailure(printer, openFailureReason(path, opened.failure, opened.systemText));
    }
    const FileOpening::Replacement replaced =
        location.replaceThroughTemporary([&pdf](QFileDevice& file) { return writeAll(file, pdf); });
    if (replaced.ok) {
        return QString();
    }
    const QString unchanged =
        hadOldFile ? QStringLiteral("元のファイルは変わっていません。") : QString();
    switch (replaced.failedAt) {
    case FileOpening::Replacement::Step::Open:
        return printFailure(printer,
                            openFailureReason(path, replaced.failure, replaced.systemText));
    case FileOpening::Replacement::Step::Write:
        return printFailure(printer,
                            QStringLiteral("書き込みの途中で失敗しました。ディスクがいっぱい"
                                           "かもしれません（%1）。書きかけの PDF は消し"
                                           "ました。")
                                    .arg(replaced.systemText) +
                                unchanged);
    case FileOpening::Replacement::Step::Commit:
        break;
    }
    return printFailure(printer, QStringLiteral("書き込みを完了できませんでした（%1）。書きかけの "
                                                "PDF は消しました。")
                                         .arg(replaced.systemText) +
                                     unchanged);
}

} // namespace

QString print(QPrinter& printer, const Draw& draw)
{
    const QString path = printer.outputFileName();
    if (!path.isEmpty()) {
        const QString refused = refusal(path);
        if (!refused.isEmpty()) {
            return printFailure(printer, refused);
        }
    }
    // A system's own printing to a file goes through its driver, which
    // says when it fails.
    if (path.isEmpty() || printer.outputFormat() != QPrinter::PdfFormat) {
        return draw(printer) ? QString() : printFailure(printer);
    }
    QByteArray pdf;
    if (printer.colorMode() == QPrinter::GrayScale) {
        const QString failure = drawThroughPrinter(printer, draw, pdf);
        if (!failure.isEmpty()) {
            return printFailure(printer, failure);
        }
    } else if (!drawPdf(printer, draw, pdf)) {
        return printFailure(printer);
    }
    return writePdf(printer, path, pdf);
}

} // namespace PrintOutput
