#pragma once

#include <QtGlobal>

// A listener that takes no connection: bound to [::1] at the given port, its
// accept queue filled by a connection of its own and never served, so the
// kernel drops every further connection attempt unanswered, as a broken IPv6
// path does. Put [::1] first among a name's addresses, with the real server
// on 127.0.0.1 at the same port, and a client that tries one address at a
// time waits on the first. Everything closes with the object.
class DeadAddress
{
public:
    explicit DeadAddress(quint16 port);
    ~DeadAddress();
    DeadAddress(const DeadAddress&) = delete;
    DeadAddress& operator=(const DeadAddress&) = delete;

    // Listening, its queue full: a connection attempt now goes unanswered.
    bool isDead() const { return mDead; }

private:
    int mListener = -1;
    int mFiller = -1;
    bool mDead = false;
};
