// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecordFormat.h"

#include <QWidget>

class QPushButton;
class TextBox;
struct Services;
struct SharedState;

// The experimenter window: name, birth date and the date and time of the
// experiment, and "次", which adds them to the record file. Each showing
// after the user closed it is a new window, which takes the date and time
// afresh in its constructor.
class ExperimenterWindow : public QWidget
{
    Q_OBJECT

public:
    ExperimenterWindow(SharedState& shared, Services& services, QWidget* parent = nullptr);

    TextBox* nameBox() const { return m_nameBox; }
    TextBox* birthDateBox() const { return m_birthDateBox; }
    TextBox* dateBox() const { return m_dateBox; }
    TextBox* timeBox() const { return m_timeBox; }
    QPushButton* nextButton() const { return m_nextButton; }
    // The texts "次" would add now.
    RecordFormat::Experimenter fields() const;

Q_SIGNALS:
    // "次" has saved (or had nothing to save): the viewer is to be shown.
    void viewerRequested();

private:
    void buildControls();
    void load();

    void onTimeChanged();
    void onNextClicked();

    SharedState& m_shared;
    Services& m_services;

    TextBox* m_nameBox = nullptr;
    TextBox* m_birthDateBox = nullptr;
    TextBox* m_dateBox = nullptr;
    TextBox* m_timeBox = nullptr;
    QPushButton* m_nextButton = nullptr;
};
