#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// The real program under the test's X server.
class TestStartup : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mHome;
    QProcess mFirst;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SLIDEWAND_HOME", mHome.path());
        return env;
    }

    QProcess* prepare(QProcess* process)
    {
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        return process;
    }

    QByteArray log() const
    {
        QFile file(mHome.path() + "/Log/SlidewandLog.txt");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray withoutFocusLines(const QByteArray& text)
    {
        QByteArray kept;
        for (const QByteArray& line : text.split('\n')) {
            if (!line.contains("Debug:  application active") && !line.contains("Debug:  application inactive"))
                kept += line + '\n';
        }
        return kept;
    }

    // How many top-level windows titled Slidewand the X server shows: at
    // the first start only the model selection (no model is stored and no
    // remote is there); the main window stays in the tray until called.
    static int viewableWindows()
    {
        QProcess tree;
        tree.start("xwininfo", { "-root", "-tree" });
        if (!tree.waitForFinished(5000))
            return -1;
        const QRegularExpression named(QStringLiteral("^\\s*(0x[0-9a-f]+) \"Slidewand\":"),
                                       QRegularExpression::MultilineOption);
        int viewable = 0;
        auto it = named.globalMatch(QString::fromLocal8Bit(tree.readAllStandardOutput()));
        while (it.hasNext()) {
            QProcess info;
            info.start("xwininfo", { "-id", it.next().captured(1) });
            if (!info.waitForFinished(5000))
                return -1;
            if (info.readAllStandardOutput().contains("Map State: IsViewable"))
                ++viewable;
        }
        return viewable;
    }

private slots:
    void cleanupTestCase()
    {
        mFirst.kill();
        mFirst.waitForFinished(5000);
    }

    void firstLaunch()
    {
        prepare(&mFirst)->start(SLIDEWAND_EXECUTABLE, QStringList());
        QVERIFY(mFirst.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("current deskRect"), 30000);
        // What the start said before the log was open (a sanitizer's refusal
        // of a heap setting, say) comes first.
        const QRegularExpression logged(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (Debug|Warning|Critical):  \\S.*\r$"));
        QByteArray deskLine;
        for (const QByteArray& line : log().split('\n')) {
            if (line.contains("current deskRect")) {
                deskLine = line;
                break;
            }
            QVERIFY2(logged.match(QString::fromLocal8Bit(line)).hasMatch(), line.constData());
        }
        const QRegularExpression expected(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} Debug:  current deskRect:  1920 1080\r$"));
        QVERIFY2(expected.match(QString::fromLocal8Bit(deskLine)).hasMatch(), deskLine.constData());

        QSettings ini(mHome.path() + "/Data/ini", QSettings::IniFormat);
        QCOMPARE(ini.childGroups(), QStringList { "config" });
        QCOMPARE(ini.value("config/LogDate").toString(), QDate::currentDate().toString("yyyy-MM-dd"));

        // The model selection opens by itself; the main window stays in the tray.
        QTRY_COMPARE_WITH_TIMEOUT(viewableWindows(), 1, 30000);
        // No second window may follow meanwhile.
        QTest::qWait(500);
        QCOMPARE(viewableWindows(), 1);
        QCOMPARE(mFirst.state(), QProcess::Running);
    }

    // A second launch ends by itself and silently; the first shows its window.
    void secondLaunch()
    {
        QVERIFY(mFirst.state() == QProcess::Running);
        const QByteArray before = log();
        QProcess second;
        prepare(&second)->start(SLIDEWAND_EXECUTABLE, { "slides.pptx" });
        // It waits for no reply; how quickly it ends is a figure of bench.sh.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(viewableWindows(), 2, 30000); // the main window beside it
        // Nothing but the first program's window taking the focus.
        QCOMPARE(withoutFocusLines(log()), withoutFocusLines(before));
        QCOMPARE(mFirst.state(), QProcess::Running);
    }

    // A launch beside a copy that is stopped (or hung) hands over what the
    // kernel will keep for it, and says which process does not answer, on
    // stderr and in the log; it starts no second copy.
    void launchBesideStoppedCopy()
    {
        QVERIFY(mFirst.state() == QProcess::Running);
        const qint64 pid = mFirst.processId();
        QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        struct Resume
        {
            qint64 pid;
            ~Resume() { ::kill(pid_t(pid), SIGCONT); }
        } resume { pid };
        QProcess late;
        late.setProcessEnvironment(environment());
        late.start(SLIDEWAND_EXECUTABLE, { "slides.pptx" });
        QVERIFY(late.waitForFinished(60000));
        QCOMPARE(late.exitStatus(), QProcess::NormalExit);
        QCOMPARE(late.exitCode(), 0);
        const QByteArray line = "single instance: another copy runs as PID " + QByteArray::number(pid)
            + " and does not answer; end it or wait";
        const QByteArray said = late.readAllStandardError();
        QCOMPARE(said.count(line), 1);
        QCOMPARE(log().count(line), 1);
        QCOMPARE(late.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
