// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordSaving.h"

#include "Cp932.h"
#include "MessageText.h"
#include "RecordFile.h"
#include "WrittenFiles.h"

#include <QList>

#include <algorithm>

namespace RecordSaving {

namespace {

// Turns a line into code page 932 bytes, has RecordFile write them and reports the result as an
// Outcome. Both public saves run through save(), where Kind picks between replacing and appending
// and selects the retry hint. During the write a callback looks the found file up in WrittenFiles
// and calls goOn only for an existing file not noted there. A successful write is then noted, so
// that later saves can recognise the file. The question texts are built apart from this; save()
// sees only the answer.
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
    // Code points rather than UTF-16 units, so a character stored as a surrogate pair is listed
    // and counted once.
    const QList<uint> codePoints = unmappable.toUcs4();
    const qsizetype shown = std::min(codePoints.size(), listedUnstorable);
    for (qsizetype i = 0; i < shown; ++i) {
        listed +=
            QStringLiteral("「") + MessageText::character(codePoints.at(i)) + QStringLiteral("」");
    }
    // With 45 code points, 40 are listed and "ほか 5 文字" follows; with exactly 40 nothing is added.
    if (shown < codePoints.size()) {
        listed += QStringLiteral("ほか %1 文字").arg(codePoints.size() - shown);
    }
    return QStringLiteral("記録ファイル「%1」には次の文字を記録できないため、"
                          "「%2」に置き換えて記録しました。\n%3")
        .arg(MessageText::path(path), QString(QLatin1Char(Cp932::substitute)), listed);
}

Outcome save(Kind kind, const QString& path, const QString& line, WrittenFiles& writtenFiles,
             const GoOnQuestion& goOn)
{
    const Cp932::Encoded encoded = Cp932::encode(line);
    // Asked after the name is resolved and before a byte is written: the
    // answer is about the very file that is then written.
    FileOpening::Identity found;
    // Stays false if the write fails before the callback runs, and the failure branch below then
    // notes nothing.
    bool foundOurs = false;
    const RecordFile::BeforeWriting beforeWriting = [&](const RecordFile::Found& file) {
        found = file.identity;
        foundOurs = file.existingFile && writtenFiles.contains(file.identity, file.state);
        // The order matters: a new file or one of the run's own goes on without calling goOn, so
        // the user is asked only about existing content from elsewhere.
        return !file.existingFile || foundOurs || goOn();
    };
    RecordFile::WriteResult written;
    if (!encoded.ok) {
        // No write is tried here; `written` keeps its default status Failed, so the switch below
        // handles this like a failed write and adds the retry hint.
        written.reason.text = QStringLiteral("シフトJISの文字に変換する仕組みが使えません。");
        written.error = QStringLiteral("記録ファイル「%1」に書き込めませんでした。\n%2")
                            .arg(MessageText::path(path), written.reason.text);
    } else if (kind == Kind::Summary) {
        written = RecordFile::replace(path, encoded.bytes, beforeWriting);
    } else {
        written = RecordFile::append(path, encoded.bytes, beforeWriting);
    }
    Outcome outcome;
    switch (written.status) {
    case RecordFile::WriteStatus::Declined:
        // failure and notice stay empty, so message() has nothing to tell after the user went
        // back.
        outcome.result = Result::WentBack;
        return outcome;
    case RecordFile::WriteStatus::Failed:
        outcome.result = Result::Failed;
        // A failed write changed the file's times, if nothing else: the run's
        // own file stays its own for the next try.
        if (foundOurs && written.identity == found) {
            writtenFiles.add(found, written.identity, written.state);
        }
        outcome.failure = written.error + QLatin1Char('\n') + retryHint(kind);
        outcome.reason = written.reason;
        return outcome;
    case RecordFile::WriteStatus::Written:
        break;
    }
    outcome.result = Result::Saved;
    // Takes the identity from before and after, since a replace through a temporary file can leave
    // a different file under the name. A file the user agreed to write over is noted here too.
    writtenFiles.add(found, written.identity, written.state);
    if (!encoded.unmappable.isEmpty()) {
        outcome.notice = unmappableMessage(path, encoded.unmappable);
    }
    return outcome;
}

Question question(const QString& path, const QString& consequence, const QString& goOn)
{
    return {QStringLiteral("記録ファイルの確認"),
            QStringLiteral("ファイル「%1」は、このプログラムを起動してから記録したファイルでは"
                           "ありません。\n%2\n戻ると、何も書き込みません。")
                .arg(MessageText::path(path), consequence),
            goOn, QStringLiteral("戻る")};
}

} // namespace

Outcome saveSummary(const QString& path, const QString& line, WrittenFiles& written,
                    const GoOnQuestion& goOn)
{
    return save(Kind::Summary, path, line, written, goOn);
}

Outcome appendExperimenter(const QString& path, const QString& line, WrittenFiles& written,
                           const GoOnQuestion& goOn)
{
    return save(Kind::Experimenter, path, line, written, goOn);
}

Question summaryQuestion(const QString& path)
{
    return question(path,
                    QStringLiteral("置き換えると、このファイルの今の内容はすべて消えて、"
                                   "今回の結果だけになります。"),
                    QStringLiteral("置き換える"));
}

Question experimenterQuestion(const QString& path)
{
    return question(
        path, QStringLiteral("書き足すと、このファイルの終わりに実験者の記録が1行加わります。"),
        QStringLiteral("書き足す"));
}

} // namespace RecordSaving
