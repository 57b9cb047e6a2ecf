#include "AppPaths.h"
#include "DataManager.h"
#include "MessageHandler.h"
#include "../support/TestSandbox.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

QtMessageHandler gTestFrameworkHandler = nullptr;
QStringList gForwarded;
QMutex gForwardedMutex; // the replaced handler runs outside the log mutex

// Sits between messageHandler and the test framework's own handler.
void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&gForwardedMutex);
        gForwarded.append(message);
    }
    // The test framework's handler would end the test run on a fatal message.
    if (gTestFrameworkHandler && type != QtFatalMsg)
        gTestFrameworkHandler(type, context, message);
}

QByteArray logBytes()
{
    QFile file(AppPaths::logFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines without their CR LF; the content must end with one.
QList<QByteArray> logLines()
{
    QByteArray bytes = logBytes();
    if (bytes.isEmpty())
        return {};
    if (!bytes.endsWith("\r\n"))
        return { "<no CR LF at end>" };
    bytes.chop(2);
    return bytes.split('\n'); // each piece but the last still ends with '\r'
}

const QRegularExpression kLine(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}) (.*)$"));

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TestMessageHandler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSandbox::ensure();
        // A log file left from an earlier start on some other day.
        QDir().mkpath(AppPaths::logDir());
        QFile stale(AppPaths::logFile());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("2001-01-01 00:00:00.000 Debug:  old\r\n");
        stale.close();
        QVERIFY(!QFile::exists(AppPaths::settingsFile()));

        DataManager::instance();
        gTestFrameworkHandler = qInstallMessageHandler(captureHandler);
        installMessageHandler();
    }

    // First start: the first message replaces the old file and creates the
    // settings file holding the day.
    void firstMessageOfFirstStart()
    {
        qDebug("current deskRect:  %d %d", 1920, 1080);
        const QList<QByteArray> lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().endsWith(" Debug:  current deskRect:  1920 1080"));
        QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
        QCOMPARE(ini.value("config/LogDate").toString(), today());
    }

    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("rest"); // what follows the time and one blank
        QTest::newRow("debug") << int(QtDebugMsg) << "hello"
                               << "Debug:  hello";
        QTest::newRow("info") << int(QtInfoMsg) << "hello"
                              << "  hello";
        QTest::newRow("warning") << int(QtWarningMsg) << "careful"
                                 << "Warning:  careful";
        QTest::newRow("critical") << int(QtCriticalMsg) << "broken"
                                  << "Critical:  broken";
        QTest::newRow("fatal") << int(QtFatalMsg) << "the end"
                               << "Fatal:  the end";
        QTest::newRow("placeholders") << int(QtDebugMsg) << "rate %1 of %2 %L3"
                                      << "Debug:  rate %1 of %2 %L3";
        QTest::newRow("chinese") << int(QtDebugMsg) << QString::fromUtf8("退出 %1")
                                 << QString::fromUtf8("Debug:  退出 %1");
        QTest::newRow("empty") << int(QtDebugMsg) << QString() << "Debug:  ";
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, rest);
        QFile::remove(AppPaths::logFile());
        const QByteArray text = message.toUtf8();
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        switch (type) {
        case QtDebugMsg:
            QMessageLogger().debug("%s", text.constData());
            break;
        case QtInfoMsg:
            QMessageLogger().info("%s", text.constData());
            break;
        case QtWarningMsg:
            QMessageLogger().warning("%s", text.constData());
            break;
        case QtCriticalMsg:
            QMessageLogger().critical("%s", text.constData());
            break;
        default:
            // The framework would end the process after the handler returns.
            messageHandler(QtFatalMsg, QMessageLogContext(), message);
            break;
        }
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

        const QByteArray bytes = logBytes();
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), 1);
        const QString line = QString::fromLocal8Bit(bytes.left(bytes.size() - 2));
        const QRegularExpressionMatch match = kLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(2), rest);
        const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyy-MM-dd hh:mm:ss.zzz");
        QVERIFY(stamp >= before && stamp <= after);
        // The locale's 8-bit encoding, no byte-order mark.
        QCOMPARE(bytes.mid(24, bytes.size() - 26), rest.toLocal8Bit());
    }

    // The handler it replaced gets the formatted line; installing twice does
    // not make it call itself.
    void previousHandlerGetsFormattedLine()
    {
        installMessageHandler();
        QFile::remove(AppPaths::logFile());
        gForwarded.clear();
        qWarning("forward me");
        const QList<QByteArray> lines = logLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(gForwarded, QStringList { QString::fromLocal8Bit(lines.first()) });
        QVERIFY(gForwarded.first().endsWith("Warning:  forward me"));
    }

    // A new day starts a new file; the same day appends.
    void dayChange()
    {
        qDebug("same day one");
        DataManager::instance()->setValue("LogDate", "2001-01-01");
        qDebug("new day one");
        qDebug("new day two");
        const QList<QByteArray> lines = logLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith("new day one\r"));
        QVERIFY(lines.at(1).endsWith("new day two"));
        QCOMPARE(DataManager::instance()->value("LogDate").toString(), today());
        QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
        QCOMPARE(ini.value("config/LogDate").toString(), today());
    }

    // Lines from many threads are whole and none is lost.
    void concurrentWriters()
    {
        QFile::remove(AppPaths::logFile());
        const int threads = 6;
        const int perThread = 150;
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back(QThread::create([t] {
                for (int n = 0; n < perThread; ++n)
                    qDebug("writer %d line %d %s", t, n, "with some text to widen the race window");
            }));
        }
        for (auto& worker : workers)
            worker->start();
        for (auto& worker : workers)
            QVERIFY(worker->wait(60000));

        const QList<QByteArray> lines = logLines();
        QCOMPARE(lines.size(), threads * perThread);
        const QRegularExpression body(
            QStringLiteral("^Debug:  writer (\\d) line (\\d+) with some text to widen the race window\r?$"));
        QVector<int> next(threads, 0);
        for (const QByteArray& raw : lines) {
            const QRegularExpressionMatch line = kLine.match(QString::fromLocal8Bit(raw));
            QVERIFY2(line.hasMatch(), raw.constData());
            const QRegularExpressionMatch match = body.match(line.captured(2));
            QVERIFY2(match.hasMatch(), raw.constData());
            const int t = match.captured(1).toInt();
            QCOMPARE(match.captured(2).toInt(), next[t]); // in order per thread
            ++next[t];
        }
    }

    // A warning raised while the store writes its file is logged, and the
    // write returns: on the writing thread itself (also when that warning
    // starts a new day), and against other threads logging meanwhile.
    void warningInsideStoreWrite_data()
    {
        QTest::addColumn<bool>("newDay");
        QTest::addColumn<int>("loggers"); // other threads logging throughout
        QTest::newRow("same day, alone") << false << 0;
        QTest::newRow("new day, alone") << true << 0;
        QTest::newRow("new days, against loggers") << true << 3;
    }
    void warningInsideStoreWrite()
    {
        QFETCH(bool, newDay);
        QFETCH(int, loggers);
        QFile::remove(AppPaths::logFile());
        QAtomicInt stop(0);
        std::vector<std::unique_ptr<QThread>> others;
        for (int t = 0; t < loggers; ++t) {
            others.emplace_back(QThread::create([&stop, t] {
                for (int n = 0; !stop.loadAcquire(); ++n)
                    qDebug("logger %d line %d", t, n);
            }));
            others.back()->start();
        }
        const int rounds = loggers ? 200 : 1;
        static int sWrites = 0; // a value unlike the last, so the store writes
        std::unique_ptr<QThread> writer(QThread::create([newDay, rounds] {
            DataManager* store = DataManager::instance();
            for (int n = 0; n < rounds; ++n) {
                if (newDay)
                    store->setValue("LogDate", "2001-01-01");
                // The file cannot take an empty key and says so.
                store->setValue(QString(), ++sWrites);
            }
        }));
        writer->start();
        const bool returned = writer->wait(60000);
        stop.storeRelease(1);
        bool othersReturned = true;
        for (auto& other : others)
            othersReturned = other->wait(60000) && othersReturned;
        if (!returned || !othersReturned) {
            // Deadlocked threads cannot be destroyed; the failure is reported.
            writer.release();
            for (auto& other : others)
                other.release();
        }
        QVERIFY2(returned, "the store write never returned");
        QVERIFY2(othersReturned, "a logging thread never returned");
        if (loggers) {
            // Putting the day back while others log lets any of their lines
            // start the file again, after the last warning as well; once they
            // are done, one more round shows the warning still gets through.
            DataManager* store = DataManager::instance();
            store->setValue("LogDate", "2001-01-01");
            store->setValue(QString(), ++sWrites);
        }
        const QByteArray log = logBytes();
        QVERIFY2(log.contains("Warning:  QSettings::setValue: Empty key passed\r\n"),
                 log.right(400).constData());
        QCOMPARE(DataManager::instance()->value("LogDate").toString(), today());
    }

    void folderRecreated()
    {
        QVERIFY(QDir(AppPaths::logDir()).removeRecursively());
        qDebug("after removal");
        const QList<QByteArray> lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().endsWith("after removal"));
    }

    // The place was fixed when the handler was installed.
    void folderFixedAtInstall()
    {
        const QString original = AppPaths::logFile();
        QTemporaryDir other;
        const QByteArray saved = qgetenv("SLIDEWAND_HOME");
        qputenv("SLIDEWAND_HOME", other.path().toLocal8Bit());
        qDebug("still here");
        qputenv("SLIDEWAND_HOME", saved);
        QVERIFY(!QDir(other.path() + "/Log").exists());
        QFile file(original);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("still here\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestMessageHandler)
#include "tst_messagehandler.moc"
