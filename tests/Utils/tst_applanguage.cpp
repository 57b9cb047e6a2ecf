/*
 * Checks which language id AppLanguageUtils settles on, given two ini files and three locale
 * variables. The system-wide folder is a temporary one, named in XDG_CONFIG_DIRS before the first
 * test. Both files are deleted before each row; the row then lays down its own files and
 * variables, and one call to getLanguage() is compared with the expected id. A last test goes
 * through setLanguage() and looks at the bytes in our file.
 */
#include "AppLanguageUtils.h"
#include "../support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The installer language: ours in XDG_CONFIG_HOME, the system-wide one
// under XDG_CONFIG_DIRS when ours has none, and the desktop's language when
// neither holds one.
class TestAppLanguage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mSystem;

    // Writes text as the whole installer.ini below dir, replacing an earlier one. The file is
    // closed when f goes out of scope, so the text is complete before the caller asks for the
    // language. A failing QVERIFY returns from this helper only; the caller runs on, with the test
    // marked as failed.
    static void put(const QString& dir, const QByteArray& text)
    {
        QDir().mkpath(dir + "/Slidewand");
        QFile f(dir + "/Slidewand/installer.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QString user() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
    // A null value leaves the variable unset.
    static void setLocale(const QByteArray& all, const QByteArray& messages, const QByteArray& lang)
    {
        const std::pair<const char*, const QByteArray*> vars[]
            = { { "LC_ALL", &all }, { "LC_MESSAGES", &messages }, { "LANG", &lang } };
        for (const auto& [name, value] : vars) {
            // Empty is not null: QByteArray("") sets the variable to an empty text, which the rows
            // about an empty LC_ALL need. With isEmpty() here they would run with the variable
            // unset instead.
            if (value->isNull())
                qunsetenv(name);
            else
                qputenv(name, *value);
        }
    }

private slots:
    void initTestCase()
    {
        TestSandbox::ensure();
        qputenv("XDG_CONFIG_DIRS", mSystem.path().toUtf8());
    }
    void init()
    {
        // QtTest calls init() before each data row too, so no file of one row decides the next.
        // The variables are not reset here: each test sets all three through setLocale().
        QFile::remove(user() + "/Slidewand/installer.ini");
        QFile::remove(mSystem.path() + "/Slidewand/installer.ini");
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("ours");
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<int>("language");
        // Null means no file in the first two columns and no variable in the other three.
        const QByteArray unset;
        const QByteArray zh("zh_CN.UTF-8");
        const QByteArray en("en_US.UTF-8");
        QTest::newRow("none, C locale") << unset << unset << unset << unset << QByteArray("C.UTF-8") << 1033;
        QTest::newRow("none, nothing set") << unset << unset << unset << unset << unset << 1033;
        QTest::newRow("none, Chinese LANG") << unset << unset << unset << unset << zh << 2052;
        QTest::newRow("none, bare zh") << unset << unset << unset << unset << QByteArray("zh") << 2052;
        QTest::newRow("none, zh_TW with modifier")
            << unset << unset << unset << unset << QByteArray("zh_TW.UTF-8@radical") << 2052;
        QTest::newRow("none, LC_ALL Chinese over LANG English")
            << unset << unset << zh << unset << en << 2052;
        // LC_ALL comes before LC_MESSAGES, and that before LANG: two Chinese values lose to one
        // English LC_ALL here.
        QTest::newRow("none, LC_ALL English over LC_MESSAGES Chinese")
            << unset << unset << en << zh << zh << 1033;
        QTest::newRow("none, LC_MESSAGES Chinese over LANG English")
            << unset << unset << unset << zh << en << 2052;
        QTest::newRow("none, LC_MESSAGES English over LANG Chinese")
            << unset << unset << unset << en << zh << 1033;
        QTest::newRow("none, empty LC_ALL is skipped")
            << unset << unset << QByteArray("") << zh << en << 2052;
        QTest::newRow("none, empty LC_ALL and LC_MESSAGES")
            << unset << unset << QByteArray("") << QByteArray("") << zh << 2052;
        // The language part has to be zh as a whole. Comparing the first two letters alone would
        // take zhx for Chinese and give 2052.
        QTest::newRow("none, a name that only starts like zh")
            << unset << unset << unset << unset << QByteArray("zhx_XX.UTF-8") << 1033;
        QTest::newRow("ours") << QByteArray("[Installer]\nLanguage=2052\n") << unset << unset << unset << en
                              << 2052;
        QTest::newRow("ours English on a Chinese desktop")
            << QByteArray("[Installer]\nLanguage=1033\n") << unset << zh << zh << zh << 1033;
        // Language stands outside any group here and under [Installer] in the row above; it is
        // found in both places.
        QTest::newRow("system only") << unset << QByteArray("Language=1033\n") << unset << unset << zh
                                     << 1033;
        QTest::newRow("ours wins") << QByteArray("Language=2052\n") << QByteArray("Language=1033\n") << unset
                                   << unset << en << 2052;
        // Our file has the key, so it decides even with a text that is no number: the result is 0,
        // not the system's 1033 or the desktop's 2052.
        QTest::newRow("not a number")
            << QByteArray("Language=zh\n") << QByteArray("Language=1033\n") << unset << unset << zh << 0;
        // The key counts, not the file: ours exists but lacks Language, so the system's 1033 is
        // taken.
        QTest::newRow("ours without the key")
            << QByteArray("[Installer]\nOther=1\n") << QByteArray("Language=1033\n") << unset << unset << zh
            << 1033;
        QTest::newRow("ours without the key, none system-wide")
            << QByteArray("[Installer]\nOther=1\n") << unset << unset << unset << zh << 2052;
    }
    void read()
    {
        QFETCH(QByteArray, ours);
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(int, language);
        if (!ours.isNull())
            put(user(), ours);
        if (!system.isNull())
            put(mSystem.path(), system);
        setLocale(lcAll, lcMessages, lang);
        // All rows run in one process, so they pass only if each call looks at the files and
        // variables anew.
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), language);
    }

    // Written to our file (creating its folder), read back over the system
    // one and over the desktop's language.
    void writeThenRead()
    {
        QDir(user() + "/Slidewand").removeRecursively();
        setLocale(QByteArray(), QByteArray(), "zh_CN.UTF-8");
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), 2052);
        // From here on the system file and the desktop both say 2052, so the 1033 below can come
        // only from our file.
        put(mSystem.path(), "Language=2052\n");
        AppLanguageUtils::instance()->setLanguage(1033);
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), 1033);
        AppLanguageUtils::instance()->setLanguage(2052);
        QCOMPARE(AppLanguageUtils::instance()->getLanguage(), 2052);
        // The other two sources give 2052 as well, so the file itself has to show that the second
        // write reached it.
        QFile f(user() + "/Slidewand/installer.ini");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Language=2052\n"));
    }
};

QTEST_APPLESS_MAIN(TestAppLanguage)
#include "tst_applanguage.moc"
