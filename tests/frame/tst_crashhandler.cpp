/*
 * Each test gives a fresh temporary folder to run(), which starts frame_helper with SLIDEWAND_HOME
 * set to it, waits for the end and returns what was left behind as a Run. The checks then read
 * that Run and, where the content matters, open the dump file, so the temporary folder must
 * outlive them. Nothing is shared between tests. The helper has to lie beside the test executable,
 * and the mode strings must match those its main() compares against.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// A helper process crashes in each way; its dump folder, its log lines and
// the way it ends are checked from outside.
class TestCrashHandler : public QObject
{
    Q_OBJECT
private:
    // Everything known about one finished helper. start and end bracket its lifetime for checking
    // the time in the dump's name, and log holds only the lines that came through the helper's
    // message handler.
    struct Run
    {
        QProcess::ExitStatus status;
        int code;
        QStringList log;
        QStringList dumps;
        QDateTime start;
        QDateTime end;
        qint64 pid = 0;
        QByteArray out;
        bool finished = false;
    };

    static Run run(const QString& mode, const QString& home)
    {
        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SLIDEWAND_HOME", home);
        helper.setProcessEnvironment(env);
        Run r;
        // One millisecond is added at each end, since the dump's name holds whole milliseconds and
        // is compared with these bounds.
        r.start = QDateTime::currentDateTime().addMSecs(-1);
        helper.start(QCoreApplication::applicationDirPath() + "/frame_helper", { mode });
        helper.waitForStarted(30000);
        // Read before waiting for the end, because QProcess reports 0 once the process is gone.
        r.pid = helper.processId();
        // A helper still running by now hangs; it is ended, and the run says so.
        r.finished = helper.waitForFinished(60000);
        // A killed process also counts as CrashExit, so status alone cannot tell a hang from a
        // crash; finished stays false to show the difference.
        if (!r.finished) {
            helper.kill();
            helper.waitForFinished(5000);
        }
        r.end = QDateTime::currentDateTime().addMSecs(1);
        r.status = helper.exitStatus();
        // After a crash, Qt on Unix gives the number of the ending signal here, so abort() yields
        // 6. After a normal exit it is the exit status.
        r.code = helper.exitCode();
        r.out = helper.readAllStandardOutput();
        // Other stderr output, such as a runtime's own messages, is dropped. The prefix is five
        // characters long, hence mid(5).
        for (const QString& line : QString::fromUtf8(helper.readAllStandardError()).split('\n')) {
            if (line.startsWith("LOG: "))
                r.log << line.mid(5);
        }
        // A missing folder, or a plain file of that name, gives an empty list and no error.
        r.dumps = QDir(home + "/dumps").entryList(QDir::Files);
        return r;
    }

private slots:
    void crashes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("accessText");
        // The doubled backslashes stand for a visible \r\n in the log: the message is logged as a
        // quoted string, with its line break escaped.
        const QString read = "\\r\\n访问冲突,线程试图读取不可访问的数据";
        const QString write = "\\r\\n访问冲突,线程尝试写入不可访问的地址";
        QTest::newRow("read of a protected page")
            << "segv-read" << 11
            << "Segmentation fault (SIGSEGV), SEGV_ACCERR: invalid permissions for mapped object" << read;
        QTest::newRow("write to a protected page")
            << "segv-write" << 11
            << "Segmentation fault (SIGSEGV), SEGV_ACCERR: invalid permissions for mapped object" << write;
        // The helper unmaps the page before reading it, so the kernel finds no mapping at all
        // (SEGV_MAPERR); the two rows above keep the page mapped without access rights
        // (SEGV_ACCERR).
        QTest::newRow("read of an unmapped page")
            << "segv-unmapped" << 11
            << "Segmentation fault (SIGSEGV), SEGV_MAPERR: address not mapped to object" << read;
        QTest::newRow("bus error") << "bus" << 7
                                   << "Bus error (SIGBUS), BUS_ADRERR: nonexistent physical address"
                                   << "";
        QTest::newRow("illegal instruction")
            << "ill" << 4 << "Illegal instruction (SIGILL), ILL_ILLOPN: illegal operand"
            << "";
        QTest::newRow("division by zero")
            << "fpe" << 8 << "Arithmetic exception (SIGFPE), FPE_INTDIV: integer divide by zero"
            << "";
        QTest::newRow("abort") << "abort" << 6 << "Aborted (SIGABRT), SI_TKILL: sent by tkill or raise"
                               << "";
    }
    void crashes()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(QString, description);
        QFETCH(QString, accessText);
        QTemporaryDir home;
        const Run r = run(mode, home.path());

        // Ended by its own signal, not by an exit.
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, signal);

        QCOMPARE(r.dumps.size(), 1);
        const QRegularExpression name("^dump_(\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d{3})\\.dmp$");
        const QRegularExpressionMatch m = name.match(r.dumps.first());
        QVERIFY2(m.hasMatch(), qPrintable(r.dumps.first()));
        // The format must follow the captured digits field by field. The result is local time,
        // like start and end.
        const QDateTime when = QDateTime::fromString(m.captured(1), "yyyy_MM_dd_hh_mm_ss_zzz");
        QVERIFY2(when >= r.start && when <= r.end,
                 qPrintable(when.toString(Qt::ISODateWithMs) + " " + r.start.toString(Qt::ISODateWithMs)));

        QFile dump(home.path() + "/dumps/" + r.dumps.first());
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        // The space after the number keeps a shorter number from matching the beginning of a
        // longer one, and the line break ties the text to the start of a line.
        QVERIFY(text.contains(QStringLiteral("\nsignal: %1 ").arg(signal)));
        QVERIFY(text.contains("\nregisters:\n"));
        QVERIFY(text.contains("\nbacktrace:\n"));
        QVERIFY(text.contains("frame_helper")); // in the backtrace and the memory map
        QVERIFY(text.contains("\nmemory map:\n"));

        QCOMPARE(r.log.size(), 3);
        QCOMPARE(r.log.at(0), QStringLiteral("ApplicationCrashHandler"));
        QCOMPARE(r.log.at(1), "\"" + description + "\"");
        // The code is in hexadecimal, so signal 11 appears as "b". The address must be lower case,
        // not zero and without leading zeros. The description is escaped because its parentheses
        // and backslashes would otherwise act as pattern syntax.
        const QRegularExpression summary(
            QStringLiteral("^\"错误代码：%1, 错误地址：[1-9a-f][0-9a-f]*, 具体原因：%2。\"$")
                .arg(QString::number(signal, 16), QRegularExpression::escape(description + accessText)));
        QVERIFY2(summary.match(r.log.at(2)).hasMatch(), qPrintable(r.log.at(2)));
    }

    // No dump folder possible: still the three lines and the same end.
    void dumpFolderBlocked()
    {
        QTemporaryDir home;
        // A plain file takes the folder's name, so creating the folder fails whatever rights the
        // user has.
        QFile blocker(home.path() + "/dumps");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run r = run("abort", home.path());
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, 6);
        QCOMPARE(r.log.size(), 3);
        QCOMPARE(r.log.at(0), QStringLiteral("ApplicationCrashHandler"));
    }

    // A crash while the log is locked by the crashing thread: the dump is
    // there, the lines cannot be written, and the watchdog still ends the
    // process by its signal instead of leaving it hanging.
    void logHangEndsByWatchdog()
    {
        QTemporaryDir home;
        const Run r = run("abort-log-hangs", home.path());
        // Checked first, so that a helper killed by run() is reported as a hang and not as a wrong
        // signal number.
        QVERIFY2(r.finished, "the helper hung");
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, 6);
        QCOMPARE(r.dumps.size(), 1);
        QCOMPARE(r.log, QStringList());
    }

    // Caught on a worker thread's own alternate stack; a thread without one
    // dies by the signal with nothing written.
    void stackOverflowOnWorker_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dumped");
        QTest::newRow("thread with its own stack") << "thread-stack-overflow" << true;
        // In this mode the helper does not call installThreadStack() itself, so a dump depends on
        // the timer's thread already having an alternate stack.
        QTest::newRow("timer thread") << "timer-stack-overflow" << true;
        QTest::newRow("thread without one") << "bare-thread-stack-overflow" << false;
    }
    void stackOverflowOnWorker()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dumped);
        QTemporaryDir home;
        const Run r = run(mode, home.path());
        // The helper prints this line before it overflows, and only in the mode without a stack of
        // its own.
        if (!dumped && r.out.contains("alternate stack: set"))
            QSKIP("The runtime gives every thread an alternate stack of its own");
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, 11);
        QCOMPARE(r.dumps.size(), dumped ? 1 : 0);
        if (dumped) {
            QCOMPARE(r.log.size(), 3);
            // Only the start is compared: an overflow may hit a guard page or unmapped memory,
            // which give different SEGV_ codes.
            QVERIFY(r.log.at(1).startsWith("\"Segmentation fault (SIGSEGV), SEGV_"));
            QFile dump(home.path() + "/dumps/" + r.dumps.first());
            QVERIFY(dump.open(QIODevice::ReadOnly));
            // Written by the crashing thread, not the main one.
            const QByteArray text = dump.readAll();
            const QByteArray pid = "process: " + QByteArray::number(qint64(r.pid)) + " thread: ";
            QVERIFY2(text.contains(pid), text.left(600).constData());
            // On Linux the main thread's id equals the process id. With process 500, "thread: 500"
            // must not appear, while "thread: 5001" may; the line break keeps the two apart.
            QVERIFY(!text.contains(pid + QByteArray::number(qint64(r.pid)) + "\n"));
        } else {
            QCOMPARE(r.log, QStringList());
        }
    }

    // Caught on the alternate stack.
    void stackOverflow()
    {
        QTemporaryDir home;
        const Run r = run("stack-overflow", home.path());
        QCOMPARE(r.status, QProcess::CrashExit);
        QCOMPARE(r.code, 11);
        QCOMPARE(r.dumps.size(), 1);
        QCOMPARE(r.log.size(), 3);
        QVERIFY(r.log.at(1).startsWith("\"Segmentation fault (SIGSEGV), SEGV_"));
    }

    // A missing dump folder is created with its parents.
    void dumpFolderCreated()
    {
        QTemporaryDir dir;
        // Neither a nor b exists yet, so three levels have to be made, dumps included.
        const Run r = run("abort", dir.path() + "/a/b");
        QCOMPARE(r.dumps.size(), 1);
    }

    // The fuller writer: more in the dump, and the signal as exit status.
    void fullDump()
    {
        QTemporaryDir home;
        const Run r = run("full", home.path());
        // The helper calls crashDumpAndExit() directly with a made-up SIGSEGV report, so no real
        // signal ends it and 11 is a plain exit status. Had the call returned, the status would be
        // 5.
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.code, 11);
        QCOMPARE(r.log, QStringList());
        QCOMPARE(r.dumps.size(), 1);
        QFile dump(home.path() + "/dumps/" + r.dumps.first());
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray text = dump.readAll();
        QVERIFY(text.contains("\nthreads:\n"));
        QVERIFY(text.contains("\nopen files:\n"));
        // Name: is the first line of Linux's /proc status file, so finding it right under the
        // heading shows that the section was filled.
        QVERIFY(text.contains("\nstatus:\nName:"));
    }
};

// Provides the QCoreApplication that applicationDirPath() needs, without requiring a display.
QTEST_GUILESS_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
