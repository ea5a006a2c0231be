// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
//
// The least Windows Qt window with one Japanese label: what the program's
// start-up under wine is measured against (bench/windows/wine_bench.py).
// With --flash the label changes between ○ and × every 15 ms in a 72 pt
// font and is repainted at once, as the trial window's display is: what the
// CPU while flashing is measured against.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("超能力実験"));
    QTimer timer;
    if (QCoreApplication::arguments().contains(QStringLiteral("--flash"))) {
        QFont font = label.font();
        font.setPointSize(72);
        label.setFont(font);
        QObject::connect(&timer, &QTimer::timeout, &label, [&label] {
            label.setText(label.text() == QStringLiteral("○") ? QStringLiteral("×")
                                                              : QStringLiteral("○"));
            label.repaint();
        });
        timer.start(15);
    }
    label.show();
    return QApplication::exec();
}
