// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// The viewer's way with a record file: read it whole from disk and decode
// it, pull out its marks with both steps, and plot them.
#include "Cp932.h"
#include "FuzzSupport.h"
#include "MarkExtraction.h"
#include "RecordFile.h"
#include "WalkDrawing.h"
#include "WalkValues.h"

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Names the one scratch file that every input overwrites; it stays empty until the file exists, so
// the exit handler has nothing to unlink before that.
std::string recordPath;

void removeRecord()
{
    if (!recordPath.empty()) {
        ::unlink(recordPath.c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkstemp replaces the six X's in place, so they
    // must end the string and the buffer must be writable.
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/esp-record-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    FUZZ_CHECK(fd >= 0);
    ::close(fd);
    recordPath = pattern;
    std::atexit(removeRecord);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Mode "wb" truncates, so no tail of a longer earlier input is left. An empty input passes
    // too: fwrite returns 0, which equals size.
    std::FILE* file = std::fopen(recordPath.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    // Closing flushes the buffered bytes, so it has to come before the read below.
    FUZZ_CHECK(std::fclose(file) == 0);

    const RecordFile::ReadResult read = RecordFile::read(QString::fromStdString(recordPath));
    FUZZ_CHECK(read.ok);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FUZZ_CHECK(read.text == Cp932::decode(bytes).value_or(QString()));

    for (const int step : {3, 1}) {
        const QString marks = MarkExtraction::extractMarks(read.text, step);
        FUZZ_CHECK(marks == FuzzSupport::referenceMarks(read.text, step));
        // One value more than marks: no marks still give one value, three give four.
        FUZZ_CHECK(walkValues(marks).size() == static_cast<size_t>(marks.size()) + 1);
        QImage picture(96, 64, QImage::Format_RGB32);
        WalkDrawing::drawWalk(picture, marks);
    }
    return 0;
}
