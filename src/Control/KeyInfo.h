#pragma once

#include <QList>
#include <QString>

// One row of the key-name table: how the recorder turns a Qt key press into
// the Windows virtual-key code we store, and how a stored code is shown.
struct KeyInfo
{
    int qtKey;
    int vkCode;
    QString name;
    // Must equal the event's native scan code for the row to match by Qt key;
    // only the left/right Shift, Ctrl and Alt rows need it, all others hold -1.
    int nativeScanCode;
    int scanCode;
};

// Lookups take the first matching row, so the order is part of the table.
extern const QList<KeyInfo> keyInfoList;
