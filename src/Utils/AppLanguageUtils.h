#pragma once

// The language the installer was run in (1033 English, 2052 Chinese), from
// which the first start takes the interface language. Kept as the key
// "Language" in $XDG_CONFIG_HOME/Slidewand/installer.ini; a system-wide
// installer.ini under $XDG_CONFIG_DIRS (/etc/xdg) is read when ours has none.
// No installer runs on Linux: without either file, the desktop's language
// stands in for the installer's.
class AppLanguageUtils
{
public:
    static AppLanguageUtils* instance();

    // 0 when the value is not a number; without a value, 2052 for a Chinese
    // desktop and 1033 for any other.
    int getLanguage();
    void setLanguage(int lcid);

private:
    AppLanguageUtils() = default;
};
