#pragma once

#include "Form1.h"
#include "SharedState.h"
#include "UnsavedTrials.h"

#include <QObject>
#include <QPointer>

class Form2;
class Form3;
struct Services;

// Owns the two shared values and the three windows, and opens each window
// when another asks for it. The trial window lives as long as the program;
// the experimenter window and the viewer are created at their first showing
// and created anew (their load step running again) after the user closed
// them.
//
// Closing the last open window ends the program. When that would drop
// trials taken since the last successful save, the close waits for the
// user's answer to the end question, and going back cancels it.
class App : public QObject
{
    Q_OBJECT

public:
    explicit App(Services& services);
    ~App() override;

    void start();

    SharedState& shared() { return m_shared; }
    Form1& form1() { return m_form1; }
    Form2* form2() const;
    Form3* form3() const;

    void showExperimenterWindow();
    void showViewer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSummarySaved();
    bool onWindowClose(QWidget* window, QEvent* event);
    int openWindowsBesides(const QWidget* window) const;

    Services& m_services;
    SharedState m_shared;
    Form1 m_form1;
    QPointer<Form2> m_form2;
    QPointer<Form3> m_form3;
    UnsavedTrials m_unsaved;
    bool m_asking = false;
};
