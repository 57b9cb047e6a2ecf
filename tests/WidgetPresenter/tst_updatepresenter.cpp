/*
 * Runs an UpdatePresenter against HTTP servers on this machine and records what it does through a
 * fake view, a fake installer starter and a quit counter. init() gives a test slot a fresh server,
 * view and presenter, and the routes and trusted key must be set before startDownload() sends the
 * presenter off. The slot then turns the event loop until ended() holds, and expectStarted() or
 * expectRejected() judges the recorded pages, progress, files and starts. A good download is the
 * installer followed by 72 bytes: a 64-byte Ed25519 signature and an 8-byte marker.
 */
#include "AppPaths.h"
#include "FakeUserGroups.h"
#include "HostileHttpServer.h"
#include "HttpBase.h"
#include "LocalHttpServer.h"
#include "LogCapture.h"
#include "LoopWatch.h"
#include "UpdatePresenter.h"
#include "WebLimits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <openssl/evp.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include <cstdio>

namespace {

// A key pair made for this run only; the private half never leaves memory.
class SigningKey
{
public:
    // Key generation can fail and leave a null key; initTestCase() checks isValid() before a test
    // signs anything.
    SigningKey()
        : mKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    { }
    ~SigningKey() { EVP_PKEY_free(mKey); }
    // The key is owned by a raw pointer, so a copy would free it a second time.
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    bool isValid() const { return mKey != nullptr; }

    // The form the key file holds: the 32 raw bytes of the key as 44 base64 characters, or nothing
    // if OpenSSL won't give them out.
    QByteArray publicKeyBase64() const
    {
        QByteArray raw(32, '\0');
        size_t size = size_t(raw.size());
        if (EVP_PKEY_get_raw_public_key(mKey, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1)
            return {};
        raw.resize(int(size));
        return raw.toBase64();
    }

    // Ed25519 hashes the message itself, so no digest is named and the whole message goes through
    // the one-shot EVP_DigestSign. A failure at any step yields an empty array, never a partial
    // signature.
    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, mKey) == 1
            && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                              reinterpret_cast<const unsigned char*>(message.constData()),
                              size_t(message.size()))
                == 1;
        // Reached on failure as well; freeing a null context does nothing.
        EVP_MD_CTX_free(ctx);
        return ok && size == 64 ? signature : QByteArray();
    }

    // installer || signature || "SWSIG1\0\0"
    QByteArray signedFile(const QByteArray& installer) const
    {
        // The length 8 is given because the marker ends in two zero bytes; without it the array
        // would stop after the six characters of SWSIG1.
        return installer + sign(installer) + QByteArray("SWSIG1\0\0", 8);
    }

private:
    EVP_PKEY* mKey;
};

// Keeps the numbers of each call in a list of its own and the order of all calls in one log, so
// that a test can check both what was shown and what came before what.
class FakeUpdateView : public UpdateView
{
public:
    void showPage(int page) override
    {
        pages.append(page);
        log.append(QStringLiteral("page %1").arg(page));
    }
    void setMaximum(int maximum) override
    {
        maximums.append(maximum);
        log.append(QStringLiteral("max"));
    }
    void setValue(int value) override
    {
        values.append(value);
        log.append(QStringLiteral("value"));
        // Runs inside the presenter's own call, after the value is recorded, so a hook can act at
        // an exact point of the download.
        if (onValue)
            onValue(value);
    }
    void toHide() override { log.append(QStringLiteral("hide")); }

    QList<int> pages;
    QList<int> maximums;
    QList<int> values;
    QStringList log;
    std::function<void(int)> onValue;
};

