// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include <QTest>

#include <windows.h>

// What Windows shows of an executable besides running it: the icon of its
// file, its Start-menu entry and its windows, and the version information
// of its properties, in Japanese.
class ResourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void executablesCarryIconAndVersion_data();
    void executablesCarryIconAndVersion();
};

namespace {

QString versionText(const std::vector<char>& information, const char* name)
{
    const std::wstring key =
        QStringLiteral("\\StringFileInfo\\041104B0\\%1").arg(QLatin1String(name)).toStdWString();
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(information.data(), key.c_str(), &value, &length) || length == 0) {
        return QString();
    }
    return QString::fromWCharArray(static_cast<const wchar_t*>(value)).trimmed();
}

} // namespace

void ResourcesTest::executablesCarryIconAndVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("description");

    QTest::newRow("esp-experiment")
        << QStringLiteral(ESP_EXPERIMENT_PROGRAM) << QStringLiteral("超能力実験");
    QTest::newRow("esp-records") << QStringLiteral(ESP_RECORDS_PROGRAM)
                                 << QStringLiteral("実験の記録ファイルをまとめて一つの表にします");
}

void ResourcesTest::executablesCarryIconAndVersion()
{
    QFETCH(QString, program);
    QFETCH(QString, description);
    const std::wstring path = program.toStdWString();

    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    QVERIFY(size > 0);
    std::vector<char> information(size);
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, size, information.data()));
    QCOMPARE(versionText(information, "FileDescription"), description);
    QCOMPARE(versionText(information, "ProductName"), QStringLiteral("超能力実験"));
    QCOMPARE(versionText(information, "ProductVersion"), QStringLiteral(ESP_VERSION));

    // Qt gives a window without an icon of its own the executable's IDI_ICON1.
    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    QVERIFY(module);
    const HRSRC icon = FindResourceW(module, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    FreeLibrary(module);
    QVERIFY(icon);
}

QTEST_GUILESS_MAIN(ResourcesTest)
#include "tst_resources.moc"
