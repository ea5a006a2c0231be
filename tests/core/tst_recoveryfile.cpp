// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The recovery journal gives back every text exactly, whatever it holds;
// its records after the first are short whatever the run's length; a last
// record cut short is passed over; and what no run of the program writes is
// refused.
class RecoveryFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsComeBackExactly_data();
    void textsComeBackExactly();
    void changesReplayToTheLastState();
    void anAnswerIsOneShortRecordHoweverLongTheRun();
    void aLastRecordCutShortIsPassedOver();
    void readsThePreviousVersionsFile();
    void refusesWhatItDidNotWrite_data();
    void refusesWhatItDidNotWrite();
    void doubtsTextsAnswersNeverLeave_data();
    void doubtsTextsAnswersNeverLeave();
};

namespace {

// The values agree with one another: the record's nine characters are three trials of three, two
// of them hits. `text` fills both the typed name and the end of the path, so an empty text still
// leaves the path "/tmp/".
RecoveredTrials sample(const QString& comment, const QString& text = QStringLiteral("a"))
{
    RecoveredTrials trials;
    trials.summary = {QStringLiteral("3"),         QStringLiteral("2"),
                      QStringLiteral("50.000%"),   QStringLiteral("2.00"),
                      QStringLiteral("oo○ox×xx○"), comment};
    trials.typedName = text;
    trials.recordPath = QStringLiteral("/tmp/") + text;
    trials.trials = 3;
    trials.unsaved = 2;
    // The 120 milliseconds are there on purpose for the comparison in same(): a journal that kept
    // whole seconds would not give this time back.
    trials.lastChange = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 7, 120), Qt::UTC);
    return trials;
}

// The trials after one more answer, a hit.
RecoveredTrials answered(RecoveredTrials trials)
{
    // The argument is a copy, so the caller keeps the state before the answer. The numbers and
    // their texts move together: sample() goes from 3 trials, 2 hits and 2 unsaved to 4, 3 and 3,
    // with a record of 12 characters. Chance probability and ESP degree stay as they are.
    ++trials.trials;
    ++trials.unsaved;
    trials.summary.trials = QString::number(trials.trials);
    trials.summary.hits = QString::number(trials.summary.hits.toInt() + 1);
    trials.summary.record += QStringLiteral("oo○");
    trials.lastChange = trials.lastChange.addSecs(3);
    return trials;
}

bool same(const RecoveredTrials& a, const RecoveredTrials& b)
{
    // An absent experimenter gives an empty string here, so the lines can be compared without a
    // dereference of nothing. has_value() is compared separately, which keeps an absent
    // experimenter distinct from a present one whatever the line looks like.
    const auto experimenterLine = [](const RecoveredTrials& t) {
        return t.experimenter ? RecordFormat::experimenterLine(*t.experimenter) : QString();
    };
    return RecordFormat::summaryLine(a.summary) == RecordFormat::summaryLine(b.summary) &&
           a.summary.comment == b.summary.comment && a.typedName == b.typedName &&
           a.recordPath == b.recordPath && a.trials == b.trials && a.unsaved == b.unsaved &&
           a.lastChange == b.lastChange &&
           a.experimenter.has_value() == b.experimenter.has_value() &&
           experimenterLine(a) == experimenterLine(b);
}

// A journal of `states`, as a run keeps them one after another.
QByteArray journalOf(const std::vector<RecoveredTrials>& states)
{
    // Needs at least one state, as front() of an empty vector is undefined. The header holds the
    // first state whole; what follows is the difference between neighbours, so the records mean
    // something only in this order. Three states give header(0), change(0, 1), change(1, 2).
    QByteArray bytes = RecoveryFile::header(states.front());
    for (std::size_t i = 1; i < states.size(); ++i) {
        bytes += RecoveryFile::change(states[i - 1], states[i]);
    }
    return bytes;
}

} // namespace

