/*
 * Carries out whole-file writes through QSaveFile, so that a failure leaves the old file
 * untouched, and turns the failing errno or Qt error into a German reason for the user.
 * AtomicFileWriter keeps the first failure in its WriteResult and, once failed, drops the
 * temporary file; later writes and the commit only hand back that result. When the process runs as
 * root, its AsFolderOwner member, built before the QSaveFile, switches the thread's filesystem
 * user, group and supplementary groups to the owner found through ownerOf, userCanReach and
 * userGroups, and switches them back when destroyed. Two further helpers look at a lock file's
 * place: what non-plain thing lies there, and whether a plain lock names this process's id while
 * nobody holds it.
 */
#include "platform/textfiles/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <grp.h>
#include <vector>

namespace klang {

namespace {

WriteResult failed(int errorNumber, QFileDevice::FileError error)
{
    WriteResult result;
    result.ok = false;
    result.errorNumber = errorNumber;
    // A Qt error of NoError is taken as WriteError, so the fallback reason hints at a full disk
    // instead of giving the bare generic text.
    result.reason = germanWriteReason(errorNumber, error == QFileDevice::NoError ? QFileDevice::WriteError : error);
    return result;
}

// A refused write through a link names the link: "write-protected" would send the user
// looking at a file that is not the one written (a link someone planted, say).
WriteResult failedAt(const QString& path, int errorNumber, QFileDevice::FileError error)
{
    WriteResult result = failed(errorNumber, error);
    const QFileInfo file(path);
    // With no system error, Qt's open or permission error alone still counts as a refusal.
    const bool refused = errorNumber == EACCES || errorNumber == EPERM
                         || (errorNumber == 0
                             && (error == QFileDevice::OpenError || error == QFileDevice::PermissionsError));
    // Only a refusal through a link replaces the reason; a link that fails for another cause, such
    // as a full disk, keeps the generic one.
    if (refused && file.isSymLink())
        result.reason = QStringLiteral("„%1“ ist eine Verknüpfung auf „%2“, und dorthin darf nicht geschrieben "
                                       "werden. Bitte die Verknüpfung entfernen.")
                            .arg(path, file.symLinkTarget());
    return result;
}

} // namespace

QString germanWriteReason(int errorNumber, QFileDevice::FileError error)
{
    // The system's error decides first; only an errno that is unknown or zero falls through to
    // Qt's error. Example: ENOSPC together with Qt's OpenError still reads as a full disk.
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Der Datenträger ist voll.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Die Datei oder ihr Ordner ist schreibgeschützt.");
    case EISDIR:
        return QStringLiteral("An der Stelle der Datei liegt ein Ordner.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner der Datei existiert nicht.");
    case EIO:
        return QStringLiteral("Beim Schreiben trat ein Ein-/Ausgabefehler auf.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang für den Datenträger.");
    default:
        break;
    }
    switch (error) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("Die Datei oder ihr Ordner ist schreibgeschützt.");
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("Die Datei konnte nicht geschrieben werden (Datenträger voll?).");
    case QFileDevice::RenameError:
        return QStringLiteral("Die neue Fassung der Datei konnte nicht an ihre Stelle treten.");
    default:
        return QStringLiteral("Die Datei konnte nicht geschrieben werden.");
    }
}

