/*
 * Turns device state into what the main window shows: tray tool tip, battery gauge, status
 * sentence, Bluetooth button, manual picture and settings page. The status updaters store the
 * number in mDeviceStatus and hand colour and sentence to showStatusText(); where the sentence
 * ends in "or", placeBleButton() then puts the button behind it. Sizes come from statusLook(),
 * picked by mFamily.is2k. The three updaters number their states differently, so a stored status
 * has a meaning only together with the updater that set it.
 */
#include "MainWindowBase.h"

#include "DataManager.h"
#include "MainWindowPresenter.h"

#include <QDebug>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <cmath>

namespace {

struct StatusLook
{
    int fontPx;
    // In English placeBleButton() takes the height from here and measures x from the sentence.
    QPoint bleButtonEnglish;
    QPoint bleButtonOther;
    // Bar width in pixels at level 1.0.
    int batteryUnitWidth;
};

const StatusLook kLook1920 = { 15, { 390, 15 }, { 230, 15 }, 25 };
const StatusLook kLook2k = { 24, { 625, 24 }, { 370, 24 }, 37 };

const char* const kOrange = "#FF9E00";
const char* const kGreen = "#01D6C0";

// arg() fills the lowest marker still open, so the size must come before the colour: kLook1920
// with kGreen gives font:15px and color:#01D6C0.
QString statusSheet(const StatusLook& look, const char* colour)
{
    return QStringLiteral("QLabel{font:%1px \"汉仪旗黑-55S\";color:%2;}")
        .arg(look.fontPx)
        .arg(QLatin1String(colour));
}

} // namespace

static const StatusLook& statusLook(bool is2k)
{
    return is2k ? kLook2k : kLook1920;
}

// Types 1 and 2 add a second line to the title; a type outside 0 to 2 leaves the present tip.
void MainWindowBase::setTrayToolTip(int type)
{
    // onQuitAction() clears this pointer, so a notice that comes later must stop here.
    if (!mSystemTrayIcon)
        return;
    const QString title = QStringLiteral("远澜翻页笔工具");
    switch (type) {
    case 0:
        mSystemTrayIcon->setToolTip(title);
        break;
    case 1:
        mSystemTrayIcon->setToolTip(title + QStringLiteral("\n打开数据设备失败！"));
        break;
    case 2:
        mSystemTrayIcon->setToolTip(title + QStringLiteral("\n非授权设备！"));
        break;
    default:
        break;
    }
}

// The class indexes both tables (0 green, 1 grey, 2 red), so they must keep the same order.
void MainWindowBase::setBatteryStyle(int levelClass)
{
    static const char* const outlines[] = { "QLabel{image: url(:/res1/image_bat_green.svg);}",
                                            "QLabel{image: url(:/res1/image_bat_grey.svg);}",
                                            "QLabel{image: url(:/res1/image_bat_red.svg);}" };
    static const char* const bars[]
        = { "QLabel{background-color:#01D6C0;}", "QLabel{background-color:#D8D8D8;}",
            "QLabel{background-color:#F30000;}" };
    if (levelClass < 0 || levelClass > 2)
        return;
    mUi.mLabelBatteryImage->setStyleSheet(QLatin1String(outlines[levelClass]));
    mUi.mLabelBatteryImage1->setStyleSheet(QLatin1String(bars[levelClass]));
}

// The level is a fraction of full: 0.5 with a unit width of 25 gives 12 pixels, the rest cut off,
// and the grey class. Green starts at 0.9, red lies below 0.2.
void MainWindowBase::updateBatteryLevel(int unused, double level)
{
    Q_UNUSED(unused)
    QLabel* bar = mUi.mLabelBatteryImage1;
    // A level that is not a number gives an empty bar rather than an undefined width.
    const int width = std::isfinite(level) ? int(level * statusLook(mFamily.is2k).batteryUnitWidth) : 0;
    bar->resize(width, bar->height());
    // A NaN compares false with both bounds and lands in the red class.
    const int levelClass = level >= 0.9 ? 0 : (level >= 0.2 ? 1 : 2);
    setBatteryStyle(levelClass);
    bar->show();
}

