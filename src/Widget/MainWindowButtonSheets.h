#pragma once

#include <QString>

// The green (ready) and grey (busy) looks of the window's state buttons:
// countdown start, upload and share.
inline QString mainWindowGreenButtonSheet(bool is2k)
{
    return QStringLiteral("QPushButton{border:0px solid gray;background:#01d6c0;color:#ffffff;font:%1px "
                          "\"汉仪旗黑-55S\";border-radius:%2px;}QPushButton::hover{background-color:#00bfa9;}"
                          "QPushButton::pressed{background-color:#00b39e;}")
        .arg(is2k ? 22 : 14)
        .arg(is2k ? 24 : 15);
}

inline QString mainWindowGreyButtonSheet(bool is2k)
{
    return QStringLiteral("QPushButton{border:0px solid gray;background:#adadad;color:#ffffff;font:%1px "
                          "\"汉仪旗黑-55S\";border-radius:%2px;}QPushButton::hover{background-color:#a1a1a1;}"
                          "QPushButton::pressed{background-color:#949494;}")
        .arg(is2k ? 22 : 14)
        .arg(is2k ? 24 : 15);
}
