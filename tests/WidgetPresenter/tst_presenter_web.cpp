// Version check, file upload and the QR code, against the local test server.

#include "HostileHttpServer.h"
#include "HttpBase.h"
#include "LocalHttpServer.h"
#include "LoopWatch.h"
#include "PngBytes.h"
#include "PresenterRig.h"
#include "QrCodeDecoder.h"
#include "QrCodePicture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <algorithm>
#include <atomic>

namespace {

// Put into fields of answers that must never reach the log.
const char kSecret[] = "SECRET-LOG-MARK";

// Guards gLog. Qt calls the message handler on whichever thread logs, so a line may arrive from
// another thread while a test reads the list.
QMutex gLogMutex;
QStringList gLog;
// Set by initTestCase to what qInstallMessageHandler returns, called by captureLog for each
// message, and put back by cleanupTestCase.
QtMessageHandler gPreviousHandler = nullptr;

// Keeps the bare message text and then passes the message on, so the normal test output stays
// complete. The inner block ends the lock before the previous handler runs: gLogMutex is not
// recursive, and a handler that logged something itself would otherwise wait for its own thread.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&gLogMutex);
        gLog.append(message);
    }
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

// Searches the lines gathered since init() last emptied the log. The mark travels in the updateLog
// field of version records and in the pwd field of the upload record, so a hit means one of those
// fields was logged.
bool logMentionsSecret()
{
    QMutexLocker lock(&gLogMutex);
    for (const QString& line : qAsConst(gLog)) {
        if (line.contains(QLatin1String(kSecret)))
            return true;
    }
    return false;
}

// Compares the start of the raw message, before any pattern or prefix is added by a handler.
// hostileAnswers needs it for Share, whose failed download leaves no entry in the view's journal
// to wait for.
bool logHasLineStarting(const QString& start)
{
    QMutexLocker lock(&gLogMutex);
    return std::any_of(gLog.cbegin(), gLog.cend(),
                       [&](const QString& line) { return line.startsWith(start); });
}

// "500", "err", "junk" or a JSON body.
LocalHttpServer::Response answer(const QString& kind)
{
    // The keywords stand for three different ways to fail: an HTTP error, well-formed JSON with a
    // non-zero errCode, and a body that is not JSON. Any other text is sent as the body itself, so
    // a misspelt keyword would go out as a JSON answer.
    if (kind == "500")
        return LocalHttpServer::Response::withStatus(500, "boom");
    if (kind == "err")
        return LocalHttpServer::Response::json(R"({"errCode":1,"data":"no such version"})");
    if (kind == "junk")
        return LocalHttpServer::Response::html("<html>maintenance</html>");
    return LocalHttpServer::Response::json(kind.toUtf8());
}

// The number is put into the JSON as it stands, without escaping, so a caller can pass JSON
// escapes such as a backslash followed by n, and must itself escape a quote.
QByteArray versionJson(int id, int updateId, const QString& number)
{
    // The last arg() call fills %3 and %4 in one pass, so a per cent sign and digit inside the
    // number would not be taken for the place of the update log. versionJson(7, 9, "2.0.4") gives
    // id 7, updateId 9.
    return QStringLiteral(R"({"errCode":0,"data":{"id":%1,"updateId":%2,"number":"%3","updateLog":"%4"}})")
        .arg(id)
        .arg(updateId)
        .arg(number, QLatin1String(kSecret))
        .toUtf8();
}

// The id f42 is what ties the upload to the QR code: after this answer, Share is expected to ask
// for /Tavik/f/dqrc/f42. The pwd field carries the mark that must stay out of the log.
const QString kFileRecord
    = QStringLiteral(
          R"({"errCode":0,"data":{"id":"f42","filename":"notes.txt","filepath":"/x","qrcPath":"/q","md5":"m","pwd":"pw-%1"}})")
          .arg(QLatin1String(kSecret));

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a test once for each row
// its _data slot adds, with init() before and cleanup() after each run. The server and the folder
// are shared by all tests, while each run builds its own PresenterRig, so nothing the presenter
// remembers passes from one row to the next.
class TestPresenterWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void versionCheck_data();
    void versionCheck();
    void upload_data();
    void upload();
    void share_data();
    void share();
    void uploadSendsWhatWasHashed();
    void uploadCountsWhatIsRead_data();
    void uploadCountsWhatIsRead();
    void endlessAnswers_data();
    void endlessAnswers();
    void versionNumberIsPlain_data();
    void versionNumberIsPlain();
    void qrCodeSizeIsChecked_data();
    void qrCodeSizeIsChecked();
    void newerQrCodeWins();
    void closedViewerGetsNoLatePicture();
    void queuedPictureOfAnOldPressNeverShows_data();
    void queuedPictureOfAnOldPressNeverShows();
    void quitEndsTheDecode();
    void hostileAnswers_data();
    void hostileAnswers();

private:
    // Paths of the requests the server has recorded since init() cleared them, uploads included.
    QStringList paths() const;
    // An upload whose record the Share button then asks the QR code of.
    void uploadForSharing(PresenterRig& rig);

    LocalHttpServer mServer;
    // Holds the files to upload. Most tests write the same notes.txt in it, the name that
    // sentFile() and the checks in upload() look for in the request body.
    QTemporaryDir mFiles;
};

void TestPresenterWeb::initTestCase()
{
    // The server has to listen before its address is put into the environment, and both have to
    // happen before a test builds a PresenterRig. hostileAnswers later changes the same variable
    // with a rig already built and expects the next request to follow it.
    QVERIFY(mServer.listen());
    qputenv("SLIDEWAND_WEB_BASE", mServer.baseAddress().toUtf8());
    gPreviousHandler = qInstallMessageHandler(captureLog);
}

void TestPresenterWeb::cleanupTestCase()
{
    qInstallMessageHandler(gPreviousHandler);
}

// The hooks are static and point into local objects of the test that set them. Qt Test calls
// cleanup() even when a failed check has left the test early, so no hook stays set for the next
// row, where those objects are gone.
void TestPresenterWeb::cleanup()
{
    QrCodeDecoder::setBeforeDecode(nullptr);
    QrCodeDecoder::setAfterDecode(nullptr);
}

void TestPresenterWeb::init()
{
    // Request counts and log searches are meant per row: the tests compare absolute numbers, such
    // as one request for an upload, and would count the previous row's traffic without this.
    mServer.clearRequests();
    QMutexLocker lock(&gLogMutex);
    gLog.clear();
}

