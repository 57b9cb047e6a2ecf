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

// res/ beside the executable (a build tree or a copied folder) wins over the
// installed layout, <prefix>/share/slidewand beside <prefix>/bin.
QString findResDir(const QString& exeDir, bool* installed)
{
    const QString beside = exeDir + QStringLiteral("/res");
    *installed = false;
    if (QFileInfo(beside).isDir())
        return beside;
    const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../share/slidewand"));
    if (QFileInfo(shared).isDir()) {
        *installed = true;
        return shared;
    }
    // Neither: readers then name the usual place in their failure line.
    return beside;
}

} // namespace

namespace AppPaths {

QString baseDir()
{
    const QString home = qEnvironmentVariable("SLIDEWAND_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString exeDir = executableDir();
    // An installed program never writes into bin/, even one the user may write.
    bool installed = false;
    findResDir(exeDir, &installed);
    if (!installed && QFileInfo(exeDir).isWritable())
        return exeDir;
    // Named here rather than after the application, which may not exist yet.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return (data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : data)
        + QStringLiteral("/Slidewand");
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
    bool installed = false;
    return findResDir(executableDir(), &installed);
}

} // namespace AppPaths
