// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "QtDialogSettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace QtDialogSettings {

void keepAway()
{
    // /dev/null serves here; on Windows, where the settings would go to the
    // registry, they are made files first and put below the program's own
    // executable.
#ifdef Q_OS_WIN
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QString belowAFile = QCoreApplication::applicationFilePath();
    const QSettings::Format format = QSettings::IniFormat;
#else
    const QString belowAFile = QStringLiteral("/dev/null");
    const QSettings::Format format = QSettings::NativeFormat;
#endif
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(format, scope, belowAFile);
    }
}

} // namespace QtDialogSettings
