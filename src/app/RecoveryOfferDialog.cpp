// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryOfferDialog.h"

#include "DateTimeText.h"
#include "MessageText.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Asks the user, in a modal dialog, what to do with trials that earlier runs left: offer() for one
// run, with an editable file name, and offerAll() for several, in a table. Each button closes its
// dialog with one of these results, which the two methods turn into the choice they return. The
// running record, the hits, the comment and the typed name are made displayable on their way into
// the texts. Nothing is saved or deleted here; that is left to the caller. LaterResult equals
// QDialog::Rejected, so Escape and the close button count as 後で.
enum Result { LaterResult = QDialog::Rejected, SaveResult, DiscardResult, OneByOneResult };

// The dialog owns the button and is also the context of the connection, so the lambda's reference
// to it cannot outlive it. done() makes exec() return `result`.
QPushButton* addButton(QDialog& dialog, QHBoxLayout& row, const QString& text, int result)
{
    auto* button = new QPushButton(text, &dialog);
    button->setAccessibleName(text);
    // Enter presses the focused button, as Space does; in the name box it
    // presses the default one.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&dialog, result] { dialog.done(result); });
    row.addWidget(button);
    return button;
}

// At most `limit` characters of `text`, what would not show as itself by
// its code point; line breaks stay.
QString visible(const QString& text, qsizetype limit)
{
    QString shown;
    qsizetype count = 0;
    // Goes by code points, not UTF-16 units, so that a surrogate pair counts once and is never cut
    // in two.
    for (const char32_t codePoint : text.toUcs4()) {
        // Tested before the character is added: with a limit of 30, a text of 30 code points is
        // shown whole, and one of 31 gives the first 30 and the ellipsis.
        if (count++ == limit) {
            shown += QStringLiteral("…");
            break;
        }
        // A carriage return is left out but has already been counted, so a "\r\n" shows as one
        // line break and uses up two of `limit`.
        if (codePoint == U'\r') {
            continue;
        }
        shown += codePoint == U'\n' ? QStringLiteral("\n") : MessageText::character(codePoint);
    }
    return shown;
}

} // namespace

QString RecoveryOfferDialog::title()
{
    return QStringLiteral("記録していない試行");
}

QString RecoveryOfferDialog::listDescription(std::size_t runs)
{
    return QStringLiteral("前に、記録しないまま終わった実験が %1 回あります。\n"
                          "「すべて記録する」でそれぞれの記録するファイルに記録し、"
                          "「すべて捨てる」でどれも捨てます。「一つずつ」なら一つずつ尋ね、"
                          "「後で」なら、次に起動したときにまた尋ねます。")
        .arg(runs);
}

QString RecoveryOfferDialog::description(const Trials& trials)
{
    // Kept in UTC; shown in the local time.
    const QString when = trials.lastChange.isValid() ? DateTimeText::dateAndTime(trials.lastChange)
                                                     : QStringLiteral("不明");
    const QString name =
        trials.typedName.isEmpty()
            ? QStringLiteral("（なし）")
            : QStringLiteral("「") + MessageText::path(trials.typedName) + QStringLiteral("」");
    const QString comment = trials.comment.isEmpty() ? QStringLiteral("（なし）")
                                                     : visible(trials.comment, shownComment);
    const QString doubt =
        trials.doubt.isEmpty()
            ? QString()
            : QStringLiteral("注意：") + trials.doubt +
                  QStringLiteral("入力したのでなければ、ほかの人が置いたファイルかもしれません。"
                                 "記録する内容を確かめてください。\n");
    // The two numbers go in first, then the free texts in a single arg() call, which replaces its
    // markers in one pass: a "%6" typed into the comment stays as it is. Chained calls would take
    // it for a marker and put the date there. `doubt` is joined on afterwards and is not searched
    // for markers at all.
    return doubt +
           QStringLiteral("前に、記録しないまま終わった実験があります。\n"
                          "試行数　%1回（そのうち記録していない試行　%2回）\n"
                          "合計当たり数　%3\n"
                          "試行の記録　%4\n"
                          "コメント　%5\n"
                          "最後の変更　%6\n"
                          "記録するファイル　%7\n\n"
                          "「記録する」で下のファイルに記録し、「捨てる」でこの試行を捨てます。"
                          "「後で」なら、次に起動したときにまた尋ねます。")
               .arg(trials.trials)
               .arg(trials.unsaved)
               .arg(visible(trials.hits, shownRecord), visible(trials.record, shownRecord), comment,
                    when, name);
}

