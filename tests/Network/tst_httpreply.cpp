/*
 * Pins down how JSON replies become HttpReply, VersionInfo and FileInfo values, including what
 * malformed or mistyped input turns into. The envelope is tested through parseReply and the
 * records through parseVersionInfo and parseFileInfo, and one test chains these steps. The
 * remaining tests cover the parsers that take a raw body and go straight to the record, map or
 * list. Members of the wrong type are expected to give default values rather than errors.
 */
#include "HttpReply.h"

#include <QJsonDocument>
#include <QtTest>

// QtTest finds the private slots by name through the meta-object. A slot ending in _data is not a
// test itself: it supplies the rows, and its namesake then runs once for each. Rename the two
// together or the link is lost.
class TestHttpReply : public QObject
{
    Q_OBJECT
private slots:
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("errCode"); // checked when not -1
        QTest::addColumn<QString>("errMsg");
        QTest::addColumn<QString>("dataKind"); // null, undefined, object, string, array

        QTest::newRow("success with object") << QByteArray(R"({"errCode":0,"data":{"id":5,"updateId":5}})")
                                             << true << 0 << QString() << "object";
        QTest::newRow("error with text")
            << QByteArray(R"({"errCode":3,"data":"no such version"})") << false << 3 << "no such version"
            << "null";
        // Only text in data becomes the error message; an object leaves errMsg empty, and data is
        // null either way.
        QTest::newRow("error with object data")
            << QByteArray(R"({"errCode":4,"data":{"a":1}})") << false << 4 << QString() << "null";
        QTest::newRow("errCode as digit string")
            << QByteArray(R"({"errCode":"1","data":"x"})") << true << 0 << QString() << "string";
        // A successful reply without data gives undefined, which these rows keep apart from the
        // null of a failed or unreadable one.
        QTest::newRow("errCode string, no data")
            << QByteArray(R"({"errCode":"1"})") << true << 0 << QString() << "undefined";
        QTest::newRow("no errCode") << QByteArray(R"({"data":[1,2]})") << true << 0 << QString() << "array";
        // 2147483648 is one more than the largest 32-bit int, so it is no usable code and reads as
        // 0, which means success.
        QTest::newRow("errCode 2^31 reads as 0")
            << QByteArray(R"({"errCode":2147483648,"data":"x"})") << true << 0 << QString() << "string";
        QTest::newRow("errCode fraction reads as 0")
            << QByteArray(R"({"errCode":1.5})") << true << 0 << QString() << "undefined";
        // The -1 switches off the exact comparison in envelope(), so for the code this row checks
        // only that it is not 0.
        QTest::newRow("errCode -1") << QByteArray(R"({"errCode":-1,"data":7})") << false << -1 << QString()
                                    << "null";
        // An array is valid JSON but has no errCode or data member at its top, so the 5 inside it
        // is not seen.
        QTest::newRow("top-level array")
            << QByteArray(R"([{"errCode":5}])") << true << 0 << QString() << "undefined";
        QTest::newRow("empty body") << QByteArray() << false << -1 << QString() << "null";
        QTest::newRow("html page") << QByteArray("<html><body>502 Bad Gateway</body></html>") << false << -1
                                   << QString() << "null";
        QTest::newRow("plain text") << QByteArray("OK") << false << -1 << QString() << "null";
        QTest::newRow("truncated json")
            << QByteArray(R"({"errCode":0,"data":{)") << false << -1 << QString() << "null";
        QTest::newRow("bare number") << QByteArray("0") << false << -1 << QString() << "null";
    }
    void envelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(int, errCode);
        QFETCH(QString, errMsg);
        QFETCH(QString, dataKind);

        const HttpReply reply = parseReply(body);
        QCOMPARE(reply.errCode == 0, success);
        // For failures, -1 in the row leaves the exact code open; the comparison above has then
        // already checked that it is not 0.
        if (errCode != -1 || success)
            QCOMPARE(reply.errCode, success ? 0 : errCode);
        QCOMPARE(reply.errMsg, errMsg);
        const QMap<QString, bool> kinds { { "null", reply.data.isNull() },
                                          { "undefined", reply.data.isUndefined() },
                                          { "object", reply.data.isObject() },
                                          { "string", reply.data.isString() },
                                          { "array", reply.data.isArray() } };
        // value() gives false for a key that is not in the map, so a misspelt dataKind fails the
        // row instead of passing unnoticed.
        QVERIFY2(kinds.value(dataKind), qPrintable(dataKind));
    }

    void versionRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("updateId");
        QTest::addColumn<QString>("number");

        QTest::newRow("id and updateId only")
            << QByteArray(R"({"id":5,"updateId":5})") << 5 << 5 << QString();
        QTest::newRow("id 5.5") << QByteArray(R"({"id":5.5,"updateId":9})") << 0 << 9 << QString();
        QTest::newRow("id as digit string") << QByteArray(R"({"id":"5"})") << 0 << 0 << QString();
        QTest::newRow("id 2^31") << QByteArray(R"({"id":2147483648})") << 0 << 0 << QString();
        QTest::newRow("id int max") << QByteArray(R"({"id":2147483647})") << 2147483647 << 0 << QString();
        // Written as a subtraction because 2147483648 by itself does not fit an int.
        QTest::newRow("id int min") << QByteArray(R"({"id":-2147483648})") << int(-2147483647 - 1) << 0
                                    << QString();
        QTest::newRow("id below int min") << QByteArray(R"({"id":-2147483649})") << 0 << 0 << QString();
        QTest::newRow("id 1e300") << QByteArray(R"({"id":1e300})") << 0 << 0 << QString();
        QTest::newRow("id 7.0 is whole") << QByteArray(R"({"id":7.0})") << 7 << 0 << QString();
        QTest::newRow("no updateId") << QByteArray(R"({"id":3,"number":"2.1.0"})") << 3 << 0 << "2.1.0";
        QTest::newRow("number as number") << QByteArray(R"({"number":2.1})") << 0 << 0 << QString();
        QTest::newRow("no number") << QByteArray(R"({"id":3})") << 3 << 0 << QString();
        QTest::newRow("null members") << QByteArray(R"({"id":null,"number":null})") << 0 << 0 << QString();
    }
    void versionRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, id);
        QFETCH(int, updateId);
        QFETCH(QString, number);
        // Broken JSON gives a null document and then an empty object, so a typo in a row's text
        // looks like missing members and could pass where defaults are expected.
        const VersionInfo info = parseVersionInfo(QJsonDocument::fromJson(json).object());
        QCOMPARE(info.id, id);
        QCOMPARE(info.updateId, updateId);
        QCOMPARE(info.number, number);
        QVERIFY(info.downloadUrl.isEmpty()); // no answer fills it
    }

    void versionRecordAllMembers()
    {
        // The values differ from what an absent member gives, so a member that is not read shows
        // up. downloadUrl is present too, to check that it is not taken over.
        const QByteArray json = R"({"id":8,"number":"2.1.0","updateLog":"a#b","forceUpdate":true,
            "updateId":8,"filepath":"/x/y.exe","enable":true,"createDate":"2024-01-01",
            "updateDate":"2024-02-02","downloadUrl":"http://evil.example/x.exe"})";
        const VersionInfo info = parseVersionInfo(QJsonDocument::fromJson(json).object());
        QCOMPARE(info.id, 8);
        QCOMPARE(info.number, QString("2.1.0"));
        QCOMPARE(info.updateLog, QString("a#b"));
        QCOMPARE(info.forceUpdate, true);
        QCOMPARE(info.updateId, 8);
        QCOMPARE(info.filepath, QString("/x/y.exe"));
        QCOMPARE(info.enable, true);
        QCOMPARE(info.createDate, QString("2024-01-01"));
        QCOMPARE(info.updateDate, QString("2024-02-02"));
        QVERIFY(info.downloadUrl.isEmpty());

        // Flags take only JSON booleans.
        const VersionInfo loose
            = parseVersionInfo(QJsonDocument::fromJson(R"({"forceUpdate":1,"enable":"true"})").object());
        QCOMPARE(loose.forceUpdate, false);
        QCOMPARE(loose.enable, false);
    }

    // The data value of an envelope, as a caller hands it on.
    void dataThatIsNotAnObject()
    {
        // data holds a string here, so toObject() yields an empty object and both record parsers
        // return their defaults. The text "7" does not become an id.
        const HttpReply reply = parseReply(R"({"errCode":0,"data":"7"})");
        QCOMPARE(reply.errCode, 0);
        const VersionInfo info = parseVersionInfo(reply.data.toObject());
        QCOMPARE(info.id, 0);
        QCOMPARE(parseFileInfo(reply.data.toObject()).id, QString());
    }

    void fileRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("md5");
        QTest::newRow("text id") << QByteArray(R"({"id":"f12","md5":"abc"})") << "f12"
                                 << "abc";
        // A file id is text, unlike a version id: the number 12 is not converted to "12" but
        // leaves the id empty.
        QTest::newRow("number id") << QByteArray(R"({"id":12})") << QString() << QString();
        QTest::newRow("no id") << QByteArray(R"({"filename":"a.txt"})") << QString() << QString();
    }
    void fileRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, md5);
        const FileInfo info = parseFileInfo(QJsonDocument::fromJson(json).object());
        QCOMPARE(info.id, id);
        QCOMPARE(info.md5, md5);
    }

    void uploadReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("errCode");
        QTest::addColumn<QString>("errMsg");
        QTest::addColumn<QString>("fileId");
        QTest::newRow("success") << QByteArray(R"({"errCode":0,"data":{"id":"f1"}})") << true << 0
                                 << QString() << "f1";
        // The message comes from errMsg here, not from data as in the envelope rows, and the id in
        // data must not reach the FileInfo of a failed upload.
        QTest::newRow("error") << QByteArray(R"({"errCode":2,"errMsg":"too big","data":{"id":"f1"}})")
                               << false << 2 << "too big" << QString();
        // An unreadable body returns false with errCode at 0, so the return value, not errCode,
        // tells this failure from success.
        QTest::newRow("not json") << QByteArray("<html/>") << false << 0 << QString() << QString();
        QTest::newRow("array document") << QByteArray(R"([1])") << true << 0 << QString() << QString();
        QTest::newRow("no data") << QByteArray(R"({"errCode":0})") << true << 0 << QString() << QString();
    }
    void uploadReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        QFETCH(int, errCode);
        QFETCH(QString, errMsg);
        QFETCH(QString, fileId);
        FileInfo info;
        HttpReply reply;
        QCOMPARE(parseUploadReply(body, info, reply), result);
        QCOMPARE(reply.errCode, errCode);
        QCOMPARE(reply.errMsg, errMsg);
        QCOMPARE(info.id, fileId);
    }

    void dataMapAndList()
    {
        const QMap<QString, QVariant> map = parseDataMap(R"({"errCode":0,"data":{"a":1,"b":"x"}})");
        QCOMPARE(map.value("a").toInt(), 1);
        QCOMPARE(map.value("b").toString(), QString("x"));
        QVERIFY(parseDataMap("not json").isEmpty());
        QVERIFY(parseDataMap(R"({"errCode":0})").isEmpty());

        // The body has no errCode and still yields its list. The 3 is not an object but keeps its
        // place as an empty map, so indexes still match the array.
        const auto list = parseDataList(R"({"data":[{"id":"1"},{"id":"2"},3]})");
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).value("id").toString(), QString("1"));
        QCOMPARE(list.at(1).value("id").toString(), QString("2"));
        QVERIFY(list.at(2).isEmpty());
        QVERIFY(parseDataList(R"({"data":{"id":"1"}})").isEmpty());
        QVERIFY(parseDataList("").isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHttpReply)
#include "tst_httpreply.moc"
