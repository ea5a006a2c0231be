#include "Form1.h"

#include "ChanceProbability.h"
#include "Controls.h"
#include "IntervalTimer.h"
#include "Marks.h"
#include "NumberText.h"
#include "RecordFormat.h"
#include "RecordSaving.h"
#include "Services.h"
#include "SharedState.h"
#include "TextBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int flashIntervalMs = 15;
constexpr std::chrono::milliseconds answerPause{1000};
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

Form1::Form1(SharedState& shared, Services& services, QWidget* parent)
    : QWidget(parent), m_shared(shared), m_services(services)
{
    buildControls();
    load();
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    using Controls::button;
    using Controls::label;
    using Controls::textBox;
    setWindowTitle(QStringLiteral("試行数"));

    m_text8 = textBox(this, {TextBox::Kind::MultiLine, Qt::AlignLeft, true}, {240, 0, 6615, 1215},
                      12, QStringLiteral("試行の記録"));
    label(this, QStringLiteral("コメント"), {360, 1200, 975, 255}, 14.25);
    m_text9 = textBox(this, multiLine(), {1440, 1200, 5415, 270}, std::nullopt,
                      QStringLiteral("コメント"));
    label(this, QStringLiteral("偶然で出る率"), {120, 1560, 1815, 375}, 12);
    m_text2 = textBox(this, multiLine(Qt::AlignRight), {1560, 1560, 1110, 420}, 14.25,
                      QStringLiteral("偶然で出る率"));
    m_label9 = label(this, QStringLiteral("超能力度"), {2760, 1560, 1095, 375}, 12);
    m_text12 = textBox(this, singleLine(Qt::AlignRight), {3960, 1560, 1215, 420}, 14.25,
                       QStringLiteral("超能力度"));
    m_text5 = textBox(this, singleLine(Qt::AlignHCenter), {5280, 1560, 1575, 1590}, 72,
                      QStringLiteral("○×の表示"));
    label(this, QStringLiteral("○当たり数"), {1080, 2160, 1455, 375}, 12);
    m_text7 = textBox(this, multiLine(Qt::AlignRight), {2520, 2040, 1215, 420}, 14.25,
                      QStringLiteral("○当たり数"));
    label(this, QStringLiteral("×当たり数"), {1080, 2640, 1335, 495}, 12);
    m_text6 = textBox(this, singleLine(Qt::AlignRight), {2520, 2520, 1215, 420}, 14.25,
                      QStringLiteral("×当たり数"));
    label(this, QStringLiteral("合計当たり数"), {720, 3120, 1575, 375}, 12, Qt::AlignRight);
    m_text3 = textBox(this, multiLine(Qt::AlignRight), {2520, 3000, 1230, 420}, 14.25,
                      QStringLiteral("合計当たり数"));
    label(this, QStringLiteral("試行数"), {1320, 3600, 975, 375}, 14.25);
    m_text1 = textBox(this, multiLine(Qt::AlignRight), {2520, 3480, 1230, 420}, 14.25,
                      QStringLiteral("試行数"));
    label(this, QStringLiteral("i"), {2160, 3960, 135, 495}, 18);
    m_text4 = textBox(this, multiLine(Qt::AlignRight), {2520, 3960, 1230, 420}, 14.25,
                      QStringLiteral("i"));
    label(this, QStringLiteral("記録するファイル"), {3960, 3240, 1095, 495}, 12);
    m_text10 = textBox(this, singleLine(), {3840, 3840, 1215, 495}, 14.25,
                       QStringLiteral("記録するファイル"));
    m_command1 = button(this, QStringLiteral("Start"), {5520, 3240, 1110, 465}, 11.25);
    m_command3 = button(this, QStringLiteral("×"), {5160, 3720, 855, 495}, 21.75);
    m_command4 = button(this, QStringLiteral("○"), {6000, 3720, 855, 495}, 18);
    m_command5 = button(this, QStringLiteral("記録する"), {3000, 4440, 1215, 615}, 11.25);
    m_command2 = button(this, QStringLiteral("偶然で出る率"), {5280, 4440, 1575, 495}, 11.25);
    m_timer1 = new IntervalTimer(m_services.timers, this);

    Twips::placeWindow(this, {1230, 1755, 6975, 5580});

    connect(m_command1, &QPushButton::clicked, this, &Form1::onCommand1Click);
    connect(m_command2, &QPushButton::clicked, this, &Form1::onCommand2Click);
    connect(m_command3, &QPushButton::clicked, this, &Form1::onCommand3Click);
    connect(m_command4, &QPushButton::clicked, this, &Form1::onCommand4Click);
    connect(m_command5, &QPushButton::clicked, this, &Form1::onCommand5Click);
    connect(m_timer1, &IntervalTimer::tick, this, &Form1::onTimer1Tick);
    connect(m_text1, &TextBox::changed, this, &Form1::onText1Change);
    connect(m_text2, &TextBox::changed, this, &Form1::onText2Change);
    connect(m_text4, &TextBox::changed, this, &Form1::onText4Change);
    connect(m_text5, &TextBox::changed, this, &Form1::onText5Change);
    connect(m_text6, &TextBox::changed, this, &Form1::onText6Change);
    connect(m_text10, &TextBox::changed, this, &Form1::onText10Change);
}

