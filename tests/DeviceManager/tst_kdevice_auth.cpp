/*
 * Checks how an authentication values file becomes a KDeviceAuth and how that object computes and
 * verifies answers. Each parse row holds a file's text with the expected outcome; the test writes
 * that text into a temporary directory shared by the test object, loads it back and compares
 * validity, error text and values. The remaining tests load an absent file, load the default file,
 * and do the arithmetic on values built in memory, with no file.
 */
#include "KDeviceAuth.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The authentication values file: what is accepted, what is refused.
class TestKDeviceAuth : public QObject
{
    Q_OBJECT
    QTemporaryDir mDir;

    // Joins the copies with commas and no trailing one, so words(15) plus ",X" is a table of 16
    // entries with X as word 15.
    static QString words(int count, const QString& word = QStringLiteral("1A2B3C4D"))
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << word;
        return list.join(QLatin1Char(','));
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("modulus");
        QTest::addColumn<quint32>("word0");
        QTest::addColumn<quint32>("word15");
        // The first and last words differ, so a shifted table shows; FFFFFFFF also proves that
        // eight digits fill the full 32 bits.
        const QByteArray table = words(15, "ABC").toLatin1() + ",FFFFFFFF";
        const QByteArray goodTable = "table=" + table + "\n";
        QTest::newRow("valid") << "[auth]\nmodulus=251\n" + goodTable << true << 251 << 0xABCu << 0xFFFFFFFFu;
        QTest::newRow("modulus 1") << "[auth]\nmodulus=1\n" + goodTable << true << 1 << 0xABCu << 0xFFFFFFFFu;
        QTest::newRow("modulus 256") << "[auth]\nmodulus=256\n" + goodTable << true << 256 << 0xABCu
                                     << 0xFFFFFFFFu;
        QTest::newRow("lower case, one digit")
            << "[auth]\nmodulus=7\ntable=" + words(15, "abcdef01").toLatin1() + ",0\n"
            << true << 7 << 0xABCDEF01u << 0u;
        // In refused rows the last three columns are fillers: parse() does not compare them when
        // valid is false.
        QTest::newRow("modulus 0") << "[auth]\nmodulus=0\n" + goodTable << false << 0 << 0u << 0u;
        QTest::newRow("modulus 257") << "[auth]\nmodulus=257\n" + goodTable << false << 0 << 0u << 0u;
        QTest::newRow("modulus negative") << "[auth]\nmodulus=-5\n" + goodTable << false << 0 << 0u << 0u;
        QTest::newRow("modulus hex") << "[auth]\nmodulus=0x10\n" + goodTable << false << 0 << 0u << 0u;
        QTest::newRow("modulus fraction") << "[auth]\nmodulus=12.5\n" + goodTable << false << 0 << 0u << 0u;
        QTest::newRow("modulus missing") << "[auth]\n" + goodTable << false << 0 << 0u << 0u;
        QTest::newRow("table missing") << QByteArray("[auth]\nmodulus=251\n") << false << 0 << 0u << 0u;
        QTest::newRow("15 words") << "[auth]\nmodulus=251\ntable=" + words(15).toLatin1() + "\n"
                                  << false << 0 << 0u << 0u;
        QTest::newRow("17 words") << "[auth]\nmodulus=251\ntable=" + words(17).toLatin1() + "\n"
                                  << false << 0 << 0u << 0u;
        // This row and the next three keep the count at 16, so a single malformed word is the sole
        // reason to refuse.
        QTest::newRow("0x prefix") << "[auth]\nmodulus=251\ntable=" + words(15).toLatin1() + ",0x12\n"
                                   << false << 0 << 0u << 0u;
        QTest::newRow("9 digits") << "[auth]\nmodulus=251\ntable=" + words(15).toLatin1() + ",123456789\n"
                                  << false << 0 << 0u << 0u;
        QTest::newRow("not hex") << "[auth]\nmodulus=251\ntable=" + words(15).toLatin1() + ",G1\n"
                                 << false << 0 << 0u << 0u;
        // 14 words, a blank and "1" make 16 entries.
        QTest::newRow("empty word") << "[auth]\nmodulus=251\ntable=" + words(14).toLatin1() + ",,1\n"
                                    << false << 0 << 0u << 0u;
        QTest::newRow("other group") << "[config]\nmodulus=251\n" + goodTable << false << 0 << 0u << 0u;
        QTest::newRow("empty file") << QByteArray() << false << 0 << 0u << 0u;
    }
    void parse()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QFETCH(int, modulus);
        QFETCH(quint32, word0);
        QFETCH(quint32, word15);
        // The row name becomes the file name, so row names must stay unique and valid in a path.
        const QString path = mDir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the content to disk before fromFile() opens the same path.
        f.close();

        QString error;
        const KDeviceAuth auth = KDeviceAuth::fromFile(path, &error);
        QCOMPARE(auth.isValid(), valid);
        // An error text must be present exactly when the values are refused.
        QCOMPARE(error.isEmpty(), valid);
        if (valid) {
            QCOMPARE(int(auth.modulus()), modulus);
            QCOMPARE(auth.word(0), word0);
            QCOMPARE(auth.word(15), word15);
        } else {
            // Every answer fails without values.
            QVERIFY(!auth.checkAnswer(0, 0, auth.answerFor(0, 0)));
            // The reason names no value.
            QVERIFY(!error.contains(QLatin1String("1A2B3C4D")));
            QVERIFY(!error.contains(QLatin1String("ABC")));
        }
    }

    void missingFile()
    {
        QString error;
        const KDeviceAuth auth = KDeviceAuth::fromFile(mDir.filePath("none.ini"), &error);
        QVERIFY(!auth.isValid());
        QVERIFY(!error.isEmpty());
    }

    // The shipped file is found beside the executable and holds usable values.
    void shippedValues()
    {
        QCOMPARE(KDeviceAuth::defaultPath(), QCoreApplication::applicationDirPath() + "/res/device-auth.ini");
        const KDeviceAuth& auth = KDeviceAuth::shared();
        QVERIFY(auth.isValid());
        // With a modulus of 256 the largest remainder is 255, which still fits the challenge byte.
        QVERIFY(auth.modulus() >= 1 && auth.modulus() <= 256);
    }

    void answers()
    {
        // Word i is 0x01010101 * (i + 1), so word 2 is 0x03030303 and no two words are equal; a
        // wrong index cannot pass unnoticed.
        KDeviceAuth::Table table {};
        for (int i = 0; i < KDeviceAuth::kTableSize; ++i)
            table[static_cast<size_t>(i)] = 0x01010101u * static_cast<quint32>(i + 1);
        const KDeviceAuth auth = KDeviceAuth::fromValues(200, table);
        QVERIFY(auth.isValid());
        // 4294967295 % 200 is 95; a signed reading of the challenge would give another result.
        QCOMPARE(int(auth.challengeByte(0xFFFFFFFFu)), int(0xFFFFFFFFull % 200));
        QCOMPARE(auth.answerFor(0x12345678u, 2), 0x12345678u ^ 0x03030303u);
        QVERIFY(auth.checkAnswer(0x12345678u, 2, 0x12345678u ^ 0x03030303u));
        QVERIFY(!auth.checkAnswer(0x12345678u, 3, 0x12345678u ^ 0x03030303u));
        // Index 16 is one past the table. The answer equals the challenge, which would fit if a
        // missing word counted as 0.
        QVERIFY(!auth.checkAnswer(0x12345678u, 16, 0x12345678u));
        QVERIFY(!KDeviceAuth::fromValues(0, table).isValid());
        QVERIFY(!KDeviceAuth::fromValues(257, table).isValid());
    }
};

// This main creates a QCoreApplication, which applicationDirPath() needs in shippedValues().
QTEST_GUILESS_MAIN(TestKDeviceAuth)
#include "tst_kdevice_auth.moc"
