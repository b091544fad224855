/*
 * Builds an odd object at a lock file's place, chosen by kind with one branch per kind, and
 * removes it again, together with the file a link points at.
 */
#include "tests/support/SperrOrt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <sys/stat.h>

namespace klang::test {

bool placeOddLock(const QString& path, const QString& kind)
{
    if (kind == QLatin1String("garbage") || kind == QLatin1String("empty")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(kind == QLatin1String("garbage") ? QByteArray("\xff\xfe kein Schloss\n") : QByteArray());
        f.flush();
        // Backdated a minute so the file reads as left behind rather than just written.
        return f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    if (kind == QLatin1String("recycled")) {
        // What a killed process left, whose process id this one got later: the lock names this
        // very process, and nobody holds it.
        QByteArray named;
        {
            // A real lock writes this process's own details into the file; leaving the scope
            // unlocks and deletes it, and the bytes are then written back with nobody holding
            // them. tryLock fails if something is already at path.
            QLockFile lock(path);
            QFile own(path);
            if (!lock.tryLock(0) || !own.open(QIODevice::ReadOnly))
                return false;
            named = own.readAll();
        }
        QFile f(path);
        return !named.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(named) == named.size() && f.flush()
            && f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("link")) {
        QFile target(path + QStringLiteral(".ziel"));
        // QFile::link fails when path already exists.
        return target.open(QIODevice::WriteOnly) && target.write("x") == 1 && QFile::link(target.fileName(), path);
    }
    if (kind == QLatin1String("dangling"))
        return QFile::link(path + QStringLiteral(".nirgends"), path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // Any other kind is refused.
    return false;
}

void removeOddLock(const QString& path)
{
    const QFileInfo place(path);
    // A link to a folder also reads as a folder; checking isSymLink removes the link itself
    // instead of the folder behind it.
    if (place.isDir() && !place.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    QFile::remove(path + QStringLiteral(".ziel"));
}

} // namespace klang::test
