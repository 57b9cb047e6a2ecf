/*
 * Funnels every view operation through record(), which stores the method's name and its arguments
 * as variants and then runs the onCall hook. Text is made only on demand: journal() asks each
 * stored call for text(), which formats its arguments with argText(), while lastArgs() hands back
 * the raw variants. Operations that return a value are recorded like the others and then answer
 * from public fields. A few setters also update such a field, always after recording, so the hook
 * still sees the old value.
 */
#include "FakeMainWindowView.h"

namespace {

QString argText(const QVariant& value)
{
    // type() reports a registered custom type merely as UserType, so VersionInfo falls through to
    // the userType() check after the switch.
    switch (int(value.type())) {
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QVariant::Double:
        // Twelve significant digits hide binary rounding noise: 2.0 prints as "2" and 0.1 + 0.2 as
        // "0.3".
        return QString::number(value.toDouble(), 'g', 12);
    case QVariant::String:
        return value.toString();
    case QVariant::Color:
        // HexArgb puts alpha first, so opaque red reads "#ffff0000".
        return value.value<QColor>().name(QColor::HexArgb);
    case QVariant::Pixmap: {
        // Only the size is printed, so two different images of equal size give the same text, and
        // a null pixmap gives "QPixmap(0x0)".
        const QPixmap pixmap = value.value<QPixmap>();
        return QStringLiteral("QPixmap(%1x%2)").arg(pixmap.width()).arg(pixmap.height());
    }
    default:
        break;
    }
    // Comparing userType() demands exactly this type; canConvert() alone would also accept a type
    // that merely converts to it.
    if (value.canConvert<VersionInfo>() && value.userType() == qMetaTypeId<VersionInfo>()) {
        const VersionInfo info = value.value<VersionInfo>();
        return QStringLiteral("VersionInfo(%1, %2)").arg(info.id).arg(info.number);
    }
    // Integers end up here and print in decimal. A type without a string conversion yields an
    // empty string.
    return value.toString();
}

} // namespace

