#pragma once

#include <QString>

class Notifier;
class QWidget;

// The two saves as the windows run them: the line is converted to code page
// 932 and written, and anything the user must know is told through the
// notifier, with `parent` as the window it belongs to:
//  - a failure names the file and the reason and says how to try again; the
//    window keeps everything it holds;
//  - characters that code page 932 cannot hold are listed after a
//    successful write, which stored them as "?"; those that would not show
//    (U+202E and the like) are listed as their code points.
// Both return whether the line is in the file.
namespace RecordSaving {

// Makes the summary line the whole content of the file ("記録する").
bool saveSummary(const QString& path, const QString& line, QWidget* parent, Notifier& notifier);

// Adds an experimenter line at the end of the file ("次").
bool appendExperimenter(const QString& path, const QString& line, QWidget* parent,
                        Notifier& notifier);

} // namespace RecordSaving
