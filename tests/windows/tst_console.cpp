// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <windows.h>

// The command-line texts in a Japanese console: each program is started in a
// console of the test's own, in code page 932 as in Japan, and what the
// console then shows is read back from its screen. Under wine a console needs
// an X server (tests/windows/CMakeLists.txt gives it one).
class ConsoleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void helpReadsInAJapaneseConsole_data();
    void helpReadsInAJapaneseConsole();
};

namespace {

// What the console's screen shows, row by row, trailing blanks cut.
QString screen()
{
    const HANDLE output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &info)) {
        return QString();
    }
    QString shown;
    const SHORT width = info.dwSize.X;
    std::wstring row(static_cast<size_t>(width), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(width), {0, y}, &read);
        shown += QString::fromWCharArray(row.data(), static_cast<qsizetype>(read)).trimmed() +
                 QLatin1Char('\n');
    }
    CloseHandle(output);
    return shown;
}

// Runs the program in this process's console, to its end.
bool runInConsole(const QString& program, const QString& arguments)
{
    const QString line =
        QLatin1Char('"') + QDir::toNativeSeparators(program) + QStringLiteral("\" ") + arguments;
    std::wstring command = line.toStdWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended;
}

} // namespace

void ConsoleTest::initTestCase()
{
    FreeConsole();
    QVERIFY2(AllocConsole(), "no console could be made");
    if (GetConsoleOutputCP() != 932) {
        QVERIFY(SetConsoleOutputCP(932));
    }
}

void ConsoleTest::cleanupTestCase()
{
    FreeConsole();
}

void ConsoleTest::helpReadsInAJapaneseConsole_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("esp-records --help")
        << QStringLiteral(ESP_RECORDS_PROGRAM) << QStringLiteral("--help")
        << QStringList{QStringLiteral("この使い方を表示します。")};
    QTest::newRow("esp-records, an unknown option")
        << QStringLiteral(ESP_RECORDS_PROGRAM) << QStringLiteral("--bogus")
        << QStringList{QStringLiteral("「esp-records --help」で使い方を表示します。")};
    QTest::newRow("esp-records, a table")
        << QStringLiteral(ESP_RECORDS_PROGRAM) << QStringLiteral("ない記録.txt")
        << QStringList{QStringLiteral("ない記録.txt"), QStringLiteral("ファイルがありません。"),
                       QStringLiteral("合計")};
}

void ConsoleTest::helpReadsInAJapaneseConsole()
{
    QFETCH(QString, program);
    QFETCH(QString, arguments);
    QFETCH(QStringList, shown);
    QVERIFY(QFileInfo::exists(program));
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const COORD origin{0, 0};
    DWORD written = 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    QVERIFY(GetConsoleScreenBufferInfo(output, &info));
    FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(info.dwSize.X * info.dwSize.Y),
                                origin, &written);
    SetConsoleCursorPosition(output, origin);

    QVERIFY(runInConsole(program, arguments));
    const QString text = screen();
    for (const QString& part : std::as_const(shown)) {
        QVERIFY2(text.contains(part), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(ConsoleTest)
#include "tst_console.moc"
