// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

// One pupil's copy of the experiment program, started for its record file
// in the class folder, and what it says over its standard output: when its
// trial window is up and how many trials it holds unsaved (StatusPipe of
// the experiment).
class PupilProgram : public QObject
{
    Q_OBJECT

public:
    struct Pupil
    {
        int number = 0;
        QString name;
        QString birthDate;
    };

    explicit PupilProgram(QObject* parent = nullptr);
    // Leaves the program running: the pupil may be in the middle of it.
    ~PupilProgram() override;

    // `fileName` is taken in `folder`.
    void start(const QString& program, const QString& folder, const QString& fileName,
               const Pupil& pupil);

    bool isRunning() const { return m_process->state() != QProcess::NotRunning; }
    // Trials a close of the program would lose, as it last said.
    int unsaved() const { return m_unsaved; }
    const Pupil& pupil() const { return m_pupil; }
    const QString& fileName() const { return m_fileName; }

    // Asks the program to bring its windows to the front.
    void bringToFront();
    // Ends the program at once, unsaved trials and all: for benchmarks.
    void kill();

    static QStringList arguments(const QString& folder, const QString& fileName,
                                 const Pupil& pupil);

Q_SIGNALS:
    void shown();
    void unsavedChanged(int count);
    void finished();
    // The program could not be started: why, in Japanese.
    void failed(const QString& reason);

private:
    void onReadyRead();

    QProcess* m_process;
    Pupil m_pupil;
    QString m_fileName;
    int m_unsaved = 0;
};
