// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SavingFixture.h"

#include <QDir>
#include <QLocale>

SavingFixture::SavingFixture()
{
    // The default is process-wide and reaches only QLocale objects made later, so construct the
    // fixture before the windows under test.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

SavingFixture::~SavingFixture()
{
    QLocale::setDefault(QLocale::c());
}

bool SavingFixture::folderIsEmpty() const
{
    return QDir(path()).isEmpty();
}
