// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassCommandLine.h"
#include "ClassWindow.h"
#include "ProgramFolders.h"
#include "QtJapanese.h"
#include "StandardStreams.h"
#include "SystemClassDialogs.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    StandardStreams::prepare();
    QStringList files;
    if (const std::optional<int> exitCode = ClassCommandLine::handle(argc, argv, files)) {
        return *exitCode;
    }
    QApplication application(argc, argv);
    QtJapanese::install(application);
    // Portable, the experiment's record files are beside the programs; the
    // folder is the experiment's to make.
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (ProgramFolders::isPortable(programFolder)) {
        QDir::setCurrent(ProgramFolders::recordsFolder(programFolder));
    }
    // Lets a Wayland desktop match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ESP_CLASS_APP_ID));
    SystemClassDialogs dialogs;
    ClassWindow window(dialogs);
    window.show();
    window.openPaths(files);
    return QApplication::exec();
}
