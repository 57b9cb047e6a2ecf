/*
 * Ties the main window, the settings store, the on-screen tools and the device manager together.
 * Construction runs initDatas, which makes the timers, loads the settings into the view, creates
 * the tools and only then connects the device signals. After that a setter writes to the store,
 * and the store's change signal brings the new value to onConfigChanged, which updates tool and
 * view. Settings of the remote go straight to the device manager instead; setS5Click and
 * setS6LongPress do both, store first.
 */
#include "MainWindowPresenter.h"

#include "AppAutoRunUtils.h"
#include "AppLanguageUtils.h"
#include "DataManager.h"
#include "DeviceManager.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "HookManager.h"
#include "IDeviceManager.h"
#include "KDeviceManager.h"
#include "KeyInjector.h"
#include "MainWindowView.h"
#include "QrCodeDecoder.h"
#include "ScreenAnnotation.h"
#include "ScreenNotice.h"
#include "ZoomView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPixmap>
#include <QThread>
#include <QTimer>

const char* const MainWindowPresenter::kAppVersion = "2.0.4";

namespace {

// The timer comes back stopped and belongs to parent, which deletes it. The object name makes it
// reachable with findChild.
QTimer* namedTimer(QObject* parent, const char* name, int interval, bool singleShot)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

// Two null pointers make initDatas pick the program's own store and device manager.
MainWindowPresenter::MainWindowPresenter(MainWindowView* view)
    : MainWindowPresenter(view, nullptr, nullptr)
{ }

MainWindowPresenter::MainWindowPresenter(MainWindowView* view, IDeviceManager* deviceManager,
                                         DataManager* dataManager)
    : QObject(nullptr)
    , mView(view)
    , mDataManager(dataManager)
    , mDeviceManager(deviceManager)
{
    qDebug() << "MainWindowPresenter " << QThread::currentThreadId();
    // QR pictures are decoded beside the window; what comes back is shown.
    // The program never deletes the presenter, so the decode ends at quit,
    // before the application it reports to goes.
    mQrCodeDecoder = new QrCodeDecoder(this);
    // With this as context the lambda runs in the presenter's thread. The pixmap is made here and
    // not by the decoder because QPixmap belongs to the GUI thread.
    connect(mQrCodeDecoder, &QrCodeDecoder::decoded, this,
            [this](const QImage& image) { mView->showQRCode(QPixmap::fromImage(image)); });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, mQrCodeDecoder, &QrCodeDecoder::stop);
    initDatas();
}

// The decoder is a child and would be deleted only in ~QObject, so it is stopped here, while the
// presenter's own members still exist.
MainWindowPresenter::~MainWindowPresenter()
{
    mQrCodeDecoder->stop();
    HookManager::instance()->stopHooks();
}