void Form1::load()
{
    m_timer1->setInterval(0);
    m_state.flashCount = 0;
    m_text6->setText(NumberText::fromInt(0));
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A hidden window has nobody to flash for.
    m_timer1->setInterval(0);
    event->accept();
}

void Form1::onText6Change()
{
    if (m_text6->text() == QLatin1String("0")) {
        m_text6->setText(QString());
    }
}

void Form1::onText5Change()
{
    if (m_timer1->isStopped() && m_state.flashCount <= 2) {
        m_text5->setText(QString());
    }
}

void Form1::onText4Change()
{
    m_text4->setText(NumberText::fromInt(m_state.flashCount));
    m_text4->repaintNow();
    QCoreApplication::processEvents();
}

void Form1::onText10Change()
{
    m_shared.recordPath = m_text10->text();
}

void Form1::onCommand1Click()
{
    m_timer1->setInterval(flashIntervalMs);
    m_services.random.reseedFromClock();
    m_state.startRun(m_services.random.next());
}

void Form1::onTimer1Tick()
{
    m_state.advanceFlash();
    m_text4->setText(NumberText::fromInt(m_state.flashCount));
    if (!m_state.showsCross()) {
        m_text5->setText(QString(Marks::hit));
        return;
    }
    m_text5->setText(QString(Marks::miss));
    m_state.answerArmed = true;
}

bool Form1::stopForAnswer()
{
    m_timer1->setInterval(0);
    return m_state.answerArmed;
}

void Form1::countAnswer()
{
    m_state.countTrial();
    m_text3->setText(NumberText::fromDouble(m_state.totalHits()));
    m_text6->setText(NumberText::fromDouble(m_state.crossHits));
    m_text7->setText(NumberText::fromOptional(m_state.circleHits));
    m_text7->repaintNow();
    // Runs the trial-count processing, pause included, before disarming.
    m_text1->setText(NumberText::fromOptional(m_state.trialCount));
    m_state.answerArmed = false;
}

void Form1::onCommand3Click()
{
    if (!stopForAnswer()) {
        return;
    }
    m_state.takeCrossAnswer();
    if (m_state.lastTarget == Marks::circleLetter) {
        m_text5->setText(QString(Marks::miss));
    }
    m_text6->setText(NumberText::fromDouble(m_state.crossHits));
    m_text6->repaintNow();
    countAnswer();
}

void Form1::onCommand4Click()
{
    if (!stopForAnswer()) {
        return;
    }
    m_state.takeCircleAnswer();
    m_text7->setText(NumberText::fromOptional(m_state.circleHits));
    m_text7->repaintNow();
    countAnswer();
}

void Form1::onText1Change()
{
    const QString mark = m_state.lastMark();
    m_text8->setText(m_text8->text() + m_state.lastTriplet());
    m_shared.markTrail += mark;
    m_services.pause.wait(answerPause);
}

void Form1::onCommand2Click()
{
    const double n = m_state.trialCount.value_or(0);
    const auto k = static_cast<float>(m_state.totalHits());
    const double p = ChanceProbability::tailProbability(n, k);
    m_state.chanceProbability = p;
    m_text2->setText(NumberText::percentThreeDecimals(p));
    if (m_text2->text() == QLatin1String("0.000%")) {
        m_text2->setText(tooSmallToShow);
        m_text9->setText(QStringLiteral("偶然に出る率") + NumberText::fromDouble(p));
    }
    repaint();
}

void Form1::onText2Change()
{
    // Before the first computation there is nothing to take the reciprocal
    // of. A probability that underflowed to 0, or one so small that its
    // reciprocal overflows, has no finite degree.
    if (!m_state.chanceProbability) {
        m_text12->setText(QString());
        return;
    }
    const double degree = 1 / *m_state.chanceProbability;
    m_text12->setText(std::isinf(degree) ? QStringLiteral("∞") : NumberText::twoDecimals(degree));
}

void Form1::onCommand5Click()
{
    m_shared.recordPath = m_text10->text();
    if (!m_shared.recordPath.isEmpty()) {
        const QString line =
            RecordFormat::summaryLine({m_text1->text(), m_text3->text(), m_text2->text(),
                                       m_text12->text(), m_text8->text(), m_text9->text()});
        // On a failure the user has been told; the window keeps its boxes so
        // that the name can be put right and the result saved again.
        const RecordSaving::Outcome outcome = RecordSaving::saveSummary(m_shared.recordPath, line);
        const QString message = outcome.saved ? outcome.notice : outcome.failure;
        if (!message.isEmpty()) {
            m_services.notifier.warn(this, message);
        }
        if (!outcome.saved) {
            return;
        }
        Q_EMIT summarySaved();
    }
    Q_EMIT experimenterWindowRequested();
}
