/*
 * Declares a widget that holds its state and services by reference, so both must outlive it.
 */
#pragma once

#include <QWidget>

struct Services;
struct SharedState;

// The experimenter window.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    Form2(SharedState& shared, Services& services, QWidget* parent = nullptr);

Q_SIGNALS:
    void viewerRequested();

private:
    SharedState& m_shared;
    Services& m_services;
};
