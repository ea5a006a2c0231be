// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassWindow.h"

#include "AnnouncementLabel.h"
#include "ChanceCount.h"
#include "ClassColumns.h"
#include "ClassCsv.h"
#include "ClassFiles.h"
#include "ClassPrintout.h"
#include "ClassReader.h"
#include "ClassTableModel.h"
#include "ClassTableView.h"
#include "DisagreementColours.h"
#include "HitsAgainstChance.h"
#include "KeyboardSplitter.h"
#include "MessageText.h"
#include "PooledRowModel.h"
#include "PrintOutput.h"
#include "PrintTarget.h"
#include "ProjectorView.h"
#include "PupilFiles.h"
#include "PupilProgram.h"
#include "ResultSheets.h"
#include "SortedClassModel.h"
#include "UiFont.h"
#include "ZHistogramPicture.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

// Shown in the sentence's place while the table has no rows: set when the label is made, and put
// back by onRowsRead() once the model is empty again.
const QString emptyHint =
    QStringLiteral("記録ファイルを「ファイルを開く…」で選ぶか、ファイルやフォルダをこの"
                   "ウィンドウにドロップしてください。");

// Rows measured for a column's width: enough for a class, and no pause
// over 10,000 files.
constexpr int measuredRows = 200;
// Where the long texts' columns stop growing, in characters.
constexpr int widestTextColumn = 28;
// Files the status line names; more it counts.
constexpr int namedFiles = 3;

// The local paths in a drag or drop. Null mime data gives an empty list, and so does a drag of web
// addresses alone, which both event handlers take as nothing to open.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            files.append(url.toLocalFile());
        }
    }
    return files;
}

// A row as one text, each figure after its column's header: a screen
// reader reads a table cell by cell, and the pooled row is one whole.
QString rowText(const QAbstractItemModel& model, int row)
{
    QStringList parts;
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString value = model.index(row, column).data().toString();
        if (!value.isEmpty()) {
            parts.append(QStringLiteral("%1 %2").arg(
                model.headerData(column, Qt::Horizontal).toString(), value));
        }
    }
    return parts.join(QStringLiteral("、"));
}

// A few files by name, as pupils save one by one; more by their count.
QString filesText(const QStringList& paths)
{
    if (paths.size() > namedFiles) {
        return QStringLiteral("%1 ファイル").arg(paths.size());
    }
    QStringList names;
    for (const QString& path : paths) {
        names.append(QStringLiteral("「%1」").arg(MessageText::path(QFileInfo(path).fileName())));
    }
    return names.join(QString());
}

// What the table shows of a record, for telling whether a save changed it.
bool sameFigures(const FileRow& a, const FileRow& b)
{
    return a.error == b.error && a.trials == b.trials && a.hits == b.hits && a.name == b.name &&
           a.birthDate == b.birthDate && a.date == b.date && a.comment == b.comment &&
           a.marksDisagree == b.marksDisagree;
}

// A button with its shortcut, which its tooltip and its accessible action
// tell.
void giveShortcut(QPushButton* button, const QKeySequence& key, const QString& what)
{
    button->setShortcut(key);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(what, key.toString(QKeySequence::NativeText)));
}

// The values behind the histogram. A row counts where it was read without error, repeats no other
// row and has a z at all. Of 30 rows with one unreadable, two repeats and one more without a z, 26
// values are left.
QList<double> zValuesOf(const QList<FileRow>& rows)
{
    QList<double> values;
    values.reserve(rows.size());
    for (const FileRow& row : rows) {
        if (row.ok() && row.repeatOf.isEmpty() && row.z) {
            values.append(*row.z);
        }
    }
    return values;
}

} // namespace

// Rows take one path whatever their source. The reader's rows pass onRowsArrived() and the watch's
// pass onWatchedRows(); both put them in m_model, whose pooledChanged then runs onRowsRead() to
// renew the picture, the sentence and the headline. The models must exist before buildControls(),
// which hands them to the views, and the reader before updateButtons(), which asks whether it is
// reading.
ClassWindow::ClassWindow(const ClassServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    m_model = new ClassTableModel(this);
    m_pooledModel = new PooledRowModel(*m_model, this);
    m_sorted = new SortedClassModel(this);
    // The files' view sits on two proxies: the model, then DisagreementColours, then the sorting.
    // A row number from m_filesView is thus a row of m_sorted and must go through mapToSource()
    // before it indexes m_model->rows().
    m_sorted->setSourceModel(new DisagreementColours(m_model, this));
    // Sorting compares the values under SortRole instead of the displayed text. The locale setting
    // below matters just where those values are strings.
    m_sorted->setSortRole(ClassTableModel::SortRole);
    m_sorted->setSortLocaleAware(true);
    m_reader = new ClassReader(this);
    buildControls();

    // Two slots with similar names: onRowsArrived() takes the rows from the reader, while
    // onRowsRead() answers the model, after any change to its pooled figures, whoever made it.
    connect(m_reader, &ClassReader::rowsRead, this, &ClassWindow::onRowsArrived);
    connect(m_model, &ClassTableModel::pooledChanged, this, &ClassWindow::onRowsRead);
    connect(m_reader, &ClassReader::progressChanged, this, &ClassWindow::onReadingProgress);
    connect(m_reader, &ClassReader::slow, this, &ClassWindow::onReadingSlow);
    connect(m_reader, &ClassReader::finished, this, &ClassWindow::onReadingFinished);
    connect(m_reader, &ClassReader::nothingFound, this, &ClassWindow::onNothingFound);
    setAcceptDrops(true);
    updateButtons();
}

