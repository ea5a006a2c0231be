// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ExperimenterWindow.h"

#include "Controls.h"
#include "DateTimeText.h"
#include "RecordFormat.h"
#include "SaveStep.h"
#include "Services.h"
#include "SharedState.h"
#include "TextBox.h"
#include "ValueFit.h"

#include <QPointer>
#include <QPushButton>

// Builds a form for one experimenter entry, stamps it with the current date and time, and on a
// button press appends its texts to the record file. The constructor creates the boxes before
// filling them, since load() writes through the pointers that buildControls() sets. The path and
// the set of written files come from the shared state, while the clock, the question and the
// warnings come from the services. Control leaves through viewerRequested(), after a successful
// save or when no record path is set.
ExperimenterWindow::ExperimenterWindow(SharedState& shared, Services& services, QWidget* parent)
    : QWidget(parent), m_shared(shared), m_services(services)
{
    buildControls();
    load();
}

void ExperimenterWindow::buildControls()
{
    using Controls::button;
    using Controls::label;
    using Controls::textBox;
    const TextBox::Style singleLine{TextBox::Kind::SingleLine, Qt::AlignLeft, false};
    const TextBox::Style multiLine{TextBox::Kind::MultiLine, Qt::AlignLeft, false};
    // Blank: Qt shows the program's own name in a title that is empty. A
    // screen reader still says what the window is, and its message boxes
    // are titled after it.
    setWindowTitle(QStringLiteral("\u3000"));
    setAccessibleName(QStringLiteral("実験者の記録"));

    label(this, QStringLiteral("実験記録を取る場合以下の項目をいれて下さい。"),
          {240, 120, 6495, 495}, 15.75);
    label(this, QStringLiteral("お名前"), {840, 840, 1335, 495}, 20.25);
    m_nameBox = textBox(this, singleLine, {2280, 720, 2655, 495}, 18, QStringLiteral("お名前"));
    label(this, QStringLiteral("　　生年月日      　(入れなくても良い)"), {360, 1560, 1935, 495},
          12);
    m_birthDateBox = textBox(this, singleLine, {2280, 1440, 2655, 420}, 14.25,
                             QStringLiteral("生年月日 (入れなくても良い)"));
    label(this, QStringLiteral("実験日"), {840, 2160, 1335, 375}, 15.75);
    m_dateBox = textBox(this, multiLine, {2280, 2040, 1575, 450}, 15.75, QStringLiteral("実験日"));
    label(this, QStringLiteral("時"), {3960, 2160, 375, 375}, 14.25);
    m_timeBox = textBox(this, multiLine, {4320, 2040, 1215, 450}, 15.75, QStringLiteral("時"));
    m_nextButton = button(this, QStringLiteral("次"), {2280, 3240, 2415, 855}, 20.25);
    ValueFit::keepWhole(m_dateBox);
    ValueFit::keepWhole(m_timeBox);

    Twips::placeWindow(this, {2355, 2355, 6780, 5940});

    connect(m_timeBox, &TextBox::changed, this, &ExperimenterWindow::onTimeChanged);
    connect(m_nextButton, &QPushButton::clicked, this, &ExperimenterWindow::onNextClicked);
}

void ExperimenterWindow::load()
{
    // Showing the trial window and bringing this one to the front belong to
    // whoever shows it (App).
    m_dateBox->setText(DateTimeText::shortDate(m_services.clock.today()));
    m_timeBox->setText(DateTimeText::longTime(m_services.clock.timeOfDay()));
}

// setText() here notifies again from inside the call, so this slot re-enters itself. The recursion
// ends once the formatted time equals the text already in the box, because setText() is silent
// when nothing changes.
void ExperimenterWindow::onTimeChanged()
{
    // Whatever the user types, the box shows the time of its last change.
    m_timeBox->setText(DateTimeText::longTime(m_services.clock.timeOfDay()));
}

RecordFormat::Experimenter ExperimenterWindow::fields() const
{
    // Filled by position, so the order must match the members of RecordFormat::Experimenter. The
    // date and time boxes are multi-line, so their texts can contain typed CR LF breaks.
    return {m_nameBox->text(), m_birthDateBox->text(), m_dateBox->text(), m_timeBox->text()};
}

void ExperimenterWindow::onNextClicked()
{
    const QString path = m_shared.recordPath;
    if (!path.isEmpty()) {
        // A failure leaves the boxes as they are, so that "次" can be pressed
        // again once the file name is put right; so does going back from the
        // question.
        const QPointer<ExperimenterWindow> self(this);
        const bool saved =
            SaveStep(m_services, m_shared.writtenFiles).appendExperimenter(this, path, fields());
        if (!self || !saved) {
            return;
        }
        m_nameBox->setText(QString());
    }
    Q_EMIT viewerRequested();
}
