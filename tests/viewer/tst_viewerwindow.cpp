// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"
#include "FakeServices.h"
#include "PdfReading.h"
#include "PipesAndSockets.h"
#include "RecordFile.h"
#include "RecordPrintout.h"
#include "SharedState.h"
#include "TestDisks.h"
#include "TextBox.h"
#include "TextBoxTesting.h"
#include "ViewerWindow.h"
#include "WalkDrawing.h"
#include "WalkPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A record whose step rules disagree: a "×" was typed in after the first
// triplet, so step 3 finds "○" and step 1 "○××○".
const QString editedRecord =
    QStringLiteral("\"試行数　3 的中数　2 偶然で出る率　50.000% 超能力度　2 "
                   "記録　oo○×xo×xx○ コメント　\"\r\n");
// Both step rules give the same marks here: the triplet rule reads indexes 2 and 5 of "xo×ox×",
// both "×", and reading character by character finds the same two. Tests that don't care how marks
// are read start from this record, whose trail is "××".
const QString otherRecord = QStringLiteral("\"試行数　2 的中数　0 偶然で出る率　 超能力度　 "
                                           "記録　xo×ox× コメント　別\"\r\n");

// What the walk picture must show for these marks.
QImage plotOf(const WalkPicture& picture, const QString& marks)
{
    // The constructor leaves the pixels uninitialised, so the result is defined only because
    // drawWalk paints the background as well as the walk. Size and pixel ratio come from the
    // viewer's own image, so a comparison turns on the drawing alone and holds on a high-density
    // screen too.
    QImage expected(picture.image().size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(picture.image().devicePixelRatio());
    WalkDrawing::drawWalk(expected, marks);
    return expected;
}

// Everything a window under test depends on. Tests declare it before the window, so the window is
// destroyed first and never outlives the shared state and services it was given. A test steers the
// window by setting answers on the fakes and reads their counters and messages afterwards.
struct Fixture
{
    // Up on the screen, as the user clicks it.
    static bool show(ViewerWindow& form)
    {
        // show() only asks the window system for the window. Waiting for the exposure means that
        // clicks and grabs meet a window already laid out; false means that it did not appear in
        // time, so callers wrap this in QVERIFY.
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }

    // Returns the full path, so a call can be assigned straight to recordPath or to a fake's
    // answer. A short write or a failed open ends the whole run through qFatal, because the
    // QVERIFY macros return without a value and cannot be used in a function that returns a
    // string.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the fixture file");
        }
        return path;
    }
    // Records are stored in code page 932, so text passed here must be encodable in it for the
    // viewer to show the same string again.
    QString writeRecord(const QString& name, const QString& text)
    {
        return write(name, Cp932::encode(text).bytes);
    }
    // Only a name: no test creates this file. The folder itself exists, so opening the path fails
    // because of the file alone.
    QString missing() const { return folder.filePath(QStringLiteral("ない.txt")); }

    // Removed with its contents when the fixture goes. Anything placed inside that needs its own
    // cleanup, such as a mounted disk, must be declared after the fixture so that it is released
    // first.
    QTemporaryDir folder;
    FakeServices fake;
    SharedState shared;
};

// The viewer's visible state, to check that something left it as it was.
struct Shown
{
    // The strings are copied, so a later change in the window does not alter the snapshot. For the
    // picture the cache key is kept instead of the pixels: it changes when the image is replaced
    // or painted on, so even a redraw giving identical pixels counts as a change.
    explicit Shown(const ViewerWindow& form, const SharedState& shared)
        : fileTextBox(form.fileTextBox()->text()), filePathBox(form.filePathBox()->text()),
          marks(shared.markTrail), picture(form.walkPicture()->image().cacheKey())
    {
    }
    bool operator==(const Shown& other) const
    {
        return fileTextBox == other.fileTextBox && filePathBox == other.filePathBox &&
               marks == other.marks && picture == other.picture;
    }
    QString fileTextBox;
    QString filePathBox;
    QString marks;
    qint64 picture;
};

} // namespace

