#include "FakeUserGroups.h"
#include "PrivateDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Folders set up as another local user (nobody) or a careless setup would
// leave them; the private folder must be refused whenever anybody but this
// user or root could move it, or a folder or link on the way, aside.
namespace {

const uid_t kOtherUser = 65534; // nobody

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool makeFolder(const QString& path, int mode, bool foreign = false)
{
    if (!QDir().mkpath(path) || ::chmod(native(path).constData(), mode_t(mode)) != 0)
        return false;
    return !foreign || ::chown(native(path).constData(), kOtherUser, kOtherUser) == 0;
}

} // namespace

class TestPrivateDir : public QObject
{
    Q_OBJECT
private slots:
    // Each row builds its folders under a scratch root: home/ is the home
    // folder (0700, this user's); the private folder asked for is `path`.
    void refusesWhatOthersCanChange_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("blamed"); // empty: accepted
        QTest::newRow("a plain cache folder") << "plain"
                                              << "home/.cache/slidewand" << QString();
        QTest::newRow("cache linked to another user's open folder") << "link to foreign open"
                                                                    << "home/.cache/slidewand"
                                                                    << "shared";
        QTest::newRow("cache linked to a folder of ours") << "link to ours"
                                                          << "home/.cache/slidewand" << QString();
        QTest::newRow("another user's cache folder") << "foreign cache"
                                                     << "home/.cache/slidewand"
                                                     << "home/.cache";
        QTest::newRow("a group-writable cache folder") << "group cache"
                                                       << "home/.cache/slidewand"
                                                       << "home/.cache";
        QTest::newRow("an open folder two levels up") << "open above"
                                                      << "home/a/b/Download"
                                                      << "home/a";
        QTest::newRow("a group-writable home folder") << "group home"
                                                      << "home/.cache/slidewand"
                                                      << "home";
        QTest::newRow("through an open folder's link to a folder of ours") << "link through open"
                                                                           << "home/.cache/slidewand"
                                                                           << "open";
        QTest::newRow("a sticky open folder on the way") << "sticky"
                                                         << "sticky/mine/Download" << QString();
        QTest::newRow("another user's link in a sticky folder") << "foreign link in sticky"
                                                                << "sticky/link/Download"
                                                                << "sticky/link";
        QTest::newRow("the private folder a link") << "private link"
                                                   << "home/.cache/slidewand"
                                                   << "home/.cache/slidewand";
        QTest::newRow("another user's private folder") << "foreign private"
                                                       << "home/.cache/slidewand"
                                                       << "home/.cache/slidewand";
        // The system's folders above the home folder are not this program's
        // to judge.
        QTest::newRow("an open folder above the home folder") << "open above home"
                                                              << "home/.cache/slidewand" << QString();
    }
    void refusesWhatOthersCanChange()
    {
        QFETCH(QString, setup);
        QFETCH(QString, path);
        QFETCH(QString, blamed);
        if (::geteuid() != 0 && (setup.contains("foreign")))
            QSKIP("only root can give this test a folder of another user");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // The scratch root stands for the system's folders; "open above home"
        // puts the home folder under an open one.
        const QString root = setup == "open above home" ? scratch.filePath("openroot") : scratch.path();
        if (setup == "open above home")
            QVERIFY(makeFolder(root, 0777));
        const QString home = root + "/home";
        QVERIFY(makeFolder(home, setup == "group home" ? 0770 : 0700));
        const auto at = [&](const QString& relative) {
            return root + '/' + relative;
        };

        if (setup == "link to foreign open") {
            QVERIFY(makeFolder(at("shared"), 0777, true));
            QVERIFY(QFile::link(at("shared"), at("home/.cache")));
        } else if (setup == "link to ours") {
            QVERIFY(makeFolder(at("mine"), 0755));
            QVERIFY(QFile::link(at("mine"), at("home/.cache")));
        } else if (setup == "foreign cache") {
            QVERIFY(makeFolder(at("home/.cache"), 0755, true));
        } else if (setup == "group cache") {
            QVERIFY(makeFolder(at("home/.cache"), 0775));
        } else if (setup == "open above") {
            QVERIFY(makeFolder(at("home/a"), 0777));
        } else if (setup == "link through open") {
            // Where the link ends is fine; the folder holding the link on the
            // way is not.
            QVERIFY(makeFolder(at("mine"), 0755));
            QVERIFY(makeFolder(at("open"), 0777));
            QVERIFY(QFile::link(at("mine"), at("open/inner")));
            QVERIFY(QFile::link(at("open/inner"), at("home/.cache")));
        } else if (setup == "sticky") {
            QVERIFY(makeFolder(at("sticky"), 01777));
            QVERIFY(makeFolder(at("sticky/mine"), 0700));
        } else if (setup == "foreign link in sticky") {
            QVERIFY(makeFolder(at("sticky"), 01777));
            QVERIFY(makeFolder(at("mine"), 0700));
            QVERIFY(QFile::link(at("mine"), at("sticky/link")));
            QVERIFY(::lchown(native(at("sticky/link")).constData(), kOtherUser, kOtherUser) == 0);
        } else if (setup == "private link") {
            QVERIFY(makeFolder(at("mine"), 0700));
            QVERIFY(makeFolder(at("home/.cache"), 0700));
            QVERIFY(QFile::link(at("mine"), at("home/.cache/slidewand")));
        } else if (setup == "foreign private") {
            QVERIFY(makeFolder(at("home/.cache/slidewand"), 0700, true));
        }

        // The group the folders get is shared with another user here, whatever
        // it is on this machine.
        FakeUserGroups accounts("ann", QFileInfo(home).groupId());
        accounts.addGroup(QFileInfo(home).groupId(), "ann", { "bob" });
        UserGroups::setInstance(&accounts);
        const QString target = at(path);
        QString why;
        const bool accepted = PrivateDir::ensure(target, home, &why);
        UserGroups::setInstance(nullptr);
        if (blamed.isEmpty()) {
            QVERIFY2(accepted, qPrintable(why));
            const QFileInfo made(target);
            QVERIFY(made.isDir() && !made.isSymLink());
            QCOMPARE(made.ownerId(), ::geteuid());
            QCOMPARE(made.permissions() & 0x0077, QFileDevice::Permissions());
            return;
        }
        QVERIFY(!accepted);
        QVERIFY2(why.contains(at(blamed)), qPrintable(why));
        // Nothing of ours was left in another user's folder.
        if (setup == "link to foreign open")
            QCOMPARE(QDir(at("shared")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
    }

    // A folder writable by its group, as umask 0002 leaves the user's folders,
    // with the group the test's accounts say it is. Only the user's own
    // private group (primary, named as the user, nobody else listed) lets
    // nobody else in; anything writable by everybody is refused unless sticky.
    void groupWritableFolders_data()
    {
        QTest::addColumn<QString>("folder"); // under the scratch root
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("group"); // what the folder's group is
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the user's private group") << "home/.cache" << 0775 << "private" << true;
        QTest::newRow("the private group listing the user")
            << "home/.cache" << 0775 << "lists the user" << true;
        QTest::newRow("a home folder of the private group") << "home" << 0770 << "private" << true;
        QTest::newRow("a group with another member") << "home/.cache" << 0775 << "another member" << false;
        QTest::newRow("a group named otherwise") << "home/.cache" << 0775 << "named otherwise" << false;
        QTest::newRow("a group named as the user, not primary")
            << "home/.cache" << 0775 << "not primary" << false;
        QTest::newRow("a group without an entry") << "home/.cache" << 0775 << "unknown" << false;
        QTest::newRow("writable by everybody") << "home/.cache" << 0777 << "private" << false;
        QTest::newRow("writable by everybody, not by the group")
            << "home/.cache" << 0757 << "private" << false;
        QTest::newRow("sticky, writable by everybody (like /tmp)")
            << "home/.cache" << 01777 << "another member" << true;
    }
    void groupWritableFolders()
    {
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(QString, group);
        QFETCH(bool, accepted);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString home = scratch.filePath("home");
        QVERIFY(makeFolder(home, 0700));
        QVERIFY(makeFolder(home + "/.cache", 0700));
        const QString changed = scratch.filePath(folder);
        QVERIFY(makeFolder(changed, mode));
        const quint32 gid = QFileInfo(changed).groupId();

        FakeUserGroups accounts("ann", group == "not primary" ? gid + 1 : gid);
        if (group == "private" || group == "not primary")
            accounts.addGroup(gid, "ann");
        else if (group == "lists the user")
            accounts.addGroup(gid, "ann", { "ann" });
        else if (group == "another member")
            accounts.addGroup(gid, "ann", { "ann", "bob" });
        else if (group == "named otherwise")
            accounts.addGroup(gid, "staff");
        UserGroups::setInstance(&accounts);
        QString why;
        const bool ok = PrivateDir::ensure(home + "/.cache/slidewand", home, &why);
        UserGroups::setInstance(nullptr);
        if (!accepted) {
            QVERIFY(!ok);
            QCOMPARE(why, changed + " can be changed by another user");
            return;
        }
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(QFileInfo(home + "/.cache/slidewand").permissions() & 0x0077, QFileDevice::Permissions());
    }

    // A folder that was fine once but whose parent another user has opened
    // since is refused on the next look (the check runs every time).
    void refusesOnceAParentOpens()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString home = scratch.filePath("home");
        QVERIFY(makeFolder(home + "/data", 0700));
        const QString download = home + "/data/Download";
        QVERIFY(PrivateDir::ensure(download, home));
        QVERIFY(::chmod(native(home + "/data").constData(), 0777) == 0);
        QString why;
        QVERIFY(!PrivateDir::ensure(download, home, &why));
        QVERIFY2(why.contains(home + "/data"), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestPrivateDir)
#include "tst_privatedir.moc"
