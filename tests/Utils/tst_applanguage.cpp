#include "AppLanguageUtils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The installer language: ours in XDG_CONFIG_HOME, the system-wide one
// under XDG_CONFIG_DIRS when ours has none.
class TestAppLanguage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mSystem;

    static void put(const QString& dir, const QByteArray& text)
    {
        QDir().mkpath(dir + "/Slidewand");
        QFile f(dir + "/Slidewand/installer.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QString user() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_DIRS", mSystem.path().toUtf8()); }
    void init()
    {
        QFile::remove(user() + "/Slidewand/installer.ini");
        QFile::remove(mSystem.path() + "/Slidewand/installer.ini");
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("ours");
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<int>("language");
        QTest::newRow("none") << QByteArray() << QByteArray() << 0;
        QTest::newRow("ours") << QByteArray("[Installer]\nLanguage=2052\n") << QByteArray() << 2052;
        QTest::newRow("system only") << QByteArray() << QByteArray("Language=1033\n") << 1033;
        QTest::newRow("ours wins") << QByteArray("Language=2052\n") << QByteArray("Language=1033\n") << 2052;
        QTest::newRow("not a number") << QByteArray("Language=zh\n") << QByteArray("Language=1033\n") << 0;
        QTest::newRow("ours without the key")
            << QByteArray("[Installer]\nOther=1\n") << QByteArray("Language=1033\n") << 1033;
    }
    void read()
    {
        QFETCH(QByteArray, ours);
        QFETCH(QByteArray, system);
        QFETCH(int, language);
        if (!ours.isNull())
            put(user(), ours);
        if (!system.isNull())
            put(mSystem.path(), system);
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), language);
    }

    // Written to our file (creating its folder), read back over the system one.
    void writeThenRead()
    {
        QDir(user() + "/Slidewand").removeRecursively();
        put(mSystem.path(), "Language=2052\n");
        AppLanguageUtils::instance()->setLanguage(1033);
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), 1033);
        AppLanguageUtils::instance()->setLanguage(2052);
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), 2052);
        QFile f(user() + "/Slidewand/installer.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Language=2052\n"));
    }
};

QTEST_APPLESS_MAIN(TestAppLanguage)
#include "tst_applanguage.moc"
