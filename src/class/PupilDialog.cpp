// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PupilDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// Asks for a number, a name and an optional birth date, and keeps the OK button disabled while the
// name is blank. An edit of the name runs updateButtons, and the constructor runs it once itself,
// since the empty field has sent no textChanged yet. The caller reads pupil() after the dialog was
// accepted; pupil() itself checks nothing.
PupilDialog::PupilDialog(int proposed, QWidget* parent)
    : QDialog(parent), m_number(new QSpinBox(this)), m_name(new QLineEdit(this)),
      m_birthDate(new QLineEdit(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("次の人"));
    // Must come before setValue: a spin box stops at 99 by default, so a proposed 120 would become
    // 99.
    m_number->setRange(1, 999999999);
    m_number->setValue(proposed);
    m_number->setAccessibleName(QStringLiteral("番号"));
    m_name->setAccessibleName(QStringLiteral("氏名"));
    m_birthDate->setAccessibleName(QStringLiteral("生年月日 (入れなくても良い)"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("始める"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("やめる"));

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("番号(&B)"), m_number);
    layout->addRow(QStringLiteral("氏名(&N)"), m_name);
    layout->addRow(QStringLiteral("生年月日(&D)"), m_birthDate);
    layout->addRow(m_buttons);
    m_name->setFocus();

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &PupilDialog::updateButtons);
    updateButtons();
}

PupilQuestion::Answer PupilDialog::pupil() const
{
    return {m_number->value(), m_name->text().trimmed(), m_birthDate->text().trimmed()};
}

void PupilDialog::updateButtons()
{
    // Trims as pupil() does, so a name of spaces alone cannot be accepted and then come back
    // empty.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_name->text().trimmed().isEmpty());
}
