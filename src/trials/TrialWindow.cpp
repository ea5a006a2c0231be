// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TrialWindow.h"

#include "ChanceProbability.h"
#include "Controls.h"
#include "IntervalTimer.h"
#include "Marks.h"
#include "NumberText.h"
#include "RecordFormat.h"
#include "SaveStep.h"
#include "Services.h"
#include "SharedState.h"
#include "TextBox.h"
#include "ValueFit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// Runs guessing trials as a chain of control events: timer ticks flash ○ and ×, an answer stops
// the timer and is scored in m_state, and the new counts are written to the boxes. Writing a box
// can itself run a handler, and some of the work hangs on that: the running record, the pause and
// the degree all follow from a text change. State therefore has to be updated before the box that
// announces it. Two handlers let other events in while they run, so a click can be handled in the
// middle of a tick or an answer.
constexpr int flashIntervalMs = 15;
constexpr std::chrono::milliseconds answerPause{1000};
// Stands in the probability box when the percentage rounds to zero, and points to the comment box
// above it, where the full value is put.
const QString tooSmallToShow = QStringLiteral("上欄に表示");

TextBox::Style singleLine(Qt::Alignment alignment = Qt::AlignLeft)
{
    return {TextBox::Kind::SingleLine, alignment, false};
}

TextBox::Style multiLine(Qt::Alignment alignment = Qt::AlignLeft)
{
    return {TextBox::Kind::MultiLine, alignment, false};
}

} // namespace

TrialWindow::TrialWindow(SharedState& shared, Services& services, QWidget* parent)
    : QWidget(parent), m_shared(shared), m_services(services)
{
    buildControls();
    load();
}

TrialWindow::~TrialWindow() = default;

