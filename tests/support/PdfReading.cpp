// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#include "PdfReading.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace PdfReading {

namespace {

const QStringList tools{QStringLiteral("pdftotext"), QStringLiteral("pdfinfo"),
                        QStringLiteral("pdffonts"), QStringLiteral("pdftoppm")};

// The tool's standard output, or empty bytes when it failed.
QByteArray run(const QString& tool, const QStringList& arguments)
{
    // A process still running when this goes out of scope is killed by its destructor, so a
    // timeout leaves none behind.
    QProcess process;
    process.start(tool, arguments);
    // The wait also fails when the program cannot be started. The exit code means something only
    // after a normal exit, hence the order of the checks.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

QString infoField(const QString& pdf, const QString& field)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    // `field` goes into the pattern unescaped, so it must hold no regex characters. With the
    // multiline option ^ and $ match at each line: "Pages:  3" gives "3". No match gives an empty
    // string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

} // namespace

QString missingTools()
{
    QStringList missing;
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            missing << tool;
        }
    }
    if (missing.isEmpty()) {
        return {};
    }
    return missing.join(u' ') + QStringLiteral(" missing: scripts/setup.sh installs poppler-utils");
}

QString text(const QString& pdf, int page)
{
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Page 3 becomes "-f 3 -l 3"; without the pair pdftotext takes the whole document.
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    // "-" as the output file sends the text to standard output, where run() collects it.
    arguments << pdf << QStringLiteral("-");
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), arguments));
}

QList<Word> words(const QString& pdf)
{
    const QByteArray html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QList<Word> found;
    QXmlStreamReader reader(html);
    // atEnd() is also true after a parse error, so empty or broken output ends the loop with the
    // words found up to there.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("word")) {
            continue;
        }
        // Taken before readElementText(), which moves the reader on to the end tag, where the
        // attributes are gone.
        const QXmlStreamAttributes at = reader.attributes();
        Word word{QString(), at.value(QLatin1String("xMin")).toDouble(),
                  at.value(QLatin1String("yMin")).toDouble(),
                  at.value(QLatin1String("xMax")).toDouble(),
                  at.value(QLatin1String("yMax")).toDouble()};
        word.text = reader.readElementText();
        found << word;
    }
    return found;
}

int pageCount(const QString& pdf)
{
    // When pdfinfo fails the field is empty and toInt() clears `ok`, which tells a failure from a
    // real count.
    bool ok = false;
    const int pages = infoField(pdf, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

QString pageSize(const QString& pdf)
{
    return infoField(pdf, QStringLiteral("Page size"));
}

QString fonts(const QString& pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdf}));
}

QImage render(const QString& pdf, int page, double dpi)
{
    // Removed with the picture on return; the QImage has loaded its pixels by then.
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    // -singlefile keeps pdftoppm from adding a page number, so the picture is exactly the prefix
    // plus ".png". At 144 dpi a point is two pixels wide.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
         QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
         QStringLiteral("no"), QStringLiteral("-png"), pdf, prefix});
    // If the tool failed there is no file to load and the result is a null image.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace PdfReading
