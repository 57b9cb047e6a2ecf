#include "MainWindowBase.h"

#include "BlackFullScreenDialog.h"
#include "BlackScreenDialogBase.h"
#include "MainWindowButtonSheets.h"
#include "MainWindowPresenter.h"

#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kIdleZh = QStringLiteral("开启倒计时");
const QString kIdleEn = QStringLiteral("Start");
const QString kRunningZh = QStringLiteral("关闭倒计时");
const QString kRunningEn = QStringLiteral("Stop");

// Text that cannot be read as a number counts as 0.
int numberIn(const QLineEdit* edit)
{
    return edit ? edit->text().toInt(nullptr, 10) : 0;
}

} // namespace

void MainWindowBase::setIsCountdown(bool isCountdown)
{
    Q_UNUSED(isCountdown)
}

void MainWindowBase::setCountdownTime(const QString& minutes)
{
    mUi.mEditCountdownTime->setText(minutes);
}

void MainWindowBase::hideBlackScreen()
{
    BlackScreenDialogBase* screen = mFamily.blackScreen();
    if (!screen->isHidden())
        screen->toHide(false);
}

bool MainWindowBase::isCursorOnBlackScreenButton()
{
    // A button that is not on screen cannot be under the cursor: the window
    // is in the tray or minimised, or another page is current.
    if (!mUi.mButtonShowBlackScreen->isVisible() || isMinimized())
        return false;
    const QPoint cursor = mUi.frameCountdown->mapFromGlobal(QCursor::pos());
    return mUi.mButtonShowBlackScreen->geometry().contains(cursor);
}

void MainWindowBase::showBlackFullScreen()
{
    BlackFullScreenDialog* cover = BlackFullScreenDialog::instance();
    if (cover->isHidden())
        cover->toShow();
}

void MainWindowBase::hideBlackFullScreen()
{
    BlackFullScreenDialog* cover = BlackFullScreenDialog::instance();
    if (!cover->isHidden())
        cover->hide();
}

bool MainWindowBase::isBlackFullScreenHidden()
{
    return BlackFullScreenDialog::instance()->isHidden();
}

void MainWindowBase::onButtonStartCountdown()
{
    toggleCountdown(mUi.mButtonStartCountdown->text());
}

void MainWindowBase::toggleCountdown(const QString& text)
{
    QPushButton* button = mUi.mButtonStartCountdown;
    BlackScreenDialogBase* screen = mFamily.blackScreen();
    if (text == kIdleZh || text == kIdleEn) {
        mIsCountdown = true;
        button->setText(text == kIdleZh ? kRunningZh : kRunningEn);
        mPresenter->setDeviceDisableLowPower(true);
        const int minutes = numberIn(mUi.mEditCountdownTime);
        button->setStyleSheet(mainWindowGreyButtonSheet(mFamily.is2k));
        screen->setCountdown(minutes);
        screen->toShow(false);
        mPresenter->setCountdownTime(minutes);
    } else if (text == kRunningZh || text == kRunningEn) {
        mIsCountdown = false;
        mPresenter->setDeviceDisableLowPower(false);
        mPresenter->setDeviceCountdownTimeShake(0, 10);
        button->setText(text == kRunningZh ? kIdleZh : kIdleEn);
        button->setStyleSheet(mainWindowGreenButtonSheet(mFamily.is2k));
        // The screen's guard only keeps the press that showed it from hiding
        // it again; the countdown itself stops here, or it would run on
        // behind an idle button and make the remote vibrate at its end.
        screen->stopCountdown();
        screen->toHide(true);
    }
}

void MainWindowBase::onButtonShowBlackScreen()
{
    BlackScreenDialogBase* screen = mFamily.blackScreen();
    const int minutes = numberIn(mUi.mEditCountdownTime);
    screen->setCountdown(minutes);
    screen->toShow(true);
    mPresenter->setCountdownTime(minutes);
    const QString text = mUi.mButtonStartCountdown->text();
    if (text == kIdleZh || text == kIdleEn)
        toggleCountdown(text);
}

void MainWindowBase::onBlackScreenTimeout()
{
    const int shakeTime = numberIn(mUi.mEditShakeTime);
    mPresenter->setDeviceCountdownTimeShake(1, shakeTime);
    // The lock taken at the start must not outlive the countdown.
    mPresenter->setDeviceDisableLowPower(false);
    mIsCountdown = false;
    QPushButton* button = mUi.mButtonStartCountdown;
    if (button->text() == kRunningZh)
        button->setText(kIdleZh);
    else if (button->text() == kRunningEn)
        button->setText(kIdleEn);
    button->setStyleSheet(mainWindowGreenButtonSheet(mFamily.is2k));
    mFamily.blackScreen()->toHide(true);
}

void MainWindowBase::onBlackScreenUpdateTime(int time)
{
    mUi.mEditCountdownTime->setText(QString::number(time));
}

void MainWindowBase::onButtonShake()
{
    mPresenter->setDeviceShake(numberIn(mUi.mEditShakeTime));
}
