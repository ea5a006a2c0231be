// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// What one answer costs the running record box: the trial window appends
// one triplet to the box and the box is repainted. Measured with 10^2, 10^4
// and 10^5 triplets already in the box, without and with the recovery
// journal that each unsaved answer is appended to (on the disk of the build
// tree, as the user's state folder would be on a home disk); then how long
// showing a very long one-line text in the viewer's text box and typing
// into it take, and what pasting many lines into the record box costs.
// Offscreen unless the caller chose a platform.

#include "BenchSupport.h"
#include "Controls.h"
#include "RecoveryFile.h"
#include "RecoveryStore.h"
#include "TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Random answers, as the trial window appends them.
class Answers
{
public:
    QString next()
    {
        const bool guess = m_engine() & 1U;
        const bool target = m_engine() & 1U;
        QString triplet;
        triplet.append(guess ? u'o' : u'x');
        triplet.append(target ? u'o' : u'x');
        triplet.append(guess == target ? QChar(0x25CB) : QChar(0x00D7));
        return triplet;
    }

    QString record(qsizetype triplets)
    {
        QString text;
        text.reserve(3 * triplets);
        for (qsizetype i = 0; i < triplets; ++i) {
            text += next();
        }
        return text;
    }

private:
    std::mt19937 m_engine{20240601};
};

// The running record box, or the viewer's text box, at its place, size and
// font in a window of its own.
struct Box
{
    enum Which { Record, Viewer };

