/*
 * Opens, hides and feeds the dialogs and drop-downs around the main window. Calls arrive through
 * the MainWindowView interface or from button clicks connected in initView, and each dialog is
 * fetched from the family table, so one body serves both layouts. A getter may be null where a
 * family lacks that dialog, hence the tests before the calls.
 */
#include "MainWindowBase.h"

#include "BleConnectDialogBase.h"
#include "DialogSupport.h"
#include "FileShareButtonMenuBase.h"
#include "PrintKeyDialogBase.h"
#include "SelectDeviceDialogBase.h"
#include "UpdateDialogBase.h"
#include "ViewLangButtonMenuBase.h"
#include "WinUtils.h"
#include "WorkModeDialogBase.h"

#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>

void MainWindowBase::setViewLanguage(int language)
{
    // changeViewLanguage applies the language.
    Q_UNUSED(language)
}

void MainWindowBase::setAutoStartChecked(bool isChecked)
{
    // setChecked is not a click: nothing flows back to the presenter.
    mUi.mCheckBoxAutoStart->setChecked(isChecked);
}

// Hides a drop-down only when the cursor is outside it, so a press on one of its entries still
// reaches it. The cursor is in screen coordinates, which match geometry() only while the menus are
// top-level windows.
void MainWindowBase::hidePopupMenus()
{
    const QPoint cursor = QCursor::pos();
    if (mFamily.fileShareButtonMenu) {
        QWidget* menu = mFamily.fileShareButtonMenu();
        if (!menu->isHidden() && !menu->geometry().contains(cursor))
            menu->hide();
    }
    if (mFamily.viewLangButtonMenu) {
        QWidget* menu = mFamily.viewLangButtonMenu();
        // Uses the same call as a page change in initView rather than a bare hide().
        if (!menu->isHidden() && !menu->geometry().contains(cursor))
            closeLanguageMenu();
    }
}

void MainWindowBase::reserved17(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::reserved18(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::reserved19(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::reserved20(int value)
{
    Q_UNUSED(value)
}

void MainWindowBase::setVersionInfo(VersionInfo info)
{
    if (mFamily.updateDialog)
        mFamily.updateDialog()->setVersionInfo(info);
}

void MainWindowBase::showUpdateDialog(int page)
{
    if (!mFamily.updateDialog)
        return;
    UpdateDialogBase* dialog = mFamily.updateDialog();
    belongToWindow(dialog, this);
    dialog->showPage(page);
}

void MainWindowBase::showWorkModeDialog()
{
    if (mFamily.workModeDialog)
        mFamily.workModeDialog()->toShow();
}

void MainWindowBase::printKeyEvent(int key, int status)
{
    // Only the 1920 family has a key viewer.
    if (mFamily.is2k || !mFamily.printKeyDialog)
        return;
    PrintKeyDialogBase* viewer = mFamily.printKeyDialog();
    // Keys that arrive while the viewer is hidden are dropped, not kept for its next opening.
    if (!viewer->isHidden())
        viewer->printKeyEvent(key, status);
}

void MainWindowBase::printKeyText(const QString& text)
{
    if (mFamily.is2k || !mFamily.printKeyDialog)
        return;
    PrintKeyDialogBase* viewer = mFamily.printKeyDialog();
    if (!viewer->isHidden())
        viewer->printKeyText(text);
}

// Only shows the dialog; the chosen model comes back through signalDeviceType to
// onSelectDevicePenType.
void MainWindowBase::showSelectDeviceDialog()
{
    if (!mFamily.selectDeviceDialog)
        return;
    SelectDeviceDialogBase* dialog = mFamily.selectDeviceDialog();
    if (dialog->isHidden())
        dialog->show();
}

void MainWindowBase::hideSelectDeviceDialog()
{
    if (!mFamily.selectDeviceDialog)
        return;
    SelectDeviceDialogBase* dialog = mFamily.selectDeviceDialog();
    if (!dialog->isHidden())
        dialog->hide();
}

// initView hides this line where the form has one, so setting its text does not make it visible.
void MainWindowBase::setDebugText(const QString& text)
{
    // The 2k form has no debug line.
    if (mUi.lineEdit)
        mUi.lineEdit->setText(text);
}

void MainWindowBase::onButtonPrintKeyDlg()
{
    if (mFamily.is2k || !mFamily.printKeyDialog)
        return;
    PrintKeyDialogBase* viewer = mFamily.printKeyDialog();
    if (viewer->isHidden())
        viewer->show();
}

// A click while the dialog is already open returns early, so the Bluetooth settings are not opened
// a second time.
void MainWindowBase::onButtonUseBleConnect()
{
    if (!mFamily.bleConnectDialog)
        return;
    BleConnectDialogBase* dialog = mFamily.bleConnectDialog();
    if (!dialog->isHidden())
        return;
    // Without a WinUtils instance the settings are skipped, but the dialog still appears.
    if (WinUtils* utils = WinUtils::instance())
        utils->openBluetoothSettings();
    belongToWindow(dialog, this);
    dialog->show();
}
