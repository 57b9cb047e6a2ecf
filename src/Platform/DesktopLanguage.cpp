/*
 * Reads the session's message locale from the environment anew on each call and tests it for
 * Chinese.
 */
#include "DesktopLanguage.h"

#include <cstdlib>

namespace DesktopLanguage {

QByteArray messagesLocale()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return QByteArray(value);
    }
    return QByteArray();
}

bool isChinese()
{
    const QByteArray locale = messagesLocale();
    // The prefix alone is not enough: "zha_CN" passes here but fails below on its third character.
    if (!locale.startsWith("zh"))
        return false;
    // Language, then territory, code set and modifier.
    return locale.size() == 2 || locale.at(2) == '_' || locale.at(2) == '.' || locale.at(2) == '@';
}

} // namespace DesktopLanguage
