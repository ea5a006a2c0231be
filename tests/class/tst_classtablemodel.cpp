// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassColumns.h"
#include "ClassFixtures.h"
#include "ClassTableModel.h"
#include "PooledRowModel.h"
#include "TemporaryNames.h"

#include <QDir>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

using ClassFixtures::Pupil;

// Tests the table model of the class: how record texts and files become rows, how those rows sort,
// and which of them count in the pooled figures. Rows are made in memory or from files in a
// temporary folder, handed to a model in one or more batches, and read back through its cells, its
// pooled sums and, for sorting, a proxy model. Each test builds its own model, so no state passes
// between tests. A function ending in _data runs first and declares the columns that its test
// fetches by name and type.
class ClassTableModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsByValue_data();
    void sortsByValue();
    void badRowsSayWhy();
    void repeatedFileCountsOnce();
    void repeatsAsMarkRepeatsMarksThem();
    void pooledRowStaysApart();
    void textsShowWhatWouldNotShow();
    void editedRecordCountsByItsMarks();
    void filesThatAreNoRecordsStandApart_data();
    void filesThatAreNoRecordsStandApart();
};

namespace {

// Goes by way of the record's text, so the row holds what parsing that text gives, not the pupil's
// fields directly. Nothing needs to exist on disk under the name given as file.
FileRow rowOf(const QString& file, const Pupil& pupil)
{
    return rowOfText(file, ClassFixtures::recordText(pupil));
}

// The file column of the view, top to bottom.
QStringList filesInViewOrder(const QSortFilterProxyModel& sorted)
{
    // Read through the proxy, whose row numbers follow its current sorting; the rows of the source
    // model keep their own order.
    QStringList files;
    for (int row = 0; row < sorted.rowCount(); ++row) {
        files.append(sorted.index(row, ClassColumns::File).data().toString());
    }
    return files;
}

// 6 of 10 by the marks, with 10 typed into the hits box before saving.
FileRow editedRow(const QString& file)
{
    Pupil pupil;
    // Trials stay at the fixture's default of 10, which is where the "of 10" comes from.
    pupil.hits = 6;
    QString text = ClassFixtures::recordText(pupil);
    // The pattern must match the record's layout exactly, with the full-width space before the
    // number and the plain one after it. If it matched nothing, replace would leave the text as it
    // was and the row would have no disagreement to show.
    text.replace(QStringLiteral("的中数　6 "), QStringLiteral("的中数　10 "));
    return rowOfText(file, text);
}

// Takes plain literals so that the expected orders below stay short; the names are ASCII, which
// Latin-1 covers.
QStringList names(std::initializer_list<const char*> latin1)
{
    QStringList list;
    for (const char* name : latin1) {
        list.append(QString::fromLatin1(name));
    }
    return list;
}

} // namespace

using Pupils = QList<Pupil>;

