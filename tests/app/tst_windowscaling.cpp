// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "TrialWindow.h"
#include "Twips.h"
#include "ViewerWindow.h"
#include "WindowScaling.h"

#include <QScreen>
#include <QTest>

#include <cmath>

// The three windows at their default size as the layout tables give them,
// kept on the screen, and grown: every control and font scaled by one
// factor, the layout centred. The suite runs again at 150 %.
class WindowScalingTest : public QObject
{
    Q_OBJECT

public:
    // Public and registered through Q_ENUM, so a Window can be a column of test data and be
    // fetched again by QFETCH.
    enum class Window { Trial, Experimenter, Viewer };
    Q_ENUM(Window)

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so every window here is
    // built under the Japanese locale.
    void init() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void keptInside_data();
    void keptInside();
    void opensInsideTheScreen();
    void scalesWithTheWindow_data();
    void scalesWithTheWindow();
};

namespace {

// What one control measured at the window's base size. Expected values for any other size are
// computed from this, and the way back is compared with it.
struct Built
{
    QRect place;
    qreal pointSize;
};

} // namespace

// Each row gives a frame, the available area and the top left corner expected. The size is not
// part of the result, so a frame that is too large is moved but not shrunk.
void WindowScalingTest::keptInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("place");
    // 768 less the 40-pixel panel is 728. Dividing 1366 and 728 by 1.5 and rounding gives the 911
    // × 485 below.
    const QRect laptop(0, 0, 1366, 728);
    // 1366 × 768 at 150 %, less a 40-pixel panel, in device-independent
    // pixels.
    const QRect laptopAt150(0, 0, 911, 485);
    QTest::newRow("fits: the trial window at 96 DPI")
        << QRect(82, 117, 473, 403) << laptop << QPoint(82, 117);
    // 130 + 426 = 556 passes the bottom at 485, so the top moves up to 485 − 426 = 59. Across, 15
    // + 554 = 569 fits in 911 and the left stays.
    QTest::newRow("viewer at 150 % runs off the bottom")
        << QRect(15, 130, 554, 426) << laptopAt150 << QPoint(15, 59);
    QTest::newRow("off the right edge")
        << QRect(800, 20, 300, 200) << QRect(0, 0, 1000, 700) << QPoint(700, 20);
    // The area starts at 1920, not at 0, so the left edge has to be held against the area's own
    // origin.
    QTest::newRow("on a second screen to the right")
        << QRect(20, 20, 300, 200) << QRect(1920, 0, 1280, 1000) << QPoint(1920, 20);
    // Lining up the right edge would give 1000 − 1200 = −200. The top left corner wins instead,
    // which keeps the start of the window visible.
    QTest::newRow("larger than the screen")
        << QRect(100, 100, 1200, 900) << QRect(0, 0, 1000, 700) << QPoint(0, 0);
    // An empty area must leave the place as it is rather than pull the window to 0,0.
    QTest::newRow("no screen") << QRect(100, 100, 300, 200) << QRect() << QPoint(100, 100);
}

void WindowScalingTest::keptInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, place);
    QCOMPARE(Twips::keptInside(frame, available), place);
}

void WindowScalingTest::opensInsideTheScreen()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    app.showViewer();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The outer rectangles are in twips, 15 to a pixel at 96 DPI: 1230 and 1755 become 82 and 117,
    // the place used in the first row of keptInside_data().
    const struct
    {
        QWidget* window;
        Twips::Rect outer;
    } windows[] = {{&app.trialWindow(), {1230, 1755, 6975, 5580}},
                   {app.experimenterWindow(), {2355, 2355, 6780, 5940}},
                   {app.viewerWindow(), {225, 1950, 8190, 5925}}};
    for (const auto& window : windows) {
        QVERIFY(window.window);
        // The frame around a window is known only once the window system has shown it, so
        // frameGeometry() has to wait for this.
        QVERIFY(QTest::qWaitForWindowExposed(window.window));
        const QRect frame = window.window->frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(window.window->accessibleName()));
        // Where it fits, at its own place.
        const QRect own = Twips::toPixels(window.outer, Twips::logicalDpi());
        // The table's position is tried with the measured frame size, since decorations depend on
        // the platform. If that fits, the window must not have been moved; otherwise only staying
        // inside the screen is required.
        if (available.contains(QRect(own.topLeft(), frame.size()))) {
            QCOMPARE(window.window->pos(), own.topLeft());
        }
    }
}

void WindowScalingTest::scalesWithTheWindow_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QSizeF>("growth");
    for (const Window window : {Window::Trial, Window::Experimenter, Window::Viewer}) {
        const char* name = window == Window::Trial          ? "trial"
                           : window == Window::Experimenter ? "experimenter"
                                                            : "viewer";
        QTest::addRow("%s, twice the size", name) << window << QSizeF(2, 2);
        QTest::addRow("%s, wider than the layout", name) << window << QSizeF(2.6, 1.5);
        QTest::addRow("%s, taller than the layout", name) << window << QSizeF(1.3, 2.2);
        QTest::addRow("%s, smaller", name) << window << QSizeF(0.8, 0.9);
    }
}