void RecoveryFileTest::textsComeBackExactly_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("text"); // the one-line fields
    QTest::addColumn<bool>("experimenter");

    QTest::newRow("Japanese, with the experimenter")
        << QStringLiteral("実験　コメント") << QStringLiteral("記録　一") << true;
    QTest::newRow("without the experimenter")
        << QStringLiteral("a") << QStringLiteral("b") << false;
    QTest::newRow("everything empty") << QString() << QString() << true;
    QTest::newRow("quotes, backslashes, CR LF in the comment")
        << QStringLiteral("\"a\\b\"\r\nc\td") << QStringLiteral("\"a\\b\"\td") << true;
    // These literals hold no NUL, which matters because fromUtf16() without a length stops at the
    // first one.
    QTest::newRow("noncharacters") << QString::fromUtf16(u"\u2028\u2029\uFDD0\uFDD1\uFFFE")
                                   << QString::fromUtf16(u"\uFDD0\uFDD1\uFFFE") << true;
    QString controls = QStringLiteral("a");
    // Text goes on after the NUL, so a reader that stopped there would lose the "b" and the two
    // controls behind it.
    controls += QChar(0);
    controls += QStringLiteral("b\x1b\x7f");
    QTest::newRow("NUL and controls") << controls << QStringLiteral("b\x1b") << true;
    QTest::newRow("outside the basic plane, bidi")
        << QString::fromUtf16(u"𠮷😀\u202Eabc") << QString::fromUtf16(u"𠮷😀\u202Eabc") << true;
}

void RecoveryFileTest::textsComeBackExactly()
{
    QFETCH(QString, comment);
    QFETCH(QString, text);
    QFETCH(bool, experimenter);
    // sample() would put `text` into the path as well, which cannot stay: the texts with controls
    // would make the path a refused one. For an empty text the path is emptied too, because a path
    // without a typed name is refused.
    RecoveredTrials trials = sample(comment, text);
    // A path holds no controls (refused below); any other character comes back.
    trials.recordPath = text.isEmpty() ? QString() : QStringLiteral("/tmp/記録 \"'.txt");
    if (experimenter) {
        // The second field gets a "1" appended, so it differs from the first and two fields
        // exchanged on the way would be noticed.
        trials.experimenter = RecordFormat::Experimenter{text, text + QLatin1Char('1'),
                                                         QStringLiteral("2026/12/20"), text};
    }
    const QByteArray header = RecoveryFile::header(trials);
    // A line break ends a record, so the one at the end must be the only one: the CR LF inside a
    // comment has to be written escaped.
    QCOMPARE(header.count('\n'), 1);
    QVERIFY(header.endsWith('\n'));
    const std::optional<RecoveredTrials> back = RecoveryFile::replay(header);
    QVERIFY(back);
    QVERIFY(same(*back, trials));
    QCOMPARE(back->summary.comment, comment);
}

void RecoveryFileTest::changesReplayToTheLastState()
{
    std::vector<RecoveredTrials> states{sample(QStringLiteral("初め"))};
    // Each edit works on a copy of the latest state, so the edits add up and a state differs from
    // the one before only by its own edit.
    const auto next = [&states](const std::function<void(RecoveredTrials&)>& edit) {
        RecoveredTrials trials = states.back();
        edit(trials);
        states.push_back(trials);
    };
    next([](RecoveredTrials& t) { t = answered(t); });
    // The new comment contains a line break, which must not split the change into two records.
    next([](RecoveredTrials& t) { t.summary.comment = QStringLiteral("二行の\r\nコメント"); });
    next([](RecoveredTrials& t) {
        t.experimenter = RecordFormat::Experimenter{QStringLiteral("山田"), QString(),
                                                    QStringLiteral("2026/12/20"), QString()};
    });
    // An answer after the experimenter was entered: its record must leave the experimenter as it
    // was.
    next([](RecoveredTrials& t) { t = answered(t); });
    // Relies on the experimenter set two steps earlier; the reset() further down has to stay
    // behind this.
    next([](RecoveredTrials& t) { t.experimenter->name = QStringLiteral("山田太郎"); });
    // A running record edited by hand: written whole.
    next([](RecoveredTrials& t) { t.summary.record = QStringLiteral("xx○oo○ox×xo×"); });
    next([](RecoveredTrials& t) {
        t.summary.chanceProbability = QStringLiteral("12.500%");
        t.summary.espDegree = QStringLiteral("8.00");
    });
    // Removal has to be written as a change of its own. If it were left out as "nothing there",
    // replay would keep the old experimenter.
    next([](RecoveredTrials& t) { t.experimenter.reset(); });
    next([](RecoveredTrials& t) {
        t.typedName = QStringLiteral("新しい.txt");
        t.recordPath = QStringLiteral("/home/subject/新しい.txt");
    });
    // The answer follows a record edited by hand, so its addition must join the edited text and
    // not the one built up before the edit.
    next([](RecoveredTrials& t) { t = answered(t); });

    const QByteArray journal = journalOf(states);
    // One line for each state: the first plus ten edits make 11. An edit that wrote nothing, or
    // took two lines, would show here.
    QCOMPARE(journal.count('\n'), int(states.size()));
    const std::optional<RecoveredTrials> back = RecoveryFile::replay(journal);
    QVERIFY(back);
    QVERIFY(same(*back, states.back()));

    // Nothing changed, nothing written.
    QVERIFY(RecoveryFile::change(states.back(), states.back()).isEmpty());

    // What the keeper carries forward is what the journal says.
    RecoveredTrials kept;
    // The first round carries into an empty state and so has to take everything over; the later
    // ones must also take away, as when the experimenter is removed.
    for (const RecoveredTrials& state : states) {
        RecoveryFile::carry(kept, state);
        QVERIFY(same(kept, state));
    }
}

