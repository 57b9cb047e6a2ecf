/*
 * Connects the four key-function choosers (S5 and S6, click and long press) to the stored settings
 * and to the layout of the function page. A choice collapses its row, goes to the presenter and
 * may pull the other annotation functions along; an opening popup closes the others and enlarges
 * its own frame. Settings travel the other way through loadKeyFuncSettings and the index setters,
 * which move the choosers. initKeyFuncComboBox has to run first, since the rest uses the chooser
 * pointers unchecked. The presenter may still be null when a chooser reports, so those handlers
 * test for it.
 */
#include "MainWindowBase.h"

#include "KeyFuncChooser.h"
#include "MainWindowPresenter.h"

#include <QDebug>
#include <QFrame>
#include <QStackedWidget>

namespace {

// Heights of the function page's frames and chooser hosts.
struct KeyFuncGeometry
{
    int s5FrameCollapsed;
    int hostCollapsed;
    // Room the frame needs beyond the chooser, used for the collapsed S6 frame, whose height is
    // computed and not tabled.
    int s6FrameExtra; // added to the S6 long-press chooser's own height
    int s5ClickFrameExpanded;
    int s5LongPressFrameExpanded;
    int s6ClickFrameExpanded;
    int s6LongPressFrameExpanded;
    int hostExpanded;
    int host2Expanded; // the S6 long-press chooser
};

// Positional values, so their order must follow the fields. The heights depend on each other: a
// long-press frame is its host plus s6FrameExtra, so at 1920 78 + 36 = 114 for S5 and 97 + 36 =
// 133 for S6, and the collapsed S5 frame is 28 + 36 = 64. Change one and the sums have to be
// redone.
const KeyFuncGeometry kGeometry1920 = { 64, 28, 36, 84, 114, 84, 133, 78, 97 };
const KeyFuncGeometry kGeometry2k = { 97, 42, 55, 132, 177, 132, 197, 122, 142 };

// Keeps the current width, because the language switch sets the frame widths separately.
void setHeight(QWidget* widget, int height)
{
    widget->resize(widget->width(), height);
}

} // namespace

void MainWindowBase::initKeyFuncComboBox()
{
    struct Row
    {
        // Address of the window's member, so that the loop can fill it in.
        KeyFuncChooser** member;
        QStackedWidget* host;
        int key;
        const char* title;
        const char* menuText;
        const char* rowText;
    };
    const Row rows[] = {
        { &mKeyFuncComboBoxS5Click, mUi.stackedWidgetS5Click, KeyS5Click, "短按 :", "唤醒标注（默认）",
          "唤醒标注" },
        { &mKeyFuncComboBoxS5LongPress, mUi.stackedWidgetS5LongPress, KeyS5LongPress,
          "长按 :", "使用标注（默认）", "使用标注" },
        { &mKeyFuncComboBoxS6Click, mUi.stackedWidgetS6Click, KeyS6Click, "短按 :", "擦除标注（默认）",
          "擦除标注" },
        { &mKeyFunc2ComboBoxS6LongPress, mUi.stackedWidgetS6LongPress, KeyS6LongPress, nullptr, nullptr,
          nullptr },
    };
    for (const Row& slot : rows) {
        // The S6 long-press chooser comes from the other factory. Its row has a null title and
        // skips the block below, which matters because setKeyFuncTitle accepts only choosers made
        // by createKeyFuncComboBox.
        KeyFuncChooser* chooser
            = slot.key == KeyS6LongPress ? mFamily.createKeyFunc2ComboBox() : mFamily.createKeyFuncComboBox();
        *slot.member = chooser;
        if (slot.title) {
            mFamily.setKeyFuncTitle(chooser, familyText(slot.title));
            chooser->setDefaultText(familyText(slot.menuText), familyText(slot.rowText));
            chooser->setDisableText(familyText("关闭按键功能"));
        }
        // Copied so that the lambdas hold the number itself; the row table is gone once this
        // function returns.
        const int key = slot.key;
        connect(chooser, &KeyFuncChooser::signalCurrentIndexChanged, this,
                [this, key](int index) { onKeyFuncChosen(key, index); });
        // Direct, so that the frame and host have their new heights before the chooser's emit
        // returns.
        connect(
            chooser, &KeyFuncChooser::signalShowPopup, chooser, [this, key] { onKeyFuncExpanded(key); },
            Qt::DirectConnection);
        switch (key) {
        case KeyS5Click:
            connect(chooser, &KeyFuncChooser::signalShortkeysChanged, this,
                    &MainWindowBase::onShortcutKeyEditS5Click);
            break;
        case KeyS5LongPress:
            connect(chooser, &KeyFuncChooser::signalShortkeysChanged, this,
                    &MainWindowBase::onShortcutKeyEditS5LongPress);
            break;
        case KeyS6Click:
            connect(chooser, &KeyFuncChooser::signalShortkeysChanged, this,
                    &MainWindowBase::onShortcutKeyEditS6Click);
            break;
        default:
            connect(chooser, &KeyFuncChooser::signalShortkeysChanged, this,
                    &MainWindowBase::onShortcutKeyEditS6LongPress);
            break;
        }
        // The chooser was created without a parent; the stacked widget takes ownership here.
        slot.host->addWidget(chooser);
        chooser->show();
    }
}

