/*
 * Lets root-run tests act as a second account and check what that account could read.
 * andererBenutzer picks "nobody" only when the effective uid is 0. lesbarFuer forks a child that
 * takes on that uid and its primary group and tries to open the path. lesbareDateien runs that
 * check over a folder tree, and schenken chowns a path to the account without following links.
 */
#include "tests/support/AndererBenutzer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace klang::test {

uid_t andererBenutzer()
{
    if (::geteuid() != 0)
        return 0;
    const struct passwd* eintrag = ::getpwnam("nobody");
    return eintrag ? eintrag->pw_uid : 0;
}

bool lesbarFuer(uid_t uid, const QString& pfad)
{
    const QByteArray name = QFile::encodeName(pfad);
    const struct passwd* eintrag = ::getpwuid(uid);
    // Without a passwd entry the uid number doubles as the group id.
    const gid_t gid = eintrag ? eintrag->pw_gid : gid_t(uid);
    const pid_t pid = ::fork();
    if (pid < 0)
        return true; // unknown counts as readable: the test fails rather than passes
    if (pid == 0) {
        // Groups are set before the uid, because once the uid is dropped the child may no longer
        // change them; exit code 2 marks a failed setup.
        if (::setgroups(1, &gid) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        // O_NONBLOCK keeps an open of a FIFO from hanging the child.
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return true;
    }
    // Only exit code 1, meaning open was refused, counts as unreadable; setup failure, a signal or
    // a wait error all count as readable.
    return !WIFEXITED(status) || WEXITSTATUS(status) != 1;
}

QStringList lesbareDateien(uid_t uid, const QString& ordner)
{
    QStringList lesbar;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        if (lesbarFuer(uid, pfad))
            lesbar << QDir(ordner).relativeFilePath(pfad);
    }
    lesbar.sort();
    return lesbar;
}

bool schenken(const QString& pfad, uid_t uid)
{
    const struct passwd* eintrag = ::getpwuid(uid);
    return ::lchown(QFile::encodeName(pfad).constData(), uid, eintrag ? eintrag->pw_gid : gid_t(uid)) == 0;
}

} // namespace klang::test