// Both sources of rows are ended by hand because their slots use members of this class. Left to
// QWidget's destructor, the children would go only after m_identities and the other members were
// destroyed.
ClassWindow::~ClassWindow()
{
    // First, so that no rows arrive while the window comes apart.
    stopWatching();
    // Deleted here, ahead of the models, which stay until the base class deletes its children.
    delete m_reader;
}

// Makes the controls, lays them out and connects them. The order matters in several places: the
// font before anything is measured, the sort order before sorting is enabled, and the connection
// to onSortChanged() after both.
void ClassWindow::buildControls()
{
    setWindowTitle(QStringLiteral("超能力実験の集計"));
    setAccessibleName(windowTitle());
    // Set before the children are made and measured: they inherit this font, and the status
    // label's width, the row heights and the window's size below are all worked out from its
    // metrics.
    setFont(UiFont::japanese(10));

    m_nextPupilButton = new QPushButton(QStringLiteral("次の人…"), this);
    giveShortcut(m_nextPupilButton, QKeySequence(Qt::CTRL | Qt::Key_N),
                 QStringLiteral("次の人の実験を始めます"));
    m_folderButton = new QPushButton(QStringLiteral("クラスのフォルダ…"), this);
    m_openButton = new QPushButton(QStringLiteral("ファイルを開く…"), this);
    m_clearButton = new QPushButton(QStringLiteral("表を空にする"), this);
    m_csvButton = new QPushButton(QStringLiteral("CSV に保存…"), this);
    m_printButton = new QPushButton(QStringLiteral("印刷…"), this);
    giveShortcut(m_openButton, QKeySequence(Qt::CTRL | Qt::Key_O),
                 QStringLiteral("記録ファイルを表に加えます"));
    giveShortcut(m_csvButton, QKeySequence(Qt::CTRL | Qt::Key_S),
                 QStringLiteral("表を CSV ファイルに保存します"));
    giveShortcut(m_printButton, QKeySequence(Qt::CTRL | Qt::Key_P),
                 QStringLiteral("表と図を印刷します"));
    m_sheetsButton = new QPushButton(QStringLiteral("結果シート…"), this);
    m_sheetsButton->setToolTip(
        QStringLiteral("選んだ人の、選んでいなければクラス全員の結果を一人 1 ページで印刷します"));
    m_projectorButton = new QPushButton(QStringLiteral("大きく表示"), this);
    m_projectorButton->setToolTip(QStringLiteral("結果を画面いっぱいに表示します (F11)"));
    // Read from the back of a classroom, over the table.
    m_headlineLabel = new QLabel(this);
    m_headlineLabel->setWordWrap(true);
    // The headline stays hidden until onRowsRead() finds rows, so an empty window shows just the
    // hint.
    QFont large = UiFont::japanese(18);
    large.setBold(true);
    m_headlineLabel->setFont(large);
    // Reachable as text, as the sentence is, for a screen reader.
    m_headlineLabel->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
    m_headlineLabel->setFocusPolicy(Qt::StrongFocus);
    m_headlineLabel->hide();
    m_screenNoteLabel = new QLabel(HitsAgainstChance::screenDifference(), this);
    m_screenNoteLabel->setWordWrap(true);
    m_statusLabel = new QLabel(this);
    // Wide enough for any count, so that a new count lays nothing out anew.
    m_statusLabel->setFixedWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("読み込み中 100000 / 100000")));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setAccessibleName(QStringLiteral("読み込みの進み具合"));
    m_progressBar->hide();

    m_filesView = new ClassTableView(this);
    m_filesView->setAccessibleName(QStringLiteral("ファイルごとの結果"));
    m_filesView->setModel(m_sorted);
    m_filesView->verticalHeader()->hide();
    m_filesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_filesView->setWordWrap(false);
    // A path's end names the pupil's file; its start is the same folder.
    m_filesView->setTextElideMode(Qt::ElideMiddle);
    m_filesView->verticalHeader()->setDefaultSectionSize(rowHeight());
    m_filesView->horizontalHeader()->setResizeContentsPrecision(measuredRows);
    // The indicator is set first because setSortingEnabled(true) sorts at once by whatever the
    // header then points to. The table so starts in ascending order of the Number column.
    m_filesView->horizontalHeader()->setSortIndicator(ClassColumns::Number, Qt::AscendingOrder);
    m_filesView->setSortingEnabled(true);

    m_pooledView = new ClassTableView(this);
    m_pooledView->setAccessibleName(QStringLiteral("合計"));
    m_pooledView->setModel(m_pooledModel);
    m_pooledView->horizontalHeader()->hide();
    m_pooledView->verticalHeader()->hide();
    m_pooledView->setWordWrap(false);
    m_pooledView->verticalHeader()->setDefaultSectionSize(rowHeight());
    // This view has no scroll bars of its own to show, but its horizontal one still works: the
    // files' scroll bar drives it through the connection made further down.
    m_pooledView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pooledView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pooledView->setSelectionMode(QAbstractItemView::NoSelection);
    QFont bold = m_pooledView->font();
    bold.setBold(true);
    m_pooledView->setFont(bold);
    // Exactly one row and the frame above and below it. With rows of 25 pixels and a frame of 1
    // the view is 27 pixels high. The row height must be set before this line, which reads it
    // back.
    m_pooledView->setFixedHeight(m_pooledView->verticalHeader()->defaultSectionSize() +
                                 2 * m_pooledView->frameWidth());

    m_picture = new ZHistogramPicture(this);
    m_picture->setAccessibleName(QStringLiteral("z の分布"));
    // Starts with the hint, since no model signal has come yet to fill it.
    m_sentenceLabel = new QLabel(emptyHint, this);
    m_sentenceLabel->setWordWrap(true);
    // A stop of Tab, read and selected as text.
    m_sentenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
    m_sentenceLabel->setFocusPolicy(Qt::StrongFocus);
    m_sentenceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_announcement = new AnnouncementLabel(this);

    auto* buttons = new QHBoxLayout;
    // The order of this list is the order on screen. It differs from the order in which the
    // buttons were made, which is what sets their Tab order by default.
    for (QPushButton* button : {m_nextPupilButton, m_folderButton, m_openButton, m_clearButton,
                                m_csvButton, m_printButton, m_sheetsButton, m_projectorButton}) {
        buttons->addWidget(button);
    }
    buttons->addSpacing(fontMetrics().height());
    buttons->addWidget(m_statusLabel);
    // The bar is hidden except during a slow reading. While it is hidden, the stretch after it
    // takes the free room and keeps the buttons to the left.
    buttons->addWidget(m_progressBar, 1);
    buttons->addStretch();

    auto* tables = new QWidget(this);
    auto* tablesLayout = new QVBoxLayout(tables);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    tablesLayout->setSpacing(0);
    tablesLayout->addWidget(m_filesView, 1);
    tablesLayout->addWidget(m_pooledView);
    tablesLayout->addWidget(m_screenNoteLabel);
    m_otherFilesLabel = new QLabel(this);
    m_otherFilesLabel->setWordWrap(true);
    m_otherFilesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_otherFilesLabel->hide();
    tablesLayout->addWidget(m_otherFilesLabel);

    auto* pictureSide = new QWidget(this);
    auto* pictureLayout = new QVBoxLayout(pictureSide);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(m_picture, 1);
    pictureLayout->addWidget(m_sentenceLabel);

    auto* splitter = new KeyboardSplitter(Qt::Horizontal, this);
    // Kept for splitter(); the local variable has the concrete type, the member the base type.
    m_splitter = splitter;
    splitter->setAccessibleName(QStringLiteral("表と図"));
    splitter->addWidget(tables);
    splitter->addWidget(pictureSide);
    // Handle 1 is the one between the two widgets, since a QSplitter's handle 0 lies before the
    // first widget and stays hidden. It exists only after the second addWidget().
    QSplitterHandle* handle = splitter->handle(1);
    handle->setAccessibleName(QStringLiteral("表と図の境目"));
    handle->setAccessibleDescription(QStringLiteral("← と → で表と図の幅を変えます"));
    // The handle comes after the tables, not after the last control made.
    QWidget::setTabOrder(m_pooledView, handle);
    QWidget::setTabOrder(handle, m_picture);
    QWidget::setTabOrder(m_picture, m_sentenceLabel);
    // These factors share out later changes of the window's width, while setSizes() below gives
    // the first division. Both use 3 to 2.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_headlineLabel);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_announcement);
    // Room for the table and the picture, within the screen.
    QSize size(fontMetrics().height() * 88, fontMetrics().height() * 46);
    if (const QScreen* shown = screen()) {
        // With a font 17 pixels high the wish is 1496 by 782. On a screen with 1366 by 728 free,
        // 95 percent is 1298 by 692, and boundedTo() takes the smaller of each pair, so the window
        // opens at 1298 by 692.
        size = size.boundedTo(shown->availableSize() * 0.95);
    }
    resize(size);
    // Uses the size after bounding, so the division fits the window as it opens: 1298 pixels
    // become 778 for the tables and 519 for the picture.
    splitter->setSizes({size.width() * 3 / 5, size.width() * 2 / 5});

    connect(m_nextPupilButton, &QPushButton::clicked, this, &ClassWindow::startNextPupil);
    connect(m_folderButton, &QPushButton::clicked, this, &ClassWindow::onFolderClicked);
    connect(m_openButton, &QPushButton::clicked, this, &ClassWindow::onOpenClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &ClassWindow::onClearClicked);
    connect(m_csvButton, &QPushButton::clicked, this, &ClassWindow::onCsvClicked);
    connect(m_printButton, &QPushButton::clicked, this, &ClassWindow::onPrintClicked);
    connect(m_sheetsButton, &QPushButton::clicked, this, &ClassWindow::onSheetsClicked);
    connect(m_projectorButton, &QPushButton::clicked, this, &ClassWindow::showProjector);
    // F11 belongs to the window through its own QShortcut, not to the button, whose tooltip merely
    // names it. Changing the key means changing both.
    auto* projector = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(projector, &QShortcut::activated, this, &ClassWindow::showProjector);
    // The pooled row keeps under the files' columns.
    connect(m_filesView->horizontalHeader(), &QHeaderView::sectionResized, this,
            &ClassWindow::onFilesColumnResized);
    connect(m_filesView->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_pooledView->horizontalScrollBar(), &QScrollBar::setValue);
    // Connected after setSortingEnabled(), whose own connection so runs first: the rows are sorted
    // by the time onSortChanged() describes them. It also keeps the first sort above from being
    // announced, which is why describeTables() is called by hand below.
    connect(m_filesView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &ClassWindow::onSortChanged);
    describeTables();
}