// Each row gives three pupils in a mixed order and the order expected after sorting by one column.
// The examples are chosen around values whose written form does not lend itself to comparing, such
// as numbers of different lengths or signs. Here 100, 9 and 10 trials must come out as f1, f2, f0.
void ClassTableModelTest::sortsByValue_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Pupils>("pupils"); // file i is named "f<i>"
    QTest::addColumn<QStringList>("ascending");

    // The z row follows from z = (hits - trials / 2) / (√trials / 2). For 20 trials the divisor is
    // 2.236, so 5, 10 and 9 hits give -2.236, 0 and -0.447, and ascending order is f0, f2, f1.
    const auto counts = [](int trials, int hits) {
        Pupil pupil;
        pupil.trials = trials;
        pupil.hits = hits;
        return pupil;
    };
    // As text, "10" < "100" < "9".
    QTest::newRow("trials as numbers")
        << int(ClassColumns::Trials) << Pupils{counts(100, 50), counts(9, 4), counts(10, 5)}
        << names({"f1", "f2", "f0"});
    // As text, "0.5" < "0.623..." < "9.5...e-07".
    QTest::newRow("exact probability as numbers")
        << int(ClassColumns::ExactProbability)
        << Pupils{counts(20, 20), counts(20, 10), counts(20, 9)} << names({"f0", "f1", "f2"});
    // As text, "-0.447" < "-2.236" < "0.000".
    QTest::newRow("negative z as numbers")
        << int(ClassColumns::Z) << Pupils{counts(20, 5), counts(20, 10), counts(20, 9)}
        << names({"f0", "f2", "f1"});

    // The comment matters just for the third pupil: its probability field only points to the
    // comment, where 1.2E-07 is found. That is the smallest of the three values, so f2 leads, then
    // 5 % and 12.345 %.
    const auto stored = [](const QString& probability, const QString& comment = QString()) {
        Pupil pupil;
        pupil.storedProbability = probability;
        pupil.comment = comment;
        return pupil;
    };
    // "上欄に表示" stands for the value the program put into the comment.
    QTest::newRow("stored probability by the value it stands for")
        << int(ClassColumns::StoredProbability)
        << Pupils{stored(QStringLiteral("5.000%")), stored(QStringLiteral("12.345%")),
                  stored(QStringLiteral("上欄に表示"), QStringLiteral("偶然に出る率1.2E-07"))}
        << names({"f2", "f0", "f1"});

    // Months and days are written without leading zeros, as in 2026/1/5. The expected order is
    // December 2025, January 2026, October 2026.
    const auto dated = [](const QString& date) {
        Pupil pupil;
        pupil.date = date;
        return pupil;
    };
    QTest::newRow("dates as dates")
        << int(ClassColumns::Date)
        << Pupils{dated(QStringLiteral("2026/10/1")), dated(QStringLiteral("2025/12/31")),
                  dated(QStringLiteral("2026/1/5"))}
        << names({"f1", "f2", "f0"});
}

void ClassTableModelTest::sortsByValue()
{
    QFETCH(int, column);
    QFETCH(Pupils, pupils);
    QFETCH(QStringList, ascending);

    ClassTableModel model;
    QList<FileRow> rows;
    for (qsizetype i = 0; i < pupils.size(); ++i) {
        // The name carries the pupil's index, which lets the expected order be written as file
        // names.
        rows.append(rowOf(QStringLiteral("f%1").arg(i), pupils[i]));
    }
    // And a file without figures, which has no value to sort by.
    rows.append(rowOfText(QStringLiteral("bad"), QStringLiteral("\"試行数　壊れたファイル")));
    model.appendRows(rows);

    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    // Without this the proxy would compare by its default role, the displayed text.
    sorted.setSortRole(ClassTableModel::SortRole);
    sorted.sort(column, Qt::AscendingOrder);
    // The row without a value is expected after the rows that have one, whatever the column.
    QCOMPARE(filesInViewOrder(sorted), ascending + QStringList{QStringLiteral("bad")});
    // Sorting by the number column must bring back the order in which the rows were added, with
    // the bad file last because it was appended last.
    sorted.sort(ClassColumns::Number, Qt::AscendingOrder);
    QCOMPARE(filesInViewOrder(sorted), names({"f0", "f1", "f2", "bad"}));
}

void ClassTableModelTest::badRowsSayWhy()
{
    ClassTableModel model;
    // Three different cases: a text with nothing in it, a path that cannot be read, and a proper
    // record of 0 hits in 0 trials. The first two fail; the third is valid.
    model.appendRows({rowOfText(QStringLiteral("empty.txt"), QString()),
                      rowOfFile(QStringLiteral("/nonexistent/record.txt")),
                      rowOf(QStringLiteral("none.txt"), Pupil{0, 0})});
    QCOMPARE(model.rowCount(), 3);
    const auto text = [&](int row, int column) {
        return model.index(row, column).data().toString();
    };
    // Covers the two failed rows only. Their figures must be blank, since a 0 there would look
    // like a counted result.
    for (int row = 0; row < 2; ++row) {
        QVERIFY(!text(row, ClassColumns::Note).isEmpty());
        for (const int column : {ClassColumns::Name, ClassColumns::Trials, ClassColumns::Hits,
                                 ClassColumns::ExactProbability, ClassColumns::Z}) {
            QVERIFY2(text(row, column).isEmpty(), qPrintable(text(row, column)));
        }
    }
    QCOMPARE(text(0, ClassColumns::Note),
             QStringLiteral("ファイルが空です（要約の行がありません）。"));
    QVERIFY2(text(1, ClassColumns::Note).contains(QStringLiteral("ありません")),
             qPrintable(text(1, ClassColumns::Note)));
    // A record without trials has its figures, but no z.
    QCOMPARE(text(2, ClassColumns::Trials), QStringLiteral("0"));
    // With 0 trials the divisor √trials / 2 is 0, so no z exists and the cell stays empty.
    QCOMPARE(text(2, ClassColumns::Z), QString());
    QCOMPARE(text(2, ClassColumns::Note), QStringLiteral("試行がなく、合計にだけ入ります。"));
    // The record without trials counts as a file that was read, which gives 1 file beside the 2
    // failed ones.
    QCOMPARE(model.pooled().failedFiles, 2);
    QCOMPARE(model.pooled().files, 1);
}

