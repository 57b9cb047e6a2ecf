#include "../support/TestSandbox.h"
#include "AppPaths.h"
#include "DataManager.h"
#include "MessageHandler.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

// The slots run in order and share the process's one message handler: a
// launch that ends beside a running copy first, then a start that opens the
// log.
namespace {

QByteArray logBytes()
{
    QFile file(AppPaths::logFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeLog(const QByteArray& bytes)
{
    QDir().mkpath(AppPaths::logDir());
    QFile file(AppPaths::logFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestEarlyLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSandbox::ensure();
        QVERIFY(!QFile::exists(AppPaths::settingsFile()));
    }

    // A launch that gives up beside a running copy adds what it said to
    // that copy's log as it stands: no fresh file for the day, nothing
    // stored in the settings the running copy owns. After that it holds
    // nothing more.
    void endingLaunchAppendsToTheRunningCopysLog()
    {
        const QByteArray running = "2001-01-01 00:00:00.000 Debug:  the running copy's line\r\n";
        writeLog(running);
        holdEarlyMessages();
        qWarning("single instance: another copy runs as PID %d and does not answer; end it or wait", 42);
        qDebug("PrivateDir: refusing somewhere");
        appendHeldMessages();
        qWarning("said after the launch gave up");
        appendHeldMessages();

        const QList<QByteArray> lines = logBytes().split('\n');
        QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last CR LF
        QCOMPARE(lines.at(0) + '\n', running);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY2(
            lines.at(1).startsWith(today.toLatin1())
                && lines.at(1).endsWith(" Warning:  single instance: another copy runs as PID 42 and does "
                                        "not answer; end it or wait\r"),
            lines.at(1).constData());
        QVERIFY2(lines.at(2).endsWith(" Debug:  PrivateDir: refusing somewhere\r"), lines.at(2).constData());
        QVERIFY(!QFile::exists(AppPaths::settingsFile()));
    }

    // A start that goes on opens the log: what it said before comes first,
    // in order and with the time it was said, then the day's file goes on.
    void heldLinesOpenTheLog()
    {
        writeLog("2001-01-01 00:00:00.000 Debug:  an old day\r\n");
        holdEarlyMessages();
        qDebug("HeapTuning: early");
        qWarning("single instance: using a cache folder instead");
        const QDateTime between = QDateTime::currentDateTime();
        QTRY_VERIFY(QDateTime::currentDateTime() > between); // the later line's time differs
        DataManager::instance();
        installMessageHandler();
        qDebug("current deskRect:  %d %d", 1920, 1080);

        const QList<QByteArray> lines = logBytes().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.at(0).endsWith(" Debug:  HeapTuning: early\r"), lines.at(0).constData());
        QVERIFY2(lines.at(1).endsWith(" Warning:  single instance: using a cache folder instead\r"),
                 lines.at(1).constData());
        QVERIFY2(lines.at(2).endsWith(" Debug:  current deskRect:  1920 1080\r"), lines.at(2).constData());
        const auto timeOf = [](const QByteArray& line) {
            return QDateTime::fromString(QString::fromLatin1(line.left(23)),
                                         QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        };
        QVERIFY(timeOf(lines.at(1)) <= between);
        QVERIFY(timeOf(lines.at(2)) > between);
        QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
        QCOMPARE(ini.value("config/LogDate").toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_GUILESS_MAIN(TestEarlyLog)
#include "tst_earlylog.moc"
