// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecordFormat.h"
#include "Services.h"

#include <QString>
#include <QStringList>

class QWidget;
class WrittenFiles;

// One save as the user sees it, the same for "記録する", "次" and a recovered
// run: the line is made from the fields and written, after the question
// before a file this run did not write; a failure, or characters stored as
// "?", is told to the user over `parent`. True when the line is in the file.
// A failure or going back from the question leaves the caller's fields as
// they are, to be saved again.
class SaveStep
{
public:
    SaveStep(Services& services, WrittenFiles& written);

    // What the user is to be told goes into `told` instead of a message
    // box: for many saves in a row, told once at their end.
    void tellInto(QStringList* told) { m_told = told; }

    // The summary line as the whole content of the file.
    bool saveSummary(QWidget* parent, const QString& path, const RecordFormat::Summary& summary);
    // An experimenter line added at the end of the file.
    bool appendExperimenter(QWidget* parent, const QString& path,
                            const RecordFormat::Experimenter& experimenter);

private:
    bool save(QWidget* parent, const QString& path, const QString& line,
              ForeignFileQuestion::Write write);

    Services& m_services;
    WrittenFiles& m_written;
    QStringList* m_told = nullptr;
};
