#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

// The account database's view of users and groups: enough to tell whether a
// file's group holds anybody but this user.
class UserGroups
{
public:
    // The system's accounts unless a test installed others.
    static UserGroups* instance();
    // Tests: installs a double (nullptr goes back to the real one).
    static void setInstance(UserGroups* groups);

    virtual ~UserGroups() = default;

    // The effective user's name and primary group. False (one log line) when
    // the user has no entry.
    virtual bool currentUser(QByteArray* name, quint32* primaryGroup) = 0;
    // A group's name and the users listed as its members (those whose primary
    // group it is are not listed). False when there is no such group.
    virtual bool group(quint32 gid, QByteArray* name, QByteArrayList* members) = 0;

    // Whether gid is the user's own group, as a user private group scheme
    // makes one for every user: the user's primary group, named as the user,
    // listing nobody else. False whenever a lookup fails.
    bool isOwnPrivateGroup(quint32 gid);
};
