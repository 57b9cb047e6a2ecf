/*
 * Tests DataManager, a store of settings kept in an ini file under the group "config". Each test
 * or row uses a file of its own, fills it where needed before the store is constructed, and then
 * checks three things: what the readers return, when signalPropChanged is given, and what the file
 * holds afterwards. The order counts, as the store takes in the file when it is constructed and
 * does not look at it again for reads.
 */
#include "DataManager.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestDataManager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mDir;
    // Each name gets a folder of its own. Rows pass their data tag, so a tag has to differ from
    // the other names used in this class, or the row would find an earlier file; a slash in it
    // would make a deeper folder.
    QString path(const char* name) const { return mDir.filePath(QString::fromLatin1(name)) + "/Data/ini"; }

    // Writes the values as text under the group the store reads. The file is written at the latest
    // when s is destroyed on return, before the caller constructs its store. The callers make the
    // folder first.
    static void writeIni(const QString& file, const QMap<QString, QString>& values)
    {
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup("config");
        for (auto it = values.begin(); it != values.end(); ++it)
            s.setValue(it.key(), it.value());
        s.endGroup();
    }

private slots:
    // Values already in the file, set again with another type, change nothing.
    void unchangedValuesEmitNothing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("incoming");
        QTest::addColumn<bool>("changes");
        // The file yields the text 155 and the caller passes an int. Comparing type as well as
        // value would signal a change here.
        QTest::newRow("int as text") << "155" << QVariant(155) << false;
        QTest::newRow("other int") << "155" << QVariant(154) << true;
        QTest::newRow("bool true") << "true" << QVariant(true) << false;
        QTest::newRow("bool flips") << "true" << QVariant(false) << true;
        // The double 2.0 equals the stored text "2", so a missing fraction is no change.
        QTest::newRow("double") << "2" << QVariant(2.0) << false;
        QTest::newRow("text") << "17+67" << QVariant(QStringLiteral("17+67")) << false;
    }
    void unchangedValuesEmitNothing()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, incoming);
        QFETCH(bool, changes);
        const QString file = path(QTest::currentDataTag());
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Has to come before the store is constructed, or the store would not know the key and
        // would signal even for an equal value.
        writeIni(file, { { "Key", stored } });
        DataManager store(file);
        QSignalSpy spy(&store, &DataManager::signalPropChanged);
        store.setValue("Key", incoming);
        QCOMPARE(spy.count(), changes ? 1 : 0);
    }

    // The signal comes first: a listener still reads the old value; then the
    // file holds the new one.
    void emitBeforeCacheAndWrite()
    {
        const QString file = path("order");
        DataManager store(file);
        // Set before the connection is made, so the slot runs for the change to 120 alone.
        store.setValue("SplotlightTranspa", 100);
        QVariant seenInSlot;
        // Sender and receiver share a thread, so the slot runs inside setValue() and reads what
        // the store holds at that moment: still 100, while the new value comes only as the
        // signal's argument.
        connect(&store, &DataManager::signalPropChanged, this,
                [&](const QString& key, const QVariant&) { seenInSlot = store.value(key); });
        store.setValue("SplotlightTranspa", 120);
        QCOMPARE(seenInSlot.toInt(), 100);
        QCOMPARE(store.value("SplotlightTranspa").toInt(), 120);
        QSettings check(file, QSettings::IniFormat);
        QCOMPARE(check.value("config/SplotlightTranspa").toInt(), 120);
    }

    void absentKeysAndDefaults()
    {
        const QString file = path("absent");
        DataManager store(file);
        // Without a default an unknown key gives an invalid QVariant, which toInt() turns into 0.
        QVERIFY(!store.value("Missing").isValid());
        QCOMPARE(store.value("Missing").toInt(), 0);
        QCOMPARE(store.value("Missing", 90).toInt(), 90);
        QVERIFY(!QFile::exists(file)); // reading never creates the file
    }

    // The file is read once: deleting it changes nothing read; the next write
    // recreates it with that one key.
    void fileReadOnceAndRecreated()
    {
        const QString file = path("deleted");
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeIni(file, { { "A", "1" }, { "B", "2" } });
        DataManager store(file);
        // The file goes before the first read of A, so the 1 below can come only from what the
        // constructor took in.
        QVERIFY(QFile::remove(file));
        QCOMPARE(store.value("A").toInt(), 1);
        store.setValue("C", 3);
        QSettings check(file, QSettings::IniFormat);
        // A and B stay readable in the store but are not written back: a write carries the changed
        // key alone.
        QCOMPARE(check.allKeys(), QStringList { "config/C" });
    }

    void textConversionsOfFileValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("number") << "42" << 42 << true;
        // QVariant's rules for text: toInt() gives 0 for what is no number, while toBool() is
        // false only for an empty text, "0" and "false" in any case. So "abc" is 0 and yet true.
        QTest::newRow("not a number") << "abc" << 0 << true;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("FALSE") << "FALSE" << 0 << false;
    }
    void textConversionsOfFileValues()
    {
        QFETCH(QString, text);
        QFETCH(int, asInt);
        QFETCH(bool, asBool);
        const QString file = path(QTest::currentDataTag());
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeIni(file, { { "K", text } });
        DataManager store(file);
        QCOMPARE(store.value("K").toInt(), asInt);
        QCOMPARE(store.value("K").toBool(), asBool);
    }

    // The bounded readers over texts a damaged or hand-edited file may hold:
    // a ranged setting, a double one and one held only to what an int takes.
    void boundedReadsOfFileValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text"); // "absent": no such key
        QTest::addColumn<double>("read"); // with the default 90 (2.0 for the factor)
        QTest::newRow("size in range") << "SplotlightRegionSize"
                                       << "120" << 120.0;
        // The fraction is cut off, not rounded: 120.9 gives 120.
        QTest::newRow("size, a fraction") << "SplotlightRegionSize"
                                          << "120.9" << 120.0;
        QTest::newRow("size, blanks around") << "SplotlightRegionSize"
                                             << " 77 " << 77.0;
        // Infinity is a number beyond the range, so it is held to the nearer bound: 500 here, 50
        // for -inf.
        QTest::newRow("size, inf") << "SplotlightRegionSize"
                                   << "inf" << 500.0;
        QTest::newRow("size, -inf") << "SplotlightRegionSize"
                                    << "-inf" << 50.0;
        // What cannot be read as one number gives the caller's default, 90, and not a bound.
        QTest::newRow("size, not a number") << "SplotlightRegionSize"
                                            << "abc" << 90.0;
        QTest::newRow("size, number and text") << "SplotlightRegionSize"
                                               << "12abc" << 90.0;
        QTest::newRow("size, empty") << "SplotlightRegionSize"
                                     << "" << 90.0;
        // QSettings splits an unquoted value at commas into a list, which is no single number.
        QTest::newRow("size, a list") << "SplotlightRegionSize"
                                      << "1, 2" << 90.0;
        QTest::newRow("size, absent") << "SplotlightRegionSize"
                                      << "absent" << 90.0;
        QTest::newRow("factor, inf") << "MagnifierMutli"
                                     << "inf" << 5.0;
        // The factor is held to 1.5 at the lower end and to 5 at the upper.
        QTest::newRow("factor, 0") << "MagnifierMutli"
                                   << "0" << 1.5;
        // NaN is neither below nor above a bound, so it cannot be held to one; the default is
        // used.
        QTest::newRow("factor, nan") << "MagnifierMutli"
                                     << "nan" << 2.0;
        QTest::newRow("factor, 3") << "MagnifierMutli"
                                   << "3" << 3.0;
        // This key has no range of its own, but 1e308 does not fit an int, so the result stops at
        // the largest int.
        QTest::newRow("unranged, 1e308") << "DigitalLaserColor"
                                         << "1e308" << 2147483647.0;
        QTest::newRow("unranged, -1e308") << "DigitalLaserColor"
                                          << "-1e308" << -2147483648.0;
        QTest::newRow("unranged, nan") << "DigitalLaserColor"
                                       << "nan" << 90.0;
    }
    void boundedReadsOfFileValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(double, read);
        const QString file = path(QTest::currentDataTag());
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Written as raw bytes, not through writeIni(): QSettings would quote texts such as "1, 2"
        // or " 77 ", and the reader would then not meet them as a hand edit leaves them.
        const QByteArray content = QStringLiteral("[config]\n%1=%2\n").arg(key, text).toUtf8();
        if (text != QLatin1String("absent")) {
            // This object closes the file at the end of the block, before the store is
            // constructed.
            QFile ini(file);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(content);
        }
        DataManager store(file);
        // The factor is read as a double with its own default. The int is widened to a double,
        // which holds every int exactly, so one column serves both readers.
        if (key == QLatin1String("MagnifierMutli"))
            QCOMPARE(store.doubleValue(key, 2.0), read);
        else
            QCOMPARE(double(store.intValue(key, 90)), read);
        // Reading leaves the file as it was.
        QFile ini(file);
        if (text != QLatin1String("absent")) {
            QVERIFY(ini.open(QIODevice::ReadOnly));
            // A value out of range is corrected in what is returned, not in the file.
            QCOMPARE(ini.readAll(), content);
        } else {
            QVERIFY(!ini.exists());
        }
    }
};

QTEST_GUILESS_MAIN(TestDataManager)
#include "tst_datamanager.moc"
