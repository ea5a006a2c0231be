// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ZHistogram.h"

#include <QWidget>

// The class window's picture: the files' z values over what chance alone
// gives, drawn afresh at the widget's size on every paint. Its accessible
// description says in words what it draws.
class ZHistogramPicture : public QWidget
{
    Q_OBJECT

public:
    explicit ZHistogramPicture(QWidget* parent = nullptr);

    void setHistogram(const ZHistogram& histogram);
    const ZHistogram& histogram() const { return m_histogram; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The focus frame comes and goes with the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ZHistogram m_histogram;
};
