// The running copy's reading of later launches, in this process: the test is
// the running copy (its application object the single-instance one, a plain
// widget its main window) and plays the launches, and clients that are no
// launch, on its socket itself.
#include "RecordingWindowActivation.h"
#include "SingleApplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <poll.h>

namespace {

RecordingWindowActivation gActivation;

// True while the other end of client's connection is still open: nothing
// to read and no hang-up on it yet (once the client has seen the hang-up
// itself, it has closed its end).
bool peerStillOpen(const QLocalSocket& client)
{
    if (client.state() != QLocalSocket::ConnectedState)
        return false;
    pollfd watched { int(client.socketDescriptor()), POLLIN, 0 };
    return ::poll(&watched, 1, 0) == 0;
}

} // namespace

class TestHandOver : public QObject
{
    Q_OBJECT

private:
    QWidget* mWindow = nullptr;
    int mAccepted = 0;
    // Reads that reached the running copy's side of any connection.
    int mReads = 0;
    std::vector<std::unique_ptr<QLocalSocket>> mClients;

    static QLocalServer* server() { return qApp->findChild<QLocalServer*>(); }

    // A connection to the running copy, once the copy has taken it.
    QLocalSocket* connectClient()
    {
        mClients.push_back(std::make_unique<QLocalSocket>());
        QLocalSocket* client = mClients.back().get();
        client->connectToServer(SingleApplication::serverName());
        if (!client->waitForConnected(20000))
            return nullptr;
        const int before = mAccepted;
        if (!QTest::qWaitFor([&] { return mAccepted > before; }, 20000))
            return nullptr;
        return client;
    }

    // Writes each piece once the copy has read what came before it.
    bool feed(QLocalSocket* client, const QByteArrayList& pieces)
    {
        for (const QByteArray& piece : pieces) {
            const int before = mReads;
            client->write(piece);
            client->flush();
            if (!QTest::qWaitFor(
                    [&] { return mReads > before || client->state() != QLocalSocket::ConnectedState; },
                    20000))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        auto* app = qobject_cast<SingleApplication*>(qApp);
        QVERIFY(app);
        QVERIFY(app->claimInstance());
        QVERIFY(server());
        // Beside the copy's own handling, which comes first.
        connect(server(), &QLocalServer::newConnection, this, [this] {
            ++mAccepted;
            for (QLocalSocket* side : server()->findChildren<QLocalSocket*>()) {
                if (!side->property("watched").toBool()) {
                    side->setProperty("watched", true);
                    connect(side, &QLocalSocket::readyRead, this, [this] { ++mReads; });
                }
            }
        });
        mWindow = new QWidget;
        mWindow->setWindowTitle(QStringLiteral("Slidewand"));
        app->setMainWindow(mWindow);
    }

    void cleanupTestCase() { delete mWindow; }

    void init()
    {
        mWindow->hide();
        gActivation.adopted.clear();
        gActivation.finished.clear();
        gActivation.onFinish = nullptr;
    }

    void cleanup() { mClients.clear(); }

    // A client of this user that connects and says nothing leaves the
    // event loop free: a call queued after the copy took the connection is
    // served while the connection is still open, and a real launch that
    // comes meanwhile is handled.
    void silentClientLeavesTheLoopFree()
    {
        QLocalSocket* silent = connectClient();
        QVERIFY(silent);
        bool openWhenServed = false;
        bool served = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                served = true;
                openWhenServed = peerStillOpen(*silent);
            },
            Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(served, 20000);
        QVERIFY2(openWhenServed, "the loop was held until the silent client was let go");

        QLocalSocket* launch = connectClient();
        QVERIFY(launch);
        QVERIFY(feed(launch, { QByteArray("slides.pptx\0time 31 id menu_TIME31", 34) }));
        launch->disconnectFromServer();
        QTRY_COMPARE_WITH_TIMEOUT(gActivation.adopted, QByteArrayList { "time 31 id menu_TIME31" }, 20000);

        // The silent one is let go after its wait, with nothing to adopt.
        QTRY_VERIFY_WITH_TIMEOUT(!peerStillOpen(*silent), 60000);
        QCOMPARE(gActivation.adopted, QByteArrayList { "time 31 id menu_TIME31" });
    }