void RecoveryFileTest::anAnswerIsOneShortRecordHoweverLongTheRun()
{
    RecoveredTrials trials = sample(QStringLiteral("コメント"));
    // 300000 characters of running record. The counts are raised with it, because replay refuses a
    // file with more unsaved trials than trials.
    trials.summary.record = QStringLiteral("oo○").repeated(100000);
    trials.trials = trials.unsaved = 100000;
    trials.summary.trials = QString::number(trials.trials);
    const RecoveredTrials after = answered(trials);
    const QByteArray change = RecoveryFile::change(trials, after);
    // The limit is far below the length of the record, so it holds only if the change carries the
    // added characters and not the whole text.
    QVERIFY2(change.size() < 200, change.constData());
    QVERIFY(same(*RecoveryFile::replay(RecoveryFile::header(trials) + change), after));
}

void RecoveryFileTest::aLastRecordCutShortIsPassedOver()
{
    const RecoveredTrials first = sample(QStringLiteral("a"));
    const RecoveredTrials second = answered(first);
    const RecoveredTrials third = answered(second);
    const QByteArray kept = journalOf({first, second});
    const QByteArray last = RecoveryFile::change(second, third);
    // Cut at every byte of the last record, its line break included: a kill
    // or a full disk in the middle of the append.
    for (qsizetype cut = 0; cut < last.size(); ++cut) {
        // With cut = 0 nothing of the last record is there. With cut = last.size() - 1 only its
        // line break is missing, and it is still passed over: the line break is what completes a
        // record. In each case the second state must come back.
        const std::optional<RecoveredTrials> back = RecoveryFile::replay(kept + last.left(cut));
        QVERIFY2(back && same(*back, second), qPrintable(QString::number(cut)));
    }
    // Whole lines of what a crash leaves where the data had not reached the
    // disk.
    const std::optional<RecoveredTrials> zeros =
        RecoveryFile::replay(kept + QByteArray(last.size() - 1, '\0') + '\n');
    QVERIFY(zeros && same(*zeros, second));
    // The counterpart to the cuts: with its line break the same record counts, and the third state
    // comes back.
    QVERIFY(same(*RecoveryFile::replay(kept + last), third));
    // A header cut short holds nothing yet.
    const QByteArray header = RecoveryFile::header(first);
    // Only the line break is gone, yet there is no earlier state to fall back on, so nothing is
    // returned.
    QVERIFY(!RecoveryFile::replay(header.chopped(1)));
}

