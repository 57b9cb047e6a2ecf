#include "MainWindowBase.h"

#include "BlackScreenDialogBase.h"
#include "ColorSlider.h"
#include "DataManager.h"
#include "FamilyText.h"
#include "MainWindowPresenter.h"
#include "ModeRegionWidget.h"

#include "SelectDeviceDialogBase.h"
#include "ShowQRCodeDialogBase.h"
#include "ViewLangButtonMenuBase.h"
#include "WindowActivation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QSlider>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWindow>

MainWindowBase::MainWindowBase(const MainWindowFamily& family, QWidget* parent, IDeviceManager* devices,
                               DataManager* settings)
    : QMainWindow(parent)
    , mFamily(family)
    , mSettings(settings ? settings : DataManager::instance())
{
    ui = mFamily.setupForm(this);
    mUi = MainWindowForm::find(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowTitle(QStringLiteral("Slidewand"));
    registerUsbNative();
    qApp->installEventFilter(this);
    mUi.mSliderSplotlight->installEventFilter(this);
    mUi.mSliderMouseResolution->installEventFilter(this);
    initKeyFuncComboBox();
    initSystemTray();
    if (mFamily.is2k)
        qDebug() << "MainWindow2k " << QThread::currentThreadId();

    // The presenter calls back into this window before its constructor
    // returns, while mPresenter is still null.
    mPresenter = new MainWindowPresenter(this, devices, settings);
    initTimer();
}

MainWindowBase::~MainWindowBase()
{
    if (mSystemTrayIcon) {
        mSystemTrayIcon->deleteLater();
        mSystemTrayIcon = nullptr;
    }
    delete mTimerMouseResolution;
    // The presenter outlives the window in the program; a test that deletes
    // a window owns the presenter's end itself.
}

QString MainWindowBase::familyText(const char* text) const
{
    return familyTr(mFamily.context, text);
}

void MainWindowBase::initTimer()
{
    mTimerMouseResolution = new QTimer;
    mTimerMouseResolution->setInterval(1000);
    mTimerMouseResolution->setSingleShot(true);
    connect(mTimerMouseResolution, &QTimer::timeout, this, &MainWindowBase::sendMouseResolution);
    initView();
    mIsDragging = false;
    mDragPosition = QPoint(0, 0);
}

void MainWindowBase::initView()
{
    mUi.mLabelShowVersion->setText(QStringLiteral("%1").arg(QLatin1String(MainWindowPresenter::kAppVersion)));
    setShareButtonEnabled(false);
    mUi.stackedWidget->setCurrentIndex(0);
    mUi.stackedWidgetModeSettings->setCurrentIndex(0);
    mUi.stackedWidgetFileShare->setCurrentIndex(0);

    // Only clicks are connected: a state set from code never reaches a
    // handler, so the values the presenter pushed in stay where they are.
    connect(mUi.mButtonClose, &QPushButton::clicked, this, &MainWindowBase::onCloseToTray);
    const std::pair<QAbstractButton*, int> tabs[] = {
        { mUi.mRadioButtonGeneralSettings, 0 },
        { mUi.mRadioButtonFunction, 1 },
        { mUi.mRadioButtonFileShare, 2 },
        { mUi.mRadioButtonSupportAndService, 3 },
    };
    for (const auto& [button, page] : tabs)
        connect(button, &QAbstractButton::clicked, this, [this, page = page] { showTab(page); });
    // The language drop-down belongs to the support page.
    connect(mUi.stackedWidget, &QStackedWidget::currentChanged, this, [this] { closeLanguageMenu(); });
    const std::pair<QAbstractButton*, int> panels[] = {
        { mUi.mButtonModeSettingsSplotlight, 0 },   { mUi.mButtonModeSettingsMagnifier, 1 },
        { mUi.mButtonModeSettingsDigitalLaser, 2 }, { mUi.mButtonModeSettingsSplotlightV1, 0 },
        { mUi.mButtonModeSettingsMagnifierV1, 1 },
    };
    for (const auto& [button, page] : panels)
        connect(button, &QAbstractButton::clicked, this, [this, page = page] { showToolPanel(page); });
    connect(mUi.mButtonModeSettingsDigitalLaserV1, &QPushButton::clicked, this,
            &MainWindowBase::onButtonDigitalLaserV1);

    mUi.mEditCountdownTime->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^1$|^[1-9][0-9]{0,2}$|^999$"), Qt::CaseSensitive), this));
    connect(mUi.mButtonShowBlackScreen, &QPushButton::clicked, this,
            &MainWindowBase::onButtonShowBlackScreen);
    mIsCountdown = false;
    connect(mUi.mButtonStartCountdown, &QPushButton::clicked, this, &MainWindowBase::onButtonStartCountdown);
    connect(mUi.mSliderSplotlight, &QSlider::valueChanged, this, &MainWindowBase::onSliderSplotlightChanged);
    const std::pair<QAbstractButton*, double> factors[] = {
        { mUi.mRadioButtonMagnifier0, 1.5 }, { mUi.mRadioButtonMagnifier1, 2 },
        { mUi.mRadioButtonMagnifier2, 3 },   { mUi.mRadioButtonMagnifier3, 4 },
        { mUi.mRadioButtonMagnifier4, 5 },
    };
    for (const auto& [button, factor] : factors) {
        connect(button, &QAbstractButton::clicked, this,
                [this, factor = factor](bool checked) { onMagnifierFactorClicked(checked, factor); });
    }
    connect(mUi.mCheckBoxAutoStart, &QCheckBox::clicked, mPresenter, &MainWindowPresenter::setIsAutoStart);
    connect(mUi.mSliderDigitalLaser, &QSlider::valueChanged, this,
            &MainWindowBase::onSliderDigitalLaserChanged);
    mIsLangMenuShown = false;
    connect(mUi.mButtonSelectViewLanguage, &QPushButton::clicked, this,
            &MainWindowBase::onButtonSelectViewLanguage);
    connectLanguageMenu();
    // As a menu does, the drop-down closes when the focus goes to another
    // program.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            closeLanguageMenuOnFocusLoss();
    });
    connect(mUi.mCheckBoxAutoStart, &QCheckBox::clicked, mPresenter,
            &MainWindowPresenter::onCheckBoxAutoStart);
    connect(mUi.mSliderMouseResolution, &QSlider::valueChanged, this,
            &MainWindowBase::onSloderMouseResolutionValueChanged);
    connect(mUi.mButtonLocalFileUpload, &QPushButton::clicked, this,
            &MainWindowBase::onButtonLocalFileUpload);
    connect(mUi.mButtonCheckUpdate, &QPushButton::clicked, mPresenter,
            &MainWindowPresenter::onCheckAppVersionUpdate);
    connect(mUi.mButtonLocalFileShare, &QPushButton::clicked, mPresenter,
            &MainWindowPresenter::onButtonShareFile);
    if (mFamily.showQRCodeDialog)
        connect(mFamily.showQRCodeDialog(), &QDialog::finished, mPresenter,
                &MainWindowPresenter::onQrCodeViewerClosed);
    connect(mUi.mButtonLocalFileAdd, &QPushButton::clicked, this, &MainWindowBase::onButtonLocalFileSelect);
    BlackScreenDialogBase* countdown = mFamily.blackScreen();
    // The dialogs outlive any window; tied to the window, a connection goes
    // with it.
    connect(
        countdown, &BlackScreenDialogBase::signalTimeout, this, [this] { onBlackScreenTimeout(); },
        Qt::DirectConnection);
    connect(countdown, &BlackScreenDialogBase::signalUpdateTime, this,
            &MainWindowBase::onBlackScreenUpdateTime);
    connect(mUi.mButtonShake, &QPushButton::clicked, this, &MainWindowBase::onButtonShake);
    connect(mUi.mEditCountdownTime, &QLineEdit::textChanged, this,
            &MainWindowBase::onEditCountdownTimeTextChanged);
    connect(mUi.mCheckBoxSplotlight, &QCheckBox::clicked, this, &MainWindowBase::onCheckBoxSplotlight);
    connect(mUi.mCheckBoxMagnifier, &QCheckBox::clicked, this, &MainWindowBase::onCheckBoxMagnifier);
    connect(mUi.mCheckBoxDigitalLaser, &QCheckBox::clicked, this, &MainWindowBase::onCheckBoxDigitalLaser);
    QAbstractButton* const levels[]
        = { mUi.mRadioButtonPhysicalLaserLevel1, mUi.mRadioButtonPhysicalLaserLevel2,
            mUi.mRadioButtonPhysicalLaserLevel3 };
    for (int level = 0; level < 3; ++level) {
        connect(levels[level], &QAbstractButton::clicked, this,
                [this, level](bool checked) { onPhysicalLaserLevelClicked(checked, level); });
    }

    // Widgets the forms keep for testing the remote by hand.
    QWidget* const testWidgets[]
        = { mUi.mEditShakeTime, mUi.mButtonShake, mUi.mEditCurValue, mUi.mEditSetValue2, mUi.mEditCurValue2,
            mUi.label1,         mUi.label2,       mUi.label3,        mUi.pushButton };
    for (QWidget* widget : testWidgets)
        widget->hide();
    if (mUi.mButtonPrintKeyDlg) {
        connect(mUi.mButtonPrintKeyDlg, &QPushButton::clicked, this, &MainWindowBase::onButtonPrintKeyDlg);
        mUi.mButtonPrintKeyDlg->hide();
    }
    connectSelectDeviceDialog();
    connect(mUi.mButtonUseBleConnect, &QPushButton::clicked, this, &MainWindowBase::onButtonUseBleConnect);

    loadKeyFuncSettings();
    if (mUi.lineEdit)
        mUi.lineEdit->hide();

    // Missing or not a number reads 0: no model chosen yet. The window is
    // not shown here: the program starts it hidden, and a show followed at
    // once by that hide and the device check's show can leave a busy window
    // manager with the window let go while the toolkit takes it as shown.
    const int stored = mSettings->intValue(QStringLiteral("SelectDeviceType"), 0);
    if (stored != 0)
        applyPenType(stored);
}

