// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "AnnouncementLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Presents the label to screen readers as a status bar whose name is the text it shows at that
// moment. The label's constructor registers the factory that creates this interface, and
// announce() sets the text before it sends the event, so that a reader asking for the name gets
// the new one.
class AnnouncementAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncementAccessible(QWidget* label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* announcementAccessible(const QString& className, QObject* object)
{
    // Other classes get nullptr, which leaves them to the other factories and Qt's own.
    if (className == QLatin1String(AnnouncementLabel::staticMetaObject.className()) &&
        object != nullptr && object->isWidgetType()) {
        return new AnnouncementAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

AnnouncementLabel::AnnouncementLabel(QWidget* parent) : QLabel(parent)
{
    // A static local is initialised once, so further labels do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(announcementAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    setAccessibleDescription(QStringLiteral("お知らせ"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void AnnouncementLabel::announce(const QString& text)
{
    setText(text);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}
