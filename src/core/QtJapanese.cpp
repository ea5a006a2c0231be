// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtJapanese {

bool install(QCoreApplication& application)
{
    // What Qt's translation leaves in English, from the program itself.
    auto* more = new QTranslator(&application);
    if (more->load(QStringLiteral(":/translations/qtbase_more_ja.qm"))) {
        QCoreApplication::installTranslator(more);
    } else {
        delete more;
    }
    // Owned by the application, so that it lasts as long as the texts it gives.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtJapanese
