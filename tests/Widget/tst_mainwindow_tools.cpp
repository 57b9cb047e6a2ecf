// The tool settings page both ways: what the user sets reaches the presenter
// (stored, or sent to the remote), and what the presenter stores or the
// remote reports is shown without going back.

#include "ColorSlider.h"
#include "MainWindowRig.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The stored value as text; "absent" for a key never stored.
QString storedText(const MainWindowRig& rig, const QString& key)
{
    const QVariant value = rig.settings->value(key);
    return value.isValid() ? value.toString() : QStringLiteral("absent");
}

MainWindowView* viewOf(const MainWindowRig& rig)
{
    return rig.window;
}

const char* familyOf(bool is2k)
{
    return is2k ? "2k" : "1920";
}

const char* familyName(bool is2k)
{
    return is2k ? "2k" : "1920";
}

// The colour of the painted strip at a column, as the user sees it.
QColor stripColumn(const MainWindowForm& ui, int x)
{
    return ui.mSliderDigitalLaserColor->grab().toImage().pixelColor(x, 1);
}

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

QString swatchSheet(bool is2k, const QColor& c)
{
    return QStringLiteral("QLabel{background-color:rgb(%1, %2, %3);border-radius:%4px;}")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(is2k ? 20 : 13);
}

QString dotSheet(bool is2k, const QColor& c)
{
    return QStringLiteral("QLabel{background-color:rgb(%1, %2, %3);border-radius:%4px;}")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(is2k ? 19 : 12);
}

} // namespace

class TestMainWindowTools : public QObject
{
    Q_OBJECT

private slots:
    void userChangeReachesThePresenter_data();
    void userChangeReachesThePresenter();
    void storedValueIsShown_data();
    void storedValueIsShown();
    void magnifierFactorOutsideTheChoicesChecksNone();
    void laserColourComesFromTheStrip_data();
    void laserColourComesFromTheStrip();
    void remoteStateIsShownAndNotSentBack_data();
    void remoteStateIsShownAndNotSentBack();
    void pointerSpeedIsSentOnceAfterTheLastMove_data();
    void pointerSpeedIsSentOnceAfterTheLastMove();
    void reportedPointerSpeedIsNeverSentBack_data();
    void reportedPointerSpeedIsNeverSentBack();
    void laserKind_data();
    void laserKind();
};

void TestMainWindowTools::userChangeReachesThePresenter_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("value"); // a slider's new value; -1 for a click
    QTest::addColumn<QString>("expected"); // "Key=value" stored, or a device call
    const struct
    {
        const char* widget;
        int value;
        const char* expected;
    } rows[] = {
        { "mSliderSplotlight", 160, "SplotlightTranspa=160" },
        { "mSliderSplotlight", 255, "SplotlightTranspa=255" },
        { "mRadioButtonMagnifier0", -1, "MagnifierMutli=1.5" },
        { "mRadioButtonMagnifier2", -1, "MagnifierMutli=3" },
        { "mRadioButtonMagnifier3", -1, "MagnifierMutli=4" },
        { "mRadioButtonMagnifier4", -1, "MagnifierMutli=5" },
        { "mSliderDigitalLaser", 100, "DigitalLaserColor=100" },
        { "mRadioButtonPhysicalLaserLevel1", -1, "setPhysicalLaserLevel(0)" },
        { "mRadioButtonPhysicalLaserLevel2", -1, "setPhysicalLaserLevel(1)" },
        { "mRadioButtonPhysicalLaserLevel3", -1, "setPhysicalLaserLevel(2)" },
        { "mCheckBoxSplotlight", -1, "enableSplotlight(true)" },
        { "mCheckBoxMagnifier", -1, "enableMagnifier(true)" },
        { "mCheckBoxDigitalLaser", -1, "enableDigitallaser(true)" },
    };
    for (const bool is2k : { false, true }) {
        for (const auto& row : rows) {
            QTest::addRow("%s %s %d", familyName(is2k), row.widget, row.value)
                << is2k << row.widget << row.value << row.expected;
        }
    }
}

