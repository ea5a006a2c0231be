// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WindowsNames.h"

#include <QStringList>

namespace WindowsNames {

namespace {

bool isDriveLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// The device names, which stay the device with any extension and with
// spaces before it; the superscript digits count as digits here.
bool isDeviceName(const QString& part)
{
    // With no dot, indexOf() gives -1 and left(-1) keeps the whole name. "nul .tar.gz" is cut at
    // its first dot to "nul ", then loses the space and matches as NUL.
    QString base = part.left(part.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' '))) {
        base.chop(1);
    }
    base = base.toUpper();
    for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (base == QLatin1String(name)) {
            return true;
        }
    }
    // Exactly one character may follow the prefix, so "COM1" is a device while "COM", "COM0" and
    // "COM10" are ordinary names.
    if (base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar digit = base.at(3);
        return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9) ||
               digit == QChar(0x00B2) || digit == QChar(0x00B3);
    }
    return false;
}

// Empty when `part` can be used, otherwise the message for the first rule it breaks. Expects one
// name between slashes, with any drive prefix already cut off by refusal(), so that a colon still
// found here is refused.
QString partRefusal(const QString& part)
{
    for (const QChar c : part) {
        if (c.unicode() < 0x20) {
            return QStringLiteral("「%1」に改行などの制御文字が入っています。")
                .arg(QString(part).replace(c, QLatin1Char('?')));
        }
    }
    for (const QChar c : part) {
        if (QStringLiteral("<>\"|?*").contains(c)) {
            return QStringLiteral("「%1」の「%2」は、Windows ではファイルやフォルダの名前に"
                                  "使えない文字です。")
                .arg(part, c);
        }
        if (c == QLatin1Char(':')) {
            return QStringLiteral("「%1」の「:」は、Windows ではドライブ名のあとにしか使えません"
                                  "（ファイルの中の別のデータを指す書き方になります）。")
                .arg(part);
        }
    }
    if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' '))) {
        return QStringLiteral("「%1」は「.」か空白で終わっています。Windows はそれを取り除いた"
                              "別の名前で保存してしまうので、使えません。")
            .arg(part);
    }
    if (isDeviceName(part)) {
        return QStringLiteral("「%1」は、Windows が装置に使う名前なので、ファイルやフォルダの"
                              "名前にできません（拡張子を付けても同じです）。")
            .arg(part);
    }
    return {};
}

} // namespace

QString refusal(const QString& path, const DriveExists& driveExists)
{
    // Only this copy is normalised; the messages about the whole path quote `path` as it was
    // given.
    QString rest = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rest.startsWith(QLatin1String("//./"))) {
        return QStringLiteral("「%1」は Windows の装置の名前です。").arg(path);
    }
    if (rest.startsWith(QLatin1String("//?/"))) {
        // "//?/C:/a" becomes "C:/a", and "//?/UNC/srv/share/a" becomes "//srv/share/a", so both go
        // through the same branches below as their short forms.
        rest = rest.mid(4);
        if (rest.startsWith(QLatin1String("UNC/"), Qt::CaseInsensitive)) {
            rest = QLatin1Char('/') + rest.mid(3);
        }
    }
    QStringList parts = rest.split(QLatin1Char('/'));
    // "//srv/share/a" splits into "", "", "srv", "share", "a", which leaves only "a" to check.
    if (rest.startsWith(QLatin1String("//"))) {
        // The server and the share of a network path are the network's.
        parts = parts.mid(4);
    } else if (rest.size() >= 2 && isDriveLetter(rest.at(0)) && rest.at(1) == QLatin1Char(':')) {
        // An empty `driveExists` skips this test, and the names are still checked.
        if (driveExists && !driveExists(rest.at(0).toUpper())) {
            return QStringLiteral("ドライブ %1: が見つかりません。USB メモリなどが抜かれたか、"
                                  "ネットワークのドライブが切れています。")
                .arg(rest.at(0).toUpper());
        }
        // "C:/a" leaves an empty first part, skipped below; "C:a" leaves "a", which is checked.
        parts.first() = parts.first().mid(2);
    }
    for (const QString& part : std::as_const(parts)) {
        // Empty parts come from leading, doubled or trailing slashes. "." and ".." must be passed
        // over here, or partRefusal() would refuse them for their final dot.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            continue;
        }
        QString reason = partRefusal(part);
        if (!reason.isEmpty()) {
            return reason;
        }
    }
    return {};
}

} // namespace WindowsNames
