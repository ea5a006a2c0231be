// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// Stands in for the experiment program that 「次の人」 starts: writes the
// arguments it got, one a line, to "<folder>/<record>.args", says on
// standard output that its window is up and that it holds the number of
// unsaved trials in FAKE_PUPIL_UNSAVED, and, for each "front" it reads,
// adds a line to "<folder>/<record>.front". Ends when its input does.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString folder = arguments.value(arguments.indexOf(QStringLiteral("--folder")) + 1);
    const QString record = arguments.value(arguments.indexOf(QStringLiteral("--record")) + 1);
    const QString base = folder + QLatin1Char('/') + record;
    QFile args(base + QStringLiteral(".args"));
    if (!args.open(QIODevice::WriteOnly)) {
        return 1;
    }
    args.write(arguments.mid(1).join(QLatin1Char('\n')).toUtf8());
    args.close();
    const QByteArray unsaved = qgetenv("FAKE_PUPIL_UNSAVED");
    std::printf("shown\nunsaved %s\n", unsaved.isEmpty() ? "0" : unsaved.constData());
    std::fflush(stdout);
    QFile in;
    if (!in.open(0, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return 1;
    }
    for (QByteArray line = in.readLine(); !line.isEmpty(); line = in.readLine()) {
        if (line.trimmed() == "front") {
            QFile front(base + QStringLiteral(".front"));
            if (front.open(QIODevice::Append)) {
                front.write("front\n");
            }
        }
    }
    return 0;
}