// Each test builds its own fixture and fills in the shared state before constructing the window,
// because the constructor already loads the record and plots the walk. After that the test clicks
// the real buttons; the fakes answer in place of dialogs, so a click returns with the work done
// and the results can be compared at once. A slot ending in _data supplies the rows for the slot
// of the same name.
class ViewerWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasTheViewerControls();
    void otherFileButtonIsDrawnGrey_data();
    void otherFileButtonIsDrawnGrey();
    void loadShowsTheRecordFileAndPlots_data();
    void loadShowsTheRecordFileAndPlots();
    void loadReportsAFileItCannotRead();
    void anotherFileReplacesTheMarks();
    void cancelledChoiceChangesNothing();
    void unreadableChoiceChangesNothing_data();
    void unreadableChoiceChangesNothing();
    void fileThatIsNoRecordStillLoads();
    void printPrintsWhatTheViewerShows_data();
    void printPrintsWhatTheViewerShows();
    void cancelledPrintWritesNothing();
    void printThatFailsIsTold_data();
    void printThatFailsIsTold();
    void printNeverReplacesARecord_data();
    void printNeverReplacesARecord();
    void closedDuringThePrintDialog();
};

void ViewerWindowTest::hasTheViewerControls()
{
    Fixture f;
    ViewerWindow form(f.shared, f.fake.services);
    QCOMPARE(form.windowTitle(), QStringLiteral("印刷"));
    QVERIFY(readsAsMultiLine(form.fileTextBox()));
    QVERIFY(!readsAsMultiLine(form.filePathBox()));
    QCOMPARE(form.otherFileButton()->text(), QStringLiteral("別のファイル"));
    // This checks only the colour that was asked for; whether a style really paints it is left to
    // otherFileButtonIsDrawnGrey.
    QCOMPARE(form.otherFileButton()->palette().color(QPalette::Button), QColor(192, 192, 192));
    QCOMPARE(form.printButton()->text(), QStringLiteral("印刷"));
    const QImage& picture = form.walkPicture()->image();
    // The image is held in device pixels and the widget's size in logical ones: at a ratio of 2, a
    // 300 × 221 widget needs a 600 × 442 image.
    QCOMPARE(picture.size(), form.walkPicture()->size() * picture.devicePixelRatio());
}

void ViewerWindowTest::otherFileButtonIsDrawnGrey_data()
{
    QTest::addColumn<QString>("style");
    // Windows' native style ignores a button's palette.
    for (const char* style : {"Fusion", "Windows", "windowsvista"}) {
        // The styles on offer depend on the platform and its plugins, so a row is added only for
        // one that can be created. Case is ignored because only the spelling of the key could
        // differ.
        if (QStyleFactory::keys().contains(QString::fromLatin1(style), Qt::CaseInsensitive)) {
            QTest::newRow(style) << QString::fromLatin1(style);
        }
    }
}

void ViewerWindowTest::otherFileButtonIsDrawnGrey()
{
    QFETCH(QString, style);
    // Kept by name and not by pointer, because QApplication deletes its old style when a new one
    // is set.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(style);
    // The test macros return early on failure, so a plain call at the end could be missed and
    // later tests would run in the wrong style. Being declared before the window, the guard also
    // runs after the window is gone.
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(before); });

    Fixture f;
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));
    QPushButton* button = form.otherFileButton();
    // The grab is in device pixels, so the sample point is worked out from the image's size and
    // not the button's. In a 120 × 30 image it is (10, 15).
    const QImage drawn = button->grab().toImage();
    // Left of the caption, clear of the frame.
    const QColor face = drawn.pixelColor(drawn.width() / 12, drawn.height() / 2);
    // Styles may shade a button's face, so each channel may be up to 20 away from 192, which gives
    // the range 172 to 212.
    const auto near192 = [](int value) { return value >= 172 && value <= 212; };
    QVERIFY2(near192(face.red()) && near192(face.green()) && near192(face.blue()),
             qPrintable(face.name()));
}

void ViewerWindowTest::loadShowsTheRecordFileAndPlots_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("marksBefore");
    QTest::addColumn<QString>("marksAfter");

    // Marks already in the shared state win over those in the file: the record here would give
    // "○", yet "○○×" must stay.
    QTest::newRow("after answers: the answers' marks")
        << true << QStringLiteral("○○×") << QStringLiteral("○○×");
    // An empty trail is filled from the file. The expected "○" tells the two step rules apart,
    // since reading character by character would give "○××○".
    QTest::newRow("no answers: the file's marks in triplet steps")
        << true << QString() << QStringLiteral("○");
    QTest::newRow("no file name: empty text, the answers' marks")
        << false << QStringLiteral("×○") << QStringLiteral("×○");
    QTest::newRow("no file name, no answers: no marks") << false << QString() << QString();
}

