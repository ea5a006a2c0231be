// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "CommandLine.h"
#include "DefaultServices.h"
#include "ProgramFolders.h"
#include "QtJapanese.h"
#include "RecoveryStore.h"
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
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ESP_APP_ID));
    const QString programFolder = QCoreApplication::applicationDirPath();
    const bool portable = ProgramFolders::isPortable(programFolder);
    const QString problem =
        portable ? ProgramFolders::enter(ProgramFolders::recordsFolder(programFolder)) : QString();
    DefaultServices services(portable ? ProgramFolders::recoveryFolder(programFolder)
                                      : RecoveryStore::defaultFolder());
    App app(services.services());
    // Once, before anything is tried: the run can go on, but nothing it
    // makes can be kept.
    app.start(problem);
    return QApplication::exec();
}
