// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassWindow.h"

#include "ChanceCount.h"
#include "ClassColumns.h"
#include "ClassCsv.h"
#include "ClassFiles.h"
#include "ClassPrintout.h"
#include "ClassReader.h"
#include "ClassTableModel.h"
#include "DisagreementColours.h"
#include "MessageText.h"
#include "PooledRowModel.h"
#include "PrintFailure.h"
#include "PrintTarget.h"
#include "PupilFiles.h"
#include "PupilProgram.h"
#include "UiFont.h"
#include "ZHistogramPicture.h"

#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QUrl>

namespace {

const QString emptyHint =
    QStringLiteral("記録ファイルを「ファイルを開く…」で選ぶか、ファイルやフォルダをこの"
                   "ウィンドウにドロップしてください。");

// Rows measured for a column's width: enough for a class, and no pause
// over 10,000 files.
constexpr int measuredRows = 200;
// Where the long texts' columns stop growing, in characters.
constexpr int widestTextColumn = 28;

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

ClassWindow::ClassWindow(const ClassServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    m_model = new ClassTableModel(this);
    m_pooledModel = new PooledRowModel(*m_model, this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(new DisagreementColours(m_model, this));
    m_sorted->setSortRole(ClassTableModel::SortRole);
    m_sorted->setSortLocaleAware(true);
    m_reader = new ClassReader(this);
    buildControls();

    connect(m_reader, &ClassReader::rowsRead, m_model, &ClassTableModel::appendRows);
    connect(m_model, &ClassTableModel::pooledChanged, this, &ClassWindow::onRowsRead);
    connect(m_reader, &ClassReader::progressChanged, this, &ClassWindow::onReadingProgress);
    connect(m_reader, &ClassReader::slow, this, &ClassWindow::onReadingSlow);
    connect(m_reader, &ClassReader::finished, this, &ClassWindow::onReadingFinished);
    connect(m_reader, &ClassReader::nothingFound, this, &ClassWindow::onNothingFound);
    setAcceptDrops(true);
    updateButtons();
}

ClassWindow::~ClassWindow()
{
    // First, so that no rows arrive while the window comes apart.
    stopWatching();
    delete m_reader;
}

void ClassWindow::buildControls()
{
    setWindowTitle(QStringLiteral("超能力実験の集計"));
    setFont(UiFont::japanese(10));

    m_nextPupilButton = new QPushButton(QStringLiteral("次の人…"), this);
    m_nextPupilButton->setToolTip(QStringLiteral("次の人の実験を始めます (Ctrl+N)"));
    m_folderButton = new QPushButton(QStringLiteral("クラスのフォルダ…"), this);
    m_openButton = new QPushButton(QStringLiteral("ファイルを開く…"), this);
    m_clearButton = new QPushButton(QStringLiteral("表を空にする"), this);
    m_csvButton = new QPushButton(QStringLiteral("CSV に保存…"), this);
    m_printButton = new QPushButton(QStringLiteral("印刷…"), this);
    m_statusLabel = new QLabel(this);
    // Wide enough for any count, so that a new count lays nothing out anew.
    m_statusLabel->setFixedWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("読み込み中 100000 / 100000")));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setAccessibleName(QStringLiteral("読み込みの進み具合"));
    m_progressBar->hide();

    m_filesView = new QTableView(this);
    m_filesView->setAccessibleName(QStringLiteral("ファイルごとの結果"));
    m_filesView->setModel(m_sorted);
    m_filesView->verticalHeader()->hide();
    m_filesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_filesView->setWordWrap(false);
    // A path's end names the pupil's file; its start is the same folder.
    m_filesView->setTextElideMode(Qt::ElideMiddle);
    m_filesView->verticalHeader()->setDefaultSectionSize(rowHeight());
    m_filesView->horizontalHeader()->setResizeContentsPrecision(measuredRows);
    m_filesView->horizontalHeader()->setSortIndicator(ClassColumns::Number, Qt::AscendingOrder);
    m_filesView->setSortingEnabled(true);

    m_pooledView = new QTableView(this);
    m_pooledView->setAccessibleName(QStringLiteral("合計"));
    m_pooledView->setModel(m_pooledModel);
    m_pooledView->horizontalHeader()->hide();
    m_pooledView->verticalHeader()->hide();
    m_pooledView->setWordWrap(false);
    m_pooledView->verticalHeader()->setDefaultSectionSize(rowHeight());
    m_pooledView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pooledView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pooledView->setSelectionMode(QAbstractItemView::NoSelection);
    m_pooledView->setFocusPolicy(Qt::NoFocus);
    QFont bold = m_pooledView->font();
    bold.setBold(true);
    m_pooledView->setFont(bold);
    m_pooledView->setFixedHeight(m_pooledView->verticalHeader()->defaultSectionSize() +
                                 2 * m_pooledView->frameWidth());

