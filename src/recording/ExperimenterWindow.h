#pragma once

#include <QWidget>

class QPushButton;
class TextBox;
struct Services;
struct SharedState;

// The experimenter window: name, birth date and the date and time of the
// experiment, and "次", which adds them to the record file. Each showing
// after the user closed it is a new window, so the load step runs in the
// constructor.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    Form2(SharedState& shared, Services& services, QWidget* parent = nullptr);

    TextBox* text1() const { return m_text1; }
    TextBox* text2() const { return m_text2; }
    TextBox* text3() const { return m_text3; }
    TextBox* text5() const { return m_text5; }
    QPushButton* command1() const { return m_command1; }

Q_SIGNALS:
    // "次" has saved (or had nothing to save): the viewer is to be shown.
    void viewerRequested();

private:
    void buildControls();
    void load();

    void onText5Change();
    void onCommand1Click();

    SharedState& m_shared;
    Services& m_services;

    TextBox* m_text1 = nullptr;
    TextBox* m_text2 = nullptr;
    TextBox* m_text3 = nullptr;
    TextBox* m_text5 = nullptr;
    QPushButton* m_command1 = nullptr;
};