void RecoveryFileTest::readsThePreviousVersionsFile()
{
    // As the previous version of the program wrote it: one indented document.
    const QByteArray document = R"({
    "format": "esp-experiment unsaved trials 1",
    "lastChange": "2026-12-20T09:05:07.120Z",
    "recordPath": "/home/subject/記録.txt",
    "summary": {
        "chanceProbability": "",
        "comment": "一\r\n二",
        "espDegree": "",
        "hits": "1",
        "record": "oo○ox×",
        "trials": "2"
    },
    "trialCount": 2,
    "typedName": "記録.txt",
    "unsavedCount": 2
}
)";
    // The document is spread over many lines, so replay has to recognise it as a whole before it
    // treats lines as records. In the raw string the \r\n of the comment stays a JSON escape,
    // which reading turns into a real line break.
    const std::optional<RecoveredTrials> back = RecoveryFile::replay(document);
    QVERIFY(back);
    QCOMPARE(back->summary.record, QStringLiteral("oo○ox×"));
    QCOMPARE(back->summary.comment, QStringLiteral("一\r\n二"));
    QCOMPARE(back->recordPath, QStringLiteral("/home/subject/記録.txt"));
    QCOMPARE(back->trials, 2);
    // This format has no entry for the experimenter; that must be read as none entered, not as a
    // damaged file.
    QVERIFY(!back->experimenter);
}

void RecoveryFileTest::refusesWhatItDidNotWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const RecoveredTrials good = sample(QStringLiteral("x"));
    const QByteArray header = RecoveryFile::header(good);
    const QByteArray change = RecoveryFile::change(good, answered(good));
    // Edits the state and lets header() write it, so the result is well formed and only the value
    // is left for replay to object to.
    const auto with = [&good](const std::function<void(RecoveredTrials&)>& edit) {
        RecoveredTrials trials = good;
        edit(trials);
        return RecoveryFile::header(trials);
    };

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n\x1a\n", 8);
    QTest::newRow("an array") << QByteArray("[1, 2]\n");
    QTest::newRow("another program's JSON") << QByteArray("{\"trials\": \"3\"}\n");
    // replace() works in place, hence the copy of the constant header. The text searched for has
    // to match what header() writes: if it were not found, the row would hold a good header and
    // the test would fail.
    QTest::newRow("another format")
        << QByteArray(header).replace("unsaved trials 2", "unsaved trials 9");
    QTest::newRow("a text without its field")
        << QByteArray(header).replace("\"comment\"", "\"kommentar\"");
    QTest::newRow("a number for a text")
        << QByteArray(header).replace("\"typedName\":\"a\"", "\"typedName\":5");
    QTest::newRow("a negative count")
        << QByteArray(header).replace("\"trialCount\":3", "\"trialCount\":-3");
    QTest::newRow("a fractional count")
        << QByteArray(header).replace("\"unsavedCount\":2", "\"unsavedCount\":2.5");
    // Turning the quotes into apostrophes makes the first change unreadable. A whole change
    // follows it, so it is not the last record, and the leniency shown in
    // aLastRecordCutShortIsPassedOver() does not apply.
    QTest::newRow("a damaged record before the last")
        << header + QByteArray(change).replace("\"", "'") + change;
    QTest::newRow("a second header") << header + header;
    QTest::newRow("a change without a header") << change;

    // What a planted file holds and no run's counting leaves.
    QTest::newRow("more unsaved trials than trials")
        << with([](RecoveredTrials& t) { t.unsaved = 4; });
    // Both counts are 0, so unsaved is not above trials; this row is about the count of trials
    // itself.
    QTest::newRow("no trials") << with([](RecoveredTrials& t) { t.trials = t.unsaved = 0; });
    QTest::newRow("a relative record path")
        << with([](RecoveredTrials& t) { t.recordPath = QStringLiteral(".bash_aliases"); });
    // The rule is for the path alone: textsComeBackExactly() expects an escape character in the
    // typed name to come back.
    QTest::newRow("a control character in the record path")
        << with([](RecoveredTrials& t) { t.recordPath = QStringLiteral("/tmp/a\x01"); });
    // The path stays "/tmp/a" while the name is emptied. Both empty together is accepted, as the
    // "everything empty" row above shows.
    QTest::newRow("a record path without a typed name")
        << with([](RecoveredTrials& t) { t.typedName.clear(); });
    // This is the last record, but it is whole and readable JSON, so it is not passed over as one
    // cut short: a time that cannot be read makes the file refused.
    QTest::newRow("a planted change: no time")
        << header + QByteArray("{\"lastChange\":\"yesterday\"}\n");
}

