// Screenshots of the model selection, pairing help, work-mode notice, key
// viewer and Bluetooth test window.

#include "BleConnectDialog1920.h"
#include "BleConnectDialog2k.h"
#include "PrintKeyDialog1920.h"
#include "PrintKeyDialog2k.h"
#include "QK512BLETestDialog.h"
#include "SelectDeviceDialog1920.h"
#include "SelectDeviceDialog2k.h"
#include "UiShots.h"
#include "WorkModeDialog1920.h"
#include "WorkModeDialog2k.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QTimer>

namespace {

// The helper installs the English catalogue before the shots when asked.
bool english()
{
    // Without a catalogue translate() returns the source text "Dialog", so the comparison fails
    // and the answer is false.
    return QCoreApplication::translate("SelectDeviceDialog1920", "Dialog") == QLatin1String("Slidewand");
}

template<class T> QWidget* showDialog()
{
    auto* w = new T;
    // Moved before the show, so that the window first appears at its final place.
    w->move(40, 40);
    w->show();
    return w;
}

// The pointer over the TX300 button shows its hover picture.
QWidget* showSelectDeviceHover()
{
    QWidget* w = showDialog<SelectDeviceDialog1920>();
    auto* button = w->findChild<QWidget*>(QStringLiteral("mButtonTX300"));
    // The button's geometry is relative to its parent, so the window's position is added: with the
    // window at 40,40, a button centred at 100,60 puts the pointer at 140,100.
    QCursor::setPos(w->pos() + button->geometry().center());
    return w;
}

template<class T> QWidget* showPairingHelp()
{
    auto* w = new T;
    // The language is chosen by number, 1 with the English catalogue and 0 without, before the
    // window is first shown.
    w->setLanguage(english() ? 1 : 0);
    w->move(40, 40);
    w->show();
    return w;
}

// Shown as the device reports it, then held up for the picture.
template<class T> QWidget* showNotice()
{
    auto* w = new T;
    // A fixed pointer position before the show keeps the picture from depending on where the mouse
    // was left.
    QCursor::setPos(960, 540);
    w->toShow();
    w->closeTimer()->stop();
    // Set after toShow(), so this text replaces whatever the label held by then. The word
    // "template" is needed because the type of w depends on T; without it the "<" would be read as
    // less-than.
    w->template findChild<QLabel*>(QStringLiteral("label"))
        ->setText(english() ? QStringLiteral("Red Laser") : QStringLiteral("物理激光"));
    return w;
}

QWidget* showKeyViewer()
{
    auto* w = new PrintKeyDialog1920;
    w->printKeyEvent(13, 1);
    w->printKeyEvent(13, 0);
    w->printKeyEvent(-2, 1);
    // The tags should be visible as typed in the picture; bold text would mean the viewer reads
    // its input as markup.
    w->printKeyText(QStringLiteral("<b>not markup</b>"));
    w->move(40, 40);
    w->show();
    return w;
}

QWidget* showBluetoothTest()
{
    auto* w = new QK512BLETestDialog;
    w->append(QStringLiteral("connected"));
    w->append(QStringLiteral("recv: 0b 00 00 00 10 0d 01"));
    w->move(40, 40);
    w->show();
    return w;
}

// The registrars are built during static initialisation, when a widget cannot exist yet for want
// of a QApplication, so they are handed functions and not widgets.
UiShotRegistrar r1("dlg_selectdevice_1920", showDialog<SelectDeviceDialog1920>);
UiShotRegistrar r2("dlg_selectdevice_2k", showDialog<SelectDeviceDialog2k>);
UiShotRegistrar r2h("dlg_selectdevice_hover_1920", showSelectDeviceHover);
UiShotRegistrar r3("dlg_bleconnect_1920", showPairingHelp<BleConnectDialog1920>);
UiShotRegistrar r4("dlg_bleconnect_2k", showPairingHelp<BleConnectDialog2k>);
UiShotRegistrar r5("dlg_workmode_1920", showNotice<WorkModeDialog1920>);
UiShotRegistrar r6("dlg_workmode_2k", showNotice<WorkModeDialog2k>);
UiShotRegistrar r7("dlg_printkey_1920", showKeyViewer);
// This layout is shown through the plain helper, so its picture has none of the entries
// showKeyViewer() prints.
UiShotRegistrar r8("dlg_printkey_2k", showDialog<PrintKeyDialog2k>);
UiShotRegistrar r9("dlg_qk512bletest", showBluetoothTest);

} // namespace