void TestMainWindowTools::userChangeReachesThePresenter()
{
    QFETCH(bool, is2k);
    QFETCH(QString, widget);
    QFETCH(int, value);
    QFETCH(QString, expected);
    MainWindowRig rig(familyOf(is2k));
    rig.devices.calls.clear(); // what start-up sent
    rig.devices.open = true;
    rig.devices.model = 3;
    rig.devices.link = 1;

    if (value >= 0) {
        auto* slider = rig.window->findChild<QSlider*>(widget);
        QVERIFY(slider);
        slider->setValue(value);
    } else {
        auto* button = rig.window->findChild<QAbstractButton*>(widget);
        QVERIFY(button);
        button->click();
    }

    if (expected.contains(QLatin1Char('='))) {
        const QStringList keyValue = expected.split(QLatin1Char('='));
        QCOMPARE(storedText(rig, keyValue[0]), keyValue[1]);
        QCOMPARE(rig.devices.calls, QStringList());
    } else {
        QCOMPARE(rig.devices.calls, QStringList { expected });
    }
}

void TestMainWindowTools::storedValueIsShown_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("checkedRadio");
    const struct
    {
        int alpha;
        const char* percent;
        double factor;
        const char* radio;
    } rows[] = {
        { 55, "0%", 1.5, "mRadioButtonMagnifier0" },  { 56, "0%", 3, "mRadioButtonMagnifier2" },
        { 155, "50%", 4, "mRadioButtonMagnifier3" },  { 100, "22%", 5, "mRadioButtonMagnifier4" },
        { 255, "100%", 2, "mRadioButtonMagnifier1" },
    };
    for (const bool is2k : { false, true }) {
        for (const auto& row : rows) {
            QTest::addRow("%s %d x%g", familyName(is2k), row.alpha, row.factor)
                << is2k << row.alpha << row.percent << row.factor << row.radio;
        }
    }
}

// A value stored through the presenter (as a tool key would) moves the
// widgets; the value stays what was stored.
void TestMainWindowTools::storedValueIsShown()
{
    QFETCH(bool, is2k);
    QFETCH(int, alpha);
    QFETCH(QString, percent);
    QFETCH(double, factor);
    QFETCH(QString, checkedRadio);
    MainWindowRig rig(familyOf(is2k), { { "SplotlightTranspa", 200 }, { "MagnifierMutli", 1.5 } });
    rig.devices.calls.clear(); // what start-up sent
    QCOMPARE(rig.ui.mSliderSplotlight->value(), 200);
    QVERIFY(rig.ui.mRadioButtonMagnifier0->isChecked());

    rig.window->presenter()->setSplotlightTranspa(alpha);
    rig.window->presenter()->setMagnifierMutli(factor);

    QCOMPARE(rig.ui.mSliderSplotlight->value(), alpha);
    QCOMPARE(rig.ui.mLabelSplotlightValue->text(), percent);
    QCOMPARE(storedText(rig, QStringLiteral("SplotlightTranspa")), QString::number(alpha));
    auto* radio = rig.window->findChild<QRadioButton*>(checkedRadio);
    QVERIFY(radio->isChecked());
    QCOMPARE(storedText(rig, QStringLiteral("MagnifierMutli")), QString::number(factor));
    QCOMPARE(rig.devices.calls, QStringList());
}

void TestMainWindowTools::magnifierFactorOutsideTheChoicesChecksNone()
{
    for (const bool is2k : { false, true }) {
        MainWindowRig rig(familyOf(is2k), { { "MagnifierMutli", 3 } });
        rig.devices.calls.clear(); // what start-up sent
        QVERIFY(rig.ui.mRadioButtonMagnifier2->isChecked());
        viewOf(rig)->setMagnifierMutli(2.5);
        QVERIFY(rig.ui.mRadioButtonMagnifier2->isChecked());
        QCOMPARE(storedText(rig, QStringLiteral("MagnifierMutli")), QStringLiteral("3"));
    }
}

