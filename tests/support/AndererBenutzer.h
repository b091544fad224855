#pragma once

// A second user for the tests that run as root: planted links, folders of someone else, and
// what that person could read afterwards.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace klang::test {

// The user the tests act as ("nobody"); 0 when they cannot (not root, or no such account).
uid_t andererBenutzer();

// Whether the user could open the file for reading: tried by a child process with the user's
// ids, links at the name not followed.
bool lesbarFuer(uid_t uid, const QString& pfad);

// Every file below the folder (links not followed) the user could read, relative to it, sorted.
QStringList lesbareDateien(uid_t uid, const QString& ordner);

// Gives a file, folder or link (not followed) to the user.
bool schenken(const QString& pfad, uid_t uid);

} // namespace klang::test
