#include "DateTimeText.h"
#include "FakeServices.h"
#include "Form2.h"
#include "SharedState.h"
#include "TextBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The experimenter window with a fake clock and notifier. The date and time
// forms are those of the default locale, pinned to Japanese here.
class Form2Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void longTimeDropsTheTimeZone_data();
    void longTimeDropsTheTimeZone();
    void showsTheLayout();
    void loadFillsDateAndTime();
    void loadRunsAgainForANewWindow();
    void typingIntoTheTimeBoxShowsTheCurrentTime();
    void nextAppendsTheLineAndClearsTheName();
    void nextWithoutAFileWritesNothing();
    void nextKeepsEverythingWhenTheFileCannotBeWritten();
    void nextReportsCharactersTheFileCannotHold();

private:
    QByteArray contentOf(const QString& path);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void Form2Test::init()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void Form2Test::cleanup()
{
    m_dir.reset();
    QLocale::setDefault(QLocale::c());
}

QByteArray Form2Test::contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Form2Test::longTimeDropsTheTimeZone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Japanese") << QStringLiteral("H時mm分ss秒 t") << QStringLiteral("H時mm分ss秒");
    QTest::newRow("zone first") << QStringLiteral("t HH:mm:ss") << QStringLiteral("HH:mm:ss");
    QTest::newRow("zone in the middle")
        << QStringLiteral("HH:mm t 'Uhr'") << QStringLiteral("HH:mm 'Uhr'");
    QTest::newRow("quoted t is text")
        << QStringLiteral("h 'o''clock at' t") << QStringLiteral("h 'o''clock at'");
    QTest::newRow("no zone") << QStringLiteral("HH:mm:ss") << QStringLiteral("HH:mm:ss");
}

void Form2Test::longTimeDropsTheTimeZone()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(DateTimeText::withoutTimeZone(format), expected);
}

void Form2Test::showsTheLayout()
{
    FakeServices fake;
    SharedState shared;
    Form2 form(shared, fake.services);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(form.windowTitle().isEmpty());
    QStringList captions;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        captions << label->text();
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("実験記録を取る場合以下の項目をいれて下さい。"),
                                    QStringLiteral("お名前"),
                                    QStringLiteral("　　生年月日      　(入れなくても良い)"),
                                    QStringLiteral("実験日"), QStringLiteral("時")}));
    QCOMPARE(form.command1()->text(), QStringLiteral("次"));
    QCOMPARE(form.text1()->style().kind, TextBox::Kind::SingleLine);
    QCOMPARE(form.text2()->style().kind, TextBox::Kind::SingleLine);
    QCOMPARE(form.text3()->style().kind, TextBox::Kind::MultiLine);
    QCOMPARE(form.text5()->style().kind, TextBox::Kind::MultiLine);
    QVERIFY(form.text1()->text().isEmpty());
    QVERIFY(form.text2()->text().isEmpty());
}

void Form2Test::loadFillsDateAndTime()
{
    FakeServices fake;
    fake.clock.date = QDate(2026, 3, 4);
    fake.clock.time = QTime(21, 7, 9);
    SharedState shared;
    Form2 form(shared, fake.services);
    QCOMPARE(form.text3()->text(), QStringLiteral("2026/03/04"));
    QCOMPARE(form.text5()->text(), QStringLiteral("21時07分09秒"));
}

void Form2Test::loadRunsAgainForANewWindow()
{
    FakeServices fake;
    SharedState shared;
    auto first = std::make_unique<Form2>(shared, fake.services);
    first->text3()->setText(QStringLiteral("edited"));
    first.reset();
    fake.clock.date = QDate(2027, 1, 2);
    Form2 second(shared, fake.services);
    QCOMPARE(second.text3()->text(), QStringLiteral("2027/01/02"));
}