QString FakeMainWindowView::Call::text() const
{
    QStringList parts;
    for (const QVariant& arg : args)
        parts.append(argText(arg));
    // An empty argument list gives "hidePopupMenus()". Strings are neither quoted nor escaped, so
    // one containing ", " looks like two arguments; lastArgs() keeps them apart.
    return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList FakeMainWindowView::journal() const
{
    QStringList out;
    for (const Call& call : mCalls)
        out.append(call.text());
    return out;
}

QStringList FakeMainWindowView::journal(const QString& name) const
{
    return journal(QStringList { name });
}

// The result follows call order, not the order of the given names, and a name that was never
// called adds nothing.
QStringList FakeMainWindowView::journal(const QStringList& names) const
{
    QStringList out;
    for (const Call& call : mCalls) {
        if (names.contains(call.name))
            out.append(call.text());
    }
    return out;
}

QStringList FakeMainWindowView::names() const
{
    QStringList out;
    for (const Call& call : mCalls)
        out.append(call.name);
    return out;
}

int FakeMainWindowView::count(const QString& name) const
{
    int n = 0;
    // The whole name must match, so counting "updateDeviceStatus" leaves out updateDeviceStatus1
    // and updateDeviceStatus2.
    for (const Call& call : mCalls)
        n += call.name == name ? 1 : 0;
    return n;
}

QVariantList FakeMainWindowView::lastArgs(const QString& name) const
{
    // Searching from the end finds the latest call first. An empty result can also mean a call
    // without arguments; count() tells the two apart.
    for (int i = mCalls.size() - 1; i >= 0; --i) {
        if (mCalls.at(i).name == name)
            return mCalls.at(i).args;
    }
    return {};
}

void FakeMainWindowView::record(const char* name, const QVariantList& args)
{
    // Appending comes before the hook, so a callback that reads journal() finds the current call
    // already there.
    mCalls.append({ QString::fromLatin1(name), args });
    if (onCall)
        onCall(mCalls.last());
}

void FakeMainWindowView::setSplotlightTranspa(int alpha)
{
    // The literal must equal the method's name, since journal(), count() and lastArgs() look calls
    // up by it.
    record("setSplotlightTranspa", { alpha });
}
void FakeMainWindowView::setMagnifierMutli(double factor)
{
    record("setMagnifierMutli", { factor });
}
void FakeMainWindowView::setDigitalLaserColor(int position)
{
    record("setDigitalLaserColor", { position });
}
void FakeMainWindowView::setMouseResolution(int value)
{
    record("setMouseResolution", { value });
}
void FakeMainWindowView::showDeviceCpi(int mouseCpi, int pointerCpi)
{
    record("showDeviceCpi", { mouseCpi, pointerCpi });
}
void FakeMainWindowView::setIsCountdown(bool isCountdown)
{
    record("setIsCountdown", { isCountdown });
}
void FakeMainWindowView::setCountdownTime(const QString& minutes)
{
    // The minutes arrive as a string, so lastArgs() returns a string variant although the journal
    // text looks like a number.
    record("setCountdownTime", { minutes });
}
void FakeMainWindowView::setViewLanguage(int language)
{
    record("setViewLanguage", { language });
}
void FakeMainWindowView::setAutoStartChecked(bool isChecked)
{
    record("setAutoStartChecked", { isChecked });
}
void FakeMainWindowView::setTrayToolTip(int type)
{
    record("setTrayToolTip", { type });
}
QColor FakeMainWindowView::digitalLaserColorAt(int position)
{
    record("digitalLaserColorAt", { position });
    // With the default colorAt, position 120 gives pure green and 360 wraps round to red; an
    // emptied function gives an invalid colour.
    return colorAt ? colorAt(position) : QColor();
}
void FakeMainWindowView::hidePopupMenus()
{
    record("hidePopupMenus");
}
void FakeMainWindowView::updateBatteryLevel(int unused, double level)
{
    // A level of 80.0 is journaled without decimals, as in "updateBatteryLevel(0, 80)".
    record("updateBatteryLevel", { unused, level });
}
void FakeMainWindowView::updateDeviceStatus(int status)
{
    record("updateDeviceStatus", { status });
}
void FakeMainWindowView::updateDeviceStatus1(int status, bool bluetooth)
{
    record("updateDeviceStatus1", { status, bluetooth });
}
void FakeMainWindowView::updateDeviceStatus2(int status)
{
    record("updateDeviceStatus2", { status });
    // Of the three status updates only this one feeds deviceStatus(); the other two are just
    // recorded.
    lastDeviceStatus = status;
}
int FakeMainWindowView::deviceStatus()
{
    // Reads enter the journal too, so a test comparing the full list has to expect them or filter
    // by name.
    record("deviceStatus");
    return lastDeviceStatus;
}
void FakeMainWindowView::reserved17(int value)
{
    record("reserved17", { value });
}
void FakeMainWindowView::reserved18(int value)
{
    record("reserved18", { value });
}
void FakeMainWindowView::reserved19(int value)
{
    record("reserved19", { value });
}
void FakeMainWindowView::reserved20(int value)
{
    record("reserved20", { value });
}
void FakeMainWindowView::setVersionInfo(VersionInfo info)
{
    // fromValue() wraps the custom type so that argText() can unpack it again by its metatype id.
    record("setVersionInfo", { QVariant::fromValue(info) });
}
void FakeMainWindowView::showUpdateDialog(int page)
{
    record("showUpdateDialog", { page });
}
void FakeMainWindowView::setUploadButtonState(int state)
{
    record("setUploadButtonState", { state });
}
void FakeMainWindowView::setShareButtonEnabled(bool enabled)
{
    record("setShareButtonEnabled", { enabled });
}
void FakeMainWindowView::showUploadFileStatus(int status)
{
    record("showUploadFileStatus", { status });
}
void FakeMainWindowView::setQRCodeImage(const QString& path)
{
    record("setQRCodeImage", { path });
}
void FakeMainWindowView::showQRCode(const QPixmap& pixmap)
{
    // Stored as a pixmap variant, so lastArgs() can return the image itself while the journal
    // shows its size.
    record("showQRCode", { pixmap });
}
void FakeMainWindowView::changeViewLanguage(int language)
{
    record("changeViewLanguage", { language });
}
void FakeMainWindowView::hideBlackScreen()
{
    record("hideBlackScreen");
}
bool FakeMainWindowView::isCursorOnBlackScreenButton()
{
    record("isCursorOnBlackScreenButton");
    return cursorOnBlackScreenButton;
}
int FakeMainWindowView::digitalLaserColorMaximum()
{
    record("digitalLaserColorMaximum");
    // Comes from the field alone; changing it does not affect what digitalLaserColorAt() accepts.
    return colorMaximum;
}
void FakeMainWindowView::showWorkModeDialog()
{
    record("showWorkModeDialog");
}
int FakeMainWindowView::mouseResolutionMaximum()
{
    record("mouseResolutionMaximum");
    return mouseResolutionMax;
}
void FakeMainWindowView::setFunctionImage(const QString& path)
{
    record("setFunctionImage", { path });
}
void FakeMainWindowView::showManualZh(int productType)
{
    record("showManualZh", { productType });
}
void FakeMainWindowView::showManualEn(int productType)
{
    record("showManualEn", { productType });
}
void FakeMainWindowView::setSplotlightChecked(bool checked)
{
    record("setSplotlightChecked", { checked });
}
void FakeMainWindowView::setMagnifierChecked(bool checked)
{
    record("setMagnifierChecked", { checked });
}
void FakeMainWindowView::setDigitalLaserChecked(bool checked)
{
    record("setDigitalLaserChecked", { checked });
}
void FakeMainWindowView::setDigitalLaserEnabled(bool enabled)
{
    record("setDigitalLaserEnabled", { enabled });
}
void FakeMainWindowView::setS5ClickIndex(int index)
{
    record("setS5ClickIndex", { index });
}
void FakeMainWindowView::setS5LongPressIndex(int index)
{
    record("setS5LongPressIndex", { index });
}
void FakeMainWindowView::setS6ClickIndex(int index)
{
    record("setS6ClickIndex", { index });
}
void FakeMainWindowView::setS6LongPressIndex(int index)
{
    record("setS6LongPressIndex", { index });
}
void FakeMainWindowView::printKeyEvent(int key, int status)
{
    record("printKeyEvent", { key, status });
}
void FakeMainWindowView::printKeyText(const QString& text)
{
    record("printKeyText", { text });
}
void FakeMainWindowView::setS5ClickShortcut(const QString& keys)
{
    record("setS5ClickShortcut", { keys });
}
void FakeMainWindowView::setS5LongPressShortcut(const QString& keys)
{
    record("setS5LongPressShortcut", { keys });
}
void FakeMainWindowView::setS6ClickShortcut(const QString& keys)
{
    record("setS6ClickShortcut", { keys });
}
void FakeMainWindowView::setS6LongPressShortcut(const QString& keys)
{
    record("setS6LongPressShortcut", { keys });
}
void FakeMainWindowView::setProductTypePage(int productType)
{
    record("setProductTypePage", { productType });
}
void FakeMainWindowView::showSelectDeviceDialog()
{
    record("showSelectDeviceDialog");
}
void FakeMainWindowView::hideSelectDeviceDialog()
{
    record("hideSelectDeviceDialog");
}
void FakeMainWindowView::setPhysicalLaserMode(bool physical)
{
    record("setPhysicalLaserMode", { physical });
}
void FakeMainWindowView::setPhysicalLaserLevel(int level)
{
    record("setPhysicalLaserLevel", { level });
}
void FakeMainWindowView::showBlackFullScreen()
{
    record("showBlackFullScreen");
    // Set after recording: isBlackFullScreenHidden() answers false from here until
    // hideBlackFullScreen() is called or a test sets the field.
    blackFullScreenHidden = false;
}
void FakeMainWindowView::hideBlackFullScreen()
{
    record("hideBlackFullScreen");
    blackFullScreenHidden = true;
}
bool FakeMainWindowView::isBlackFullScreenHidden()
{
    record("isBlackFullScreenHidden");
    return blackFullScreenHidden;
}
void FakeMainWindowView::setDebugText(const QString& text)
{
    record("setDebugText", { text });
}
void FakeMainWindowView::setDevicePenType(int penType)
{
    record("setDevicePenType", { penType });
}

void FakeMainWindowView::showSessionNotice(int notice)
{
    // The notice is kept as a plain number, so 2 is journaled as "showSessionNotice(2)".
    record("showSessionNotice", { notice });
}
