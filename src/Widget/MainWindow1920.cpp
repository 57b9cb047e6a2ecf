#include "MainWindow1920.h"

#include "BlackScreenDialog1920.h"
#include "BleConnectDialog1920.h"
#include "DialogSupport.h"
#include "FileShareButtonMenu1920.h"
#include "KeyFunc2ComboBox1920.h"
#include "KeyFuncComboBox1920.h"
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

// The generated form, kept for re-translation.
class Form : public MainWindowUi
{
public:
    explicit Form(QMainWindow* window) { mUi.setupUi(window); }
    void retranslate(QMainWindow* window) override { mUi.retranslateUi(window); }

private:
    Ui::MainWindow1920 mUi;
};

std::unique_ptr<MainWindowUi> setupForm(QMainWindow* window)
{
    return std::make_unique<Form>(window);
}

KeyFuncChooser* createKeyFuncComboBox()
{
    return new KeyFuncComboBox1920(nullptr);
}

KeyFuncChooser* createKeyFunc2ComboBox()
{
    return new KeyFunc2ComboBox1920(nullptr);
}

void setKeyFuncTitle(KeyFuncChooser* chooser, const QString& title)
{
    static_cast<KeyFuncComboBox1920*>(chooser)->setTitle(title);
}

BlackScreenDialogBase* blackScreen()
{
    return BlackScreenDialog1920::instance(nullptr);
}

const MainWindowFamily kFamily = {
    "MainWindow1920",
    false,
    setupForm,
    QPoint(180, 100),
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:13px;}",
    "QLabel{background-color:rgb(%1, %2, %3);border-radius:12px;}",
    true,
    "QMenu{background-color:#182533; border-radius:5px; border:0px solid rgb(226,226,226);}"
    "QMenu::item{background-color:transparent; font:13px \"汉仪旗黑-55S\"; color:#ffffff; padding:6px 16px; "
    "margin:0px 0px; border-bottom:0px solid rgb(226,226,226);}QMenu::item:selected{color:#01d6c0;}",
    createKeyFuncComboBox,
    createKeyFunc2ComboBox,
    setKeyFuncTitle,
    blackScreen,
    [] { return static_cast<SelectDeviceDialogBase*>(SelectDeviceDialog1920::instance(nullptr)); },
    [] { return static_cast<UpdateDialogBase*>(UpdateDialog1920::instance(nullptr)); },
    [] { return static_cast<UploadFileStatusDialogBase*>(UploadFileStatusDialog1920::instance(nullptr)); },
    [] { return static_cast<ShowQRCodeDialogBase*>(ShowQRCodeDialog1920::instance(nullptr)); },
    [] { return static_cast<ViewLangButtonMenuBase*>(ViewLangButtonMenu1920::instance(nullptr)); },
    [] { return static_cast<FileShareButtonMenuBase*>(FileShareButtonMenu1920::instance(nullptr)); },
    [] { return static_cast<WorkModeDialogBase*>(WorkModeDialog1920::instance(nullptr)); },
    [] { return static_cast<BleConnectDialogBase*>(BleConnectDialog1920::instance(nullptr)); },
    [] { return static_cast<PrintKeyDialogBase*>(PrintKeyDialog1920::instance(nullptr)); },
};

} // namespace

MainWindow1920* MainWindow1920::instance()
{
    return singleInstance<MainWindow1920>(nullptr);
}

MainWindow1920::MainWindow1920(QWidget* parent)
    : MainWindowBase(kFamily, parent)
{ }

MainWindow1920::MainWindow1920(IDeviceManager* devices, DataManager* settings, QWidget* parent)
    : MainWindowBase(kFamily, parent, devices, settings)
{ }
