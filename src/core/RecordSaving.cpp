// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordSaving.h"

#include "Cp932.h"
#include "MessageText.h"
#include "RecordFile.h"

#include <QList>

namespace RecordSaving {

namespace {

enum class Kind { Summary, Experimenter };

QString retryHint(Kind kind)
{
    if (kind == Kind::Summary) {
        return QStringLiteral(
            "試行の結果はそのまま残っています。"
            "「記録するファイル」の名前を直して、もう一度「記録する」を押して下さい。");
    }
    return QStringLiteral("入力した内容はそのまま残っています。"
                          "「記録するファイル」の名前を直して、もう一度「次」を押して下さい。");
}

QString unmappableMessage(const QString& path, const QString& unmappable)
{
    QString listed;
    const QList<uint> codePoints = unmappable.toUcs4();
    for (const uint codePoint : codePoints) {
        listed += QStringLiteral("「") + MessageText::character(codePoint) + QStringLiteral("」");
    }
    return QStringLiteral("記録ファイル「%1」には次の文字を記録できないため、"
                          "「%2」に置き換えて記録しました。\n%3")
        .arg(MessageText::path(path), QString(QLatin1Char(Cp932::substitute)), listed);
}

Outcome save(Kind kind, const QString& path, const QString& line)
{
    const Cp932::Encoded encoded = Cp932::encode(line);
    RecordFile::WriteResult written;
    if (!encoded.ok) {
        written.error = QStringLiteral("記録ファイル「%1」に書き込めませんでした。\n"
                                       "シフトJISの文字に変換する仕組みが使えません。")
                            .arg(MessageText::path(path));
    } else if (kind == Kind::Summary) {
        written = RecordFile::replace(path, encoded.bytes);
    } else {
        written = RecordFile::append(path, encoded.bytes);
    }
    Outcome outcome;
    if (!written.ok) {
        outcome.failure = written.error + QLatin1Char('\n') + retryHint(kind);
        return outcome;
    }
    outcome.saved = true;
    if (!encoded.unmappable.isEmpty()) {
        outcome.notice = unmappableMessage(path, encoded.unmappable);
    }
    return outcome;
}

} // namespace

Outcome saveSummary(const QString& path, const QString& line)
{
    return save(Kind::Summary, path, line);
}

Outcome appendExperimenter(const QString& path, const QString& line)
{
    return save(Kind::Experimenter, path, line);
}

} // namespace RecordSaving
