// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SaveStep.h"

#include "RecordSaving.h"

#include <QPointer>
#include <QWidget>

// Takes a save from record fields to disk in one pass: each public method renders its fields as a
// line and names the kind of write, and the shared private step runs the matching RecordSaving
// call and reports the result. The services and the list of written files are held by reference,
// so both must outlive this object.
SaveStep::SaveStep(Services& services, WrittenFiles& written)
    : m_services(services), m_written(written)
{
}

bool SaveStep::saveSummary(QWidget* parent, const QString& path,
                           const RecordFormat::Summary& summary)
{
    return save(parent, path, RecordFormat::summaryLine(summary),
                ForeignFileQuestion::Write::Replace);
}

bool SaveStep::appendExperimenter(QWidget* parent, const QString& path,
                                  const RecordFormat::Experimenter& experimenter)
{
    return save(parent, path, RecordFormat::experimenterLine(experimenter),
                ForeignFileQuestion::Write::Append);
}

bool SaveStep::save(QWidget* parent, const QString& path, const QString& line,
                    ForeignFileQuestion::Write write)
{
    // The question runs its own event loop, in which the window asking may
    // go: what is told then stands in front of no window.
    const QPointer<QWidget> asking(parent);
    // Captures locals of this function by reference, so the callback must not be kept after save
    // returns.
    const RecordSaving::GoOnQuestion goOn = [this, &asking, &path, write] {
        return m_services.foreignFileQuestion.writeAnyway(asking.data(), path, write);
    };
    const RecordSaving::Outcome outcome =
        write == ForeignFileQuestion::Write::Replace
            ? RecordSaving::saveSummary(path, line, m_written, goOn)
            : RecordSaving::appendExperimenter(path, line, m_written, goOn);
    // The message and the result are independent: a line can be saved and still bring a message,
    // so a message alone does not mean failure.
    const QString message = outcome.message();
    if (!message.isEmpty()) {
        if (m_told != nullptr) {
            m_told->append(message);
        } else {
            m_services.notifier.warn(asking.data(), message);
        }
    }
    return outcome.saved();
}
