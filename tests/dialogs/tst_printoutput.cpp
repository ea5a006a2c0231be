// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PdfReading.h"
#include "PipesAndSockets.h"
#include "PrintOutput.h"
#include "TestDisks.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Printing to a PDF file on a real disk, each test in a fresh folder.
class PrintOutputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsTheWholePdf();
    void greyIsPrintedGrey_data();
    void greyIsPrintedGrey();
    void fullTemporaryDiskLeavesNoGreyPdf();
    void refusesWhatIsNoFileWithoutWaiting_data();
    void refusesWhatIsNoFileWithoutWaiting();
    void fullDiskLeavesNoCutPdf_data();
    void fullDiskLeavesNoCutPdf();
};

namespace {

constexpr int pageCount = 3;

// A printer as the print dialog leaves it for a PDF file.
struct PdfPrinter
{
    explicit PdfPrinter(const QString& file) : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setDocName(QStringLiteral("印刷のテスト"));
    }

    QPrinter printer;
};

// Pages with a line each, and how often it was asked to draw.
struct Pages
{
    PrintOutput::Draw draw()
    {
        return [this](QPagedPaintDevice& device) {
            ++calls;
            ranges = device.pageRanges();
            QPainter painter;
            if (!painter.begin(&device)) {
                return false;
            }
            for (int page = 1; page <= pageCount; ++page) {
                if (page > 1 && !device.newPage()) {
                    return false;
                }
                painter.drawText(QPointF(200, 400), QStringLiteral("ページ%1").arg(page));
                painter.fillRect(QRectF(200, 800, 2000, 2000), Qt::red);
            }
            return painter.end();
        };
    }

    int calls = 0;
    QPageRanges ranges;
};

} // namespace

// Pages, their size and the page range chosen reach the file, which keeps
// the permissions of the one it replaces.
void PrintOutputTest::printsTheWholePdf()
{
    REQUIRE_PDF_TOOLS();
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("印刷.pdf"));
    QVERIFY(TestFiles::writeRaw(file, QByteArray("an older printout")));
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup));
    PdfPrinter pdf(file);
    pdf.printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-3")));
    Pages pages;

    QCOMPARE(PrintOutput::print(pdf.printer, pages.draw()), QString());
    QCOMPARE(pages.calls, 1);
    QCOMPARE(pages.ranges.toString(), QStringLiteral("2-3"));
    QCOMPARE(PdfReading::pageCount(file), pageCount);
    QVERIFY2(PdfReading::pageSize(file).contains(QStringLiteral("A5")),
             qPrintable(PdfReading::pageSize(file)));
    QVERIFY(PdfReading::text(file, 3).contains(QStringLiteral("ページ3")));
    // Qt's flags for the current user stand apart from the owner's.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    QCOMPARE(QFileInfo(file).permissions() & ownerGroupOther,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("印刷.pdf")});
}

void PrintOutputTest::greyIsPrintedGrey_data()
{
    QTest::addColumn<bool>("grey");

    QTest::newRow("colour") << false;
    QTest::newRow("grey") << true;
}

// Grey chosen in the print dialog's options stays grey in the PDF.
void PrintOutputTest::greyIsPrintedGrey()
{
    REQUIRE_PDF_TOOLS();
    QFETCH(bool, grey);
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("印刷.pdf"));
    PdfPrinter pdf(file);
    pdf.printer.setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
    Pages pages;

    QCOMPARE(PrintOutput::print(pdf.printer, pages.draw()), QString());
    QCOMPARE(pdf.printer.outputFileName(), file);
    QCOMPARE(PdfReading::pageCount(file), pageCount);
    const QImage page = PdfReading::render(file, 1, 24).convertToFormat(QImage::Format_RGB32);
    bool coloured = false;
    for (int y = 0; y < page.height() && !coloured; ++y) {
        for (int x = 0; x < page.width() && !coloured; ++x) {
            const QRgb pixel = page.pixel(x, y);
            coloured = qRed(pixel) != qGreen(pixel);
        }
    }
    QCOMPARE(coloured, !grey);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("印刷.pdf")});
}