QStringList TestPresenterWeb::paths() const
{
    QStringList out;
    for (const auto& request : mServer.requests())
        out.append(QString::fromUtf8(request.path()));
    return out;
}

void TestPresenterWeb::versionCheck_data()
{
    QTest::addColumn<QStringList>("numberAnswers"); // in order; the last repeats
    QTest::addColumn<QStringList>("idAnswers");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<int>("numberQueries");
    QTest::addColumn<int>("idQueries");

    // Three answers to the number query. Equal ids (7 and 7) mean the running version is the
    // newest, and so does id 0 even though updateId 9 differs from it. Ids 7 and 9 mean a newer
    // version, whose record is then asked for under id 9.
    const QString same = QString::fromUtf8(versionJson(7, 7, "2.0.4"));
    const QString zero = QString::fromUtf8(versionJson(0, 9, "2.0.4"));
    const QString newer = QString::fromUtf8(versionJson(7, 9, "2.0.4"));
    const QString record9 = QString::fromUtf8(versionJson(9, 9, "2.1.0"));

    QTest::newRow("same id: newest, no id query")
        << QStringList { same } << QStringList() << QStringList { "showUpdateDialog(0)" } << 1 << 0;
    QTest::newRow("id 0: newest") << QStringList { zero } << QStringList()
                                  << QStringList { "showUpdateDialog(0)" } << 1 << 0;
    QTest::newRow("newer: the id query's record goes to the view")
        << QStringList { newer } << QStringList { record9 }
        << QStringList { "setVersionInfo(VersionInfo(9, 2.1.0))", "showUpdateDialog(1)" } << 1 << 1;
    // Each kind of failure comes three times, so all of them have to count alike. Nine failures
    // stay below the limit of ten, and the tenth query gets its good answer.
    QStringList nineThenOk { "500", "err", "junk", "500", "err", "junk", "500", "err", "junk", same };
    QTest::newRow("nine failures then an answer")
        << nineThenOk << QStringList() << QStringList { "showUpdateDialog(0)" } << 10 << 0;
    // The one "500" repeats for every query. The tenth failure ends the check with dialog 3, which
    // differs from the dialog 0 of a version that is up to date.
    QTest::newRow("ten failures: the check failed, not newest")
        << QStringList { "500" } << QStringList() << QStringList { "showUpdateDialog(3)" } << 10 << 0;
    // Each round asks for the number, which succeeds, and then for the record, which fails. Ten
    // rounds make ten queries of each kind, so a good number answer must not set the count of
    // failures back to zero.
    QTest::newRow("failed id queries count and start again from the number")
        << QStringList { newer } << QStringList { "err" } << QStringList { "showUpdateDialog(3)" } << 10
        << 10;
    // Round one is a number query and a failed id query, round two a number query and a found
    // record: two of each.
    QTest::newRow("an id query failing once, then found")
        << QStringList { newer } << QStringList { "500", record9 }
        << QStringList { "setVersionInfo(VersionInfo(9, 2.1.0))", "showUpdateDialog(1)" } << 2 << 2;
}

void TestPresenterWeb::versionCheck()
{
    QFETCH(QStringList, numberAnswers);
    QFETCH(QStringList, idAnswers);
    QFETCH(QStringList, journal);
    QFETCH(int, numberQueries);
    QFETCH(int, idQueries);

    int numberCount = 0;
    int idCount = 0;
    mServer.setRoute("/Tavik/ver/findByNumber/2.0.4", [&](const LocalHttpServer::Request&) {
        // value() falls back to the last answer once the counter has run past the list. With the
        // list "500", record9 the queries get "500", record9, record9 and so on.
        return answer(numberAnswers.value(numberCount++, numberAnswers.last()));
    });
    mServer.setRoute("/Tavik/ver/findById/9", [&](const LocalHttpServer::Request&) {
        // Rows that expect no id query leave the list empty, and last() must not be called on an
        // empty list. A query that comes all the same gets "500" and is counted, so the comparison
        // of idCount fails.
        return answer(idAnswers.value(idCount++, idAnswers.isEmpty() ? "500" : idAnswers.last()));
    });

    PresenterRig rig({ { "IsAppFirstStart", false } });
    // Found by its object name, so renaming the timer in the presenter breaks this test. It is
    // kept to check later that the finished check has stopped it.
    auto* timer = rig.presenter->findChild<QTimer*>("mTimerHttpController");
    QVERIFY(timer);
    // Drops whatever building the presenter has written to the journal, since the whole journal is
    // compared below.
    rig.view.clear();

    QElapsedTimer clock;
    // Started before the call, so the time measured covers the whole wait from the user's request
    // to the first query. The bound below is a lower one: a query sent at once would fail it.
    clock.start();
    rig.presenter->onCheckAppVersionUpdate();
    QVERIFY(mServer.waitForRequests(1));
    // The first query waits for the first tick.
    QVERIFY2(clock.elapsed() >= 180, qPrintable(QString::number(clock.elapsed())));

    QTRY_VERIFY_WITH_TIMEOUT(rig.view.count("showUpdateDialog") > 0, 20000);
    // The whole list is compared, so an additional call to the view or a different order fails as
    // well as a missing one.
    QCOMPARE(rig.view.journal(), journal);
    QVERIFY(!timer->isActive());

    // Nothing more goes out once the check is over.
    QTest::qWait(450);
    // Compared after the wait, during which the event loop ran: a timer still going would have
    // sent another query by now and raised one of the counts.
    QCOMPARE(numberCount, numberQueries);
    QCOMPARE(idCount, idQueries);
    QCOMPARE(rig.view.journal(), journal);
    QVERIFY(!logMentionsSecret());
}

