// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Twips.h"

#include <QRect>
#include <QTest>
#include <QWidget>

// Checks that lengths in twips, 1440 to the inch, become whole pixels at a given DPI, and that
// controls and windows are placed by that conversion. The plain conversions are given their DPI;
// the placing tests use the system's logical DPI and first require it to be 96, since their
// expected pixels hold only there. A window's size is that of its client area, which grows when a
// child control would not fit.
class TwipsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lengthsBecomePixels_data();
    void lengthsBecomePixels();
    void rectanglesBecomePixels();
    void controlsArePlaced();
    void windowsLeaveTheFrameOut_data();
    void windowsLeaveTheFrameOut();
};

void TwipsTest::lengthsBecomePixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("pixels");

    QTest::newRow("an inch at 96 DPI") << 1440 << 96.0 << 96;
    // At 96 DPI a pixel is 1440 / 96 = 15 twips, so the next rows fall on either side of its half:
    // 7 / 15 = 0.47 and 8 / 15 = 0.53.
    QTest::newRow("a pixel at 96 DPI") << 15 << 96.0 << 1;
    QTest::newRow("nothing") << 0 << 96.0 << 0;
    QTest::newRow("under half a pixel rounds down") << 7 << 96.0 << 0;
    QTest::newRow("over half a pixel rounds up") << 8 << 96.0 << 1;
    // At 120 DPI a pixel is 12 twips, so 6 is exactly half of one.
    QTest::newRow("half a pixel rounds up") << 6 << 120.0 << 1;
    QTest::newRow("an inch at 120 DPI") << 1440 << 120.0 << 120;
    QTest::newRow("an inch at 144 DPI") << 1440 << 144.0 << 144;
    QTest::newRow("a wide window at 144 DPI") << 9600 << 144.0 << 960;
    QTest::newRow("to the left of the window") << -15 << 96.0 << -1;
}

void TwipsTest::lengthsBecomePixels()
{
    QFETCH(int, twips);
    QFETCH(qreal, dpi);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixels(twips, dpi), pixels);
}

// The height shows the difference: 22 twips alone are 1.47 pixels, so 1, while the rounded edges
// at 7 and 29 twips would be 0 and 2 and make it 2.
void TwipsTest::rectanglesBecomePixels()
{
    // Each side on its own, not the right edge from the rounded left one.
    QCOMPARE(Twips::toPixels(Twips::Rect{8, 7, 1440, 22}, 96.0), QRect(1, 0, 96, 1));
    QCOMPARE(Twips::toPixels(Twips::Rect{120, 240, 2400, 480}, 120.0), QRect(10, 20, 200, 40));
}

void TwipsTest::controlsArePlaced()
{
    QCOMPARE(Twips::logicalDpi(), 96.0);
    QWidget window;
    QWidget control(&window);
    Twips::place(&control, {150, 300, 1500, 450});
    QCOMPARE(control.geometry(), QRect(10, 20, 100, 30));
}

void TwipsTest::windowsLeaveTheFrameOut_data()
{
    QTest::addColumn<QRect>("control");
    QTest::addColumn<bool>("separateWindow");
    QTest::addColumn<QSize>("clientSize");

    // The outer rectangle below is 320 × 240 pixels at 96 DPI: 4 pixels of
    // border either side and a caption of 23 leave 312 × 209.
    QTest::newRow("a control inside") << QRect(0, 0, 312, 209) << false << QSize(312, 209);
    // The control ends at 300 + 20 = 320, past the client width of 312, so the width becomes that
    // end plus a margin of 8. The margin comes only with such growth: the control in the row above
    // fills 312 exactly and adds none.
    QTest::newRow("a control past the right edge")
        << QRect(300, 0, 20, 10) << false << QSize(320 + 8, 209);
    QTest::newRow("a control past the bottom edge")
        << QRect(0, 200, 10, 20) << false << QSize(312, 220 + 8);
    QTest::newRow("a control past both edges")
        << QRect(310, 205, 10, 10) << false << QSize(320 + 8, 215 + 8);
    QTest::newRow("a window of its own is no control")
        << QRect(0, 0, 1000, 1000) << true << QSize(312, 209);
}

void TwipsTest::windowsLeaveTheFrameOut()
{
    QFETCH(QRect, control);
    QFETCH(bool, separateWindow);
    QFETCH(QSize, clientSize);
    QCOMPARE(Twips::logicalDpi(), 96.0);

    QWidget window;
    QWidget child(&window, separateWindow ? Qt::Window : Qt::WindowFlags());
    // The child needs its geometry before placeWindow, which fits the window's size around it.
    child.setGeometry(control);
    Twips::placeWindow(&window, {1440, 720, 4800, 3600});
    QCOMPARE(window.pos(), QPoint(96, 48));
    QCOMPARE(window.size(), clientSize);
}

QTEST_MAIN(TwipsTest)
#include "tst_twips.moc"