// `path` comes in as the suggested name and goes out as the box last held it, whichever button
// ended the dialog; the caller has to look at the choice before using it.
RecoveryOffer::Choice RecoveryOfferDialog::offer(QWidget* parent, const Trials& trials,
                                                 QString& path)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title());
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(description(trials), &dialog);
    text->setWordWrap(true);
    // Part of the text comes from the run's own data, so the label must not guess whether it is
    // markup.
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* nameLabel = new QLabel(QStringLiteral("記録するファイル"), &dialog);
    layout->addWidget(nameLabel);
    auto* name = new QLineEdit(path, &dialog);
    name->setAccessibleName(QStringLiteral("記録するファイル"));
    nameLabel->setBuddy(name);
    layout->addWidget(name);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    QPushButton* save = addButton(dialog, *row, QStringLiteral("記録する"), SaveResult);
    addButton(dialog, *row, QStringLiteral("捨てる"), DiscardResult);
    QPushButton* later = addButton(dialog, *row, QStringLiteral("後で"), LaterResult);
    // Where the texts need a look, Return does not save them unseen: it
    // leaves them for later. (Without a default of its own the dialog would
    // make the first button, 記録する, the default.)
    save->setDefault(trials.doubt.isEmpty());
    later->setDefault(!trials.doubt.isEmpty());
    // A save needs a name. Only an empty box turns the button off; a name of spaces alone leaves
    // it on.
    const auto nameChanged = [save, name] { save->setEnabled(!name->text().isEmpty()); };
    QObject::connect(name, &QLineEdit::textChanged, save, nameChanged);
    // textChanged tells of later changes only, so the state for the name passed in is set here.
    nameChanged();
    dialog.resize(std::max(dialog.sizeHint().width(), 480), dialog.sizeHint().height());
    name->setFocus();

    const int result = dialog.exec();
    path = name->text();
    if (result == SaveResult) {
        return Choice::Save;
    }
    // Whatever is neither save nor discard keeps the trials, so closing the dialog drops nothing.
    return result == DiscardResult ? Choice::Discard : Choice::Later;
}

RecoveryOffer::ChoiceForAll RecoveryOfferDialog::offerAll(QWidget* parent,
                                                          const std::vector<Trials>& runs)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title());
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(listDescription(runs.size()), &dialog);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* list = new QTreeWidget(&dialog);
    list->setAccessibleName(QStringLiteral("記録していない試行の一覧"));
    list->setRootIsDecorated(false);
    // The view measures one row and takes the others to be as high, which holds only while no cell
    // has a line break.
    list->setUniformRowHeights(true);
    list->setHeaderLabels({QStringLiteral("最後の変更"), QStringLiteral("試行数"),
                           QStringLiteral("記録していない試行"), QStringLiteral("合計当たり数"),
                           QStringLiteral("記録するファイル"), QStringLiteral("コメント")});
    // Gathered first and added in one call, so that a long list does not update the view once per
    // run. The list then owns the items.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(runs.size()));
    for (const Trials& run : runs) {
        const QString when = run.lastChange.isValid() ? DateTimeText::dateAndTime(run.lastChange)
                                                      : QStringLiteral("不明");
        const QString name =
            run.typedName.isEmpty() ? QStringLiteral("（なし）") : MessageText::path(run.typedName);
        // Cut to the shorter shownRecord, as it has one cell and not a paragraph. Its line breaks
        // become spaces to keep the row one line high.
        QString comment = visible(run.comment, shownRecord);
        comment.replace(QLatin1Char('\n'), QLatin1Char(' '));
        items << new QTreeWidgetItem(QStringList{when, QString::number(run.trials),
                                                 QString::number(run.unsaved),
                                                 visible(run.hits, shownRecord), name, comment});
    }
    list->addTopLevelItems(items);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    addButton(dialog, *row, QStringLiteral("すべて記録する"), SaveResult);
    addButton(dialog, *row, QStringLiteral("すべて捨てる"), DiscardResult);
    // The default is the choice that by itself neither saves nor discards anything.
    addButton(dialog, *row, QStringLiteral("一つずつ"), OneByOneResult)->setDefault(true);
    addButton(dialog, *row, QStringLiteral("後で"), LaterResult);
    // The height does not follow the number of runs: a long list scrolls. The width is at least
    // 640.
    dialog.resize(std::max(dialog.sizeHint().width(), 640), 400);

    switch (dialog.exec()) {
    case SaveResult:
        return ChoiceForAll::SaveAll;
    case DiscardResult:
        return ChoiceForAll::DiscardAll;
    case OneByOneResult:
        return ChoiceForAll::OneByOne;
    // Takes in LaterResult, and with it Escape and the close button.
    default:
        return ChoiceForAll::Later;
    }
}