void ViewerWindowTest::loadShowsTheRecordFileAndPlots()
{
    QFETCH(bool, withFile);
    QFETCH(QString, marksBefore);
    QFETCH(QString, marksAfter);
    Fixture f;
    if (withFile) {
        f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), editedRecord);
    }
    // Must be set before the window is constructed, as the constructor decides from it whether to
    // take marks from the file.
    f.shared.markTrail = marksBefore;

    ViewerWindow form(f.shared, f.fake.services);
    // The text is expected back whole, with the quotes and the closing line break, not just the
    // fields of the record.
    QCOMPARE(form.fileTextBox()->text(), withFile ? editedRecord : QString());
    QCOMPARE(form.filePathBox()->text(), f.shared.recordPath);
    QCOMPARE(f.shared.markTrail, marksAfter);
    QCOMPARE(form.walkPicture()->image(), plotOf(*form.walkPicture(), marksAfter));
    // A report about loading may arrive through the event loop after the constructor has returned.
    // Without this an unwanted message could still be queued when the list is found empty.
    QCoreApplication::processEvents();
    QCOMPARE(f.fake.notifier.messages, QStringList());
}

void ViewerWindowTest::loadReportsAFileItCannotRead()
{
    Fixture f;
    f.shared.recordPath = f.missing();
    // The answers' marks must survive the failed load and still be plotted, since they do not
    // depend on the file.
    f.shared.markTrail = QStringLiteral("○×");

    ViewerWindow form(f.shared, f.fake.services);
    QCOMPARE(form.fileTextBox()->text(), QString());
    QCOMPARE(form.filePathBox()->text(), f.missing());
    QCOMPARE(f.shared.markTrail, QStringLiteral("○×"));
    QCOMPARE(form.walkPicture()->image(), plotOf(*form.walkPicture(), QStringLiteral("○×")));
    // Waits, because the report may be delivered only once events are processed. The path box must
    // name the unreadable file all the same.
    QTRY_COMPARE(f.fake.notifier.messages.size(), 1);
    QVERIFY(f.fake.notifier.messages.front().contains(QStringLiteral("ない.txt")));
}

void ViewerWindowTest::anotherFileReplacesTheMarks()
{
    Fixture f;
    f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    // Three marks that neither file contains. On loading they are kept in place of the file's
    // "××"; choosing another file must discard them.
    f.shared.markTrail = QStringLiteral("○○○");
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));

    // The name has no extension, so the choice must not depend on one. The answer has to be set
    // before the click, which runs the whole choice before it returns.
    f.fake.fileChooser.answer = f.writeRecord(QStringLiteral("別の記録"), editedRecord);
    QTest::mouseClick(form.otherFileButton(), Qt::LeftButton);
    QCOMPARE(f.fake.fileChooser.calls, 1);
    QCOMPARE(form.fileTextBox()->text(), editedRecord);
    QCOMPARE(form.filePathBox()->text(), f.fake.fileChooser.answer);
    // Every character counts in another file, the typed-in mark too.
    QCOMPARE(f.shared.markTrail, QStringLiteral("○××○"));
    QCOMPARE(form.walkPicture()->image(), plotOf(*form.walkPicture(), QStringLiteral("○××○")));
    QCOMPARE(f.fake.notifier.messages, QStringList());
}

void ViewerWindowTest::cancelledChoiceChangesNothing()
{
    Fixture f;
    f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));
    // Taken once the window is up, because a picture that is resized is drawn anew and gets
    // another cache key.
    const Shown before(form, f.shared);

    // An empty path stands for a dialog that was cancelled.
    f.fake.fileChooser.answer.clear();
    QTest::mouseClick(form.otherFileButton(), Qt::LeftButton);
    QCOMPARE(f.fake.fileChooser.calls, 1);
    QVERIFY(Shown(form, f.shared) == before);
    QCOMPARE(f.fake.notifier.messages, QStringList());
}

void ViewerWindowTest::unreadableChoiceChangesNothing_data()
{
    // A kind that begins with a slash is itself the path to choose; the other words tell the test
    // what to prepare in its folder.
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("larger than the reader takes") << QStringLiteral("large");
    // Files whose reads would wait, the window with them: a regular file
    // that waits for the kernel's next message (root may read it), and a
    // device.
    QTest::newRow("kernel log") << QStringLiteral("/proc/kmsg");
    QTest::newRow("pseudo terminal") << QStringLiteral("/dev/ptmx");
}

