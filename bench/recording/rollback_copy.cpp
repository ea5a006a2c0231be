// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// What the rollback copy costs a save of a 10^4-trial record that is
// rewritten in place (a hard-linked file): the whole in-place save, the
// copy's own part of it (written, synced, removed), and a save of the same
// record through a temporary file for comparison. On the disk of the
// temporary folder, with the state folder beside the record.

#include "BenchRecords.h"
#include "BenchSupport.h"
#include "FileOpening.h"
#include "RecordFile.h"
#include "RollbackCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FileOpening::Identity identityOf(const QString& path)
{
    FileOpening::Location location(path);
    QFile file(path);
    return location.open(file, FileOpening::Mode::Read).identity;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("state"))));
    const QString record = folder.filePath(QStringLiteral("record.txt"));
    const QString plain = folder.filePath(QStringLiteral("plain.txt"));
    const QString source = folder.filePath(QStringLiteral("source.txt"));
    constexpr int trials = 10'000;
    if (BenchRecords::writeRecordFile(record, trials) < 0 ||
        BenchRecords::writeRecordFile(plain, trials) < 0 ||
        BenchRecords::writeRecordFile(source, trials, 7U) < 0) {
        std::fputs("the records could not be written\n", stderr);
        return 1;
    }
    std::error_code error;
    std::filesystem::create_hard_link(
        QFile::encodeName(record).toStdString(),
        QFile::encodeName(folder.filePath(QStringLiteral("link.txt"))).toStdString(), error);
    if (error) {
        std::fputs("this file system takes no hard links\n", stderr);
        return 1;
    }
    const QByteArray bytes = contentOf(source);
    const QByteArray old = contentOf(record);
    const FileOpening::Identity identity = identityOf(record);
    // Taken in turn, so that a disk that slows down meanwhile weighs on
    // each the same.
    constexpr int runs = 41;
    std::vector<double> inPlace;
    std::vector<double> throughTemporary;
    std::vector<double> copy;
    bool ok = true;
    const auto timed = [](std::vector<double>& times, const std::function<bool()>& work) {
        const Bench::Nanoseconds start = Bench::monotonicNow();
        const bool done = work();
        times.push_back(Bench::toMilliseconds(Bench::monotonicNow() - start));
        return done;
    };
    for (int run = 0; run < runs; ++run) {
        ok = timed(inPlace, [&] { return RecordFile::replace(record, bytes).ok(); }) && ok;
        ok = timed(throughTemporary, [&] { return RecordFile::replace(plain, bytes).ok(); }) && ok;
        ok = timed(copy,
                   [&] {
                       RollbackCopy rollback;
                       QString reason;
                       return rollback.keep(RollbackCopy::defaultFolder(), record, identity, old,
                                            false, &reason) &&
                              rollback.finish();
                   }) &&
             ok;
    }
    if (!ok) {
        std::fputs("a save failed\n", stderr);
        return 1;
    }
    Bench::printNote(QStringLiteral("record of %1 trials, %2 bytes, in %3")
                         .arg(trials)
                         .arg(bytes.size())
                         .arg(QDir::tempPath()));
    const double inPlaceMs = Bench::median(inPlace);
    const double copyMs = Bench::median(copy);
    Bench::printFigure(QStringLiteral("save_in_place_1e4"), inPlaceMs, 2, QStringLiteral("ms"),
                       QStringLiteral("reference"));
    Bench::printFigure(QStringLiteral("save_through_temporary_1e4"),
                       Bench::median(throughTemporary), 2, QStringLiteral("ms"),
                       QStringLiteral("reference"));
    Bench::printFigure(QStringLiteral("rollback_copy_1e4"), copyMs, 2, QStringLiteral("ms"),
                       QStringLiteral("reference"));
    Bench::printFigure(QStringLiteral("rollback_copy_share_1e4"), 100.0 * copyMs / inPlaceMs, 0,
                       QStringLiteral("% of the in-place save"), QStringLiteral("reference"));
    Bench::noteMachineLoad();
    return 0;
}
