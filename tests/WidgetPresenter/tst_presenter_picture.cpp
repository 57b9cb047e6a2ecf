// The remote's magnifier key where the desktop's picture comes from the
// portal: the lens shows the portal's pixels once they come; where the
// portal refuses, the magnifier stays hidden and the presenter is told once.

#include "CursorPosition.h"
#include "FakeScreenshotPortal.h"
#include "LogCapture.h"
#include "PresenterRig.h"
#include "ScreenLayout.h"
#include "ScreenNotice.h"

#include <QtTest>

class TstPresenterPicture : public QObject
{
    Q_OBJECT

    static constexpr QRgb kDesktop = 0xff0ac85a;

private slots:
    void initTestCase()
    {
        LogCapture::install();
        ScreenLayout::setTestLayout({ QRect(0, 0, 1280, 720) });
        CursorPosition::setTestCursor(QPoint(640, 360));
    }
    void cleanupTestCase()
    {
        ScreenLayout::clearTestLayout();
        CursorPosition::clearTestCursor();
    }

    void lensShowsThePortalsPicture()
    {
        PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 4 } });
        FakeScreenshotPortal portal;
        ZoomView* zoom = rig.presenter->zoomView();
        emit rig.devices.signalKeyEvent(138, 1);
        QTRY_COMPARE(portal.requests.size(), 1);
        QVERIFY(!zoom->isVisible());
        QCOMPARE(rig.shownTools(), QStringLiteral("magnifier")); // on its way

        QImage desktop(1280, 720, QImage::Format_RGB32);
        desktop.fill(kDesktop);
        desktop.setPixel(640, 360, qRgb(250, 20, 20)); // under the pointer, magnified
        portal.answer(portal.requests.first(), desktop);
        QVERIFY(zoom->isVisible());
        QImage shown(zoom->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        zoom->render(&shown);
        const QPoint lens = zoom->position();
        QCOMPARE(shown.pixel(lens + QPoint(zoom->radius() / 2, 0)), kDesktop);
        // The one red pixel, magnified, covers the lens's middle.
        QCOMPARE(shown.pixel(lens), qRgb(250, 20, 20));
        // Outside the lens: no desktop (the veil over what is below).
        QVERIFY(shown.pixel(lens + QPoint(zoom->radius() + 30, 0)) != kDesktop);
        QVERIFY(!rig.presenter->screenNotice());

        emit rig.devices.signalKeyEvent(139, 1);
        QVERIFY(!zoom->isVisible());
    }

    // The portal refuses at every press: the notice and its log line come
    // with the first, in the program's language; later presses say nothing.
    void refusalSaidOnce_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << 1
                                 << "The desktop's picture is not available in this session: "
                                    "the magnifier cannot show.";
        QTest::newRow("Chinese") << 0 << "此会话中无法获取桌面画面，放大镜无法显示。";
    }
    void refusalSaidOnce()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        PresenterRig rig({ { "IsAppFirstStart", false }, { "productType", 4 }, { "ViewLanguage", language } });
        FakeScreenshotPortal portal;
        LogCapture::lines().clear();
        for (int press = 1; press <= 3; ++press) {
            emit rig.devices.signalKeyEvent(138, 1);
            QTRY_COMPARE(portal.requests.size(), press);
            portal.fail(portal.requests.last(), ScreenshotPortal::Failure::Refused);
            QVERIFY(!rig.presenter->zoomView()->isVisible());
            QCOMPARE(rig.shownTools(), QString());
            ScreenNotice* notice = rig.presenter->screenNotice();
            QVERIFY(notice);
            if (press == 1) {
                QVERIFY(notice->isVisible());
                QCOMPARE(notice->text(), text);
                notice->hide();
            } else {
                QVERIFY(!notice->isVisible());
            }
            emit rig.devices.signalKeyEvent(139, 1);
        }
        const QStringList said = LogCapture::lines().filter(QStringLiteral("not available in this session"));
        QCOMPARE(said.size(), 1);
    }
};

QTEST_MAIN(TstPresenterPicture)
#include "tst_presenter_picture.moc"