// One and a half lines of text, rounded down: a font height of 17 gives 17 + 8 = 25. Both tables
// use it, so the pooled row is as high as a file's row.
int ClassWindow::rowHeight() const
{
    return fontMetrics().height() + fontMetrics().height() / 2;
}

// The tally of added and left-out files starts anew only when no reading is under way. Paths given
// during a reading join its tally, which onReadingFinished() tells and resets.
void ClassWindow::openPaths(const QStringList& paths)
{
    if (!m_reader->isReading()) {
        m_addedInReading = 0;
        m_alreadyInTable.clear();
    }
    m_reader->read(paths);
    updateButtons();
}

void ClassWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting depends on at least one local file or folder. Without the acceptance here Qt sends
    // no drop event for the drag.
    if (!localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ClassWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Files from a drop or the dialog are put in name order here, because openPaths() keeps the
    // order it is given.
    openPaths(ClassFiles::inNameOrder(files));
}

void ClassWindow::onOpenClicked()
{
    const QStringList files = m_services.fileChooser.chooseFilesToOpen(this);
    if (!files.isEmpty()) {
        openPaths(ClassFiles::inNameOrder(files));
    }
}

// Serves also to stop a reading, which is why updateButtons() leaves this button enabled while one
// runs, even over an empty table.
void ClassWindow::onClearClicked()
{
    // The table first, so that the end of reading fits no columns to it.
    m_model->clear();
    m_reader->cancel();
    // The identities must go with the rows. Were they kept, onRowsArrived() would take the same
    // files, opened again, for ones already in the table and leave them out.
    m_identities.clear();
    m_addedInReading = 0;
    m_alreadyInTable.clear();
    // Lets onRowsRead() fit the columns again to the first rows that come next.
    m_columnsFitted = false;
    m_statusLabel->clear();
    updateButtons();
    m_announcement->announce(QStringLiteral("表を空にしました。"));
}