void ClassTableModelTest::repeatedFileCountsOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(ClassFixtures::writeRecord(path, Pupil{10, 7}));
    ClassTableModel model;
    model.appendRows({rowOfFile(path)});
    // The same file under another spelling, in a later batch.
    const QString again = dir.path() + QStringLiteral("/./a.txt");
    // A separate call, so the model has to remember which files it already holds from one batch to
    // the next. The spelling differs from the first path, so comparing path texts would not find
    // the repeat.
    model.appendRows({rowOfFile(again)});
    QCOMPARE(model.rowCount(), 2);
    // The repeat keeps its row but shows no figures; its note names the path under which the file
    // came first.
    QCOMPARE(model.index(1, ClassColumns::Trials).data().toString(), QString());
    QCOMPARE(model.index(1, ClassColumns::Note).data().toString(),
             QStringLiteral("「%1」と同じファイルです。合計には一度だけ入ります。")
                 .arg(QDir::toNativeSeparators(path)));
    QCOMPARE(model.pooled().files, 1);
    // 10 and not 20: the second row adds nothing to the sums and is counted in repeatedFiles
    // instead.
    QCOMPARE(model.pooled().trials, 10);
    QCOMPARE(model.pooled().repeatedFiles, 1);
}

// The model keeps markRepeats' rule as batches come; the marks must be
// those markRepeats gives the whole table at once.
void ClassTableModelTest::repeatsAsMarkRepeatsMarksThem()
{
    QList<FileRow> all;
    for (const char* identity : {"a", "b", "", "a", "c", "b", "", "a", "d", "c"}) {
        FileRow row = rowOf(QStringLiteral("f%1").arg(all.size()), Pupil{});
        // Set by hand so that rows can pose as the same file without files on disk. An empty
        // identity never matches another: rows 2 and 6 both have one and neither is a repeat.
        row.identity = QString::fromLatin1(identity);
        all.append(row);
    }
    ClassTableModel model;
    // Batches of 2, 3 and 5 rows. Each repeat (rows 3, 5, 7 and 9) has its first appearance in an
    // earlier batch; for example, the c of row 9 first came as row 4.
    model.appendRows(all.mid(0, 2));
    model.appendRows(all.mid(2, 3));
    model.appendRows(all.mid(5));
    // markRepeats writes its marks into the list it is given, so it works on a copy and the rows
    // in all stay unmarked for the last check.
    QList<FileRow> whole = all;
    markRepeats(whole);
    QStringList expected;
    QStringList marked;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        expected.append(whole[i].repeatOf);
        marked.append(model.rows()[i].repeatOf);
    }
    QCOMPARE(marked, expected);
    // Two more of a, one more of b and one more of c make 4.
    QCOMPARE(model.pooled().repeatedFiles, 4);

    model.clear();
    // Row 3 has identity a and was a repeat before. After clear it is the first of its kind again,
    // so clear must also forget the identities seen.
    model.appendRows(all.mid(3, 1));
    QCOMPARE(model.rows().front().repeatOf, QString());
}

