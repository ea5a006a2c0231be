// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFileIconProvider>

// Icons and file types for the open-file dialog, taken from a file's kind and
// name alone. Qt's own provider reads a file's first bytes to tell its type,
// and reading may wait for good (/proc/kmsg, a file on a hung network disk)
// or use up what it reads; the dialog asks for every file it lists and for
// every path typed into it, so it must never read one.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