void ClassWindow::onCsvClicked()
{
    const QString path = m_services.fileChooser.chooseCsvFile(this);
    // An empty path means no file was chosen, which ends the command without a message.
    if (path.isEmpty()) {
        return;
    }
    // The rows are passed in the model's order, not in the order sorted on screen. An empty result
    // means the file was saved; otherwise it holds the text for the user.
    const QString error = ClassCsv::save(path, m_model->rows(), m_model->pooled());
    if (!error.isEmpty()) {
        m_services.notifier.warn(this, error);
        return;
    }
    m_announcement->announce(
        QStringLiteral("表を CSV で「%1」に保存しました。").arg(MessageText::path(path)));
}

// Never over one of the table's own records; a failure is told.
bool ClassWindow::printed(QPrinter& printer, const PrintOutput::Draw& draw)
{
    // The rows' identities let printTargetRefusal() compare the printer's target with the files in
    // the table. The check must come before PrintOutput::print(), which is called only if there is
    // no refusal. For both calls an empty string means success.
    QStringList tableFiles;
    for (const FileRow& row : m_model->rows()) {
        tableFiles.append(row.identity);
    }
    QString failure = printTargetRefusal(printer, tableFiles);
    if (failure.isEmpty()) {
        failure = PrintOutput::print(printer, draw);
    }
    if (!failure.isEmpty()) {
        m_services.notifier.warn(this, failure);
    }
    return failure.isEmpty();
}

