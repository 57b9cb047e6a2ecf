#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: resolve through /proc.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QDir::currentPath();
}

} // namespace

namespace AppPaths {

QString baseDir()
{
    const QString home = qEnvironmentVariable("SLIDEWAND_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString exeDir = executableDir();
    if (QFileInfo(exeDir).isWritable())
        return exeDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/Slidewand") : data;
}

QString dataDir()
{
    return baseDir() + QStringLiteral("/Data");
}
QString settingsFile()
{
    return dataDir() + QStringLiteral("/ini");
}
QString logDir()
{
    return baseDir() + QStringLiteral("/Log");
}
QString logFile()
{
    return logDir() + QStringLiteral("/SlidewandLog.txt");
}
QString dumpsDir()
{
    return baseDir() + QStringLiteral("/dumps");
}
QString downloadDir()
{
    return baseDir() + QStringLiteral("/Download");
}
QString resDir()
{
    return executableDir() + QStringLiteral("/res");
}

} // namespace AppPaths