void TestPresenterWeb::upload_data()
{
    QTest::addColumn<QByteArray>("content"); // of the file
    QTest::addColumn<QString>("pathKind"); // file, missing, folder, unreadable
    QTest::addColumn<QString>("reply"); // "never": no answer, then cancel
    QTest::addColumn<QStringList>("journal");

    // The order matters: the button goes back to its idle state and Share is enabled before the
    // notice appears. A failed upload has the same entries without the one that enables Share.
    const QStringList ok { "setUploadButtonState(1)", "setUploadButtonState(0)",
                           "setShareButtonEnabled(true)", "showUploadFileStatus(0)" };
    const QStringList failed { "setUploadButtonState(1)", "setUploadButtonState(0)",
                               "showUploadFileStatus(1)" };
    // A file that is refused before sending never puts the button into state 1. These two entries
    // are also how upload() tells such rows from the others.
    const QStringList notSent { "setUploadButtonState(0)", "showUploadFileStatus(1)" };

    QTest::newRow("success") << QByteArray("hello") << "file" << kFileRecord << ok;
    // The refused rows still get a good answer set up, so their failure notice can come from the
    // presenter's own check but not from the server.
    QTest::newRow("an empty file is refused") << QByteArray() << "file" << kFileRecord << notSent;
    QTest::newRow("error answer") << QByteArray("hello") << "file"
                                  << R"({"errCode":5,"data":"full"})" << failed;
    // errCode 0 alone does not make an upload succeed: without an id there would be nothing to ask
    // a QR code for.
    QTest::newRow("answer without a file id") << QByteArray("hello") << "file"
                                              << R"({"errCode":0,"data":{"filename":"notes.txt"}})" << failed;
    QTest::newRow("answer that is not JSON") << QByteArray("hello") << "file"
                                             << "junk" << failed;
    QTest::newRow("server error") << QByteArray("hello") << "file"
                                  << "500" << failed;
    QTest::newRow("cancelled") << QByteArray("hello") << "file"
                               << "never" << failed;
    QTest::newRow("missing file") << QByteArray() << "missing" << kFileRecord << notSent;
    QTest::newRow("a folder") << QByteArray() << "folder" << kFileRecord << notSent;
    QTest::newRow("unreadable file") << QByteArray("hello") << "unreadable" << kFileRecord << notSent;
}

void TestPresenterWeb::upload()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, pathKind);
    QFETCH(QString, reply);
    QFETCH(QStringList, journal);

    QString path = mFiles.filePath(QStringLiteral("notes.txt"));
    // Opening an existing file for writing keeps its permissions, so a file left over from before
    // is removed and made anew. A failed removal because there is no such file does not matter.
    QFile::remove(path);
    if (pathKind == "missing") {
        path = mFiles.filePath("nothing-here.txt");
    } else if (pathKind == "folder") {
        path = mFiles.filePath("folder");
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (pathKind == "unreadable") {
            // Root may open any file; this one opens but every read fails.
            if (geteuid() == 0)
                path = QStringLiteral("/proc/self/mem");
            else
                QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        }
    }
    mServer.setRoute("/Tavik/f/upload",
                     reply == "never" ? LocalHttpServer::Response::never() : answer(reply));

    PresenterRig rig({ { "IsAppFirstStart", false } });
    rig.view.clear();
    rig.presenter->uploadLocalFile(path);

    // Two entries mean the file is not sent. The journal is compared straight after the call,
    // without a turn of the event loop, so the refusal has to be reported before uploadLocalFile
    // returns. The wait after it gives a request sent by mistake time to arrive.
    if (journal.size() == 2) {
        QCOMPARE(rig.view.journal(), journal);
        QTest::qWait(100);
        QCOMPARE(mServer.requestCount(), 0);
        return;
    }
    // On return the upload has merely begun. The result needs the event loop, which has not run
    // yet.
    QCOMPARE(rig.view.journal(), QStringList { "setUploadButtonState(1)" });
    // The cancel below has to meet a request already with the server. Sent earlier, it could pass
    // without anything to cancel.
    QVERIFY(mServer.waitForRequests(1));
    if (reply == "never")
        emit rig.presenter->signalCancelUploadFile();
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showUploadFileStatus"), 1, 15000);
    QCOMPARE(rig.view.journal(), journal);

    // toHex() gives 32 lower-case digits, and the body must carry them in that form, between the
    // blank line that ends the part's header and the line end after the value.
    const QByteArray md5 = QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
    const LocalHttpServer::Request request = mServer.requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QVERIFY(request.body.contains("name=\"md5\"\r\n\r\n" + md5 + "\r\n"));
    QVERIFY(request.body.contains("name=\"file\"; filename=\"notes.txt\""));
    QVERIFY(!logMentionsSecret());
}

void TestPresenterWeb::share_data()
{
    QTest::addColumn<QStringList>("uploads"); // answers of earlier uploads
    QTest::addColumn<QString>("qrAnswer"); // "png", "404", "junk"
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("journal");

    QTest::newRow("nothing uploaded yet does nothing")
        << QStringList() << "png" << QStringList() << QStringList();
    // The expected paths include the uploads themselves. Here the failed upload is the one
    // request, and the press on Share adds none.
    QTest::newRow("failed upload only does nothing")
        << QStringList { "500" } << "png" << QStringList { "/Tavik/f/upload" } << QStringList();
    QTest::newRow("the QR code of the last upload")
        << QStringList { kFileRecord } << "png" << QStringList { "/Tavik/f/upload", "/Tavik/f/dqrc/f42" }
        << QStringList { "showQRCode(QPixmap(33x33))" };
    // The error answer to the second upload must not clear the id f42 of the first, so Share still
    // finds a file to ask for.
    QTest::newRow("a later failed upload keeps the record")
        << QStringList { kFileRecord, R"({"errCode":2,"data":"x"})" } << "png"
        << QStringList { "/Tavik/f/upload", "/Tavik/f/upload", "/Tavik/f/dqrc/f42" }
        << QStringList { "showQRCode(QPixmap(33x33))" };
    QTest::newRow("a failed download shows nothing")
        << QStringList { kFileRecord } << "404" << QStringList { "/Tavik/f/upload", "/Tavik/f/dqrc/f42" }
        << QStringList();
    // Differs from the failed download above: a body did arrive, so the view is called, with an
    // empty pixmap of 0x0.
    QTest::newRow("an answer that is no picture shows an empty one")
        << QStringList { kFileRecord } << "junk" << QStringList { "/Tavik/f/upload", "/Tavik/f/dqrc/f42" }
        << QStringList { "showQRCode(QPixmap(0x0))" };
}

