// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DateTimeText.h"

#include <QLocale>
#include <QTest>

// The date and time texts of the boxes and the record, and of every other
// date shown. The tests run in a Japanese system locale under wine and in
// C.UTF-8 on Linux; both give Japanese Windows' default forms, which the
// records of a class share, whatever locale a program pinned.
class DateTimeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sameFormsInEveryLocale_data();
    void sameFormsInEveryLocale();
    void dateAndTimeIsLocal();
};

void DateTimeTextTest::sameFormsInEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    const QDateTime early(QDate(2026, 12, 29), QTime(3, 45, 39));
    const QDateTime late(QDate(2027, 1, 2), QTime(23, 5, 7));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QLocale c = QLocale::c();
    QTest::newRow("Japanese, before dawn")
        << japanese << early << QStringLiteral("2026/12/29") << QStringLiteral("3:45:39");
    QTest::newRow("Japanese, late")
        << japanese << late << QStringLiteral("2027/01/02") << QStringLiteral("23:05:07");
    QTest::newRow("C, before dawn")
        << c << early << QStringLiteral("2026/12/29") << QStringLiteral("3:45:39");
    QTest::newRow("English, before dawn")
        << english << early << QStringLiteral("2026/12/29") << QStringLiteral("3:45:39");
    QTest::newRow("German, late") << QLocale(QLocale::German, QLocale::Germany) << late
                                  << QStringLiteral("2027/01/02") << QStringLiteral("23:05:07");
}

void DateTimeTextTest::sameFormsInEveryLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, moment);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QLocale::setDefault(locale);
    QCOMPARE(DateTimeText::shortDate(moment.date()), date);
    QCOMPARE(DateTimeText::longTime(moment.time()), time);
    QCOMPARE(DateTimeText::dateAndTime(moment), date + QLatin1Char(' ') + time);
}

void DateTimeTextTest::dateAndTimeIsLocal()
{
    // A moment kept in UTC, as the recovery file keeps it, shows in the
    // local time (UTC here, TZ=UTC).
    const QDateTime utc(QDate(2026, 12, 29), QTime(3, 45, 39), Qt::UTC);
    QCOMPARE(DateTimeText::dateAndTime(utc), QStringLiteral("2026/12/29 3:45:39"));
    const QDateTime tokyo = utc.toOffsetFromUtc(9 * 3600);
    QCOMPARE(DateTimeText::dateAndTime(tokyo), QStringLiteral("2026/12/29 3:45:39"));
}

QTEST_APPLESS_MAIN(DateTimeTextTest)
#include "tst_datetimetext.moc"
