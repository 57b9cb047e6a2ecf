#pragma once

#include <QObject>

// Key injection, the Bluetooth settings and the arrow-cursor replacement.
// GUI thread only, except recoverCursor (also called by the crash handler).
class WinUtils : public QObject
{
    Q_OBJECT
public:
    // Null once the object has been destroyed at process exit.
    static WinUtils* instance();

    // One key press, or a release when flags holds KEYEVENTF_KEYUP. vk is a
    // Windows virtual-key code; 0, out-of-range and unmapped codes are
    // skipped with a log line. scan and extraInfo have no X11 meaning.
    void keybdEvent(int vk, uchar scan, ulong flags, ulong extraInfo);
    void sendKeyInput(ushort vk, ushort scan, ulong flags);

    void openBluetoothSettings();

    void hideCursor();
    void loadPenCursor();
    void recoverCursor();

private:
    WinUtils();
    ~WinUtils() override;

    bool mCursorReplaced = false;
};