void TestPresenterWeb::share()
{
    QFETCH(QStringList, uploads);
    QFETCH(QString, qrAnswer);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, journal);

    const QString path = mFiles.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("slides");
    file.close();
    if (qrAnswer == "png")
        mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(pngBytes(33), "image/png"));
    else if (qrAnswer == "404")
        mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::withStatus(404));
    else
        mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::html("<p>no</p>"));

    PresenterRig rig({ { "IsAppFirstStart", false } });
    for (const QString& uploadAnswer : uploads) {
        mServer.setRoute("/Tavik/f/upload", answer(uploadAnswer));
        // The journal is not cleared between the uploads, so each one waits for one notice more
        // than there were before it. This also keeps an upload from starting while the last is
        // still running.
        const int before = rig.view.count("showUploadFileStatus");
        rig.presenter->uploadLocalFile(path);
        QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showUploadFileStatus"), before + 1, 15000);
    }
    rig.view.clear();

    rig.presenter->onButtonShareFile();
    // The count covers everything since init(), so for one upload and one QR code it waits for two
    // requests. Rows that expect no download skip this and rely on the fixed wait below to reveal
    // an unwanted one.
    if (paths.contains("/Tavik/f/dqrc/f42"))
        QVERIFY(mServer.waitForRequests(paths.size()));
    QTest::qWait(150);
    // The local list hides the method of the same name, hence this->.
    QCOMPARE(this->paths(), paths);
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.journal(), journal, 10000); // the answer shown
}

// The multipart body's file part and md5 field.
struct SentFile
{
    QByteArray content;
    QByteArray md5;
};

// Cuts out the content between the part's header and the next line that starts with two dashes,
// the boundary. With the 37-byte header at 100 and that line end at 143, the content is bytes 137
// to 142, six in all. A part that is not found leaves its field empty. Content that itself holds
// CR LF and two dashes would be cut short there.
SentFile sentFile(const QByteArray& body)
{
    SentFile out;
    const QByteArray fileHead = "name=\"file\"; filename=\"notes.txt\"\r\n\r\n";
    const int start = body.indexOf(fileHead);
    const int end = start < 0 ? -1 : body.indexOf("\r\n--", start + fileHead.size());
    if (end >= 0)
        out.content = body.mid(start + fileHead.size(), end - start - fileHead.size());
    const QByteArray md5Head = "name=\"md5\"\r\n\r\n";
    const int md5 = body.indexOf(md5Head);
    if (md5 >= 0)
        out.md5 = body.mid(md5 + md5Head.size(), 32);
    return out;
}

