/*
 * Reads users and groups from the account database and tells whether a group is one user's alone.
 * lookUp does the buffer handling for both kinds of entry. isOwnPrivateGroup works through the
 * virtual methods, so an installed double is asked in the same way.
 */
#include "UserGroups.h"

#include <QDebug>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

UserGroups* gInstalled = nullptr;

// Entries are read with the reentrant calls into a buffer grown as needed.
template<typename Entry, typename Key, typename Lookup>
bool lookUp(Key key, Lookup lookup, Entry* entry, std::vector<char>* buffer)
{
    // The entry's strings point into this buffer, so it belongs to the caller and must outlive the
    // entry.
    buffer->resize(1024);
    for (;;) {
        Entry* found = nullptr;
        const int error = lookup(key, entry, buffer->data(), buffer->size(), &found);
        // Grows 1024, 4096 and so on up to 1048576 bytes; ERANGE at that size counts as a failed
        // lookup.
        if (error == ERANGE && buffer->size() < (1u << 20)) {
            buffer->resize(buffer->size() * 4);
            continue;
        }
        // No error but a null result means that there is no such entry.
        return error == 0 && found;
    }
}

class SystemUserGroups : public UserGroups
{
public:
    bool currentUser(QByteArray* name, quint32* primaryGroup) override
    {
        struct passwd entry;
        std::vector<char> buffer;
        if (!lookUp(::geteuid(), ::getpwuid_r, &entry, &buffer)) {
            if (!mToldNoUser) {
                qDebug() << "UserGroups: no account entry for user" << ::geteuid();
                mToldNoUser = true;
            }
            return false;
        }
        *name = entry.pw_name;
        *primaryGroup = entry.pw_gid;
        return true;
    }

    bool group(quint32 gid, QByteArray* name, QByteArrayList* members) override
    {
        struct group entry;
        std::vector<char> buffer;
        if (!lookUp(gid_t(gid), ::getgrgid_r, &entry, &buffer))
            return false;
        *name = entry.gr_name;
        members->clear();
        for (char** member = entry.gr_mem; member && *member; ++member)
            members->append(*member);
        return true;
    }

private:
    bool mToldNoUser = false;
};

} // namespace

UserGroups* UserGroups::instance()
{
    if (gInstalled)
        return gInstalled;
    static UserGroups* real = new SystemUserGroups;
    return real;
}

void UserGroups::setInstance(UserGroups* groups)
{
    gInstalled = groups;
}

bool UserGroups::isOwnPrivateGroup(quint32 gid)
{
    QByteArray user;
    quint32 primary = 0;
    QByteArray name;
    QByteArrayList members;
    // The group is looked up only when gid is the primary one.
    if (!currentUser(&user, &primary) || primary != gid || !group(gid, &name, &members))
        return false;
    if (name.isEmpty() || name != user)
        return false;
    // An empty list passes, and so does one that names just the user.
    for (const QByteArray& member : members) {
        if (member != user)
            return false;
    }
    return true;
}