void MainWindowPresenter::initDatas()
{
    // -1 means no link status seen yet: the first report of 0, 1, 2 or 114 then differs from it
    // and passes the repeat check in onDeviceRemoteLinkStatus.
    mLastLinkStatus = -1;
    if (!mDataManager)
        mDataManager = DataManager::instance();

    // The timers exist before anything can call a handler that reads them.
    mTimerLongPressAdjust = namedTimer(this, "mTimerLongPressAdjust", 30, false);
    // Single shot, unlike the adjust timer it starts: the first adjustment comes about 230 ms
    // after this timer starts (200 ms here, then one 30 ms tick), the next ones every 30 ms until
    // the adjust timer is stopped.
    mTimerLongPressDelay = namedTimer(this, "mTimerLongPressDelay", 200, true);
    mTimerHttpController = namedTimer(this, "mTimerHttpController", 200, false);
    mTimerWorkModePreview = namedTimer(this, "mTimerWorkModePreview", 250, true);
    mTimerWorkModeDebounce = namedTimer(this, "mTimerWorkModeDebounce", 500, true);
    connect(mTimerLongPressAdjust, &QTimer::timeout, this,
            &MainWindowPresenter::onTimerLongPressAdjustParams);
    connect(mTimerLongPressDelay, &QTimer::timeout, this, [this] {
        if (!mTimerLongPressAdjust->isActive())
            mTimerLongPressAdjust->start();
    });
    connect(mTimerHttpController, &QTimer::timeout, this, &MainWindowPresenter::onTimerHttpController);
    // The end of a preview hides the tools. While this timer runs, onDevicePhysicalLaser leaves
    // them on screen.
    connect(mTimerWorkModePreview, &QTimer::timeout, this, [this] { hideLaserSpotlightMagnifier(); });

    initConfigs();
    // Connected after initConfigs, so that a store write during that step cannot reach
    // onConfigChanged, which uses tool pointers that are still null there. It must also come
    // before the colour check below, which relies on this connection.
    connect(mDataManager, &DataManager::signalPropChanged, this, &MainWindowPresenter::onConfigChanged);

    mDigitalLaserView = DigitalLaserView::instance();
    const int colorMaximum = mView->digitalLaserColorMaximum();
    // The store holds a position on the view's colour scale, not a colour. With a maximum of 100
    // the default is 50, and a stored 101 or -1 is out of range.
    const int colorPosition = intValue(QStringLiteral("DigitalLaserColor"), colorMaximum / 2);
    if (colorPosition < 0 || colorPosition > colorMaximum) {
        // Replaces the bad position in the store too. Tool and view are not set here: the store's
        // change signal does that through onConfigChanged.
        setDigitalLaserColor(1);
    } else {
        mDigitalLaserView->setColor(mView->digitalLaserColorAt(colorPosition));
        mView->setDigitalLaserColor(colorPosition);
    }
    mDigitalLaserView->setRadius(intValue(QStringLiteral("DigitalLaserRegionSize"), 12));

    mEmphasizeView = EmphasizeView::instance();
    mEmphasizeView->setTransparency(intValue(QStringLiteral("SplotlightTranspa"), 155));
    mEmphasizeView->setRadius(intValue(QStringLiteral("SplotlightRegionSize"), 90));

    mZoomView = new ZoomView(nullptr);
    mZoomView->setScale(mDataManager->doubleValue(QStringLiteral("MagnifierMutli"), 2.0));
    mZoomView->setRadius(intValue(QStringLiteral("MagnifierRegionSize"), 90));
    mZoomView->setTransparency(intValue(QStringLiteral("MagnifierTranspa"), 0));
    connect(mZoomView, &ZoomView::pictureUnavailable, this, &MainWindowPresenter::onDesktopPictureUnavailable);

    mScreenAnnotation = new ScreenAnnotation(nullptr);

    if (!mDeviceManager)
        mDeviceManager = KDeviceManager::instance();
    // The device slots close tools and read timers, so both must exist before the first signal can
    // arrive. A device manager passed to the constructor is kept.
    connectDeviceManager();

    const int model = productType();
    qDebug() << "productType " << model;
    // Until the remote reports anything, the status shown follows the stored model: 3 and above
    // give 1, 0 to 2 give 0.
    mView->updateDeviceStatus2(model > 2 ? 1 : 0);

    mHeldKey = 0;
    mHeldKeyStatus = 0;
    mVersionQueryPending = false;
    mVersionQueryRetries = 0;
    mClickKeyFlag = false;

    // Asked at start, not at the first press in the middle of a talk; once
    // the window has settled the button functions it reads.
    QTimer::singleShot(0, this, &MainWindowPresenter::prepareShortcutTyping);
}

