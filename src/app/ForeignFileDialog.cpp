// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ForeignFileDialog.h"

#include "MessageBoxes.h"
#include "RecordSaving.h"

// Turns the kind of write into a question worded by RecordSaving and returns the user's answer.
bool ForeignFileDialog::writeAnyway(QWidget* parent, const QString& path, Write write)
{
    // Any value but Replace gets the experimenter question, so a new kind of write needs its own
    // case.
    const RecordSaving::Question question = write == Write::Replace
                                                ? RecordSaving::summaryQuestion(path)
                                                : RecordSaving::experimenterQuestion(path);
    return MessageBoxes::ask(parent, question.title, question.text, question.goOn, question.back);
}