void ClassWindow::onPrintClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    ClassPrintout::setUp(printer);
    if (!m_services.printing.choosePrinter(this, printer)) {
        return;
    }
    ClassPrintout::Content content;
    content.rows = m_model->rows();
    // Notes for each line on screen which of content.rows it shows. If the sorted table shows
    // model rows 2, 0 and 1, the order is {2, 0, 1}. mapToSource() goes back just one proxy, to
    // DisagreementColours, so this relies on that one keeping the model's rows in place.
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        content.order.append(m_sorted->mapToSource(m_sorted->index(row, 0)).row());
    }
    content.pooled = m_model->pooled();
    // Picture and sentence are taken from the controls, so the printout says what the window says
    // at this moment.
    content.histogram = m_picture->histogram();
    content.sentence = m_sentenceLabel->text();
    const ClassPrintout printout(content);
    if (!printed(printer,
                 [&printout](QPagedPaintDevice& device) { return printout.print(device); })) {
        return;
    }
    m_announcement->announce(
        printer.outputFileName().isEmpty()
            ? QStringLiteral("表と図を「%1」に送りました。").arg(printer.printerName())
            : QStringLiteral("表と図を PDF で「%1」に書き出しました。")
                  .arg(MessageText::path(printer.outputFileName())));
}

// Renews whatever is derived from the rows. It reads the whole model each time instead of adding
// up changes, so added, replaced and cleared rows need no separate handling.
void ClassWindow::onRowsRead()
{
    m_otherFilesLabel->setText(m_model->otherFilesText());
    m_otherFilesLabel->setVisible(!m_otherFilesLabel->text().isEmpty());
    const QList<FileRow>& rows = m_model->rows();
    m_picture->setHistogram(zHistogramOf(zValuesOf(rows)));
    const QString sentence = rows.isEmpty() ? emptyHint : chanceSentence(chanceCountOf(rows));
    if (sentence != m_sentenceLabel->text()) {
        m_sentenceLabel->setText(sentence);
    }
    m_headlineLabel->setText(HitsAgainstChance::headline(m_model->pooled()));
    m_headlineLabel->setVisible(!rows.isEmpty());
    // Comes after the headline, the picture and the sentence are renewed, since the projector view
    // is filled from those three controls.
    if (m_projector) {
        m_projector->setContent(m_headlineLabel->text(), m_picture->histogram(),
                                m_sentenceLabel->text());
    }
    // The columns fit the first rows at once, and all once reading is done.
    if (!m_columnsFitted && !rows.isEmpty()) {
        fitColumns();
    }
    describeTables();
    updateButtons();
}

// Sorts out files already in the table. Identities are noted as the loop goes, so a file that
// comes twice in one batch is caught too. Of five rows with two known, three are added and two are
// named when the reading ends.
void ClassWindow::onRowsArrived(const QList<FileRow>& rows)
{
    QList<FileRow> fresh;
    fresh.reserve(rows.size());
    for (const FileRow& row : rows) {
        // A file without an identity was not found; each such row tells so.
        if (!row.identity.isEmpty()) {
            if (m_identities.contains(row.identity)) {
                m_alreadyInTable.append(row.file);
                continue;
            }
            m_identities.insert(row.identity);
        }
        fresh.append(row);
    }
    // Summed over the batches of a reading. Rows for files not found have no identity but are
    // added, so they count here as well.
    m_addedInReading += static_cast<int>(fresh.size());
    m_model->appendRows(fresh);
}

