// What one answer costs the running record box: the trial window sets the
// box to its own text plus one triplet and the box is repainted. Measured
// with 10^2 and 10^4 triplets already in the box, for the box's long-text
// display and, for comparison, for Qt's plain text editor (what a multi-line
// box uses), and how long showing a very long one-line text takes.
// Offscreen unless the caller chose a platform.

#include "platform/Controls.h"
#include "platform/LongTextView.h"
#include "platform/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

void printFigure(const char* name, double value, const char* unit, const char* target)
{
    std::printf("figure: %s = %.4g %s (target: %s)\n", name, value, unit, target);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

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

// The record box at its place, size and font in a window of its own.
struct RecordBox
{
    explicit RecordBox(TextBox::Kind kind)
    {
        window.resize(480, 100);
        box = Controls::textBox(&window, {kind, Qt::AlignLeft, true}, {240, 0, 6615, 1215}, 12);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    TextBox* box = nullptr;
};

// Median of single answers, each from exactly `triplets` triplets: the box is
// set back between samples, untimed.
double secondsPerAnswer(TextBox::Kind kind, qsizetype triplets)
{
    constexpr int samples = 101;
    constexpr int warmUp = 5;
    Answers answers;
    const QString before = answers.record(triplets);
    RecordBox record(kind);
    std::vector<double> times;
    for (int sample = 0; sample < warmUp + samples; ++sample) {
        record.box->setText(before);
        record.box->repaintNow();
        const QString triplet = answers.next();
        const double seconds = secondsOf([&] {
            record.box->setText(record.box->text() + triplet);
            record.box->repaintNow();
        });
        if (sample >= warmUp) {
            times.push_back(seconds);
        }
    }
    return median(times);
}

double secondsToShow(TextBox::Kind kind, const QString& text)
{
    RecordBox record(kind);
    return secondsOf([&] {
        record.box->setText(text);
        record.box->repaintNow();
    });
}

// A character typed into the middle of the text, handed over to the box and
// painted.
double secondsPerKeystroke(const QString& text)
{
    RecordBox record(TextBox::Kind::LongText);
    record.box->setText(text);
    auto* view = qobject_cast<LongTextView*>(record.box->editorWidget());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    view->setFocus();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 30), QPointF(100, 30),
                      view->viewport()->mapToGlobal(QPointF(100, 30)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 30), QPointF(100, 30),
                        view->viewport()->mapToGlobal(QPointF(100, 30)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &release);
    std::vector<double> times;
    for (int sample = 0; sample < 21; ++sample) {
        times.push_back(secondsOf([&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
            QCoreApplication::sendEvent(view, &key);
            QCoreApplication::processEvents();
            record.box->repaintNow();
        }));
    }
    return median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);

    // The first box painted pays for the font and glyph caches.
    secondsPerAnswer(TextBox::Kind::LongText, 100);
    const double longFew = secondsPerAnswer(TextBox::Kind::LongText, 100);
    const double longMany = secondsPerAnswer(TextBox::Kind::LongText, 10000);
    printFigure("answer_long_text_1e2_triplets", longFew * 1e6, "us", "none, reference");
    printFigure("answer_long_text_1e4_triplets", longMany * 1e6, "us", "none, see ratio");
    printFigure("answer_long_text_ratio_1e4_to_1e2", longMany / longFew, "ratio", "<= 2");

    const double plainFew = secondsPerAnswer(TextBox::Kind::MultiLine, 100);
    const double plainMany = secondsPerAnswer(TextBox::Kind::MultiLine, 10000);
    printFigure("answer_plain_text_edit_1e2_triplets", plainFew * 1e6, "us", "comparison");
    printFigure("answer_plain_text_edit_1e4_triplets", plainMany * 1e6, "us", "comparison");
    printFigure("answer_plain_text_edit_ratio_1e4_to_1e2", plainMany / plainFew, "ratio",
                "comparison");

    Answers answers;
    // 5 Mi characters: more than 5 MB of record file in any encoding.
    const QString huge = answers.record(5 * 1024 * 1024 / 3);
    printFigure("show_5Mi_char_line_long_text", secondsToShow(TextBox::Kind::LongText, huge) * 1e3,
                "ms", "<= 100");
    printFigure("keystroke_in_5Mi_char_line_long_text", secondsPerKeystroke(huge) * 1e3, "ms",
                "<= 20");

    // Qt's editor grows quadratically with the line, so it is compared at a
    // length it finishes in seconds.
    const QString medium = answers.record(200000 / 3);
    printFigure("show_200k_char_line_long_text",
                secondsToShow(TextBox::Kind::LongText, medium) * 1e3, "ms", "comparison");
    printFigure("show_200k_char_line_plain_text_edit",
                secondsToShow(TextBox::Kind::MultiLine, medium) * 1e3, "ms", "comparison");
    return 0;
}
