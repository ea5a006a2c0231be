// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>

namespace {

const QString filePattern = QStringLiteral("unsaved-*.json");
const QString lockSuffix = QStringLiteral(".lock");
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerFolder = ownerOnly | QFile::ExeOwner;

std::unique_ptr<QLockFile> lockFor(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path + lockSuffix);
    // A run may last all day; only the death of its process frees its lock.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

RecoveryStore::LeftBehind::LeftBehind(QString path, std::shared_ptr<QLockFile> offering)
    : m_path(std::move(path)), m_offering(std::move(offering))
{
}

RecoveryStore::LeftBehind::~LeftBehind() = default;

RecoveryStore::RecoveryStore(const QString& folder, Clock clock)
    : m_folder(QDir::cleanPath(folder)), m_clock(std::move(clock))
{
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder()
{
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%: the folder of what stays on this machine.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // Qt 6.4 has no location for it yet; the XDG base directory rules ignore
    // a relative value.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = !state.isEmpty() && QDir::isAbsolutePath(state)
                             ? state
                             : QDir::homePath() + QStringLiteral("/.local/state");
#endif
    return QDir::cleanPath(base + QStringLiteral("/esp-experiment"));
}

bool RecoveryStore::makeFolder()
{
    QStringList missing;
    QString at = m_folder;
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at) {
            break;
        }
        at = parent;
    }
    for (const QString& folder : missing) {
        if (QDir().mkdir(folder, ownerFolder)) {
            m_createdFolders.prepend(folder);
        } else if (!QFileInfo(folder).isDir()) {
            return false;
        }
    }
    return folderTrusted();
}

bool RecoveryStore::folderTrusted()
{
    switch (StateFolder::trust(m_folder)) {
    case StateFolder::Trust::Own:
        return true;
    case StateFolder::Trust::OpenToOthers:
        m_failure = Failure::FolderOpenToOthers;
        return false;
    case StateFolder::Trust::Missing:
        m_failure = Failure::Write;
        return false;
    case StateFolder::Trust::NotAFolder:
        m_failure = Failure::FolderNotAFolder;
        return false;
    case StateFolder::Trust::OtherOwner:
        break;
    }
    m_failure = Failure::FolderNotOwn;
    return false;
}

void RecoveryStore::removeFolderIfEmpty()
{
    // rmdir() takes only an empty folder, so another run's file is safe.
    if (!QDir().rmdir(m_folder) && QFileInfo::exists(m_folder)) {
        return;
    }
    m_createdFolders.removeAll(m_folder);
    while (!m_createdFolders.isEmpty() && QDir().rmdir(m_createdFolders.first())) {
        m_createdFolders.removeFirst();
    }
}

bool RecoveryStore::keep(const RecoveredTrials& trials)
{
    bool kept = false;
    if (m_kept && canAppend() && m_bytes <= 4 * m_headerBytes + (1 << 20)) {
        const QByteArray change = RecoveryFile::change(*m_kept, trials);
        kept = change.isEmpty() || append(change);
    } else {
        const QByteArray header = RecoveryFile::header(trials);
        kept = rewrite(header);
        m_headerBytes = header.size();
    }
    if (!kept) {
        m_kept.reset();
        return false;
    }
    if (!m_kept) {
        m_kept.emplace();
    }
    RecoveryFile::carry(*m_kept, trials);
    return true;
}

