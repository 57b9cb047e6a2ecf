#include "InstanceLock.h"
#include "RecordingWindowActivation.h"
#include "SingleApplication.h"
#include "UserGroups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The test executable doubles as the launches under test: started with
// --probe it only builds the application object (the probe); with
// --instance it runs the start-up's single-instance steps and then its
// event loop with a stand-in main window.
namespace {

void say(const char* word)
{
    std::fputs(word, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class ShowWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            say("raised");
        return QObject::eventFilter(watched, event);
    }
};

// argv[1] is the mode; the launch sees the program path plus the rest.
int runHelper(int argc, char** argv)
{
    const QByteArray mode = argv[1];
    static std::vector<char*> args;
    args.push_back(argv[0]);
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    static int count = static_cast<int>(args.size()) - 1;

    // The launch's proof of the user's request, as SW_LAUNCH_TOKEN says; the
    // running copy says what it adopted.
    static RecordingWindowActivation activation(qgetenv("SW_LAUNCH_TOKEN"));
    activation.onAdopt = [](const QByteArray& token) {
        say(("adopted " + token).constData());
    };
    WindowActivation::setInstance(&activation);
    SingleApplication app(count, args.data());
    if (mode == "--probe") {
        say(app.isRunning() ? "running" : "not running");
        return 0;
    }
    if (app.isRunning()) {
        say("forwarded");
        return 0;
    }
    if (!app.claimInstance()) {
        say(app.isRunning() ? "forwarded" : "held");
        return app.isRunning() ? 0 : 2;
    }
    QWidget window;
    ShowWatcher watcher;
    window.installEventFilter(&watcher);
    app.setMainWindow(&window);
    say("ready");
    return app.exec();
}

const uid_t kOtherUser = 65534; // nobody

// --squat KEY [SOCKET]: another local user (nobody, when started by root)
// takes what a launch of this user could once be kept out or robbed with:
// a shared-memory segment under the instance key and, given one, a socket
// at the name a launch without runtime folder used. Says "connected" and
// what it got for every launch that comes to it; ends when its input closes.
int runSquatter(int argc, char** argv)
{
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
        return 3;
    QCoreApplication app(argc, argv);
    QSharedMemory memory(QString::fromLocal8Bit(argv[2]));
    // A segment already under the key (a squatter killed before it let go,
    // or another program's whose key the system folded onto the same number)
    // keeps the key taken just as well.
    if (!memory.create(1) && memory.error() != QSharedMemory::AlreadyExists)
        return 4;
    QLocalServer server;
    if (argc > 3) {
        server.setSocketOptions(QLocalServer::WorldAccessOption);
        if (!server.listen(QString::fromLocal8Bit(argv[3])))
            return 5;
        QObject::connect(&server, &QLocalServer::newConnection, [&server] {
            QLocalSocket* peer = server.nextPendingConnection();
            say("connected");
            peer->waitForReadyRead(2000);
            say(peer->readAll().constData());
            delete peer;
        });
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    say("squatting");
    app.exec();
    memory.detach();
    return 0;
}

// Removes the segment of a killed helper, which no process would clear.
void dropLeftoverSegment(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QSharedMemory memory(SingleApplication::instanceKey(environment));
    if (memory.attach())
        memory.detach();
}

QString socketPath()
{
    const QString name = SingleApplication::serverName();
    return QDir::isAbsolutePath(name) ? name : QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT
private:
    std::vector<std::unique_ptr<QProcess>> mProcesses;
    std::vector<QProcessEnvironment> mOtherEnvironments;

    QProcess* launch(const QString& mode, const QStringList& args = {},
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                     QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        mProcesses.push_back(std::make_unique<QProcess>());
        QProcess* process = mProcesses.back().get();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(channels);
        process->start(QCoreApplication::applicationFilePath(), QStringList { mode } + args);
        return process;
    }

    // Reads the helper's output until it holds word.
    // Reads the helper's output (both channels when merged) until a line starts with prefix.
    static bool waitForLineStarting(QProcess* process, const QByteArray& prefix, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            QByteArray seen = process->property("seen").toByteArray();
            for (const QByteArray& line : seen.split('\n')) {
                if (line.startsWith(prefix))
                    return true;
            }
            if (timer.elapsed() > timeoutMs)
                return false;
            process->waitForReadyRead(100);
            process->setProperty("seen", seen + process->readAllStandardOutput());
        }
    }

    // Everything the helper said, once it has ended.
    static QByteArrayList finalLines(QProcess* process)
    {
        if (!process->waitForFinished(60000))
            return { "<still running>" };
        const QByteArray seen = process->property("seen").toByteArray() + process->readAllStandardOutput();
        process->setProperty("seen", seen);
        return seen.split('\n');
    }

    static int countStarting(const QByteArrayList& lines, const QByteArray& prefix)
    {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const QByteArray& line) { return line.startsWith(prefix); }));
    }

    // An environment of its own: a home folder (0700) under scratch, no
    // cache folder set, and the runtime folder given (none when empty).
    QProcessEnvironment ownEnvironment(const QString& home, const QString& runtime)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.remove("XDG_CACHE_HOME");
        if (runtime.isEmpty())
            environment.remove("XDG_RUNTIME_DIR");
        else
            environment.insert("XDG_RUNTIME_DIR", runtime);
        mOtherEnvironments.push_back(environment);
        return environment;
    }

    static bool waitForWord(QProcess* process, const QByteArray& word, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        QByteArray seen = process->property("seen").toByteArray();
        while (!seen.split('\n').contains(word)) {
            if (timer.elapsed() > timeoutMs)
                return false;
            process->waitForReadyRead(100);
            seen += process->readAllStandardOutput();
            process->setProperty("seen", seen);
        }
        return true;
    }