QString lockPlaceTrouble(const QString& lockPath)
{
    struct stat st {};
    // lstat does not follow a link, so a link is reported as itself. A missing entry or a plain
    // file gives an empty string: nothing stands in the lock's way.
    if (::lstat(QFile::encodeName(lockPath).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    QString what;
    if (S_ISDIR(st.st_mode))
        what = QStringLiteral("ein Ordner");
    else if (S_ISLNK(st.st_mode))
        what = QStringLiteral("eine Verknüpfung (nach „%1“)").arg(QFile::symLinkTarget(lockPath));
    else if (S_ISFIFO(st.st_mode))
        what = QStringLiteral("eine Pipe (FIFO)");
    else if (S_ISSOCK(st.st_mode))
        what = QStringLiteral("ein Socket");
    else
        what = QStringLiteral("eine Gerätedatei");
    return QStringLiteral("An der Stelle der Sperrdatei „%1“ liegt %2 statt einer gewöhnlichen Datei. Bitte "
                          "entfernen Sie das.").arg(lockPath, what);
}

bool lockNamesThisProcessUnheld(const QString& lockPath)
{
    // Never waits: a pipe put there meanwhile opens at once and is no plain file.
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Nothing there, or a link (O_NOFOLLOW refuses to open it), names nobody.
    if (fd < 0)
        return false;
    struct stat st {};
    char head[32] = {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // At most 31 bytes are read, which keeps head zero-terminated; a file that is not plain is not
    // read at all.
    const ssize_t got = plain ? ::read(fd, head, sizeof head - 1) : -1;
    bool names = false;
    if (got > 0) {
        // Only the first line counts, trimmed. A file holding "1234\n..." names process 1234.
        const QByteArray first = QByteArray(head, int(got)).split('\n').first().trimmed();
        bool number = false;
        // The number flag requires the whole first line to be a number, not just a prefix that
        // happens to convert.
        names = first.toLongLong(&number) == qint64(::getpid()) && number;
    }
    // A live lock is held open and locked by its maker (in this process too, on another
    // descriptor): only an unheld one can be locked here.
    const bool unheld = names && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    // The test lock went away with the close above, so a true answer leaves the lock free for the
    // caller to take.
    return unheld;
}

WriteResult writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // Each step checks the earlier result itself. A failed open makes write do nothing and makes
    // commit return that failure, so no branching is needed here.
    AtomicFileWriter file(path);
    if (file.open())
        file.write(bytes);
    return file.commit();
}

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_path(path)
    , m_owner(path)
    , m_file(path)
{
}

void AtomicFileWriter::fail(int errorNumber, QFileDevice::FileError error)
{
    // Only the first failure is kept; a later one does not overwrite its reason.
    if (m_result.ok)
        m_result = failedAt(m_path, errorNumber, error);
    // cancelWriting makes QSaveFile's later commit drop the temporary file instead of putting it
    // in place.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool AtomicFileWriter::open()
{
    // An empty path is reported as a missing folder (ENOENT).
    if (m_path.isEmpty()) {
        fail(ENOENT, QFileDevice::OpenError);
        return false;
    }
    // A folder at the path is caught before opening, so the user gets the folder reason.
    if (QFileInfo(m_path).isDir()) {
        fail(EISDIR, QFileDevice::OpenError);
        return false;
    }
    // errno is cleared so that a value left by an earlier call is not taken for this open's error.
    // A 0 that is still there after a failure means unknown, and then Qt's error decides the
    // reason.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly)) {
        fail(errno, m_file.error());
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(QByteArrayView bytes)
{
    if (!m_result.ok || !m_file.isOpen())
        return false;
    // An empty piece succeeds without touching the file.
    if (bytes.isEmpty())
        return true;
    errno = 0;
    // A short write is a failure, and so is any error Qt noted even when all bytes were taken into
    // its buffer.
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size() || m_file.error() != QFileDevice::NoError) {
        fail(errno, m_file.error());
        return false;
    }
    return true;
}

void AtomicFileWriter::abandon(const QString& reason)
{
    // Like fail, this keeps the reason of an earlier failure; errorNumber stays 0 because there is
    // no system error.
    if (m_result.ok) {
        m_result.ok = false;
        m_result.reason = reason;
    }
    if (m_file.isOpen())
        m_file.cancelWriting();
}

WriteResult AtomicFileWriter::commit()
{
    // After a failure, the recorded result comes back unchanged.
    if (!m_result.ok || !m_file.isOpen())
        return m_result;
    errno = 0;
    // The bytes may still sit in Qt's buffer: a full disk shows only here.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        fail(errno, m_file.error());
        return m_result;
    }
    errno = 0;
    // QSaveFile's commit renames the temporary file over the target. A failure there leaves the
    // old file and is reported with failedAt's link check.
    if (!m_file.commit())
        m_result = failedAt(m_path, errno, m_file.error());
    return m_result;
}

QList<gid_t> userGroups(uid_t uid, QString* name)
{
    QList<gid_t> groups;
    if (name)
        *name = QString::number(uid);
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // Without an account, the user's own id doubles as its group, and name stays the number.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return {gid_t(uid)};
    if (name)
        *name = QString::fromLocal8Bit(found->pw_name);
    // When 64 entries are too few, getgrouplist sets count to the size it needs. The list is grown
    // to that size and asked once more; a second failure leaves only the primary group.
    int count = 64;
    std::vector<gid_t> list(static_cast<size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, list.data(), &count) < 0) {
        list.resize(size_t(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, list.data(), &count) < 0)
            count = 0;
    }
    // The primary group goes first, and duplicates are skipped because getgrouplist also returns
    // the group it was given.
    groups.append(found->pw_gid);
    for (int i = 0; i < count; ++i) {
        if (!groups.contains(list.at(size_t(i))))
            groups.append(list.at(size_t(i)));
    }
    return groups;
}

bool userCanReach(uid_t uid, const QString& path)
{
    if (uid == 0)
        return true;
    const QList<gid_t> groups = userGroups(uid);
    // Only the folder above path is checked, with links resolved when that folder exists; a
    // missing folder keeps the cleaned absolute path.
    QString parent = QFileInfo(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).path();
    const QString real = QFileInfo(parent).canonicalFilePath();
    if (!real.isEmpty())
        parent = real;
    QString prefix;
    // Every prefix from the root down is checked. For /home/u/conf/a.ini the list is /, /home,
    // /home/u and /home/u/conf.
    QStringList prefixes{QStringLiteral("/")};
    for (const QString& part : parent.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        prefixes << prefix;
    }
    for (const QString& folder : std::as_const(prefixes)) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
            return true; // the rest does not exist yet: what does was passed
        // As in the kernel's own check, only one class of bits counts. An owner is judged by the
        // owner bit alone, even where the group or others bit would allow more.
        const mode_t bit = st.st_uid == uid ? S_IXUSR : groups.contains(st.st_gid) ? S_IXGRP : S_IXOTH;
        if (!(st.st_mode & bit))
            return false;
    }
    return true;
}