// The file shrinks between the presenter's read and the sending: what goes
// out is what was read and hashed, whole.
void TestPresenterWeb::uploadSendsWhatWasHashed()
{
    // 8388608 bytes, under the limit of 10485760 that uploadCountsWhatIsRead tests, so the size is
    // no reason to refuse the file.
    QByteArray content(8 * 1024 * 1024, '\0');
    // Fills the file with bytes that vary by position, so a missing or shifted piece shows in the
    // comparison. Index 1 gives 7919 >> 3 = 989, stored as its low byte 221. The product outgrows
    // 32 bits further on, which for an unsigned type simply wraps.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char((quint32(i) * 7919u) >> 3);
    const QString path = mFiles.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();
    mServer.setRoute("/Tavik/f/upload", answer(kFileRecord));

    PresenterRig rig({ { "IsAppFirstStart", false } });
    rig.view.clear();
    rig.presenter->uploadLocalFile(path);
    // Done right after the call and before the event loop turns again. A presenter that read the
    // file while sending would find 72 bytes here.
    QVERIFY(QFile::resize(path, 72));

    QVERIFY(mServer.waitForRequests(1, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showUploadFileStatus"), 1, 30000);
    const SentFile sent = sentFile(mServer.requests().at(0).body);
    // Size first, then content: which of the two checks fails tells a shortened body from an
    // altered one.
    QCOMPARE(sent.content.size(), content.size());
    QVERIFY(sent.content == content);
    QCOMPARE(sent.md5, QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    QCOMPARE(rig.view.journal().last(), QString("showUploadFileStatus(0)"));
}

// The size the file system reports says nothing for a pseudo file; what is
// read counts against the limit, and nothing read is nothing to send.
void TestPresenterWeb::uploadCountsWhatIsRead_data()
{
    QTest::addColumn<QString>("path"); // "<n>": a file of n bytes made here
    // More than one number means that any of these notices will do. An empty list means the file
    // has to go out.
    QTest::addColumn<QList<int>>("statuses"); // the notice shown; empty: sent

    // The kernel refuses reads of pagemap that are no whole entries, so it
    // may end as unreadable rather than as too big: refused either way.
    QTest::newRow("a pseudo file reporting 0 bytes") << "/proc/self/pagemap" << QList<int> { 1, 4 };
    // Only a regular file is read at all.
    QTest::newRow("a device without end") << "/dev/zero" << QList<int> { 1 };
    // Opening a FIFO for reading normally waits until someone opens it for writing, which would
    // stop the presenter's thread for good. The watchdog in the test is there for this row.
    QTest::newRow("a FIFO without a writer") << "fifo" << QList<int> { 1 };
    QTest::newRow("nothing to read") << "/dev/null" << QList<int> { 1 };
    QTest::newRow("an empty file") << "0" << QList<int> { 1 };
    // 10 * 1024 * 1024 is 10485760. One byte more gets notice 4 for a file too big, while exactly
    // that many are still sent.
    QTest::newRow("one byte over the limit") << "10485761" << QList<int> { 4 };
    QTest::newRow("the limit itself") << "10485760" << QList<int>();
}

void TestPresenterWeb::uploadCountsWhatIsRead()
{
    QFETCH(QString, path);
    QFETCH(QList<int>, statuses);
    bool made = false;
    // The column is either a path or a size. toInt() sets made to false for text such as /dev/zero
    // and to true for "0", so an empty file is still made although its size equals the value of a
    // failed conversion.
    const int size = path.toInt(&made);
    if (path == "fifo") {
        path = mFiles.filePath(QStringLiteral("slides.fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (made) {
        path = mFiles.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(QByteArray(size, 'x')), qint64(size));
    }
    mServer.setRoute("/Tavik/f/upload", answer(kFileRecord));

    PresenterRig rig({ { "IsAppFirstStart", false } });
    rig.view.clear();
    // Should the open wait for a writer, a writer comes after a long while
    // and feeds it a file to send: the test ends, and fails.
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    bool unblocked = false;
    // uploadLocalFile runs on the test's own thread, so if it hangs in an open, only another
    // thread can free it. The lambda holds path and the flags by reference: path must not change,
    // and none of them may go out of scope, before the join.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is checked before waiting and after each wake-up, so a call that returned
        // before this thread got here is not missed, and a chance wake-up does not end the wait.
        if (returned.wait_for(lock, std::chrono::seconds(30), [&] { return done; }))
            return;
        unblocked = true;
        // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of blocking
        // this thread in turn. If the presenter does wait there, the open succeeds and releases
        // it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            (void)!::write(fd, "slides", 6);
            ::close(fd);
        }
    });
    rig.presenter->uploadLocalFile(path);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    returned.notify_one();
    // Joined before the first check that can leave the function: destroying a thread that is still
    // joinable ends the whole program. The join also makes it correct to read unblocked without
    // the mutex.
    watchdog.join();
    QVERIFY2(!unblocked, "the open waited for a writer");
    // Refused files: exactly two entries, the button set back and the notice, and no request even
    // after a short wait.
    if (!statuses.isEmpty()) {
        const QStringList journal = rig.view.journal();
        QCOMPARE(journal.size(), 2);
        QCOMPARE(journal.first(), QString("setUploadButtonState(0)"));
        QVERIFY2(std::any_of(statuses.cbegin(), statuses.cend(),
                             [&](int status) {
                                 return journal.last()
                                     == QStringLiteral("showUploadFileStatus(%1)").arg(status);
                             }),
                 qPrintable(journal.last()));
        QTest::qWait(100);
        QCOMPARE(mServer.requestCount(), 0);
        return;
    }
    QVERIFY(mServer.waitForRequests(1, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showUploadFileStatus"), 1, 30000);
    QCOMPARE(rig.view.journal().last(), QString("showUploadFileStatus(0)"));
    QCOMPARE(sentFile(mServer.requests().at(0).body).content.size(), size);
}

// An answer without end is cut off and counts as a failed one.
void TestPresenterWeb::endlessAnswers_data()
{
    QTest::addColumn<QString>("flow"); // number, id, upload
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<int>("requests");
    QTest::newRow("version number") << "number" << QStringList { "showUpdateDialog(3)" } << 10;
    // The number query is answered normally in this flow and the record is what never ends: ten of
    // each make 20 requests.
    QTest::newRow("version record") << "id" << QStringList { "showUpdateDialog(3)" } << 20;
    // An upload is not tried again, so one cut-off answer is the whole story.
    QTest::newRow("upload answer") << "upload"
                                   << QStringList { "setUploadButtonState(1)", "setUploadButtonState(0)",
                                                    "showUploadFileStatus(1)" }
                                   << 1;
}

void TestPresenterWeb::endlessAnswers()
{
    QFETCH(QString, flow);
    QFETCH(QStringList, journal);
    QFETCH(int, requests);
    // The bytes open two objects and a string and close none of them, so no amount of them makes a
    // complete JSON document that could be taken for an answer.
    const auto endless = LocalHttpServer::Response::endless(
        QByteArray("{\"errCode\":0,\"data\":{\"number\":\"") + QByteArray(4096, '9'));
    // For the "id" flow this points from version 7 to version 9, which leads the presenter on to
    // the endless record.
    mServer.setRoute("/Tavik/ver/findByNumber/2.0.4",
                     flow == "number" ? endless : answer(QString::fromUtf8(versionJson(7, 9, "2.0.4"))));
    mServer.setRoute("/Tavik/ver/findById/9", endless);
    mServer.setRoute("/Tavik/f/upload", endless);

    PresenterRig rig({ { "IsAppFirstStart", false } });
    rig.view.clear();
    if (flow == "upload") {
        const QString path = mFiles.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("slides");
        file.close();
        rig.presenter->uploadLocalFile(path);
    } else {
        rig.presenter->onCheckAppVersionUpdate();
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.journal(), journal, 60000);
    QCOMPARE(mServer.requestCount(), requests);
    // Giving up has to close the connection too. An answer merely ignored would keep its
    // connection open and the data coming.
    QTRY_COMPARE_WITH_TIMEOUT(mServer.openConnectionCount(), 0, 30000);
}

// The version number is shown to the user: a record whose number is markup,
// or anything but a short version number, is no answer.
void TestPresenterWeb::versionNumberIsPlain_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("journal");
    const QStringList refused { "showUpdateDialog(3)" };
    // The backslashes are meant for JSON: versionJson() does not escape, so the C++ text has to
    // contain a backslash before each quote. The presenter's parser then sees plain quotes again.
    // The row with a second line works the same way.
    QTest::newRow("a picture of a local file")
        << "<img src=\\\"file:///usr/share/pixmaps/debian-logo.png\\\">" << refused;
    QTest::newRow("bold") << "<b>2.1.0</b>" << refused;
    // 2000 rows of 19 characters and the 15 of the table tags: 38015 characters.
    QTest::newRow("a large table")
        << QStringLiteral("<table>%1</table>").arg(QString("<tr><td>x</td></tr>").repeated(2000)) << refused;
    QTest::newRow("a number and a second line") << "2.1.0\\n3.0" << refused;
    QTest::newRow("empty") << "" << refused;
    QTest::newRow("a long number") << "2.1.0.1.2.3.4.5.6" << refused;
    QTest::newRow("a plain number") << "2.1.0"
                                    << QStringList { "setVersionInfo(VersionInfo(9, 2.1.0))",
                                                     "showUpdateDialog(1)" };
    QTest::newRow("a number with a suffix")
        << "2.1.0-beta.2"
        << QStringList { "setVersionInfo(VersionInfo(9, 2.1.0-beta.2))", "showUpdateDialog(1)" };
}

void TestPresenterWeb::versionNumberIsPlain()
{
    QFETCH(QString, number);
    QFETCH(QStringList, journal);
    // This answer holds a plain number in all rows, so what decides is the number in the record
    // for id 9. A refused record counts as a failed query, and the check ends with dialog 3 once
    // ten have failed.
    mServer.setRoute("/Tavik/ver/findByNumber/2.0.4", answer(QString::fromUtf8(versionJson(7, 9, "2.0.4"))));
    mServer.setRoute("/Tavik/ver/findById/9", answer(QString::fromUtf8(versionJson(9, 9, number))));

    PresenterRig rig({ { "IsAppFirstStart", false } });
    rig.view.clear();
    rig.presenter->onCheckAppVersionUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(rig.view.count("showUpdateDialog") > 0, 30000);
    QCOMPARE(rig.view.journal(), journal);
}

// A QR code is a small PNG or JPEG. Its size is read from that format's own
// header before it is decoded, by that format's decoder alone: a picture of
// any other kind, or one whose header declares a size no QR code needs, shows
// the empty picture of an answer that is no picture.
namespace {

// Low byte first, whatever the machine's own order: 16000 is 0x3E80 and becomes the bytes 80 3E.
QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff);
}

// The low half goes first: 70000 is 0x00011170 and becomes 70 11 01 00.
QByteArray le32(quint32 v)
{
    return le16(int(v & 0xffff)) + le16(int(v >> 16));
}

// One pixel on a logical screen of width x height.
QByteArray gifOnScreen(int width, int height)
{
    // The screen size and the size of the one image are separate fields, so the file can claim a
    // huge screen for a single pixel. The literals hold zero bytes, so their lengths are given;
    // without them the text would end at the first zero.
    return QByteArray("GIF89a") + le16(width) + le16(height) + QByteArray("\0\0\0,", 4) + le16(0) + le16(0)
        + le16(1) + le16(1) + QByteArray("\0\x02\x02\x44\x01\0;", 7);
}

// An icon whose directory says 16 a side, holding png.
QByteArray icoHolding(const QByteArray& png)
{
    // The 22 is where the PNG begins: three 16-bit fields make 6 bytes of header, and the one
    // directory entry takes 4 + 2 + 2 + 4 + 4 = 16. The 16 a side is fixed here whatever the PNG
    // itself declares.
    return le16(0) + le16(1) + le16(1) + QByteArray("\x10\x10\0\0", 4) + le16(1) + le16(32)
        + le32(quint32(png.size())) + le32(22) + png;
}

// Returns an empty array if there is no writer for the format or writing fails. The progressive
// setting matters for JPEG and is without effect for formats that do not know it.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QImage square(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    // A new QImage has undefined content, so it is filled to make the encoded bytes the same on
    // each run.
    image.fill(0);
    return image;
}

