#pragma once

#include <QObject>

#include <functional>

typedef struct _XDisplay Display;
class QSocketNotifier;

// The program's own connection to the X server for hooks and key injection,
// apart from the toolkit's. Opened on first use on the calling thread (the
// GUI thread) and read there through a socket notifier. X errors never end
// the process: they are collected with syncErrors() and the caller says what
// failed.
class X11Connection : public QObject
{
    Q_OBJECT
public:
    static X11Connection* instance();

    // Null when there is no X display (offscreen, pure Wayland); the first
    // caller logs that once.
    Display* display() const { return mDisplay; }

    // Round-trips to the server and returns the first X error code seen on
    // this connection since the last call (0 for none). Events read meanwhile
    // are dispatched from the event loop.
    int syncErrors();

    // Receives every event read from the connection (an XEvent*).
    void setEventHandler(std::function<void(void*)> handler) { mHandler = std::move(handler); }

    // Reads and dispatches whatever the connection holds.
    void dispatchPending();

private:
    X11Connection();
    ~X11Connection() override;

    Display* mDisplay = nullptr;
    QSocketNotifier* mNotifier = nullptr;
    std::function<void(void*)> mHandler;
};
