// The platform the program asks Qt for, from the session's environment: a
// Wayland session runs it through Xwayland, unless the user named a platform;
// without an X display there it cannot start and says why in one line.

#include "SessionPlatform.h"

#include <QtTest>

namespace {

// A null string leaves the variable unset; an empty one sets it empty.
QProcessEnvironment environment(const QString& type, const QString& wayland, const QString& display,
                                const QString& qpa)
{
    // A default-constructed QProcessEnvironment is empty rather than a copy of the system's, so
    // variables of the session the test runs in cannot sway a row.
    QProcessEnvironment env;
    const std::pair<const char*, QString> vars[] = { { "XDG_SESSION_TYPE", type },
                                                     { "WAYLAND_DISPLAY", wayland },
                                                     { "DISPLAY", display },
                                                     { "QT_QPA_PLATFORM", qpa } };
    for (const auto& var : vars) {
        // isNull, not isEmpty: the rows that pass "" must reach choose as a variable set to
        // nothing, or "DISPLAY empty" would only repeat "DISPLAY unset".
        if (!var.second.isNull())
            env.insert(QString::fromLatin1(var.first), var.second);
    }
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/presenter"));
    return env;
}

// Default-constructed and so null, which is what environment() tests for. Giving it the value ""
// would turn the unset variables in the tables into empty ones.
const QString kUnset;

} // namespace

// Lets QTest::addColumn and QFETCH carry the environment as a column type. It has to stand outside
// any namespace and ahead of the first use.
Q_DECLARE_METATYPE(QProcessEnvironment)

class TestSessionPlatform : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the names of a pair must change together.
    void choosesFromTheEnvironment_data();
    void choosesFromTheEnvironment();
    void describesTheStart_data();
    void describesTheStart();
    void probesTheXDisplay_data();
    void probesTheXDisplay();
};

// The first four columns are the arguments of environment() in its order, the last three what
// choose must return for them. Values are streamed in column order and Qt Test checks their types
// as it runs, so a new column needs a value at the same place in each row.
void TestSessionPlatform::choosesFromTheEnvironment_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("qpa");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("fails");

    const QString x0 = QStringLiteral(":0");
    const QString wl = QStringLiteral("wayland-0");
    const QString type = QStringLiteral("wayland");
    // Left to Qt, which takes xcb there.
    QTest::newRow("X11 session") << "x11" << kUnset << x0 << kUnset << "x11"
                                 << "" << false;
    QTest::newRow("no session type, an X display") << kUnset << kUnset << x0 << kUnset << "unknown"
                                                   << "" << false;
    QTest::newRow("console, nothing") << "tty" << kUnset << kUnset << kUnset << "tty"
                                      << "" << false;

    // Wayland sessions: Xwayland.
    QTest::newRow("Wayland session with Xwayland") << type << wl << x0 << kUnset << "wayland"
                                                   << "xcb" << false;
    QTest::newRow("Wayland type, no WAYLAND_DISPLAY") << type << kUnset << x0 << kUnset << "wayland"
                                                      << "xcb" << false;
    // WAYLAND_DISPLAY outweighs the session type: "tty" with "wayland-0" still counts as a Wayland
    // session, and with an X display at hand the choice is xcb.
    QTest::newRow("compositor started from a console") << "tty" << wl << x0 << kUnset << "wayland"
                                                       << "xcb" << false;
    QTest::newRow("no session type, WAYLAND_DISPLAY") << kUnset << wl << x0 << kUnset << "wayland"
                                                      << "xcb" << false;
    QTest::newRow("type in capitals") << "Wayland" << wl << x0 << kUnset << "wayland"
                                      << "xcb" << false;
    QTest::newRow("QT_QPA_PLATFORM empty counts as unset") << type << wl << x0 << ""
                                                           << "wayland"
                                                           << "xcb" << false;
    QTest::newRow("WAYLAND_DISPLAY empty, X11 session") << "x11"
                                                        << "" << x0 << kUnset << "x11"
                                                        << "" << false;

    // No X display in a Wayland session.
    QTest::newRow("Wayland session, DISPLAY unset") << type << wl << kUnset << kUnset << "wayland"
                                                    << "" << true;
    QTest::newRow("Wayland session, DISPLAY empty") << type << wl << "" << kUnset << "wayland"
                                                    << "" << true;
    QTest::newRow("WAYLAND_DISPLAY only") << kUnset << wl << kUnset << kUnset << "wayland"
                                          << "" << true;

    // The user's platform stands.
    QTest::newRow("user chose wayland") << type << wl << x0 << "wayland"
                                        << "wayland"
                                        << "" << false;
    // The missing X display is no error here: with a platform named by the user, choose leaves
    // platform empty and reports the name in userPlatform instead.
    QTest::newRow("user chose xcb, no X display") << type << wl << kUnset << "xcb"
                                                  << "wayland"
                                                  << "" << false;
    QTest::newRow("user chose offscreen in X11") << "x11" << kUnset << x0 << "offscreen"
                                                 << "x11"
                                                 << "" << false;
}

