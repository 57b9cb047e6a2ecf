/*
 * Builds the key table once, during static initialisation. Rows are appended in lookup order:
 * where a Qt key or a code occurs twice, the earlier row wins, and the later one is found only by
 * the value it does not share. Moving rows can therefore change which code a key press is stored
 * as.
 */
#include "KeyInfo.h"

#include <Qt>

namespace {

QList<KeyInfo> buildKeyInfoList()
{
    QList<KeyInfo> rows;
    // The exact number of rows added below, loops included; a wrong number would only cost a
    // reallocation or some spare room.
    rows.reserve(119);
    auto add = [&rows](int qtKey, int vk, const QString& name, int nativeScan = -1, int scan = -1) {
        rows.append(KeyInfo { qtKey, vk, name, nativeScan, scan });
    };

    add(Qt::Key_Cancel, 3, QStringLiteral("Cancel"));
    add(Qt::Key_Backspace, 8, QStringLiteral("Backspace"));
    add(Qt::Key_Tab, 9, QStringLiteral("Tab"));
    add(Qt::Key_Clear, 12, QStringLiteral("Clear"));
    add(Qt::Key_Return, 13, QStringLiteral("Enter"));
    // Shares code 13 with the row above, so a keypad Enter press is stored as 13 and not as the
    // 108 further down.
    add(Qt::Key_Enter, 13, QStringLiteral("Enter"));
    add(Qt::Key_Shift, 160, QStringLiteral("Shift"), 42, 42);
    add(Qt::Key_Shift, 161, QStringLiteral("Shift"), 54, 54);
    add(Qt::Key_Control, 162, QStringLiteral("Ctrl"), 29, 29);
    // The native code is 256 above the left key's, 285 against 29, while the last column is 29 for
    // both; only the native code tells the two presses apart.
    add(Qt::Key_Control, 163, QStringLiteral("Ctrl"), 285, 29);
    add(Qt::Key_Alt, 164, QStringLiteral("Alt"), 56, 56);
    add(Qt::Key_Alt, 165, QStringLiteral("Alt"), 312, 56);
    add(Qt::Key_Pause, 19, QStringLiteral("Pause"));
    add(Qt::Key_CapsLock, 20, QStringLiteral("CapsLock"));
    add(Qt::Key_Escape, 27, QStringLiteral("Esc"));
    add(Qt::Key_Space, 32, QStringLiteral("Space"));
    add(Qt::Key_PageUp, 33, QStringLiteral("PageUp"));
    add(Qt::Key_PageDown, 34, QStringLiteral("PageDown"));
    add(Qt::Key_End, 35, QStringLiteral("End"));
    add(Qt::Key_Home, 36, QStringLiteral("Home"));
    add(Qt::Key_Left, 37, QStringLiteral("Left"));
    add(Qt::Key_Up, 38, QStringLiteral("Up"));
    add(Qt::Key_Right, 39, QStringLiteral("Right"));
    add(Qt::Key_Down, 40, QStringLiteral("Down"));
    add(Qt::Key_Select, 41, QStringLiteral("Select"));
    add(Qt::Key_Print, 42, QStringLiteral("Print"));
    add(Qt::Key_Execute, 43, QStringLiteral("Execute"));
    add(Qt::Key_Insert, 45, QStringLiteral("Insert"));
    add(Qt::Key_Delete, 46, QStringLiteral("Delete"));
    add(Qt::Key_Help, 47, QStringLiteral("Help"));
    for (int d = 0; d <= 9; ++d)
        add(Qt::Key_0 + d, 48 + d, QString::number(d));
    // Relies on Qt numbering its letter keys consecutively: c = 2 gives Key_C, code 67 and "C".
    for (int c = 0; c < 26; ++c)
        add(Qt::Key_A + c, 65 + c, QString(QChar('A' + c)));
    // Both rows have native code -1, so a Meta press always finds 91; the row for 92 serves to
    // name a stored code.
    add(Qt::Key_Meta, 91, QStringLiteral("Win"), -1, 91);
    add(Qt::Key_Meta, 92, QStringLiteral("Win"), -1, 92);
    add(Qt::Key_Sleep, 95, QStringLiteral("Sleep"));
    // Keypad digits share their Qt keys with the main row, so only their
    // codes can find these rows.
    for (int d = 0; d <= 9; ++d)
        add(Qt::Key_0 + d, 96 + d, QString::number(d));
    add(Qt::Key_Asterisk, 106, QStringLiteral("*"));
    add(Qt::Key_Plus, 107, QStringLiteral("+"));
    add(Qt::Key_Enter, 108, QStringLiteral("Enter"));
    add(Qt::Key_Minus, 109, QStringLiteral("-"));
    add(Qt::Key_Period, 110, QStringLiteral("."));
    add(Qt::Key_Slash, 111, QStringLiteral("/"));
    // f = 4 gives Key_F5, code 116 and "F5".
    for (int f = 0; f < 24; ++f)
        add(Qt::Key_F1 + f, 112 + f, QStringLiteral("F%1").arg(f + 1));
    add(Qt::Key_NumLock, 144, QStringLiteral("NumLock"));
    add(Qt::Key_ScrollLock, 145, QStringLiteral("ScrollLock"));
    add(Qt::Key_Semicolon, 186, QStringLiteral(";"));
    add(Qt::Key_Apostrophe, 222, QStringLiteral("'"));
    add(Qt::Key_Comma, 188, QStringLiteral(","));
    add(Qt::Key_BracketLeft, 219, QStringLiteral("["));
    add(Qt::Key_Backslash, 220, QStringLiteral("\\"));
    add(Qt::Key_BracketRight, 221, QStringLiteral("]"));
    add(Qt::Key_Equal, 187, QStringLiteral("="));
    add(Qt::Key_QuoteLeft, 192, QStringLiteral("`"));
    return rows;
}

} // namespace

// The extern declaration in the header gives this const external linkage. Static initialisers in
// other files must not read the list, as it may not be filled yet.
const QList<KeyInfo> keyInfoList = buildKeyInfoList();