// The grey PDF is made in the temporary folder first: a full disk there
// leaves no PDF at all, and says where it failed.
void PrintOutputTest::fullTemporaryDiskLeavesNoGreyPdf()
{
    const QTemporaryDir folder;
    const QString mountPoint = folder.filePath(QStringLiteral("small disk"));
    SmallDisk disk(mountPoint, SmallDisk::Kind::Tmpfs, 256);
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString filler = mountPoint + QStringLiteral("/filler");
    QVERIFY(SmallDisk::fill(filler));
    const QByteArray temporary = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&temporary] { qputenv("TMPDIR", temporary); });
    qputenv("TMPDIR", QFile::encodeName(mountPoint));
    const QString file = folder.filePath(QStringLiteral("印刷.pdf"));
    PdfPrinter pdf(file);
    pdf.printer.setColorMode(QPrinter::GrayScale);
    Pages pages;

    const QString message = PrintOutput::print(pdf.printer, pages.draw());
    QVERIFY2(message.contains(QStringLiteral("一時フォルダ")), qPrintable(message));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(QDir(mountPoint).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("filler")});
}

void PrintOutputTest::refusesWhatIsNoFileWithoutWaiting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    const QString notAFile =
        QStringLiteral("名前付きパイプやソケット、デバイスで、印刷には使えません");
    QTest::newRow("named pipe") << QStringLiteral("pipe") << notAFile;
    QTest::newRow("socket") << QStringLiteral("socket") << notAFile;
    // Replacing it would take /dev/null away from every program.
    QTest::newRow("device") << QStringLiteral("/dev/null") << notAFile;
    QTest::newRow("folder") << QStringLiteral("folder")
                            << QStringLiteral("同じ名前のフォルダがあります");
}

// A named pipe without a reader would make Qt's open wait for good; each is
// refused before it is opened, and stays what it was.
void PrintOutputTest::refusesWhatIsNoFileWithoutWaiting()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("印刷.pdf"));
    if (kind.startsWith(u'/')) {
        if (!QFileInfo::exists(kind)) {
            QSKIP("this system has no such device");
        }
        path = kind;
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (!(kind == QLatin1String("pipe") ? PipesAndSockets::makeFifo(path)
                                               : PipesAndSockets::makeSocket(path))) {
        QSKIP("this system cannot make one");
    }
    PdfPrinter pdf(path);
    Pages pages;
    QString message;
    {
        const PipeRescue rescue(path);
        message = PrintOutput::print(pdf.printer, pages.draw());
        QVERIFY2(!rescue.rescued(), "printing waited on the pipe");
    }
    QVERIFY2(
        message.contains(
            QStringLiteral("「%1」に印刷できませんでした").arg(QDir::toNativeSeparators(path))),
        qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(pages.calls, 0);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo(path).isFile());
}

void PrintOutputTest::fullDiskLeavesNoCutPdf_data()
{
    QTest::addColumn<bool>("olderPrintout");

    QTest::newRow("a new file") << false;
    QTest::newRow("over an older printout") << true;
}

// The disk fills up in the middle of the PDF: no part of it is left, an
// older printout of that name stays as it was, and the user is told.
void PrintOutputTest::fullDiskLeavesNoCutPdf()
{
    REQUIRE_PDF_TOOLS();
    QFETCH(bool, olderPrintout);
    const QTemporaryDir folder;
    const QString mountPoint = folder.filePath(QStringLiteral("small disk"));
    SmallDisk disk(mountPoint, SmallDisk::Kind::Tmpfs, 256);
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString file = mountPoint + QStringLiteral("/印刷.pdf");
    const QByteArray older("an older printout");
    if (olderPrintout) {
        QVERIFY(TestFiles::writeRaw(file, older));
    }
    const QString filler = mountPoint + QStringLiteral("/filler");
    QVERIFY(SmallDisk::fill(filler));
    PdfPrinter pdf(file);
    Pages pages;

    const QString message = PrintOutput::print(pdf.printer, pages.draw());
    QVERIFY2(
        message.contains(
            QStringLiteral("「%1」に印刷できませんでした").arg(QDir::toNativeSeparators(file))),
        qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("ディスクがいっぱい")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("書きかけの PDF は消しました")), qPrintable(message));
    QCOMPARE(message.contains(QStringLiteral("元のファイルは変わっていません")), olderPrintout);
    if (olderPrintout) {
        QVERIFY(TestFiles::readRaw(file) == older);
    } else {
        QVERIFY(!QFileInfo::exists(file));
    }
    QStringList left = {QStringLiteral("filler")};
    if (olderPrintout) {
        left.append(QStringLiteral("印刷.pdf"));
    }
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);

    // Space freed, the same print gives a PDF that a reader opens.
    QVERIFY(QFile::remove(filler));
    QCOMPARE(PrintOutput::print(pdf.printer, pages.draw()), QString());
    QCOMPARE(PdfReading::pageCount(file), pageCount);
}

QTEST_MAIN(PrintOutputTest)
#include "tst_printoutput.moc"