    m_picture = new ZHistogramPicture(this);
    m_picture->setAccessibleName(QStringLiteral("z の分布"));
    m_sentenceLabel = new QLabel(emptyHint, this);
    m_sentenceLabel->setWordWrap(true);
    m_sentenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sentenceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_nextPupilButton, m_folderButton, m_openButton, m_clearButton,
                                m_csvButton, m_printButton}) {
        buttons->addWidget(button);
    }
    buttons->addSpacing(fontMetrics().height());
    buttons->addWidget(m_statusLabel);
    buttons->addWidget(m_progressBar, 1);
    buttons->addStretch();

    auto* tables = new QWidget(this);
    auto* tablesLayout = new QVBoxLayout(tables);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    tablesLayout->setSpacing(0);
    tablesLayout->addWidget(m_filesView, 1);
    tablesLayout->addWidget(m_pooledView);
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

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tables);
    splitter->addWidget(pictureSide);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    // Room for the table and the picture, within the screen.
    QSize size(fontMetrics().height() * 88, fontMetrics().height() * 46);
    if (const QScreen* shown = screen()) {
        size = size.boundedTo(shown->availableSize() * 0.95);
    }
    resize(size);
    splitter->setSizes({size.width() * 3 / 5, size.width() * 2 / 5});

    connect(m_nextPupilButton, &QPushButton::clicked, this, &ClassWindow::startNextPupil);
    auto* nextPupil = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(nextPupil, &QShortcut::activated, this, &ClassWindow::startNextPupil);
    connect(m_folderButton, &QPushButton::clicked, this, &ClassWindow::onFolderClicked);
    connect(m_openButton, &QPushButton::clicked, this, &ClassWindow::onOpenClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &ClassWindow::onClearClicked);
    connect(m_csvButton, &QPushButton::clicked, this, &ClassWindow::onCsvClicked);
    connect(m_printButton, &QPushButton::clicked, this, &ClassWindow::onPrintClicked);
    // The pooled row keeps under the files' columns.
    connect(m_filesView->horizontalHeader(), &QHeaderView::sectionResized, this,
            &ClassWindow::onFilesColumnResized);
    connect(m_filesView->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_pooledView->horizontalScrollBar(), &QScrollBar::setValue);
}

int ClassWindow::rowHeight() const
{
    return fontMetrics().height() + fontMetrics().height() / 2;
}

void ClassWindow::openPaths(const QStringList& paths)
{
    m_reader->read(paths);
    updateButtons();
}

void ClassWindow::dragEnterEvent(QDragEnterEvent* event)
{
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
    openPaths(ClassFiles::inNameOrder(files));
}

void ClassWindow::onOpenClicked()
{
    const QStringList files = m_services.fileChooser.chooseFilesToOpen(this);
    if (!files.isEmpty()) {
        openPaths(ClassFiles::inNameOrder(files));
    }
}

void ClassWindow::onClearClicked()
{
    // The table first, so that the end of reading fits no columns to it.
    m_model->clear();
    m_reader->cancel();
    m_columnsFitted = false;
    m_statusLabel->clear();
    updateButtons();
}

void ClassWindow::onCsvClicked()
{
    const QString path = m_services.fileChooser.chooseCsvFile(this);
    if (path.isEmpty()) {
        return;
    }
    const QString error = ClassCsv::save(path, m_model->rows(), m_model->pooled());
    if (!error.isEmpty()) {
        m_services.notifier.warn(this, error);
    }
}

void ClassWindow::onPrintClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    ClassPrintout::setUp(printer);
    if (!m_services.printing.choosePrinter(this, printer)) {
        return;
    }
    QStringList tableFiles;
    for (const FileRow& row : m_model->rows()) {
        tableFiles.append(row.identity);
    }
    const QString refusal = printTargetRefusal(printer, tableFiles);
    if (!refusal.isEmpty()) {
        m_services.notifier.warn(this, refusal);
        return;
    }
    ClassPrintout::Content content;
    content.rows = m_model->rows();
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        content.order.append(m_sorted->mapToSource(m_sorted->index(row, 0)).row());
    }
    content.pooled = m_model->pooled();
    content.histogram = m_picture->histogram();
    content.sentence = m_sentenceLabel->text();
    if (!ClassPrintout(content).print(printer)) {
        m_services.notifier.warn(this, printFailure(printer));
    }
}