void Form2Test::typingIntoTheTimeBoxShowsTheCurrentTime()
{
    FakeServices fake;
    SharedState shared;
    Form2 form(shared, fake.services);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    fake.clock.time = QTime(10, 0, 1);

    QTest::keyClicks(form.text5()->editorWidget(), QStringLiteral("x"));
    QTRY_COMPARE(form.text5()->text(), QStringLiteral("10時00分01秒"));
    // The program's own setting counts as a change too.
    fake.clock.time = QTime(10, 0, 2);
    form.text5()->setText(QStringLiteral("typed"));
    QCOMPARE(form.text5()->text(), QStringLiteral("10時00分02秒"));
}

// Two presses: the second line has an empty name, because the first
// cleared the box.
void Form2Test::nextAppendsTheLineAndClearsTheName()
{
    FakeServices fake;
    SharedState shared;
    shared.recordPath = m_dir->filePath(QStringLiteral("record.txt"));
    Form2 form(shared, fake.services);
    QSignalSpy viewer(&form, &Form2::viewerRequested);
    form.text1()->setText(QStringLiteral("鈴木一"));

    QTest::mouseClick(form.command1(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 1);
    QVERIFY(form.text1()->text().isEmpty());
    QTest::mouseClick(form.command1(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 2);

    // 氏名　鈴木一 | 生年月日　 | 2026/12/20日 | 9時05分07秒時, twice, the second
    // without the name.
    const QByteArray day = QByteArray::fromHex("90b6944e8c8e93fa814020202020323032362f31322f3230"
                                               "93fa2020398e9e303595aa303795628e9e0d0a");
    QCOMPARE(contentOf(shared.recordPath),
             QByteArray::fromHex("8e8196bc814097e996d888ea2020") + day +
                 QByteArray::fromHex("8e8196bc81402020202020202020") + day);
    QVERIFY(fake.notifier.messages.isEmpty());
}

void Form2Test::nextWithoutAFileWritesNothing()
{
    FakeServices fake;
    SharedState shared;
    Form2 form(shared, fake.services);
    QSignalSpy viewer(&form, &Form2::viewerRequested);
    form.text1()->setText(QStringLiteral("鈴木一"));

    QTest::mouseClick(form.command1(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 1);
    // Nothing was stored, so the name stays.
    QCOMPARE(form.text1()->text(), QStringLiteral("鈴木一"));
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(fake.notifier.messages.isEmpty());
}

void Form2Test::nextKeepsEverythingWhenTheFileCannotBeWritten()
{
    FakeServices fake;
    SharedState shared;
    shared.recordPath = m_dir->filePath(QStringLiteral("nowhere/record.txt"));
    Form2 form(shared, fake.services);
    QSignalSpy viewer(&form, &Form2::viewerRequested);
    form.text1()->setText(QStringLiteral("鈴木一"));

    QTest::mouseClick(form.command1(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 0);
    QCOMPARE(form.text1()->text(), QStringLiteral("鈴木一"));
    QCOMPARE(fake.notifier.messages.size(), 1);
    QVERIFY(fake.notifier.messages.first().contains(QDir::toNativeSeparators(shared.recordPath)));

    // Once the name is put right, the same press saves.
    shared.recordPath = m_dir->filePath(QStringLiteral("record.txt"));
    QTest::mouseClick(form.command1(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 1);
    QVERIFY(
        contentOf(shared.recordPath).startsWith(QByteArray::fromHex("8e8196bc814097e996d888ea")));
}

void Form2Test::nextReportsCharactersTheFileCannotHold()
{
    FakeServices fake;
    SharedState shared;
    shared.recordPath = m_dir->filePath(QStringLiteral("record.txt"));
    Form2 form(shared, fake.services);
    QSignalSpy viewer(&form, &Form2::viewerRequested);
    form.text1()->setText(QStringLiteral("Jörg\U0001F600"));

    QTest::mouseClick(form.command1(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 1);
    QCOMPARE(fake.notifier.messages.size(), 1);
    const QString message = fake.notifier.messages.first();
    QVERIFY2(message.contains(QStringLiteral("「ö」「\U0001F600」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「?」に置き換えて")), qPrintable(message));
    QVERIFY(contentOf(shared.recordPath).startsWith(QByteArray::fromHex("8e8196bc81404a3f72673f")));
}

QTEST_MAIN(Form2Test)
#include "tst_form2.moc"