QByteArray svgOf(int width, int height, const QByteArray& inside = "<rect width='9' height='9'/>")
{
    return QStringLiteral(
               "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
               "width='%1' height='%2'>")
               .arg(width)
               .arg(height)
               .toUtf8()
        + inside + "</svg>";
}

// A JPEG whose one scan is repeated: as many scans as asked for.
QByteArray jpegWithScans(int scans)
{
    // Takes the part from the start-of-scan marker up to the end-of-image marker and repeats it
    // between the unchanged head and end. One scan gives the original picture back. At 64 a side
    // its size is no reason to refuse it, so the number of scans decides. Without both markers the
    // result is empty.
    const QByteArray jpeg = encoded(square(64, 64), "JPEG");
    const int sos = jpeg.indexOf("\xff\xda");
    const int eoi = jpeg.lastIndexOf("\xff\xd9");
    if (sos < 0 || eoi < sos)
        return QByteArray();
    return jpeg.left(sos) + jpeg.mid(sos, eoi - sos).repeated(scans) + jpeg.mid(eoi);
}

} // namespace

void TestPresenterWeb::qrCodeSizeIsChecked_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("shown");

    // One bit per pixel keeps the source image small: 5000 a side takes about 3 MB instead of the
    // 100 MB of 32-bit pixels.
    const auto png = [](int width, int height) {
        return encoded(square(width, height, QImage::Format_Mono), "PNG");
    };
    QByteArray brokenHeader = pngBytes(33);
    // Offset 16 follows from the PNG layout: 8 bytes of signature, 4 of chunk length and 4 of
    // chunk type come first. The width 00 00 00 21, which is 33, becomes 7F 00 00 21, which is
    // 2130706465.
    brokenHeader[16] = char(0x7f); // the width's first byte: far too wide, the checksum wrong
    const QString none = "QPixmap(0x0)";
    // The huge picture sits inside an SVG that declares a modest 100 a side, so a look at the
    // outer size alone would find nothing wrong.
    const QByteArray embedded = "<image width='100' height='100' xlink:href='data:image/png;base64,"
        + pngOfSize(4000, 4000).toBase64() + "'/>";

    QTest::newRow("svg declaring 20000 a side") << svgOf(20000, 20000) << QByteArray("image/svg+xml") << none;
    QTest::newRow("svg declaring a long strip") << svgOf(20000, 10) << QByteArray("image/svg+xml") << none;
    // This size would be fine for a PNG. The row is refused for its format, and the GIF of one
    // pixel, the ICO of 16 and the BMP of 400 a side are as well.
    QTest::newRow("svg of a QR code") << svgOf(400, 400) << QByteArray("image/svg+xml") << none;
    QTest::newRow("svg of 100 a side embedding a huge png")
        << svgOf(100, 100, embedded) << QByteArray("image/svg+xml") << none;
    QTest::newRow("svgz of a QR code") << LocalHttpServer::Response::compressed(svgOf(400, 400), "gzip").body
                                       << QByteArray("image/svg+xml") << none;
    QTest::newRow("gif of one pixel") << gifOnScreen(1, 1) << QByteArray("image/gif") << none;
    QTest::newRow("gif of one pixel on a screen of 16000 a side")
        << gifOnScreen(16000, 16000) << QByteArray("image/gif") << none;
    QTest::newRow("ico of 16 a side") << icoHolding(pngBytes(16)) << QByteArray("image/x-icon") << none;
    QTest::newRow("ico saying 16 a side holding a png of 16000")
        << icoHolding(pngOfSize(16000, 16000)) << QByteArray("image/x-icon") << none;
    QTest::newRow("bmp of a QR code") << encoded(square(400, 400), "BMP") << QByteArray("image/bmp") << none;
    QTest::newRow("png of 5000 a side") << png(5000, 5000) << QByteArray("image/png") << none;
    QTest::newRow("png of 16000 a side") << pngOfSize(16000, 16000) << QByteArray("image/png") << none;
    QTest::newRow("png with a broken header") << brokenHeader << QByteArray("image/png") << none;
    QTest::newRow("jpeg of 5000 a side")
        << encoded(square(5000, 5000), "JPEG") << QByteArray("image/jpeg") << none;
    // One scan above the limit, written in terms of the constant so that the row follows if the
    // limit changes.
    QTest::newRow("jpeg of more scans than any encoder writes")
        << jpegWithScans(QrCodePicture::MaxJpegScans + 1) << QByteArray("image/jpeg") << none;
    QTest::newRow("png at the largest side")
        << png(2048, 2048) << QByteArray("image/png") << "QPixmap(2048x2048)";
    // The bytes decide, not the type the server states: this is shown as the PNG it is.
    QTest::newRow("png said to be a gif") << pngBytes(33) << QByteArray("image/gif") << "QPixmap(33x33)";
    QTest::newRow("jpeg of a QR code")
        << encoded(square(400, 400), "JPEG") << QByteArray("image/jpeg") << "QPixmap(400x400)";
    // A progressive JPEG has several scans by nature, so the limit on scans must leave room for
    // it. Unequal sides would also reveal width and height being swapped.
    QTest::newRow("progressive jpeg of a QR code")
        << encoded(square(400, 300), "JPEG", true) << QByteArray("image/jpeg") << "QPixmap(400x300)";
}

