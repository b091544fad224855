#pragma once

// What a crash, a full disk or another program may leave at the place of a lock file, for the
// tests of everything that takes a lock.

#include <QString>

namespace klang::test {

// Puts kind at path: "garbage" or "empty" (a file a minute old, as a crash left it), "folder",
// "link" (to a file beside it), "dangling" (a link to nothing), "fifo" or "recycled" (a lock a
// killed process left that names this process, which got its id). False when it could not be made.
bool placeOddLock(const QString& path, const QString& kind);
// Removes whatever placeOddLock put there (and the link's target).
void removeOddLock(const QString& path);

} // namespace klang::test