// bounded(256) gives 0 to 255, so the bytes include zeros and a payload cut at the first zero
// would show up.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// True only if all the bytes were accepted. Truncating matters where a path is used again: nothing
// of a longer earlier content stays behind.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestUpdatePresenter : public QObject
{
    Q_OBJECT
private:
    // Serves as SLIDEWAND_HOME for the whole run, so the tests work in a temporary folder and not
    // in the user's own.
    QTemporaryDir mHome;
    QTemporaryDir mKeys;
    // The public half of this key is what the presenter is told to trust; the stranger's key is
    // just as valid but trusted only where a row of rejected_data() says so.
    SigningKey mTrusted;
    SigningKey mStranger;
    QString mTrustedKeyFile;
    QByteArray mInstaller;

    // The presenter is given a bare pointer to the view, so the view is declared before it and
    // outlives it on destruction too.
    std::unique_ptr<LocalHttpServer> mServer;
    std::unique_ptr<FakeUpdateView> mView;
    std::unique_ptr<UpdatePresenter> mPresenter;
    QStringList mStarted;
    QByteArray mStartedBytes;
    QFile::Permissions mStartedPermissions;
    int mQuits = 0;

    // The end of an attempt, good or bad: a quit request after a start, or one of the two pages
    // that report a failure. Pages left from an earlier attempt count as well, so a test that
    // tries twice must clear them in between.
    bool ended() const
    {
        return mQuits > 0 || mView->pages.contains(Updatable) || mView->pages.contains(UpdateFailed);
    }
    // The two ids differ on purpose: with id 7 the updateId is 9, so a request built from the
    // wrong one would miss the route. No downloadUrl is set, which leaves the id to choose the
    // address.
    void startDownload(int id)
    {
        VersionInfo info;
        info.id = id;
        info.updateId = id + 2;
        mPresenter->setVersionInfo(info);
        mPresenter->toUpdate();
    }
    // Checks that an attempt left no trace but its page: no file, no start, no quit, and a dialog
    // not hidden. The default page is the one that offers the update again. A failed check returns
    // from this helper only, and the calling slot runs on, though marked as failed.
    void expectRejected(int page = Updatable)
    {
        // An aborted download may report its page more than once; never another.
        QVERIFY(!mView->pages.isEmpty());
        for (int shown : qAsConst(mView->pages))
            QCOMPARE(shown, page);
        QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));
        QVERIFY(mStarted.isEmpty());
        QCOMPARE(mQuits, 0);
        QVERIFY(!mView->log.contains("hide"));
    }
    // What a starter sees of the program it is given.
    bool recordStart(const QString& program)
    {
        // Content and permissions are taken during the call, because a path under /proc/self/fd
        // names the file only as long as the descriptor is open.
        mStarted.append(program);
        QFile file(program);
        if (file.open(QIODevice::ReadOnly))
            mStartedBytes = file.readAll();
        // Qt also reports what the current user may do, in flags of their own; the mask drops
        // these so that the result can be compared with plain owner, group and other bits.
        mStartedPermissions = QFileInfo(program).permissions()
            & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
               | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        return true;
    }
    // The counterpart of expectRejected(): one start with exactly the signed bytes, without the
    // trailer, from a file of mode 0700, then one quit. Hiding the dialog is the last thing the
    // view hears, and no page is shown.
    void expectStarted(const QByteArray& installer)
    {
        QCOMPARE(mStarted.size(), 1);
        QCOMPARE(mStartedBytes, installer);
        // Started through the descriptor it was checked through.
        QVERIFY2(mStarted.first().startsWith("/proc/self/fd/"), qPrintable(mStarted.first()));
        QCOMPARE(mStartedPermissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(mQuits, 1);
        QCOMPARE(mView->log.count("hide"), 1);
        QCOMPARE(mView->log.last(), QString("hide"));
        QVERIFY(mView->pages.isEmpty());
    }

private slots:
    // Sets up what the whole run shares. The home folder is put into the environment before the
    // first presenter exists, and the installer is 300 KiB, or 307200 bytes, so the signed file is
    // 307272 bytes long.
    void initTestCase()
    {
        QVERIFY(mHome.isValid() && mKeys.isValid());
        qputenv("SLIDEWAND_HOME", mHome.path().toUtf8());
        QVERIFY(mTrusted.isValid() && mStranger.isValid());
        LogCapture::install();
        mTrustedKeyFile = mKeys.filePath("update-key.pub");
        // The newline makes the key file look like one written by a text tool; the key must be
        // read despite it.
        QVERIFY(writeFile(mTrustedKeyFile, mTrusted.publicKeyBase64() + "\n"));
        mInstaller = randomBytes(300 * 1024);
    }

    // The server listens before its address is published, and the address is published before the
    // presenter is made. The counters and recordings are emptied so that nothing of the previous
    // test or data row is judged again.
    void init()
    {
        mServer = std::make_unique<LocalHttpServer>();
        QVERIFY(mServer->listen());
        qputenv("SLIDEWAND_WEB_BASE", mServer->baseAddress().toUtf8());
        mView = std::make_unique<FakeUpdateView>();
        mPresenter = std::make_unique<UpdatePresenter>(mView.get());
        mPresenter->setTrustedKeyFile(mTrustedKeyFile);
        mStarted.clear();
        mStartedBytes.clear();
        mStartedPermissions = {};
        mQuits = 0;
        mPresenter->setInstallerStarter([this](const QString& program) { return recordStart(program); });
        mPresenter->setQuitRequest([this] { ++mQuits; });
    }

    // The presenter goes first, as it refers to the view and may still be talking to the server.
    void cleanup()
    {
        mPresenter.reset();
        mServer.reset();
        mView.reset();
        // Objects given to deleteLater() would otherwise wait for an event loop and be destroyed
        // in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(UpdatePresenter::installerPath());
    }

    // Only the read and write bits of group and others are looked at: a folder of mode 0711 would
    // pass like one of 0700, one of 0750 would not.
    void downloadFolderIsPrivate()
    {
        const QFileInfo folder(AppPaths::downloadDir());
        QVERIFY(folder.isDir());
        QCOMPARE(folder.permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    // The installer is fetched only into a folder of the user's alone. A
    // parent writable by the user's own private group (umask 0002) leaves it
    // so; one writable by a group with another member, or by everybody
    // without the sticky bit, does not, and the update is offered again with
    // nothing fetched.
    void downloadFolderByGroup_data()
    {
        QTest::addColumn<int>("mode"); // of the Download folder's parent
        QTest::addColumn<bool>("shared"); // its group has another member
        QTest::addColumn<bool>("fetched");
        QTest::newRow("the user's private group") << 0775 << false << true;
        QTest::newRow("a group with another member") << 0775 << true << false;
        QTest::newRow("writable by everybody") << 0777 << false << false;
        QTest::newRow("sticky, writable by everybody") << 01777 << true << true;
    }
    // The mode is set on the home folder and the group's members come from a fake account list, so
    // the machine's real groups play no part. The sticky row passes even with another member,
    // since the sticky bit keeps others from renaming or removing what isn't theirs.
    void downloadFolderByGroup()
    {
        QFETCH(int, mode);
        QFETCH(bool, shared);
        QFETCH(bool, fetched);
        const QByteArray parent = QFile::encodeName(mHome.path());
        QVERIFY(::chmod(parent.constData(), mode_t(mode)) == 0);
        // Runs on a failed check too, so that later tests find the home folder closed to others
        // again.
        const auto narrow = qScopeGuard([&] { ::chmod(parent.constData(), 0700); });
        // The fake group must carry the id of the group the folder really has, or the presenter
        // would be asked about a different one.
        const quint32 gid = QFileInfo(mHome.path()).groupId();
        FakeUserGroups accounts("ann", gid);
        accounts.addGroup(gid, "ann", shared ? QByteArrayList { "ann", "bob" } : QByteArrayList());
        UserGroups::setInstance(&accounts);
        // Made after the account list and so run before that list is destroyed; the global pointer
        // never refers to a dead object.
        const auto real = qScopeGuard([] { UserGroups::setInstance(nullptr); });

        mServer->setRoute("/Tavik/ver/downloadById/7",
                          LocalHttpServer::Response::bytes(mTrusted.signedFile(mInstaller)));
        startDownload(7);
        if (fetched) {
            QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
            expectStarted(mInstaller);
            return;
        }
        // Checked without waiting: the refusal must have been shown by the time toUpdate()
        // returns, before the server is contacted.
        expectRejected();
        QCOMPARE(mServer->requestCount(), 0);
    }

    void signedInstallerIsStartedOnce()
    {
        const QByteArray served = mTrusted.signedFile(mInstaller);
        mServer->setRoute("/Tavik/ver/downloadById/7", LocalHttpServer::Response::bytes(served));
        startDownload(7);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        expectStarted(mInstaller);

        // By the record's id, not by updateId.
        QCOMPARE(mServer->requestCount(), 1);
        QCOMPARE(mServer->requests().first().target, QByteArray("/Tavik/ver/downloadById/7"));
        // Every value follows its maximum; the last one is the whole file.
        QVERIFY(!mView->values.isEmpty());
        // Progress counts the file as sent, trailer included: 307200 + 72 = 307272.
        QCOMPARE(mView->maximums.last(), served.size());
        QCOMPARE(mView->values.last(), served.size());
        // If a value came first of all, value(-1) would give an empty string, and the comparison
        // would fail rather than read out of range.
        for (int i = 0; i < mView->log.size(); ++i) {
            if (mView->log[i] == "value")
                QCOMPARE(mView->log.value(i - 1), QString("max"));
        }
    }

    // Both an id and an address are given, but only the address has a route, so a request by id
    // would not bring the installer.
    void downloadUrlWinsOverId()
    {
        mServer->setRoute("/mirror/setup.bin",
                          LocalHttpServer::Response::bytes(mTrusted.signedFile(mInstaller)));
        VersionInfo info;
        info.id = 7;
        info.downloadUrl = mServer->url("/mirror/setup.bin").toString();
        mPresenter->setVersionInfo(info);
        mPresenter->toUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        expectStarted(mInstaller);
        QCOMPARE(mServer->requests().first().target, QByteArray("/mirror/setup.bin"));
    }

    // Each row spoils one thing and leaves the rest good, so the expected page, reason and number
    // of requests point to a single check.
    void rejected_data()
    {
        using R = LocalHttpServer::Response;
        QTest::addColumn<R>("response");
        QTest::addColumn<QByteArray>("keyFileText"); // empty: the trusted key; "-": no key file
        // A failed download offers the update again; a refused installer
        // says the update failed, and the log says why.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("requests");
        const QString mismatch = "signature does not match";
        const QString unsigned_ = "no signature";
        const QString noKey = "no release key";

        // Offsets in this file: the installer fills 0 to 307199, the signature 307200 to 307263
        // and the marker 307264 to 307271.
        const QByteArray good = mTrusted.signedFile(mInstaller);
        QByteArray flippedInstaller = good;
        flippedInstaller[1000] = char(flippedInstaller[1000] ^ 0x01);
        QByteArray flippedSignature = good;
        flippedSignature[mInstaller.size() + 10] = char(flippedSignature[mInstaller.size() + 10] ^ 0x80);
        QByteArray wrongMarker = good;
        // The third byte from the end is the 1 of SWSIG1, as two zero bytes follow it; the marker
        // becomes SWSIG2.
        wrongMarker[good.size() - 3] = '2';
        // The file still contains a whole trailer, but not at its end, which is where it counts.
        QByteArray trailingByte = good + 'x';

        QTest::newRow("flipped installer byte") << R::bytes(flippedInstaller) << QByteArray() << int(UpdateFailed) << mismatch << 1;
        QTest::newRow("flipped signature byte") << R::bytes(flippedSignature) << QByteArray() << int(UpdateFailed) << mismatch << 1;
        QTest::newRow("another key") << R::bytes(mStranger.signedFile(mInstaller)) << QByteArray() << int(UpdateFailed) << mismatch << 1;
        QTest::newRow("no trailer") << R::bytes(mInstaller) << QByteArray() << int(UpdateFailed) << unsigned_ << 1;
        QTest::newRow("wrong marker") << R::bytes(wrongMarker) << QByteArray() << int(UpdateFailed) << unsigned_ << 1;
        QTest::newRow("byte after trailer") << R::bytes(trailingByte) << QByteArray() << int(UpdateFailed) << unsigned_ << 1;
        // The last 40 bytes are half a signature and an intact marker: finding the marker is not
        // enough, the length must be checked too.
        QTest::newRow("shorter than a trailer") << R::bytes(good.right(40)) << QByteArray() << int(UpdateFailed) << unsigned_ << 1;
        // Exactly 72 bytes: a complete trailer with an installer of no bytes before it, refused as
        // unsigned.
        QTest::newRow("trailer only") << R::bytes(good.right(72)) << QByteArray() << int(UpdateFailed) << unsigned_ << 1;
        QTest::newRow("html page with 200")
            << R::html("<html><body>Service unavailable</body></html>") << QByteArray() << int(UpdateFailed) << unsigned_ << 1;
        // The body would pass the check, so only the status can be the reason for turning it down.
        // The same holds for the 302 and 404 rows that carry the file.
        R serverError = R::bytes(good);
        serverError.status = 500;
        serverError.reason = "Internal Server Error";
        QTest::newRow("500 carrying a signed file") << serverError << QByteArray() << int(Updatable) << QString() << 1;
        QTest::newRow("302 to a signed file") << R::redirect("/Tavik/elsewhere") << QByteArray() << int(Updatable) << QString() << 1;
        R movedWithFile = R::bytes(good);
        movedWithFile.status = 302;
        movedWithFile.reason = "Found";
        movedWithFile.header("Location", "/Tavik/elsewhere");
        QTest::newRow("302 carrying a signed file") << movedWithFile << QByteArray() << int(Updatable) << QString() << 1;
        R notFoundWithFile = R::bytes(good);
        notFoundWithFile.status = 404;
        notFoundWithFile.reason = "Not Found";
        QTest::newRow("404 carrying a signed file") << notFoundWithFile << QByteArray() << int(Updatable) << QString() << 1;
        // An empty answer with status 200 is a finished download, so it ends as a refused
        // installer and not as a failed fetch.
        QTest::newRow("empty body") << R::bytes(QByteArray()) << QByteArray() << int(UpdateFailed) << unsigned_ << 1;
        // Without a usable key nothing is requested at all, as the 0 in the last column says; this
        // holds for the next two rows as well.
        QTest::newRow("no key file") << R::bytes(good) << QByteArray("-") << int(UpdateFailed) << noKey << 0;
        QTest::newRow("key file not base64") << R::bytes(good) << QByteArray("not a key!") << int(UpdateFailed) << noKey << 0;
        // Correct base64, but of 31 bytes where the key has 32.
        QTest::newRow("key of the wrong size") << R::bytes(good) << QByteArray(31, 'A').toBase64() << int(UpdateFailed) << noKey << 0;
        QTest::newRow("stranger's key trusted") << R::bytes(good) << mStranger.publicKeyBase64() << int(UpdateFailed) << mismatch << 1;
    }
    void rejected()
    {
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(QByteArray, keyFileText);
        QFETCH(int, page);
        QFETCH(QString, reason);
        QFETCH(int, requests);
        // An empty text leaves the trusted key file that init() set.
        if (keyFileText == "-") {
            mPresenter->setTrustedKeyFile(mKeys.filePath("missing.pub"));
        } else if (!keyFileText.isEmpty()) {
            const QString keyFile = mKeys.filePath("other.pub");
            QVERIFY(writeFile(keyFile, keyFileText));
            mPresenter->setTrustedKeyFile(keyFile);
        }
        mServer->setRoute("/Tavik/ver/downloadById/3", response);
        // A good signed file waits where the redirects point, so following one would show as a
        // second request or as a started installer.
        mServer->setRoute("/Tavik/elsewhere",
                          LocalHttpServer::Response::bytes(mTrusted.signedFile(mInstaller)));
        // The captured lines are shared by the whole run; refusals of earlier rows must not be
        // counted here.
        LogCapture::lines().clear();
        startDownload(3);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        // Leaves time for a second page, start or request that should not come.
        QTest::qWait(50);
        expectRejected(page);
        QCOMPARE(mServer->requestCount(), requests);
        const QStringList refusals = LogCapture::lines().filter("update refused");
        // A failed fetch is not a refusal and must not be logged as one.
        if (reason.isEmpty()) {
            QCOMPARE(refusals, QStringList());
        } else {
            QCOMPARE(refusals.size(), 1);
            QVERIFY2(refusals.first().startsWith("update refused: " + reason), qPrintable(refusals.first()));
        }
    }

    // Cancel mid-way, then try again: the second attempt starts from nothing.
    // Whatever the framing or the stall, the download ends and the dialog
    // shows its failure page, with nothing left on disk and nothing started;
    // the window's loop turns all along.
    void hostileDownloads_data()
    {
        QTest::addColumn<int>("answer");
        // The answer travels as an int, which QtTest can store without a metatype for the enum,
        // and is cast back in the test.
        for (const auto& answer : HostileHttpServer::everyHostileAnswer())
            QTest::newRow(answer.first) << int(answer.second);
    }
    void hostileDownloads()
    {
        QFETCH(int, answer);
        // A trickle never stalls: the low-speed limit ends it.
        WebLimits limits;
        limits.stallMs(500).lowSpeed(1024, 1);
        HostileHttpServer server { HostileHttpServer::Answer(answer) };
        QVERIFY(server.start());
        // Replaces the address init() published, so the download goes to the hostile server; it
        // has to happen before startDownload().
        qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
        LoopWatch loop;
        startDownload(9);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 120000);
        // The page may come before the socket is closed, so the connections are waited for
        // separately.
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnectionCount(), 0, 30000);
        QTest::qWait(50);
        expectRejected();
        // A single connection also means that the failed download was not tried again on its own.
        QCOMPARE(server.connectionCount(), 1);
        QCOMPARE(server.connectionsOutlived(), 0); // ended by the client
        qInfo().noquote() << QStringLiteral("sent %1 B, longest loop gap %2 ms")
                                 .arg(server.bytesSent())
                                 .arg(loop.longestGapMs());
        // The server counts what it has sent, which may be ahead of what the client has read when
        // it gives up; 16 MiB above the cap allow for data on the way.
        QVERIFY2(server.bytesSent() <= UpdatePresenter::MaxDownloadSize + 16 * 1024 * 1024,
                 qPrintable(QString::number(server.bytesSent())));
        QVERIFY2(loop.longestGapMs() < 2000, qPrintable(QString::number(loop.longestGapMs())));
    }

    // The drip sends 1024 bytes every 20 ms, so 307272 bytes need 301 pieces and about 6 s, long
    // enough to cancel in the middle.
    void cancelDuringSlowDrip()
    {
        const QByteArray served = mTrusted.signedFile(mInstaller);
        mServer->setRoute("/Tavik/ver/downloadById/5", LocalHttpServer::Response::drip(served, 1024, 20));
        startDownload(5);
        QTRY_VERIFY_WITH_TIMEOUT(!mView->values.isEmpty() && mView->values.last() > 0, 15000);
        // Waits until part of the installer is really on disk; only then does its absence after
        // the cancel prove that it was removed.
        QTRY_VERIFY(QFileInfo(UpdatePresenter::installerPath()).size() > 0);
        emit mPresenter->signalCancelUpdate();
        QTRY_VERIFY(ended());
        expectRejected();
        QVERIFY(mView->values.last() < served.size());

        // Without this, ended() would hold at once because of the first attempt's page, and
        // expectStarted() would find a page where it wants none.
        mView->pages.clear();
        mServer->setRoute("/Tavik/ver/downloadById/5", LocalHttpServer::Response::bytes(served));
        startDownload(5);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        expectStarted(mInstaller);
    }

    // The answer leaves out its length. In pieces of 16 KiB it takes 19 of them, 20 ms apart, so
    // progress is reported before the total is known.
    void noLengthStillReportsProgress()
    {
        const QByteArray served = mTrusted.signedFile(mInstaller);
        mServer->setRoute("/Tavik/ver/downloadById/6",
                          LocalHttpServer::Response::drip(served, 16 * 1024, 20, false));
        startDownload(6);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        // Unknown until the end; the network stack's closing notice gives the size.
        // A busy machine may read several chunks at once, so only one report
        // before the end is sure to come.
        QVERIFY(mView->maximums.size() >= 2);
        // All maximums but the last must be -1, the mark of an unknown total.
        for (int i = 0; i + 1 < mView->maximums.size(); ++i)
            QCOMPARE(mView->maximums[i], -1);
        for (int i = 1; i < mView->values.size(); ++i)
            QVERIFY(mView->values[i] >= mView->values[i - 1]);
        QCOMPARE(mView->values.last(), served.size());
        expectStarted(mInstaller);
    }

    void oldFileIsRemovedFirst()
    {
        const QString path = UpdatePresenter::installerPath();
        // Twice as long as the installer, so that writing over it without truncating would leave a
        // tail of the letter O.
        QVERIFY(writeFile(path, QByteArray(2 * mInstaller.size(), 'O')));
        // Starts as true, so the test also fails if the route is never asked.
        bool oldFileSeen = true;
        const QByteArray served = mTrusted.signedFile(mInstaller);
        mServer->setRoute("/Tavik/ver/downloadById/8", [&](const LocalHttpServer::Request&) {
            oldFileSeen = QFile::exists(path);
            return LocalHttpServer::Response::bytes(served);
        });
        startDownload(8);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        QVERIFY(!oldFileSeen);
        expectStarted(mInstaller); // nothing of the old, longer file remains
    }

    void oversizedDownloadIsRefused()
    {
        // Announces more than the cap; the presenter gives up at the first notice.
        LocalHttpServer::Response response
            = LocalHttpServer::Response::drip(QByteArray(64 * 1024, 'x'), 1024, 50, false);
        // The drip is told to announce no length, which leaves room for this one: a single byte
        // above the cap, while the body has only 64 KiB.
        response.header("Content-Length", QByteArray::number(UpdatePresenter::MaxDownloadSize + 1));
        mServer->setRoute("/Tavik/ver/downloadById/9", response);
        startDownload(9);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 2500); // the drip alone would take 3.2 s
        QTest::qWait(50);
        expectRejected();
        // Refused before any progress was reported, so the dialog never saw the false size.
        QVERIFY(mView->maximums.isEmpty());
    }

    // A large genuine installer from a server that sends as fast as it can:
    // the event loop keeps running all along (a timer keeps firing between
    // the pieces), what is buffered stays small, and the installer starts.
    void largeDownloadKeepsEventLoopRunning()
    {
        const qint64 size = qint64(300) * 1024 * 1024;
        QByteArray served(int(size), Qt::Uninitialized);
        // Filled in words of 32 bits, which is much faster than byte by byte; 300 MiB divide by
        // four without a rest.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(served.data()), int(size / 4));
        // Taken before the trailer is added: the started file must match the installer alone.
        const QByteArray digest = QCryptographicHash::hash(served, QCryptographicHash::Sha256);
        served += mTrusted.sign(served) + QByteArray("SWSIG1\0\0", 8);

        // The server answers from a thread of its own, as a real one would,
        // not paced by this event loop.
        QThread serverThread;
        // Made without a parent, since an object with a parent can't be moved to another thread.
        auto* server = new LocalHttpServer;
        server->setRoute("/Tavik/ver/downloadById/4", LocalHttpServer::Response::bytes(served));
        served.clear(); // the route holds the only copy
        server->moveToThread(&serverThread);
        serverThread.start();
        // Listening has to happen in the server's own thread; the blocking call makes sure the
        // result is there before it is checked.
        bool listening = false;
        QMetaObject::invokeMethod(
            server, [&] { listening = server->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);
        qputenv("SLIDEWAND_WEB_BASE", server->baseAddress().toUtf8());
        // The server is deleted in the thread it lives in, and the thread is ended and waited for
        // before its QThread object is destroyed. The guard is declared after the thread, so it
        // runs first.
        const auto stopServer = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                server, [server] { delete server; }, Qt::BlockingQueuedConnection);
            serverThread.quit();
            serverThread.wait();
        });

        // Each tick of a short timer notes how much of the installer is on
        // disk: when the event loop runs, it fires between the pieces.
        QList<qint64> onDisk;
        QTimer timer;
        timer.setInterval(5);
        // A new QFileInfo at each tick, because one that is kept would repeat its cached size.
        // Before the file exists the size is 0.
        connect(&timer, &QTimer::timeout, this,
                [&] { onDisk.append(QFileInfo(UpdatePresenter::installerPath()).size()); });
        timer.start();

        QByteArray startedDigest;
        // Takes the place of recordStart() so that the file is hashed in pieces instead of being
        // read into memory. mStarted stays empty, which is why expectStarted() isn't used here.
        mPresenter->setInstallerStarter([&](const QString& program) {
            QFile file(program);
            if (file.open(QIODevice::ReadOnly)) {
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(&file);
                startedDigest = hash.result();
            }
            return true;
        });
        startDownload(4);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 600000);
        timer.stop();
        QVERIFY(mView->pages.isEmpty());
        QCOMPARE(mQuits, 1);
        QCOMPARE(startedDigest, digest);
        QCOMPARE(mView->values.last(), int(size + 72));

        // Never more than 32 MB written from one tick to the next.
        QVERIFY(onDisk.size() > 10);
        // A blocked loop would show as one big jump between two neighbouring entries, however
        // short the timer.
        for (int i = 1; i < onDisk.size(); ++i) {
            QVERIFY2(
                onDisk[i] - onDisk[i - 1] <= 32 * 1024 * 1024,
                qPrintable(
                    QStringLiteral("%1 bytes, then %2 at the next tick").arg(onDisk[i - 1]).arg(onDisk[i])));
        }
    }

    // The check of a large installer runs while the event loop goes on: a
    // call queued when the last byte came is served before the verdict.
    void checkLeavesEventLoopRunning()
    {
        const QByteArray served = mTrusted.signedFile(mInstaller);
        mServer->setRoute("/Tavik/ver/downloadById/7", LocalHttpServer::Response::bytes(served));
        QStringList order;
        QObject queue; // a call still queued when the test ends goes with it
        // The full size may be reported more than once, and only the first report queues the call.
        // If the check held up the loop, the order would be queued, started, and served would come
        // too late.
        mView->onValue = [&](int value) {
            if (value != served.size() || order.contains("queued"))
                return;
            order.append("queued");
            QMetaObject::invokeMethod(
                &queue, [&] { order.append("served"); }, Qt::QueuedConnection);
        };
        auto starter = [this, &order](const QString& program) {
            order.append("started");
            return recordStart(program);
        };
        mPresenter->setInstallerStarter(starter);
        startDownload(7);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        QCOMPARE(order, (QStringList { "queued", "served", "started" }));
        expectStarted(mInstaller);
        // The hook refers to locals of this test, while the view lives on until cleanup().
        mView->onValue = nullptr;
    }

    // What is started is the file that was checked: another file put at its
    // path between the check and the start is not what runs.
    void swappedFileIsNotStarted()
    {
        const QByteArray served = mTrusted.signedFile(mInstaller);
        mServer->setRoute("/Tavik/ver/downloadById/7", LocalHttpServer::Response::bytes(served));
        const QString path = UpdatePresenter::installerPath();
        // In the same folder as the installer, so that the rename stays within one file system and
        // replaces the name in a single step.
        const QString planted = path + ".planted";
        const QByteArray plantedBytes = "#!/bin/sh\necho planted\n";
        // The starter is called once the signature has been accepted, so swapping the file here
        // hits the gap between check and start. recordStart() then reads through the path the
        // presenter gave it.
        auto starter = [&](const QString& program) {
            // Swapped before it starts: a new file renamed over the old name.
            if (!writeFile(planted, plantedBytes)
                || ::rename(QFile::encodeName(planted).constData(), QFile::encodeName(path).constData()) != 0)
                return false;
            return recordStart(program);
        };
        mPresenter->setInstallerStarter(starter);
        startDownload(7);
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        // Without this proof a swap that failed would let the test pass for nothing.
        QFile onDisk(path);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        QCOMPARE(onDisk.readAll(), plantedBytes); // the swap took place
        expectStarted(mInstaller);
    }

    // The download folder is replaced by a link to a folder elsewhere. The update must be offered
    // again with no request made, and the file behind the link must survive.
    void foreignDownloadFolderIsRefused()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString folder = AppPaths::downloadDir();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(elsewhere.path(), folder));
        const QString planted = elsewhere.filePath("SlidewandInstaller.exe");
        QVERIFY(writeFile(planted, "keep me"));
        mServer->setRoute("/Tavik/ver/downloadById/2",
                          LocalHttpServer::Response::bytes(mTrusted.signedFile(mInstaller)));

        startDownload(2);
        // A fixed wait instead of ended(), which would return at the first page and miss a request
        // that came later.
        QTest::qWait(200);
        QCOMPARE(mView->pages, QList<int> { Updatable });
        QCOMPARE(mServer->requestCount(), 0);
        QVERIFY(mStarted.isEmpty());
        QVERIFY(QFile::exists(planted)); // nothing touched through the link

        // Removes the link itself, not the folder it points to, and puts a real folder back for
        // whatever runs next.
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
    }
};

// No widgets are involved, so a QCoreApplication is enough and the tests need no display.
QTEST_GUILESS_MAIN(TestUpdatePresenter)
#include "tst_updatepresenter.moc"
