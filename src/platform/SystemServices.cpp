#include "DefaultServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

SystemRandom::SystemRandom()
{
    reseedFromClock();
}

void SystemRandom::reseedFromClock()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<std::mt19937_64::result_type>(ticks));
}

double SystemRandom::next()
{
    // The top 53 bits as a fraction: exactly uniform over [0, 1), never 1.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

void EventLoopPause::wait(std::chrono::milliseconds duration)
{
    if (m_depth >= maxNesting) {
        return;
    }
    ++m_depth;
    const auto leave = qScopeGuard([this] { --m_depth; });
    const QDeadlineTimer deadline(duration, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!deadline.hasExpired()) {
        wake.start(std::max<qint64>(deadline.remainingTime(), 0));
        // exec() returns at once, non-zero, once the application is quitting.
        if (loop.exec() != 0 || QCoreApplication::closingDown()) {
            return;
        }
    }
}

QDate SystemClock::today() const
{
    return QDate::currentDate();
}

QTime SystemClock::timeOfDay() const
{
    return QTime::currentTime();
}

void MessageBoxNotifier::warn(QWidget* parent, const QString& message)
{
    QMessageBox::warning(parent, QString(), message);
}

DialogFileChooser::DialogFileChooser()
{
    // Qt's own file dialog reads its last folder, history and view from the
    // user's "QtProject" settings when it is built and writes them back when
    // it is destroyed, and offers no option to do neither; the program keeps
    // nothing between runs. Those settings are pointed below a file, which
    // is never a folder: every read finds nothing, and every write fails
    // before it creates a folder or a lock file. /dev/null serves here; on
    // Windows, where the settings would go to the registry, they are made
    // files first and put below the program's own executable.
#ifdef Q_OS_WIN
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QString belowAFile = QCoreApplication::applicationFilePath();
    const QSettings::Format format = QSettings::IniFormat;
#else
    const QString belowAFile = QStringLiteral("/dev/null");
    const QSettings::Format format = QSettings::NativeFormat;
#endif
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(format, scope, belowAFile);
    }
}

QString DialogFileChooser::chooseFileToOpen(QWidget* parent)
{
    // The filter is described as "スベテノファイル(*.*)", the pattern that
    // means every file on Windows. Applied here it would hide files without
    // a dot, so the dialog applies "*" and shows only the description. Qt's
    // own dialog shows the description as given; the platform dialogs
    // rewrite it.
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("スベテノファイル(*.*) (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

bool MessageBoxEndQuestion::endDespiteUnsaved(QWidget* parent, int unsavedTrials)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("終了の確認"),
                    QStringLiteral("記録していない試行が%1回あります。\n"
                                   "終了すると、この%1回の試行は失われます。")
                        .arg(unsavedTrials),
                    QMessageBox::NoButton, parent);
    QPushButton* end = box.addButton(QStringLiteral("終了する"), QMessageBox::DestructiveRole);
    QPushButton* back = box.addButton(QStringLiteral("戻る"), QMessageBox::RejectRole);
    // Return, Escape and the close button all keep the trials.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == end;
}

DefaultServices::DefaultServices()
    : m_services{m_random, m_pause, m_clock, m_notifier, m_fileChooser, m_endQuestion}
{
}
