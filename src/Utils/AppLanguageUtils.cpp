/*
 * Keeps one number in a small text file and finds it again by walking the config folders in order.
 * The first file that holds the key ends the search, so a value written by setLanguage() hides the
 * system-wide ones. Nothing is cached: each getLanguage() call reads the files anew.
 */
#include "AppLanguageUtils.h"

#include "DesktopLanguage.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const char kFileName[] = "/Slidewand/installer.ini";

// The value of "Language" in one file; false when the file has no such key.
bool readLanguage(const QString& path, int* value)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // A line with no '=', such as "[Installer]", gives eq = -1 and is passed over; sections
        // are not checked.
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("Language"))
            continue;
        bool ok = false;
        // "Language = 2052" gives 2052; "Language=abc" gives 0 yet still counts as found, so no
        // later file is tried.
        const int n = line.mid(eq + 1).trimmed().toInt(&ok);
        *value = ok ? n : 0;
        return true;
    }
    return false;
}

} // namespace

AppLanguageUtils* AppLanguageUtils::instance()
{
    static AppLanguageUtils* utils = new AppLanguageUtils;
    return utils;
}

int AppLanguageUtils::getLanguage()
{
    // Ours first, then the system-wide ones in their order.
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        int value = 0;
        if (readLanguage(dir + QLatin1String(kFileName), &value))
            return value;
    }
    return DesktopLanguage::isChinese() ? 2052 : 1033;
}

void AppLanguageUtils::setLanguage(int lcid)
{
    const QString path
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String(kFileName);
    // QSaveFile creates no folders, so the path must exist before open().
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // commit() replaces the old file only after a complete write, so a failure leaves the earlier
    // value in place.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QStringLiteral("[Installer]\nLanguage=%1\n").arg(lcid).toUtf8()) < 0 || !file.commit())
        qDebug() << "AppLanguageUtils: cannot write" << path << file.errorString();
}
