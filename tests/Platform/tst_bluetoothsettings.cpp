/*
 * Runs the Bluetooth settings launcher against a PATH that holds only fake shell scripts, and
 * checks which one starts and with which arguments. A script that runs leaves a file named
 * "started" beside itself, and the tests take that file, or its absence, as the result. PATH and
 * the working folder belong to the whole process, so they are put back right after the call,
 * before a failing check can leave the test early. Log text is gathered in one shared list.
 */
#include "BluetoothSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QStringList gLog;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    gLog << text;
}
} // namespace

// Which settings program starts, found on PATH and started by absolute
// path. Stand-in programs write how they were started.
class TestBluetoothSettings : public QObject
{
    Q_OBJECT
private:
    static void fakeProgram(const QString& dir, const QString& name)
    {
        QDir().mkpath(dir);
        QFile f(dir + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$0 $*\" > \"${0%/*}/started\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    void initTestCase() { qInstallMessageHandler(keepLog); }

    void launch_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("started"); // relative to the fake bin folder
        // Without arguments the script still prints the space after $0; the comparison trims both
        // sides, so the space does not decide the result.
        QTest::newRow("blueman only") << QStringList({ "blueman-manager" }) << "blueman-manager ";
        QTest::newRow("desktop settings first")
            << QStringList({ "blueman-manager", "gnome-control-center" }) << "gnome-control-center bluetooth";
        QTest::newRow("plasma") << QStringList({ "systemsettings" }) << "systemsettings kcm_bluetooth";
        QTest::newRow("nothing installed") << QStringList() << "";
    }
    void launch()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        QTemporaryDir dir;
        const QString bin = dir.path() + "/bin";
        QDir().mkpath(bin);
        for (const QString& name : installed)
            fakeProgram(bin, name);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8());
        // The list spans all rows, and the check for nothing installed compares it whole, so older
        // messages have to go first.
        gLog.clear();
        const bool ok = BluetoothSettings::instance()->open();
        qputenv("PATH", oldPath);

        QCOMPARE(ok, !started.isEmpty());
        if (started.isEmpty()) {
            QCOMPARE(gLog, QStringList({ "BluetoothSettings: no Bluetooth settings program found" }));
            return;
        }
        QFile marker(bin + "/started");
        // The program runs in its own process and may write late. The shell creates the file
        // before echo fills it, so existence alone could let an empty file be read.
        QTRY_VERIFY_WITH_TIMEOUT(marker.exists() && marker.size() > 0, 20000);
        QVERIFY(marker.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(marker.readAll()).trimmed(), (bin + "/" + started).trimmed());
    }

    // A relative PATH entry would start whatever the working folder holds.
    void relativePathEntryIsIgnored()
    {
        QTemporaryDir dir;
        fakeProgram(dir.path() + "/bin", "blueman-manager");
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", "bin");
        const bool ok = BluetoothSettings::instance()->open();
        qputenv("PATH", oldPath);
        QDir::setCurrent(oldCwd);
        QVERIFY(!ok);
        // Gives a program started by mistake time to leave its file; checked at once, its absence
        // would prove little.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(dir.path() + "/bin/started"));
    }
};

QTEST_GUILESS_MAIN(TestBluetoothSettings)
#include "tst_bluetoothsettings.moc"
