#pragma once

// The language the installer was run in (1033 English, 2052 Chinese), from
// which the first start takes the interface language. Kept as the key
// "Language" in $XDG_CONFIG_HOME/Slidewand/installer.ini; a system-wide
// installer.ini under $XDG_CONFIG_DIRS (/etc/xdg) is read when ours has none.
class AppLanguageUtils
{
public:
    static AppLanguageUtils* instance();

    // 0 when absent or not a number.
    int getLanguage();
    void setLanguage(int lcid);

private:
    AppLanguageUtils() = default;
};