// Any key other than the first three means S6 long press, here and in the other switches on the
// key.
KeyFuncChooser* MainWindowBase::keyFuncChooser(int key) const
{
    switch (key) {
    case KeyS5Click:
        return mKeyFuncComboBoxS5Click;
    case KeyS5LongPress:
        return mKeyFuncComboBoxS5LongPress;
    case KeyS6Click:
        return mKeyFuncComboBoxS6Click;
    default:
        return mKeyFunc2ComboBoxS6LongPress;
    }
}

void MainWindowBase::collapseKeyFuncHost(int key)
{
    switch (key) {
    case KeyS5Click:
        adjustS5ClickHost();
        break;
    case KeyS5LongPress:
        adjustS5LongPressHost();
        break;
    case KeyS6Click:
        adjustS6ClickHost();
        break;
    default:
        adjustS6LongPressHost();
        break;
    }
}

int MainWindowBase::storedKeyFunc(int key) const
{
    switch (key) {
    case KeyS5Click:
        return mPresenter->s5Click();
    case KeyS5LongPress:
        return mPresenter->s5LongPress();
    case KeyS6Click:
        return mPresenter->s6Click();
    default:
        return mPresenter->s6LongPress();
    }
}

void MainWindowBase::storeKeyFunc(int key, int index)
{
    switch (key) {
    case KeyS5Click:
        mPresenter->setS5Click(index);
        break;
    case KeyS5LongPress:
        mPresenter->setS5LongPress(index);
        break;
    case KeyS6Click:
        mPresenter->setS6Click(index);
        break;
    default:
        mPresenter->setS6LongPress(index);
        break;
    }
}

void MainWindowBase::showKeyFunc(int key, int index)
{
    // Through the view operations, as the presenter would.
    switch (key) {
    case KeyS5Click:
        setS5ClickIndex(index);
        break;
    case KeyS5LongPress:
        setS5LongPressIndex(index);
        break;
    case KeyS6Click:
        setS6ClickIndex(index);
        break;
    default:
        setS6LongPressIndex(index);
        break;
    }
}

