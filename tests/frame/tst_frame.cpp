/*
 * Checks four parts of the window frame: the choice of layout by screen width, the lookup tables
 * for devices and languages, the proxy style and the interface font. The layout and device tests
 * are driven by rows from their _data slots, while the style test compares rendered images pixel
 * by pixel. No state is kept between the slots, so they can run in any order.
 */
#include "AppFont.h"
#include "AppPaths.h"
#include "GlobalTables.h"
#include "KProxyStyle.h"
#include "WindowLayout.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

#include <memory>

class TestFrame : public QObject
{
    Q_OBJECT
private:
    // Both styles are drawn through this one path, so two images differ only if the styles draw
    // differently. The caller chooses the option's subclass to suit the element; its rect, palette
    // and state are overwritten here.
    static QImage paint(const QStyle& style, QStyle::PrimitiveElement element, QStyleOption& option)
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        option.rect = QRect(4, 4, 32, 32);
        option.palette = style.standardPalette();
        // Some styles show focus only after keyboard use, so both focus flags are set.
        option.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        QPainter painter(&image);
        style.drawPrimitive(element, &option, &painter);
        painter.end();
        return image;
    }

private slots:
    void layoutChoice_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("no screen") << 0 << false;
        QTest::newRow("1366") << 1366 << false;
        QTest::newRow("1920") << 1920 << false;
        // The limit itself still gets the smaller layout; 2049 is the first width to get the 2k
        // one.
        QTest::newRow("2048 exactly") << 2048 << false;
        QTest::newRow("2049") << 2049 << true;
        QTest::newRow("2560") << 2560 << true;
        QTest::newRow("3840") << 3840 << true;
    }
    void layoutChoice()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QCOMPARE(chooseWindowLayout(width) == WindowLayout::Layout2k, wide);
    }

    void deviceModelLookup_data()
    {
        QTest::addColumn<int>("vid");
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("productType"); // 0: not supported
        QTest::newRow("TX100") << 0x0615 << 0x3000 << 1;
        QTest::newRow("TX200") << 0x0618 << 0x3000 << 2;
        QTest::newRow("TX300") << 0x0211 << 0x0001 << 3;
        QTest::newRow("TX400") << 0x0211 << 0x0002 << 4;
        // Two models share this vendor id, so a lookup by vendor alone would wrongly find one
        // here.
        QTest::newRow("shared vid, other pid") << 0x0211 << 0x0003 << 0;
        QTest::newRow("ids swapped") << 0x3000 << 0x0615 << 0;
        QTest::newRow("unknown") << 0x046d << 0xc52b << 0;
    }
    void deviceModelLookup()
    {
        QFETCH(int, vid);
        QFETCH(int, pid);
        QFETCH(int, productType);
        const DeviceModelInfo* row = findDeviceModel(vid, pid);
        // A null row counts as 0, which lets unsupported ids go through the same comparison.
        QCOMPARE(row ? row->productType : 0, productType);
        if (!row)
            return;
        // The interface id names the same vendor and product.
        const QString ids = QStringLiteral("vid_%1&pid_%2&mi_")
                                .arg(vid, 4, 16, QLatin1Char('0'))
                                .arg(pid, 4, 16, QLatin1Char('0'));
        // Ids are padded to four lower-case hex digits: 0x0615 and 0x3000 give
        // "vid_0615&pid_3000&mi_".
        QVERIFY2(row->hardwareId.startsWith(ids), qPrintable(row->hardwareId));
        QCOMPARE(row->itemNumber, QStringLiteral("07100%1").arg(productType));
    }

    void languageTable()
    {
        QCOMPARE(gLanguages[0].language, int(QLocale::Chinese));
        QCOMPARE(gLanguages[1].language, int(QLocale::English));
        QCOMPARE(gLanguages[1].qmFile, QStringLiteral("lang_En.qm"));
    }

    // No focus rectangle anywhere; every other element as the base style draws it.
    void styleDropsOnlyFocusRect()
    {
        KProxyStyle style;
        // A second, unwrapped instance of the style the proxy builds on, found by its name, serves
        // as the reference.
        std::unique_ptr<QStyle> base(QStyleFactory::create(style.baseStyle()->objectName()));
        QVERIFY(base);

        QStyleOptionFocusRect focus;
        QImage blank(40, 40, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        QVERIFY(paint(*base, QStyle::PE_FrameFocusRect, focus) != blank); // the base does draw one
        QCOMPARE(paint(style, QStyle::PE_FrameFocusRect, focus), blank);

        QStyleOptionButton box;
        const QImage drawn = paint(style, QStyle::PE_IndicatorCheckBox, box);
        // Two blank images would also compare equal, so the check box must first leave a mark.
        QVERIFY(drawn != blank);
        QCOMPARE(drawn, paint(*base, QStyle::PE_IndicatorCheckBox, box));
    }

    // Without the shipped font file the interface family still renders Chinese.
    void interfaceFontRendersChinese()
    {
        if (QFile::exists(AppPaths::resDir() + "/HYQiHei-55S.otf"))
            QSKIP("the shipped font is present");
        registerApplicationFont();
        QFont font(QString::fromUtf8("汉仪旗黑-55S"));
        font.setPixelSize(14);
        // QFontInfo reports the family actually matched, not the one asked for.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
        const QFontMetrics metrics(font);
        for (const QChar c : QString::fromUtf8("退出简体中文"))
            QVERIFY(metrics.inFont(c));
    }
};

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
