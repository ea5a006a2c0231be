/*
 * A widget that borrows its state and services.
 */
#pragma once

#include <QWidget>

struct Services;
struct SharedState;

// The record viewer "印刷".
class Form3 : public QWidget
{
    Q_OBJECT

public:
    Form3(SharedState& shared, Services& services, QWidget* parent = nullptr);

private:
    // Both referents must outlive this window.
    SharedState& m_shared;
    Services& m_services;
};