    // A launch's hand-over is understood however it is cut into pieces,
    // up to a size no launch reaches.
    void handOverAsItComes_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QByteArrayList>("adopted");
        const QByteArray nul(1, '\0');
        QTest::newRow("argument, NUL and token apart")
            << QByteArrayList { "slides", ".pptx", nul, "time 4", "2 id launcher_T", "IME42" }
            << QByteArrayList { "time 42 id launcher_TIME42" };
        QTest::newRow("NUL with the end of the argument")
            << QByteArrayList { "deck", ".pdf" + nul, "time 43" } << QByteArrayList { "time 43" };
        QTest::newRow("no argument") << QByteArrayList { nul + "time 44" } << QByteArrayList { "time 44" };
        QTest::newRow("no token") << QByteArrayList { "slides.pptx" } << QByteArrayList();
        QTest::newRow("nothing") << QByteArrayList() << QByteArrayList();
        QTest::newRow("an argument of 200 KiB")
            << QByteArrayList { QByteArray(200 * 1024, 'a'), nul + "time 45" }
            << QByteArrayList { "time 45" };
        QTest::newRow("a token cut at 512 bytes")
            << QByteArrayList { nul + "time 46 id ", QByteArray(1000, 'i') }
            << QByteArrayList { "time 46 id " + QByteArray(512 - 11, 'i') };
        QTest::newRow("past any launch's size")
            << QByteArrayList { QByteArray(300 * 1024, 'a'), nul + "time 47" } << QByteArrayList();
    }
    void handOverAsItComes()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QByteArrayList, adopted);
        QLocalSocket* launch = connectClient();
        QVERIFY(launch);
        QVERIFY(feed(launch, pieces));
        launch->disconnectFromServer();
        // The window comes up once the hand-over is complete, and no sooner.
        QTRY_VERIFY_WITH_TIMEOUT(mWindow->isVisible(), 20000);
        QCOMPARE(gActivation.adopted, adopted);
        QTRY_VERIFY_WITH_TIMEOUT(launch->state() == QLocalSocket::UnconnectedState, 20000);
    }

    // Launches at the same time each have their own hand-over, taken as
    // each one closes.
    void launchesAtOnceKeepApart()
    {
        const QByteArray nul(1, '\0');
        QLocalSocket* first = connectClient();
        QLocalSocket* second = connectClient();
        QVERIFY(first && second);
        QVERIFY(feed(first, { "one.pptx" + nul, "time 1" }));
        QVERIFY(feed(second, { "two.pptx", nul + "time 2" }));
        QVERIFY(feed(first, { "1 id first_TIME11" }));
        QVERIFY(feed(second, { "2 id second_TIME22" }));
        second->disconnectFromServer();
        QTRY_COMPARE_WITH_TIMEOUT(gActivation.adopted, QByteArrayList { "time 22 id second_TIME22" }, 20000);
        first->disconnectFromServer();
        QTRY_COMPARE_WITH_TIMEOUT(gActivation.adopted,
                                  (QByteArrayList { "time 22 id second_TIME22", "time 11 id first_TIME11" }),
                                  20000);
    }

    // Whatever the window's state, the launch is declared over once the
    // window is up for it (the desktop's busy cursor ends there).
    void launchFinishesWhateverTheWindow_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("hidden in the tray") << "hidden";
        QTest::newRow("visible") << "visible";
        QTest::newRow("minimised") << "minimised";
        QTest::newRow("behind another window") << "behind";
    }
    void launchFinishesWhateverTheWindow()
    {
        QFETCH(QString, state);
        QWidget other;
        if (state == QLatin1String("visible")) {
            mWindow->show();
        } else if (state == QLatin1String("minimised")) {
            mWindow->showMinimized();
        } else if (state == QLatin1String("behind")) {
            mWindow->show();
            other.show();
            other.raise();
            other.activateWindow();
        }
        QCOMPARE(mWindow->isVisible(), state != QLatin1String("hidden"));
        bool upWhenFinished = false;
        gActivation.onFinish = [this, &upWhenFinished](const QByteArray&) {
            upWhenFinished = mWindow->isVisible() && !(mWindow->windowState() & Qt::WindowMinimized)
                && gActivation.adopted.size() == 1;
        };

        const QByteArray token = "time 9 id menu-launch-" + state.toLatin1() + "_TIME9";
        QLocalSocket* launch = connectClient();
        QVERIFY(launch);
        QVERIFY(feed(launch, { QByteArray(1, '\0') + token }));
        launch->disconnectFromServer();
        QTRY_COMPARE_WITH_TIMEOUT(gActivation.finished, QByteArrayList { token }, 20000);
        QCOMPARE(gActivation.adopted, QByteArrayList { token });
        QVERIFY(upWhenFinished);
    }
};

int main(int argc, char** argv)
{
    WindowActivation::setInstance(&gActivation);
    SingleApplication app(argc, argv);
    if (app.isRunning()) {
        qWarning("another copy of the test holds the single-instance socket");
        return 1;
    }
    TestHandOver test;
    const int result = QTest::qExec(&test, argc, argv);
    WindowActivation::setInstance(nullptr);
    return result;
}

#include "tst_handover.moc"
