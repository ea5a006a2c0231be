// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;

// The options every executable of the project offers, in the same words.
// Qt's own help option is not used: it also offers --help-all, which lists
// Qt's options that these programs refuse, and its description has no
// Japanese in Qt's translation.
namespace StandardOptions {

struct Options
{
    QCommandLineOption help;    // -h, --help
    QCommandLineOption version; // -v, --version
};

Options add(QCommandLineParser& parser);

// "name version" and a line break, as -v/--version prints it.
QString versionLine();

// What a usage error (an unknown option, a missing or unexpected argument)
// prints to standard error: "name: " and the reason, then where the help
// is, each ending in a line break; the program then ends with
// usageErrorStatus.
QString usageError(const QString& reason);
inline constexpr int usageErrorStatus = 2;

} // namespace StandardOptions
