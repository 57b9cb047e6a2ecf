/*
 * Drives the start-at-login switch, AppAutoRunUtils, and the Autostart functions that read and
 * write the desktop entry below it. Tests lay down an entry, through Autostart::writeProgram() or
 * as raw text, call setAutoRun(), and then compare its result, the signals given, the state read
 * back and the text of the file. The path of the test program itself counts as "our" program. The
 * entry's folder is wiped before each test and row, so each starts with no entry. The last tests
 * check the quoting of Exec values without the switch.
 */
#include "AppAutoRunUtils.h"
#include "Autostart.h"
#include "../support/TestSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// The start-at-login switch over the XDG autostart entry (the test runner
// gives every test its own XDG_CONFIG_HOME).
class TestAutostart : public QObject
{
    Q_OBJECT
private:
    // Needs the application object, which the main macro at the end creates before any slot runs.
    static QString self() { return QCoreApplication::applicationFilePath(); }

    // Gives an empty text when the file cannot be opened, so a missing entry fails the contains()
    // checks of the callers instead of stopping them.
    static QByteArray entry()
    {
        QFile f(Autostart::entryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Lays down an entry as raw text, past Autostart::writeProgram(), for contents such as a
    // hidden entry of ours or one without TryExec.
    static void writeEntry(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(Autostart::entryPath()).absolutePath());
        QFile f(Autostart::entryPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private slots:
    void initTestCase() { TestSandbox::ensure(); }

    void init()
    {
        const QString dir = QFileInfo(Autostart::entryPath()).absolutePath();
        // unwritableEntry() leaves a plain file where the folder belongs. It has to go first, as
        // removeRecursively() is for folders; on a real folder this call fails and changes
        // nothing.
        QFile::remove(dir);
        QDir(dir).removeRecursively();
    }

    // Each row: what the entry holds first, then switch requests ("on",
    // "off") with their results, the signals they give, and the state after.
    void switchTable_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("signalled");
        QTest::addColumn<bool>("finallyOn");
        QTest::newRow("absent reads off") << "none"
                                          << ""
                                          << ""
                                          << "" << false;
        QTest::newRow("absent, on") << "none"
                                    << "on"
                                    << "1"
                                    << "1" << true;
        // The entry already names this program, so the request succeeds (1) but gives no signal.
        QTest::newRow("same path reads on, on writes nothing") << "self"
                                                               << "on"
                                                               << "1"
                                                               << "" << true;
        // An entry that starts another program path counts as off, so switching on is a change: it
        // signals 1 and the entry then names this program.
        QTest::newRow("other path reads off, on rewrites") << "other"
                                                           << "on"
                                                           << "1"
                                                           << "1" << true;
        // Exec names this program, yet Hidden=true makes the entry read as off; switching on
        // therefore signals 1.
        QTest::newRow("hidden entry of ours reads off") << "hidden"
                                                        << "on"
                                                        << "1"
                                                        << "1" << true;
        QTest::newRow("on twice writes once") << "none"
                                              << "on on"
                                              << "1 1"
                                              << "1" << true;
        QTest::newRow("off") << "self"
                             << "off"
                             << "1"
                             << "0" << false;
        QTest::newRow("off twice writes once") << "self"
                                               << "off off"
                                               << "1 1"
                                               << "0" << false;
        QTest::newRow("off when absent writes nothing") << "none"
                                                        << "off"
                                                        << "1"
                                                        << "" << false;
        // Both requests are changes: off signals 0, on signals 1, both return 1, and the switch
        // ends on.
        QTest::newRow("off then on") << "self"
                                     << "off on"
                                     << "1 1"
                                     << "0 1" << true;
    }
    void switchTable()
    {
        QFETCH(QString, initial);
        QFETCH(QString, requests);
        QFETCH(QString, results);
        QFETCH(QString, signalled);
        QFETCH(bool, finallyOn);
        // "none" matches no branch: init() has already removed the entry.
        if (initial == "self")
            QVERIFY(Autostart::writeProgram(self()));
        else if (initial == "other")
            QVERIFY(Autostart::writeProgram(QStringLiteral("/usr/bin/slidewand")));
        else if (initial == "hidden")
            writeEntry("[Desktop Entry]\nType=Application\nExec=" + Autostart::execValue(self()).toUtf8()
                       + "\nHidden=true\n");
        // Taken before the requests, since they may create the file.
        const bool hadEntry = QFile::exists(Autostart::entryPath());

        AppAutoRunUtils* utils = AppAutoRunUtils::instance();
        // The spy starts after the entry is laid down, so it holds only what the requests cause.
        QSignalSpy spy(utils, &AppAutoRunUtils::signalChangeAutoRun);
        QStringList got;
        // Skipping empty parts matters for the first row: an empty text would otherwise give one
        // empty request, which counts as "off". The bool result becomes "1" or "0", so "on on"
        // yields "1 1".
        for (const QString& r : requests.split(' ', Qt::SkipEmptyParts))
            got << QString::number(utils->setAutoRun(r == "on"));
        QStringList emitted;
        // qAsConst keeps the loop from detaching the spy's list. The first argument of each signal
        // is the new state.
        for (const QVariantList& s : qAsConst(spy))
            emitted << QString::number(s.at(0).toBool());

        QCOMPARE(got.join(' '), results);
        QCOMPARE(emitted.join(' '), signalled);
        QCOMPARE(utils->isAutoRun(), finallyOn);
        // Switching off keeps the file, and a request that changes nothing creates none. So the
        // file exists if it did before or if a change was signalled: "off" on "self" leaves it
        // there, "off" on "none" leaves none.
        QCOMPARE(QFile::exists(Autostart::entryPath()), hadEntry || !signalled.isEmpty());
    }

    // Switched on, the entry carries the installed launcher's id and icon, and
    // is a valid desktop entry.
    void onEntryIsTheLaunchers()
    {
        QVERIFY(AppAutoRunUtils::instance()->setAutoRun(true));
        QCOMPARE(QFileInfo(Autostart::entryPath()).fileName(), QStringLiteral(SLIDEWAND_APP_ID ".desktop"));
        // The line breaks on both sides make this match a whole line, not a longer value or the
        // end of another key's name.
        QVERIFY(entry().contains("\nIcon=" SLIDEWAND_APP_ID "\n"));
        // Named as it is, so that the desktop skips the entry once it is gone.
        QVERIFY(entry().contains("\nTryExec=" + self().toUtf8() + "\n"));
        QCOMPARE(Autostart::readTryExec(), self());
        // A missing validator fails the test instead of skipping it.
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (scripts/install-deps.sh) is needed");
        QProcess check;
        // Errors and warnings arrive in one stream. The entry passes only with exit code 0 and no
        // output at all, so a mere warning fails too, and its text is shown as the failure
        // message.
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validator, { Autostart::entryPath() });
        QVERIFY(check.waitForFinished(30000));
        const QByteArray said = check.readAll();
        QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
    }

    // The entry of earlier versions, named after the program, goes with the
    // first switch either way, so that no second copy starts at login.
    void earlierEntryGoes_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void earlierEntryGoes()
    {
        QFETCH(bool, on);
        const QString earlier = QFileInfo(Autostart::entryPath()).absolutePath() + "/Slidewand.desktop";
        // With equal names, writing the earlier entry below would overwrite the current one and
        // the test would prove nothing.
        QVERIFY(earlier != Autostart::entryPath());
        // For on = true the entry starts without a program, for on = false with this one.
        QVERIFY(Autostart::writeProgram(on ? QString() : self())); // the opposite, so the switch writes
        QFile old(earlier);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[Desktop Entry]\nType=Application\nName=Slidewand\nExec="
                  + Autostart::execValue(self()).toUtf8() + "\n");
        // Closing puts the text on disk before the switch looks at the folder.
        old.close();
        QVERIFY(AppAutoRunUtils::instance()->setAutoRun(on));
        QVERIFY(!QFile::exists(earlier));
        QCOMPARE(AppAutoRunUtils::instance()->isAutoRun(), on);
    }

