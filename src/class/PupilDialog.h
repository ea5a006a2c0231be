// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

// 「次の人」's question: the pupil's number, offered as the next free one,
// the name, which it needs, and the birth date, which it does not.
class PupilDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PupilDialog(int proposed, QWidget* parent = nullptr);

    PupilQuestion::Answer pupil() const;

    QSpinBox* numberBox() const { return m_number; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* birthDateBox() const { return m_birthDate; }
    QDialogButtonBox* buttons() const { return m_buttons; }

private:
    void updateButtons();

    QSpinBox* m_number;
    QLineEdit* m_name;
    QLineEdit* m_birthDate;
    QDialogButtonBox* m_buttons;
};