void TestMainWindowTools::laserColourComesFromTheStrip_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("position"); // -1: the slider's maximum
    for (const bool is2k : { false, true }) {
        for (int position : { 0, 60, 150, -1 })
            QTest::addRow("%s %d", familyName(is2k), position) << is2k << position;
    }
}

// The colour under the handle is the strip's own pixel in that column, opaque;
// the slider's maximum reads its own column, not the strip's end.
void TestMainWindowTools::laserColourComesFromTheStrip()
{
    QFETCH(bool, is2k);
    QFETCH(int, position);
    MainWindowRig rig(familyOf(is2k));
    rig.devices.calls.clear(); // what start-up sent
    const MainWindowForm& ui = rig.ui;
    const int maximum = is2k ? 455 : 284;
    QCOMPARE(viewOf(rig)->digitalLaserColorMaximum(), maximum);
    if (position < 0)
        position = maximum;

    const QColor strip = stripColumn(ui, position);
    const QColor read = viewOf(rig)->digitalLaserColorAt(position);
    QVERIFY(read.isValid());
    QCOMPARE(read.alpha(), 255);
    // The lone pixel may be antialiased a little differently from the whole strip.
    QVERIFY2(near(read, strip), qPrintable(read.name() + QLatin1Char(' ') + strip.name()));
    if (position == maximum)
        QVERIFY(!near(read, stripColumn(ui, ui.mSliderDigitalLaserColor->width() - 1)));

    // Moved by the user: both previews take the colour and it is stored.
    ui.mSliderDigitalLaser->setValue(position == 0 ? 1 : 0);
    ui.mSliderDigitalLaser->setValue(position);
    QCOMPARE(ui.mLabelDigitalLaserCurColor->styleSheet(), swatchSheet(is2k, read));
    QCOMPARE(ui.mLabelModeSettingsDigitalLaserTest->styleSheet(), dotSheet(is2k, read));
    QCOMPARE(storedText(rig, QStringLiteral("DigitalLaserColor")), QString::number(position));

    // Outside the strip there is no colour.
    QVERIFY(!viewOf(rig)->digitalLaserColorAt(ui.mSliderDigitalLaserColor->width() + 5).isValid());
}

void TestMainWindowTools::remoteStateIsShownAndNotSentBack_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addRow("1920") << false;
    QTest::addRow("2k") << true;
}

// Reports of the remote's switches and laser level set the widgets through
// the view; nothing goes back to the remote.
void TestMainWindowTools::remoteStateIsShownAndNotSentBack()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(familyOf(is2k));
    rig.devices.calls.clear(); // what start-up sent
    rig.devices.open = true;
    rig.devices.model = 3;
    const MainWindowForm& ui = rig.ui;

    emit rig.devices.signalDeviceSplotlight(true);
    emit rig.devices.signalDeviceMagnifier(true);
    emit rig.devices.signalDeviceDigitallaser(true);
    QVERIFY(ui.mCheckBoxSplotlight->isChecked());
    QVERIFY(ui.mCheckBoxMagnifier->isChecked());
    QVERIFY(ui.mCheckBoxDigitalLaser->isChecked());
    emit rig.devices.signalDeviceMagnifier(false);
    QVERIFY(!ui.mCheckBoxMagnifier->isChecked());

    QRadioButton* const levels[] = { ui.mRadioButtonPhysicalLaserLevel1, ui.mRadioButtonPhysicalLaserLevel2,
                                     ui.mRadioButtonPhysicalLaserLevel3 };
    for (int level : { 2, 0, 1 }) {
        emit rig.devices.signalDevicePhysicalLaserLevel(level);
        QVERIFY(levels[level]->isChecked());
    }
    // Levels the remote does not have change nothing.
    viewOf(rig)->setPhysicalLaserLevel(5);
    viewOf(rig)->setPhysicalLaserLevel(-1);
    QVERIFY(levels[1]->isChecked());

    viewOf(rig)->setDigitalLaserEnabled(false);
    QVERIFY(!ui.mCheckBoxDigitalLaser->isEnabled());
    viewOf(rig)->setDigitalLaserEnabled(true);
    QVERIFY(ui.mCheckBoxDigitalLaser->isEnabled());

    QCOMPARE(rig.devices.calls, QStringList());
}

