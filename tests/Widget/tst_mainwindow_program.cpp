// The program itself, as a user starts it: a copy of the executable beside
// the fake bridge library, with a simulated remote behind the bridge that
// lives in this process. A laser key on the remote shows the dot on screen.

#include "CursorPosition.h"
#include "SimulatedRemote.h"
#include "SingleApplication.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

} // namespace

class TestMainWindowProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void laserKeyShowsTheDot();

private:
    // The bridge's framing: one length byte, then the message.
    void readFromBridge();
    void sendToBridge(const unsigned char* data, int len);

    QTemporaryDir mScratch;
    QLocalServer mServer;
    QLocalSocket* mBridge = nullptr;
    QByteArray mPending;
    SimulatedRemote mRemote;
    QProcess mProgram;
};

void TestMainWindowProgram::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(mScratch.isValid());
    const QString testDir = QCoreApplication::applicationDirPath();
    const QString program = mScratch.filePath(QStringLiteral("Slidewand"));
    QVERIFY(QFile::copy(QStringLiteral(SLIDEWAND_EXECUTABLE), program));
    QVERIFY(QFile::copy(testDir + QStringLiteral("/libRavelink.so"),
                        mScratch.filePath(QStringLiteral("libRavelink.so"))));
    QVERIFY(copyTree(testDir + QStringLiteral("/res"), mScratch.filePath(QStringLiteral("res"))));

    // Settings as after an earlier run: a red laser dot.
    const QString home = mScratch.filePath(QStringLiteral("home"));
    {
        QSettings ini(home + QStringLiteral("/Data/ini"), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("config"));
        ini.setValue(QStringLiteral("IsAppFirstStart"), false);
        ini.setValue(QStringLiteral("IsAutoStart"), false);
        ini.setValue(QStringLiteral("ViewLanguage"), 1);
        ini.setValue(QStringLiteral("DigitalLaserColor"), 0);
        ini.setValue(QStringLiteral("DigitalLaserRegionSize"), 20);
        ini.endGroup();
    }

    const QString socketPath = mScratch.filePath(QStringLiteral("remote"));
    QVERIFY(mServer.listen(socketPath));
    connect(&mServer, &QLocalServer::newConnection, this, [this] {
        mBridge = mServer.nextPendingConnection();
        connect(mBridge, &QLocalSocket::readyRead, this, &TestMainWindowProgram::readFromBridge);
    });
    mRemote.setSender([this](const unsigned char* data, int len) { sendToBridge(data, len); });

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SLIDEWAND_HOME"), home);
    env.insert(QStringLiteral("SLIDEWAND_FAKE_RAVELINK_REMOTE"), socketPath);
    mProgram.setProcessEnvironment(env);
    mProgram.setProcessChannelMode(QProcess::ForwardedChannels);
    mProgram.start(program, QStringList());
    QVERIFY(mProgram.waitForStarted(5000));

    // The program loads the bridge, finds the remote behind it and opens it
    // (model 3 over Bluetooth LE), then reads the remote's settings.
    QTRY_VERIFY_WITH_TIMEOUT(mBridge, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(mRemote.requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0, 20000);
    QCOMPARE(mProgram.state(), QProcess::Running);
}

void TestMainWindowProgram::cleanupTestCase()
{
    mProgram.kill();
    mProgram.waitForFinished(5000);
    // A killed instance leaves its segment behind.
    QSharedMemory leftover(SingleApplication::instanceKey());
    if (leftover.attach())
        leftover.detach();
}

void TestMainWindowProgram::readFromBridge()
{
    mPending += mBridge->readAll();
    while (!mPending.isEmpty()) {
        const int len = quint8(mPending.at(0));
        if (mPending.size() < len + 1)
            return;
        const QByteArray message = mPending.mid(1, len);
        mPending.remove(0, len + 1);
        mRemote.receive(reinterpret_cast<const unsigned char*>(message.constData()), message.size());
    }
}

void TestMainWindowProgram::sendToBridge(const unsigned char* data, int len)
{
    if (!mBridge || len <= 0 || len > 255)
        return;
    QByteArray frame(1, char(len));
    frame.append(reinterpret_cast<const char*>(data), len);
    mBridge->write(frame);
    mBridge->flush();
}

void TestMainWindowProgram::laserKeyShowsTheDot()
{
    const QPoint spot(300, 800);
    QVERIFY(CursorPosition::set(spot));
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(!isRed(screen->grabWindow(0).toImage().pixelColor(spot)));

    mRemote.sendKey(17, 1);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(screen->grabWindow(0).toImage().pixelColor(spot)), 5000);
    // Only the dot: well away from it the screen is untouched.
    QVERIFY(!isRed(screen->grabWindow(0).toImage().pixelColor(spot + QPoint(200, 0))));
    mRemote.sendKey(17, 0);

    // Key 142 puts the tools away again.
    mRemote.sendKey(142, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(screen->grabWindow(0).toImage().pixelColor(spot)), 5000);
    QCOMPARE(mProgram.state(), QProcess::Running);
}

QTEST_MAIN(TestMainWindowProgram)
#include "tst_mainwindow_program.moc"
