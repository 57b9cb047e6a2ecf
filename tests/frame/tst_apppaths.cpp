// Where the program finds its read-only files and keeps its own, told by a
// helper copied into scratch layouts: a copied folder with res/ beside the
// executable, and an installed one with share/slidewand beside bin/.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestAppPaths : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<bool>("resBeside");
        QTest::addColumn<bool>("installedShare");
        QTest::addColumn<bool>("homeSet");
        QTest::addColumn<QString>("expectedRes");
        QTest::addColumn<QString>("expectedBase");
        // Folders relative to the scratch root; "data" is the user's data folder.
        QTest::newRow("copied folder") << true << false << false << "bin/res"
                                       << "bin";
        QTest::newRow("installed, bin writable") << false << true << false << "share/slidewand"
                                                 << "data";
        QTest::newRow("res beside wins over share") << true << true << false << "bin/res"
                                                    << "bin";
        QTest::newRow("neither names res beside") << false << false << false << "bin/res"
                                                  << "bin";
        QTest::newRow("installed, SLIDEWAND_HOME") << false << true << true << "share/slidewand"
                                                   << "home";
    }
    void layouts()
    {
        QFETCH(bool, resBeside);
        QFETCH(bool, installedShare);
        QFETCH(bool, homeSet);
        QFETCH(QString, expectedRes);
        QFETCH(QString, expectedBase);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString bin = root.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        const QString helper = bin + "/frame_helper";
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/frame_helper", helper));
        if (resBeside)
            QVERIFY(QDir().mkpath(bin + "/res"));
        if (installedShare)
            QVERIFY(QDir().mkpath(root.filePath("share/slidewand")));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", root.filePath("xdg-data"));
        if (homeSet)
            env.insert("SLIDEWAND_HOME", root.filePath("home"));
        else
            env.remove("SLIDEWAND_HOME");
        QProcess run;
        run.setProcessEnvironment(env);
        // Started from elsewhere: the folder of the executable counts, not the current one.
        run.setWorkingDirectory(QDir::tempPath());
        run.start(helper, { "paths" });
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        const QStringList lines = QString::fromLocal8Bit(run.readAllStandardOutput()).split('\n');
        QCOMPARE(lines.size(), 5); // early res, base, late res, base, ""

        const QString res = root.filePath(expectedRes);
        const QString base
            = expectedBase == "data" ? root.filePath("xdg-data/Slidewand") : root.filePath(expectedBase);
        QCOMPARE(lines.at(0), "early " + res);
        QCOMPARE(lines.at(1), base);
        QCOMPARE(lines.at(2), "late " + res);
        QCOMPARE(lines.at(3), base);
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
