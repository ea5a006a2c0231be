// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "TestFiles.h"

#include <QByteArray>

// What the tests that save through the windows share: a folder of their own
// for the record file, and the Japanese locale that the date and time boxes
// are written in, put back to C when the fixture goes. Files are read back
// with TestFiles::readRaw.
class SavingFixture : public TestFolder
{
public:
    SavingFixture();
    ~SavingFixture();
    SavingFixture(const SavingFixture&) = delete;
    SavingFixture& operator=(const SavingFixture&) = delete;

    bool folderIsEmpty() const;
};

// The parts of an experimenter line in code page 932, spelled out byte for
// byte so that a change of the record format shows, as the program writes
// them on FakeClock's day and time. A line is a name part, a birth date part
// and the day and time.
namespace ExperimenterLineBytes {

// "氏名　鈴木一  " and "氏名　        ": the name 鈴木一, or none, up to the next
// print zone.
inline QByteArray suzuki()
{
    return QByteArray::fromHex("8e8196bc814097e996d888ea2020");
}
inline QByteArray noName()
{
    return QByteArray::fromHex("8e8196bc81402020202020202020");
}

// "生年月日　1990/01/02        " and "生年月日　    ".
inline QByteArray born19900102()
{
    return QByteArray::fromHex("90b6944e8c8e93fa8140313939302f30312f30322020202020202020");
}
inline QByteArray noBirthDate()
{
    return QByteArray::fromHex("90b6944e8c8e93fa814020202020");
}

// "2026/12/20日  9:05:07時" and CR LF.
inline QByteArray fakeClockDayAndTime()
{
    return QByteArray::fromHex("323032362f31322f323093fa2020393a30353a30378e9e0d0a");
}

} // namespace ExperimenterLineBytes
