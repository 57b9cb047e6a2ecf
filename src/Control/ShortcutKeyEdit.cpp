#include "ShortcutKeyEdit.h"

#include "HookManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStringList>

namespace {

// X11 keysyms of the modifier keys (what Qt's xcb backend puts into
// nativeVirtualKey); named here so this unit needs no X11 header.
enum : quint32 {
    KeysymShiftL = 0xffe1,
    KeysymShiftR = 0xffe2,
    KeysymControlL = 0xffe3,
    KeysymControlR = 0xffe4,
    KeysymMetaL = 0xffe7,
    KeysymMetaR = 0xffe8,
    KeysymAltL = 0xffe9,
    KeysymAltR = 0xffea,
    KeysymSuperL = 0xffeb,
    KeysymSuperR = 0xffec,
    KeysymIsoLevel3Shift = 0xfe03,
};

// evdev-based X keycodes of the right-hand modifier keys, for layouts that
// give those keys an unusual keysym.
bool isRightModifierKeycode(quint32 keycode)
{
    return keycode == 62 || keycode == 105 || keycode == 108 || keycode == 134;
}

bool isLeftModifierKeycode(quint32 keycode)
{
    return keycode == 50 || keycode == 37 || keycode == 64 || keycode == 133;
}

// -1 unknown, 0 left, 1 right
int modifierSide(quint32 nativeScanCode, quint32 keysym)
{
    switch (keysym) {
    case KeysymShiftL:
    case KeysymControlL:
    case KeysymMetaL:
    case KeysymAltL:
    case KeysymSuperL:
        return 0;
    case KeysymShiftR:
    case KeysymControlR:
    case KeysymMetaR:
    case KeysymAltR:
    case KeysymSuperR:
    case KeysymIsoLevel3Shift:
        return 1;
    default:
        break;
    }
    if (isLeftModifierKeycode(nativeScanCode))
        return 0;
    if (isRightModifierKeycode(nativeScanCode))
        return 1;
    return -1;
}

} // namespace