void TestSessionPlatform::choosesFromTheEnvironment()
{
    QFETCH(QString, type);
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(QString, qpa);
    QFETCH(QString, session);
    QFETCH(QString, platform);
    QFETCH(bool, fails);

    const SessionPlatform::Choice choice = SessionPlatform::choose(environment(type, wayland, display, qpa));
    QCOMPARE(choice.session, session);
    QCOMPARE(choice.platform, platform);
    // QCOMPARE goes by operator==, which treats a null and an empty QString as equal, so an unset
    // and an empty QT_QPA_PLATFORM both expect no user platform.
    QCOMPARE(choice.userPlatform, qpa.isNull() ? QString() : qpa.trimmed());
    // Checked in both directions: a row that does not fail must leave error empty.
    QCOMPARE(!choice.error.isEmpty(), fails);
    if (fails) {
        // One line that names what is missing, and none of Qt's advice.
        QVERIFY(!choice.error.contains(QLatin1Char('\n')));
        QVERIFY2(choice.error.contains(QLatin1String("Xwayland")), qPrintable(choice.error));
        // Without its first letter the word matches at the start of a sentence and inside one,
        // "Reinstalling" as well as "reinstall".
        QVERIFY(!choice.error.contains(QLatin1String("einstall")));
    }
}

// Each row lists fragments the line must contain, not the whole line, so the wording around them
// may change without breaking the test.
void TestSessionPlatform::describesTheStart_data()
{
    QTest::addColumn<QProcessEnvironment>("env");
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<QStringList>("says");

    const QString wl = QStringLiteral("wayland-0");
    QTest::newRow("through Xwayland") << environment("wayland", wl, ":1", kUnset) << "xcb"
                                      << QStringList { "session wayland, platform xcb", "Xwayland on :1" };
    // For X11 choose leaves the platform empty, so the xcb expected in the text is the one handed
    // over as inUse.
    QTest::newRow("X11") << environment("x11", kUnset, ":0", kUnset) << "xcb"
                         << QStringList { "session x11, platform xcb" };
    QTest::newRow("Wayland by the user's choice")
        << environment("wayland", wl, ":1", "wayland") << "wayland"
        << QStringList { "session wayland, platform wayland", "QT_QPA_PLATFORM=wayland", "ordinary windows" };
}

void TestSessionPlatform::describesTheStart()
{
    QFETCH(QProcessEnvironment, env);
    QFETCH(QString, inUse);
    QFETCH(QStringList, says);
    const QString line = SessionPlatform::describe(SessionPlatform::choose(env), inUse);
    for (const QString& part : says)
        QVERIFY2(line.contains(part), qPrintable(line));
    QVERIFY(!line.contains(QLatin1Char('\n')));
}

void TestSessionPlatform::probesTheXDisplay_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::newRow("unset") << QByteArray();
    QTest::newRow("not a display name") << QByteArray("no-such:display:name");
    QTest::newRow("nobody there") << QByteArray(":9876");
}

// xDisplayAnswers takes no environment, so the row's value goes into the process's own DISPLAY for
// the length of the call, and the earlier value is put back after it.
void TestSessionPlatform::probesTheXDisplay()
{
    QFETCH(QByteArray, display);
    const QByteArray saved = qgetenv("DISPLAY");
    if (display.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
    QString why;
    const bool answers = SessionPlatform::xDisplayAnswers(&why);
    if (saved.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", saved);
    // The checks wait until DISPLAY is restored, since a failing QVERIFY returns from the function
    // at once and would leave the row's value to the rows that follow.
    QVERIFY(!answers);
    QVERIFY(!why.isEmpty());
}

QTEST_MAIN(TestSessionPlatform)
#include "tst_sessionplatform.moc"
