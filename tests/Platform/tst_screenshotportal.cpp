// The portal client against a stand-in Screenshot portal on a private session
// bus: what it asks, which answers it takes, which files it reads and
// removes, and that an answer no longer wanted shows nothing.
#include "PortalRequest.h"
#include "PortalTestBus.h"
#include "ScreenshotPortal.h"
#include "StandInScreenshotPortal.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ScreenshotPortal::Failure)

namespace {

// Names under which this process finds its connections again; they are not names on the bus. There
// are two so that client and portal have different unique bus names, as two programs would.
const char* const kClient = "sw-client";
const char* const kPortal = "sw-portal";

// Four coloured quarters, so that a picture read wrong shows.
QImage quarters(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2, h = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb c = y < h ? (x < w ? qRgb(200, 30, 40) : qRgb(20, 180, 60))
                                 : (x < w ? qRgb(30, 50, 210) : qRgb(250, 240, 10));
            image.setPixel(x, y, c);
        }
    }
    return image;
}

QString uriOf(const QString& path)
{
    // Characters a URI may not hold are percent-encoded, as the client has to expect them.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

class TstScreenshotPortal : public QObject
{
    Q_OBJECT

    PortalTestBus mBus;
    // Holds the files the tests write, so whatever the client leaves behind goes with it.
    std::unique_ptr<QTemporaryDir> mDir;
    std::unique_ptr<StandInScreenshotPortal> mPortal;
    std::unique_ptr<ScreenshotPortal> mClient;
    // 400 x 300 pixels of 4 bytes are 480000, and 4096 more make 484096 bytes allowed for the
    // file.
    const ScreenshotPortal::Limits mLimits { QSize(400, 300), 400 * 300 * 4 + 4096 };

    QString path(const QString& name) const { return mDir->filePath(name); }

    // Gives the path, or an empty text when saving failed. The format is passed apart from the
    // name, so the suffix does not decide it.
    QString writePicture(const QString& name, const QSize& size, const char* format = "PNG")
    {
        const QString file = path(name);
        if (!quarters(size).save(file, format))
            return QString();
        return file;
    }

    // Runs one request and waits for its outcome; "taken" or the failure.
    QString outcome(int id, QImage* picture = nullptr)
    {
        // The spies hear only what is emitted from here on. Calling this after request() works
        // because the result comes through the event loop and not from inside request().
        QSignalSpy taken(mClient.get(), &ScreenshotPortal::pictureTaken);
        QSignalSpy failed(mClient.get(), &ScreenshotPortal::pictureFailed);
        // Longer than the 20 seconds the client is given in init(), so its own timeout is seen as
        // a failure and not as "nothing".
        if (!QTest::qWaitFor([&] { return !taken.isEmpty() || !failed.isEmpty(); }, 30000))
            return QStringLiteral("nothing");
        if (!taken.isEmpty()) {
            // A text of its own rather than a plain failure, so that a mixed-up id can be read in
            // the comparison's output.
            if (taken.first().at(0).toInt() != id)
                return QStringLiteral("taken for another id");
            if (picture)
                *picture = taken.first().at(1).value<QImage>();
            return QStringLiteral("taken");
        }
        if (failed.first().at(0).toInt() != id)
            return QStringLiteral("failed for another id");
        // The name of the enum value, so the rows can spell the expected failure as "Refused" or
        // "BadAnswer".
        return QString::fromLatin1(QMetaEnum::fromType<ScreenshotPortal::Failure>().valueToKey(
            int(failed.first().at(1).value<ScreenshotPortal::Failure>())));
    }

private slots:
    void initTestCase()
    {
        // The spy on pictureFailed keeps this type in a QVariant and needs it registered first.
        qRegisterMetaType<ScreenshotPortal::Failure>();
        QVERIFY2(mBus.start(), qPrintable(mBus.error()));
        QVERIFY(mBus.connect(QLatin1String(kClient)).isConnected());
        QVERIFY(mBus.connect(QLatin1String(kPortal)).isConnected());
    }

    void init()
    {
        mDir = std::make_unique<QTemporaryDir>();
        QVERIFY(mDir->isValid());
        mPortal = std::make_unique<StandInScreenshotPortal>(QDBusConnection(QLatin1String(kPortal)));
        QVERIFY(mPortal->registered());
        // The client allows 20000 ms for an answer; noPortal() measures against this.
        mClient.reset(createDBusScreenshotPortal(QLatin1String(kClient), 20000));
    }

    void cleanup()
    {
        // The reverse of init(): the client goes while the portal it talks to and the folder it
        // may touch are still there.
        mClient.reset();
        mPortal.reset();
        mDir.reset();
    }

    // The call: the whole desktop without asking for an area, with a token
    // that names the request's path, which the stand-in derives as a portal does.
    void asksNonInteractiveWithToken()
    {
        const QString file = writePicture(QStringLiteral("out.png"), QSize(40, 30));
        mPortal->answerWith(0, uriOf(file));
        const int id = mClient->request(mLimits);
        // Ids start above 0, since 0 means that nothing could be asked; see noBus().
        QVERIFY(id > 0);
        QCOMPARE(outcome(id), QStringLiteral("taken"));
        QCOMPARE(mPortal->calls.size(), 1);
        const StandInScreenshotPortal::Call call = mPortal->calls.first();
        QCOMPARE(call.options.value(QStringLiteral("interactive")), QVariant(false));
        const QString token = call.options.value(QStringLiteral("handle_token")).toString();
        // The token becomes an element of a D-Bus object path, where only these characters are
        // allowed.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]+$")).match(token).hasMatch());
        // The portal derives the request's path from the caller's unique bus name, so the call has
        // to come from the very connection the client listens on.
        QCOMPARE(call.sender, QDBusConnection(QLatin1String(kClient)).baseService());
        // A request that was answered is over, so the client has nothing to close.
        QVERIFY(!call.request->closed);
    }

    // Each answer the portal may give, with the file it names: what the
    // client makes of it and whether the file is there afterwards.
    void answers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint>("response");
        QTest::addColumn<QString>("file"); // what is made, see below
        QTest::addColumn<QString>("expected");
        // Not looked at for "none" and "missing", where no file is made.
        QTest::addColumn<bool>("fileRemains");
        const int answer = int(StandInScreenshotPortal::Mode::Answer);
        const int early = int(StandInScreenshotPortal::Mode::AnswerBeforeReply);
        QTest::newRow("picture") << answer << 0u << "png" << "taken" << false;
        QTest::newRow("JPEG picture") << answer << 0u << "jpeg" << "taken" << false;
        // The Response comes before the client has been told the request's path, so it is heard
        // only if the client worked the path out from its token and listened beforehand.
        QTest::newRow("answer before the call's reply") << early << 0u << "png" << "taken" << false;
        // With a response other than 0 the URI is not acted on, so the file stays although it is a
        // good picture.
        QTest::newRow("cancelled by the user") << answer << 1u << "png" << "Refused" << true;
        QTest::newRow("ended otherwise") << answer << 2u << "none" << "Refused" << false;
        QTest::newRow("no URI") << answer << 0u << "none" << "BadAnswer" << false;
        // In this row and the next three the file is a regular one at a local path: it is no use
        // as a picture but is removed all the same.
        QTest::newRow("no picture") << answer << 0u << "text" << "BadAnswer" << false;
        // Qt reads BMP as well, so this is turned down for its format and not because loading
        // fails.
        QTest::newRow("other picture format") << answer << 0u << "bmp" << "BadAnswer" << false;
        QTest::newRow("too many bytes") << answer << 0u << "big file" << "BadAnswer" << false;
        QTest::newRow("too many pixels") << answer << 0u << "wide png" << "BadAnswer" << false;
        // From here to the relative paths the URI leads to no regular local file named in full,
        // and what is there must stay.
        QTest::newRow("symbolic link to a picture") << answer << 0u << "link" << "BadAnswer" << true;
        QTest::newRow("folder") << answer << 0u << "dir" << "BadAnswer" << true;
        // Opening a pipe that has no writer would block, so the client must find out what it is
        // without waiting on it.
        QTest::newRow("named pipe") << answer << 0u << "fifo" << "BadAnswer" << true;
        // Reading this would never come to an end.
        QTest::newRow("device") << answer << 0u << "/dev/zero" << "BadAnswer" << true;
        QTest::newRow("http URI") << answer << 0u << "http" << "BadAnswer" << true;
        QTest::newRow("file URI of another host") << answer << 0u << "host" << "BadAnswer" << true;
        QTest::newRow("relative path") << answer << 0u << "relative" << "BadAnswer" << true;
        QTest::newRow("file URI with a relative path") << answer << 0u << "file relative" << "BadAnswer"
                                                       << true;
        QTest::newRow("missing file") << answer << 0u << "missing" << "BadAnswer" << false;
    }
    void answers()
    {
        QFETCH(int, mode);
        QFETCH(uint, response);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QFETCH(bool, fileRemains);

        const QSize size(120, 90);
        QString onDisk; // the path that must stay or go
        QString uri;
        if (file == QLatin1String("png") || file == QLatin1String("jpeg") || file == QLatin1String("bmp")) {
            // The upper-case kind is the format's name, as in out.jpeg saved as "JPEG".
            onDisk = writePicture(QStringLiteral("out.") + file, size, qPrintable(file.toUpper()));
            uri = uriOf(onDisk);
        } else if (file == QLatin1String("text")) {
            onDisk = path(QStringLiteral("out.png"));
            QFile f(onDisk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is no picture\n");
            uri = uriOf(onDisk);
        } else if (file == QLatin1String("big file")) {
            // A picture, but a file larger than any picture of the limits.
            onDisk = writePicture(QStringLiteral("out.png"), size);
            QFile f(onDisk);
            QVERIFY(f.open(QIODevice::Append));
            // The zeros alone are as many as the limit, so the file is over it whatever the
            // picture takes. The picture at the front stays whole, which leaves the size as the
            // reason to turn it down.
            f.write(QByteArray(int(mLimits.bytes), '\0'));
            uri = uriOf(onDisk);
        } else if (file == QLatin1String("wide png")) {
            // 401 x 10 is 4010 pixels, far fewer than 400 x 300, yet one side is over: the limit
            // holds for each side and not for the area.
            onDisk = writePicture(QStringLiteral("out.png"), QSize(mLimits.pixels.width() + 1, 10));
            uri = uriOf(onDisk);
        } else if (file == QLatin1String("link")) {
            const QString target = writePicture(QStringLiteral("target.png"), size);
            onDisk = path(QStringLiteral("out.png"));
            // The link gets the name the portal reports; its target is a good picture that would
            // load if the link were followed.
            QVERIFY(QFile::link(target, onDisk));
            uri = uriOf(onDisk);
        } else if (file == QLatin1String("dir")) {
            onDisk = path(QStringLiteral("out.png"));
            QVERIFY(QDir().mkdir(onDisk));
            uri = uriOf(onDisk);
        } else if (file == QLatin1String("fifo")) {
            onDisk = path(QStringLiteral("out.png"));
            QCOMPARE(mkfifo(QFile::encodeName(onDisk).constData(), 0600), 0);
            uri = uriOf(onDisk);
        } else if (file.startsWith(QLatin1Char('/'))) {
            // The path is the device itself, which the test neither makes nor expects to go.
            onDisk = file;
            uri = uriOf(file);
        } else if (file == QLatin1String("http")) {
            onDisk = writePicture(QStringLiteral("out.png"), size);
            // onDisk begins with a slash, so it follows the host as the URI's path and still names
            // a real picture here.
            uri = QStringLiteral("http://127.0.0.1:9") + onDisk;
        } else if (file == QLatin1String("host")) {
            onDisk = writePicture(QStringLiteral("out.png"), size);
            // Taking the path and passing over the host would find this picture, so the host has
            // to be looked at.
            uri = QStringLiteral("file://elsewhere") + onDisk;
        } else if (file == QLatin1String("relative") || file == QLatin1String("file relative")) {
            onDisk = writePicture(QStringLiteral("out.png"), size);
            // From this folder the relative name does lead to the picture, so the answer is turned
            // down for its form and not for a missing file.
            QVERIFY(QDir::setCurrent(mDir->path()));
            uri = file == QLatin1String("relative") ? QStringLiteral("out.png") : QStringLiteral("file:out.png");
        } else if (file == QLatin1String("missing")) {
            // onDisk stays empty, so the check on what remains is skipped.
            uri = uriOf(path(QStringLiteral("gone.png")));
        }

        mPortal->answerWith(response, uri, StandInScreenshotPortal::Mode(mode));
        const int id = mClient->request(mLimits);
        QVERIFY(id > 0);
        QImage picture;
        QCOMPARE(outcome(id, &picture), expected);
        if (expected == QLatin1String("taken")) {
            QCOMPARE(picture.size(), size);
            // Each quarter where it was drawn (JPEG within its loss).
            const QRgb want[] = { qRgb(200, 30, 40), qRgb(20, 180, 60), qRgb(30, 50, 210), qRgb(250, 240, 10) };
            // In 120 x 90 the quarters meet at (60, 45). Each point is at least 25 pixels from an
            // edge between two colours, where JPEG would blend them.
            const QPoint at[] = { { 20, 20 }, { 100, 20 }, { 20, 70 }, { 100, 70 } };
            for (int i = 0; i < 4; ++i) {
                const QRgb got = picture.pixel(at[i]);
                QVERIFY2(qAbs(qRed(got) - qRed(want[i])) < 12 && qAbs(qGreen(got) - qGreen(want[i])) < 12
                             && qAbs(qBlue(got) - qBlue(want[i])) < 12,
                         qPrintable(QStringLiteral("quarter %1: %2").arg(i).arg(got, 8, 16)));
            }
        }
        if (!onDisk.isEmpty()) {
            QFileInfo info(onDisk);
            // exists() follows a link to its target, so isSymLink() is asked too, to see the link
            // itself.
            QCOMPARE(info.exists() || info.isSymLink(), fileRemains);
        }
        // A link's target is never touched.
        if (file == QLatin1String("link"))
            QVERIFY(QFileInfo::exists(path(QStringLiteral("target.png"))));
    }

    // No portal on the bus, or one without the Screenshot interface: the
    // call fails at once, not after the timeout.
    void noPortal_data()
    {
        QTest::addColumn<bool>("service");
        QTest::newRow("no portal service") << false;
        QTest::newRow("portal without Screenshot") << true;
    }
    void noPortal()
    {
        QFETCH(bool, service);
        mPortal.reset();
        std::unique_ptr<StandInScreenshotPortal> bare;
        if (service) {
            // false leaves the Screenshot interface out: the service answers, but not to this
            // call.
            bare = std::make_unique<StandInScreenshotPortal>(QDBusConnection(QLatin1String(kPortal)), false);
            QVERIFY(bare->registered());
        }
        QElapsedTimer clock;
        clock.start();
        const int id = mClient->request(mLimits);
        QVERIFY(id > 0);
        QCOMPARE(outcome(id), QStringLiteral("NoPortal"));
        // 15 seconds is under the client's 20, so a failure that came only from the timeout does
        // not pass.
        QVERIFY2(clock.elapsed() < 15000, "waited for the timeout instead of the bus's error");
    }

    // A portal that never answers: after the time allowed, the request fails
    // and is closed on the portal.
    void noAnswerInTime()
    {
        // A short time for this test alone, in place of the client from init().
        mClient.reset(createDBusScreenshotPortal(QLatin1String(kClient), 300));
        mPortal->hold();
        const int id = mClient->request(mLimits);
        QCOMPARE(outcome(id), QStringLiteral("NoPortal"));
        QCOMPARE(mPortal->calls.size(), 1);
        // The failure is reported first; the closing still has to cross the bus, so it is waited
        // for.
        QTRY_VERIFY_WITH_TIMEOUT(mPortal->calls.first().request->closed, 20000);
    }

    // An answer no longer wanted (the press was released) and one that a
    // newer request overtook: no picture is given for either, each file goes.
    void lateAnswers()
    {
        mPortal->hold();
        QSignalSpy taken(mClient.get(), &ScreenshotPortal::pictureTaken);
        QSignalSpy failed(mClient.get(), &ScreenshotPortal::pictureFailed);
        const int first = mClient->request(mLimits);
        // The first call has to be in before the second is made: respond() below picks them by
        // their place in calls, 0 for the dropped one and 1 for the newer.
        QTRY_COMPARE(mPortal->calls.size(), 1);
        mClient->drop(first);
        const int second = mClient->request(mLimits);
        QTRY_COMPARE(mPortal->calls.size(), 2);
        QVERIFY(second != first);

        const QString newer = writePicture(QStringLiteral("newer.png"), QSize(60, 40));
        const QString older = writePicture(QStringLiteral("older.png"), QSize(60, 40));
        // Answered out of order, the newer request first, so that the older answer arrives when
        // another has already been served.
        mPortal->respond(1, 0, uriOf(newer));
        QTRY_COMPARE(taken.size(), 1);
        QCOMPARE(taken.first().at(0).toInt(), second);
        mPortal->respond(0, 0, uriOf(older));
        // The file's going is the sign that the late answer was handled. Only after it do the
        // counts below prove that no signal came.
        QTRY_VERIFY(!QFileInfo::exists(older));
        QVERIFY(!QFileInfo::exists(newer));
        QCOMPARE(taken.size(), 1);
        QCOMPARE(failed.size(), 0);
        // The dropped request is not closed: a user asked whether to allow
        // it still answers, and that answer is kept for the next time.
        QVERIFY(!mPortal->calls.first().request->closed);
    }

    // Only the portal that took the call answers it: a Response on the
    // request's path from another connection is ignored.
    void answerFromAnotherSenderIgnored()
    {
        // A third connection, so that the signal carries a sender other than the portal's.
        QVERIFY(mBus.connect(QStringLiteral("sw-forger")).isConnected());
        mPortal->hold();
        const int id = mClient->request(mLimits);
        QTRY_COMPARE(mPortal->calls.size(), 1);
        const QString forged = writePicture(QStringLiteral("forged.png"), QSize(60, 40));
        // Path, interface and member match a real answer, which leaves the sender as the only
        // thing to tell them apart.
        QDBusMessage signal = QDBusMessage::createSignal(
            mPortal->calls.first().path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << 0u << QVariantMap { { QStringLiteral("uri"), uriOf(forged) } };
        QVERIFY(QDBusConnection(QStringLiteral("sw-forger")).send(signal));

        const QString real = writePicture(QStringLiteral("real.png"), QSize(80, 60));
        QTest::qWait(0);
        mPortal->respond(0, 0, uriOf(real));
        QImage picture;
        QCOMPARE(outcome(id, &picture), QStringLiteral("taken"));
        // The sizes differ on purpose of the check: 60 x 40 would mean that the other connection's
        // picture was taken.
        QCOMPARE(picture.size(), QSize(80, 60));
        // A picture the client takes is removed, so this one still being there shows it was left
        // alone.
        QVERIFY(QFileInfo::exists(forged));
        mBus.disconnect(QStringLiteral("sw-forger"));
    }

    // Without a bus nothing can be asked: 0 at once, no signal later.
    void noBus()
    {
        // No connection was ever made under this name, so the client finds none to use.
        std::unique_ptr<ScreenshotPortal> client(createDBusScreenshotPortal(QStringLiteral("never-connected")));
        QSignalSpy failed(client.get(), &ScreenshotPortal::pictureFailed);
        // Also a check: Qt Test fails the test if this message does not come.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^PortalRequest: no session bus")));
        QCOMPARE(client->request(mLimits), 0);
        // Time for a signal sent late to show up before they are counted.
        QTest::qWait(50);
        QCOMPARE(failed.size(), 0);
    }

    // Another user's file is neither read nor removed.
    void otherUsersFileStays()
    {
        // Only root may give a file away, so for other users the case cannot be set up.
        if (geteuid() != 0)
            QSKIP("needs root to give a file to another user");
        const QString file = writePicture(QStringLiteral("out.png"), QSize(40, 30));
        QCOMPARE(chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        QString why;
        // Called directly, without a request, because the rule about owners lies in reading the
        // file and needs no bus. The reason is compared too, so that a null picture for some other
        // cause does not pass.
        QVERIFY(ScreenshotPortal::takePicture(uriOf(file), mLimits, &why).isNull());
        QCOMPARE(why, QStringLiteral("a file of another user"));
        QVERIFY(QFileInfo::exists(file));
    }
};

// Reading and writing a QImage needs no GUI application, so this runs without a display.
QTEST_GUILESS_MAIN(TstScreenshotPortal)
#include "tst_screenshotportal.moc"
