// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "QtDialogSettings.h"

#include <QSettings>

// The settings files are put below a file, which is never a folder: every
// read finds nothing, and every write fails before it creates a folder or a
// lock file. They stay there: the programs never want them.
namespace QtDialogSettings {

KeptAway::KeptAway()
{
    const QString belowAFile = QStringLiteral("/dev/null");
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::NativeFormat, scope, belowAFile);
    }
}

KeptAway::~KeptAway() = default;

} // namespace QtDialogSettings
