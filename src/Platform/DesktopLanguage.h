#pragma once

#include <QByteArray>

// The language the user chose for the desktop session, as the C library
// picks the one for messages from the environment.
namespace DesktopLanguage {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty;
// empty when none is.
QByteArray messagesLocale();

// Whether that locale is a Chinese one ("zh", "zh_CN.UTF-8", "zh_TW@...").
bool isChinese();

} // namespace DesktopLanguage