void TestMainWindowTools::pointerSpeedIsSentOnceAfterTheLastMove_data()
{
    remoteStateIsShownAndNotSentBack_data();
}

void TestMainWindowTools::pointerSpeedIsSentOnceAfterTheLastMove()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(familyOf(is2k));
    rig.devices.calls.clear(); // what start-up sent
    rig.devices.open = true;
    QSlider* slider = rig.ui.mSliderMouseResolution;
    QTimer* pause = rig.window->mouseResolutionTimer();
    QCOMPARE(pause->interval(), 1000);
    QVERIFY(pause->isSingleShot());

    // Held long while the moves follow each other, with events between
    // them; each move starts the pause over.
    // (Precise, as Qt counts a coarse timer this long in whole seconds.)
    const Qt::TimerType type = pause->timerType();
    pause->setTimerType(Qt::PreciseTimer);
    pause->setInterval(600000);
    for (int value : { 3, 7, 12, 9 }) {
        const int left = pause->isActive() ? pause->remainingTime() : -1;
        slider->setValue(value);
        QVERIFY(pause->isActive());
        if (left >= 0)
            QVERIFY2(pause->remainingTime() > left, qPrintable(QString::number(left)));
        QTest::qWait(100);
        QCOMPARE(rig.devices.calls, QStringList());
    }
    // Its own second sends the last value, once.
    QElapsedTimer sinceLastMove;
    sinceLastMove.start();
    pause->setTimerType(type);
    pause->setInterval(1000); // restarts it
    QTRY_VERIFY_WITH_TIMEOUT(!rig.devices.calls.isEmpty(), 30000);
    QVERIFY2(sinceLastMove.elapsed() >= 950, qPrintable(QString::number(sinceLastMove.elapsed())));
    QTest::qWait(100);
    QCOMPARE(rig.devices.calls, QStringList { QStringLiteral("setCpi(9, 11)") });
}

void TestMainWindowTools::reportedPointerSpeedIsNeverSentBack_data()
{
    remoteStateIsShownAndNotSentBack_data();
}

// The speed the remote reports is shown, capped at the slider's end, with
// the raw value beside it; it is not sent back to the remote.
void TestMainWindowTools::reportedPointerSpeedIsNeverSentBack()
{
    QFETCH(bool, is2k);
    MainWindowRig rig(familyOf(is2k));
    rig.devices.calls.clear(); // what start-up sent
    rig.devices.open = true;
    const MainWindowForm& ui = rig.ui;

    viewOf(rig)->setMouseResolution(20);
    QCOMPARE(ui.mSliderMouseResolution->value(), 16);
    QCOMPARE(ui.mEditCurValue->text(), QStringLiteral("20"));

    emit rig.devices.signalCpi(5, 7, 7, 7);
    QCOMPARE(ui.mSliderMouseResolution->value(), 5);
    QCOMPARE(ui.mEditCurValue->text(), QStringLiteral("7"));
    QCOMPARE(ui.mEditCurValue2->text(), QStringLiteral("5"));

    // The single-shot timer would have fired after 1000 ms.
    QTest::qWait(1400);
    QCOMPARE(rig.devices.calls, QStringList());

    // The user's own moves are still sent.
    ui.mSliderMouseResolution->setValue(8);
    QTRY_COMPARE_WITH_TIMEOUT(rig.devices.calls, QStringList { QStringLiteral("setCpi(8, 10)") }, 30000);
}

