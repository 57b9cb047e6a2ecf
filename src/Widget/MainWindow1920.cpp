/*
 * Defines the 1920 main window as a table of constants and factories handed to MainWindowBase. The
 * table names the 1920 form, style sheets and dialog classes, so the base can work with the
 * dialogs through their base types without knowing the layout. Both constructors pass the same
 * table and differ only in whether the device manager and settings come from the caller.
 */
#include "MainWindow1920.h"

#include "BlackScreenDialog1920.h"
#include "BleConnectDialog1920.h"
#include "DialogSupport.h"
#include "FileShareButtonMenu1920.h"
#include "KeyFunc2ComboBox1920.h"
#include "KeyFuncComboBox1920.h"
#include "MainWindowFamilyParts.h"
#include "PrintKeyDialog1920.h"
#include "SelectDeviceDialog1920.h"
#include "ShowQRCodeDialog1920.h"
#include "UpdateDialog1920.h"
#include "UploadFileStatusDialog1920.h"
#include "ViewLangButtonMenu1920.h"
#include "WorkModeDialog1920.h"
#include "ui_MainWindow1920.h"

#include <QShowEvent>

namespace {

// Filled by position, so an entry has to stay in the order of MainWindowFamily. The %1, %2 and %3
// in the two label sheets are places for the red, green and blue values.
const MainWindowFamily kFamily = {
    "MainWindow1920",
    false,
    setupMainWindowForm<Ui::MainWindow1920>,
    QPoint(180, 100),
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:13px;}",
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:12px;}",
    true,
    "QMenu{background-color:#182533; border-radius:5px; border:0px solid rgb(226,226,226);}"
    "QMenu::item{background-color:transparent; font:13px \"汉仪旗黑-55S\"; color:#ffffff; padding:6px 16px; "
    "margin:0px 0px; border-bottom:0px solid rgb(226,226,226);}QMenu::item:selected{color:#01d6c0;}",
    createKeyFuncChooser<KeyFuncComboBox1920>,
    createKeyFuncChooser<KeyFunc2ComboBox1920>,
    setKeyFuncChooserTitle<KeyFuncComboBox1920>,
    familyInstance<BlackScreenDialogBase, BlackScreenDialog1920>,
    familyInstance<SelectDeviceDialogBase, SelectDeviceDialog1920>,
    familyInstance<UpdateDialogBase, UpdateDialog1920>,
    familyInstance<UploadFileStatusDialogBase, UploadFileStatusDialog1920>,
    familyInstance<ShowQRCodeDialogBase, ShowQRCodeDialog1920>,
    familyInstance<ViewLangButtonMenuBase, ViewLangButtonMenu1920>,
    familyInstance<FileShareButtonMenuBase, FileShareButtonMenu1920>,
    familyInstance<WorkModeDialogBase, WorkModeDialog1920>,
    familyInstance<BleConnectDialogBase, BleConnectDialog1920>,
    familyInstance<PrintKeyDialogBase, PrintKeyDialog1920>,
};

} // namespace

MainWindow1920* MainWindow1920::instance()
{
    // Takes the constructor with a parent alone, here null, so the shared window is a top-level
    // one.
    return singleInstance<MainWindow1920>(nullptr);
}

MainWindow1920::MainWindow1920(QWidget* parent)
    : MainWindowBase(kFamily, parent)
{ }

MainWindow1920::MainWindow1920(IDeviceManager* devices, DataManager* settings, QWidget* parent)
    : MainWindowBase(kFamily, parent, devices, settings)
{ }