void MainWindowBase::connectLanguageMenu()
{
    ViewLangButtonMenuBase* menu = mFamily.viewLangButtonMenu();
    connect(
        menu, &ViewLangButtonMenuBase::signalEnlish, this, [this] { onSwitchToEnglish(); },
        Qt::DirectConnection);
    connect(
        menu, &ViewLangButtonMenuBase::signalSimChinese, this, [this] { onSwitchToChinese(); },
        Qt::DirectConnection);
}

void MainWindowBase::connectSelectDeviceDialog()
{
    connect(mFamily.selectDeviceDialog(), &SelectDeviceDialogBase::signalDeviceType, this,
            &MainWindowBase::onSelectDevicePenType);
}

void MainWindowBase::onSelectDevicePenType(int penType)
{
    applyPenType(penType);
    if (!mIsHideToTray)
        bringOnScreen(false);
}

void MainWindowBase::bringOnScreen(bool normal)
{
    // A window manager that let the window go (it handled a hide after the
    // show that followed it) is asked to take it on again; the toolkit,
    // which takes it as shown, would not map it. A minimised one stays so
    // unless the user asked for it.
    QWindow* handle = windowHandle();
    if (handle && isVisible() && (normal || !isMinimized()))
        WindowActivation::instance()->mapAgain(handle);
    if (normal)
        showNormal();
    else
        show();
}

void MainWindowBase::applyPenType(int penType)
{
    mPresenter->setProductType(penType);
    const int language = mPresenter->viewLanguage();
    if (language == 0)
        showManualZh(penType);
    else if (language == 1)
        showManualEn(penType);
    setProductTypePage(penType);
    updateDeviceStatus2(penType > 2 ? 1 : 0);
}
