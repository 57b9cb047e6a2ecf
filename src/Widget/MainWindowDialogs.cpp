#include "MainWindowBase.h"

#if __has_include("BleConnectDialogBase.h")
#include "BleConnectDialogBase.h"
#include "PrintKeyDialogBase.h"
#include "SelectDeviceDialogBase.h"
#include "WorkModeDialogBase.h"
#define SW_DIALOGS_A 1
#endif
#if __has_include("UpdateDialogBase.h") && __has_include("ViewLangButtonMenuBase.h")
#include "FileShareButtonMenuBase.h"
#include "UpdateDialogBase.h"
#include "ViewLangButtonMenuBase.h"
#define SW_DIALOGS_B 1
#endif
#include "WinUtils.h"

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

void MainWindowBase::hidePopupMenus()
{
#ifdef SW_DIALOGS_B
    const QPoint cursor = QCursor::pos();
    if (mFamily.fileShareButtonMenu) {
        QWidget* menu = mFamily.fileShareButtonMenu();
        if (!menu->isHidden() && !menu->geometry().contains(cursor))
            menu->hide();
    }
    if (mFamily.viewLangButtonMenu) {
        QWidget* menu = mFamily.viewLangButtonMenu();
        if (!menu->isHidden() && !menu->geometry().contains(cursor)) {
            menu->hide();
            mIsLangMenuShown = false;
            mUi.mButtonSelectViewLanguage1->setStyleSheet(QStringLiteral(
                "QPushButton{border:0px solid gray;image: url(:/res1/image_triagle_white.svg); }"));
        }
    }
#endif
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
#ifdef SW_DIALOGS_B
    if (mFamily.updateDialog)
        mFamily.updateDialog()->setVersionInfo(info);
#endif
}

void MainWindowBase::showUpdateDialog(int page)
{
#ifdef SW_DIALOGS_B
    if (mFamily.updateDialog)
        mFamily.updateDialog()->showPage(page);
#endif
}

void MainWindowBase::showWorkModeDialog()
{
#ifdef SW_DIALOGS_A
    if (mFamily.workModeDialog)
        mFamily.workModeDialog()->toShow();
#endif
}

void MainWindowBase::printKeyEvent(int key, int status)
{
#ifdef SW_DIALOGS_A
    // Only the 1920 family has a key viewer.
    if (mFamily.is2k || !mFamily.printKeyDialog)
        return;
    PrintKeyDialogBase* viewer = mFamily.printKeyDialog();
    if (!viewer->isHidden())
        viewer->printKeyEvent(key, status);
#endif
}

void MainWindowBase::printKeyText(const QString& text)
{
#ifdef SW_DIALOGS_A
    if (mFamily.is2k || !mFamily.printKeyDialog)
        return;
    PrintKeyDialogBase* viewer = mFamily.printKeyDialog();
    if (!viewer->isHidden())
        viewer->printKeyText(text);
#endif
}

void MainWindowBase::showSelectDeviceDialog()
{
#ifdef SW_DIALOGS_A
    if (!mFamily.selectDeviceDialog)
        return;
    SelectDeviceDialogBase* dialog = mFamily.selectDeviceDialog();
    if (dialog->isHidden())
        dialog->show();
#endif
}

void MainWindowBase::hideSelectDeviceDialog()
{
#ifdef SW_DIALOGS_A
    if (!mFamily.selectDeviceDialog)
        return;
    SelectDeviceDialogBase* dialog = mFamily.selectDeviceDialog();
    if (!dialog->isHidden())
        dialog->hide();
#endif
}

void MainWindowBase::setDebugText(const QString& text)
{
    // The 2k form has no debug line.
    if (mUi.lineEdit)
        mUi.lineEdit->setText(text);
}

void MainWindowBase::onButtonPrintKeyDlg()
{
#ifdef SW_DIALOGS_A
    if (mFamily.is2k || !mFamily.printKeyDialog)
        return;
    PrintKeyDialogBase* viewer = mFamily.printKeyDialog();
    if (viewer->isHidden())
        viewer->show();
#endif
}

void MainWindowBase::onButtonUseBleConnect()
{
#ifdef SW_DIALOGS_A
    if (!mFamily.bleConnectDialog)
        return;
    BleConnectDialogBase* dialog = mFamily.bleConnectDialog();
    if (!dialog->isHidden())
        return;
    if (WinUtils* utils = WinUtils::instance())
        utils->openBluetoothSettings();
    dialog->show();
#endif
}
