/*
 * Supplies the 2k layout's side of the main window: a constant table of form set-up, style sheets
 * and dialog getters, and constructors that hand it to MainWindowBase. The base constructor builds
 * the form from the table and later reaches the dialogs through it, so the behaviour stays in the
 * shared class.
 */
#include "MainWindow2k.h"

#include "BlackScreenDialog2k.h"
#include "BleConnectDialog2k.h"
#include "DialogSupport.h"
#include "FileShareButtonMenu2k.h"
#include "KeyFunc2ComboBox2k.h"
#include "KeyFuncComboBox2k.h"
#include "MainWindowFamilyParts.h"
#include "SelectDeviceDialog2k.h"
#include "ShowQRCodeDialog2k.h"
#include "UpdateDialog2k.h"
#include "UploadFileStatusDialog2k.h"
#include "ViewLangButtonMenu2k.h"
#include "WorkModeDialog2k.h"
#include "ui_MainWindow2k.h"

#include <QShowEvent>

namespace {

// Entries match the members of MainWindowFamily by position, so swapping two of the same type,
// such as the two QLabel sheets, still compiles. MainWindowBase keeps a reference to this table,
// not a copy, so it must outlive the windows.
const MainWindowFamily kFamily = {
    "MainWindow2k",
    true,
    setupMainWindowForm<Ui::MainWindow2k>,
    QPoint(288, 160),
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:20px;}",
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:19px;}",
    false,
    "QMenu{background-color:#182533; border-radius:5px; border:0px solid rgb(226,226,226);}"
    "QMenu::item{background-color:transparent; font:22px \"汉仪旗黑-55S\"; color:#ffffff; padding:9px 30px; "
    "margin:0px 0px; border-bottom:0px solid rgb(226,226,226);}QMenu::item:selected{color:#01d6c0;}",
    createKeyFuncChooser<KeyFuncComboBox2k>,
    createKeyFuncChooser<KeyFunc2ComboBox2k>,
    setKeyFuncChooserTitle<KeyFuncComboBox2k>,
    familyInstance<BlackScreenDialogBase, BlackScreenDialog2k>,
    familyInstance<SelectDeviceDialogBase, SelectDeviceDialog2k>,
    familyInstance<UpdateDialogBase, UpdateDialog2k>,
    familyInstance<UploadFileStatusDialogBase, UploadFileStatusDialog2k>,
    familyInstance<ShowQRCodeDialogBase, ShowQRCodeDialog2k>,
    familyInstance<ViewLangButtonMenuBase, ViewLangButtonMenu2k>,
    familyInstance<FileShareButtonMenuBase, FileShareButtonMenu2k>,
    familyInstance<WorkModeDialogBase, WorkModeDialog2k>,
    familyInstance<BleConnectDialogBase, BleConnectDialog2k>,
    nullptr, // the 2k form has no key-viewer button
};

} // namespace

MainWindow2k* MainWindow2k::instance()
{
    return singleInstance<MainWindow2k>(nullptr);
}

MainWindow2k::MainWindow2k(QWidget* parent)
    : MainWindowBase(kFamily, parent)
{ }

MainWindow2k::MainWindow2k(IDeviceManager* devices, DataManager* settings, QWidget* parent)
    : MainWindowBase(kFamily, parent, devices, settings)
{ }

// Calls QWidget directly, so a showEvent added to MainWindowBase would not run for this family.
void MainWindow2k::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}