// Rectangles are left, top, width and height in the window's own units, the right-hand boxes
// sharing one edge: 240 + 6615, 1440 + 5415 and 5280 + 1575 all give 6855, inside the window's
// width of 6975.
void TrialWindow::buildControls()
{
    using Controls::button;
    using Controls::label;
    using Controls::textBox;
    setWindowTitle(QStringLiteral("試行数"));
    setAccessibleName(windowTitle());

    m_runningRecordBox = textBox(this, {TextBox::Kind::MultiLine, Qt::AlignLeft, true},
                                 {240, 0, 6615, 1215}, 12, QStringLiteral("試行の記録"));
    label(this, QStringLiteral("コメント"), {360, 1200, 975, 255}, 14.25);
    m_commentBox = textBox(this, multiLine(), {1440, 1200, 5415, 270}, std::nullopt,
                           QStringLiteral("コメント"));
    label(this, QStringLiteral("偶然で出る率"), {120, 1560, 1815, 375}, 12);
    m_chanceProbabilityBox = textBox(this, multiLine(Qt::AlignRight), {1560, 1560, 1110, 420},
                                     14.25, QStringLiteral("偶然で出る率"));
    m_espDegreeLabel = label(this, QStringLiteral("超能力度"), {2760, 1560, 1095, 375}, 12);
    m_espDegreeBox = textBox(this, singleLine(Qt::AlignRight), {3960, 1560, 1215, 420}, 14.25,
                             QStringLiteral("超能力度"));
    // The box that flashes: its frame is not drawn again with each ○ and ×.
    TextBox::Style flashing = singleLine(Qt::AlignHCenter);
    flashing.steadyFrame = true;
    m_symbolBox = textBox(this, flashing, {5280, 1560, 1575, 1590}, 72, QStringLiteral("○×の表示"));
    label(this, QStringLiteral("○当たり数"), {1080, 2160, 1455, 375}, 12);
    m_circleHitsBox = textBox(this, multiLine(Qt::AlignRight), {2520, 2040, 1215, 420}, 14.25,
                              QStringLiteral("○当たり数"));
    label(this, QStringLiteral("×当たり数"), {1080, 2640, 1335, 495}, 12);
    m_crossHitsBox = textBox(this, singleLine(Qt::AlignRight), {2520, 2520, 1215, 420}, 14.25,
                             QStringLiteral("×当たり数"));
    label(this, QStringLiteral("合計当たり数"), {720, 3120, 1575, 375}, 12, Qt::AlignRight);
    m_totalHitsBox = textBox(this, multiLine(Qt::AlignRight), {2520, 3000, 1230, 420}, 14.25,
                             QStringLiteral("合計当たり数"));
    label(this, QStringLiteral("試行数"), {1320, 3600, 975, 375}, 14.25);
    m_trialCountBox = textBox(this, multiLine(Qt::AlignRight), {2520, 3480, 1230, 420}, 14.25,
                              QStringLiteral("試行数"));
    label(this, QStringLiteral("i"), {2160, 3960, 135, 495}, 18);
    m_flashCountBox = textBox(this, multiLine(Qt::AlignRight), {2520, 3960, 1230, 420}, 14.25,
                              QStringLiteral("i"));
    label(this, QStringLiteral("記録するファイル"), {3960, 3240, 1095, 495}, 12);
    m_recordFileBox = textBox(this, singleLine(), {3840, 3840, 1215, 495}, 14.25,
                              QStringLiteral("記録するファイル"));
    m_startButton = button(this, QStringLiteral("Start"), {5520, 3240, 1110, 465}, 11.25);
    m_crossButton = button(this, QStringLiteral("×"), {5160, 3720, 855, 495}, 21.75);
    m_circleButton = button(this, QStringLiteral("○"), {6000, 3720, 855, 495}, 18);
    m_saveButton = button(this, QStringLiteral("記録する"), {3000, 4440, 1215, 615}, 11.25);
    m_chanceButton = button(this, QStringLiteral("偶然で出る率"), {5280, 4440, 1575, 495}, 11.25);
    m_flashTimer = new IntervalTimer(m_services.timers, this);
    for (TextBox* value : {m_chanceProbabilityBox, m_espDegreeBox, m_circleHitsBox, m_crossHitsBox,
                           m_totalHitsBox, m_trialCountBox, m_flashCountBox}) {
        ValueFit::keepWhole(value);
    }

    Twips::placeWindow(this, {1230, 1755, 6975, 5580});

    // Connected once every box exists, because handlers write to boxes other than their own. The
    // connections are direct within one thread, so a handler has finished by the time the setText
    // that set it off returns; countAnswer and onChanceClicked count on this.
    connect(m_startButton, &QPushButton::clicked, this, &TrialWindow::onStartClicked);
    connect(m_chanceButton, &QPushButton::clicked, this, &TrialWindow::onChanceClicked);
    connect(m_crossButton, &QPushButton::clicked, this, &TrialWindow::onCrossClicked);
    connect(m_circleButton, &QPushButton::clicked, this, &TrialWindow::onCircleClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &TrialWindow::onSaveClicked);
    connect(m_flashTimer, &IntervalTimer::tick, this, &TrialWindow::onFlashTick);
    connect(m_trialCountBox, &TextBox::changed, this, &TrialWindow::onTrialCountChanged);
    connect(m_chanceProbabilityBox, &TextBox::changed, this,
            &TrialWindow::onChanceProbabilityChanged);
    connect(m_flashCountBox, &TextBox::changed, this, &TrialWindow::onFlashCountChanged);
    connect(m_symbolBox, &TextBox::changed, this, &TrialWindow::onSymbolChanged);
    connect(m_crossHitsBox, &TextBox::changed, this, &TrialWindow::onCrossHitsChanged);
    connect(m_recordFileBox, &TextBox::changed, this, &TrialWindow::onRecordFileChanged);
}

void TrialWindow::showNotice(const QString& line, const QString& details)
{
    if (!m_noticeLabel) {
        // The free corner beside "記録する"; made only when needed, so that the
        // window is otherwise as it always was.
        m_noticeLabel = Controls::label(this, QString(), {120, 4440, 2760, 615}, 9);
        m_noticeLabel->setWordWrap(true);
        // Keeps markup characters in the line, such as "<", from being read as rich text.
        m_noticeLabel->setTextFormat(Qt::PlainText);
        m_noticeLabel->setAccessibleName(QStringLiteral("お知らせ"));
        QPalette palette = m_noticeLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::darkRed);
        m_noticeLabel->setPalette(palette);
    }
    m_noticeLabel->setText(line);
    m_noticeLabel->setToolTip(details);
    m_noticeLabel->setAccessibleDescription(details);
    // A child made after its window is already visible stays hidden until it is shown explicitly.
    m_noticeLabel->show();
}

