#include "ShortcutKeyEdit.h"

#include "HookManager.h"
#include "KeyboardLayout.h"
#include "VirtualKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStringList>

#include <algorithm>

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
    connect(HookManager::instance(), &HookManager::signalSystemKeyStatus, this,
            &ShortcutKeyEdit::onSystemKeyStatus, Qt::DirectConnection);
}

namespace {

// Keys that only change what another key does; a recording left with
// nothing else is not what the user pressed.
bool isModifier(int vk)
{
    switch (vk) {
    case VirtualKeys::VK_SHIFT:
    case VirtualKeys::VK_CONTROL:
    case VirtualKeys::VK_MENU:
    case VirtualKeys::VK_LWIN:
    case VirtualKeys::VK_RWIN:
    case VirtualKeys::VK_LSHIFT:
    case VirtualKeys::VK_RSHIFT:
    case VirtualKeys::VK_LCONTROL:
    case VirtualKeys::VK_RCONTROL:
    case VirtualKeys::VK_LMENU:
    case VirtualKeys::VK_RMENU:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ShortcutKeyEdit::keys() const
{
    const QList<int> codes = effectiveKeys();
    QStringList parts;
    parts.reserve(codes.size());
    for (int vk : codes)
        parts << QString::number(vk);
    return parts.join(QLatin1Char('+'));
}

QString ShortcutKeyEdit::keysText() const
{
    return mLeftOut ? namesFor(effectiveKeys()) : text();
}

QList<int> ShortcutKeyEdit::effectiveKeys() const
{
    if (mLeftOut && std::all_of(mKeys.cbegin(), mKeys.cend(), isModifier))
        return mPrevious;
    return mKeys;
}

void ShortcutKeyEdit::setKeys(const QString& keys)
{
    QList<int> codes;
    // A part that is no number reads as 0, which has no name.
    for (const QString& part : keys.split(QLatin1Char('+'), Qt::KeepEmptyParts))
        codes << part.toInt();
    if (keys.isEmpty())
        codes.clear();
    mShown = codes;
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

// The table names letters, digits and punctuation by Qt keys equal to
// their upper-case character, so the key's unshifted symbol gives its row.
// Other keys keep the key reported: Shift leaves the function keys alone,
// and on the keypad it stands for NumLock, whose key is what gets typed.
int ShortcutKeyEdit::unshiftedQtKey(int qtKey, quint32 nativeScanCode, quint32 nativeModifiers)
{
    constexpr quint32 kKeysymTab = 0xff09;
    quint32 sym = 0;
    if (nativeScanCode == 0 || !KeyboardLayout::instance()->baseKeysym(nativeScanCode, nativeModifiers, &sym))
        return qtKey;
    int base = 0;
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
        base = QChar(ushort(sym)).toUpper().unicode();
    else if (sym == kKeysymTab)
        base = Qt::Key_Tab;
    // A key whose plain symbol has no name keeps the shifted one, which
    // still types the same key when played back with Shift.
    if (base == 0 || (base != qtKey && keyNameForQtKey(base).isEmpty()))
        return qtKey;
    return base;
}

void ShortcutKeyEdit::tableKeyForEvent(int qtKey, quint32 nativeScanCode, quint32 nativeVirtualKey,
                                       quint32 nativeModifiers, int* tableQtKey, int* tableScanCode)
{
    *tableQtKey = qtKey;
    *tableScanCode = -1;
    const bool modifier = qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt
        || qtKey == Qt::Key_AltGr || qtKey == Qt::Key_Meta || qtKey == Qt::Key_Super_L
        || qtKey == Qt::Key_Super_R;
    if (!modifier) {
        *tableQtKey = unshiftedQtKey(qtKey, nativeScanCode, nativeModifiers);
        return;
    }

    // Which physical key it was, as the window system tells it; the table
    // tells left from right by Windows' scan codes (Ctrl and Alt on the right
    // are extended keys, hence 285 and 312).
    switch (VirtualKeys::vkForX11Key(nativeScanCode, nativeVirtualKey)) {
    case VirtualKeys::VK_LSHIFT:
        *tableQtKey = Qt::Key_Shift;
        *tableScanCode = 42;
        return;
    case VirtualKeys::VK_RSHIFT:
        *tableQtKey = Qt::Key_Shift;
        *tableScanCode = 54;
        return;
    case VirtualKeys::VK_LCONTROL:
        *tableQtKey = Qt::Key_Control;
        *tableScanCode = 29;
        return;
    case VirtualKeys::VK_RCONTROL:
        *tableQtKey = Qt::Key_Control;
        *tableScanCode = 285;
        return;
    case VirtualKeys::VK_LMENU:
        *tableQtKey = Qt::Key_Alt;
        *tableScanCode = 56;
        return;
    case VirtualKeys::VK_RMENU:
        *tableQtKey = Qt::Key_Alt;
        *tableScanCode = 312;
        return;
    case VirtualKeys::VK_LWIN:
    case VirtualKeys::VK_RWIN:
        *tableQtKey = Qt::Key_Meta;
        return;
    default:
        break;
    }
    // Not an X11 key: the native scan code is Windows' own already.
    if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt)
        *tableScanCode = int(nativeScanCode);
}

bool ShortcutKeyEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab
            || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backtab)) {
        // Tab is a key to record here, not a focus move; with Shift it
        // reports as Backtab, which is still the Tab key.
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
    mPrevious = mShown;
    mKeys.clear();
    mLeftOut = false;
    // The end of an earlier recording must not end this one before its keys.
    mEndTimer.stop();
    clear();
    setFocus(Qt::OtherFocusReason);
    // The timer starts with the first key, so an armed field keeps the
    // Windows keys captured until one arrives.
    HookManager::instance()->setCaptureSystemKey(true);
}

void ShortcutKeyEdit::mouseReleaseEvent(QMouseEvent*) { }

void ShortcutKeyEdit::mouseMoveEvent(QMouseEvent*) { }

void ShortcutKeyEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // While armed the Windows keys arrive through the hook; a copy that the
    // window system delivers as well must not be recorded twice.
    if (mRecording && (key == Qt::Key_Super_L || key == Qt::Key_Super_R))
        return;
    int tableKey = 0;
    int tableScan = -1;
    tableKeyForEvent(key, event->nativeScanCode(), event->nativeVirtualKey(), event->nativeModifiers(),
                     &tableKey, &tableScan);
    addKey(tableKey, tableScan);
}

void ShortcutKeyEdit::keyReleaseEvent(QKeyEvent*) { }

void ShortcutKeyEdit::addKey(int qtKey, int nativeScanCode)
{
    appendVk(vkForQtKey(qtKey, nativeScanCode));
}

void ShortcutKeyEdit::appendVk(int vk)
{
    mEndTimer.start();
    // A key without a code of its own (ß, ü, the dead keys) would be stored
    // as 0 and typed as nothing: it stays out, and the field says why.
    if (!VirtualKeys::isInjectable(vk)) {
        mLeftOut = true;
        setText(tr("该按键无法使用"));
        return;
    }
    mKeys.append(vk);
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
    if (mLeftOut) {
        mKeys = effectiveKeys();
        mLeftOut = false;
        setText(namesFor(mKeys));
    }
    // Keys that still come before the next arming fall back to this one.
    mShown = mKeys;
    mPrevious = mKeys;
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
