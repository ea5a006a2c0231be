// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ViewerWindow.h"

#include "Controls.h"
#include "MarkExtraction.h"
#include "PrintOutput.h"
#include "PrintTarget.h"
#include "RecordFile.h"
#include "RecordPrintout.h"
#include "Services.h"
#include "SharedState.h"
#include "TextBox.h"
#include "ValueFit.h"
#include "WalkPicture.h"

#include <QColor>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

namespace {

// The viewer's own file is read in triplet steps, another file character by
// character.
constexpr int ownFileStep = 3;
constexpr int otherFileStep = 1;

} // namespace

ViewerWindow::ViewerWindow(SharedState& shared, Services& services, QWidget* parent)
    : QWidget(parent), m_shared(shared), m_services(services)
{
    buildControls();
    load();
}

void ViewerWindow::buildControls()
{
    using Controls::button;
    using Controls::textBox;
    setWindowTitle(QStringLiteral("印刷"));
    setAccessibleName(windowTitle());

    m_fileTextBox =
        textBox(this, {TextBox::Kind::MultiLine, Qt::AlignLeft, false}, {120, 240, 7695, 1695},
                std::nullopt, QStringLiteral("記録ファイルの内容"));
    m_filePathBox = textBox(this, {TextBox::Kind::SingleLine, Qt::AlignLeft, false},
                            {120, 2160, 1815, 540}, 20.25, QStringLiteral("ファイル名"));
    // A short name whole; a long path shows from its start, as before.
    ValueFit::keepWhole(m_filePathBox);
    m_walkPicture = new WalkPicture(this);
    m_walkPicture->setAccessibleName(QStringLiteral("当たり外れの推移"));
    Twips::place(m_walkPicture, WalkPicture::place);
    m_otherFileButton = button(this, QStringLiteral("別のファイル"), {240, 4320, 1695, 615}, 14.25);
    Controls::colourButton(m_otherFileButton, QColor(192, 192, 192));
    m_printButton = button(this, QStringLiteral("印刷"), {360, 5160, 1455, 615}, 20.25);

    Twips::placeWindow(this, {225, 1950, 8190, 5925});

    connect(m_otherFileButton, &QPushButton::clicked, this, &ViewerWindow::onOtherFileClicked);
    connect(m_printButton, &QPushButton::clicked, this, &ViewerWindow::onPrintClicked);
}

void ViewerWindow::load()
{
    if (!m_shared.recordPath.isEmpty()) {
        RecordFile::ReadResult read = RecordFile::read(m_shared.recordPath);
        if (read.ok) {
            m_fileTextBox->setText(read.text);
        } else {
            // Told once the window is up, not from inside its construction.
            QMetaObject::invokeMethod(
                this, [this, message = read.error] { m_services.notifier.warn(this, message); },
                Qt::QueuedConnection);
        }
    }
    m_filePathBox->setText(m_shared.recordPath);
    if (m_shared.markTrail.isEmpty()) {
        m_shared.markTrail = MarkExtraction::extractMarks(m_fileTextBox->text(), ownFileStep);
    }
    m_walkPicture->drawWalk(m_shared.markTrail);
}

void ViewerWindow::onOtherFileClicked()
{
    const QString path = m_services.fileChooser.chooseFileToOpen(this);
    if (path.isEmpty()) {
        return;
    }
    RecordFile::ReadResult read = RecordFile::read(path);
    if (!read.ok) {
        // The file on show stays, and so do the marks.
        m_services.notifier.warn(this, read.error);
        return;
    }
    m_fileTextBox->setText(read.text);
    m_filePathBox->setText(path);
    m_shared.markTrail = MarkExtraction::extractMarks(m_fileTextBox->text(), otherFileStep);
    m_walkPicture->drawWalk(m_shared.markTrail);
}

void ViewerWindow::onPrintClicked()
{
    // What the viewer shows when asked, the walk as the picture has it
    // even where answers have been added since.
    const RecordPrintout printout(m_filePathBox->text(), m_fileTextBox->text(),
                                  m_walkPicture->marks());
    const QString shownFile = QFileInfo(m_filePathBox->text()).canonicalFilePath();
    QPrinter printer(QPrinter::HighResolution);
    printout.setUp(printer);
    // The dialog runs an event loop of its own, in which the program may
    // close this window.
    const QPointer<ViewerWindow> self(this);
    if (!m_services.printing.choosePrinter(this, printer)) {
        return;
    }
    const QString refusal = printTargetRefusal(printer, {shownFile});
    if (!refusal.isEmpty()) {
        m_services.notifier.warn(self, refusal);
        return;
    }
    const QString failure = PrintOutput::print(
        printer, [&printout](QPagedPaintDevice& device) { return printout.print(device); });
    if (!failure.isEmpty()) {
        m_services.notifier.warn(self, failure);
    }
}