void RecoveryFileTest::refusesWhatItDidNotWrite()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!RecoveryFile::replay(bytes));
}

void RecoveryFileTest::doubtsTextsAnswersNeverLeave_data()
{
    // The boxes are the user's to type in, so these may be the user's own;
    // or another user's, planted: read back, with the reason to look first.
    QTest::addColumn<QByteArray>("bytes");
    // A part of the expected reason; an empty string means that no doubt may be raised.
    QTest::addColumn<QString>("doubt");
    const RecoveredTrials good = sample(QStringLiteral("x"));
    const QByteArray header = RecoveryFile::header(good);
    const auto with = [&good](const std::function<void(RecoveredTrials&)>& edit) {
        RecoveredTrials trials = good;
        edit(trials);
        return RecoveryFile::header(trials);
    };
    const QString notDigits = QStringLiteral("数字ではありません");
    const QString lineBreak = QStringLiteral("改行があります");
    QTest::newRow("answers only: no doubt") << header << QString();
    QTest::newRow("a comment of several lines: no doubt")
        << with([](RecoveredTrials& t) { t.summary.comment = QStringLiteral("一\r\n二"); })
        << QString();
    // Only the text in the box is changed, while the numeric count stays 3. The file is therefore
    // still readable, and the odd text leads to a doubt instead of a refusal.
    QTest::newRow("a trial count that is no number")
        << with([](RecoveredTrials& t) { t.summary.trials = QStringLiteral("3x"); }) << notDigits;
    QTest::newRow("hits that are no number")
        << with([](RecoveredTrials& t) { t.summary.hits = QStringLiteral("-1"); }) << notDigits;
    // Four hits against the sample's three trials: both are proper numbers, and only the
    // comparison between them gives the doubt.
    QTest::newRow("more hits than trials")
        << with([](RecoveredTrials& t) { t.summary.hits = QStringLiteral("4"); })
        << QStringLiteral("試行数より多く");
    QTest::newRow("a record with other letters")
        << with([](RecoveredTrials& t) { t.summary.record = QStringLiteral("oo○\r\nrm -rf"); })
        << QStringLiteral("ほかの文字");
    QTest::newRow("a line break in the file name")
        << with([](RecoveredTrials& t) { t.typedName = QStringLiteral("a\nb"); }) << lineBreak;
    QTest::newRow("a line break in the ESP degree")
        << with([](RecoveredTrials& t) { t.summary.espDegree = QStringLiteral("2\r\n\"x"); })
        << lineBreak;
    // U+2028 breaks a line when shown although it is neither CR nor LF, so it counts as a line
    // break too.
    QTest::newRow("a line separator in the experimenter's name") << with([](RecoveredTrials& t) {
        t.experimenter = RecordFormat::Experimenter{QString::fromUtf16(u"a\u2028b"), QString(),
                                                    QString(), QString()};
    }) << lineBreak;
    // The header is one that raises no doubt, so the reason can come only from what the change
    // adds. The doubled backslashes leave JSON escapes in the bytes, so the record stays on one
    // line and the break appears in the text once it is read.
    QTest::newRow("a change that adds a line break to the record")
        << header + QByteArray("{\"recordAdded\":\"\\r\\n\",\"lastChange\":"
                               "\"2026-12-20T09:05:08.000Z\"}\n")
        << QStringLiteral("ほかの文字");
}

void RecoveryFileTest::doubtsTextsAnswersNeverLeave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, doubt);
    const std::optional<RecoveredTrials> back = RecoveryFile::replay(bytes);
    QVERIFY(back);
    // The two directions differ: an expected doubt need only occur within the text, where other
    // words may stand around it, but where none is expected the text must be empty.
    QVERIFY2(doubt.isEmpty() ? back->doubt.isEmpty() : back->doubt.contains(doubt),
             qPrintable(back->doubt));
}

// No application object is created; these tests work on values in memory and need no event loop.
QTEST_APPLESS_MAIN(RecoveryFileTest)
#include "tst_recoveryfile.moc"