// Collapses the row even without a presenter, then stores the index and keeps the three annotation
// functions in step. With all three stored as 0, choosing 2 for S5 click sets the other two to 1;
// choosing 0 later returns both to 0.
void MainWindowBase::onKeyFuncChosen(int key, int index)
{
    if (key == KeyS5LongPress && !mFamily.is2k)
        qDebug() << "signalCurrentIndexChanged " << index;
    collapseKeyFuncHost(key);
    if (!mPresenter)
        return;
    storeKeyFunc(key, index);
    // S6 long press is independent: it neither changes the other three nor is changed by them.
    if (key == KeyS6LongPress)
        return;
    // The three annotation functions are all at their default or all away
    // from it; a custom shortcut elsewhere survives a move between 1 and 2.
    for (int other : { int(KeyS5Click), int(KeyS5LongPress), int(KeyS6Click) }) {
        if (other == key)
            continue;
        const int stored = storedKeyFunc(other);
        if (index != 0 && stored == 0) {
            showKeyFunc(other, 1);
            storeKeyFunc(other, 1);
        } else if (index == 0 && stored != 0) {
            showKeyFunc(other, 0);
            storeKeyFunc(other, 0);
        }
    }
}

// Allows one open popup at a time. The others are collapsed before this row grows, because click
// and long press share a frame: collapsing afterwards would shrink the frame just enlarged.
void MainWindowBase::onKeyFuncExpanded(int key)
{
    for (int other : { int(KeyS5Click), int(KeyS5LongPress), int(KeyS6Click), int(KeyS6LongPress) }) {
        KeyFuncChooser* chooser = keyFuncChooser(other);
        if (other == key || !chooser->isPopupShown())
            continue;
        chooser->hidePopup();
        collapseKeyFuncHost(other);
    }

    const KeyFuncGeometry& g = mFamily.is2k ? kGeometry2k : kGeometry1920;
    switch (key) {
    case KeyS5Click:
        setHeight(mUi.frameS5, g.s5ClickFrameExpanded);
        setHeight(mUi.stackedWidgetS5Click, g.hostExpanded);
        // The 1920 frame grows to 84 for a host of 78, which leaves no room for the long-press
        // row. adjustS5ClickHost shows it again.
        mUi.stackedWidgetS5LongPress->hide();
        break;
    case KeyS5LongPress:
        setHeight(mUi.frameS5, g.s5LongPressFrameExpanded);
        setHeight(mUi.stackedWidgetS5LongPress, g.hostExpanded);
        break;
    case KeyS6Click:
        setHeight(mUi.frameS6, g.s6ClickFrameExpanded);
        setHeight(mUi.stackedWidgetS6Click, g.hostExpanded);
        mUi.stackedWidgetS6LongPress->hide();
        break;
    default:
        setHeight(mUi.frameS6, g.s6LongPressFrameExpanded);
        setHeight(mUi.stackedWidgetS6LongPress, g.host2Expanded);
        break;
    }
}

// Needs a presenter. Restores the rule that the three annotation functions are all zero or all
// non-zero: stored values 2, 0, 1 are reset to 0, 0, 0 in the settings and the choosers, while 2,
// 1, 1 are shown unchanged.
void MainWindowBase::loadKeyFuncSettings()
{
    const int s5Click = mPresenter->s5Click();
    const int s5LongPress = mPresenter->s5LongPress();
    const int s6Click = mPresenter->s6Click();
    if (s5Click != 0 && s5LongPress != 0 && s6Click != 0) {
        setS5ClickIndex(s5Click);
        setS5LongPressIndex(s5LongPress);
        setS6ClickIndex(s6Click);
    } else {
        mPresenter->setS5Click(0);
        mPresenter->setS5LongPress(0);
        mPresenter->setS6Click(0);
        setS5ClickIndex(0);
        setS5LongPressIndex(0);
        setS6ClickIndex(0);
    }
    setS6LongPressIndex(mPresenter->s6LongPress());
}

void MainWindowBase::adjustS5ClickHost()
{
    const KeyFuncGeometry& g = mFamily.is2k ? kGeometry2k : kGeometry1920;
    setHeight(mUi.frameS5, g.s5FrameCollapsed);
    setHeight(mUi.stackedWidgetS5Click, g.hostCollapsed);
    mUi.stackedWidgetS5LongPress->show();
}

void MainWindowBase::adjustS5LongPressHost()
{
    const KeyFuncGeometry& g = mFamily.is2k ? kGeometry2k : kGeometry1920;
    setHeight(mUi.frameS5, g.s5FrameCollapsed);
    setHeight(mUi.stackedWidgetS5LongPress, g.hostCollapsed);
}