void TrialWindow::load()
{
    m_flashTimer->setInterval(0);
    m_state.flashCount = 0;
    // The handler is connected by now and turns this zero into an empty text, so the box starts
    // out blank.
    m_crossHitsBox->setText(NumberText::fromInt(0));
}

void TrialWindow::closeEvent(QCloseEvent* event)
{
    // A hidden window has nobody to flash for.
    m_flashTimer->setInterval(0);
    m_state.stopRun();
    event->accept();
}

// Shows a count of zero as a blank box; m_state.crossHits stays 0, and the total is taken from
// there, not from the text. The write sets off this handler again, which ends because an empty
// text is not "0".
void TrialWindow::onCrossHitsChanged()
{
    if (m_crossHitsBox->text() == QLatin1String("0")) {
        m_crossHitsBox->setText(QString());
    }
}

// Wipes a mark written while the timer stands still and the flash count is low: at a count of 2
// the mark goes at once, at 3 it stays. Marks written by onFlashTick while the timer runs are not
// touched.
void TrialWindow::onSymbolChanged()
{
    if (m_flashTimer->isStopped() && m_state.flashCount <= 2) {
        m_symbolBox->setText(QString());
    }
}

void TrialWindow::onFlashCountChanged()
{
    // Restores the number from m_state, so text entered by other means does not last. The box must
    // stay silent when given the text it already has, or this handler would call itself without
    // end.
    m_flashCountBox->setText(NumberText::fromInt(m_state.flashCount));
    m_flashCountBox->repaintNow();
    QCoreApplication::processEvents();
}

void TrialWindow::onRecordFileChanged()
{
    m_shared.recordPath = m_recordFileBox->text();
}

void TrialWindow::onStartClicked()
{
    m_flashTimer->setInterval(flashIntervalMs);
    // Reseeding has to come before the draw in the next line; the other way round, the run would
    // start from a number of the previous sequence.
    m_services.random.reseedFromClock();
    m_state.startRun(m_services.random.next());
}

void TrialWindow::onFlashTick()
{
    m_state.advanceFlash();
    // Runs onFlashCountChanged, which processes waiting events, so a click may be handled before
    // the mark is chosen. That is why showsCross is asked only after this line.
    m_flashCountBox->setText(NumberText::fromInt(m_state.flashCount));
    if (!m_state.showsCross()) {
        m_symbolBox->setText(QString(Marks::hit));
        return;
    }
    m_symbolBox->setText(QString(Marks::miss));
    // Told to the state only once × is in the box. A run that the end of an earlier answer
    // disarmed takes answers again from here.
    m_state.crossShown();
}

bool TrialWindow::stopForAnswer()
{
    // Comes before the check, so a refused answer also ends the flashing; nothing is counted, and
    // "Start" is needed to go on.
    m_flashTimer->setInterval(0);
    return m_state.stopForAnswer();
}

void TrialWindow::countAnswer()
{
    m_state.countTrial();
    // The hit boxes are filled before the trial count, because writing that count does not return
    // until the pause is over. Written after it, they would show the old numbers for a whole
    // second.
    m_totalHitsBox->setText(NumberText::fromDouble(m_state.totalHits()));
    m_crossHitsBox->setText(NumberText::fromDouble(m_state.crossHits));
    m_circleHitsBox->setText(NumberText::fromOptional(m_state.circleHits));
    m_circleHitsBox->repaintNow();
    // The count's change handler adds the answer to the running record and
    // pauses. A "Start" during the pause begins a new run, which the end of
    // this answer disarms until its next ×.
    m_trialCountBox->setText(NumberText::fromOptional(m_state.trialCount));
    m_state.endAnswer();
}