// Fills the view from the store and settles first-start values. It runs before the tools exist, so
// nothing here may touch them.
void MainWindowPresenter::initConfigs()
{
    // The view gets no value below 55: a stored 30 is passed on as 55, a stored 155 as it is.
    mView->setSplotlightTranspa(qMax(55, intValue(QStringLiteral("SplotlightTranspa"), 155)));
    mView->setMagnifierMutli(mDataManager->doubleValue(QStringLiteral("MagnifierMutli"), 2.0));
    mView->setIsCountdown(mDataManager->value(QStringLiteral("IsCountdown"), false).toBool());

    // Done once, since the flag is cleared at the end. Code 2052 selects language 0 and every
    // other code language 1, the reverse of the mapping in setViewLanguage. The store is written
    // directly, so the code just read is not handed back to AppLanguageUtils. This must stay above
    // the viewLanguage() call below, so that the first window already uses the result.
    if (mDataManager->value(QStringLiteral("IsAppFirstStart"), true).toBool()) {
        const int regLangCode = AppLanguageUtils::instance()->getLanguage();
        qDebug() << "regLangCode:" << regLangCode;
        mDataManager->setValue(QStringLiteral("ViewLanguage"), regLangCode == 2052 ? 0 : 1);
        mDataManager->setValue(QStringLiteral("IsAppFirstStart"), false);
    }

    // The stored setting decides, and the system's autostart entry is changed only where it
    // differs. With nothing stored the default is true, so a first start registers the program.
    const bool autoStart = mDataManager->value(QStringLiteral("IsAutoStart"), true).toBool();
    AppAutoRunUtils* autoRun = AppAutoRunUtils::instance();
    if (autoStart && !autoRun->isAutoRun())
        autoRun->setAutoRun(true);
    else if (!autoStart && autoRun->isAutoRun())
        autoRun->setAutoRun(false);
    mView->setAutoStartChecked(autoStart);

    // Less than a minute stored counts as none: the default replaces it, in
    // the file too.
    int countdown = intValue(QStringLiteral("CountdownTime"), 30);
    // The number is read as a double, so a stored 0.5 is compared as 0.5. A stored 0 or 0.5
    // becomes 30 in view and store, 45 stays, and when storedNumber returns false nothing is
    // written.
    double stored = 0;
    if (mDataManager->storedNumber(QStringLiteral("CountdownTime"), &stored) && stored < 1) {
        countdown = 30;
        mDataManager->setValue(QStringLiteral("CountdownTime"), countdown);
    }
    mView->setCountdownTime(QString::number(countdown));

    const int model = productType();

    mView->setS5ClickShortcut(
        mDataManager->value(QStringLiteral("ShortcutKeyS5Click"), QString()).toString());
    mView->setS5LongPressShortcut(
        mDataManager->value(QStringLiteral("ShortcutKeyS5LongPress"), QString()).toString());
    mView->setS6ClickShortcut(
        mDataManager->value(QStringLiteral("ShortcutKeyS6Click"), QString()).toString());
    mView->setS6LongPressShortcut(
        mDataManager->value(QStringLiteral("ShortcutKeyS6LongPress"), QString()).toString());

    const int language = viewLanguage();
    mView->setViewLanguage(language);
    mView->changeViewLanguage(language);
    // A stored language other than 0 or 1 selects no manual here.
    if (language == 0)
        mView->showManualZh(model);
    else if (language == 1)
        mView->showManualEn(model);
    mView->setProductTypePage(model);
}