void TestPresenterWeb::qrCodeSizeIsChecked()
{
    QFETCH(QByteArray, picture);
    QFETCH(QByteArray, type);
    QFETCH(QString, shown);

    const QString path = mFiles.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("slides");
    file.close();
    mServer.setRoute("/Tavik/f/upload", answer(kFileRecord));
    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(picture, type));

    PresenterRig rig({ { "IsAppFirstStart", false } });
    rig.presenter->uploadLocalFile(path);
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showUploadFileStatus"), 1, 30000);
    rig.view.clear();
    rig.presenter->onButtonShareFile();
    // The journal has to hold exactly one showQRCode. Refused pictures give the 0x0 one, so the
    // rows differ in the size shown and not in whether the view is called.
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.journal(), QStringList { QStringLiteral("showQRCode(%1)").arg(shown) },
                              30000);
}

// Leaves the presenter with the record f42 and the journal empty, so whatever a test finds in the
// journal afterwards comes from pressing Share.
void TestPresenterWeb::uploadForSharing(PresenterRig& rig)
{
    const QString path = mFiles.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("slides");
    file.close();
    mServer.setRoute("/Tavik/f/upload", answer(kFileRecord));
    rig.presenter->uploadLocalFile(path);
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showUploadFileStatus"), 1, 30000);
    rig.view.clear();
}

namespace {

// Holds the decode of one picture on the decoding thread: until it is no
// longer wanted, or, with untilReleased, until the test lets it go.
struct HeldDecode
{
    // Picks the decode to hold by its exact bytes. Others pass at once, which is why the tests use
    // a picture of 33 a side for the held one and of 21 for the next.
    QByteArray picture;
    bool untilReleased = false;
    // The flags are atomic because the hook sets or reads them on the decoding thread while the
    // test polls or sets them on its own.
    std::atomic<bool> held { false };
    std::atomic<bool> released { false };
    std::atomic<bool> sawCancel { false };
    std::atomic<bool> ended { false };

    void install()
    {
        // The hook keeps a pointer to this object, so the object must stay in place until
        // cleanup() removes the hook. The picture and untilReleased are set before install(), as
        // the hook reads them without a lock.
        QrCodeDecoder::setBeforeDecode([this](const QByteArray& bytes, const std::atomic<bool>& cancelled) {
            if (bytes != picture)
                return;
            held = true;
            QElapsedTimer waited;
            waited.start();
            // Waits for one flag or the other depending on the mode, and for 30 seconds at most,
            // so a cancel that never comes makes the test fail instead of hang.
            while (waited.elapsed() < 30000 && !(untilReleased ? released.load() : cancelled.load()))
                QThread::msleep(5);
            // Stored before ended is set, so a test that has seen ended can rely on sawCancel.
            sawCancel = cancelled.load();
            ended = true;
        });
    }
};

} // namespace

// Share clicked again while the first picture is still decoding: the newer
// answer's picture is shown, the older never.
void TestPresenterWeb::newerQrCodeWins()
{
    PresenterRig rig({ { "IsAppFirstStart", false } });
    uploadForSharing(rig);
    HeldDecode older;
    older.picture = pngBytes(33);
    older.install();
    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(older.picture, "image/png"));
    rig.presenter->onButtonShareFile();
    // The second press has to come while the first decode is really running, not while its answer
    // is still on the way.
    QTRY_VERIFY_WITH_TIMEOUT(older.held, 30000);

    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(pngBytes(21), "image/png"));
    rig.presenter->onButtonShareFile();
    // The 20 seconds are shorter than the 30 a held decode waits by itself. If the second press
    // did not cancel the first decode, the newer picture would still be stuck behind it and this
    // would time out.
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.journal(), QStringList { "showQRCode(QPixmap(21x21))" }, 20000);
    QVERIFY(older.ended);
    // It was told to give up; it ran before the newer one on the one
    // decoding thread, so nothing of it can still come.
    QVERIFY(older.sawCancel);
}

// The viewer closed while its picture decodes: the picture does not open it
// again; the next Share does.
void TestPresenterWeb::closedViewerGetsNoLatePicture()
{
    PresenterRig rig({ { "IsAppFirstStart", false } });
    uploadForSharing(rig);
    HeldDecode late;
    late.picture = pngBytes(33);
    late.untilReleased = true; // decoded whole, after the close
    late.install();
    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(late.picture, "image/png"));
    rig.presenter->onButtonShareFile();
    QTRY_VERIFY_WITH_TIMEOUT(late.held, 30000);
    // Closed while the decode is held and released after that, so the decode goes on to its end
    // and its result has to be dropped for the close alone.
    rig.presenter->onQrCodeViewerClosed();
    late.released = true;
    QTRY_VERIFY_WITH_TIMEOUT(late.ended, 30000);

    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(pngBytes(21), "image/png"));
    rig.presenter->onButtonShareFile();
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showQRCode"), 1, 20000);
    // A late first picture would stand in the journal as an additional 33x33 entry. That the
    // second one appears shows that closing the viewer has not switched Share off.
    QCOMPARE(rig.view.journal(), QStringList { "showQRCode(QPixmap(21x21))" });
}

void TestPresenterWeb::queuedPictureOfAnOldPressNeverShows_data()
{
    QTest::addColumn<bool>("closed"); // the viewer closed, or Share pressed again
    QTest::newRow("Share pressed again") << false;
    QTest::newRow("viewer closed") << true;
}

