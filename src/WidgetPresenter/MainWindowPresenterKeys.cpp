// Remote key events, motion and the on-screen tools.

#include "MainWindowPresenter.h"

#include "DataManager.h"
#include "DigitalLaserView.h"
#include "EmphasizeView.h"
#include "IDeviceManager.h"
#include "KeyInjector.h"
#include "MainWindowView.h"
#include "ScreenAnnotation.h"
#include "ScreenNotice.h"
#include "VirtualKeys.h"
#include "WinUtils.h"
#include "ZoomView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace {

// Blocks the calling thread for 10 ms, then delivers waiting events other than user input, which
// stay queued for later. Handlers run inside that call, so code that uses this between steps must
// expect to be entered again before it has finished.
void pauseBetweenKeys()
{
    QThread::msleep(10);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// A magnifier asked to show appears 50 ms later; it counts as shown from the
// request on, so that a hide in between cancels it.
bool MainWindowPresenter::isZoomShown() const
{
    return mZoomView->isVisible() || mZoomView->isShowPending();
}

// The annotation pen is left out of the test on purpose of its callers: the S5 and S6 keys act on
// an open pen, and are held back only while one of the three pointer tools is up or about to
// appear.
bool MainWindowPresenter::toolsIdle() const
{
    return !isZoomShown() && !mEmphasizeView->isVisible() && !mDigitalLaserView->isVisible();
}

// Leaves the annotation pen alone. Callers that want it gone too use closeTools() or hide it
// themselves, as onQuitCursorView() does for one key.
void MainWindowPresenter::hideLaserSpotlightMagnifier()
{
    if (isZoomShown())
        mZoomView->hide();
    if (mEmphasizeView->isVisible())
        mEmphasizeView->hide();
    if (mDigitalLaserView->isVisible())
        mDigitalLaserView->hide();
}

// Covers the pen as well, and for every product type, whereas closeAnnotationPen() returns early
// for type 4.
void MainWindowPresenter::closeTools()
{
    if (mDigitalLaserView->isVisible())
        mDigitalLaserView->hide();
    if (mEmphasizeView->isVisible())
        mEmphasizeView->hide();
    if (isZoomShown())
        mZoomView->hide();
    if (mScreenAnnotation->isVisible())
        mScreenAnnotation->toHide();
}

// The step is relative and goes to each tool on screen, so several can move together. A magnifier
// whose show is still pending is not moved.
void MainWindowPresenter::moveVisibleTools(int dx, int dy)
{
    if (mZoomView->isVisible())
        mZoomView->moveBy(dx, dy);
    if (mEmphasizeView->isVisible())
        mEmphasizeView->moveBy(dx, dy);
    if (mDigitalLaserView->isVisible())
        mDigitalLaserView->moveBy(dx, dy);
    if (mScreenAnnotation->isVisible())
        mScreenAnnotation->moveBy(dx, dy);
}

// Said once a run: each press of the magnifier's key would say it again.
void MainWindowPresenter::onDesktopPictureUnavailable()
{
    if (mPictureNoticeGiven)
        return;
    mPictureNoticeGiven = true;
    qDebug() << "The desktop's picture is not available in this session: the magnifier stays hidden";
    // Created on first need and owned by the presenter from then on.
    if (!mScreenNotice)
        mScreenNotice = std::make_unique<ScreenNotice>();
    mScreenNotice->showText(viewLanguage() == 1
                                ? QStringLiteral("The desktop's picture is not available in this session: "
                                                 "the magnifier cannot show.")
                                : QStringLiteral("此会话中无法获取桌面画面，放大镜无法显示。"));
}

// Type 4 gets the pen without the device call. For other types the offsets are requested even when
// the pen is already up, and a missing device manager does not keep the pen from opening.
void MainWindowPresenter::openAnnotationPen()
{
    if (productType() != 4 && mDeviceManager)
        mDeviceManager->enableMouseOffsets(true);
    if (!mScreenAnnotation->isVisible())
        mScreenAnnotation->toShow(false);
}

// Runs at the end of onKeyEvent() for every key that does not opt out, so the early return is what
// keeps a type 4 pen on screen while other keys are used.
void MainWindowPresenter::closeAnnotationPen()
{
    if (productType() == 4)
        return;
    if (mDeviceManager)
        mDeviceManager->enableMouseOffsets(false);
    if (mScreenAnnotation->isVisible()) {
        qDebug() << "333";
        mScreenAnnotation->toHide();
    }
}

// Takes decimal key codes joined by '+', presses them in order, then releases them in the same
// order. "17+67" gives 17 down, 67 down, 17 up, 67 up, with a pause after each, so the call blocks
// for at least 40 ms.
void MainWindowPresenter::playShortcut(const QString& keys)
{
    if (keys.isEmpty())
        return;
    // The pauses let other events in; one of them may ask for another
    // shortcut, which must not mix its keys into this one.
    if (mPlayingShortcut) {
        qDebug() << "playShortcut: still typing the previous shortcut, dropped";
        return;
    }
    WinUtils* winUtils = WinUtils::instance();
    if (!winUtils)
        return;

    QList<int> codes;
    const QStringList parts = keys.split(QLatin1Char('+'));
    for (const QString& part : parts) {
        // toInt() gives 0 for text that is not a number, so such parts fail the range test along
        // with zero and negatives. The rest is still typed: "17+x+67" plays 17 and 67.
        const int code = part.toInt();
        // A code outside a byte would be cut down to some other key.
        if (code <= 0 || code > 255) {
            qDebug() << "playShortcut: skipping key code" << part;
            continue;
        }
        codes.append(code);
    }

    // Nothing returns between here and the reset below. An early return added there would leave
    // the flag set and drop every later shortcut.
    mPlayingShortcut = true;
    for (int code : qAsConst(codes)) {
        winUtils->keybdEvent(code, 0, 0, 0);
        pauseBetweenKeys();
    }
    // Releasing starts only after the last press, so all the keys are down together at one moment
    // and count as a combination.
    for (int code : qAsConst(codes)) {
        winUtils->keybdEvent(code, 0, VirtualKeys::KEYEVENTF_KEYUP, 0);
        pauseBetweenKeys();
    }
    mPlayingShortcut = false;
}

// Leaves the injector untouched unless at least one button is set to type a shortcut and has keys
// stored for it.
void MainWindowPresenter::prepareShortcutTyping()
{
    static const char* const kButtons[] = { "S5Click", "S5LongPress", "S6Click", "S6LongPress" };
    bool anySet = false;
    for (const char* button : kButtons) {
        const QString name = QLatin1String(button);
        // 2 is the function value for which onKeyEvent() types a shortcut. The keys sit under the
        // joined name, such as "ShortcutKeyS5Click", which must match the names read there.
        if (intValue(name, 0) == 2
            && !mDataManager->value(QStringLiteral("ShortcutKey") + name, QString()).toString().isEmpty())
            anySet = true;
    }
    if (!anySet)
        return;

    KeyInjector* injector = KeyInjector::instance();
    // Connects only when the injector's event object has changed. Without this test each further
    // call would add another pair of connections, and one signal would store the token or show the
    // notice several times.
    if (mKeyInjectorEvents != injector->events()) {
        if (mKeyInjectorEvents)
            disconnect(mKeyInjectorEvents, nullptr, this, nullptr);
        mKeyInjectorEvents = injector->events();
        connect(mKeyInjectorEvents, &KeyInjectorEvents::restoreTokenChanged, this, [this](const QString& token) {
            mDataManager->setValue(QStringLiteral("RemoteDesktopRestoreToken"), token);
        });
        connect(mKeyInjectorEvents, &KeyInjectorEvents::reachesOnlyX11Programs, this,
                [this] { mView->showSessionNotice(ShortcutsReachOnlyX11Programs); });
    }
    // Comes after the connections so that a signal sent while preparing is not missed. The token
    // passed is the last one stored by the handler above.
    injector->prepare(mDataManager->value(QStringLiteral("RemoteDesktopRestoreToken"), QString()).toString());
}

// Each event goes through the action for its key first, then through a shared ending that closes
// the pen and the black screens. A new key gets that ending by default and has to opt out of the
// parts it must not trigger.
void MainWindowPresenter::onKeyEvent(int key, int status)
{
    // These two keys change nothing at all: the held key, the pen and the black screens stay as
    // they were.
    if (key == 15 || key == 125)
        return;

    qDebug() << "key:" << key << ", status:" << status;
    // Kept for onTimerLongPressAdjustParams(), which takes no arguments and reads the key and
    // status from here.
    mHeldKey = key;
    mHeldKeyStatus = status;
    mView->printKeyEvent(key, status);

    const int model = productType();
    const bool penModel = model == 3 || model == 4;
    // Cases that work with the pen set this to false. Unlisted keys leave it true and so close the
    // pen.
    bool closesPen = true;

    switch (key) {
    case 14:
        if (mDeviceManager)
            mDeviceManager->getCurrentCursorFunction();
        break;
    case 17:
        if (!mDigitalLaserView->isVisible())
            mDigitalLaserView->show();
        break;
    case 18:
    case 21:
        // Stays set until key 142 arrives with status 0, and lets the black screen survive while
        // the cursor is on its button.
        mClickKeyFlag = true;
        break;
    case 25:
        closesPen = false;
        if (toolsIdle() && penModel) {
            // Function 0 opens the pen at any status, which is harmless to repeat because an open
            // pen is not shown again. Typing is tied to status 0 so that the key's other statuses
            // do not type the shortcut too.
            const int function = s5Click();
            if (function == 0)
                openAnnotationPen();
            else if (function == 2 && status == 0)
                playShortcut(mDataManager->value(QStringLiteral("ShortcutKeyS5Click"), QString()).toString());
        }
        break;
    case 61:
        // Toggles on status 1 only. The ending below skips key 61, otherwise the screen shown here
        // would be hidden again within the same event.
        if (penModel && status == 1) {
            if (mView->isBlackFullScreenHidden())
                mView->showBlackFullScreen();
            else
                mView->hideBlackFullScreen();
        }
        break;
    case 64:
        closesPen = false;
        if (toolsIdle() && penModel) {
            const int function = s6Click();
            if (function == 0) {
                if (mScreenAnnotation->isVisible())
                    mScreenAnnotation->clear();
            } else if (function == 2 && status == 0) {
                playShortcut(mDataManager->value(QStringLiteral("ShortcutKeyS6Click"), QString()).toString());
            }
        }
        break;
    case 79:
        closesPen = false;
        if (toolsIdle() && penModel && mScreenAnnotation->isVisible() && mScreenAnnotation->mode() != 1)
            mScreenAnnotation->setMode(1);
        break;
    case 80:
        closesPen = false;
        if (toolsIdle() && mScreenAnnotation->isVisible() && mScreenAnnotation->mode() == 1)
            mScreenAnnotation->setMode(0);
        break;
    case 83:
        closesPen = false;
        if (toolsIdle() && penModel) {
            // With function 0, status 3 switches an open pen to mode 1 and status 4 opens the pen
            // if it is not up. With function 2, the shortcut is typed at status 3 only.
            const int function = s5LongPress();
            if (function == 0) {
                if (status == 3) {
                    if (mScreenAnnotation->isVisible() && mScreenAnnotation->mode() != 1)
                        mScreenAnnotation->setMode(1);
                } else if (status == 4) {
                    openAnnotationPen();
                }
            } else if (function == 2 && status == 3) {
                playShortcut(
                    mDataManager->value(QStringLiteral("ShortcutKeyS5LongPress"), QString()).toString());
            }
        }
        break;
    case 84:
        if (toolsIdle() && penModel && s6LongPress() == 2 && status == 3)
            playShortcut(mDataManager->value(QStringLiteral("ShortcutKeyS6LongPress"), QString()).toString());
        break;
    case 126:
        onDevicePhysicalLaser(true);
        break;
    case 127:
        onDevicePhysicalLaser(false);
        break;
    case 138:
        // A request already pending counts as shown, so repeated events do not ask again.
        // closesPen stays true here, so the pen gives way to the magnifier.
        if (!isZoomShown() && status == 1) {
            mZoomView->setCentered(false);
            mZoomView->show();
        }
        break;
    case 139:
        if (isZoomShown())
            mZoomView->hide();
        break;
    case 140:
        if (!mEmphasizeView->isVisible()) {
            mEmphasizeView->setCentered(false);
            mEmphasizeView->show();
        }
        break;
    case 141:
        if (mEmphasizeView->isVisible())
            mEmphasizeView->hide();
        break;
    case 142:
        closesPen = false;
        // While the preview timer started by onDeviceWorkMode() runs, this key must not take away
        // the tool being previewed.
        if (!mTimerWorkModePreview->isActive())
            hideLaserSpotlightMagnifier();
        break;
    default:
        // 128 to 137 step in the end-of-event part below.
        break;
    }
    if (closesPen)
        closeAnnotationPen();

    // The key and status were stored above, so this call steps the setting for the current event.
    if (key >= 128 && key <= 137) {
        onTimerLongPressAdjustParams();
        mView->hideBlackFullScreen();
    } else if (key != 61 && key != 142) {
        mView->hideBlackFullScreen();
    }

    // Any key takes the black screen away, except while a click begun by key 18 or 21 has the
    // cursor on the screen's button.
    if (!(mClickKeyFlag && mView->isCursorOnBlackScreenButton()))
        mView->hideBlackScreen();

    // Cleared after the test above, so that this last event still counts as part of the click.
    if (key == 142 && status == 0)
        mClickKeyFlag = false;
}

void MainWindowPresenter::stepSetting(const QString& key, int defaultValue, int change, int lower, int upper)
{
    // The stored value is read within its range, and the sum is taken wide:
    // a step at either end stops there.
    qint64 value = qint64(intValue(key, defaultValue)) + change;
    // Only the bound in the direction of the step is applied. With limits 50 and 500, 498 stepped
    // by 5 makes 503 and stores 500, while 52 stepped by -5 makes 47 and stores 50.
    if (change > 0)
        value = qMin<qint64>(value, upper);
    else
        value = qMax<qint64>(value, lower);
    mDataManager->setValue(key, int(value));
}

void MainWindowPresenter::onTimerLongPressAdjustParams()
{
    if (mHeldKeyStatus == 0) {
        mTimerLongPressDelay->stop();
        mTimerLongPressAdjust->stop();
    } else if (mHeldKeyStatus == 1) {
        // Repeated status 1 events must not restart the delay, or it would never run out while
        // they keep coming.
        if (!mTimerLongPressAdjust->isActive() && !mTimerLongPressDelay->isActive())
            mTimerLongPressDelay->start();
    }

    // Keys come in pairs: the even one raises a setting and the next odd one lowers it by the same
    // amount.
    switch (mHeldKey) {
    case 128:
        stepSetting(QStringLiteral("MagnifierRegionSize"), 90, 5, 50, 500);
        break;
    case 129:
        stepSetting(QStringLiteral("MagnifierRegionSize"), 90, -5, 50, 500);
        break;
    case 130:
        stepSetting(QStringLiteral("MagnifierTranspa"), 0, 10, 55, 255);
        break;
    case 131:
        stepSetting(QStringLiteral("MagnifierTranspa"), 0, -10, 55, 255);
        break;
    case 132:
        stepSetting(QStringLiteral("SplotlightRegionSize"), 90, 5, 50, 500);
        break;
    case 133:
        stepSetting(QStringLiteral("SplotlightRegionSize"), 90, -5, 50, 500);
        break;
    case 134:
        stepSetting(QStringLiteral("SplotlightTranspa"), 155, 10, 55, 255);
        break;
    case 135:
        stepSetting(QStringLiteral("SplotlightTranspa"), 155, -10, 55, 255);
        break;
    case 136:
        stepSetting(QStringLiteral("DigitalLaserRegionSize"), 12, 2, 8, 36);
        break;
    case 137:
        stepSetting(QStringLiteral("DigitalLaserRegionSize"), 12, -2, 8, 36);
        break;
    default:
        break;
    }
}

// size gives only the direction: 2 steps up, 1 steps down, and other values are ignored. With
// curosrMode 1, mode 1 and size 1, a stored magnifier size of 90 becomes 85.
void MainWindowPresenter::onDeviceFuncParamsChanged(int curosrMode, int mode, int size)
{
    int change = 0;
    if (size == 2)
        change = 1;
    else if (size == 1)
        change = -1;
    if (change == 0)
        return;

    // The cursor modes match those of onDeviceOpenCursorView(): 0, 1 and 4. Pairs not listed here,
    // such as 4 with mode 2, change nothing.
    if (curosrMode == 0 && mode == 1) {
        stepSetting(QStringLiteral("SplotlightRegionSize"), 90, 5 * change, 50, 500);
    } else if (curosrMode == 0 && mode == 2) {
        if (change < 0)
            qDebug() << "value: " << intValue(QStringLiteral("SplotlightTranspa"), 0) - 10;
        stepSetting(QStringLiteral("SplotlightTranspa"), 0, 10 * change, 55, 255);
    } else if (curosrMode == 1 && mode == 1) {
        stepSetting(QStringLiteral("MagnifierRegionSize"), 90, 5 * change, 50, 500);
    } else if (curosrMode == 1 && mode == 2) {
        stepSetting(QStringLiteral("MagnifierTranspa"), 0, 10 * change, 55, 255);
    } else if (curosrMode == 4 && mode == 1) {
        stepSetting(QStringLiteral("DigitalLaserRegionSize"), 12, 5 * change, 8, 36);
    }
}

void MainWindowPresenter::onDeviceMouseMove(int x, int y)
{
    moveVisibleTools(x, y);
}

void MainWindowPresenter::onDevicePointerMouseDataMulti(int mode, int count, int x1, int y1, int x2, int y2)
{
    Q_UNUSED(mode)
    if (count <= 0)
        return;
    // One report can carry two relative steps. They are applied one after the other, so the tools
    // end up moved by the sum of both.
    moveVisibleTools(x1, y1);
    if (count >= 2)
        moveVisibleTools(x2, y2);
}

void MainWindowPresenter::onDeviceWorkMode(int mode)
{
    // The first report acts at once, and further ones are ignored until the debounce timer has run
    // out.
    if (mTimerWorkModeDebounce->isActive())
        return;
    mTimerWorkModeDebounce->start();
    qDebug() << "onDeviceWorkMode: " << mode;
    mTimerWorkModePreview->stop();

    switch (mode) {
    case 0:
        mEmphasizeView->show();
        break;
    case 1:
        mZoomView->show();
        break;
    case 3:
        mView->showWorkModeDialog();
        break;
    case 4:
        mDigitalLaserView->show();
        break;
    default:
        break;
    }
    // Stopped before the switch and started again here, so each accepted report gets the full
    // preview time, even for a mode that shows nothing.
    mTimerWorkModePreview->start();
}

void MainWindowPresenter::onDeviceOpenCursorView(int mode)
{
    qDebug() << "onDeviceOpenCursorView" << mode;
    switch (mode) {
    case 0:
        // A tool already up is left as it is, including its centering. Otherwise centering is
        // turned off before the tool is shown.
        if (!mEmphasizeView->isVisible()) {
            mEmphasizeView->setCentered(false);
            mEmphasizeView->show();
        }
        break;
    case 1:
        if (!isZoomShown()) {
            mZoomView->setCentered(false);
            mZoomView->show();
        }
        break;
    case 4:
        if (!mDigitalLaserView->isVisible())
            mDigitalLaserView->show();
        break;
    case 5:
        if (!mScreenAnnotation->isVisible())
            mScreenAnnotation->toShow(false);
        break;
    default:
        break;
    }
}

void MainWindowPresenter::onDeviceCloseAllCursorView()
{
    qDebug() << "onDeviceCloseAllCursorView";
    closeTools();
    mView->hideBlackFullScreen();
    mView->hideBlackScreen();
}

void MainWindowPresenter::onDeviceAnnotationActive(int active)
{
    qDebug() << "onDeviceAnnotationActive" << active;
    // The device can change the mode of an open pen this way but cannot open one. Any value other
    // than 0 means mode 1.
    if (!mScreenAnnotation->isVisible())
        return;
    const int mode = active != 0 ? 1 : 0;
    if (mScreenAnnotation->mode() != mode)
        mScreenAnnotation->setMode(mode);
}

void MainWindowPresenter::onDeviceAnnotationClear(int active)
{
    if (mScreenAnnotation->isVisible() && active != 0)
        mScreenAnnotation->clear();
}

void MainWindowPresenter::onQuitCursorView(int key)
{
    hideLaserSpotlightMagnifier();
    mView->hideBlackFullScreen();
    // The pen outlives the other tools here and closes only for key 27.
    if (key == 27 && mScreenAnnotation->isVisible())
        mScreenAnnotation->toHide();
}
