// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>

// What a screen reader finds in the three windows: every control by a name,
// and every text box with its text.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void everyControlHasAName();
};

void AccessibilityTest::everyControlHasAName()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    app.showViewer();
    QVERIFY(app.experimenterWindow() && app.viewerWindow());

    for (QWidget* window : {static_cast<QWidget*>(&app.trialWindow()),
                            static_cast<QWidget*>(app.experimenterWindow()),
                            static_cast<QWidget*>(app.viewerWindow())}) {
        int boxes = 0;
        const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(!controls.isEmpty());
        for (QWidget* control : controls) {
            auto* box = qobject_cast<TextBox*>(control);
            // A box is read through its editor, which takes the focus.
            QWidget* read = box ? box->editorWidget() : control;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(read);
            QVERIFY(accessible);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), control->metaObject()->className());
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                QCOMPARE(name, button->text());
            }
            if (auto* label = qobject_cast<QLabel*>(control)) {
                QCOMPARE(name, label->text());
            }
            if (box) {
                ++boxes;
                // Some boxes' handlers put their own text in its place.
                box->setText(QStringLiteral("12"));
                QAccessibleTextInterface* text = accessible->textInterface();
                QVERIFY(text);
                QCOMPARE(text->text(0, text->characterCount()), box->text());
            }
        }
        QVERIFY(boxes > 0);
    }
    QCOMPARE(
        QAccessible::queryAccessibleInterface(app.trialWindow().runningRecordBox()->editorWidget())
            ->text(QAccessible::Name),
        QStringLiteral("試行の記録"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(app.experimenterWindow()->nameBox()->editorWidget())
            ->text(QAccessible::Name),
        QStringLiteral("お名前"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