// Sets both the font and the text that afterStatusText() measures, so it must run before
// placeBleButton().
void MainWindowBase::showStatusText(const char* colour, const char* text)
{
    mUi.mLabelDeviceStatus->setStyleSheet(statusSheet(statusLook(mFamily.is2k), colour));
    mUi.mLabelDeviceStatus->setText(familyText(text));
}

// The button is hidden and the number stored for every status; one outside 0 to 2 keeps the old
// sentence.
void MainWindowBase::updateDeviceStatus(int status)
{
    mUi.mButtonUseBleConnect->hide();
    mDeviceStatus = status;
    switch (status) {
    case 0:
        showStatusText(kOrange, "接收器未连接，请插入接收器");
        break;
    case 1:
        showStatusText(kOrange, "接收器已连接，请按任意键连接翻页笔");
        break;
    case 2:
        showStatusText(kGreen, "翻页笔已连接");
        break;
    default:
        break;
    }
}

// Here the button is hidden case by case, so an unknown status leaves both it and the sentence
// alone. The bluetooth flag matters for status 1 only; status 3 names the receiver whatever the
// flag says.
void MainWindowBase::updateDeviceStatus1(int status, bool bluetooth)
{
    mDeviceStatus = status;
    switch (status) {
    case 0:
        showStatusText(kOrange, "翻页笔未连接，请插入接收器或");
        placeBleButton();
        break;
    case 1:
        mUi.mButtonUseBleConnect->hide();
        showStatusText(kOrange,
                       bluetooth ? "蓝牙已配对，请按任意键连接翻页笔" : "接收器已连接，请按任意键连接翻页笔");
        break;
    case 2:
        mUi.mButtonUseBleConnect->hide();
        showStatusText(kGreen, "翻页笔已连接");
        break;
    case 3:
        mUi.mButtonUseBleConnect->hide();
        showStatusText(kOrange, "接收器已连接，请按任意键连接翻页笔");
        break;
    default:
        break;
    }
}

void MainWindowBase::updateDeviceStatus2(int status)
{
    qDebug() << "updateDeviceStatus2 " << status;
    mUi.mButtonUseBleConnect->hide();
    mDeviceStatus = status;
    // Indexed by status, so the order of the sentences is the numbering of the states.
    static const char* const texts[] = {
        "接收器未连接，请插入接收器",
        "翻页笔未连接，请插入接收器或",
        "接收器已连接，请按任意键连接翻页笔",
        "蓝牙已配对，请按任意键连接翻页笔",
        "翻页笔已连接",
    };
    // The status is already stored and the button hidden at this point; only the sentence stays as
    // it was.
    if (status < 0 || status > 4)
        return;
    showStatusText(status == 4 ? kGreen : kOrange, texts[status]);
    if (status == 1)
        placeBleButton();
}

void MainWindowBase::placeBleButton()
{
    // The button ends the status sentence, whose length depends on the language.
    const StatusLook& look = statusLook(mFamily.is2k);
    // Language 1 is English; any other value takes the fixed point, which is 230, 15 in the 1920
    // look.
    mUi.mButtonUseBleConnect->move(currentLanguage() == 1 ? afterStatusText(look.bleButtonEnglish.y())
                                                          : look.bleButtonOther);
    mUi.mButtonUseBleConnect->show();
}

QPoint MainWindowBase::afterStatusText(int y) const
{
    // The English sentence goes on after one blank. A place fixed for one
    // font leaves a gap in a narrower one and overlaps in a wider one.
    QLabel* label = mUi.mLabelDeviceStatus;
    // A font from a style sheet reaches a widget when it is polished; without this the old font
    // could be measured.
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    // contentsRect().left() adds the margin inside the label. With the label at 100, no margin, a
    // text 200 wide and a blank of 4, the button lands at x 304.
    const int end = label->x() + label->contentsRect().left() + metrics.horizontalAdvance(label->text());
    return QPoint(end + metrics.horizontalAdvance(QLatin1Char(' ')), y);
}

