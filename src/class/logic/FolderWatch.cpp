// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FolderWatch.h"

#include "FolderNotifications.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>

#include <algorithm>

namespace {

// What the table shows of a row; a save caught halfway differs in one of
// these from the next read.
bool sameReading(const FileRow& a, const FileRow& b)
{
    // A save that put a new file in place: another identity, the same name.
    const bool sameFile =
        a.fileIdentity.known ? a.fileIdentity == b.fileIdentity : !b.fileIdentity.known;
    return a.error == b.error && a.identity == b.identity && sameFile && a.name == b.name &&
           a.birthDate == b.birthDate && a.date == b.date && a.comment == b.comment &&
           a.storedTrials == b.storedTrials && a.storedHits == b.storedHits &&
           a.circleMarks == b.circleMarks && a.crossMarks == b.crossMarks &&
           a.storedProbability == b.storedProbability;
}

} // namespace

FolderWatch::FolderWatch(QString folder, Notifications notifications, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_notifications(notifications),
      m_rowReader([](const QString& file) { return rowOfFile(file); }), m_poll(this), m_soon(this),
      m_settle(this)
{
    // The timers are children, so that they move to the watch's thread.
    m_soon.setSingleShot(true);
    // A save is a few writes and a rename: one look after them.
    m_soon.setInterval(20);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_soon, &QTimer::timeout, this, &FolderWatch::scan);
    connect(&m_poll, &QTimer::timeout, this, &FolderWatch::scan);
    connect(&m_settle, &QTimer::timeout, this, &FolderWatch::confirm);
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::setRowReader(RowReader rowReader)
{
    m_rowReader = std::move(rowReader);
}

void FolderWatch::start()
{
    m_polls = m_notifications == Notifications::Off || !FolderNotifications::promised(m_folder);
    if (!m_polls) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::scanSoon);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FolderWatch::scanSoon);
        m_polls = !m_watcher->addPath(m_folder);
    }
    m_poll.start(m_polls ? pollMs : backstopMs);
    Q_EMIT started(m_polls);
    scan();
}

void FolderWatch::scanSoon()
{
    if (!m_soon.isActive()) {
        m_soon.start();
    }
}

void FolderWatch::scan()
{
    const QDir folder(m_folder);
    // Named pipes and devices are left out, as ClassFiles::expand does.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    QHash<QString, Stamp> listed;
    listed.reserve(entries.size());
    QStringList unwatched;
    const QStringList watchedFiles = m_watcher != nullptr ? m_watcher->files() : QStringList();
    const QSet<QString> watched(watchedFiles.cbegin(), watchedFiles.cend());
    for (const QFileInfo& entry : entries) {
        const Stamp stamp{entry.size(), entry.lastModified().toMSecsSinceEpoch()};
        const QString name = entry.fileName();
        listed.insert(name, stamp);
        const auto before = m_listed.constFind(name);
        if (before != m_listed.constEnd() && *before == stamp) {
            continue;
        }
        const QString path = folder.filePath(name);
        if (!m_changed.contains(name)) {
            Reading reading;
            reading.row = m_rowReader(path);
            reading.since.start();
            m_changed.insert(name, reading);
        }
        if (m_watcher != nullptr && !watched.contains(path)) {
            unwatched.append(path);
        }
    }
    // A file gone before it settled was a save's temporary file, or deleted.
    for (auto changed = m_changed.begin(); changed != m_changed.end();) {
        changed = listed.contains(changed.key()) ? std::next(changed) : m_changed.erase(changed);
    }
    m_listed = listed;
    if (m_watcher != nullptr && !unwatched.isEmpty()) {
        // An append changes no listing of the folder, only the file. Where
        // the system will watch no more files, looking often takes over.
        const QStringList refused = m_watcher->addPaths(unwatched);
        // A save's temporary file may be gone already; that is no refusal.
        const bool full = std::any_of(refused.cbegin(), refused.cend(),
                                      [](const QString& path) { return QFileInfo::exists(path); });
        if (full && !m_polls) {
            m_polls = true;
            m_poll.start(pollMs);
        }
    }
    if (!m_changed.isEmpty() && !m_settle.isActive()) {
        m_settle.start();
    }
}

void FolderWatch::confirm()
{
    const QDir folder(m_folder);
    QList<FileRow> settled;
    for (auto changed = m_changed.begin(); changed != m_changed.end();) {
        const QString path = folder.filePath(changed.key());
        if (!QFileInfo::exists(path)) {
            changed = m_changed.erase(changed);
            continue;
        }
        FileRow row = m_rowReader(path);
        if (!sameReading(row, changed->row)) {
            changed->row = std::move(row);
            changed->since.start();
            ++changed;
            continue;
        }
        if (!row.ok() && changed->since.elapsed() < brokenAfterMs) {
            ++changed;
            continue;
        }
        settled.append(std::move(row));
        changed = m_changed.erase(changed);
    }
    if (!m_changed.isEmpty()) {
        m_settle.start();
    }
    if (!settled.isEmpty()) {
        Q_EMIT rowsChanged(settled);
    }
}
