/*
 * Hands key, Bluetooth and cursor requests to their helpers, and keeps the one state they need,
 * whether the arrow is replaced. hideCursor() and loadPenCursor() share that flag, so the first of
 * them holds and the other does nothing until recoverCursor() has run.
 */
#include "WinUtils.h"
#include "AppPaths.h"

#include "BluetoothSettings.h"
#include "KeyInjector.h"
#include "SystemCursor.h"
#include "VirtualKeys.h"

#include <QDebug>

#include <atomic>

namespace {
// Lives outside the object because instance() still reads it after the destructor has run.
std::atomic<bool> gAlive { false };
}

WinUtils* WinUtils::instance()
{
    static WinUtils utils;
    return gAlive ? &utils : nullptr;
}

WinUtils::WinUtils()
{
    gAlive = true;
}

WinUtils::~WinUtils()
{
    gAlive = false;
}

void WinUtils::keybdEvent(int vk, uchar scan, ulong flags, ulong extraInfo)
{
    Q_UNUSED(scan)
    Q_UNUSED(extraInfo)
    // A stray code would type some other key, or be cut to one by the cast
    // to a byte; never send it.
    if (!VirtualKeys::isInjectable(vk)) {
        qDebug() << "WinUtils::keybdEvent: skipping virtual-key code" << vk;
        return;
    }
    // Only the KEYEVENTF_KEYUP bit counts: flags of 0 send a press, and other bits are ignored.
    KeyInjector::instance()->sendKey(vk, !(flags & VirtualKeys::KEYEVENTF_KEYUP));
}

void WinUtils::sendKeyInput(ushort vk, ushort scan, ulong flags)
{
    keybdEvent(vk, uchar(scan), flags, 0);
}

void WinUtils::openBluetoothSettings()
{
    BluetoothSettings::instance()->open();
}

void WinUtils::hideCursor()
{
    if (mCursorReplaced)
        return;
    qDebug() << "hideCursor";
    // Set before the attempt, so recoverCursor() calls restore() even after a failed load.
    mCursorReplaced = true;
    if (!SystemCursor::replaceArrow(AppPaths::resDir() + QStringLiteral("/hide.cur")))
        qDebug() << "loadHideCursor Error:" << -1;
}

void WinUtils::loadPenCursor()
{
    if (mCursorReplaced)
        return;
    qDebug() << "loadPenCursor";
    mCursorReplaced = true;
    if (!SystemCursor::replaceArrow(AppPaths::resDir() + QStringLiteral("/cross_black1.cur")))
        qDebug() << "loadPenCursor Error:" << -1;
}

void WinUtils::recoverCursor()
{
    if (!mCursorReplaced)
        return;
    qDebug() << "recoverCursor";
    // Cleared first, so a repeated call returns at once.
    mCursorReplaced = false;
    SystemCursor::restore();
}