void ClassWindow::onRowsRead()
{
    m_otherFilesLabel->setText(m_model->otherFilesText());
    m_otherFilesLabel->setVisible(!m_otherFilesLabel->text().isEmpty());
    const QList<FileRow>& rows = m_model->rows();
    m_picture->setHistogram(zHistogramOf(zValuesOf(rows)));
    const QString sentence = rows.isEmpty() ? emptyHint : chanceSentence(chanceCountOf(rows));
    if (sentence != m_sentenceLabel->text()) {
        m_sentenceLabel->setText(sentence);
        m_picture->setAccessibleDescription(rows.isEmpty() ? QString() : sentence);
    }
    // The columns fit the first rows at once, and all once reading is done.
    if (!m_columnsFitted && !rows.isEmpty()) {
        fitColumns();
    }
    updateButtons();
}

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
    m_progressBar->setRange(0, std::max(total, 1));
    m_progressBar->setValue(done);
    m_statusLabel->setText(QStringLiteral("読み込み中 %1 / %2").arg(done).arg(total));
}

void ClassWindow::onReadingSlow()
{
    m_progressBar->show();
}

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
}

void ClassWindow::onNothingFound(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths) {
        names.append(MessageText::path(path));
    }
    m_services.notifier.warn(
        this,
        QStringLiteral("「%1」にはファイルがありません。").arg(names.join(QStringLiteral("」「"))));
}

void ClassWindow::onFilesColumnResized(int column, int /*oldWidth*/, int newWidth)
{
    m_pooledView->setColumnWidth(column, newWidth);
}

void ClassWindow::updateButtons()
{
    const bool hasRows = !m_model->rows().isEmpty();
    const bool reading = m_reader->isReading();
    m_clearButton->setEnabled(hasRows || reading);
    m_csvButton->setEnabled(hasRows && !reading);
    m_folderButton->setEnabled(m_classFolder.isEmpty());
    m_printButton->setEnabled(hasRows && !reading);
}

void ClassWindow::onFolderClicked()
{
    const QString folder = m_services.fileChooser.chooseClassFolder(this);
    if (!folder.isEmpty()) {
        setClassFolder(folder);
    }
}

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
    m_watch = new FolderWatch(m_classFolder, m_notifications);
    m_watch->moveToThread(m_watchThread);
    connect(m_watchThread, &QThread::started, m_watch, &FolderWatch::start);
    connect(m_watchThread, &QThread::finished, m_watch, &QObject::deleteLater);
    connect(m_watch, &FolderWatch::rowsChanged, this, [this](const QList<FileRow>& rows) {
        const int before = m_model->rowCount();
        m_model->putRows(rows);
        // A new pupil's name may be the longest yet.
        if (m_model->rowCount() > before && !m_reader->isReading()) {
            fitColumns();
        }
    });
    connect(m_watch, &FolderWatch::started, this, [this](bool polls) { m_folderPolled = polls; });
    m_watchThread->start();
    updateButtons();
}

void ClassWindow::stopWatching()
{
    if (m_watchThread != nullptr) {
        m_watchThread->quit();
        m_watchThread->wait();
        delete m_watch;
    }
}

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

void ClassWindow::startNextPupil()
{
    // Each pupil's trials are saved before the next pupil starts: a pupil
    // who goes on at the wrong program adds onto another's record.
    for (PupilProgram* program : pupilPrograms()) {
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
        if (m_classFolder.isEmpty()) {
            return;
        }
    }
    const std::optional<PupilQuestion::Answer> answer = m_services.pupilQuestion.askNextPupil(
        this, PupilFiles::nextFreeNumber(namesInClassFolder()));
    if (!answer) {
        return;
    }
    const PupilProgram::Pupil pupil{answer->number, answer->name, answer->birthDate};
    auto* program = new PupilProgram(this);
    connect(program, &PupilProgram::failed, this,
            [this](const QString& reason) { m_services.notifier.warn(this, reason); });
    m_pupils.append(program);
    program->start(m_experimentProgram, m_classFolder,
                   PupilFiles::fileName(pupil.number, pupil.name), pupil);
}