void ViewerWindowTest::unreadableChoiceChangesNothing()
{
    QFETCH(QString, kind);
    Fixture f;
    f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));
    const Shown before(form, f.shared);

    // Serves the "missing" row as it is; the branches below replace it for the other kinds.
    QString chosen = f.missing();
    if (kind.startsWith(u'/')) {
#ifdef Q_OS_WIN
        // Wine would read its host's own file, which a Windows program never meets.
        QSKIP("a POSIX system's file");
#endif
        // Tried first because permission differs between systems and users. The temporary QFile
        // closes again at the end of the condition, so the window opens the path for itself.
        if (!QFile(kind).open(QIODevice::ReadOnly)) {
            QSKIP("this system does not let this process read it");
        }
        chosen = kind;
    } else if (kind == QLatin1String("folder")) {
        chosen = f.folder.filePath(QStringLiteral("フォルダ"));
        QVERIFY(QDir().mkdir(chosen));
    } else if (kind == QLatin1String("large")) {
        chosen = f.folder.filePath(QStringLiteral("大きい.txt"));
        QFile large(chosen);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        QVERIFY(large.resize(RecordFile::maxReadBytes + 1)); // sparse: takes no disk space
    }
    f.fake.fileChooser.answer = chosen;
    QTest::mouseClick(form.otherFileButton(), Qt::LeftButton);

    QVERIFY(Shown(form, f.shared) == before);
    // Compared without waiting, unlike the report on loading: the message must be there when the
    // click returns, and there must be just one.
    QCOMPARE(f.fake.notifier.messages.size(), 1);
    QVERIFY2(f.fake.notifier.messages.front().contains(QFileInfo(chosen).fileName()),
             qPrintable(f.fake.notifier.messages.front()));
}

void ViewerWindowTest::fileThatIsNoRecordStillLoads()
{
    Fixture f;
    QByteArray bytes;
    for (int i = 0; i < 1 << 16; ++i) {
        // 7919 is odd, so any 256 consecutive values of i give each byte value once, zero bytes
        // and invalid code page 932 sequences included. The largest product, 65535 × 7919, still
        // fits in an int.
        bytes.append(static_cast<char>((i * 7919) & 0xFF));
    }
    bytes.append("oo\x81\x9b \x83\x52\x83\x81\x83\x93\x83\x67"); // "oo○ コメント" in code page 932
    f.fake.fileChooser.answer = f.write(QStringLiteral("binary.bin"), bytes);
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));

    QTest::mouseClick(form.otherFileButton(), Qt::LeftButton);
    // U+FFFD stands in for bytes that could not be decoded, so its presence shows that the damaged
    // text was displayed and not rejected.
    QVERIFY(form.fileTextBox()->text().contains(QChar(0xFFFD)));
    QCOMPARE(form.filePathBox()->text(), f.fake.fileChooser.answer);
    // Whatever is found in such bytes, the trail may hold only "○" (U+25CB) and "×" (U+00D7). An
    // empty trail passes as well; the picture is then compared with the walk for no marks.
    for (const QChar mark : f.shared.markTrail) {
        QVERIFY(mark == QChar(0x25CB) || mark == QChar(0x00D7));
    }
    QCOMPARE(form.walkPicture()->image(), plotOf(*form.walkPicture(), f.shared.markTrail));
}

void ViewerWindowTest::printPrintsWhatTheViewerShows_data()
{
    // Names what happens between loading and printing; an empty value means nothing does.
    QTest::addColumn<QString>("afterLoad");

    QTest::newRow("the experiment's own file") << QString();
    QTest::newRow("another file, its marks character by character") << QStringLiteral("other file");
    QTest::newRow("answers given since the walk was drawn") << QStringLiteral("answers");
}