// Joins the device manager's signals to the presenter's slots. With this as receiver, Qt drops the
// connections when the presenter is destroyed, and a signal emitted in another thread is queued to
// the presenter's thread, where the slots may use the widgets. A new device signal has to be added
// here before its slot can run.
void MainWindowPresenter::connectDeviceManager()
{
    IDeviceManager* dm = mDeviceManager;
    if (!dm)
        return;
    using P = MainWindowPresenter;
    connect(dm, &IDeviceManager::signalAuthResult, this, &P::onDeviceAuthResult);
    connect(dm, &IDeviceManager::signalMouseActive, this, &P::onDeviceActive);
    connect(dm, &IDeviceManager::signalModule, this, &P::onDeviceModule);
    connect(dm, &IDeviceManager::signalDongleVersion, this, &P::onDongleVersion);
    connect(dm, &IDeviceManager::signalDongleFlashID, this, &P::onDongleFlashId);
    connect(dm, &IDeviceManager::signalRemoteVersion, this, &P::onRemoteVersion);
    connect(dm, &IDeviceManager::signalRemoteFlashID, this, &P::onRemoteFlashId);
    connect(dm, &IDeviceManager::signalKeyEvent, this, &P::onKeyEvent);
    connect(dm, &IDeviceManager::signalWorkMode, this, &P::onDeviceWorkMode);
    connect(dm, &IDeviceManager::signalBatteryValue, this, &P::onDeviceBatteryValue);
    connect(dm, &IDeviceManager::signalLowbat, this, &P::onDeviceMinLowbat);
    connect(dm, &IDeviceManager::signalMouseShutdown, this, &P::onDeviceShutdown);
    connect(dm, &IDeviceManager::signalMouseMove, this, &P::onDeviceMouseMove);
    connect(dm, &IDeviceManager::pointerMouseDataMulti, this, &P::onDevicePointerMouseDataMulti);
    connect(dm, &IDeviceManager::signalCpi, this, &P::onDeviceMouseCpi);
    connect(dm, &IDeviceManager::signalCountDownShake, this, &P::onDeviceCountDownShake);
    connect(dm, &IDeviceManager::signalComputerSystemType, this, &P::onDeviceComputerSystemType);
    connect(dm, &IDeviceManager::signalDeviceSplotlight, this, &P::onDeviceSplotlight);
    connect(dm, &IDeviceManager::signalDeviceMagnifier, this, &P::onDeviceMagnifier);
    connect(dm, &IDeviceManager::signalDeviceDigitallaser, this, &P::onDeviceDigitallaser);
    connect(dm, &IDeviceManager::signalDeviceKeyS6LongPress, this, &P::onDeviceKeyS6LongPress);
    connect(dm, &IDeviceManager::signalDevicePhysicalLaser, this, &P::onDevicePhysicalLaser);
    connect(dm, &IDeviceManager::signalDeviceMouseOffsets, this, &P::onDeviceMouseOffsets);
    connect(dm, &IDeviceManager::signalDeviceKeyS5OpenMouse, this, &P::onDeviceKeyS5OpenMouse);
    connect(dm, &IDeviceManager::signalDevicePhysicalLaserLevel, this, &P::onDevicePhysicalLaserLevel);
    connect(dm, &IDeviceManager::signalDeviceBleModeActive, this, &P::onDeviceBleModeActive);
    connect(dm, &IDeviceManager::signalRemoteLinkStatus, this, &P::onDeviceRemoteLinkStatus);
    connect(dm, &IDeviceManager::openPenCursorView, this, &P::onDeviceOpenCursorView);
    connect(dm, &IDeviceManager::closeAllModelView, this, &P::onDeviceCloseAllCursorView);
    connect(dm, &IDeviceManager::annotationActive, this, &P::onDeviceAnnotationActive);
    connect(dm, &IDeviceManager::annotationClear, this, &P::onDeviceAnnotationClear);
    connect(dm, &IDeviceManager::pointerFuncParamsChanged, this, &P::onDeviceFuncParamsChanged);
    // The empty lambda runs directly in the emitting thread, so a failed send changes neither view
    // nor tools through this connection.
    connect(
        dm, &IDeviceManager::signalBleSendFail, dm, [] {}, Qt::DirectConnection);
    connect(dm, &IDeviceManager::signalDeviceArrival, this, &P::onDeviceArrival);
    connect(dm, &IDeviceManager::signalDeviceRemoved, this, &P::onDeviceRemoved);
    connect(dm, &IDeviceManager::signalQuitCursorView, this, [this](int key) { onQuitCursorView(key); });
    connect(dm, &IDeviceManager::signalHasDevice, this,
            [this](bool isHas, int type) { onHasDevice(isHas, type); });
}

int MainWindowPresenter::intValue(const QString& key, int defaultValue) const
{
    return mDataManager->intValue(key, defaultValue);
}

// ---- settings kept on the computer -----------------------------------------

void MainWindowPresenter::setSplotlightTranspa(int alpha)
{
    // Storing is enough: onConfigChanged passes the value to the view and to the spotlight. The
    // setters for magnifier scale and laser colour work the same way.
    mDataManager->setValue(QStringLiteral("SplotlightTranspa"), alpha);
}

int MainWindowPresenter::splotlightTranspa()
{
    return intValue(QStringLiteral("SplotlightTranspa"), 155);
}

void MainWindowPresenter::setMagnifierMutli(double factor)
{
    mDataManager->setValue(QStringLiteral("MagnifierMutli"), factor);
}

void MainWindowPresenter::setDigitalLaserColor(int position)
{
    // The position is not checked here. initDatas checks it against the view's colour range at the
    // next start.
    mDataManager->setValue(QStringLiteral("DigitalLaserColor"), position);
}

void MainWindowPresenter::setCountdownTime(int minutes)
{
    mDataManager->setValue(QStringLiteral("CountdownTime"), minutes);
}