// The first picture is decoded and already on its way to the window, in its
// queue, when Share is pressed again or the viewer is closed: it never
// shows; what shows is the next press's picture alone.
void TestPresenterWeb::queuedPictureOfAnOldPressNeverShows()
{
    QFETCH(bool, closed);
    PresenterRig rig({ { "IsAppFirstStart", false } });
    uploadForSharing(rig);
    HeldDecode first;
    first.picture = pngBytes(33);
    first.untilReleased = true;
    first.install();
    std::atomic<bool> posted { false };
    // Runs after the decode, so posted tells that the first picture is past the point where
    // cancelling the decode could stop it. What keeps it off the screen must then act on delivery.
    QrCodeDecoder::setAfterDecode([&](const QByteArray& bytes) {
        if (bytes == first.picture)
            posted = true;
    });
    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(first.picture, "image/png"));
    rig.presenter->onButtonShareFile();
    QTRY_VERIFY_WITH_TIMEOUT(first.held, 30000);
    // Let go and waited for without the event loop, which would deliver the
    // picture: it stays in the window's queue.
    first.released = true;
    QElapsedTimer waited;
    waited.start();
    while (!posted && waited.elapsed() < 30000)
        QThread::msleep(5);
    QVERIFY(posted);
    // Still nothing shown, as no event has been delivered since the release. This confirms that
    // the picture is waiting in the queue when the next step comes.
    QCOMPARE(rig.view.count("showQRCode"), 0);

    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(pngBytes(21), "image/png"));
    if (closed) {
        rig.presenter->onQrCodeViewerClosed();
        // Delivers the waiting picture now, with the viewer closed and no new press made, so the
        // close by itself has to keep it from showing. In the other row it is delivered while the
        // test waits for the second picture.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(rig.view.count("showQRCode"), 0);
    }
    rig.presenter->onButtonShareFile();
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showQRCode"), 1, 20000);
    QCOMPARE(rig.view.journal(), QStringList { "showQRCode(QPixmap(21x21))" });
}

// The program quits in the middle of a decode: the decode gives up and ends
// before the quit goes on, and nothing is shown afterwards.
void TestPresenterWeb::quitEndsTheDecode()
{
    PresenterRig rig({ { "IsAppFirstStart", false } });
    uploadForSharing(rig);
    HeldDecode running;
    running.picture = pngBytes(33);
    running.install();
    mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(running.picture, "image/png"));
    rig.presenter->onButtonShareFile();
    QTRY_VERIFY_WITH_TIMEOUT(running.held, 30000);
    // Raises the signal by name, since code outside the class cannot emit it, and without ending
    // the test program. With a direct call, the slots connected directly have finished when it
    // returns, so the next lines check without waiting that the decode has ended.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    QVERIFY(running.ended);
    QVERIFY(running.sawCancel);
    // Delivers what the aborted decode may have left in the queue before checking that nothing was
    // shown.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(rig.view.count("showQRCode"), 0);
}

// Whatever the framing or the stall, each request ends and the user sees
// that request's failure: the version check counts ten failures and ends on
// its failure page, the upload shows its failure notice, and Share shows no
// picture and answers the next press. The window's loop turns all along.
void TestPresenterWeb::hostileAnswers_data()
{
    QTest::addColumn<QString>("flow"); // number, upload, share
    QTest::addColumn<int>("answer");
    const auto answers = HostileHttpServer::everyHostileAnswer();
    for (const QString flow : { "number", "upload", "share" }) {
        for (const auto& answer : answers)
            QTest::newRow(qPrintable(flow + ": " + answer.first)) << flow << int(answer.second);
    }
}

void TestPresenterWeb::hostileAnswers()
{
    QFETCH(QString, flow);
    QFETCH(int, answer);
    // Half a second instead of the 30 seconds set again below, because the version check may have
    // to sit through ten stalls in a row.
    HttpBase::setStallTimeoutMs(500);
    // Restores both settings however the test ends. A failed check returns at once, and without
    // the guard the later tests would keep the short timeout and the hostile server's address.
    const auto restore = qScopeGuard([this] {
        HttpBase::setStallTimeoutMs(30000);
        qputenv("SLIDEWAND_WEB_BASE", mServer.baseAddress().toUtf8());
    });
    const QString path = mFiles.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("slides");
    file.close();

    PresenterRig rig({ { "IsAppFirstStart", false } });
    // Share needs the record of a good upload, so this runs against the normal server before the
    // address is changed.
    if (flow == "share") {
        mServer.setRoute("/Tavik/f/upload", LocalHttpServer::Response::json(kFileRecord.toUtf8()));
        rig.presenter->uploadLocalFile(path);
        QTRY_COMPARE_WITH_TIMEOUT(rig.view.count("showUploadFileStatus"), 1, 30000);
    }
    rig.view.clear();

    HostileHttpServer server { HostileHttpServer::Answer(answer) };
    QVERIFY(server.start());
    qputenv("SLIDEWAND_WEB_BASE", server.baseAddress().toUtf8());
    LoopWatch loop;
    QStringList journal;
    // An upload and a press on Share each make one request without a retry. The version check
    // makes ten.
    int requests = 1;
    if (flow == "number") {
        rig.presenter->onCheckAppVersionUpdate();
        journal = QStringList { "showUpdateDialog(3)" };
        requests = 10;
    } else if (flow == "upload") {
        rig.presenter->uploadLocalFile(path);
        journal
            = QStringList { "setUploadButtonState(1)", "setUploadButtonState(0)", "showUploadFileStatus(1)" };
    } else {
        rig.presenter->onButtonShareFile();
    }
    // A failed download shows nothing, so the end of the Share flow is visible only in the log.
    // init() has cleared the log, so the line belongs to this row.
    if (flow == "share") {
        QTRY_VERIFY_WITH_TIMEOUT(logHasLineStarting("downloadQrCode failed:"), 60000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(rig.view.journal(), journal, 60000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnectionCount(), 0, 30000);
    // Checked once all connections are closed. One connection for each request is expected, so a
    // hidden retry would show up here.
    QCOMPARE(server.connectionCount(), requests);
    QCOMPARE(rig.view.journal(), journal);
    qInfo().noquote() << QStringLiteral("sent %1 B, longest loop gap %2 ms")
                             .arg(server.bytesSent())
                             .arg(loop.longestGapMs());
    // The longest time the event loop stood still. It fails if a request blocks the window's
    // thread while waiting for the server, even when the outcome in the journal is right.
    QVERIFY2(loop.longestGapMs() < 2000, qPrintable(QString::number(loop.longestGapMs())));

    if (flow == "share") {
        // Share answers the next press.
        qputenv("SLIDEWAND_WEB_BASE", mServer.baseAddress().toUtf8());
        mServer.setRoute("/Tavik/f/dqrc/f42", LocalHttpServer::Response::bytes(pngBytes(33), "image/png"));
        rig.presenter->onButtonShareFile();
        // The journal was still empty after the failure, so this is the one entry. It shows that
        // the failed download has not left Share stuck.
        QTRY_COMPARE_WITH_TIMEOUT(rig.view.journal(), QStringList { "showQRCode(QPixmap(33x33))" }, 30000);
    }
}

// Supplies main() with an application object, which the pixmaps and the event loop need. The moc
// file is included after it because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(TestPresenterWeb)
#include "tst_presenter_web.moc"