void ClassTableModelTest::pooledRowStaysApart()
{
    ClassTableModel model;
    PooledRowModel pooled(model);
    // Attached before any rows arrive, so its count covers every change of the pooled row from
    // here on.
    QSignalSpy changed(&pooled, &QAbstractItemModel::dataChanged);
    QCOMPARE(pooled.rowCount(), 1);
    QCOMPARE(pooled.index(0, ClassColumns::File).data().toString(),
             QStringLiteral("合計（0 ファイル）"));

    model.appendRows(
        {rowOf(QStringLiteral("a"), Pupil{20, 15}), rowOf(QStringLiteral("b"), Pupil{20, 9})});
    model.appendRows({rowOfText(QStringLiteral("bad"), QString())});
    // One signal for each batch, not for each file: three rows came in two calls.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(pooled.rowCount(), 1);
    const auto cell = [&](int column) { return pooled.index(0, column).data().toString(); };
    QCOMPARE(cell(ClassColumns::File), QStringLiteral("合計（2 ファイル）"));
    // 20 + 20 trials here and 15 + 9 hits below; the unreadable file adds to neither.
    QCOMPARE(cell(ClassColumns::Trials), QStringLiteral("40"));
    QCOMPARE(cell(ClassColumns::Hits), QStringLiteral("24"));
    // Compared with the model's own value, written with 6 significant digits, so this checks the
    // cell's formatting and source and not the probability itself.
    QCOMPARE(cell(ClassColumns::ExactProbability),
             QString::number(*model.pooled().exactProbability, 'g', 6));
    // Stouffer's Z of z = 2.236 and -0.447: (2.236 - 0.447) / √2.
    QCOMPARE(cell(ClassColumns::Z), QStringLiteral("1.265"));
    QVERIFY2(cell(ClassColumns::Note).startsWith(QStringLiteral("z の欄は Stouffer の Z")),
             qPrintable(cell(ClassColumns::Note)));
    QVERIFY(cell(ClassColumns::Note).contains(QStringLiteral("読めなかった 1 ファイル")));
    // Nothing of the pooled row is among the files' rows.
    for (int row = 0; row < model.rowCount(); ++row) {
        QVERIFY(!model.index(row, ClassColumns::File)
                     .data()
                     .toString()
                     .startsWith(QStringLiteral("合計")));
    }

    model.clear();
    // Clearing is announced once as well, and the pooled row stays, back at 0 files.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(cell(ClassColumns::File), QStringLiteral("合計（0 ファイル）"));
}

