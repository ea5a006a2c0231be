// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// One pupil's program as the folder sees it: "record_writer PATH TRIALS
// NAME" saves the summary of TRIALS trials, half of them hits, through the
// experiment's own saves, then rounds of trials saved again in place and
// the experimenter line appended by "次", as a pupil at a PC of the room
// does. Exit status 0 once everything is saved.
#include "RecordFormat.h"
#include "RecordSaving.h"
#include "WrittenFiles.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        return 2;
    }
    const QString path = arguments.at(1);
    const int trials = arguments.at(2).toInt();
    WrittenFiles written;
    const auto never = [] { return false; };
    // Fewer trials first, then all of them: the second save goes in place
    // of the first, as a pupil's second 記録する does.
    for (const int taken : {trials / 2, trials}) {
        RecordFormat::Summary summary;
        for (int trial = 0; trial < taken; ++trial) {
            summary.record += trial % 2 == 0 ? QStringLiteral("oo○") : QStringLiteral("ox×");
        }
        summary.trials = QString::number(taken);
        summary.hits = QString::number((taken + 1) / 2);
        summary.chanceProbability = QStringLiteral("50.000%");
        summary.espDegree = QStringLiteral("2.00");
        if (!RecordSaving::saveSummary(path, RecordFormat::summaryLine(summary), written, never)
                 .saved()) {
            return 1;
        }
    }
    RecordFormat::Experimenter experimenter;
    experimenter.name = arguments.at(3);
    experimenter.date = QStringLiteral("2026/12/29");
    experimenter.time = QStringLiteral("10:00:00");
    return RecordSaving::appendExperimenter(path, RecordFormat::experimenterLine(experimenter),
                                            written, never)
                   .saved()
               ? 0
               : 1;
}