// The path box, the text box and the walk the picture shows go on paper,
// A4 portrait unless the user chose other paper; the viewer stays as it
// was.
void ViewerWindowTest::printPrintsWhatTheViewerShows()
{
    QFETCH(QString, afterLoad);
    REQUIRE_PDF_TOOLS();
    Fixture f;
    f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));
    if (afterLoad == QLatin1String("other file")) {
        f.fake.fileChooser.answer = f.writeRecord(QStringLiteral("別の記録.txt"), editedRecord);
        QTest::mouseClick(form.otherFileButton(), Qt::LeftButton);
    }
    // Path, text and marks are noted before any answers are added, because they describe the walk
    // the picture shows.
    const QString path = form.filePathBox()->text();
    const QString text = form.fileTextBox()->text();
    const QString marks = f.shared.markTrail;
    if (afterLoad == QLatin1String("answers")) {
        // Changes the shared trail without redrawing the picture. The trail becomes "××○○○○", but
        // the printed walk must still be "××".
        f.shared.markTrail += QStringLiteral("○○○○");
    }
    // Taken after the answers were added, so it checks that printing itself leaves even the longer
    // trail alone.
    const Shown before(form, f.shared);
    f.fake.printing.outputFile = f.folder.filePath(QStringLiteral("印刷.pdf"));

    QTest::mouseClick(form.printButton(), Qt::LeftButton);
    QCOMPARE(f.fake.printing.calls, 1);
    QCOMPARE(f.fake.printing.offeredLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(f.fake.printing.offeredLayout.orientation(), QPageLayout::Portrait);
    QCOMPARE(f.fake.printing.offeredDocumentName, QFileInfo(path).fileName());
    QCOMPARE(f.fake.notifier.messages, QStringList());
    QVERIFY(Shown(form, f.shared) == before);
    const QString printed = PdfReading::text(f.fake.printing.outputFile);
    QVERIFY2(printed.contains(path) && printed.contains(QStringLiteral("コメント")),
             qPrintable(printed));

    // The same printout made from what the viewer showed, page by page.
    const QString expected = f.folder.filePath(QStringLiteral("expected.pdf"));
    // The reference is built from the values noted earlier. In the "answers" row a viewer that
    // printed the current shared trail would draw four more steps and differ from it.
    QPrinter printer(QPrinter::HighResolution);
    const RecordPrintout printout(path, text, marks);
    printout.setUp(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(expected);
    QVERIFY(printout.print(printer));
    QCOMPARE(PdfReading::pageCount(f.fake.printing.outputFile), PdfReading::pageCount(expected));
    QCOMPARE(PdfReading::render(f.fake.printing.outputFile, 1, 96),
             PdfReading::render(expected, 1, 96));
}

void ViewerWindowTest::cancelledPrintWritesNothing()
{
    Fixture f;
    f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));
    const Shown before(form, f.shared);
    // A target is set even though the dialog is refused, so that a file written by mistake would
    // be found at a known place.
    f.fake.printing.outputFile = f.folder.filePath(QStringLiteral("印刷.pdf"));
    f.fake.printing.answer = false;

    QTest::mouseClick(form.printButton(), Qt::LeftButton);
    QCOMPARE(f.fake.printing.calls, 1);
    QVERIFY(!QFile::exists(f.fake.printing.outputFile));
    QVERIFY(Shown(form, f.shared) == before);
    QCOMPARE(f.fake.notifier.messages, QStringList());
}

void ViewerWindowTest::printThatFailsIsTold_data()
{
    // Relative to the fixture's folder. The test also recognises "pipe" and the "disk/" prefix and
    // prepares the target to match, so these names must agree with the conditions there.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing folder")
        << QStringLiteral("ないフォルダ/印刷.pdf") << QStringLiteral("フォルダ「");
    // Which the window must not wait on.
    QTest::newRow("named pipe") << QStringLiteral("pipe") << QStringLiteral("名前付きパイプ");
    QTest::newRow("full disk") << QStringLiteral("disk/印刷.pdf")
                               << QStringLiteral("書きかけの PDF は消しました");
}

void ViewerWindowTest::printThatFailsIsTold()
{
    QFETCH(QString, output);
    QFETCH(QString, reason);
    Fixture f;
    f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    const QString path = f.folder.filePath(output);
    // Declared after the fixture, so the small disk is released before the temporary folder that
    // contains its mount point is removed.
    std::unique_ptr<SmallDisk> disk;
    // The pipe is made inside the condition, and only for its own row, because && stops at the
    // first false part.
    if (output == QLatin1String("pipe") && !PipesAndSockets::makeFifo(path)) {
        QSKIP("this system cannot make one");
    }
    if (output.startsWith(QLatin1String("disk/"))) {
        disk = std::make_unique<SmallDisk>(f.folder.filePath(QStringLiteral("disk")),
                                           SmallDisk::Kind::Tmpfs, 256);
        if (!disk->mounted()) {
            QSKIP("mounting a small file system is not allowed here");
        }
        // Uses up the remaining space so that writing the PDF must fail. The record lies outside
        // this disk and can still be loaded.
        QVERIFY(SmallDisk::fill(f.folder.filePath(QStringLiteral("disk/filler"))));
    }
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));
    const Shown before(form, f.shared);
    f.fake.printing.outputFile = path;

    {
        // Opening a named pipe for writing normally blocks until something reads from it, which
        // would leave the click hanging. The rescue turns such a wait into a failed check, and its
        // scope ends before the results are examined.
        const PipeRescue rescue(path);
        QTest::mouseClick(form.printButton(), Qt::LeftButton);
        QVERIFY2(!rescue.rescued(), "the window waited on the pipe");
    }
    QCOMPARE(f.fake.notifier.messages.size(), 1);
    const QString& message = f.fake.notifier.messages.front();
    QVERIFY2(
        message.contains(
            QStringLiteral("「%1」に印刷できませんでした").arg(QDir::toNativeSeparators(path))),
        qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(Shown(form, f.shared) == before);
    // No partial PDF may be left behind. For the pipe this also shows that it was not replaced by
    // a regular file, since isFile() is false for a pipe.
    QCOMPARE(QFileInfo(path).isFile(), false);
}

