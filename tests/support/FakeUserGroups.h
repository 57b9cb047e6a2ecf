#pragma once

#include "UserGroups.h"

#include <QHash>

// Accounts the test writes: who the user is and which groups exist.
//   FakeUserGroups groups("ann", 1000);
//   groups.addGroup(1000, "ann");            // her private group
//   groups.addGroup(100, "users", { "bob" });
//   UserGroups::setInstance(&groups);
class FakeUserGroups : public UserGroups
{
public:
    FakeUserGroups(const QByteArray& user, quint32 primaryGroup)
        : mUser(user)
        , mPrimary(primaryGroup)
    { }

    void addGroup(quint32 gid, const QByteArray& name, const QByteArrayList& members = {})
    {
        mGroups.insert(gid, { name, members });
    }

    bool currentUser(QByteArray* name, quint32* primaryGroup) override
    {
        *name = mUser;
        *primaryGroup = mPrimary;
        return true;
    }

    bool group(quint32 gid, QByteArray* name, QByteArrayList* members) override
    {
        const auto found = mGroups.constFind(gid);
        if (found == mGroups.constEnd())
            return false;
        *name = found->first;
        *members = found->second;
        return true;
    }

private:
    QByteArray mUser;
    quint32 mPrimary;
    QHash<quint32, QPair<QByteArray, QByteArrayList>> mGroups;
};