private slots:
    void cleanup()
    {
        for (auto& process : mProcesses) {
            process->kill();
            process->waitForFinished(5000);
        }
        mProcesses.clear();
        dropLeftoverSegment();
        for (const QProcessEnvironment& environment : mOtherEnvironments)
            dropLeftoverSegment(environment);
        mOtherEnvironments.clear();
        QLocalServer::removeServer(SingleApplication::serverName());
    }

    // A second launch writes its last argument, or nothing, to the running
    // instance and learns that it is not the first.
    void forwardsLastArgument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no argument") << QStringList() << QByteArray();
        QTest::newRow("one") << QStringList { "alpha" } << QByteArray("alpha");
        QTest::newRow("several") << QStringList { "first", "--second", "the last one" }
                                 << QByteArray("the last one");
    }
    void forwardsLastArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        QLocalServer server;
        QVERIFY(server.listen(SingleApplication::serverName()));

        QProcess* probe = launch("--probe", args);
        QVERIFY(server.waitForNewConnection(10000));
        std::unique_ptr<QLocalSocket> peer(server.nextPendingConnection());
        QByteArray received;
        while (peer->state() == QLocalSocket::ConnectedState && peer->waitForReadyRead(5000))
            received += peer->readAll();
        received += peer->readAll();
        QVERIFY(waitForWord(probe, "running"));
        QVERIFY(probe->waitForFinished(5000));
        QCOMPARE(probe->exitCode(), 0);
        QCOMPARE(received, expected);
    }

    // The launch says at once that its message is whole, so the copy can
    // take it and close without waiting for the launch to go: the end comes
    // before the copy has read a byte, and the launch counts as answered.
    void launchEndsItsMessage()
    {
        QLocalServer server;
        QVERIFY(server.listen(SingleApplication::serverName()));
        QProcess* probe = launch("--probe", { "deck.pptx" }, QProcessEnvironment::systemEnvironment(),
                                 QProcess::MergedChannels);
        QVERIFY(server.waitForNewConnection(30000));
        std::unique_ptr<QLocalSocket> peer(server.nextPendingConnection());
        // Looked at without reading: until the copy reads, the launch waits.
        pollfd watch { int(peer->socketDescriptor()), POLLRDHUP, 0 };
        QVERIFY(::poll(&watch, 1, 30000) == 1);
        QVERIFY(watch.revents & POLLRDHUP);
        QByteArray received;
        while (peer->state() == QLocalSocket::ConnectedState && peer->waitForReadyRead(5000))
            received += peer->readAll();
        received += peer->readAll();
        QCOMPARE(received, QByteArray("deck.pptx"));
        const QByteArrayList said = finalLines(probe);
        QCOMPARE(probe->exitCode(), 0);
        QVERIFY2(said.contains("running"), said.join('\n').constData());
        for (const QByteArray& line : said)
            QVERIFY2(!line.contains("does not answer"), line.constData());
    }

    void probeWithoutInstance()
    {
        QProcess* probe = launch("--probe");
        QVERIFY(waitForWord(probe, "not running"));
        QVERIFY(probe->waitForFinished(5000));
    }

    // The second launch hands over and ends without waiting for an answer;
    // the first shows its window. (How fast it ends is a figure of bench.sh.)
    void secondLaunchRaisesFirst()
    {
        QProcess* first = launch("--instance");
        QVERIFY(waitForWord(first, "ready"));
        QVERIFY(!waitForWord(first, "raised", 300));

        QProcess* second = launch("--instance", { "file.pptx" });
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(waitForWord(second, "forwarded"));
        QVERIFY(waitForWord(first, "raised"));
    }

    // A launch with another runtime folder or its own SLIDEWAND_HOME (a test
    // run, another setup) is an instance of its own: it neither hands over
    // to the running one nor raises it, and both keep running.
    void otherFoldersMakeAnotherInstance_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("separate");
        QTest::newRow("the same folders") << QString() << false;
        QTest::newRow("another runtime folder") << QStringLiteral("XDG_RUNTIME_DIR") << true;
        QTest::newRow("its own SLIDEWAND_HOME") << QStringLiteral("SLIDEWAND_HOME") << true;
    }
    void otherFoldersMakeAnotherInstance()
    {
        QFETCH(QString, variable);
        QFETCH(bool, separate);
        QProcess* first = launch("--instance");
        QVERIFY(waitForWord(first, "ready"));

        QTemporaryDir other;
        QVERIFY(other.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!variable.isEmpty())
            environment.insert(variable, other.path());
        mOtherEnvironments.push_back(environment);
        QCOMPARE(SingleApplication::instanceKey(environment) != SingleApplication::instanceKey(), separate);
        QCOMPARE(SingleApplication::serverName(environment) != SingleApplication::serverName(), separate);

        QProcess* second = launch("--instance", {}, environment);
        if (!separate) {
            QVERIFY(waitForWord(second, "forwarded"));
            QVERIFY(waitForWord(first, "raised"));
            return;
        }
        QVERIFY(waitForWord(second, "ready"));
        // Each answers its own kind of launch only.
        QProcess* probe = launch("--probe", {}, environment);
        QVERIFY(waitForWord(probe, "running"));
        QVERIFY(waitForWord(second, "raised"));
        QVERIFY(probe->waitForFinished(5000));
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(!waitForWord(first, "raised", 0));
    }

    // A running instance that is slow to accept (here: its backlog is full)
    // holds the lock; the new launch must give up without unlinking or
    // replacing that instance's socket.
    void slowInstanceKeepsItsSocket()
    {
        InstanceLock lock(SingleApplication::lockFile(QProcessEnvironment::systemEnvironment()));
        QVERIFY(lock.tryLock() == InstanceLock::State::Taken);
        QLocalServer server;
        QVERIFY(server.listen(SingleApplication::serverName()));

        std::vector<std::unique_ptr<QLocalSocket>> fillers;
        bool full = false;
        for (int i = 0; i < 300 && !full; ++i) {
            fillers.push_back(std::make_unique<QLocalSocket>());
            fillers.back()->connectToServer(SingleApplication::serverName());
            full = fillers.back()->state() == QLocalSocket::ConnectingState;
        }
        QVERIFY2(full, "the listen backlog never filled");

        // Blocking waits only: the server must not accept while the launch runs.
        QElapsedTimer timer;
        timer.start();
        QProcess* late = launch("--instance");
        QVERIFY(late->waitForFinished(10000));
        QVERIFY(timer.elapsed() >= 450); // it did wait for an answer
        QCOMPARE(late->exitCode(), 2);
        QVERIFY(waitForWord(late, "held"));

        fillers.clear();
        while (server.waitForNewConnection(200) || server.hasPendingConnections())
            delete server.nextPendingConnection();

        QVERIFY(QFile::exists(socketPath()));
        QLocalSocket fresh;
        fresh.connectToServer(SingleApplication::serverName());
        QVERIFY(fresh.waitForConnected(2000));
        QVERIFY(server.waitForNewConnection(2000));
    }

    // An instance that died without cleaning up leaves its socket file and
    // segment behind; the next launch takes both over and is reachable.
    void crashedInstanceIsTakenOver()
    {
        QProcess* crashed = launch("--instance");
        QVERIFY(waitForWord(crashed, "ready"));
        crashed->kill();
        QVERIFY(crashed->waitForFinished(5000));
        QVERIFY(QFile::exists(socketPath()));

        QProcess* next = launch("--instance");
        QVERIFY(waitForWord(next, "ready"));
        QProcess* probe = launch("--probe");
        QVERIFY(waitForWord(probe, "running"));
        QVERIFY(waitForWord(next, "raised"));
    }

    // The launch's proof that the user asked for the window reaches the
    // running copy, which adopts it before it raises the window; a launch
    // without one sends only its argument.
    void handsOverTheLaunchToken_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("the X server's time") << QByteArray("time 4242");
        QTest::newRow("with a startup id") << QByteArray("time 77 id launcher-1_TIME77");
        QTest::newRow("none") << QByteArray();
    }
    void handsOverTheLaunchToken()
    {
        QFETCH(QByteArray, token);
        QProcess* first = launch("--instance");
        QVERIFY(waitForWord(first, "ready", 30000));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SW_LAUNCH_TOKEN", QString::fromLatin1(token));
        QProcess* second = launch("--instance", { "slides.pptx" }, environment);
        QVERIFY(waitForWord(second, "forwarded", 30000));
        QVERIFY(waitForWord(first, "raised"));
        const QByteArrayList said = first->property("seen").toByteArray().split('\n');
        QByteArrayList adopted;
        for (const QByteArray& line : said) {
            if (line.startsWith("adopted "))
                adopted.append(line);
        }
        if (token.isEmpty()) {
            QCOMPARE(adopted, QByteArrayList());
            return;
        }
        QCOMPARE(adopted, QByteArrayList { "adopted " + token });
        QVERIFY(said.indexOf("adopted " + token) < said.indexOf("raised"));
    }

    // Another local user takes the shared-memory key the launch's user and
    // folders predict and, where there is no runtime folder, listens where
    // the socket once was in the shared temporary folder. Neither keeps the
    // program from starting, and no launch ever talks to the squatter.
    void squattedByAnotherUser_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("with a runtime folder") << true;
        QTest::newRow("without a runtime folder") << false;
    }
    void squattedByAnotherUser()
    {
        QFETCH(bool, runtimeFolder);
        // A temporary folder every user may write to, as /tmp; the test's own
        // temporary folder is closed to others.
        QTemporaryDir shared(QStringLiteral("/tmp/slidewand-shared-XXXXXX"));
        QVERIFY(shared.isValid());
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", shared.path());
        environment.insert("HOME", home.path());
        environment.remove("XDG_CACHE_HOME");
        if (!runtimeFolder)
            environment.remove("XDG_RUNTIME_DIR");
        mOtherEnvironments.push_back(environment);

        const QString key = SingleApplication::instanceKey(environment);
        QStringList squat { key };
        if (!runtimeFolder)
            squat << QDir(shared.path()).filePath(key);
        QProcess* squatter = launch("--squat", squat, environment);
        struct Leave
        {
            QProcess* process;
            ~Leave()
            {
                process->closeWriteChannel();
                process->waitForFinished(10000);
            }
        } leave { squatter };
        QVERIFY2(waitForWord(squatter, "squatting"), qPrintable(QString::number(squatter->exitCode())));

        QProcess* first = launch("--instance", {}, environment);
        QVERIFY(waitForWord(first, "ready", 30000));
        QProcess* second = launch("--instance", { "secret.pptx" }, environment);
        QVERIFY(waitForWord(second, "forwarded", 30000));
        QVERIFY(waitForWord(first, "raised"));
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(!waitForWord(squatter, "connected", 0));

        // The socket is this user's, in a folder only this user may enter.
        const QFileInfo socket(SingleApplication::serverName(environment));
        QVERIFY(InstanceFolder::isOwnSocket(socket.filePath()));
        QCOMPARE(QFileInfo(socket.path()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(socket.path()).ownerId(), ::geteuid());
    }

    // A runtime folder that another user owns, or that others may enter, is
    // not where the instance lives: the launch says so and uses a private
    // folder of its own under the user's cache, where the next launch finds it.
    void refusesForeignOrOpenRuntimeFolder_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<int>("mode");
        QTest::newRow("another user's") << true << 0700;
        QTest::newRow("others may enter it") << false << 0755;
        QTest::newRow("others may write in it") << false << 0777;
    }
    void refusesForeignOrOpenRuntimeFolder()
    {
        QFETCH(bool, foreign);
        QFETCH(int, mode);
        if (foreign && ::geteuid() != 0)
            QSKIP("only root can give this test a folder of another user");
        QTemporaryDir runtime;
        QTemporaryDir home;
        QVERIFY(runtime.isValid() && home.isValid());
        const QByteArray runtimePath = QFile::encodeName(runtime.path());
        QVERIFY(::chmod(runtimePath.constData(), mode) == 0);
        if (foreign)
            QVERIFY(::chown(runtimePath.constData(), kOtherUser, kOtherUser) == 0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("HOME", home.path());
        environment.remove("XDG_CACHE_HOME");
        mOtherEnvironments.push_back(environment);

        QProcess* first = launch("--instance", {}, environment, QProcess::MergedChannels);
        QVERIFY(
            waitForLineStarting(first, "single instance: refusing the runtime folder " + runtimePath, 30000));
        QVERIFY(waitForLineStarting(first, "single instance: using " + QFile::encodeName(home.path())));
        QVERIFY(waitForWord(first, "ready", 30000));
        QCOMPARE(QDir(runtime.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                 QStringList());
        const QString socket = SingleApplication::serverName(environment);
        QVERIFY2(socket.startsWith(home.path() + "/.cache/slidewand/"), qPrintable(socket));
        QVERIFY(InstanceFolder::isOwnSocket(socket));

        QProcess* probe = launch("--probe", {}, environment);
        QVERIFY(waitForWord(probe, "running", 30000));
        QVERIFY(waitForWord(first, "raised"));
    }

    // A copy that is stopped or hung takes no hand-over: the kernel only
    // queues it. The launch says which process does not answer, once, and
    // starts no second copy; a stopped copy that goes on finds what was
    // queued for it. A copy that holds the lock but never listens is named
    // the same way.
    void namesTheCopyThatDoesNotAnswer_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::newRow("stopped after it listens") << "stopped";
        QTest::newRow("listens but never reads") << "hung";
        QTest::newRow("holds the lock, never listens") << "lock only";
    }
    void namesTheCopyThatDoesNotAnswer()
    {
        QFETCH(QString, copy);
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        qint64 pid = 0;
        QProcess* first = nullptr;
        // The test itself is the copy that holds the lock and does not read:
        // it only waits, blocked, for the launch to end.
        InstanceLock lock(SingleApplication::lockFile(environment));
        QLocalServer server;
        if (copy == "stopped") {
            first = launch("--instance");
            QVERIFY(waitForWord(first, "ready", 30000));
            pid = first->processId();
            QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        } else {
            QVERIFY(lock.tryLock() == InstanceLock::State::Taken);
            pid = ::getpid();
            if (copy == "hung")
                QVERIFY(server.listen(SingleApplication::serverName(environment)));
        }
        struct Resume
        {
            qint64 pid;
            bool stopped;
            ~Resume()
            {
                if (stopped)
                    ::kill(pid_t(pid), SIGCONT);
            }
        } resume { pid, copy == "stopped" };

        QProcess* late = launch("--instance", { "late.pptx" }, environment, QProcess::MergedChannels);
        const QByteArrayList said = finalLines(late);
        QCOMPARE(late->exitStatus(), QProcess::NormalExit);
        const QByteArray line = "single instance: another copy runs as PID " + QByteArray::number(pid)
            + " and does not answer; end it or wait";
        QVERIFY2(said.count(line) == 1, said.join('\n').constData());
        QVERIFY(!said.contains("ready"));
        if (copy == "lock only") {
            QVERIFY(said.contains("held"));
            return;
        }
        QVERIFY(said.contains("forwarded"));
        QCOMPARE(late->exitCode(), 0);
        if (copy == "hung") {
            // What it sent waits for the copy all the same.
            QVERIFY(server.waitForNewConnection(30000));
            std::unique_ptr<QLocalSocket> peer(server.nextPendingConnection());
            QVERIFY(peer->waitForReadyRead(30000) || peer->bytesAvailable() > 0);
            QVERIFY(peer->readAll().startsWith("late.pptx"));
            return;
        }
        QVERIFY(::kill(pid_t(pid), SIGCONT) == 0);
        resume.stopped = false;
        QVERIFY(waitForWord(first, "raised", 30000));
    }

    // The id a copy that ended left in the lock file may belong to another
    // process by now (here: a stopped one). With nobody holding the lock it
    // names nobody, and the launch waits for the copy it talks to.
    void leftProcessIdNamesNobody()
    {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QProcess other;
        other.start("sleep", { "60" });
        QVERIFY(other.waitForStarted(30000));
        QVERIFY(::kill(pid_t(other.processId()), SIGSTOP) == 0);
        struct End
        {
            QProcess& process;
            ~End()
            {
                process.kill();
                ::kill(pid_t(process.processId()), SIGCONT);
                process.waitForFinished(30000);
            }
        } end { other };
        QFile lockFile(SingleApplication::lockFile(environment));
        QVERIFY(lockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lockFile.write(QByteArray::number(other.processId()) + '\n');
        lockFile.close();
        QCOMPARE(InstanceLock::holder(lockFile.fileName()), qint64(0));

        QLocalServer server;
        QVERIFY(server.listen(SingleApplication::serverName()));
        QProcess* probe = launch("--probe", { "deck.pptx" }, environment, QProcess::MergedChannels);
        QVERIFY(server.waitForNewConnection(30000));
        std::unique_ptr<QLocalSocket> peer(server.nextPendingConnection());
        QByteArray received;
        while (peer->state() == QLocalSocket::ConnectedState && peer->waitForReadyRead(30000))
            received += peer->readAll();
        QCOMPARE(received, QByteArray("deck.pptx"));
        const QByteArrayList said = finalLines(probe);
        QVERIFY(said.contains("running"));
        QVERIFY2(countStarting(said, "single instance: another copy") == 0, said.join('\n').constData());
    }

    // A runtime folder whose path leaves no room for the socket's name in a
    // socket address: the instance lives in the private cache folder, says
    // so, and a second launch reaches it there.
    void runtimeFolderWithoutRoomForTheSocket_data()
    {
        QTest::addColumn<int>("socketPathBytes");
        QTest::newRow("fits to the last byte") << 107;
        QTest::newRow("one byte too many") << 108;
        QTest::newRow("far too long") << 160;
    }
    void runtimeFolderWithoutRoomForTheSocket()
    {
        QFETCH(int, socketPathBytes);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString home = scratch.filePath("home");
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment probing = QProcessEnvironment::systemEnvironment();
        probing.insert("XDG_RUNTIME_DIR", scratch.path());
        const int keyLength = SingleApplication::instanceKey(probing).size();
        const int padding = socketPathBytes - keyLength - 1 - scratch.path().size() - 1;
        QVERIFY(padding > 0 && padding < 250);
        const QString runtime = scratch.filePath(QString(padding, QLatin1Char('r')));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        const QProcessEnvironment environment = ownEnvironment(home, runtime);
        QCOMPARE(QDir(runtime).filePath(SingleApplication::instanceKey(environment)).size(), socketPathBytes);

        const bool fits = socketPathBytes < 108;
        const QString socket = SingleApplication::serverName(environment);
        QCOMPARE(socket.startsWith(runtime + '/'), fits);
        QCOMPARE(socket.startsWith(home + "/.cache/slidewand/"), !fits);

        QProcess* first = launch("--instance", {}, environment, QProcess::MergedChannels);
        QVERIFY(waitForWord(first, "ready", 30000));
        const QByteArray seen = first->property("seen").toByteArray();
        QCOMPARE(seen.contains("leaves no room for the socket's name"), !fits);
        QVERIFY(!seen.contains("cannot listen"));
        if (!fits) {
            QVERIFY(seen.contains("single instance: the runtime folder " + QFile::encodeName(runtime)));
            QVERIFY(seen.contains("single instance: using " + QFile::encodeName(home)
                                  + "/.cache/slidewand instead"));
        }
        QVERIFY(InstanceFolder::isOwnSocket(socket));
        QProcess* second = launch("--instance", { "talk.pptx" }, environment);
        QVERIFY(waitForWord(second, "forwarded", 30000));
        QVERIFY(waitForWord(first, "raised"));
    }

    // Under umask 0002, as a user private group scheme sets it, the folders
    // made for the user are writable by the user's own group, which holds
    // nobody else: the cache folder is private enough, and the second launch
    // hands over to the first rather than running as a copy of its own.
    void secondLaunchUnderGroupUmask()
    {
        if (!UserGroups::instance()->isOwnPrivateGroup(::getegid()))
            QSKIP("this user's group is not one of the user's own, which umask 0002 goes with");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString home = scratch.filePath("home");
        QVERIFY(QDir().mkpath(home));
        QVERIFY(::chmod(QFile::encodeName(home).constData(), 0700) == 0);
        const QProcessEnvironment environment = ownEnvironment(home, QString());

        // The launches inherit the mask; the folders are made by the first.
        const mode_t previous = ::umask(0002);
        QProcess* first = launch("--instance", {}, environment, QProcess::MergedChannels);
        ::umask(previous);
        QVERIFY(waitForWord(first, "ready", 30000));
        struct stat cache;
        QVERIFY(::stat(QFile::encodeName(home + "/.cache").constData(), &cache) == 0);
        QCOMPARE(cache.st_mode & 07777, mode_t(0775));

        ::umask(0002);
        QProcess* second = launch("--instance", { "file.pptx" }, environment, QProcess::MergedChannels);
        ::umask(previous);
        const QByteArrayList said = finalLines(second);
        QVERIFY2(said.contains("forwarded"), said.join('\n').constData());
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(countStarting(said, "single instance: no private folder"), 0);
        QVERIFY(waitForWord(first, "raised"));
        QCOMPARE(countStarting(first->property("seen").toByteArray().split('\n'),
                               "single instance: no private folder"),
                 0);
    }

    // The cache folder a link into another user's open folder, with no
    // runtime folder: that user could move the private folder away and put
    // his own in its place, so it is not used. Both launches say why and run
    // as copies of their own; nothing is left in the other user's folder.
    void cacheInAnotherUsersFolder()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give this test a folder of another user");
        QTemporaryDir scratch;
        QTemporaryDir shared(QStringLiteral("/tmp/slidewand-open-XXXXXX"));
        QVERIFY(scratch.isValid() && shared.isValid());
        const QByteArray sharedPath = QFile::encodeName(shared.path());
        QVERIFY(::chown(sharedPath.constData(), kOtherUser, kOtherUser) == 0);
        QVERIFY(::chmod(sharedPath.constData(), 0777) == 0);
        const QString home = scratch.filePath("home");
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QFile::link(shared.path(), home + "/.cache"));
        const QProcessEnvironment environment = ownEnvironment(home, QString());
        QCOMPARE(SingleApplication::serverName(environment), QString());

        const QByteArray why = "single instance: no private folder (tried " + QFile::encodeName(home)
            + "/.cache/slidewand: " + sharedPath
            + " can be changed by another user); starting without a check for another copy";
        for (const char* which : { "first", "second" }) {
            QProcess* copy = launch("--instance", {}, environment, QProcess::MergedChannels);
            QVERIFY2(waitForWord(copy, "ready", 30000), which);
            const QByteArrayList said = copy->property("seen").toByteArray().split('\n');
            QVERIFY2(said.contains(why), said.join('\n').constData());
            QVERIFY(said.indexOf(why) < said.indexOf("ready"));
            QCOMPARE(countStarting(said, "single instance: another copy"), 0);
        }
        QCOMPARE(QDir(shared.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                 QStringList());
    }

    // A folder where the socket goes (only this user or root could have put
    // it there) is not a copy to talk to: the launch that waits for the lock
    // holder to answer says so once, not at every look.
    void folderInPlaceOfTheSocket()
    {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        InstanceLock lock(SingleApplication::lockFile(environment));
        QVERIFY(lock.tryLock() == InstanceLock::State::Taken);
        const QString socket = SingleApplication::serverName(environment);
        QVERIFY(QDir().mkpath(socket));
        struct Remove
        {
            QString path;
            ~Remove() { QDir(path).removeRecursively(); }
        } remove { socket };
        QFile inside(socket + "/kept");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();

        QProcess* late = launch("--instance", {}, environment, QProcess::MergedChannels);
        const QByteArrayList said = finalLines(late);
        QCOMPARE(late->exitCode(), 2);
        QVERIFY(said.contains("held"));
        QCOMPARE(countStarting(said, "single instance: removing " + QFile::encodeName(socket)), 1);
        QCOMPARE(countStarting(said, "single instance: another copy runs as PID"), 1);
        QVERIFY(QFile::exists(socket + "/kept"));
    }

    // What lies in the instance folder without a live copy behind it keeps
    // no launch out: the lock and socket a killed copy left, or a lock file
    // or socket that is not this user's (put there while the folder was
    // open), which the launch replaces and never talks to.
    void leftoversDoNotHold_data()
    {
        QTest::addColumn<QString>("leftover");
        QTest::newRow("lock and socket of a killed copy") << "killed";
        QTest::newRow("another user's lock file, locked") << "foreign lock";
        QTest::newRow("a link in place of the lock file") << "linked lock";
        QTest::newRow("another user's socket") << "foreign socket";
        QTest::newRow("a link to a socket elsewhere") << "linked socket";
    }
    void leftoversDoNotHold()
    {
        QFETCH(QString, leftover);
        if (leftover.startsWith("foreign") && ::geteuid() != 0)
            QSKIP("only root can give this test a file of another user");
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString socket = SingleApplication::serverName(environment);
        const QString lockFile = SingleApplication::lockFile(environment);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QLocalServer planted;
        int foreignLock = -1;
        struct Close
        {
            int& fd;
            ~Close()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        } closeLock { foreignLock };
        if (leftover == "killed") {
            QProcess* killed = launch("--instance");
            QVERIFY(waitForWord(killed, "ready", 30000));
            killed->kill();
            QVERIFY(killed->waitForFinished(30000));
            QVERIFY(QFile::exists(lockFile));
            QVERIFY(QFile::exists(socket));
        } else if (leftover == "foreign lock") {
            // Opened by its owner while the folder was open, and kept locked.
            QFile::remove(lockFile);
            foreignLock = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(foreignLock >= 0);
            QVERIFY(::fchown(foreignLock, kOtherUser, kOtherUser) == 0);
            QVERIFY(::flock(foreignLock, LOCK_EX | LOCK_NB) == 0);
        } else if (leftover == "linked lock") {
            QFile::remove(lockFile);
            QVERIFY(QFile::link(elsewhere.filePath("target"), lockFile));
        } else if (leftover == "foreign socket") {
            QVERIFY(planted.listen(socket));
            QVERIFY(::chown(QFile::encodeName(socket).constData(), kOtherUser, kOtherUser) == 0);
        } else if (leftover == "linked socket") {
            QVERIFY(planted.listen(elsewhere.filePath("socket")));
            QVERIFY(QFile::link(elsewhere.filePath("socket"), socket));
        }

        QProcess* next = launch("--instance", { "secret.pptx" });
        QVERIFY(waitForWord(next, "ready", 30000));
        QVERIFY(InstanceFolder::isOwnSocket(socket));
        QProcess* probe = launch("--probe");
        QVERIFY(waitForWord(probe, "running", 30000));
        QVERIFY(waitForWord(next, "raised"));
        QVERIFY(!planted.hasPendingConnections());
        QVERIFY(!planted.waitForNewConnection(0));
        QVERIFY(!QFileInfo(elsewhere.filePath("target")).exists());
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--squat") == 0)
        return runSquatter(argc, argv);
    if (argc > 1 && (qstrcmp(argv[1], "--probe") == 0 || qstrcmp(argv[1], "--instance") == 0))
        return runHelper(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
