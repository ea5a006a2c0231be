// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassCommandLine.h"
#include "ClassWindow.h"
#include "CutEditorAccessible.h"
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
    QString classFolder;
    if (const std::optional<int> exitCode =
            ClassCommandLine::handle(argc, argv, files, &classFolder)) {
        return *exitCode;
    }
    QApplication application(argc, argv);
    QtJapanese::install(application);
    CutEditorAccessible::install();
    // Portable, the experiment's record files are beside the programs; the
    // folder is the experiment's to make.
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (ProgramFolders::isPortable(programFolder)) {
        QDir::setCurrent(ProgramFolders::recordsFolder(programFolder));
    }
    // Lets a Wayland desktop match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ESP_CLASS_APP_ID));
    SystemClassDialogs dialogs;
    ClassWindow window(dialogs.services());
    // Installed side by side; a build tree or a test names it instead.
    QString experiment = qEnvironmentVariable("ESP_EXPERIMENT_PROGRAM");
    if (experiment.isEmpty()) {
#ifdef Q_OS_WIN
        const QString program = QStringLiteral("esp-experiment.exe");
#else
        const QString program = QStringLiteral("esp-experiment");
#endif
        experiment = QDir(QCoreApplication::applicationDirPath()).filePath(program);
    }
    window.setExperimentProgram(experiment);
    window.show();
    window.setClassFolder(classFolder);
    window.openPaths(files);
    return QApplication::exec();
}
