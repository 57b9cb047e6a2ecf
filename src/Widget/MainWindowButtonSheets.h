#pragma once

#include <QString>

// The green (ready) and grey (busy) looks of the window's state buttons:
// countdown start, upload and share.
namespace MainWindowButtonSheetsDetail {
inline QString buttonSheet(bool is2k, const char* normal, const char* hover, const char* pressed)
{
    return QStringLiteral("QPushButton{border:0px solid gray;background:%1;color:#ffffff;font:%2px "
                          "\"汉仪旗黑-55S\";border-radius:%3px;}QPushButton::hover{background-color:%4;}"
                          "QPushButton::pressed{background-color:%5;}")
        .arg(QLatin1String(normal))
        .arg(is2k ? 22 : 14)
        .arg(is2k ? 24 : 15)
        .arg(QLatin1String(hover), QLatin1String(pressed));
}
} // namespace MainWindowButtonSheetsDetail

inline QString mainWindowGreenButtonSheet(bool is2k)
{
    return MainWindowButtonSheetsDetail::buttonSheet(is2k, "#01d6c0", "#00bfa9", "#00b39e");
}

inline QString mainWindowGreyButtonSheet(bool is2k)
{
    return MainWindowButtonSheetsDetail::buttonSheet(is2k, "#adadad", "#a1a1a1", "#949494");
}