// The frame height follows the long-press chooser's current height, since that row becomes visible
// again below. At 1920 a chooser 28 high gives 28 + 36 = 64.
void MainWindowBase::adjustS6ClickHost()
{
    const KeyFuncGeometry& g = mFamily.is2k ? kGeometry2k : kGeometry1920;
    setHeight(mUi.frameS6, mKeyFunc2ComboBoxS6LongPress->height() + g.s6FrameExtra);
    setHeight(mUi.stackedWidgetS6Click, g.hostCollapsed);
    mUi.stackedWidgetS6LongPress->show();
}

// The host takes the chooser's own height instead of hostCollapsed, so a chooser of another height
// is not cut off.
void MainWindowBase::adjustS6LongPressHost()
{
    const KeyFuncGeometry& g = mFamily.is2k ? kGeometry2k : kGeometry1920;
    const int h = mKeyFunc2ComboBoxS6LongPress->height();
    setHeight(mUi.frameS6, h + g.s6FrameExtra);
    setHeight(mUi.stackedWidgetS6LongPress, h);
}

// Moves the chooser and stores nothing itself; callers in this class write the setting separately.
void MainWindowBase::setS5ClickIndex(int index)
{
    mKeyFuncComboBoxS5Click->setCurrentIndex(index);
}

void MainWindowBase::setS5LongPressIndex(int index)
{
    mKeyFuncComboBoxS5LongPress->setCurrentIndex(index);
}

void MainWindowBase::setS6ClickIndex(int index)
{
    mKeyFuncComboBoxS6Click->setCurrentIndex(index);
}

void MainWindowBase::setS6LongPressIndex(int index)
{
    mKeyFunc2ComboBoxS6LongPress->setCurrentIndex(index);
    // The chooser's height is read again after the index change, so frame and host match what it
    // now shows.
    adjustS6LongPressHost();
}

void MainWindowBase::setS5ClickShortcut(const QString& keys)
{
    mKeyFuncComboBoxS5Click->setShortkeys(keys);
}

void MainWindowBase::setS5LongPressShortcut(const QString& keys)
{
    mKeyFuncComboBoxS5LongPress->setShortkeys(keys);
}

void MainWindowBase::setS6ClickShortcut(const QString& keys)
{
    mKeyFuncComboBoxS6Click->setShortkeys(keys);
}

void MainWindowBase::setS6LongPressShortcut(const QString& keys)
{
    mKeyFunc2ComboBoxS6LongPress->setShortkeys(keys);
}

// Kept for the window's slot table; the choosers report through
// initKeyFuncComboBox's connections instead.
void MainWindowBase::onComboBoxS5Click(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::onComboBoxS5LongPress(int index)
{
    Q_UNUSED(index)
}

void MainWindowBase::onComboBoxS6Click(int index)
{
    Q_UNUSED(index)
}

// Unlike its three siblings, this slot does store the index.
void MainWindowBase::onComboBoxS6LongPress(int index)
{
    if (mPresenter)
        mPresenter->setS6LongPress(index);
}

// Shortcut edits go straight to the presenter, without collapsing the row or touching the other
// functions.
void MainWindowBase::onShortcutKeyEditS5Click(QString keys)
{
    if (mPresenter)
        mPresenter->setShortcutKeyS5Click(keys);
}

void MainWindowBase::onShortcutKeyEditS5LongPress(QString keys)
{
    if (mPresenter)
        mPresenter->setShortcutKeyS5LongPress(keys);
}

void MainWindowBase::onShortcutKeyEditS6Click(QString keys)
{
    if (mPresenter)
        mPresenter->setShortcutKeyS6Click(keys);
}

void MainWindowBase::onShortcutKeyEditS6LongPress(QString keys)
{
    if (mPresenter)
        mPresenter->setShortcutKeyS6LongPress(keys);
}