    // Switched off, our entry stays, starts nothing and is hidden.
    void offEntryIsHidden()
    {
        QVERIFY(AppAutoRunUtils::instance()->setAutoRun(true));
        QVERIFY(entry().contains("Exec=" + Autostart::execValue(self()).toUtf8() + "\n"));
        QVERIFY(AppAutoRunUtils::instance()->setAutoRun(false));
        const QByteArray text = entry();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // The key stays, with no value. The leading line break keeps a TryExec line from matching.
        QVERIFY(text.contains("\nExec=\n"));
        QVERIFY(text.contains("\nHidden=true\n"));
        QVERIFY(!text.contains("TryExec"));
    }

    // An entry of an earlier version, on but without TryExec, is written
    // anew by the switch, which announces no change; the entry read back is
    // the same program, now with TryExec.
    void entryWithoutTryExecIsRewritten()
    {
        writeEntry("[Desktop Entry]\nType=Application\nName=Slidewand\nExec="
                   + Autostart::execValue(self()).toUtf8() + "\n");
        // A missing TryExec does not make the entry read as off. That is why the switch below has
        // no change to announce, although it writes.
        QVERIFY(AppAutoRunUtils::instance()->isAutoRun());
        QCOMPARE(Autostart::readTryExec(), QString());
        QSignalSpy changes(AppAutoRunUtils::instance(), &AppAutoRunUtils::signalChangeAutoRun);
        QVERIFY(AppAutoRunUtils::instance()->setAutoRun(true));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Autostart::readTryExec(), self());
        QCOMPARE(Autostart::readProgram(), self());
        // Once it has TryExec, the next switch leaves the file alone.
        const QByteArray marked = entry() + "# kept\n";
        // The added comment line marks this very file. If the bytes are equal after the next
        // switch, the marker has survived and the entry was left alone.
        writeEntry(marked);
        QVERIFY(AppAutoRunUtils::instance()->setAutoRun(true));
        QCOMPARE(entry(), marked);
    }

    // A switch that cannot be written says so.
    void unwritableEntry()
    {
        const QString dir = QFileInfo(Autostart::entryPath()).absolutePath();
        // Only the parent is made, so that the last part of the path is free for the blocking
        // file.
        QDir().mkpath(QFileInfo(dir).absolutePath());
        QFile blocker(dir); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The folder cannot be made over a file, so the write fails: the switch returns false and
        // the state stays off.
        QVERIFY(!AppAutoRunUtils::instance()->setAutoRun(true));
        QVERIFY(!AppAutoRunUtils::instance()->isAutoRun());
    }

    // Paths reach the entry quoted and escaped, and read back unchanged.
    void execQuoting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/slidewand"
                               << "\"/usr/bin/slidewand\"";
        // Two layers of escapes apply. Quoting puts a backslash before the dollar sign, then the
        // general string escape doubles that backslash, so the file holds two. The literals here
        // double each one again for C++. Blanks need only the quotes.
        QTest::newRow("blanks and dollar") << "/opt/My Apps/$HOME/Slidewand"
                                           << "\"/opt/My Apps/\\\\$HOME/Slidewand\"";
        QTest::newRow("quote and backtick") << "/opt/a\"b`c"
                                            << "\"/opt/a\\\\\"b\\\\`c\"";
        // One backslash becomes two by quoting and four by the string escape; the eight in the
        // literal are those four.
        QTest::newRow("backslash") << "/opt/a\\b"
                                   << "\"/opt/a\\\\\\\\b\"";
        // A single percent sign would open a field code such as %U, so it is doubled.
        QTest::newRow("percent") << "/opt/100%/x"
                                 << "\"/opt/100%%/x\"";
        // Inside the quotes these characters stand for themselves and get no backslash.
        QTest::newRow("shell characters") << "/opt/a;b|c&d"
                                          << "\"/opt/a;b|c&d\"";
        // A raw line break would end the Exec line, so it is written as a backslash and an n. This
        // is the general escape alone, hence one backslash and not two.
        QTest::newRow("line break") << "/opt/a\nb"
                                    << "\"/opt/a\\nb\"";
    }
    void execQuoting()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(Autostart::execValue(program), exec);
        // Writing and reading back have to undone each other exactly: the program read is compared
        // with the path given, not with its escaped form.
        QVERIFY(Autostart::writeProgram(program));
        QVERIFY(entry().contains("\nExec=" + exec.toUtf8() + "\n"));
        QCOMPARE(Autostart::readProgram(), program);
        // TryExec is a plain string: only the general escapes.
        QCOMPARE(Autostart::readTryExec(), program);
    }

    // Entries written by hand or by other tools name their program too.
    void foreignExec_data()
    {
        // The columns are in the opposite order to execQuoting_data(): the Exec text comes first,
        // the program expected from it second.
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("program");
        QTest::newRow("unquoted with arguments") << "/usr/bin/slidewand --tray"
                                                 << "/usr/bin/slidewand";
        QTest::newRow("quoted with field code") << "\"/opt/x y/app\" %U"
                                                << "/opt/x y/app";
        // The general escape is undone before the value is split: \s turns into a blank, and that
        // unquoted blank ends the program name, leaving /opt/x.
        QTest::newRow("escaped blank") << "/opt/x\\sy"
                                       << "/opt/x";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Works on the text alone; no entry is written or read.
    void foreignExec()
    {
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QCOMPARE(Autostart::programFromExec(exec), program);
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