int MainWindowBase::currentLanguage() const
{
    // While the presenter is being built the store already holds the language.
    if (mPresenter)
        return mPresenter->viewLanguage();
    return settings()->intValue(QStringLiteral("ViewLanguage"), 0);
}

int MainWindowBase::deviceStatus()
{
    return mDeviceStatus;
}

void MainWindowBase::setFunctionImage(const QString& path)
{
    mUi.mLabelFunction->setStyleSheet(QStringLiteral("image: url(%1);").arg(path));
}

void MainWindowBase::showManualZh(int productType)
{
    showManual(productType, 0);
}

void MainWindowBase::showManualEn(int productType)
{
    showManual(productType, 1);
}

// Product 0 gets a written hint, 1 to 4 a picture, and other numbers leave the label as it is.
// Language 1 means English, anything else Chinese.
void MainWindowBase::showManual(int productType, int language)
{
    QLabel* label = mUi.mLabelFunction;
    const bool english = language == 1;
    // The picture lives in the style sheet and the hint in the label's text, so the hint has to be
    // emptied separately.
    auto showPicture = [label](const char* path, bool clearText) {
        label->setStyleSheet(QStringLiteral("image: url(%1);").arg(QLatin1String(path)));
        if (clearText)
            label->setText(QString());
    };
    switch (productType) {
    case 0:
        // This replaces the whole sheet, so a picture shown before goes with it.
        label->setStyleSheet(
            QStringLiteral("font:%1px \"汉仪旗黑-55S\";color:#ffffff").arg(statusLook(mFamily.is2k).fontPx));
        label->setText(
            english ? QStringLiteral("Pointer Not Recognized!\nPlease insert the receiver and turn the "
                                     "slider button to \"ON\".")
                    : QStringLiteral("未识别到翻页笔!\n请插入接收器并将翻页笔开关键拨至“ON”。"));
        break;
    case 1:
        showPicture(english ? ":/res2/manual_tx100_en.svg" : ":/res2/manual_tx100_zh.svg", true);
        break;
    case 2:
        showPicture(english ? ":/res2/manual_tx200_en.svg" : ":/res2/manual_tx200_zh.svg", true);
        break;
    case 3:
    case 4: {
        // No Chinese TX400 pictures: model 4 shows the TX300 ones in Chinese.
        const char* digital
            = english ? ":/res2/manual_tx300_en_digital.svg" : ":/res2/manual_tx300_zh_digital.svg";
        // Without a presenter the kind of laser cannot be asked, so the digital picture is used.
        if (!mPresenter) {
            showPicture(digital, false);
            break;
        }
        const char* physical = english
            ? (productType == 4 ? ":/res2/manual_tx400_en_green.svg" : ":/res2/manual_tx300_en_red.svg")
            : ":/res2/manual_tx300_zh_red.svg";
        // Model 4 in English, for example, shows the green TX400 picture with the physical laser
        // and the TX300 digital one otherwise.
        showPicture(mPresenter->isDevicePhysicalLaser() ? physical : digital, true);
        break;
    }
    default:
        break;
    }
}

// Products 3 and up get page 1 with the S5 and S6 frames; lower numbers get page 0 without them.
void MainWindowBase::setProductTypePage(int productType)
{
    const bool withSwitches = productType > 2;
    mUi.stackedWidgetPenSettings->setCurrentIndex(withSwitches ? 1 : 0);
    mUi.frameS5->setVisible(withSwitches);
    mUi.frameS6->setVisible(withSwitches);
}

void MainWindowBase::setDevicePenType(int penType)
{
    onSelectDevicePenType(penType);
}