void TestMainWindowTools::laserKind_data()
{
    QTest::addColumn<bool>("is2k");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("physical");
    QTest::addColumn<int>("panelBefore");
    QTest::addColumn<int>("panelAfter");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("laserPicture"); // empty: unchanged
    const struct
    {
        int language, model;
        bool physical;
        int before, after;
        const char* text;
        const char* manual;
        const char* picture;
    } rows[] = {
        { 0, 3, true, 2, 3, "物理激光", "manual_tx300_zh_red", "image_red_laser" },
        { 1, 4, true, 2, 3, "Green Laser", "manual_tx400_en_green", "image_green_laser" },
        { 1, 3, true, 2, 3, "Red Laser", "manual_tx300_en_red", "image_red_laser" },
        // The spotlight and magnifier panels stay where they are.
        { 1, 4, true, 0, 0, "Green Laser", "manual_tx400_en_green", "" },
        { 0, 3, false, 3, 2, "数码激光", "manual_tx300_zh_digital", "" },
        { 1, 4, false, 3, 2, "Digital Laser", "manual_tx300_en_digital", "" },
        { 1, 3, false, 1, 1, "Digital Laser", "manual_tx300_en_digital", "" },
    };
    for (const bool is2k : { false, true }) {
        for (const auto& row : rows) {
            QTest::addRow("%s lang %d model %d %s from %d", familyName(is2k), row.language, row.model,
                          row.physical ? "physical" : "digital", row.before)
                << is2k << row.language << row.model << row.physical << row.before << row.after << row.text
                << row.manual << row.picture;
        }
    }
}

// The remote's laser kind switches the laser panel, the laser button's text
// and the manual picture; the laser button then opens the matching panel.
void TestMainWindowTools::laserKind()
{
    QFETCH(bool, is2k);
    QFETCH(int, language);
    QFETCH(int, model);
    QFETCH(bool, physical);
    QFETCH(int, panelBefore);
    QFETCH(int, panelAfter);
    QFETCH(QString, buttonText);
    QFETCH(QString, manual);
    QFETCH(QString, laserPicture);
    MainWindowRig rig(familyOf(is2k), { { "ViewLanguage", language }, { "productType", model } });
    rig.devices.calls.clear(); // what start-up sent
    const MainWindowForm& ui = rig.ui;
    QLabel* picture = is2k ? ui.label_46 : ui.label_30;
    QVERIFY(picture);
    const QString blank = QStringLiteral("image: url(:/res2/none.svg);");
    picture->setStyleSheet(blank);
    ui.stackedWidgetModeSettings->setCurrentIndex(panelBefore);

    rig.devices.open = true;
    rig.devices.model = model;
    rig.devices.physicalLaserOn = physical;
    emit rig.devices.signalDevicePhysicalLaser(physical);

    QCOMPARE(ui.stackedWidgetModeSettings->currentIndex(), panelAfter);
    QCOMPARE(ui.mButtonModeSettingsDigitalLaserV1->text(), buttonText);
    QCOMPARE(ui.mLabelFunction->styleSheet(), QStringLiteral("image: url(:/res2/%1.svg);").arg(manual));
    QCOMPARE(picture->styleSheet(),
             laserPicture.isEmpty() ? blank : QStringLiteral("image: url(:/res2/%1.svg);").arg(laserPicture));
    QCOMPARE(ui.mCheckBoxDigitalLaser->isEnabled(), !physical);

    // The laser button follows the same kind.
    ui.mButtonModeSettingsDigitalLaserV1->click();
    QCOMPARE(ui.stackedWidgetModeSettings->currentIndex(), physical ? 3 : 2);
    if (physical) {
        QCOMPARE(picture->styleSheet(),
                 model == 4 ? QStringLiteral("image: url(:/res2/image_green_laser.svg);")
                            : QStringLiteral("image: url(:/res2/image_red_laser.svg);"));
    }
}

QTEST_MAIN(TestMainWindowTools)
#include "tst_mainwindow_tools.moc"
