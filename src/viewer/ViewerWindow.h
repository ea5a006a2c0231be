#pragma once

#include <QWidget>

class QPushButton;
class TextBox;
class WalkPicture;
struct Services;
struct SharedState;

// The record viewer "印刷": the text of a record file, its path and the
// walk of its marks. The load step runs each time the window is created;
// "別のファイル" loads another file and makes its marks the experiment's.
class Form3 : public QWidget
{
    Q_OBJECT

public:
    Form3(SharedState& shared, Services& services, QWidget* parent = nullptr);

    TextBox* text1() const { return m_text1; }
    TextBox* text2() const { return m_text2; }
    WalkPicture* picture1() const { return m_picture1; }
    QPushButton* command1() const { return m_command1; }
    QPushButton* command2() const { return m_command2; }

private:
    void buildControls();
    void load();
    void onCommand1Click();

    SharedState& m_shared;
    Services& m_services;

    TextBox* m_text1 = nullptr;
    TextBox* m_text2 = nullptr;
    WalkPicture* m_picture1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};
