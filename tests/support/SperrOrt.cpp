#include "tests/support/SperrOrt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        return f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("link")) {
        QFile target(path + QStringLiteral(".ziel"));
        return target.open(QIODevice::WriteOnly) && target.write("x") == 1 && QFile::link(target.fileName(), path);
    }
    if (kind == QLatin1String("dangling"))
        return QFile::link(path + QStringLiteral(".nirgends"), path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return false;
}

void removeOddLock(const QString& path)
{
    const QFileInfo place(path);
    if (place.isDir() && !place.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    QFile::remove(path + QStringLiteral(".ziel"));
}

} // namespace klang::test