uid_t AsFolderOwner::ownerOf(const QString& path)
{
    // The walk goes from the root down with lstat, so a link on the way is judged by its own owner
    // and is not followed.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString prefix;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        prefix += QLatin1Char('/') + part;
        struct stat st {};
        if (::lstat(QFile::encodeName(prefix).constData(), &st) != 0)
            break;
        // The first entry that root does not own and whose owner can reach it decides. Root's
        // entries, and entries whose owners are shut out, are passed over.
        if (st.st_uid != 0 && userCanReach(st.st_uid, prefix))
            return st.st_uid;
    }
    // The result is also 0 when a missing entry ends the walk before any owner was found.
    return 0;
}

AsFolderOwner::AsFolderOwner(const QString& path)
{
    if (::geteuid() != 0)
        return;
    const uid_t owner = ownerOf(path);
    if (owner == 0)
        return;
    // The owner's own groups: what the owner may read or write through a group, the program may too.
    const QList<gid_t> groups = userGroups(owner);
    // The owner's primary group becomes the filesystem group.
    const gid_t group = groups.first();
    // The current supplementary groups are saved first so the destructor can restore them. If that
    // fails, nothing is changed and the object stays inactive.
    const int count = ::getgroups(0, nullptr);
    if (count < 0)
        return;
    m_groups.resize(count);
    if (::getgroups(count, m_groups.data()) != count)
        return;
    // The raw calls change only this thread's rights (the library's wrappers would change
    // every thread's, and the window's other threads must keep theirs).
    if (::syscall(SYS_setgroups, groups.size(), groups.data()) != 0)
        return;
    // setfsgid and setfsuid return the previous ids, which the destructor puts back in the reverse
    // order.
    m_oldGid = gid_t(::setfsgid(group));
    m_oldUid = uid_t(::setfsuid(owner));
    m_active = true;
}

AsFolderOwner::~AsFolderOwner()
{
    if (!m_active)
        return;
    // errno is saved and restored, so errno read after the scope ends still holds the last file
    // error and not these calls'.
    const int saved = errno;
    ::setfsuid(m_oldUid);
    ::setfsgid(m_oldGid);
    ::syscall(SYS_setgroups, m_groups.size(), m_groups.data());
    errno = saved;
}

} // namespace klang
