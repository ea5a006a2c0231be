// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// esp-records' way with a record file's text: its row, experimenter lines
// and trials included, and the row in the terminal table and the CSV.
#include "Cp932.h"
#include "FileRows.h"
#include "FuzzSupport.h"
#include "MarkExtraction.h"
#include "RecordsTable.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = Cp932::decode(bytes).value_or(QString());
    const FileRow row = rowOfText(QStringLiteral("a.txt"), text, Detail::Trials);
    if (row.ok()) {
        FUZZ_CHECK(row.hits <= row.trials && row.trials <= maxTrials);
        FUZZ_CHECK(row.triplets.size() == row.circleMarks + row.crossMarks);
        FUZZ_CHECK(MarkExtraction::extractMarks(text, 3).size() == row.triplets.size());
        FUZZ_CHECK(row.exactProbability >= 0 && row.exactProbability <= 1);
    } else {
        FUZZ_CHECK(row.triplets.isEmpty());
    }
    const QList<FileRow> rows = {row};
    const PooledRow pooled = pool(rows);
    for (const std::optional<int> columns : {std::optional<int>(), std::optional<int>(40)}) {
        const QString table = terminalTable(rows, pooled, columns);
        for (const QChar c : table) {
            FUZZ_CHECK(c == u'\n' || !(c.category() == QChar::Other_Control ||
                                       c.category() == QChar::Other_Format));
        }
    }
    FUZZ_CHECK(csvTable(rows, pooled).startsWith("\xEF\xBB\xBF"));
    FUZZ_CHECK(trialsCsv(rows).count('\n') == row.triplets.size() + 1);
    return 0;
}
