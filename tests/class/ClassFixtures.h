// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Record files as the experiment writes them, for the class window's tests.
namespace ClassFixtures {

struct Pupil
{
    int trials = 10;
    int hits = 5; // the first `hits` trials hit, the rest miss
    QString name = QStringLiteral("山田 花子");
    QString birthDate = QStringLiteral("2014/4/1");
    QString date = QStringLiteral("2026/12/20");
    QString comment = QStringLiteral("一回目");
    QString storedProbability = QStringLiteral("12.345%");
};

// The summary line and one experimenter line.
QString recordText(const Pupil& pupil);
QByteArray recordBytes(const Pupil& pupil);
[[nodiscard]] bool writeRecord(const QString& path, const Pupil& pupil);
[[nodiscard]] bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace ClassFixtures
