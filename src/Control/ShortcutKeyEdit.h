#pragma once

#include "KeyInfo.h"

#include <QLineEdit>
#include <QList>
#include <QTimer>

// The field in which the user records a keyboard shortcut for a remote
// button. Keys are kept as Windows virtual-key codes (the stored format);
// the Windows keys come through the keyboard hook while a recording is armed.
class ShortcutKeyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ShortcutKeyEdit(QWidget* parent = nullptr);

    // Recorded keys as decimal virtual-key codes joined by "+". A recording
    // that lost a key which cannot be typed, and holds nothing but modifiers
    // besides, gives the shortcut shown before it instead.
    QString keys() const;
    // The names of what keys() gives, where the field may show the hint
    // about a key that cannot be used instead.
    QString keysText() const;
    // Shows a stored shortcut string by name; the recording is left alone.
    void setKeys(const QString& keys);

    bool isRecording() const { return mRecording; }
    // The quiet period after the last key that ends a recording; tests hold it.
    QTimer* endTimer() { return &mEndTimer; }

    static QString keyNameForVk(int vkCode);
    static int vkForQtKey(int qtKey, int nativeScanCode);
    static QString keyNameForQtKey(int qtKey);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Turns what the windowing system reports for a key press into the Qt key
    // and native scan code that the key table expects (Windows' scan codes tell
    // the left and right Shift, Ctrl and Alt apart). Every key counts as the
    // key itself, whatever Shift or AltGr made it type.
    static void tableKeyForEvent(int qtKey, quint32 nativeScanCode, quint32 nativeVirtualKey,
                                 quint32 nativeModifiers, int* tableQtKey, int* tableScanCode);
    static int unshiftedQtKey(int qtKey, quint32 nativeScanCode, quint32 nativeModifiers);

    void addKey(int qtKey, int nativeScanCode);
    void appendVk(int vk);
    void onSystemKeyStatus(int key, int status);
    void onRecordingEnd();
    static QString namesFor(const QList<int>& vkCodes);
    QList<int> effectiveKeys() const;

    QTimer mEndTimer;
    QList<int> mKeys;
    // The codes of the shortcut the field stands for between recordings, and
    // the same taken when the current recording was armed.
    QList<int> mShown;
    QList<int> mPrevious;
    // The current recording lost a key (the field showed the hint).
    bool mLeftOut = false;
    bool mRecording = false;
};
