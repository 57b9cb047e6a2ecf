#include "SingleApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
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

    SingleApplication app(count, args.data());
    if (mode == "--probe") {
        say(app.isRunning() ? "running" : "not running");
        return 0;
    }
    if (app.isRunning()) {
        say("forwarded");
        return 0;
    }
    QSharedMemory memory(SingleApplication::instanceKey());
    if (!app.claimInstance(&memory)) {
        say("held");
        return 2;
    }
    QWidget window;
    ShowWatcher watcher;
    window.installEventFilter(&watcher);
    app.setMainWindow(&window);
    say("ready");
    return app.exec();
}

// Creates the instance segment as a running instance holds it, clearing
// leftovers of killed helpers that sit under the same key.
bool holdSegment(QSharedMemory& memory)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (memory.attach())
            memory.detach();
        if (memory.create(1))
            return true;
    }
    return false;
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
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        mProcesses.push_back(std::make_unique<QProcess>());
        QProcess* process = mProcesses.back().get();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), QStringList { mode } + args);
        return process;
    }

    // Reads the helper's output until it holds word.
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
    // holds the segment; the new launch must give up without unlinking or
    // replacing that instance's socket.
    void slowInstanceKeepsItsSocket()
    {
        QSharedMemory memory(SingleApplication::instanceKey());
        QVERIFY(holdSegment(memory));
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
};

int main(int argc, char** argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "--probe") == 0 || qstrcmp(argv[1], "--instance") == 0))
        return runHelper(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