    explicit Box(Which which)
    {
        window.resize(560, 420);
        box =
            which == Record
                ? Controls::textBox(&window, {TextBox::Kind::MultiLine, Qt::AlignLeft, true},
                                    {240, 0, 6615, 1215}, 12, QStringLiteral("record"))
                : Controls::textBox(&window, {TextBox::Kind::MultiLine, Qt::AlignLeft, false},
                                    {120, 240, 7695, 1695}, std::nullopt, QStringLiteral("viewer"));
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    TextBox* box = nullptr;
};

// The recovery file as an unsaved answer leaves it.
RecoveredTrials unsavedTrials(const QString& record, qsizetype triplets)
{
    RecoveredTrials trials;
    trials.summary = {QString::number(triplets),
                      QString::number(triplets / 2),
                      QStringLiteral("50.000%"),
                      QStringLiteral("2.00"),
                      record,
                      QStringLiteral("コメント")};
    trials.typedName = QStringLiteral("記録.txt");
    trials.recordPath = QStringLiteral("/home/subject/記録.txt");
    trials.trials = static_cast<int>(triplets);
    trials.unsaved = trials.trials;
    trials.lastChange = QDateTime::currentDateTimeUtc();
    return trials;
}

// Median of single answers from `triplets` triplets on. The record is set
// once, short of `triplets`, and grows by answers, untimed up to
// `triplets`, so that its end is as answers leave it rather than as a long
// text set at once is cut; the 101 consecutive answers timed then include
// the occasional one that cuts a block of the display. With `store`, each
// answer also goes into the recovery journal, as the program keeps it.
double secondsPerAnswer(qsizetype triplets, RecoveryStore* store = nullptr)
{
    constexpr int samples = 101;
    const auto warmUp = static_cast<int>(std::min<qsizetype>(400, triplets / 2));
    Answers answers;
    Box record(Box::Record);
    record.box->setText(answers.record(triplets - warmUp));
    record.box->repaintNow();
    std::vector<double> times;
    for (int sample = 0; sample < warmUp + samples; ++sample) {
        const QString triplet = answers.next();
        const double seconds = Bench::medianSeconds(1, [&] {
            record.box->append(triplet);
            record.box->repaintNow();
            if (store &&
                !store->keep(unsavedTrials(record.box->text(), triplets - warmUp + sample + 1))) {
                std::fprintf(stderr, "the recovery file could not be written\n");
                std::exit(1);
            }
        });
        if (sample >= warmUp) {
            times.push_back(seconds);
        }
    }
    return Bench::median(times);
}

double secondsToShow(const QString& text)
{
    Box record(Box::Viewer);
    return Bench::medianSeconds(1, [&] {
        record.box->setText(text);
        record.box->repaintNow();
    });
}

// A character typed into the middle of the text, handed over to the box and
// painted.
double secondsPerKeystroke(const QString& text)
{
    Box record(Box::Viewer);
    record.box->setText(text);
    auto* editor = qobject_cast<QPlainTextEdit*>(record.box->editorWidget());
    editor->setFocus();
    QTextCursor middle = editor->textCursor();
    middle.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(middle);
    editor->centerCursor();
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (int sample = 0; sample < 21; ++sample) {
        times.push_back(Bench::medianSeconds(1, [&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
            QCoreApplication::sendEvent(editor, &key);
            QCoreApplication::processEvents();
            record.box->repaintNow();
        }));
    }
    return Bench::median(times);
}

// Pasting `lines` short lines into the end of the record box with the
// keyboard, until the box holds the pasted text with CR LF.
double secondsToPaste(qsizetype lines)
{
    QString pasted;
    pasted.reserve(4 * lines);
    Answers answers;
    for (qsizetype i = 0; i < lines; ++i) {
        pasted += answers.next() + QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(pasted);
    Box record(Box::Record);
    record.box->setText(answers.record(100));
    auto* editor = qobject_cast<QPlainTextEdit*>(record.box->editorWidget());
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    const qsizetype expected = record.box->text().size() + 5 * lines;
    const double seconds = Bench::medianSeconds(1, [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(editor, &key);
        QCoreApplication::processEvents();
        record.box->repaintNow();
    });
    if (record.box->text().size() != expected) {
        std::fprintf(stderr, "the paste did not arrive whole\n");
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);

    // The first box painted pays for the font and glyph caches.
    secondsPerAnswer(100);
    const double few = secondsPerAnswer(100);
    const double many = secondsPerAnswer(10000);
    const double most = secondsPerAnswer(100000);
    Bench::printFigure("answer_1e2_triplets", few * 1e6, "us", "none, reference");
    Bench::printFigure("answer_1e4_triplets", many * 1e6, "us", "none, see ratio");
    Bench::printFigure("answer_1e5_triplets", most * 1e6, "us", "none, reported");
    Bench::printFigure("answer_ratio_1e4_to_1e2", many / few, "ratio", "<= 2");
    Bench::printFigure("answer_ratio_1e5_to_1e2", most / few, "ratio", "none, reported");

    QTemporaryDir disk(QCoreApplication::applicationDirPath() + QStringLiteral("/state-XXXXXX"));
    RecoveryStore store(disk.filePath(QStringLiteral("esp-experiment")),
                        [] { return QDateTime::currentDateTimeUtc(); });
    const auto kept = [&store](qsizetype triplets) {
        const double seconds = secondsPerAnswer(triplets, &store);
        store.drop();
        return seconds;
    };
    const double keptFew = kept(100);
    const double keptMany = kept(10000);
    const double keptMost = kept(100000);
    Bench::printFigure("answer_kept_1e2_triplets", keptFew * 1e6, "us", "none, see ratio");
    Bench::printFigure("answer_kept_1e4_triplets", keptMany * 1e6, "us", "none, see ratio");
    Bench::printFigure("answer_kept_1e5_triplets", keptMost * 1e6, "us", "none, see ratio");
    Bench::printFigure("recovery_cost_ratio_1e2", keptFew / few, "ratio", "none, reported");
    Bench::printFigure("recovery_cost_ratio_1e4", keptMany / many, "ratio", "none, reported");
    Bench::printFigure("recovery_cost_ratio_1e5", keptMost / most, "ratio", "none, reported");
    // What keeping adds to an answer: one record appended and its
    // fdatasync, whatever the length of the run.
    const double keepingFew = keptFew - few;
    const double keepingMost = keptMost - most;
    Bench::printFigure("keeping_1e2_triplets", keepingFew * 1e6, "us", "none, see ratio");
    Bench::printFigure("keeping_1e4_triplets", (keptMany - many) * 1e6, "us", "none, see ratio");
    Bench::printFigure("keeping_1e5_triplets", keepingMost * 1e6, "us", "none, see ratio");
    Bench::printFigure("keeping_ratio_1e5_to_1e2", keepingMost / keepingFew, "ratio", "<= 2");
    // The whole file, written once per run and where the journal has grown.
    Answers many5;
    const RecoveredTrials longest = unsavedTrials(many5.record(100000), 100000);
    const double encoding = Bench::medianSeconds(21, [&] { (void)RecoveryFile::header(longest); });
    Bench::printFigure("recovery_header_1e5_triplets", encoding * 1e6, "us", "none, reported");

    Answers answers;
    // 5 Mi characters: more than 5 MB of record file in any encoding.
    const QString huge = answers.record(5 * 1024 * 1024 / 3);
    Bench::printFigure("show_5Mi_char_line", secondsToShow(huge) * 1e3, "ms", "<= 100");
    Bench::printFigure("keystroke_in_5Mi_char_line", secondsPerKeystroke(huge) * 1e3, "ms",
                       "<= 20");

    const double paste5 = secondsToPaste(100000);
    const double paste6 = secondsToPaste(1000000);
    Bench::printFigure("paste_1e5_lines", paste5 * 1e3, "ms", "none, reference");
    Bench::printFigure("paste_1e6_lines", paste6 * 1e3, "ms", "none, see ratio");
    Bench::printFigure("paste_ratio_1e6_to_1e5", paste6 / paste5, "ratio", "< 12");
    return 0;
}
