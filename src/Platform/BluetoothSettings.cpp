/*
 * Starts the first Bluetooth settings program from a fixed list that is found in PATH. Callers get
 * the launcher through instance(), which prefers an installed replacement over the real one.
 * open() then filters PATH, looks up each candidate in order and launches it detached, so it
 * outlives this process.
 */
#include "BluetoothSettings.h"

#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

struct Candidate
{
    const char* program;
    const char* argument; // nullptr: none
};

// Known Bluetooth settings programs, the desktop-wide ones first.
const Candidate kCandidates[] = {
    { "gnome-control-center", "bluetooth" }, { "systemsettings", "kcm_bluetooth" },
    { "systemsettings5", "kcm_bluetooth" },  { "cinnamon-settings", "bluetooth" },
    { "blueman-manager", nullptr },          { "blueberry", nullptr },
};

class DesktopBluetoothSettings : public BluetoothSettings
{
public:
    bool open() override
    {
        // Only the absolute folders of PATH: a relative one would make the
        // program depend on the working folder.
        QStringList folders;
        // Empty PATH entries, which a shell reads as the working folder, fail the absolute test
        // too.
        for (const QString& dir : QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'))) {
            if (QDir::isAbsolutePath(dir))
                folders << dir;
        }
        // The first program found settles the result, and a failed start does not move on to the
        // next. An empty folder list is caught here because findExecutable would search PATH
        // itself.
        for (const Candidate& c : kCandidates) {
            // Started by absolute path, without a shell.
            const QString path = folders.isEmpty()
                ? QString()
                : QStandardPaths::findExecutable(QString::fromLatin1(c.program), folders);
            if (path.isEmpty())
                continue;
            QStringList arguments;
            if (c.argument)
                arguments << QString::fromLatin1(c.argument);
            if (QProcess::startDetached(path, arguments))
                return true;
            qDebug() << "BluetoothSettings: cannot start" << path;
            return false;
        }
        qDebug() << "BluetoothSettings: no Bluetooth settings program found";
        return false;
    }
};

BluetoothSettings* gInstalled = nullptr;

} // namespace

BluetoothSettings* BluetoothSettings::instance()
{
    if (gInstalled)
        return gInstalled;
    static BluetoothSettings* real = new DesktopBluetoothSettings;
    return real;
}

void BluetoothSettings::setInstance(BluetoothSettings* settings)
{
    // Only the pointer is kept: the caller still owns the object.
    gInstalled = settings;
}