// Takes rows from the class folder, where a file may be new, changed or just listed again. A row
// is matched by `file`, not by identity, so that a changed record replaces its own row instead of
// adding one.
void ClassWindow::onWatchedRows(const QList<FileRow>& rows)
{
    // A reference to the model's own list. The comparisons below need the old figures, so
    // putRows() has to wait until the loop is done.
    const QList<FileRow>& had = m_model->rows();
    QList<FileRow> put;
    QStringList added;
    QStringList changed;
    for (const FileRow& row : rows) {
        const auto at = std::find_if(had.cbegin(), had.cend(),
                                     [&row](const FileRow& old) { return old.file == row.file; });
        if (at == had.cend()) {
            // Opened before by another name: it has its row.
            if (!row.identity.isEmpty() && m_identities.contains(row.identity)) {
                continue;
            }
            added.append(row.file);
        } else if (!sameFigures(*at, row)) {
            changed.append(row.file);
        }
        // The identity is noted for known rows too, so that onRowsArrived() recognises the file if
        // the user later opens it by hand.
        if (!row.identity.isEmpty()) {
            m_identities.insert(row.identity);
        }
        // Unchanged rows are put as well; sameFigures() affects only the announcement.
        put.append(row);
    }
    if (put.isEmpty()) {
        return;
    }
    m_model->putRows(put);
    // A new pupil's name may be the longest yet.
    if (!added.isEmpty() && !m_reader->isReading()) {
        fitColumns();
    }
    // The folder's first listing reads again the rows already shown.
    QString told;
    if (!added.isEmpty()) {
        told += QStringLiteral("%1を表に加えました。").arg(filesText(added));
    }
    if (!changed.isEmpty()) {
        told += QStringLiteral("%1の記録が新しくなりました。").arg(filesText(changed));
    }
    if (!told.isEmpty()) {
        m_announcement->announce(told);
    }
}

void ClassWindow::onSortChanged()
{
    describeTables();
    m_announcement->announce(QStringLiteral("%1に並べ替えました。").arg(m_sorted->orderText()));
}

// The descriptions are fixed texts for screen readers and do not follow the models by themselves.
// This has to run after each change of the order or of the pooled figures, as onSortChanged() and
// onRowsRead() do.
void ClassWindow::describeTables()
{
    m_filesView->setAccessibleDescription(
        QStringLiteral("%1に並んでいます。今の列で並べ替えるには %2（昇順）か %3（降順）。")
            .arg(m_sorted->orderText(),
                 ClassTableView::ascendingKey().toString(QKeySequence::NativeText),
                 ClassTableView::descendingKey().toString(QKeySequence::NativeText)));
    m_pooledView->setAccessibleDescription(rowText(*m_pooledModel, 0));
}

void ClassWindow::keyPressEvent(QKeyEvent* event)
{
    // Outside a dialog Qt's buttons take only Space; a button the focus is
    // on takes Enter too, as on a dialog.
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    // Enter on the number pad carries KeypadModifier. It is masked out so that this key works like
    // Return, while Ctrl, Shift or Alt with Enter still goes to the base class.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        held == Qt::NoModifier && button != nullptr && button->isEnabled() && button->isVisible()) {
        button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Three steps whose order counts: fit to the files, widen to the pooled row, then cap the text
// columns. With the cap last, a long sum or text cannot push those four past the limit. An average
// character of 7 pixels makes it 28 × 7 = 196. Each change of width reaches the pooled view
// through onFilesColumnResized().
void ClassWindow::fitColumns()
{
    m_columnsFitted = true;
    m_filesView->resizeColumnsToContents();
    const int widest = fontMetrics().averageCharWidth() * widestTextColumn;
    // The pooled row's sums are longer than any file's figures, and bold;
    // where the header is narrower than they are (as in the Windows style),
    // the files' widths alone cut them short. QTableView hides this hint.
    const QAbstractItemView& pooled = *m_pooledView;
    for (int column = 0; column < ClassColumns::Count; ++column) {
        m_filesView->setColumnWidth(
            column, std::max(m_filesView->columnWidth(column), pooled.sizeHintForColumn(column)));
    }
    for (const int column :
         {ClassColumns::File, ClassColumns::Name, ClassColumns::Comment, ClassColumns::Note}) {
        m_filesView->setColumnWidth(column, std::min(m_filesView->columnWidth(column), widest));
    }
}

void ClassWindow::onReadingProgress(int done, int total)
{
    // A QProgressBar with the range 0 to 0 shows a busy animation instead of a value. With a total
    // of 0 the range becomes 0 to 1 and the bar stands empty.
    m_progressBar->setRange(0, std::max(total, 1));
    m_progressBar->setValue(done);
    m_statusLabel->setText(QStringLiteral("読み込み中 %1 / %2").arg(done).arg(total));
}

void ClassWindow::onReadingSlow()
{
    // Only shows the bar. onReadingProgress() has kept its value up to date while it was hidden,
    // so it appears at the right place.
    m_progressBar->show();
}

// Fits the columns to the full table, then tells the result in one announcement. If 28 files were
// added and 2 were there already, both sentences are joined; if neither happened, nothing is said.
void ClassWindow::onReadingFinished()
{
    m_progressBar->hide();
    if (!m_model->rows().isEmpty()) {
        fitColumns();
    }
    m_statusLabel->setText(m_model->rows().isEmpty()
                               ? QString()
                               : QStringLiteral("%1 ファイル").arg(m_model->rows().size()));
    updateButtons();
    QStringList told;
    if (m_addedInReading > 0) {
        told.append(QStringLiteral("%1 ファイルを表に加えました。表は %2 ファイルです。")
                        .arg(m_addedInReading)
                        .arg(m_model->rowCount()));
    }
    if (!m_alreadyInTable.isEmpty()) {
        told.append(QStringLiteral("%1は表にもうあるので、加えませんでした。")
                        .arg(filesText(m_alreadyInTable)));
    }
    if (!told.isEmpty()) {
        m_announcement->announce(told.join(QString()));
    }
    // Reset after the announcement, which reads both, so that watched rows or a later reading do
    // not inherit the tally.
    m_addedInReading = 0;
    m_alreadyInTable.clear();
}

void ClassWindow::onNothingFound(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths) {
        names.append(MessageText::path(path));
    }
    // The outer 「 and 」 are in the message and the inner ones in the separator, so the paths a and
    // b read 「a」「b」.
    m_services.notifier.warn(
        this,
        QStringLiteral("「%1」にはファイルがありません。").arg(names.join(QStringLiteral("」「"))));
}

