// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// extractMarks against the plain reading of its rule. The first byte picks
// the step; the second whether the text is spelled from the characters a
// record is made of (most inputs) or taken as raw UTF-16.
#include "FuzzSupport.h"
#include "MarkExtraction.h"

#include <cstdint>
#include <cstring>

namespace {

const QString alphabet = QStringLiteral("oxo○×コメント　 OXｏ\r\n\"");

QString spelled(const uint8_t* data, size_t size)
{
    QString text;
    text.reserve(static_cast<qsizetype>(size));
    for (size_t i = 0; i < size; ++i) {
        text += alphabet.at(data[i] % alphabet.size());
    }
    return text;
}

QString raw(const uint8_t* data, size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int step = 1 + data[0] % 5;
    const QString text = (data[1] & 1) ? raw(data + 2, size - 2) : spelled(data + 2, size - 2);
    const QString marks = MarkExtraction::extractMarks(text, step);
    FUZZ_CHECK(marks == FuzzSupport::referenceMarks(text, step));
    return 0;
}
