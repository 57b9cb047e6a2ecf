// Where the magnifier's picture comes from: from the portal in a session
// whose X server has none, shown once it is there; a press released before
// it wins; no picture, no magnifier (never a black lens).

#include "FakeScreenshotPortal.h"
#include "OverlayTestKit.h"

#include <QSignalSpy>
#include <QtTest>

class TstZoomPicture : public QObject
{
    Q_OBJECT

    static QList<QRect> oneScreen() { return { QRect(0, 0, 1280, 720) }; }

    // Window point p of the lens shows desktop point source.topLeft + (p - origin) / scale.
    static QString lensMismatch(const ZoomView& zoom, qreal pictureRatio)
    {
        const QImage img = renderTool(const_cast<ZoomView*>(&zoom));
        const QPoint position = zoom.position();
        const int radius = zoom.radius();
        const QRect source = zoom.sourceRect();
        const QPoint origin = zoom.lensOrigin();
        int checked = 0;
        for (int dy = -radius + 4; dy <= radius - 4; dy += 9) {
            for (int dx = -radius + 4; dx <= radius - 4; dx += 9) {
                if (dx * dx + dy * dy > (radius - 4) * (radius - 4))
                    continue;
                const QPoint p = position + QPoint(dx, dy);
                const QPointF want
                    = (QPointF(source.topLeft()) + (QPointF(p) + QPointF(0.5, 0.5) - origin) / zoom.scale())
                    * pictureRatio;
                const QString mismatch = testPictureMismatch(img, p, want);
                if (!mismatch.isEmpty())
                    return mismatch;
                ++checked;
            }
        }
        return checked > 20 ? QString() : QStringLiteral("only %1 points checked").arg(checked);
    }

private slots:
    // The portal's picture, in the X server's pixels or in twice as many
    // (an output scaled by 2), under the lens; the X server is not asked.
    void portalPictureInTheLens_data()
    {
        QTest::addColumn<qreal>("pictureRatio");
        QTest::newRow("same pixels") << 1.0;
        QTest::newRow("output scaled by 2") << 2.0;
    }
    void portalPictureInTheLens()
    {
        QFETCH(qreal, pictureRatio);
        TestDesk desk(oneScreen(), 1.0, QPoint(500, 300));
        int grabs = 0;
        DesktopGrab::setTestSource([&grabs](const QRect& area) {
            ++grabs;
            return QPixmap(area.size());
        });
        FakeScreenshotPortal portal;
        ZoomView zoom;
        zoom.setRadius(90);
        zoom.setScale(2.0);
        zoom.show();
        QTRY_COMPARE(portal.requests.size(), 1);
        QVERIFY(portal.lastLimits.pixels.width() >= 1280 * 2);
        QVERIFY(zoom.isShowPending());
        QVERIFY(zoom.isWaitingForPicture());
        QVERIFY(!zoom.isVisible());

        portal.answer(portal.requests.first(), testPicture(QSize(1280, 720) * pictureRatio));
        QVERIFY(zoom.isVisible());
        QVERIFY(!zoom.isShowPending());
        QCOMPARE(zoom.position(), QPoint(500, 300));
        QCOMPARE(zoom.desktopPicture().devicePixelRatio(), pictureRatio);
        const QString mismatch = lensMismatch(zoom, pictureRatio);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(grabs, 0);
    }

    // The press is released (or a newer show asked) before the picture
    // comes: the old answer shows nothing, the new one shows.
    void releasedBeforeThePictureWins()
    {
        TestDesk desk(oneScreen(), 1.0, QPoint(500, 300));
        FakeScreenshotPortal portal;
        ZoomView zoom;
        QSignalSpy unavailable(&zoom, &ZoomView::pictureUnavailable);
        zoom.show();
        QTRY_COMPARE(portal.requests.size(), 1);
        zoom.show(); // merged into the one on its way
        QTest::qWait(zoom.showDelay() * 3);
        QCOMPARE(portal.requests.size(), 1);

        zoom.hide();
        QVERIFY(!zoom.isShowPending());
        QVERIFY(portal.dropped.contains(portal.requests.first()));
        // The real client gives no dropped answer; a stray one changes nothing.
        emit portal.pictureTaken(portal.requests.first(), testPicture(QSize(1280, 720)));
        QVERIFY(!zoom.isVisible());

        zoom.show();
        QTRY_COMPARE(portal.requests.size(), 2);
        emit portal.pictureTaken(portal.requests.first(), testPicture(QSize(1280, 720)));
        QVERIFY(!zoom.isVisible());
        portal.answer(portal.requests.last(), testPicture(QSize(1280, 720)));
        QVERIFY(zoom.isVisible());
        QCOMPARE(unavailable.size(), 0);
    }

    // No picture: the magnifier stays hidden and says so, once a show.
    void noPictureNoMagnifier_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("portal refused") << "Refused";
        QTest::newRow("no portal answered") << "NoPortal";
        QTest::newRow("portal's answer not taken") << "BadAnswer";
        QTest::newRow("portal cannot be asked") << "unreachable";
        QTest::newRow("portal's picture of another shape") << "other shape";
        QTest::newRow("X server sent no picture") << "X null";
    }
    void noPictureNoMagnifier()
    {
        QFETCH(QString, how);
        TestDesk desk(oneScreen(), 1.0, QPoint(500, 300));
        std::unique_ptr<FakeScreenshotPortal> portal;
        if (how == QLatin1String("X null"))
            DesktopGrab::setTestSource([](const QRect&) { return QPixmap(); });
        else
            portal = std::make_unique<FakeScreenshotPortal>();
        if (how == QLatin1String("unreachable"))
            portal->reachable = false;
        ZoomView zoom;
        QSignalSpy unavailable(&zoom, &ZoomView::pictureUnavailable);
        for (int round = 1; round <= 2; ++round) {
            zoom.show();
            if (portal && portal->reachable) {
                QTRY_COMPARE(portal->requests.size(), round);
                const int id = portal->requests.last();
                if (how == QLatin1String("other shape"))
                    portal->answer(id, testPicture(QSize(1280, 300)));
                else
                    portal->fail(id, ScreenshotPortal::Failure(
                                         QMetaEnum::fromType<ScreenshotPortal::Failure>().keyToValue(qPrintable(how))));
            }
            QTRY_COMPARE(unavailable.size(), round);
            QVERIFY(!zoom.isVisible());
            QVERIFY(!zoom.isShowPending());
        }
    }

    // A black desktop is a picture like any other.
    void blackDesktopShows()
    {
        TestDesk desk(oneScreen(), 1.0, QPoint(500, 300));
        DesktopGrab::setTestSource([](const QRect& area) {
            QPixmap black(area.size());
            black.fill(Qt::black);
            return black;
        });
        ZoomView zoom;
        QSignalSpy unavailable(&zoom, &ZoomView::pictureUnavailable);
        zoom.show();
        QTRY_VERIFY(zoom.isVisible());
        QCOMPARE(unavailable.size(), 0);
    }
};

QTEST_MAIN(TstZoomPicture)
#include "tst_zoompicture.moc"