void ClassTableModelTest::textsShowWhatWouldNotShow()
{
    Pupil pupil;
    pupil.comment = QStringLiteral("一行目\r\n二行目");
    // The escape ends at the bracket, which is no hex digit, so the name holds the control
    // character 1B followed by "[31m".
    pupil.name = QStringLiteral("Bob\x1B[31m");
    ClassTableModel model;
    // U+202E turns the direction of the text after it, so this name would be drawn as "xexe.txt".
    // The cell must spell the character out instead.
    model.appendRows({rowOf(QStringLiteral("x\u202Etxt.exe"), pupil)});
    const auto display = [&](int column) {
        return model.index(0, column).data(Qt::DisplayRole).toString();
    };
    QCOMPARE(display(ClassColumns::File), QStringLiteral("xU+202Etxt.exe"));
    QCOMPARE(display(ClassColumns::Name), QStringLiteral("BobU+001B[31m"));
    // The carriage return and line feed together become a single mark, which keeps the row one
    // line high. The tool tip keeps the real line break.
    QCOMPARE(display(ClassColumns::Comment), QStringLiteral("一行目↵二行目"));
    QCOMPARE(model.index(0, ClassColumns::Comment).data(Qt::ToolTipRole).toString(),
             QStringLiteral("一行目\n二行目"));
    QCOMPARE(model.index(0, ClassColumns::Trials).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
}

// The typed-over count shows beside the counted one, the row is marked for
// its colour, and the pooled row and z follow the marks.
void ClassTableModelTest::editedRecordCountsByItsMarks()
{
    ClassTableModel model;
    // The second record uses the fixture's defaults, 5 hits in 10 trials, and agrees with itself,
    // so it serves as the contrast for the checks below.
    model.appendRows(
        {editedRow(QStringLiteral("edited.txt")), rowOf(QStringLiteral("plain.txt"), {})});
    QCOMPARE(model.index(0, ClassColumns::Hits).data().toString(), QStringLiteral("6（記録 10）"));
    QCOMPARE(model.index(0, ClassColumns::Trials).data().toString(), QStringLiteral("10"));
    // The sort value is the bare counted number, although the cell shows both counts.
    QCOMPARE(model.index(0, ClassColumns::Hits).data(ClassTableModel::SortRole),
             QVariant(qint64(6)));
    QVERIFY(model.index(0, ClassColumns::Hits).data(ClassTableModel::DisagreesRole).toBool());
    QVERIFY(!model.index(1, ClassColumns::Hits).data(ClassTableModel::DisagreesRole).toBool());
    QVERIFY(model.index(0, ClassColumns::Note)
                .data()
                .toString()
                .contains(QStringLiteral("10 回中 10 回")));
    // 6 by the marks of the first record and 5 from the second; with the typed 10 it would be 15.
    QCOMPARE(model.pooled().hits, 6 + 5);
    QCOMPARE(model.pooled().disagreeingFiles, 1);
    QVERIFY(ClassColumns::pooledText(model.pooled(), ClassColumns::Note)
                .contains(QStringLiteral("食い違う 1 ファイル")));
}

// The two flags are separate because a file can be neither: a save's temporary file gets no row
// and is not listed either.
void ClassTableModelTest::filesThatAreNoRecordsStandApart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: a record
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("listed"); // apart from the records

    QTest::newRow("a record") << QStringLiteral("1_a.txt") << QByteArray() << true << false;
    QTest::newRow("the window's own CSV")
        << QStringLiteral("集計.csv") << QByteArray("\xEF\xBB\xBF\xE7\xA8\xAE") << false << true;
    // Known by its name, never read.
    QTest::newRow("result sheets")
        << QStringLiteral("結果.PDF") << QByteArray("%PDF-1.4") << false << true;
    QTest::newRow("a memo") << QStringLiteral("memo.txt") << QByteArray("milk\r\n") << false
                            << true;
    // The bytes are left empty, so a complete record is written under this name. The name alone
    // has to keep it out.
    QTest::newRow("a save's temporary file")
        << TemporaryNames::forName(QStringLiteral("1_a.txt")) << QByteArray() << false << false;
    // Counts as a record, so it gets a row, but one that failed to read.
    QTest::newRow("a record cut short")
        << QStringLiteral("cut.txt") << QByteArray("\"\x8E\x8E") << true << false;
}

// The class folder holds the window's CSV and PDFs beside the records: they
// are named apart, never a pupil's row nor a file that could not be read.
void ClassTableModelTest::filesThatAreNoRecordsStandApart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, record);
    QFETCH(bool, listed);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // An empty byte array selects a default record, not an empty file.
    QVERIFY(bytes.isEmpty() ? ClassFixtures::writeRecord(path, {})
                            : ClassFixtures::writeBytes(path, bytes));
    ClassTableModel model;
    // The other record always gets its row, so the model holds 2 rows if the file under test is
    // taken for a record and 1 if not.
    model.appendRows({rowOf(QStringLiteral("other.txt"), {}), rowOfFile(path)});
    QCOMPARE(model.rowCount(), record ? 2 : 1);
    QCOMPARE(model.otherFiles(),
             listed ? QStringList{QDir::toNativeSeparators(path)} : QStringList());
    QCOMPARE(model.pooled().otherFiles, listed ? 1 : 0);
    // Among the rows above, only the record cut short is both a record and written from given
    // bytes, so only there is 1 expected.
    QCOMPARE(model.pooled().failedFiles, 0 + (record && !bytes.isEmpty() ? 1 : 0));
    QCOMPARE(model.otherFilesText().contains(name), listed);
    QCOMPARE(ClassColumns::pooledText(model.pooled(), ClassColumns::Note)
                 .contains(QStringLiteral("記録ファイルでない 1 ファイル")),
             listed);
    // Given again, as a live folder does: still once, still apart.
    model.putRows({rowOfFile(path)});
    QCOMPARE(model.rowCount(), record ? 2 : 1);
    QCOMPARE(model.otherFiles().size(), listed ? 1 : 0);
}

// The models need no window, so a core application is enough. A test that creates widgets would
// need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(ClassTableModelTest)
#include "tst_classtablemodel.moc"
