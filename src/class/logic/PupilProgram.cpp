// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PupilProgram.h"

#include "ForegroundHandOver.h"
#include "MessageText.h"

// Runs one program through a QProcess and turns the lines it prints into signals. start() notes
// the pupil and file and launches it; onReadyRead then follows the unsaved count until the process
// finishes, and bringToFront writes back over standard input. The process has no parent, so the
// destructor can choose between deleting it and letting it outlive this object.
PupilProgram::PupilProgram(QObject* parent) : QObject(parent), m_process(new QProcess)
{
    // What the program writes to standard error goes where the class
    // window's goes.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &PupilProgram::onReadyRead);
    connect(m_process, &QProcess::finished, this, [this] {
        m_unsaved = 0;
        Q_EMIT finished();
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only this error goes without a finished signal; after a crash, finished tells the
        // listener.
        if (error == QProcess::FailedToStart) {
            Q_EMIT failed(
                QStringLiteral("実験のプログラム「%1」を起動できません。%2")
                    .arg(MessageText::path(m_process->program()), m_process->errorString()));
        }
    });
}

PupilProgram::~PupilProgram()
{
    // A QProcess kills its program when it goes; a running one is let go,
    // and closes its end of the pipes when it ends.
    if (isRunning()) {
        // Cut first, so that no later output or end of the process calls into this destroyed
        // object.
        m_process->disconnect(this);
        m_process->closeWriteChannel();
        // The process object now owns itself and goes once its program ends.
        connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
        m_process->setParent(nullptr);
    } else {
        delete m_process;
    }
}

QStringList PupilProgram::arguments(const QString& folder, const QString& fileName,
                                    const Pupil& pupil)
{
    QStringList arguments{QStringLiteral("--folder"), folder,
                          QStringLiteral("--record"), fileName,
                          QStringLiteral("--name"),   pupil.name};
    // Left out altogether when empty, so the option never comes without a value. Each entry is one
    // argument, so spaces in a name need no quoting.
    if (!pupil.birthDate.isEmpty()) {
        arguments << QStringLiteral("--birth-date") << pupil.birthDate;
    }
    arguments << QStringLiteral("--status-pipe");
    return arguments;
}

void PupilProgram::start(const QString& program, const QString& folder, const QString& fileName,
                         const Pupil& pupil)
{
    m_pupil = pupil;
    m_fileName = fileName;
    // A count left from an earlier run must not hide the first equal one of this run.
    m_unsaved = 0;
    m_process->start(program, arguments(folder, fileName, pupil));
}

void PupilProgram::bringToFront()
{
    if (isRunning()) {
        // Allowed before the request is written, so that the program has leave by the time it
        // reads it.
        ForegroundHandOver::allow(m_process->processId());
        m_process->write("front\n");
    }
}

void PupilProgram::onReadyRead()
{
    // Output comes in pieces; half a line stays buffered until its end arrives.
    while (m_process->canReadLine()) {
        const QByteArray line = m_process->readLine().trimmed();
        if (line == "shown") {
            Q_EMIT shown();
        } else if (line.startsWith("unsaved ")) {
            bool ok = false;
            // "unsaved 3" gives 3; text that is no number is ignored, and a repeated count is not
            // signalled.
            const int count = line.mid(8).toInt(&ok);
            if (ok && count != m_unsaved) {
                m_unsaved = count;
                Q_EMIT unsavedChanged(count);
            }
        }
    }
}

void PupilProgram::kill()
{
    m_process->kill();
    // Blocks the calling thread until the program is gone, or QProcess's default timeout runs out.
    m_process->waitForFinished();
}