void TrialWindow::onCrossClicked()
{
    if (!stopForAnswer()) {
        return;
    }
    m_state.takeCrossAnswer();
    // A × answer to a ○ target is a miss, and the box is made to say so; onSymbolChanged may empty
    // it again after a very short run. The ○ answer has no such step and leaves the last flashed
    // mark.
    if (m_state.lastTarget == Marks::circleLetter) {
        m_symbolBox->setText(QString(Marks::miss));
    }
    m_crossHitsBox->setText(NumberText::fromDouble(m_state.crossHits));
    m_crossHitsBox->repaintNow();
    countAnswer();
}

void TrialWindow::onCircleClicked()
{
    if (!stopForAnswer()) {
        return;
    }
    m_state.takeCircleAnswer();
    m_circleHitsBox->setText(NumberText::fromOptional(m_state.circleHits));
    m_circleHitsBox->repaintNow();
    countAnswer();
}

// Every change of the count's text adds a triplet and a mark and waits a second, so the box should
// be written once per trial and only after countTrial. The signal follows both additions, so its
// receivers find the record and the trail already complete.
void TrialWindow::onTrialCountChanged()
{
    const QString mark = m_state.lastMark();
    m_runningRecordBox->append(m_state.lastTriplet());
    m_shared.markTrail += mark;
    Q_EMIT trialRecorded();
    m_services.pause.wait(answerPause);
}

void TrialWindow::onChanceClicked()
{
    const double n = m_state.trialCount.value_or(0);
    // A float holds whole numbers exactly up to 16777216, far more hits than trials by hand will
    // reach.
    const auto k = static_cast<float>(m_state.totalHits());
    const double p = ChanceProbability::tailProbability(n, k);
    // Must be stored before the box is written, since the box's handler works out the degree from
    // this value and not from the text.
    m_state.chanceProbability = p;
    m_chanceProbabilityBox->setText(NumberText::percentThreeDecimals(p));
    // Three decimals of a percentage lose anything below 0.0005%: p = 0.000004 is 0.0004% and
    // comes out as "0.000%", while p = 0.00001 still shows as "0.001%".
    if (m_chanceProbabilityBox->text() == QLatin1String("0.000%")) {
        m_chanceProbabilityBox->setText(tooSmallToShow);
        // Replaces whatever comment was there. As the summary is made from the box texts, the
        // exact value reaches the file through this field.
        m_commentBox->setText(QStringLiteral("偶然に出る率") + NumberText::fromDouble(p));
    }
    repaint();
}

void TrialWindow::onChanceProbabilityChanged()
{
    // Before the first computation there is nothing to take the reciprocal
    // of. A probability that underflowed to 0, or one so small that its
    // reciprocal overflows, has no finite degree.
    if (!m_state.chanceProbability) {
        m_espDegreeBox->setText(QString());
        return;
    }
    // Uses the unrounded probability: 0.05 gives 20, and 0.000004 gives 250000 even though its own
    // box shows only the placeholder. Writing the placeholder runs this again with the same
    // result.
    const double degree = 1 / *m_state.chanceProbability;
    m_espDegreeBox->setText(std::isinf(degree) ? QStringLiteral("∞")
                                               : NumberText::twoDecimals(degree));
}

RecordFormat::Summary TrialWindow::summary() const
{
    // The order must match the fields of Summary; all six are texts, so two swapped entries would
    // compile and end up in the wrong columns. The boxes are read as they stand, including changes
    // made by hand.
    return {m_trialCountBox->text(), m_totalHitsBox->text(),     m_chanceProbabilityBox->text(),
            m_espDegreeBox->text(),  m_runningRecordBox->text(), m_commentBox->text()};
}

void TrialWindow::onSaveClicked()
{
    m_shared.recordPath = m_recordFileBox->text();
    if (!m_shared.recordPath.isEmpty()) {
        // On a failure the user has been told; the window keeps its boxes so
        // that the name can be put right and the result saved again. Going
        // back from the question leaves everything as it was.
        if (!SaveStep(m_services, m_shared.writtenFiles)
                 .saveSummary(this, m_shared.recordPath, summary())) {
            return;
        }
        Q_EMIT summarySaved();
    }
    // Reached after a successful save and also with an empty file name, which skips saving
    // altogether.
    Q_EMIT experimenterWindowRequested();
}
