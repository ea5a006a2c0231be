// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "CommandLine.h"
#include "CutEditorAccessible.h"
#include "DefaultServices.h"
#include "QtJapanese.h"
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
    // Record names are taken relative to the working folder, by the trial
    // window and the recovery file alike.
    if (!start.folder.isEmpty()) {
        QDir::setCurrent(start.folder);
    }
    QApplication application(argc, argv);
    QtJapanese::install(application);
    CutEditorAccessible::install();
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ESP_APP_ID));
    DefaultServices services;
    App app(services.services());
    app.trialWindow().recordFileBox()->setText(start.recordFile);
    app.presetExperimenter(start.name, start.birthDate);
    std::unique_ptr<StatusPipe> pipe;
    if (start.statusPipe) {
        pipe = std::make_unique<StatusPipe>(app);
    }
    app.start();
    return QApplication::exec();
}
