// The program in a Wayland session (sway, Xwayland, xdg-desktop-portal with
// its wlr backend): the remote's magnifier key shows a lens with the pixels
// of a native Wayland client beneath, which Xwayland itself cannot see. What
// the output shows is taken with grim, as a presenter would see it.

#include "DesktopGrab.h"
#include "PortalTestBus.h"
#include "ProgramRig.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QSize kOutput(1920, 1080);

// Each pixel tells where it is: red and green the low bytes of x and y, blue
// their high nibbles.
QRgb placeColor(int x, int y)
{
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0xf) << 4 | ((y >> 8) & 0xf));
}

QPoint placeOf(QRgb c)
{
    return QPoint((qBlue(c) >> 4) << 8 | qRed(c), (qBlue(c) & 0xf) << 8 | qGreen(c));
}

} // namespace

class TstMagnifierWayland : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QProcess mBackground;
    std::unique_ptr<ProgramRig> mRig;

    // The output as it is shown now; kept in SW_TEST_SHOTS when that names
    // a folder, for a look.
    QImage shot(const QString& name)
    {
        const QString kept = qEnvironmentVariable("SW_TEST_SHOTS");
        const QString file = (kept.isEmpty() ? mDir.path() : kept) + QLatin1Char('/') + name
            + QStringLiteral(".png");
        QProcess grim;
        grim.start(QStringLiteral("grim"), { file });
        if (!grim.waitForFinished(15000) || grim.exitCode() != 0) {
            qWarning() << "grim:" << grim.errorString() << grim.readAllStandardError();
            grim.kill();
            grim.waitForFinished(5000);
            return QImage();
        }
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    // The output once two pictures in a row are the same (the program's
    // start drawn).
    QImage settledShot(const QString& name)
    {
        QImage last = shot(name);
        QImage now;
        // Taken as it stands when it never settles: the caller's checks say what differs.
        const bool settled = QTest::qWaitFor([&] {
            now = shot(name);
            const bool same = !now.isNull() && now == last;
            last = now;
            return same;
        }, 20000);
        if (!settled)
            qWarning("the output did not settle within 20 s");
        return now;
    }

    QString log() const
    {
        QFile file(mRig->home() + QStringLiteral("/Log/SlidewandLog.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("SW_WAYLAND_SESSION"))
            QSKIP("needs the Wayland session of tests/support/wayland-session.sh");
        for (const char* tool : { "grim", "swaybg" }) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh test)").arg(tool)));
        }
        QVERIFY(mDir.isValid());
        // The native client: a wallpaper whose every pixel tells its place.
        QImage wallpaper(kOutput, QImage::Format_RGB32);
        for (int y = 0; y < kOutput.height(); ++y)
            for (int x = 0; x < kOutput.width(); ++x)
                wallpaper.setPixel(x, y, placeColor(x, y));
        const QString file = mDir.filePath(QStringLiteral("wallpaper.png"));
        QVERIFY(wallpaper.save(file));
        // Bounded in time: each picture may take a while on a busy machine.
        // A wallpaper started while the output is still being set up may
        // find none and end: it is started again then.
        int starts = 0;
        const bool shown = QTest::qWaitFor(
            [&] {
                if (mBackground.state() == QProcess::NotRunning) {
                    ++starts;
                    mBackground.start(QStringLiteral("swaybg"),
                                      { QStringLiteral("-i"), file, QStringLiteral("-m"), QStringLiteral("center") });
                    mBackground.waitForStarted();
                }
                const QImage now = shot(QStringLiteral("start"));
                return !now.isNull() && placeOf(now.pixel(1700, 1000)) == QPoint(1700, 1000);
            },
            60000);
        QVERIFY2(shown, qPrintable(QStringLiteral("swaybg started %1 times: %2")
                                       .arg(starts)
                                       .arg(QString::fromLocal8Bit(mBackground.readAllStandardError()))));
    }

    void cleanupTestCase()
    {
        mRig.reset();
        mBackground.terminate();
        mBackground.waitForFinished(10000);
    }

private:
    // The program on Xwayland with the remote's start done; the session bus
    // is the session's unless one is given.
    void startProgram(const QString& busAddress = QString())
    {
        mRig = std::make_unique<ProgramRig>();
        QVERIFY(mRig->prepare(QStringLiteral(SW_SLIDEWAND)));
        mRig->writeSettings({ { QStringLiteral("IsAppFirstStart"), false },
                              { QStringLiteral("IsAutoStart"), false },
                              { QStringLiteral("ViewLanguage"), 1 },
                              { QStringLiteral("SelectDeviceType"), 3 },
                              { QStringLiteral("MagnifierMutli"), 2.0 },
                              { QStringLiteral("MagnifierRegionSize"), 120 },
                              { QStringLiteral("MagnifierTranspa"), 160 } });
        // On Xwayland, where the tools are windows above everything.
        mRig->setEnvironmentValue(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!busAddress.isEmpty())
            mRig->setEnvironmentValue(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        QVERIFY(mRig->listenForRemote());
        QVERIFY(mRig->start());
        QTRY_VERIFY_WITH_TIMEOUT(mRig->bridge(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(mRig->remote().requestCount(MessageInfo::GetKeyS6LongPressFuncEnable) > 0,
                                 30000);
    }

private slots:
    // Xwayland refuses the root's pixels: the grab says so by its result
    // (null), whatever colour the desktop has, and is never a black picture.
    void xwaylandGrabIsRefused_data()
    {
        QTest::addColumn<QByteArray>("choice");
        QTest::newRow("first choice") << QByteArray();
        QTest::newRow("shared memory") << QByteArray("shm");
        QTest::newRow("plain") << QByteArray("plain");
    }
    void xwaylandGrabIsRefused()
    {
        QFETCH(QByteArray, choice);
        if (choice.isEmpty())
            qunsetenv("SLIDEWAND_GRAB");
        else
            qputenv("SLIDEWAND_GRAB", choice);
        const QPixmap picture = DesktopGrab::grab(QRect(QPoint(0, 0), kOutput));
        qunsetenv("SLIDEWAND_GRAB");
        QVERIFY(picture.isNull());
        QCOMPARE(DesktopGrab::lastMethod(), DesktopGrab::Method::Refused);
    }

    void lensShowsTheNativeClient()
    {
        startProgram();
        if (QTest::currentTestFailed())
            return;
        // Xwayland's pointer away from the edges, where the lens would be cut.
        QCursor::setPos(1300, 700);
        QTRY_COMPARE(QCursor::pos(), QPoint(1300, 700));
        const QImage before = settledShot(QStringLiteral("before"));
        QVERIFY(!before.isNull());

        mRig->remote().sendKey(138, 1);
        mRig->remote().sendKey(138, 0);
        const QRegularExpression shown(QStringLiteral("ZoomView show QRect\\([^)]*\\) (-?\\d+) (-?\\d+)"));
        QRegularExpressionMatch at;
        QTRY_VERIFY_WITH_TIMEOUT((at = shown.match(log())).hasMatch(), 30000);
        QVERIFY2(log().contains(QLatin1String("the desktop's picture comes from the desktop portal ( Xwayland )")),
                 qPrintable(log().right(3000)));
        const QPoint lens(at.captured(1).toInt(), at.captured(2).toInt());
        QVERIFY2(QRect(QPoint(130, 130), kOutput - QSize(260, 260)).contains(lens),
                 qPrintable(QStringLiteral("lens at %1,%2").arg(lens.x()).arg(lens.y())));

        // Window point p of the lens shows desktop point lens + (p - lens) / 2.
        const int radius = 120;
        int checked = 0, native = 0;
        QString mismatches;
        QImage after;
        const auto lensMatches = [&] {
            after = shot(QStringLiteral("after"));
            checked = native = 0;
            mismatches.clear();
            for (int dy = -radius + 10; dy <= radius - 10; dy += 17) {
                for (int dx = -radius + 10; dx <= radius - 10; dx += 17) {
                    if (dx * dx + dy * dy > (radius - 10) * (radius - 10))
                        continue;
                    const QPoint p = lens + QPoint(dx, dy);
                    const QPoint source = lens + QPoint(dx / 2, dy / 2);
                    if (!after.rect().contains(p) || !before.rect().contains(source))
                        continue;
                    const QRgb want = before.pixel(source);
                    const QRgb got = after.pixel(p);
                    ++checked;
                    const bool wallpaper = placeOf(want) == source; // not an X window
                    native += wallpaper;
                    // A lens point may fall a pixel beside its source.
                    const bool near = wallpaper ? (placeOf(got) - source).manhattanLength() <= 2
                                                : qAbs(qRed(got) - qRed(want)) <= 3
                            && qAbs(qGreen(got) - qGreen(want)) <= 3 && qAbs(qBlue(got) - qBlue(want)) <= 3;
                    if (!near)
                        mismatches += QStringLiteral(" %1,%2: %3 not %4")
                                          .arg(p.x())
                                          .arg(p.y())
                                          .arg(got, 6, 16)
                                          .arg(want, 6, 16);
                }
            }
            return mismatches.isEmpty();
        };
        if (!QTest::qWaitFor(lensMatches, 20000))
            QFAIL(qPrintable(QStringLiteral("%1 of %2 points differ:").arg(mismatches.count(QLatin1Char(':')))
                                 .arg(checked)
                             + mismatches.left(600)));
        QVERIFY(checked > 100);
        QVERIFY2(native > checked / 2, qPrintable(QStringLiteral("%1 of %2").arg(native).arg(checked)));
        // Beyond the lens the veil darkens the desktop, which shows through.
        const QPoint beyond = lens + QPoint(lens.x() < kOutput.width() / 2 ? radius + 60 : -radius - 60, 0);
        QVERIFY(qRed(after.pixel(beyond)) < qRed(before.pixel(beyond)) || qRed(before.pixel(beyond)) < 40);
        QVERIFY(!log().contains(QLatin1String("not available in this session")));
        // The portal's file is gone.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/out.png")));

        mRig->remote().sendKey(139, 1);
        mRig->remote().sendKey(139, 0);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QLatin1String("ZoomView hide")), 20000);
        mRig.reset();
    }

    // No portal on the program's bus: no lens, black or otherwise, and a
    // notice on the screen, once for two presses.
    void noPortalNoLensButANotice()
    {
        PortalTestBus bus;
        QVERIFY2(bus.start(), qPrintable(bus.error()));
        startProgram(bus.address());
        if (QTest::currentTestFailed())
            return;
        const QImage before = settledShot(QStringLiteral("before-noportal"));
        const QString said = QStringLiteral("The desktop's picture is not available in this session");
        for (int press = 0; press < 2; ++press) {
            mRig->remote().sendKey(138, 1);
            mRig->remote().sendKey(138, 0);
            QTRY_COMPARE_WITH_TIMEOUT(log().count(QLatin1String("ZoomView: not shown")), press + 1, 30000);
            mRig->remote().sendKey(139, 1);
            mRig->remote().sendKey(139, 0);
        }
        QCOMPARE(log().count(said), 1);
        QVERIFY(!log().contains(QLatin1String("ZoomView show")));
        // The badge in the middle of the screen: dark, with white text.
        const QRect middle(QPoint(kOutput.width() / 2 - 300, kOutput.height() / 2 - 25), QSize(600, 50));
        int dark = 0, white = 0, changed = 0;
        const QImage after = shot(QStringLiteral("after-noportal"));
        for (int y = middle.top(); y <= middle.bottom(); y += 2) {
            for (int x = middle.left(); x <= middle.right(); x += 2) {
                const QRgb c = after.pixel(x, y);
                dark += qGray(c) < 40;
                white += qGray(c) > 200;
                changed += c != before.pixel(x, y);
            }
        }
        QVERIFY2(dark > 3000 && white > 50 && changed > 3000,
                 qPrintable(QStringLiteral("dark %1, white %2, changed %3").arg(dark).arg(white).arg(changed)));
        mRig.reset();
    }
};

QTEST_MAIN(TstMagnifierWayland)
#include "tst_magnifier_wayland.moc"
