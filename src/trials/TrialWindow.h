// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecordFormat.h"
#include "TrialState.h"

#include <QWidget>

class IntervalTimer;
class QLabel;
class QPushButton;
class TextBox;
struct Services;
struct SharedState;

// The trial window "試行数". Each handler follows one control event; the
// counting itself lives in TrialState. Closing the window only hides it: its
// state lasts as long as the program, and a handler paused inside it may
// still be on the stack.
class TrialWindow : public QWidget
{
    Q_OBJECT

public:
    TrialWindow(SharedState& shared, Services& services, QWidget* parent = nullptr);
    ~TrialWindow() override;

    const TrialState& state() const { return m_state; }
    // The texts "記録する" would save now.
    RecordFormat::Summary summary() const;
    IntervalTimer& flashTimer() const { return *m_flashTimer; }

    TextBox* trialCountBox() const { return m_trialCountBox; }
    TextBox* chanceProbabilityBox() const { return m_chanceProbabilityBox; }
    TextBox* totalHitsBox() const { return m_totalHitsBox; }
    TextBox* flashCountBox() const { return m_flashCountBox; }
    TextBox* symbolBox() const { return m_symbolBox; }
    TextBox* crossHitsBox() const { return m_crossHitsBox; }
    TextBox* circleHitsBox() const { return m_circleHitsBox; }
    TextBox* runningRecordBox() const { return m_runningRecordBox; }
    TextBox* commentBox() const { return m_commentBox; }
    TextBox* recordFileBox() const { return m_recordFileBox; }
    TextBox* espDegreeBox() const { return m_espDegreeBox; }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* chanceButton() const { return m_chanceButton; }
    QPushButton* crossButton() const { return m_crossButton; }
    QPushButton* circleButton() const { return m_circleButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    // A line below the counts that tells of something the user should know
    // without stopping the trials (no modal box: the flashing goes on).
    // `details` are its tool tip and what a screen reader says beside it.
    void showNotice(const QString& line, const QString& details);
    QLabel* noticeLabel() const { return m_noticeLabel; }

Q_SIGNALS:
    // "記録する" has saved (or had nothing to save): the experimenter window
    // is to be shown.
    void experimenterWindowRequested();
    // "記録する" has put the summary line in the record file.
    void summarySaved();
    // The running record has grown by a triplet; the pause after it is about
    // to begin.
    void trialRecorded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void load();

    // The steps the ○ and × answers share: the run stops whatever happens,
    // and an answer is only taken while that run flashes and is armed; once
    // scored, the counts are shown and the trial is counted.
    bool stopForAnswer();
    void countAnswer();

    void onStartClicked();
    void onFlashTick();
    void onCrossClicked();
    void onCircleClicked();
    void onChanceClicked();
    void onSaveClicked();
    void onTrialCountChanged();
    void onChanceProbabilityChanged();
    void onFlashCountChanged();
    void onSymbolChanged();
    void onCrossHitsChanged();
    void onRecordFileChanged();

    SharedState& m_shared;
    Services& m_services;
    TrialState m_state;

    TextBox* m_trialCountBox = nullptr;
    TextBox* m_chanceProbabilityBox = nullptr;
    TextBox* m_totalHitsBox = nullptr;
    TextBox* m_flashCountBox = nullptr;
    TextBox* m_symbolBox = nullptr;
    TextBox* m_crossHitsBox = nullptr;
    TextBox* m_circleHitsBox = nullptr;
    TextBox* m_runningRecordBox = nullptr;
    TextBox* m_commentBox = nullptr;
    TextBox* m_recordFileBox = nullptr;
    TextBox* m_espDegreeBox = nullptr;
    QLabel* m_espDegreeLabel = nullptr;
    QLabel* m_noticeLabel = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_chanceButton = nullptr;
    QPushButton* m_crossButton = nullptr;
    QPushButton* m_circleButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    IntervalTimer* m_flashTimer = nullptr;
};
