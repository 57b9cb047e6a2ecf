#include "MainWindow2k.h"

#include "BlackScreenDialog2k.h"
#include "BleConnectDialog2k.h"
#include "DialogSupport.h"
#include "FileShareButtonMenu2k.h"
#include "KeyFunc2ComboBox2k.h"
#include "KeyFuncComboBox2k.h"
#include "SelectDeviceDialog2k.h"
#include "ShowQRCodeDialog2k.h"
#include "UpdateDialog2k.h"
#include "UploadFileStatusDialog2k.h"
#include "ViewLangButtonMenu2k.h"
#include "WorkModeDialog2k.h"
#include "ui_MainWindow2k.h"

#include <QShowEvent>

namespace {

// The generated form, kept for re-translation.
class Form : public MainWindowUi
{
public:
    explicit Form(QMainWindow* window) { mUi.setupUi(window); }
    void retranslate(QMainWindow* window) override { mUi.retranslateUi(window); }

private:
    Ui::MainWindow2k mUi;
};

std::unique_ptr<MainWindowUi> setupForm(QMainWindow* window)
{
    return std::make_unique<Form>(window);
}

KeyFuncChooser* createKeyFuncComboBox()
{
    return new KeyFuncComboBox2k(nullptr);
}

KeyFuncChooser* createKeyFunc2ComboBox()
{
    return new KeyFunc2ComboBox2k(nullptr);
}

void setKeyFuncTitle(KeyFuncChooser* chooser, const QString& title)
{
    static_cast<KeyFuncComboBox2k*>(chooser)->setTitle(title);
}

BlackScreenDialogBase* blackScreen()
{
    return BlackScreenDialog2k::instance(nullptr);
}

const MainWindowFamily kFamily = {
    "MainWindow2k",
    true,
    setupForm,
    QPoint(288, 160),
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:20px;}",
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:19px;}",
    false,
    "QMenu{background-color:#182533; border-radius:5px; border:0px solid rgb(226,226,226);}"
    "QMenu::item{background-color:transparent; font:22px \"汉仪旗黑-55S\"; color:#ffffff; padding:9px 30px; "
    "margin:0px 0px; border-bottom:0px solid rgb(226,226,226);}QMenu::item:selected{color:#01d6c0;}",
    createKeyFuncComboBox,
    createKeyFunc2ComboBox,
    setKeyFuncTitle,
    blackScreen,
    [] { return static_cast<SelectDeviceDialogBase*>(SelectDeviceDialog2k::instance(nullptr)); },
    [] { return static_cast<UpdateDialogBase*>(UpdateDialog2k::instance(nullptr)); },
    [] { return static_cast<UploadFileStatusDialogBase*>(UploadFileStatusDialog2k::instance(nullptr)); },
    [] { return static_cast<ShowQRCodeDialogBase*>(ShowQRCodeDialog2k::instance(nullptr)); },
    [] { return static_cast<ViewLangButtonMenuBase*>(ViewLangButtonMenu2k::instance(nullptr)); },
    [] { return static_cast<FileShareButtonMenuBase*>(FileShareButtonMenu2k::instance(nullptr)); },
    [] { return static_cast<WorkModeDialogBase*>(WorkModeDialog2k::instance(nullptr)); },
    [] { return static_cast<BleConnectDialogBase*>(BleConnectDialog2k::instance(nullptr)); },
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

void MainWindow2k::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}