void ClassWindow::onFilesColumnResized(int column, int /*oldWidth*/, int newWidth)
{
    // Runs for resizing by the user and by fitColumns() alike, which keeps the sums under their
    // columns without a second fit.
    m_pooledView->setColumnWidth(column, newWidth);
}

// Must be called wherever the rows, the reading state or the class folder change, since nothing
// here is bound to them. Saving and printing wait until reading ends, so they do not work on a
// half-filled table.
void ClassWindow::updateButtons()
{
    const bool hasRows = !m_model->rows().isEmpty();
    const bool reading = m_reader->isReading();
    m_clearButton->setEnabled(hasRows || reading);
    m_csvButton->setEnabled(hasRows && !reading);
    // The folder is set once, so the button is of no more use after that.
    m_folderButton->setEnabled(m_classFolder.isEmpty());
    m_printButton->setEnabled(hasRows && !reading);
    m_sheetsButton->setEnabled(hasRows && !reading);
}

void ClassWindow::showProjector()
{
    if (!m_projector) {
        m_projector = new ProjectorView(this);
        // Closing deletes the view, and the QPointer then becomes null by itself. A null
        // m_projector is what tells onRowsRead() to skip it and the next call here to make a new
        // one.
        m_projector->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_projector, &ProjectorView::closed, this, [this] {
            activateWindow();
            raise();
        });
    }
    // Done for a view still open too, so a second press renews it and shows it on the window's
    // present screen.
    m_projector->setContent(m_headlineLabel->text(), m_picture->histogram(),
                            m_sentenceLabel->text());
    m_projector->showOn(screen());
}

