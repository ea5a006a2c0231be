// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileRows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The rows of FileRows.h written out: as a table for a terminal, and as CSV
// for a spreadsheet or R. Characters that would not show as themselves
// (controls, U+202E and the like) appear as their code points, "U+202E".

// The aligned table for a terminal, lines ending in "\n". Every column,
// unless `columns` is given and that table is wider: then a narrow form of
// the file, 試行数, 的中数, the exact probability and z (Stouffer's Z in the
// pooled row), its file names elided to fit.
QString terminalTable(const QList<FileRow>& rows, const PooledRow& pooled,
                      std::optional<int> columns = std::nullopt);

// UTF-8 with a byte-order mark, lines ending in CR LF, one header row, then
// one row per file and the pooled row; the first column, 種類, tells the
// files ("ファイル") from the totals ("合計"). Numbers in C-locale form.
QByteArray csvTable(const QList<FileRow>& rows, const PooledRow& pooled);

// One CSV row per trial, for R's long format: file, trial number, guess,
// target (as "○" and "×") and hit (1 or 0). The rows need their triplets
// (Detail::Trials); rows that failed or repeat another add nothing.
QByteArray trialsCsv(const QList<FileRow>& rows);
