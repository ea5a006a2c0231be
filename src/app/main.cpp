// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "CommandLine.h"
#include "CutEditorAccessible.h"
#include "DefaultServices.h"
#include "QtJapanese.h"
#include "StandardStreams.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    StandardStreams::prepare();
    if (const std::optional<int> exitCode = CommandLine::handle(argc, argv)) {
        return *exitCode;
    }
    QApplication application(argc, argv);
    QtJapanese::install(application);
    CutEditorAccessible::install();
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ESP_APP_ID));
    DefaultServices services;
    App app(services.services());
    app.start();
    return QApplication::exec();
}