void ClassWindow::onSheetsClicked()
{
    // The selected pupils in the order shown, or the whole class.
    QList<int> chosen;
    for (const QModelIndex& index : m_filesView->selectionModel()->selectedRows()) {
        chosen.append(index.row());
    }
    // The selection model gives rows in no promised order, so the numbers are sorted. They are
    // rows of m_sorted, which makes ascending numbers the order on screen.
    std::sort(chosen.begin(), chosen.end());
    if (chosen.isEmpty()) {
        for (int row = 0; row < m_sorted->rowCount(); ++row) {
            chosen.append(row);
        }
    }
    QList<ResultSheets::Sheet> sheets;
    for (const int row : std::as_const(chosen)) {
        const FileRow& shown =
            m_model->rows().at(m_sorted->mapToSource(m_sorted->index(row, 0)).row());
        if (shown.hasFigures()) {
            // The table holds counts; the walk needs each trial.
            const FileRow read = rowOfFile(shown.file, Detail::Trials);
            if (read.ok()) {
                sheets.append(ResultSheets::sheetOf(read));
            }
        }
    }
    // Told before the printer dialog opens, so the user does not choose a printer for nothing.
    if (sheets.isEmpty()) {
        m_services.notifier.warn(this, QStringLiteral("結果シートにできる記録がありません。"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    ResultSheets::setUp(printer);
    if (!m_services.printing.choosePrinter(this, printer)) {
        return;
    }
    const ResultSheets printout(sheets);
    printed(printer, [&printout](QPagedPaintDevice& device) { return printout.print(device); });
}

void ClassWindow::onFolderClicked()
{
    const QString folder = m_services.fileChooser.chooseClassFolder(this);
    if (!folder.isEmpty()) {
        setClassFolder(folder);
    }
}

// Works once: a later call, or an empty folder, does nothing. The path is made absolute and tidy
// first, so "a/../b" given while in /work is kept as "/work/b".
void ClassWindow::setClassFolder(const QString& folder)
{
    if (!m_classFolder.isEmpty() || folder.isEmpty()) {
        return;
    }
    m_classFolder = QDir::cleanPath(QDir(folder).absolutePath());
    setWindowTitle(
        QStringLiteral("超能力実験の集計 — %1").arg(QDir::toNativeSeparators(m_classFolder)));
    // The watch reads the files there now, then each as it changes.
    m_watchThread = new QThread(this);
    m_watchThread->setObjectName(QStringLiteral("class folder"));
    // Made without a parent, as moveToThread() refuses an object that has one. Its deletion is
    // therefore arranged by hand, through the connection to finished() and in stopWatching().
    m_watch = new FolderWatch(m_classFolder, m_notifications);
    m_watch->moveToThread(m_watchThread);
    // start() is run by the thread's own started signal, so the folder is read in that thread and
    // not in the window's. The connections are made before the thread starts, so no early signal
    // is lost.
    connect(m_watchThread, &QThread::started, m_watch, &FolderWatch::start);
    connect(m_watchThread, &QThread::finished, m_watch, &QObject::deleteLater);
    connect(m_watch, &FolderWatch::rowsChanged, this, &ClassWindow::onWatchedRows);
    // With `this` as context the lambda runs in the window's thread, so m_folderPolled needs no
    // lock. Until then it stays unset.
    connect(m_watch, &FolderWatch::started, this, [this](bool polls) { m_folderPolled = polls; });
    m_watchThread->start();
    updateButtons();
}

// wait() returns only when the thread has ended, as a QThread must not be destroyed while it runs.
// The watch is usually gone by then through deleteLater, and the QPointer is null, which delete
// ignores; otherwise it is deleted here. Without a class folder there is no thread and nothing to
// do.
void ClassWindow::stopWatching()
{
    if (m_watchThread != nullptr) {
        m_watchThread->quit();
        m_watchThread->wait();
        delete m_watch;
    }
}

// Adds the file names of the programs started to those on disk. A pupil who has saved nothing yet
// may have no file, and the number would otherwise look free. Once the file exists its name can
// stand in the list twice.
QStringList ClassWindow::namesInClassFolder() const
{
    QStringList names = QDir(m_classFolder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QPointer<PupilProgram>& program : m_pupils) {
        if (program) {
            names.append(program->fileName());
        }
    }
    return names;
}

// Pointers to programs deleted meanwhile are null and are left out, so callers can use what they
// get without a check.
QList<PupilProgram*> ClassWindow::pupilPrograms() const
{
    QList<PupilProgram*> programs;
    for (const QPointer<PupilProgram>& program : m_pupils) {
        if (program) {
            programs.append(program);
        }
    }
    return programs;
}

// Goes through three gates before a program starts: no running program with unsaved trials, a
// class folder, and an answer about the pupil. Failing one ends the call with nothing started.
void ClassWindow::startNextPupil()
{
    // Each pupil's trials are saved before the next pupil starts: a pupil
    // who goes on at the wrong program adds onto another's record.
    for (PupilProgram* program : pupilPrograms()) {
        // Every program still alive is looked at, not just the last one. The first with unsaved
        // trials is brought to the front, so the user sees which one to save.
        if (program->isRunning() && program->unsaved() > 0) {
            m_services.notifier.warn(
                this, QStringLiteral("%1 番 %2 さんの試行 %3 回がまだ記録されていません。"
                                     "「記録する」で記録してから次の人にしてください。")
                          .arg(program->pupil().number)
                          .arg(program->pupil().name)
                          .arg(program->unsaved()));
            program->bringToFront();
            return;
        }
    }
    if (m_classFolder.isEmpty()) {
        onFolderClicked();
        // Asked again because onFolderClicked() returns nothing: a folder still empty means the
        // choice was cancelled.
        if (m_classFolder.isEmpty()) {
            return;
        }
    }
    // The free number is worked out before the question and offered in it; the number used is the
    // one in the answer. No answer means the user cancelled.
    const std::optional<PupilQuestion::Answer> answer = m_services.pupilQuestion.askNextPupil(
        this, PupilFiles::nextFreeNumber(namesInClassFolder()));
    if (!answer) {
        return;
    }
    const PupilProgram::Pupil pupil{answer->number, answer->name, answer->birthDate};
    auto* program = new PupilProgram(this);
    // Connected before start(), so that a failure while starting is told as well.
    connect(program, &PupilProgram::failed, this,
            [this](const QString& reason) { m_services.notifier.warn(this, reason); });
    // Listed before it starts, so the next call counts this pupil's file name as taken even if no
    // file has been written.
    m_pupils.append(program);
    program->start(m_experimentProgram, m_classFolder,
                   PupilFiles::fileName(pupil.number, pupil.name), pupil);
}
