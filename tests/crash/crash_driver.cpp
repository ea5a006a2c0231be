// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// One save of the program, through the real core, for the crash test: it
// sets up what the save needs, arms the preloaded fault shim (where there
// is one), saves, disarms it, and prints the outcome as one JSON line.
//   crash_driver summary <record> <state folder>   "記録する", as the trial window runs it
//   crash_driver append <record> <state folder>    "次"
//   crash_driver keep <state folder> <before> <trials>  the recovery file's rewrite
//   crash_driver start <state folder>              what a start does before its first window
//                                                  (the roll-backs armed, the offer not)
// The trials a run would have lost are kept in the state folder first, as
// the program keeps them after each answer.

#include "RecordFormat.h"
#include "RecordSaving.h"
#include "RecoveryFile.h"
#include "RecoveryStore.h"
#include "RollbackCopy.h"
#include "WrittenFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <dlfcn.h>

namespace {

using Arm = void (*)();
using Disarm = long (*)();

RecoveredTrials trialsOf(int count)
{
    RecoveredTrials trials;
    const QString marks = QString(count, QChar(u'○'));
    trials.summary = {QString::number(count),
                      QString::number(count / 2),
                      QStringLiteral("0.5"),
                      QStringLiteral("1.0"),
                      marks,
                      QStringLiteral("クラッシュ試験")};
    trials.typedName = QStringLiteral("record.txt");
    trials.recordPath = QStringLiteral("/nowhere/record.txt");
    trials.trials = count;
    trials.unsaved = count;
    trials.lastChange = QDateTime(QDate(2026, 12, 29), QTime(10, 0), Qt::UTC);
    return trials;
}

// Runs `save` between arming and disarming the shim; the calls it made.
long armed(const std::function<void()>& save)
{
    const auto arm = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "esp_fault_arm"));
    const auto disarm = reinterpret_cast<Disarm>(dlsym(RTLD_DEFAULT, "esp_fault_disarm"));
    if (arm) {
        arm();
    }
    save();
    return disarm ? disarm() : -1;
}

void print(const QJsonObject& outcome)
{
    std::puts(QJsonDocument(outcome).toJson(QJsonDocument::Compact).constData());
}

int saveRecord(bool summary, const QString& record, const QString& folder)
{
    RecoveryStore store(folder, [] { return QDateTime::currentDateTimeUtc(); });
    const RecoveredTrials trials = trialsOf(20);
    if (!store.keep(trials)) {
        std::fputs("the trials could not be kept\n", stderr);
        return 2;
    }
    WrittenFiles written;
    RecordSaving::Outcome outcome;
    const long calls = armed([&] {
        if (summary) {
            outcome = RecordSaving::saveSummary(record, RecordFormat::summaryLine(trials.summary),
                                                written, [] { return true; });
            if (outcome.saved()) {
                store.drop();
            }
        } else {
            const RecordFormat::Experimenter experimenter{
                QStringLiteral("山田"), QStringLiteral("2014/04/01"), QStringLiteral("2026/12/29"),
                QStringLiteral("10:00")};
            outcome = RecordSaving::appendExperimenter(
                record, RecordFormat::experimenterLine(experimenter), written, [] { return true; });
        }
    });
    print({{QStringLiteral("calls"), double(calls)},
           {QStringLiteral("saved"), outcome.saved()},
           {QStringLiteral("failure"), outcome.failure}});
    return 0;
}

// The run's first answer kept where `before` is 0, a later one otherwise.
int keep(const QString& folder, int before, int count)
{
    RecoveryStore store(folder, [] { return QDateTime::currentDateTimeUtc(); });
    if (before > 0 && !store.keep(trialsOf(before))) {
        std::fputs("the trials could not be kept\n", stderr);
        return 2;
    }
    bool kept = false;
    const long calls = armed([&] { kept = store.keep(trialsOf(count)); });
    print({{QStringLiteral("calls"), double(calls)}, {QStringLiteral("saved"), kept}});
    return 0;
}

int start(const QString& folder)
{
    QJsonArray messages;
    QStringList told;
    const long calls = armed([&] { told = RollbackCopy::rollBackUnfinished(folder); });
    for (const QString& message : told) {
        messages.append(message);
    }
    RecoveryStore store(folder, [] { return QDateTime::currentDateTimeUtc(); });
    QJsonArray offered;
    QJsonArray unreadable;
    for (const std::unique_ptr<RecoveryStore::LeftBehind>& file : store.leftBehind()) {
        if (const std::optional<RecoveredTrials> trials =
                RecoveryFile::replay(RecoveryStore::read(*file))) {
            offered.append(trials->trials);
        } else {
            unreadable.append(file->path());
        }
    }
    print({{QStringLiteral("calls"), double(calls)},
           {QStringLiteral("messages"), messages},
           {QStringLiteral("offered"), offered},
           {QStringLiteral("unreadable"), unreadable}});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString action = arguments.value(1);
    if ((action == QLatin1String("summary") || action == QLatin1String("append")) &&
        arguments.size() == 4) {
        return saveRecord(action == QLatin1String("summary"), arguments.at(2), arguments.at(3));
    }
    if (action == QLatin1String("keep") && arguments.size() == 5) {
        return keep(arguments.at(2), arguments.at(3).toInt(), arguments.at(4).toInt());
    }
    if (action == QLatin1String("start") && arguments.size() == 3) {
        return start(arguments.at(2));
    }
    std::fputs("usage: crash_driver summary|append <record> <state folder> | keep <state folder> "
               "<before> <trials> | start <state folder>\n",
               stderr);
    return 2;
}