ShortcutKeyEdit::ShortcutKeyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Key presses never edit the text; this only limits what can be dropped in.
    setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^[A-Za-z0-9`~!@#$%^&*()_-+=<>,.\\/]+$"), Qt::CaseSensitive), this));
    installEventFilter(this);

    mEndTimer.setInterval(1500);
    mEndTimer.setSingleShot(true);
    connect(&mEndTimer, &QTimer::timeout, this, &ShortcutKeyEdit::onRecordingEnd, Qt::DirectConnection);
    connect(HookManager::instance(), &HookManager::signalSystemKeyStatus, this, &ShortcutKeyEdit::onSystemKeyStatus,
            Qt::DirectConnection);
}

QString ShortcutKeyEdit::keys() const
{
    QStringList parts;
    parts.reserve(mKeys.size());
    for (int vk : mKeys)
        parts << QString::number(vk);
    return parts.join(QLatin1Char('+'));
}

void ShortcutKeyEdit::setKeys(const QString& keys)
{
    QList<int> codes;
    // A part that is no number reads as 0, which has no name.
    for (const QString& part : keys.split(QLatin1Char('+'), Qt::KeepEmptyParts))
        codes << part.toInt();
    setText(namesFor(codes));
}

QString ShortcutKeyEdit::keyNameForVk(int vkCode)
{
    for (const KeyInfo& row : keyInfoList) {
        if (row.vkCode == vkCode)
            return row.name;
    }
    return QString();
}

int ShortcutKeyEdit::vkForQtKey(int qtKey, int nativeScanCode)
{
    for (const KeyInfo& row : keyInfoList) {
        if (row.qtKey == qtKey && row.nativeScanCode == nativeScanCode)
            return row.vkCode;
    }
    return 0;
}

QString ShortcutKeyEdit::keyNameForQtKey(int qtKey)
{
    for (const KeyInfo& row : keyInfoList) {
        if (row.qtKey == qtKey)
            return row.name;
    }
    return QString();
}

void ShortcutKeyEdit::tableKeyForEvent(int qtKey, quint32 nativeScanCode, quint32 nativeVirtualKey,
                                       int* tableQtKey, int* tableScanCode)
{
    *tableQtKey = qtKey;
    *tableScanCode = -1;

    // X11 reports Shift+Alt as Meta and the right Alt of many layouts as
    // AltGr; on Windows both are the Alt keys.
    const bool altFromX11 = (qtKey == Qt::Key_Meta
                             && (nativeVirtualKey == KeysymMetaL || nativeVirtualKey == KeysymMetaR))
        || (qtKey == Qt::Key_AltGr && nativeVirtualKey == KeysymIsoLevel3Shift);
    if (altFromX11)
        *tableQtKey = Qt::Key_Alt;
    // The Windows keys are Key_Meta in the table.
    if (qtKey == Qt::Key_Super_L || qtKey == Qt::Key_Super_R)
        *tableQtKey = Qt::Key_Meta;

    if (*tableQtKey != Qt::Key_Shift && *tableQtKey != Qt::Key_Control && *tableQtKey != Qt::Key_Alt)
        return;

    const int side = modifierSide(nativeScanCode, nativeVirtualKey);
    if (side < 0) {
        // Not an X11 key: the native scan code is already Windows' own.
        *tableScanCode = int(nativeScanCode);
        return;
    }
    // Windows' scan codes: left/right Shift 42/54, Ctrl 29/285 (extended), Alt 56/312.
    switch (*tableQtKey) {
    case Qt::Key_Shift:
        *tableScanCode = side == 0 ? 42 : 54;
        break;
    case Qt::Key_Control:
        *tableScanCode = side == 0 ? 29 : 285;
        break;
    default:
        *tableScanCode = side == 0 ? 56 : 312;
        break;
    }
}

bool ShortcutKeyEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        // Tab is a key to record here, not a focus move.
        addKey(Qt::Key_Tab, -1);
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void ShortcutKeyEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mRecording = true;
    mKeys.clear();
    clear();
    setFocus(Qt::OtherFocusReason);
    // The timer starts with the first key, so an armed field keeps the
    // Windows keys captured until one arrives.
    HookManager::instance()->setCaptureSystemKey(true);
}

void ShortcutKeyEdit::mouseReleaseEvent(QMouseEvent*) {}

void ShortcutKeyEdit::mouseMoveEvent(QMouseEvent*) {}

void ShortcutKeyEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // While armed the Windows keys arrive through the hook; a copy that the
    // window system delivers as well must not be recorded twice.
    if (mRecording && (key == Qt::Key_Super_L || key == Qt::Key_Super_R))
        return;
    int tableKey = 0;
    int tableScan = -1;
    tableKeyForEvent(key, event->nativeScanCode(), event->nativeVirtualKey(), &tableKey, &tableScan);
    addKey(tableKey, tableScan);
}

void ShortcutKeyEdit::keyReleaseEvent(QKeyEvent*) {}

void ShortcutKeyEdit::addKey(int qtKey, int nativeScanCode)
{
    appendVk(vkForQtKey(qtKey, nativeScanCode));
}

void ShortcutKeyEdit::appendVk(int vk)
{
    mKeys.append(vk);
    mEndTimer.start();
    setText(namesFor(mKeys));
}

void ShortcutKeyEdit::onSystemKeyStatus(int key, int status)
{
    if (status == 0 || !mRecording)
        return;
    appendVk(key);
}

void ShortcutKeyEdit::onRecordingEnd()
{
    clearFocus();
    mRecording = false;
    HookManager::instance()->setCaptureSystemKey(false);
}

QString ShortcutKeyEdit::namesFor(const QList<int>& vkCodes)
{
    QString text;
    for (int vk : vkCodes) {
        if (!text.isEmpty())
            text += QLatin1Char('+');
        text += keyNameForVk(vk);
    }
    return text;
}
