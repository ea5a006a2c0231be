// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "SharedState.h"
#include "TextBox.h"
#include "TrialWindow.h"
#include "ViewerWindow.h"
#include "WindowScaling.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>

// Every value the program puts in a box shows whole, on one line, in the
// box as the layout tables size it: checked on the box as it is drawn,
// against the same text drawn with room to spare. The suite runs again at
// 150 % (QT_SCALE_FACTOR) and in a Japanese locale.
class ValuesWholeTest : public QObject
{
    Q_OBJECT

public:
    enum class Window { Trial, Experimenter, Viewer };
    Q_ENUM(Window)

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void shownWhole_data();
    void shownWhole();
};

namespace {

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The columns and rows that hold ink.
QRect inkExtent(const QImage& image)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y))) {
                extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

// What the editor draws inside its frame, in device pixels.
QImage textArea(const TextBox& box)
{
    QWidget* editor = box.editorWidget();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        return plain->viewport()->grab().toImage();
    }
    const int frame = editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, editor);
    return editor->grab(editor->rect().adjusted(frame, frame, -frame, -frame)).toImage();
}

// The text drawn on white in the editor's font, with room on every side.
QImage drawnWithRoom(const QString& text, const QFont& font, qreal ratio)
{
    const QFontMetricsF metrics(font);
    const QSizeF room(metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height());
    QImage image((room * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2 * metrics.height(), metrics.height() + metrics.ascent()), text);
    return image;
}

} // namespace

void ValuesWholeTest::shownWhole_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<double>("growth");
    const QStringList counts{QStringLiteral("0"), QStringLiteral("9999"), QStringLiteral("32767")};
    const struct
    {
        Window window;
        const char* box;
        QStringList values;
    } boxes[] = {
        {Window::Trial,
         "偶然で出る率",
         {QStringLiteral("50.000%"), QStringLiteral("20.720%"), QStringLiteral("0.001%"),
          QStringLiteral("上欄に表示")}},
        {Window::Trial,
         "超能力度",
         {QStringLiteral("2.00"), QStringLiteral("48.26"), QStringLiteral("200000.00"),
          QStringLiteral("12345678901.00"), QStringLiteral("∞")}},
        {Window::Trial, "○当たり数", counts},
        {Window::Trial, "×当たり数", counts},
        {Window::Trial, "合計当たり数", counts},
        {Window::Trial, "試行数", counts},
        {Window::Trial, "i", counts},
        {Window::Experimenter,
         "実験日",
         {QStringLiteral("2026/12/29"), QStringLiteral("2088/08/28")}},
        {Window::Viewer, "ファイル名", {QStringLiteral("sample.txt"), QStringLiteral("記録1.txt")}},
        {Window::Experimenter,
         "時",
         {QStringLiteral("3:45:39"), QStringLiteral("23:58:08"), QStringLiteral("0:00:00")}},
    };
    for (const QLocale& locale : {QLocale(QLocale::Japanese, QLocale::Japan), QLocale::c()}) {
        for (const auto& box : boxes) {
            QTest::addRow("%s, %s", qPrintable(locale.name()), box.box)
                << locale << box.window << QString::fromUtf8(box.box) << box.values << 1.0;
        }
    }
    // The window grown, its fonts with it.
    for (const auto& box : boxes) {
        QTest::addRow("grown 1.7 times, %s", box.box)
            << QLocale(QLocale::Japanese, QLocale::Japan) << box.window
            << QString::fromUtf8(box.box) << box.values << 1.7;
    }
}

void ValuesWholeTest::shownWhole()
{
    QFETCH(QLocale, locale);
    QFETCH(Window, window);
    QFETCH(QString, box);
    QFETCH(QStringList, values);
    QFETCH(double, growth);
    QLocale::setDefault(locale);
    FakeServices fake;
    SharedState shared;
    std::unique_ptr<QWidget> form;
    if (window == Window::Trial) {
        form = std::make_unique<TrialWindow>(shared, fake.services);
    } else if (window == Window::Experimenter) {
        form = std::make_unique<ExperimenterWindow>(shared, fake.services);
    } else {
        form = std::make_unique<ViewerWindow>(shared, fake.services);
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (growth != 1.0) {
        const QSize grown = form->size() * growth;
        form->resize(grown);
        QTRY_COMPARE(form->size(), grown);
        const auto* scaling = form->findChild<WindowScaling*>();
        QVERIFY(scaling);
        QTRY_VERIFY(scaling->settled());
    }
    TextBox* shown = nullptr;
    for (TextBox* candidate : form->findChildren<TextBox*>()) {
        if (candidate->accessibleName() == box) {
            shown = candidate;
        }
    }
    QVERIFY(shown);
    // The window's own rules (the counter box shows the counter, the time
    // box the time) would replace the text; the box's own fitting stays.
    QObject::disconnect(shown, &TextBox::changed, form.get(), nullptr);
    const qreal ratio = form->devicePixelRatioF();

    for (const QString& value : values) {
        shown->setText(value);
        // A new font lays the box's editor out anew, as the event loop
        // would before the next paint.
        QCoreApplication::sendPostedEvents();
        const QImage area = textArea(*shown);
        const QRect ink = inkExtent(area);
        const QRect room = inkExtent(drawnWithRoom(value, shown->editorWidget()->font(), ratio));
        const QString where =
            QStringLiteral(
                "%1: ink %2 px of %3 px wide, %4 px drawn freely; rows %5-%6 of %7, %8 pt")
                .arg(value)
                .arg(ink.width())
                .arg(area.width())
                .arg(room.width())
                .arg(ink.top())
                .arg(ink.bottom())
                .arg(area.height())
                .arg(shown->editorWidget()->font().pointSizeF());
        QVERIFY2(!ink.isEmpty(), qPrintable(where));
        // Nothing runs into the edges, where a cut would be...
        QVERIFY2(ink.left() > 0 && ink.right() < area.width() - 1, qPrintable(where));
        QVERIFY2(ink.top() > 0 && ink.bottom() < area.height() - 1, qPrintable(where));
        // ...and nothing is missing, on a hidden line or outside.
        QVERIFY2(ink.width() >= room.width() - 2 && ink.height() >= room.height() - 2,
                 qPrintable(where));
    }
}

QTEST_MAIN(ValuesWholeTest)
#include "tst_valueswhole.moc"
