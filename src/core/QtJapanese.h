// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

class QCoreApplication;

// Qt's own texts (dialog buttons, context menus, command-line help) in
// Japanese, whatever the system locale: every text the user sees is
// Japanese. Without Debian's translation file the program still runs, with
// Qt's untranslated texts.
namespace QtJapanese {

// Installs the translator on `application`; returns whether it was found.
bool install(QCoreApplication& application);

} // namespace QtJapanese