void MainWindowPresenter::setIsAutoStart(bool on)
{
    mDataManager->setValue(QStringLiteral("IsAutoStart"), on);
}

// 0 is passed on as 2052 and any other value as 1033. onConfigChanged has no branch for this key,
// so the presenter does not switch the window's texts here; the laser notice listens to the key by
// itself.
void MainWindowPresenter::setViewLanguage(int language)
{
    mDataManager->setValue(QStringLiteral("ViewLanguage"), language);
    AppLanguageUtils::instance()->setLanguage(language != 0 ? 1033 : 2052);
}

int MainWindowPresenter::viewLanguage()
{
    return intValue(QStringLiteral("ViewLanguage"), 0);
}

void MainWindowPresenter::setProductType(int penType)
{
    mDataManager->setValue(QStringLiteral("productType"), penType);
}

// Gives the stored model, not the connected one. onDeviceArrival stores what the device manager
// reports, so the last model is still known after the device has gone. 0 is returned when none is
// stored.
int MainWindowPresenter::productType()
{
    return intValue(QStringLiteral("productType"), 0);
}

// Index 0 leaves the press to the remote's own function; any other index switches that function
// off. The index is stored before the remote is told, because onDeviceKeyS5OpenMouse reads it
// back: with 2 chosen the remote gets false, and its report then shows 2. Told first, a quick
// report could still find the old index.
void MainWindowPresenter::setS5Click(int index)
{
    mDataManager->setValue(QStringLiteral("S5Click"), index);
    // Comes after the write, because the preparation reads the stored button functions. The other
    // button setters keep the same order.
    prepareShortcutTyping();
    if (mDeviceManager)
        mDeviceManager->enableKeyS5OpenMouse(index == 0);
}

int MainWindowPresenter::s5Click()
{
    return intValue(QStringLiteral("S5Click"), 0);
}

void MainWindowPresenter::setS5LongPress(int index)
{
    mDataManager->setValue(QStringLiteral("S5LongPress"), index);
    prepareShortcutTyping();
}

int MainWindowPresenter::s5LongPress()
{
    return intValue(QStringLiteral("S5LongPress"), 0);
}

void MainWindowPresenter::setS6Click(int index)
{
    mDataManager->setValue(QStringLiteral("S6Click"), index);
    prepareShortcutTyping();
}

int MainWindowPresenter::s6Click()
{
    return intValue(QStringLiteral("S6Click"), 0);
}

// The store comes first here as well. If 3 replaces 0, the remote gets false and
// onDeviceKeyS6LongPress finds 3 and keeps it; finding the old 0, it would store 1 and lose the
// choice.
void MainWindowPresenter::setS6LongPress(int index)
{
    mDataManager->setValue(QStringLiteral("S6LongPress"), index);
    prepareShortcutTyping();
    if (mDeviceManager)
        mDeviceManager->enableKeyS6LongPress(index == 0);
}

int MainWindowPresenter::s6LongPress()
{
    return intValue(QStringLiteral("S6LongPress"), 0);
}

// A changed key combination needs the preparation as much as a changed button function does, so
// each shortcut setter repeats it after storing the text.
void MainWindowPresenter::setShortcutKeyS5Click(const QString& keys)
{
    mDataManager->setValue(QStringLiteral("ShortcutKeyS5Click"), keys);
    prepareShortcutTyping();
}

void MainWindowPresenter::setShortcutKeyS5LongPress(const QString& keys)
{
    mDataManager->setValue(QStringLiteral("ShortcutKeyS5LongPress"), keys);
    prepareShortcutTyping();
}

void MainWindowPresenter::setShortcutKeyS6Click(const QString& keys)
{
    mDataManager->setValue(QStringLiteral("ShortcutKeyS6Click"), keys);
    prepareShortcutTyping();
}

void MainWindowPresenter::setShortcutKeyS6LongPress(const QString& keys)
{
    mDataManager->setValue(QStringLiteral("ShortcutKeyS6LongPress"), keys);
    prepareShortcutTyping();
}

// ---- settings kept in the remote -------------------------------------------

void MainWindowPresenter::setDeviceSplotlight(bool on)
{
    if (mDeviceManager)
        mDeviceManager->enableSplotlight(on);
}

