// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassCommandLine.h"
#include "ClassWindow.h"
#include "CutEditorAccessible.h"
#include "QtJapanese.h"
#include "StandardStreams.h"
#include "SystemClassDialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    StandardStreams::prepare();
    QStringList files;
    if (const std::optional<int> exitCode = ClassCommandLine::handle(argc, argv, files)) {
        return *exitCode;
    }
    QApplication application(argc, argv);
    QtJapanese::install(application);
    CutEditorAccessible::install();
    // Lets a Wayland desktop match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ESP_CLASS_APP_ID));
    SystemClassDialogs dialogs;
    ClassWindow window(dialogs.services());
    window.show();
    window.openPaths(files);
    return QApplication::exec();
}
