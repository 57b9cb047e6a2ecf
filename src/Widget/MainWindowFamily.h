#pragma once

#include <QPoint>

#include <memory>

class BlackScreenDialogBase;
class BleConnectDialogBase;
class FileShareButtonMenuBase;
class KeyFuncChooser;
class PrintKeyDialogBase;
class QMainWindow;
class QString;
class SelectDeviceDialogBase;
class ShowQRCodeDialogBase;
class UpdateDialogBase;
class UploadFileStatusDialogBase;
class ViewLangButtonMenuBase;
class WorkModeDialogBase;

// The generated form object of one family, kept behind a common face so the
// shared window code can re-translate it without knowing its class.
class MainWindowUi
{
public:
    virtual ~MainWindowUi() = default;
    virtual void retranslate(QMainWindow* window) = 0;
};

// Everything in which the two layout families of the main window differ.
// The window's constructor already needs it (the presenter it creates calls
// back into the window before any subclass part exists), so the family is a
// table handed to the base rather than a set of virtual functions.
struct MainWindowFamily
{
    // Translation context of every text the shared code sets.
    const char* context;
    bool is2k;

    // Runs setupUi of the family's form on the window; the window keeps the
    // returned object and reaches the widgets through MainWindowForm.
    std::unique_ptr<MainWindowUi> (*setupForm)(QMainWindow* window);

    // Tool settings page.
    QPoint previewCenter;
    const char* laserSwatchSheet; // %1 %2 %3: red, green, blue
    const char* laserDotSheet;
    // 1920: the pointer-speed slot without a caller sends the speed at once.
    bool sendSpeedOnRelease;

    // Tray.
    const char* trayMenuSheet;

    // Key-function choosers of the family (new objects, no parent).
    KeyFuncChooser* (*createKeyFuncComboBox)();
    KeyFuncChooser* (*createKeyFunc2ComboBox)();
    // KeyFuncComboBox1920/2k::setTitle; the chooser must come from
    // createKeyFuncComboBox.
    void (*setKeyFuncTitle)(KeyFuncChooser* chooser, const QString& title);

    // The family's single instances (created hidden, no parent, on first use).
    // Null while a family does not offer that window.
    BlackScreenDialogBase* (*blackScreen)();
    SelectDeviceDialogBase* (*selectDeviceDialog)();
    UpdateDialogBase* (*updateDialog)();
    UploadFileStatusDialogBase* (*uploadFileStatusDialog)();
    ShowQRCodeDialogBase* (*showQRCodeDialog)();
    ViewLangButtonMenuBase* (*viewLangButtonMenu)();
    FileShareButtonMenuBase* (*fileShareButtonMenu)();
    WorkModeDialogBase* (*workModeDialog)();
    BleConnectDialogBase* (*bleConnectDialog)();
    PrintKeyDialogBase* (*printKeyDialog)();
};
