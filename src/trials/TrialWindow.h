#pragma once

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
class Form1 : public QWidget
{
    Q_OBJECT

public:
    Form1(SharedState& shared, Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    const TrialState& state() const { return m_state; }
    IntervalTimer& timer1() const { return *m_timer1; }

    TextBox* text1() const { return m_text1; }
    TextBox* text2() const { return m_text2; }
    TextBox* text3() const { return m_text3; }
    TextBox* text4() const { return m_text4; }
    TextBox* text5() const { return m_text5; }
    TextBox* text6() const { return m_text6; }
    TextBox* text7() const { return m_text7; }
    TextBox* text8() const { return m_text8; }
    TextBox* text9() const { return m_text9; }
    TextBox* text10() const { return m_text10; }
    TextBox* text12() const { return m_text12; }
    QPushButton* command1() const { return m_command1; }
    QPushButton* command2() const { return m_command2; }
    QPushButton* command3() const { return m_command3; }
    QPushButton* command4() const { return m_command4; }
    QPushButton* command5() const { return m_command5; }

Q_SIGNALS:
    // "記録する" has saved (or had nothing to save): the experimenter window
    // is to be shown.
    void experimenterWindowRequested();
    // "記録する" has put the summary line in the record file.
    void summarySaved();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void load();

    // The steps the ○ and × answers share: the run stops whatever happens,
    // and an answer is only taken while armed; once scored, the counts are
    // shown and the trial is counted.
    bool stopForAnswer();
    void countAnswer();

    void onCommand1Click();
    void onTimer1Tick();
    void onCommand3Click();
    void onCommand4Click();
    void onCommand2Click();
    void onCommand5Click();
    void onText1Change();
    void onText2Change();
    void onText4Change();
    void onText5Change();
    void onText6Change();
    void onText10Change();

    SharedState& m_shared;
    Services& m_services;
    TrialState m_state;

    TextBox* m_text1 = nullptr;
    TextBox* m_text2 = nullptr;
    TextBox* m_text3 = nullptr;
    TextBox* m_text4 = nullptr;
    TextBox* m_text5 = nullptr;
    TextBox* m_text6 = nullptr;
    TextBox* m_text7 = nullptr;
    TextBox* m_text8 = nullptr;
    TextBox* m_text9 = nullptr;
    TextBox* m_text10 = nullptr;
    TextBox* m_text12 = nullptr;
    QLabel* m_label9 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_command3 = nullptr;
    QPushButton* m_command4 = nullptr;
    QPushButton* m_command5 = nullptr;
    IntervalTimer* m_timer1 = nullptr;
};