void MainWindowPresenter::setDeviceMagnifier(bool on)
{
    if (mDeviceManager)
        mDeviceManager->enableMagnifier(on);
}

void MainWindowPresenter::setDeviceDigitallaser(bool on)
{
    if (mDeviceManager)
        mDeviceManager->enableDigitallaser(on);
}

void MainWindowPresenter::setDeviceMouseOffsets(bool on)
{
    if (mDeviceManager)
        mDeviceManager->enableMouseOffsets(on);
}

void MainWindowPresenter::setDeviceCpi(int mouseCpi, int pointerCpi)
{
    if (mDeviceManager)
        mDeviceManager->setCpi(mouseCpi, pointerCpi);
}

void MainWindowPresenter::setDevicePhysicalLaserLevel(int level)
{
    if (mDeviceManager)
        mDeviceManager->setPhysicalLaserLevel(level);
}

// Acts only if the stored model is 3; for other models the request is dropped without a message.
void MainWindowPresenter::setDeviceDisableLowPower(bool on)
{
    if (productType() == 3 && mDeviceManager)
        mDeviceManager->setBleModeActive(on);
}

void MainWindowPresenter::setDeviceCountdownTimeShake(int status, int time)
{
    // Any non-zero status counts as on, so 1 and 2 send the same request.
    qDebug() << "setDeviceCountdownTimeShake:" << status << time;
    if (mDeviceManager)
        mDeviceManager->setCountDownShakeStatus(status != 0, time);
}

void MainWindowPresenter::setDeviceShake(int seconds)
{
    // The older device stack never opens a device: the request is logged
    // there and goes nowhere.
    DeviceManager::instance()->setCountDownShakeStatus(true, seconds);
}

// Without a device manager the answer is false.
bool MainWindowPresenter::isDevicePhysicalLaser()
{
    return mDeviceManager && mDeviceManager->isPhysicalLaserOn();
}

void MainWindowPresenter::deviceInterfaceArrived(const QString& path)
{
    Q_UNUSED(path)
}

void MainWindowPresenter::deviceInterfaceRemoved(const QString& path)
{
    Q_UNUSED(path)
}

// ---- settings changes --------------------------------------------------------

void MainWindowPresenter::onConfigChanged(QString key, QVariant value)
{
    // The store has not cached the new value yet: use the argument.
    if (key == QLatin1String("SplotlightTranspa")) {
        // The view and the spotlight both take the value, which keeps the control and its effect
        // in step. Keys with no branch in this chain, such as CountdownTime, are ignored.
        mView->setSplotlightTranspa(value.toInt());
        mEmphasizeView->setTransparency(value.toInt());
    } else if (key == QLatin1String("SplotlightRegionSize")) {
        // The region sizes go to the tools alone; the view is not told about them.
        mEmphasizeView->setRadius(value.toInt());
    } else if (key == QLatin1String("MagnifierMutli")) {
        mView->setMagnifierMutli(value.toDouble());
        mZoomView->setScale(value.toDouble());
    } else if (key == QLatin1String("MagnifierRegionSize")) {
        mZoomView->setRadius(value.toInt());
    } else if (key == QLatin1String("MagnifierTranspa")) {
        mZoomView->setTransparency(value.toInt());
    } else if (key == QLatin1String("DigitalLaserRegionSize")) {
        mDigitalLaserView->setRadius(value.toInt());
    } else if (key == QLatin1String("DigitalLaserColor")) {
        // The position is turned into a colour by the view's own scale. The position 1 that
        // initDatas puts in place of a bad one arrives here too.
        mDigitalLaserView->setColor(mView->digitalLaserColorAt(value.toInt()));
        mView->setDigitalLaserColor(value.toInt());
    }
}

// Changes the system's autostart entry, not the stored setting, which setIsAutoStart writes.
// Returning when the entry already matches also ends a repeat call: if switching on fails, the box
// is cleared, and should that call this slot with false, isAutoRun() is false as well and nothing
// more happens.
void MainWindowPresenter::onCheckBoxAutoStart(bool isChecked)
{
    AppAutoRunUtils* autoRun = AppAutoRunUtils::instance();
    if (isChecked == autoRun->isAutoRun())
        return;
    if (!autoRun->setAutoRun(isChecked))
        mView->setAutoStartChecked(!isChecked);
}
