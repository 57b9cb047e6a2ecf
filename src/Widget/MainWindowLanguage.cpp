#include "MainWindowBase.h"

#include "BlackScreenDialogBase.h"
#include "BleConnectDialogBase.h"
#include "GlobalTables.h"
#include "KeyFuncChooser.h"
#include "MainWindowPresenter.h"
#include "SelectDeviceDialogBase.h"
#include "ShowQRCodeDialogBase.h"
#include "UpdateDialogBase.h"
#include "UploadFileStatusDialogBase.h"
#include "ViewLangButtonMenuBase.h"
#include "WindowActivation.h"
#include "WorkModeDialogBase.h"

#include "DataManager.h"
#include "QtCatalogue.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBrowser>

namespace {

const char* const kArrowClosedSheet
    = "QPushButton{border:0px solid gray;image: url(:/res1/image_triagle_white.svg); }";
const char* const kArrowOpenSheet
    = "QPushButton{border:0px solid gray;image: url(:/res1/image_triagle_green.svg); }";

// Where the widgets that depend on the language go, per family; index 0
// Chinese, 1 English.
struct LanguageLayout
{
    int menuDx;
    int menuDy;
    QPoint labelTel[2];
    QPoint labelTel1[2];
    QPoint labelEmail[2];
    QPoint labelEmail1[2];
    QPoint laserLevel1[2];
    QPoint laserLevel2[2];
    QPoint laserLevel3[2];
    QPoint bleButtonPaired[2]; // while the status is 3
    QPoint bleButton[2];
    QSize notesSize[2];
    QPoint notesPos[2];
    int frameWidth[2];
    QPoint frameS5[2];
    QPoint frameS6[2];
};

const LanguageLayout kLayout1920 = {
    16,
    188,
    { { 20, 110 }, { 20, 150 } },
    { { 150, 110 }, { 150, 150 } },
    { { 20, 150 }, { 20, 190 } },
    { { 150, 150 }, { 150, 190 } },
    { { 50, 30 }, { 33, 30 } },
    { { 177, 30 }, { 153, 30 } },
    { { 300, 30 }, { 276, 30 } },
    { { 351, 15 }, { 565, 15 } },
    { { 230, 15 }, { 390, 15 } },
    { { 380, 40 }, { 380, 60 } },
    { { 20, 185 }, { 20, 200 } },
    { 240, 286 },
    { { 510, 43 }, { 490, 43 } },
    { { 510, 198 }, { 490, 198 } },
};

const LanguageLayout kLayout2k = {
    25,
    291,
    { { 32, 160 }, { 32, 240 } },
    { { 240, 160 }, { 240, 240 } },
    { { 32, 224 }, { 32, 304 } },
    { { 240, 224 }, { 240, 304 } },
    { { 90, 60 }, { 50, 60 } },
    { { 275, 60 }, { 240, 60 } },
    { { 463, 60 }, { 436, 60 } },
    { { 561, 24 }, { 895, 24 } },
    { { 370, 24 }, { 625, 24 } },
    { { 590, 60 }, { 590, 80 } },
    { { 30, 245 }, { 30, 260 } },
    { 355, 430 },
    { { 810, 75 }, { 810, 75 } },
    { { 810, 317 }, { 810, 317 } },
};

// A whole number as the countdown edit holds it; 0 when it holds none.
int minutesOf(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

QString minuteUnit(const QString& text)
{
    return minutesOf(text) < 2 ? QStringLiteral("min") : QStringLiteral("mins");
}

void setFrameWidth(QWidget* frame, int width, const QPoint& pos)
{
    frame->resize(width, frame->height());
    frame->move(pos);
}

} // namespace

void MainWindowBase::onButtonSelectViewLanguage()
{
    ViewLangButtonMenuBase* menu = mFamily.viewLangButtonMenu();
    if (mIsLangMenuShown) {
        mIsLangMenuShown = false;
        menu->hide();
        mUi.mButtonSelectViewLanguage1->setStyleSheet(QLatin1String(kArrowClosedSheet));
        return;
    }
    mIsLangMenuShown = true;
    if (!menu->isHidden())
        return;
    const LanguageLayout& layout = mFamily.is2k ? kLayout2k : kLayout1920;
    const QPushButton* arrow = mUi.mButtonSelectViewLanguage1;
    const int left = x() + arrow->x() + arrow->width() / 2 - menu->width() / 2 + layout.menuDx;
    const int top = y() + (mUi.mButtonSelectViewLanguage->height() - 1) + layout.menuDy;
    menu->move(left, top);
    menu->show();
    mUi.mButtonSelectViewLanguage1->setStyleSheet(QLatin1String(kArrowOpenSheet));
}

void MainWindowBase::closeLanguageMenu()
{
    mIsLangMenuShown = false;
    ViewLangButtonMenuBase* menu = mFamily.viewLangButtonMenu ? mFamily.viewLangButtonMenu() : nullptr;
    if (!menu || menu->isHidden())
        return;
    menu->hide();
    mUi.mButtonSelectViewLanguage1->setStyleSheet(QLatin1String(kArrowClosedSheet));
}

void MainWindowBase::closeLanguageMenuOnPress(QObject* watched, const QPoint& global)
{
    ViewLangButtonMenuBase* menu = mFamily.viewLangButtonMenu ? mFamily.viewLangButtonMenu() : nullptr;
    if (!menu || menu->isHidden() || menu->geometry().contains(global))
        return;
    // The language button closes it itself, on its click; closed here, the
    // click would open it again.
    if (watched == mUi.mButtonSelectViewLanguage)
        return;
    // Only as a widget receives the press: the window system's window gets
    // it first, before it is known which widget is under it.
    if (!watched || !watched->isWidgetType())
        return;
    closeLanguageMenu();
}

void MainWindowBase::closeLanguageMenuOnFocusLoss()
{
    ViewLangButtonMenuBase* menu = mFamily.viewLangButtonMenu ? mFamily.viewLangButtonMenu() : nullptr;
    if (!menu || menu->isHidden())
        return;
    // The toolkit takes the program as inactive while the focus moves
    // between two of its windows (the drop-down opening or clicked) until it
    // hears of the move; the server already knows where the focus is.
    bool here = false;
    if (WindowActivation::instance()->focusIsHere(&here) && here)
        return;
    closeLanguageMenu();
}

void MainWindowBase::onSwitchToEnglish()
{
    qDebug() << "signalEnlish";
    applyChosenLanguage(1);
}

void MainWindowBase::onSwitchToChinese()
{
    qDebug() << "signalSimChinese";
    applyChosenLanguage(0);
}

void MainWindowBase::applyChosenLanguage(int language)
{
    // Everything in the switch takes the language from its argument: the
    // setting is stored only afterwards.
    static_cast<MainWindowView*>(this)->changeViewLanguage(language);
    mPresenter->setViewLanguage(language);
    if (language == 1)
        showManualEn(mPresenter->productType());
    else
        showManualZh(mPresenter->productType());
    mUi.mButtonSelectViewLanguage1->setStyleSheet(QLatin1String(kArrowClosedSheet));
    mIsLangMenuShown = false;
}

void MainWindowBase::changeViewLanguage(int language)
{
    if (language != 0 && language != 1)
        return;
    const bool english = language == 1;
    const LanguageLayout& layout = mFamily.is2k ? kLayout2k : kLayout1920;

    // The form's re-translation puts its own minutes back.
    const QString minutes = mUi.mEditCountdownTime->text();

    // Taken out first, so that a repeated English switch leaves it installed
    // once.
    QCoreApplication::removeTranslator(&mTranslator);
    QCoreApplication::removeTranslator(&mQtTranslator);
    if (QtCatalogue::load(mQtTranslator, language))
        QCoreApplication::installTranslator(&mQtTranslator);
    if (english) {
        // A file that does not load still leaves the English layout in
        // place, with the texts as written.
        mTranslator.load(QStringLiteral(":/res_lang/") + gLanguages[1].qmFile);
        QCoreApplication::installTranslator(&mTranslator);
    }

    retranslateAll();

    mUi.mButtonSelectViewLanguage->setText(english ? familyText("English") + QStringLiteral("  ")
                                                   : familyText("中文"));

    mUi.mLabelTel->move(layout.labelTel[language]);
    mUi.mLabelTel1->move(layout.labelTel1[language]);
    mUi.mLabelEmail->move(layout.labelEmail[language]);
    mUi.mLabelEmail1->move(layout.labelEmail1[language]);
    mUi.mRadioButtonPhysicalLaserLevel1->move(layout.laserLevel1[language]);
    mUi.mRadioButtonPhysicalLaserLevel2->move(layout.laserLevel2[language]);
    mUi.mRadioButtonPhysicalLaserLevel3->move(layout.laserLevel3[language]);

    mUi.mEditCountdownTime->setText(minutes);

    // The countdown handler compares the button's text with exactly these.
    if (english)
        mUi.mButtonStartCountdown->setText(mIsCountdown ? QStringLiteral("Stop") : QStringLiteral("Start"));
    else
        mUi.mButtonStartCountdown->setText(mIsCountdown ? QStringLiteral("关闭倒计时")
                                                        : QStringLiteral("开启倒计时"));

    const QPoint ble = mDeviceStatus == 3 ? layout.bleButtonPaired[language] : layout.bleButton[language];
    // Shown, the link goes on from the English status text.
    mUi.mButtonUseBleConnect->move(english && !mUi.mButtonUseBleConnect->isHidden() ? afterStatusText(ble.y())
                                                                                    : ble);

    mUi.textBrowser_9->resize(layout.notesSize[language]);
    mUi.textBrowser->move(layout.notesPos[language]);

    setFrameWidth(mUi.frameS5, layout.frameWidth[language], layout.frameS5[language]);
    setFrameWidth(mUi.frameS6, layout.frameWidth[language], layout.frameS6[language]);

    mKeyFuncComboBoxS5Click->retranslate(language);
    mKeyFuncComboBoxS5LongPress->retranslate(language);
    mKeyFuncComboBoxS6Click->retranslate(language);
    mKeyFunc2ComboBoxS6LongPress->retranslate(language);
    mUi.stackedWidgetS5Click->resize(mKeyFuncComboBoxS5Click->size());
    mUi.stackedWidgetS5LongPress->resize(mKeyFuncComboBoxS5LongPress->size());
    mUi.stackedWidgetS6Click->resize(mKeyFuncComboBoxS6Click->size());
    mUi.stackedWidgetS6LongPress->resize(mKeyFunc2ComboBoxS6LongPress->size());

    mUi.mLabelTime->setText(english ? minuteUnit(mUi.mEditCountdownTime->text()) : QStringLiteral("分钟"));

    if (mPresenter) {
        const bool physical = mPresenter->isDevicePhysicalLaser();
        QString laser;
        if (english)
            laser = !physical                    ? QStringLiteral("Digital Laser")
                : mPresenter->productType() == 4 ? QStringLiteral("Green Laser")
                                                 : QStringLiteral("Red Laser");
        else
            laser = physical ? QStringLiteral("物理激光") : QStringLiteral("数码激光");
        mUi.mButtonModeSettingsDigitalLaserV1->setText(laser);
    }

    mFamily.bleConnectDialog()->setLanguage(language);

    if (mPresenter)
        loadKeyFuncSettings();
}

void MainWindowBase::retranslateAll()
{
    // The form's re-translation would put its designer title back, which
    // task bars and window switchers show.
    const QString title = windowTitle();
    ui->retranslate(this);
    setWindowTitle(title);
    mQuitAction->setText(familyText("退出"));
    mUi.mLabelShowVersion->setText(QStringLiteral("%1").arg(QLatin1String(MainWindowPresenter::kAppVersion)));

    // While the presenter is still being built, the store it reads from.
    const int alpha = mPresenter ? mPresenter->splotlightTranspa()
                                 : settings()->intValue(QStringLiteral("SplotlightTranspa"), 155);
    mUi.mLabelSplotlightValue->setText(QStringLiteral("%1%").arg(int((alpha - 55) / 200.0 * 100)));

    static_cast<MainWindowView*>(this)->updateDeviceStatus2(mDeviceStatus);

    // Each through its accessor, so that a dialog not there yet is created
    // here, hidden.
    mFamily.blackScreen()->retranslate();
    mFamily.showQRCodeDialog()->retranslate();
    mFamily.updateDialog()->retranslate();
    mFamily.uploadFileStatusDialog()->retranslate();
    mFamily.viewLangButtonMenu()->retranslate();
    mFamily.selectDeviceDialog()->retranslate();
    mFamily.workModeDialog()->retranslate();

    mFamily.setKeyFuncTitle(mKeyFuncComboBoxS5Click, familyText("短按 :"));
    mKeyFuncComboBoxS5Click->setDefaultText(familyText("唤醒标注（默认）"), familyText("唤醒标注"));
    mKeyFuncComboBoxS5Click->setDisableText(familyText("关闭按键功能"));
    mFamily.setKeyFuncTitle(mKeyFuncComboBoxS5LongPress, familyText("长按 :"));
    mKeyFuncComboBoxS5LongPress->setDefaultText(familyText("使用标注（默认）"), familyText("使用标注"));
    mKeyFuncComboBoxS5LongPress->setDisableText(familyText("关闭按键功能"));
    mFamily.setKeyFuncTitle(mKeyFuncComboBoxS6Click, familyText("短按 :"));
    mKeyFuncComboBoxS6Click->setDefaultText(familyText("擦除标注（默认）"), familyText("擦除标注"));
    mKeyFuncComboBoxS6Click->setDisableText(familyText("关闭按键功能"));

    // The form's texts put the upload button back to idle; an upload that is
    // still running keeps its cancel button.
    if (mUploadState == 1)
        setUploadButtonState(1);
}

void MainWindowBase::onEditCountdownTimeTextChanged(QString text)
{
    if (mPresenter && mPresenter->viewLanguage() == 1)
        mUi.mLabelTime->setText(minuteUnit(text));
}
