/*
 * Holds the table of what each dialog and menu class is expected to look like: window flags,
 * widget attributes, size and a set of trait bits. The constants above the table name the
 * combinations that several rows share, so a change to one of them changes the expectation for all
 * rows that use it. dialogRows() builds the table once and hands out a reference to it.
 */
#include "DialogRows.h"

#include "BleConnectDialog1920.h"
#include "BleConnectDialog2k.h"
#include "FileShareButtonMenu1920.h"
#include "FileShareButtonMenu2k.h"
#include "PrintKeyDialog1920.h"
#include "PrintKeyDialog2k.h"
#include "QK512BLETestDialog.h"
#include "SelectDeviceDialog1920.h"
#include "SelectDeviceDialog2k.h"
#include "ShowQRCodeDialog1920.h"
#include "ShowQRCodeDialog2k.h"
#include "UpdateDialog1920.h"
#include "UpdateDialog2k.h"
#include "UploadFileStatusDialog1920.h"
#include "UploadFileStatusDialog2k.h"
#include "ViewLangButtonMenu1920.h"
#include "ViewLangButtonMenu2k.h"
#include "WorkModeDialog1920.h"
#include "WorkModeDialog2k.h"

#include <QDialog>

namespace {
// A parentless widget is always a window, so the toolkit adds Qt::Window to
// the flags a constructor sets.
const Qt::WindowFlags kFrameless = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
// The notice lets every click and key press through to what lies below.
const Qt::WindowFlags kPassThrough = kFrameless | Qt::X11BypassWindowManagerHint
    | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
// Dialogs of the main window: of the dialog type, so that it can own them.
const Qt::WindowFlags kOwnedDialog = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
// The upload badge: past the window manager and never focused, yet it takes
// the mouse to be dragged.
const Qt::WindowFlags kBadge = kFrameless | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
// Each row names its attributes in one of these lists, or an empty list for the plain dialogs.
const QVector<Qt::WidgetAttribute> kTranslucent { Qt::WA_TranslucentBackground };
// Unlike kNotice, this list leaves out WA_TransparentForMouseEvents, just as kBadge leaves out
// WindowTransparentForInput: both would keep the mouse from the badge.
const QVector<Qt::WidgetAttribute> kBadgeAttributes { Qt::WA_TranslucentBackground,
                                                      Qt::WA_ShowWithoutActivating, Qt::WA_MouseTracking };
// Goes with kPassThrough: the window flag lets input through at the level of the window system,
// the mouse attribute within the toolkit.
const QVector<Qt::WidgetAttribute> kNotice { Qt::WA_TranslucentBackground, Qt::WA_ShowWithoutActivating,
                                             Qt::WA_TransparentForMouseEvents, Qt::WA_MouseTracking };
// Trait bits, joined with | into one int. Retranslate is not among them, as the SelectDevice rows
// add it and the BleConnect rows do without.
const int kDragDialog = Accessor | Drag | BaseHandlers;
// Dragged by their own handlers alone.
const int kOwnDrag = Accessor | Drag | Retranslate;
// Qt::Tool already contains the Qt::Window bit, so it need not be added as in kFrameless. The
// ViewLang menus use this; the FileShare menus are plain frameless windows.
const Qt::WindowFlags kToolMenu = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
// Shared by both kinds of menu; the ViewLang rows add Retranslate.
const int kMenu = Accessor | BaseHandlers | FixedSize;
} // namespace

// Needs a QApplication on each call, not just the first, because a QDialog is created to ask for
// its flags. Asking the toolkit keeps the expectation right where its default flags differ.
const QVector<DialogRow>& dialogRows()
{
    // "No flags set": what the toolkit gives any parentless dialog.
    const Qt::WindowFlags plain = QDialog().windowFlags();
    // Built on the first call and kept until the program ends. Sizes are written out for both
    // variants, as no single factor links them: SelectDeviceDialog grows from 800 to 1280 (1.6
    // times), WorkModeDialog from 200 to 300 (1.5 times), and FileShareButtonMenu stays at 90 by
    // 80. Traits may differ within a pair too: PrintKeyDialog1920 has Accessor, PrintKeyDialog2k
    // does not.
    static const QVector<DialogRow> rows {
        // clang-format off
        dialogRow<SelectDeviceDialog1920>("SelectDeviceDialog1920", kFrameless, kTranslucent, { 800, 600 }, kDragDialog | Retranslate),
        dialogRow<SelectDeviceDialog2k>("SelectDeviceDialog2k", kFrameless, kTranslucent, { 1280, 960 }, kDragDialog | Retranslate),
        dialogRow<BleConnectDialog1920>("BleConnectDialog1920", kOwnedDialog, kTranslucent, { 739, 440 }, kDragDialog),
        dialogRow<BleConnectDialog2k>("BleConnectDialog2k", kOwnedDialog, kTranslucent, { 1104, 658 }, kDragDialog),
        dialogRow<WorkModeDialog1920>("WorkModeDialog1920", kPassThrough, kNotice, { 200, 200 }, Accessor | Retranslate | BaseHandlers),
        dialogRow<WorkModeDialog2k>("WorkModeDialog2k", kPassThrough, kNotice, { 300, 300 }, Accessor | Retranslate | BaseHandlers),
        dialogRow<PrintKeyDialog1920>("PrintKeyDialog1920", plain, {}, { 300, 700 }, Accessor | BaseHandlers),
        dialogRow<PrintKeyDialog2k>("PrintKeyDialog2k", plain, {}, { 400, 300 }, BaseHandlers),
        dialogRow<QK512BLETestDialog>("QK512BLETestDialog", plain, {}, { 716, 593 }, BaseHandlers),
        dialogRow<UpdateDialog1920>("UpdateDialog1920", kOwnedDialog, kTranslucent, { 376, 260 }, kOwnDrag),
        dialogRow<UpdateDialog2k>("UpdateDialog2k", kOwnedDialog, kTranslucent, { 601, 416 }, kOwnDrag),
        dialogRow<UploadFileStatusDialog1920>("UploadFileStatusDialog1920", kBadge, kBadgeAttributes, { 166, 85 }, kOwnDrag),
        dialogRow<UploadFileStatusDialog2k>("UploadFileStatusDialog2k", kBadge, kBadgeAttributes, { 265, 136 }, kOwnDrag),
        dialogRow<ShowQRCodeDialog1920>("ShowQRCodeDialog1920", kFrameless, kTranslucent, { 800, 600 }, Accessor | Retranslate | BaseHandlers),
        dialogRow<ShowQRCodeDialog2k>("ShowQRCodeDialog2k", kFrameless, kTranslucent, { 1280, 960 }, Accessor | Retranslate | BaseHandlers),
        dialogRow<ViewLangButtonMenu1920>("ViewLangButtonMenu1920", kToolMenu, kTranslucent, { 90, 80 }, kMenu | Retranslate),
        dialogRow<ViewLangButtonMenu2k>("ViewLangButtonMenu2k", kToolMenu, kTranslucent, { 144, 128 }, kMenu | Retranslate),
        dialogRow<FileShareButtonMenu1920>("FileShareButtonMenu1920", kFrameless, kTranslucent, { 90, 80 }, kMenu),
        dialogRow<FileShareButtonMenu2k>("FileShareButtonMenu2k", kFrameless, kTranslucent, { 90, 80 }, kMenu),
        // clang-format on
    };
    // The table is static, so the reference stays valid after the return and callers need no copy.
    return rows;
}
