#include "CustomTimer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>

class TestCustomTimer : public QObject
{
    Q_OBJECT
private slots:
    void singleShotRunsOnceOnItsOwnThread()
    {
        std::atomic<int> calls { 0 };
        std::atomic<Qt::HANDLE> thread { nullptr };
        CustomTimer timer(10, [&] {
            thread = QThread::currentThreadId();
            ++calls;
        });
        timer.setSingleShot(true);
        timer.start();
        QVERIFY(timer.isActive());
        QTRY_VERIFY(timer.isFinished());
        QVERIFY(!timer.isActive());
        QTest::qWait(50);
        QCOMPARE(calls.load(), 1);
        QVERIFY(thread.load() != QThread::currentThreadId());
    }

    // A stop during the pause ends the loop after that pause, without
    // another call. The pause is long, so the stop lands inside it on any
    // machine; the pause is timed from the call that started it.
    void stopDuringPause()
    {
        std::atomic<int> calls { 0 };
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> calledAt { -1 };
        CustomTimer timer(5000, [&] {
            calledAt = clock.elapsed();
            ++calls;
        });
        QTest::ignoreMessage(QtDebugMsg, "CustomTimer over");
        timer.start();
        QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 10000);
        timer.stop();
        QVERIFY(!timer.isActive());
        QVERIFY(timer.isRunning()); // still in its pause
        QVERIFY(timer.wait(30000));
        QVERIFY2(clock.elapsed() - calledAt.load() >= 4900,
                 qPrintable(QString::number(clock.elapsed() - calledAt.load())));
        QCOMPARE(calls.load(), 1);
    }

    // start() on a running timer only raises the flag again: the loop goes on.
    void restartDuringPauseKeepsLoop()
    {
        std::atomic<int> calls { 0 };
        CustomTimer timer(100, [&] { ++calls; });
        timer.start();
        QTRY_COMPARE(calls.load(), 1);
        timer.stop();
        timer.start();
        QTRY_VERIFY(calls.load() >= 3);
        QVERIFY(timer.isActive());
        QVERIFY(timer.isRunning());
    }

    // Whatever the timing of stop and start, an active timer keeps calling.
    void stopStartCyclesNeverStrand()
    {
        // Hundreds of loop ends are logged here; keep them out of the report.
        struct Restore
        {
            QtMessageHandler handler;
            ~Restore() { qInstallMessageHandler(handler); }
        } restore { qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}) };
        std::atomic<int> calls { 0 };
        CustomTimer timer(1, [&] { ++calls; });
        for (int i = 0; i < 400; ++i) {
            timer.start();
            const int seen = calls.load();
            QVERIFY(timer.isActive());
            QElapsedTimer clock;
            clock.start();
            while (calls.load() == seen && clock.elapsed() < 30000)
                QThread::usleep(100);
            QVERIFY2(calls.load() > seen, qPrintable(QStringLiteral("stranded in round %1").arg(i)));
            timer.stop();
            // Land the next start anywhere around the end of the pause.
            QThread::usleep(static_cast<unsigned long>(i % 25) * 60);
        }
        timer.stop();
        timer.wait();
    }

    void emptyCallbackIsSkipped_data()
    {
        QTest::addColumn<bool>("singleShot");
        QTest::newRow("single shot") << true;
        QTest::newRow("repeating") << false;
    }
    void emptyCallbackIsSkipped()
    {
        QFETCH(bool, singleShot);
        CustomTimer timer(5, {});
        timer.setSingleShot(singleShot);
        QTest::ignoreMessage(QtDebugMsg, "CustomTimer callback is empty, calls skipped");
        timer.start();
        QTest::qWait(50);
        if (!singleShot) {
            QVERIFY(timer.isRunning());
            QTest::ignoreMessage(QtDebugMsg, "CustomTimer over");
            timer.stop();
        }
        QVERIFY(timer.wait(5000));
        QVERIFY(!timer.isActive());
    }

    // Destruction ends the thread before the callback's captures go away.
    void destructionEndsThread()
    {
        auto calls = std::make_unique<std::atomic<int>>(0);
        QTest::ignoreMessage(QtDebugMsg, "CustomTimer over");
        {
            CustomTimer timer(20, [counter = calls.get()] { ++*counter; });
            timer.start();
            QTRY_VERIFY(calls->load() >= 2);
        }
        const int after = calls->load();
        QTest::qWait(60);
        QCOMPARE(calls->load(), after);
    }
};

QTEST_GUILESS_MAIN(TestCustomTimer)
#include "tst_customtimer.moc"
