// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "CommandLine.h"
#include "CutEditorAccessible.h"
#include "DefaultServices.h"
#include "ProgramFolders.h"
#include "QtJapanese.h"
#include "RecoveryStore.h"
#include "StandardStreams.h"
#include "StatusPipe.h"
#include "TextBox.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char* argv[])
{
    StandardStreams::prepare();
    CommandLine::Start start;
    if (const std::optional<int> exitCode = CommandLine::handle(argc, argv, start)) {
        return *exitCode;
    }
    QApplication application(argc, argv);
    QtJapanese::install(application);
    CutEditorAccessible::install();
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ESP_APP_ID));
    // Record names are taken relative to the working folder, by the trial
    // window and the recovery file alike. Portable, everything stays beside
    // the programs; a folder named on the command line comes before either.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const bool portable = ProgramFolders::isPortable(programFolder);
    QString problem;
    if (portable) {
        problem = ProgramFolders::enter(ProgramFolders::recordsFolder(programFolder));
    } else if (start.documents) {
        // Where Documents cannot be entered, the program starts where it was
        // started; a bare name is then saved there, as on any start.
        ProgramFolders::enter(ProgramFolders::documentsFolder());
    }
    if (!start.folder.isEmpty()) {
        QDir::setCurrent(start.folder);
    }
    DefaultServices services(portable ? ProgramFolders::recoveryFolder(programFolder)
                                      : RecoveryStore::defaultFolder());
    App app(services.services());
    app.trialWindow().recordFileBox()->setText(start.recordFile);
    app.presetExperimenter(start.name, start.birthDate);
    std::unique_ptr<StatusPipe> pipe;
    if (start.statusPipe) {
        pipe = std::make_unique<StatusPipe>(app);
    }
    // Once, before anything is tried: the run can go on, but nothing it
    // makes can be kept.
    app.start(problem);
    return QApplication::exec();
}
