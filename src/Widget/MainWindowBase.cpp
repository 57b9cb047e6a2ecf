#include "MainWindowBase.h"

#include "DataManager.h"
#include "FamilyText.h"
#include "MainWindowPresenter.h"

#include <QApplication>
#include <QDebug>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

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
    mIsCountdown = false;
    mIsLangMenuShown = false;
    setShareButtonEnabled(false);
    loadKeyFuncSettings();

    const int stored = mSettings->value(QStringLiteral("SelectDeviceType"), QVariant()).toInt();
    if (stored != 0)
        onSelectDevicePenType(stored);
}

void MainWindowBase::onSelectDevicePenType(int penType)
{
    mPresenter->setProductType(penType);
    const int language = mPresenter->viewLanguage();
    if (language == 0)
        showManualZh(penType);
    else if (language == 1)
        showManualEn(penType);
    setProductTypePage(penType);
    updateDeviceStatus2(penType > 2 ? 1 : 0);
    if (!mIsHideToTray)
        show();
}
