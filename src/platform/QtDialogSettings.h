// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

// Qt's own file dialogs read their last folder, history and view from the
// user's "QtProject" settings when they are built and write them back when
// they are destroyed, and offer no option to do neither; the programs keep
// nothing between runs.
namespace QtDialogSettings {

// Points those settings below a file, which is never a folder: every read
// finds nothing, and every write fails before it creates a folder or a lock
// file. Call before the first dialog is built.
void keepAway();

} // namespace QtDialogSettings