// Measures the controls at the base size, resizes the form, compares each control with its scaled
// measure, then goes back to the base size and compares again.
void WindowScalingTest::scalesWithTheWindow()
{
    QFETCH(Window, window);
    QFETCH(QSizeF, growth);
    // Declared before the form, so both outlive the window that is built with them.
    FakeServices fake;
    SharedState shared;
    std::unique_ptr<QWidget> form;
    switch (window) {
    case Window::Trial:
        form = std::make_unique<TrialWindow>(shared, fake.services);
        break;
    case Window::Experimenter:
        form = std::make_unique<ExperimenterWindow>(shared, fake.services);
        break;
    case Window::Viewer:
        form = std::make_unique<ViewerWindow>(shared, fake.services);
        break;
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The default size: a screen too small for it (150 % on the test's
    // screen) opens the window smaller.
    const auto* scaling = form->findChild<WindowScaling*>();
    QVERIFY(scaling);
    const QSize base = scaling->baseSize();
    form->resize(base);
    QTRY_COMPARE(form->size(), base);
    QTRY_VERIFY(scaling->settled());
    std::vector<std::pair<QWidget*, Built>> built;
    // Direct children only: geometry() is relative to the parent, so the inner parts of a control
    // would not be in the form's coordinates.
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        built.push_back({control, {control->geometry(), control->font().pointSizeF()}});
    }
    // Without any control the loops below would pass without checking anything.
    QVERIFY(!built.empty());

    const QSize grown(static_cast<int>(base.width() * growth.width()),
                      static_cast<int>(base.height() * growth.height()));
    form->resize(grown);
    QTRY_COMPARE(form->size(), grown);
    // Once the window has kept its size for a moment.
    QTRY_VERIFY(scaling->settled());
    const double f = WindowScaling::factor(base, grown);
    // The sizes were cut to whole pixels, so the factor can differ slightly from the smaller
    // growth.
    QVERIFY(std::abs(std::min(growth.width(), growth.height()) - f) < 0.01);
    const QRect layout = WindowScaling::layoutRect(base, grown);
    // Centred, the aspect kept.
    QVERIFY(std::abs(layout.left() - (grown.width() - layout.right() - 1)) <= 1);
    QVERIFY(std::abs(layout.top() - (grown.height() - layout.bottom() - 1)) <= 1);
    // Cross-multiplied to stay in integers. One pixel of rounding in the width adds up to the base
    // height, one in the height up to the base width.
    QVERIFY(std::abs(layout.width() * base.height() - layout.height() * base.width()) <=
            base.width() + base.height());
    for (const auto& [control, was] : built) {
        const QRect now = control->geometry();
        const QRect expected(layout.left() + static_cast<int>(std::lround(was.place.left() * f)),
                             layout.top() + static_cast<int>(std::lround(was.place.top() * f)),
                             static_cast<int>(std::lround(was.place.width() * f)),
                             static_cast<int>(std::lround(was.place.height() * f)));
        const QString where = QStringLiteral("%1 %2: %3,%4 %5×%6, expected %7,%8 %9×%10")
                                  .arg(QString::fromLatin1(control->metaObject()->className()),
                                       control->accessibleName())
                                  .arg(now.left())
                                  .arg(now.top())
                                  .arg(now.width())
                                  .arg(now.height())
                                  .arg(expected.left())
                                  .arg(expected.top())
                                  .arg(expected.width())
                                  .arg(expected.height());
        // One pixel is allowed because rounding two edges and rounding a width can disagree: left
        // 1 and width 1 at 1.5 give edges 2 and 3, but a width of 2.
        QVERIFY2(std::abs(now.left() - expected.left()) <= 1 &&
                     std::abs(now.top() - expected.top()) <= 1 &&
                     std::abs(now.width() - expected.width()) <= 1 &&
                     std::abs(now.height() - expected.height()) <= 1,
                 qPrintable(where));
        QVERIFY2(std::abs(control->font().pointSizeF() - was.pointSize * f) < 0.01,
                 qPrintable(where));
    }

    // Back at its default size, everything is where the tables put it.
    form->resize(base);
    QTRY_COMPARE(form->size(), base);
    QTRY_VERIFY(scaling->settled());
    // The geometry must match to the pixel. Scaling from the current sizes instead of the original
    // ones would carry rounding errors over and fail here.
    for (const auto& [control, was] : built) {
        QCOMPARE(control->geometry(), was.place);
        QCOMPARE(control->font().pointSizeF(), was.pointSize);
    }
}

QTEST_MAIN(WindowScalingTest)
#include "tst_windowscaling.moc"
