/*
 * Runs small shell scripts through ProcessStart and opens files through HeldFile, judging a start
 * by the result file the script leaves behind. The start tests write a script, hold it open,
 * change what is on disk or the file itself, then start it by the held descriptor's path and read
 * the result. The table-driven tests cover what may be held and which starts must be refused. All
 * of them share one temporary folder, so each test and row uses file names of its own.
 */
#include "HeldFile.h"
#include "ProcessStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty permissions leave the mode the file was created with; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || QFile::setPermissions(path, permissions);
}

// A file that cannot be opened reads as empty, so the caller's comparison fails instead of the
// helper.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QFile::Permissions kRunnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A script that writes its name, its folder and its arguments to the file
// named by its first argument; the "done" file appears last.
QByteArray script(const QByteArray& name)
{
    // The shift drops the result path, so "$@" holds only the remaining arguments. Output goes to
    // a .tmp name first and is then renamed, so a test that sees the result file can read it whole
    // at once.
    return "#!/bin/sh\nout=\"$1\"; shift\n{ echo " + name
        + "; pwd; echo \"$@\"; } > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n";
}

} // namespace

class TestProcessStart : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir mDir;

    QString out(const QString& name) const { return mDir.filePath(name + ".out"); }

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }

    // The program file is the one opened, not whatever its path names by
    // the time it runs.
    void runsTheHeldFileAfterASwap()
    {
        const QString path = mDir.filePath("setup.sh");
        QVERIFY(writeFile(path, script("verified"), kRunnable));
        HeldFile held;
        QVERIFY(held.open(path, HeldFile::Access::Read, true));
        const QString planted = mDir.filePath("planted.sh");
        QVERIFY(writeFile(planted, script("planted"), kRunnable));
        // The rename gives the path to the planted script, while the open descriptor still refers
        // to the first file. A start that looked the path up again would report "planted".
        QCOMPARE(::rename(QFile::encodeName(planted).constData(), QFile::encodeName(path).constData()), 0);

        const QString result = out("swap");
        QVERIFY(ProcessStart::startDetached(held.procPath(), { result, "a b", "c" }, QDir::tempPath()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(result), 20000);
        const QList<QByteArray> lines = readFile(result).split('\n');
        QCOMPARE(lines.value(0), QByteArray("verified"));
        // Compared with links resolved, since the temporary folder's path may itself lead through
        // one.
        QCOMPARE(lines.value(1), QFile::encodeName(QDir(QDir::tempPath()).canonicalPath()));
        // echo joins its arguments with one space: "a b" and "c" come back as "a b c".
        QCOMPARE(lines.value(2), QByteArray("a b c"));
    }

    // Written, cut, narrowed and started through one descriptor, as the
    // update does with its installer.
    void writtenThenStartedThroughOneDescriptor()
    {
        const QString path = mDir.filePath("installer.sh");
        const QByteArray body = script("written");
        QVERIFY(writeFile(path, body + "trailer that is cut off"));
        HeldFile held;
        QVERIFY(held.open(path, HeldFile::Access::ReadWrite, true));
        QVERIFY(held.map() != nullptr);
        QVERIFY(held.truncate(body.size()));
        QVERIFY(held.makeOwnerExecutable());
        // Needed before the start: Linux refuses to execute a file that is still open for writing.
        QVERIFY(held.dropWriteAccess());
        QCOMPARE(held.size(), qint64(body.size()));
        // The mask adds group and other bits to the owner's three, so equality also shows that
        // those added bits are clear.
        QCOMPARE(QFileInfo(path).permissions()
                     & (kRunnable | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
                 kRunnable);

        const QString result = out("written");
        QVERIFY(ProcessStart::startDetached(held.procPath(), { result }, mDir.path()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(result), 20000);
        QCOMPARE(readFile(result).split('\n').value(0), QByteArray("written"));
    }

    // Only a regular file is held, and opening never waits.
    void holdsOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("noFollow");
        QTest::addColumn<bool>("held");
        QTest::newRow("regular file") << "file" << false << true;
        QTest::newRow("FIFO without a writer") << "fifo" << false << false;
        QTest::newRow("device") << "/dev/null" << false << false;
        QTest::newRow("folder") << "folder" << false << false;
        QTest::newRow("missing") << "missing" << false << false;
        QTest::newRow("link to a file") << "link" << false << true;
        QTest::newRow("link to a file, links refused") << "link" << true << false;
    }
    void holdsOnlyRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, noFollow);
        QFETCH(bool, held);
        QString path = mDir.filePath(QString(QTest::currentDataTag()).replace(' ', '_'));
        if (kind == "file") {
            QVERIFY(writeFile(path, "x"));
        } else if (kind == "fifo") {
            // A plain blocking open for reading would hang here, as no writer ever comes.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "link") {
            QVERIFY(writeFile(path + ".target", "x"));
            QVERIFY(QFile::link(path + ".target", path));
        } else if (kind != "missing") {
            // For the device row the kind is itself the path to open.
            path = kind;
        }
        HeldFile file;
        QCOMPARE(file.open(path, HeldFile::Access::Read, noFollow), held);
        QCOMPARE(file.isOpen(), held);
        QCOMPARE(file.procPath().isEmpty(), !held);
    }

    void refusesWhatCannotRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not runnable") << "plain";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("missing working folder") << "nofolder";
    }
    void refusesWhatCannotRun()
    {
        QFETCH(QString, kind);
        const QString path = mDir.filePath("cannot-" + kind);
        QString folder = mDir.path();
        if (kind == "plain") {
            QVERIFY(writeFile(path, script("plain"), QFile::ReadOwner | QFile::WriteOwner));
        } else if (kind == "fifo") {
            // Mode 0700 sets the execute bit, so missing permission cannot be the reason for the
            // refusal.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0700), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "nofolder") {
            QVERIFY(writeFile(path, script("nofolder"), kRunnable));
            // The script here is runnable, which leaves the working folder as the only cause of
            // failure.
            folder = mDir.filePath("no-such-folder");
        }
        // The failure has to show in the return value, as a detached program offers no later
        // result to wait for.
        QVERIFY(!ProcessStart::startDetached(path, { out(kind) }, folder));
        QVERIFY(!QFile::exists(out(kind)));
    }
};

QTEST_GUILESS_MAIN(TestProcessStart)
#include "tst_processstart.moc"