bool RecoveryStore::rewrite(const QByteArray& content)
{
    m_kept.reset();
    m_journal.close();
    m_failure = Failure::Write;
    if (m_ownPath.isEmpty()) {
        // The process id tells runs apart; the count, stores of one process
        // (the tests' runs).
        static std::atomic<int> stores{0};
        const QString name =
            QStringLiteral("unsaved-%1-%2-%3.json")
                .arg(m_clock().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")))
                .arg(QCoreApplication::applicationPid())
                .arg(++stores);
        const QString path = m_folder + QLatin1Char('/') + name;
        std::unique_ptr<QLockFile> lock = lockFor(path);
        // A run that has just dropped the last file may take the empty folder
        // away between its making and the lock: make it once more.
        bool locked = false;
        for (int attempt = 0; attempt < 2 && !locked; ++attempt) {
            if (!makeFolder()) {
                return false;
            }
            locked = lock->tryLock(0);
        }
        if (!locked) {
            return false;
        }
        m_ownPath = path;
        m_ownLock = std::move(lock);
    }
    QSaveFile file(m_ownPath);
    // Unbuffered, so that a failed write is QSaveFile's to see: one failing
    // only when the buffer is flushed on commit still committed, and a full
    // disk replaced the trials kept with an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    file.setPermissions(ownerOnly);
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        return false;
    }
    m_bytes = content.size();
    m_journal.setFileName(m_ownPath);
    // Unbuffered: a write that fails says so at once, not at a later flush.
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return false;
    }
    m_failure = Failure::None;
    return true;
}

bool RecoveryStore::append(const QByteArray& record)
{
    if (!m_journal.isOpen()) {
        m_failure = Failure::Write;
        return false;
    }
    if (m_journal.write(record) != record.size() || !StateFolder::syncData(m_journal)) {
        // What got through is a last record cut short, which a replay passes
        // over; nothing more goes after it.
        m_journal.close();
        m_kept.reset();
        m_failure = Failure::Write;
        return false;
    }
    m_bytes += record.size();
    return true;
}

void RecoveryStore::drop()
{
    m_kept.reset();
    m_journal.close();
    m_bytes = 0;
    if (m_ownPath.isEmpty()) {
        return;
    }
    QFile::remove(m_ownPath);
    m_ownLock.reset();
    m_ownPath.clear();
    removeFolderIfEmpty();
}

void RecoveryStore::tidy()
{
    if (m_ownPath.isEmpty() && !m_createdFolders.isEmpty()) {
        removeFolderIfEmpty();
    }
}

std::vector<std::unique_ptr<RecoveryStore::LeftBehind>> RecoveryStore::leftBehind()
{
    std::vector<std::unique_ptr<LeftBehind>> found;
    const QDir dir(m_folder);
    if (StateFolder::trust(m_folder) == StateFolder::Trust::Missing || !folderTrusted()) {
        return found;
    }
    std::shared_ptr<QLockFile> offering = lockFor(m_folder + QStringLiteral("/offering"));
    if (!offering->tryLock(0)) {
        return found; // another run is offering them
    }
    // The names start with the time of the run's first answer.
    const QStringList files = dir.entryList({filePattern}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        // A run takes its lock before it makes its file, and holds it
        // until the file has gone.
        if (path == m_ownPath || StateFolder::lockHeld(path + lockSuffix)) {
            continue;
        }
        const QFileInfo info(path);
        if (!info.exists() || info.isSymLink() || !info.isFile()) {
            continue; // its run removed it just now, or no run made it
        }
        found.push_back(std::make_unique<LeftBehind>(path, offering));
    }
    // What a run killed after taking its lock and before writing, or after
    // removing its file and before giving its lock back, leaves.
    const QStringList locks = dir.entryList({filePattern + lockSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : locks) {
        const QString path = dir.filePath(name);
        const QString file = path.chopped(lockSuffix.size());
        // An empty one is being taken: QLockFile writes it once it holds it.
        if (!QFileInfo::exists(file) && QFileInfo(path).size() > 0 &&
            !StateFolder::lockHeld(path)) {
            QFile::remove(path);
        }
    }
    if (found.empty()) {
        offering.reset();
        removeFolderIfEmpty();
    }
    return found;
}

QByteArray RecoveryStore::read(const LeftBehind& file)
{
    const QFileInfo info(file.path());
    if (!info.isFile() || info.isSymLink() || info.size() > maxFileBytes) {
        return {};
    }
    QFile in(file.path());
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    return in.readAll();
}

void RecoveryStore::remove(std::unique_ptr<LeftBehind> file)
{
    QFile::remove(file->path());
    // The lock of the run that is gone, which nobody holds.
    QFile::remove(file->path() + lockSuffix);
    file.reset();
    removeFolderIfEmpty();
}

void RecoveryStore::release(std::unique_ptr<LeftBehind> file)
{
    file.reset();
}
