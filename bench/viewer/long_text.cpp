// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BenchRecords.h"
#include "BenchSupport.h"
#include "RecordFile.h"

#include "Controls.h"
#include "TextBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// A text box that does not finish within this is reported as such rather
// than holding up the benchmark run.
constexpr std::chrono::seconds budget{60};

// Ends the process with an "inf" figure unless disarmed in time.
class Watchdog
{
public:
    explicit Watchdog(const char* figure) : m_figure(figure)
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, budget, [this] { return m_disarmed; })) {
                std::printf("note: %s did not finish within %lld s\n", m_figure,
                            static_cast<long long>(budget.count()));
                Bench::printFigure(m_figure, HUGE_VAL, "s", "none set");
                std::_Exit(2);
            }
        });
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_disarmed = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    const char* m_figure;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_disarmed = false;
    std::thread m_thread;
};

// Sets the text into a fresh viewer text box and paints it once.
double secondsToShow(const QString& text, const char* figure)
{
    QWidget window;
    TextBox* fileTextBox =
        Controls::textBox(&window, {TextBox::Kind::MultiLine, Qt::AlignLeft, false},
                          {120, 240, 7695, 1695}, std::nullopt, QStringLiteral("fileTextBox"));
    window.resize(560, 420);
    window.show();
    QCoreApplication::processEvents();
    const Watchdog watchdog(figure);
    return Bench::medianSeconds(1, [&] {
        fileTextBox->setText(text);
        fileTextBox->repaintNow();
        QCoreApplication::processEvents();
    });
}

// The same in Qt's own plain text editor, for comparison.
double secondsInPlainTextEdit(const QString& text, const char* figure)
{
    QPlainTextEdit editor;
    editor.resize(513, 113);
    editor.show();
    QCoreApplication::processEvents();
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const Watchdog watchdog(figure);
    return Bench::medianSeconds(1, [&] {
        editor.setPlainText(shown);
        editor.viewport()->repaint();
        QCoreApplication::processEvents();
    });
}

} // namespace

// Showing a record file of several MB, nearly all of it one line, in the
// viewer's text box; smaller records first, to show how the time grows.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const struct
    {
        int trials;
        const char* figure;
        const char* reference;
    } sizes[] = {
        {10000, "viewer_filetextbox_set_1e4_trial_record", "qplaintextedit_set_1e4_trial_record"},
        {100000, "viewer_filetextbox_set_1e5_trial_record", "qplaintextedit_set_1e5_trial_record"},
        {1000000, "viewer_filetextbox_set_1e6_trial_record", nullptr}};
    for (const auto& size : sizes) {
        const QString path = folder.filePath(QString::number(size.trials));
        const qint64 bytes = BenchRecords::writeRecordFile(path, size.trials);
        const QString text = RecordFile::read(path).text;
        if (bytes < 0 || text.isEmpty()) {
            std::fprintf(stderr, "cannot write or read the record file\n");
            return 1;
        }
        std::printf("note: %s: %.2f MB file, %lld characters\n", size.figure,
                    static_cast<double>(bytes) / 1e6, static_cast<long long>(text.size()));
        // The median of three fresh boxes.
        std::vector<double> runs;
        for (int run = 0; run < 3; ++run) {
            runs.push_back(secondsToShow(text, size.figure));
        }
        std::sort(runs.begin(), runs.end());
        Bench::printFigure(size.figure, runs[1], "s", "none set");
        // Qt's editor takes over a minute for the largest record.
        if (size.trials <= 100000) {
            Bench::printFigure(size.reference, secondsInPlainTextEdit(text, size.reference), "s",
                               "none set; for comparison");
        }
    }
    return 0;
}
