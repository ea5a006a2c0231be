#pragma once

#include <QString>

// Columns a text takes in a terminal: East Asian wide and full-width
// characters two, combining marks and format characters none, everything
// else one. Characters of ambiguous width ("○", "×") count one, as terminals
// show them unless set to a CJK width. Qt has no East Asian width property,
// hence the table in the source.
int displayWidth(const QString& text);