void ViewerWindowTest::printNeverReplacesARecord_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("target");

    QTest::newRow("the record shown") << QStringLiteral("記録.txt") << QStringLiteral("記録.txt");
    QTest::newRow("another pupil's record")
        << QStringLiteral("記録.txt") << QStringLiteral("別の記録.txt");
    // This file holds no record text at all, yet it must be refused as well, because it is the one
    // on show.
    QTest::newRow("the file shown, no record")
        << QStringLiteral("メモ.txt") << QStringLiteral("メモ.txt");
}

// The print dialog's own question about an existing file is easily
// answered "yes", and the record would be a PDF.
void ViewerWindowTest::printNeverReplacesARecord()
{
    QFETCH(QString, shown);
    QFETCH(QString, target);
    Fixture f;
    // All three files exist in each row, so the target is always one that printing would
    // overwrite.
    f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    f.writeRecord(QStringLiteral("別の記録.txt"), editedRecord);
    f.writeRecord(QStringLiteral("メモ.txt"), QStringLiteral("牛乳\r\n"));
    f.shared.recordPath = f.folder.filePath(shown);
    ViewerWindow form(f.shared, f.fake.services);
    QVERIFY(Fixture::show(form));
    f.fake.printing.outputFile = f.folder.filePath(target);
    QFile file(f.fake.printing.outputFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes are compared and not only the file's existence, as a PDF written over the record
    // would leave a file of the same name.
    const QByteArray before = file.readAll();
    // Closed so that the test holds no handle during the print, and so that opening it again below
    // reads from the start.
    file.close();

    QTest::mouseClick(form.printButton(), Qt::LeftButton);
    QCOMPARE(f.fake.printing.calls, 1);
    QCOMPARE(f.fake.notifier.messages.size(), 1);
    const QString message = f.fake.notifier.messages.front();
    QVERIFY2(message.contains(QStringLiteral("「%1」は記録ファイルです")
                                  .arg(QDir::toNativeSeparators(f.fake.printing.outputFile))),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("PDF で")), qPrintable(message));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The program may close the window while the dialog's own event loop runs;
// the printout asked for still comes out, and the window goes.
void ViewerWindowTest::closedDuringThePrintDialog()
{
    REQUIRE_PDF_TOOLS();
    Fixture f;
    f.shared.recordPath = f.writeRecord(QStringLiteral("記録.txt"), otherRecord);
    // Created on the heap because closing it will delete it; a window on the stack would be
    // destroyed twice. The QPointer turns null on deletion, which is how the test sees that the
    // window has gone.
    QPointer<ViewerWindow> form = new ViewerWindow(f.shared, f.fake.services);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(Fixture::show(*form));
    f.fake.printing.outputFile = f.folder.filePath(QStringLiteral("印刷.pdf"));
    // Runs while the fake dialog is being answered, so the window is closed in the middle of its
    // own print handler. Processing events afterwards imitates the dialog's own event loop.
    f.fake.printing.during = [&] {
        form->close();
        QCoreApplication::processEvents();
    };

    QTest::mouseClick(form->printButton(), Qt::LeftButton);
    // The deletion is deferred and may come only after the click has returned, so the test waits
    // for it. From here on the window must not be touched.
    QTRY_VERIFY(form.isNull());
    QCOMPARE(PdfReading::pageCount(f.fake.printing.outputFile), 1);
    QCOMPARE(f.fake.notifier.messages, QStringList());
}

// Provides main() with a QApplication, which the widgets and the style changes need. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(ViewerWindowTest)
#include "tst_viewerwindow.moc"
