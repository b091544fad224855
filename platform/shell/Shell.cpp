#include "platform/shell/Shell.h"

#include "platform/shell/Paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace klang {

namespace {

QStringList envDirs(const char* name, const QString& fallback)
{
    QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        value = fallback;
    QStringList dirs;
    for (const QString& d : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs.append(QDir::cleanPath(d));
    return dirs;
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Folders that hold .desktop files, most important first.
QStringList applicationDirs()
{
    QStringList dirs{dataHome() + QLatin1String("/applications")};
    for (const QString& d : envDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        dirs.append(d + QLatin1String("/applications"));
    return dirs;
}

// The mimeapps.list files in the order the desktop consults them.
QStringList mimeappsFiles()
{
    QStringList files{configHome() + QLatin1String("/mimeapps.list")};
    for (const QString& d : envDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        files.append(d + QLatin1String("/mimeapps.list"));
    for (const QString& d : applicationDirs())
        files.append(d + QLatin1String("/mimeapps.list"));
    return files;
}

// Reads "key=a;b;c" entries of one group of a desktop-style INI file (QSettings would split
// at commas and mangle the ';' lists).
QStringList groupEntry(const QString& file, const QString& group, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inGroup = false;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

// A desktop file id ("org.x-viewer.desktop") may lie in a subfolder ("org/x-viewer.desktop").
QString findDesktopFile(const QString& id)
{
    for (const QString& dir : applicationDirs()) {
        const QString direct = dir + QLatin1Char('/') + id;
        if (QFileInfo(direct).isFile())
            return direct;
        QString nested = id;
        nested.replace(QLatin1Char('-'), QLatin1Char('/'));
        if (nested != id && QFileInfo(dir + QLatin1Char('/') + nested).isFile())
            return dir + QLatin1Char('/') + nested;
    }
    return {};
}

// Splits an Exec line as the desktop entry rules quote it.
QStringList splitExec(const QString& exec)
{
    QStringList args;
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c.isSpace()) {
            if (any || !current.isEmpty())
                args.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        args.append(current);
    return args;
}

// The program of a desktop file's Exec line, as an absolute path when it can be found.
QString programOfDesktopFile(const QString& desktopFile)
{
    const QStringList exec = groupEntry(desktopFile, QStringLiteral("Desktop Entry"),
                                        QStringLiteral("Exec"));
    if (exec.isEmpty())
        return {};
    QStringList args = splitExec(exec.join(QLatin1Char(';')));
    // "env VAR=x program ..." starts program
    if (!args.isEmpty() && QFileInfo(args.first()).fileName() == QLatin1String("env")) {
        args.removeFirst();
        while (!args.isEmpty() && args.first().contains(QLatin1Char('=')))
            args.removeFirst();
    }
    if (args.isEmpty())
        return {};
    const QString program = args.first();
    if (QFileInfo(program).isAbsolute())
        return program;
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

QString desktopFileForMime(const QString& mime)
{
    // Explicit defaults first, then added associations, then the desktop's cache.
    for (const QString& group : {QStringLiteral("Default Applications"),
                                 QStringLiteral("Added Associations")}) {
        for (const QString& file : mimeappsFiles()) {
            for (const QString& id : groupEntry(file, group, mime)) {
                const QString path = findDesktopFile(id);
                if (!path.isEmpty())
                    return path;
            }
        }
    }
    for (const QString& dir : applicationDirs()) {
        for (const QString& file : {dir + QLatin1String("/defaults.list"),
                                    dir + QLatin1String("/mimeinfo.cache")}) {
            const QString group = file.endsWith(QLatin1String("defaults.list"))
                ? QStringLiteral("Default Applications")
                : QStringLiteral("MIME Cache");
            for (const QString& id : groupEntry(file, group, mime)) {
                const QString path = findDesktopFile(id);
                if (!path.isEmpty())
                    return path;
            }
        }
    }
    return {};
}

// The desktop's own tool knows desktop-specific settings we do not read.
QString desktopFileFromXdgMime(const QString& mime)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(500);
        return {};
    }
    const QString id = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return id.isEmpty() ? QString() : findDesktopFile(id.split(QLatin1Char(';')).first());
}

// A program the system starts by its first bytes: an ELF program or library, or a script
// naming its interpreter ("#!"), whatever its name says.
bool startsAsProgram(const QFileInfo& file)
{
    QFile f(file.absoluteFilePath());
    if (!file.isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    char head[4] = {};
    const qint64 n = f.read(head, sizeof head);
    return (n >= 2 && head[0] == '#' && head[1] == '!')
           || (n == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

bool looksLikeUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1; // "C:" style drive letters are no scheme
}

} // namespace

bool moveToTrash(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    // QFile::moveToTrash only ever renames; it never deletes. When it cannot set up the trash
    // it may still "succeed" by moving the file into a relative "files/" folder of the working
    // directory: such a move is undone and reported as a failure.
    QString pathInTrash;
    if (!QFile::moveToTrash(path, &pathInTrash))
        return false;
    if (pathInTrash.isEmpty() || QFileInfo(pathInTrash).isRelative()) {
        if (!pathInTrash.isEmpty())
            QFile::rename(pathInTrash, info.absoluteFilePath());
        return false;
    }
    return true;
}

QString associatedProgram(const QString& documentPath)
{
    const QFileInfo info(documentPath);
    if (!info.isFile())
        return {};
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(info);
    // A program opens itself. Told by what the file is, not by its execute bit: disks from
    // Windows (NTFS, exFAT, CIFS shares) give every document that bit.
    if (startsAsProgram(info)
        || type.inherits(QStringLiteral("application/x-executable"))
        || type.inherits(QStringLiteral("application/x-sharedlib"))
        || type.inherits(QStringLiteral("application/x-shellscript")))
        return {};
    QStringList candidates{type.name()};
    candidates += type.aliases();
    candidates += type.allAncestors();
    for (const QString& mime : candidates) {
        const QString desktop = desktopFileForMime(mime);
        if (!desktop.isEmpty())
            return programOfDesktopFile(desktop);
    }
    const QString desktop = desktopFileFromXdgMime(type.name());
    return desktop.isEmpty() ? QString() : programOfDesktopFile(desktop);
}

bool isAdmin()
{
    return ::geteuid() == 0;
}

QString shortPathName(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.exists() ? path : QString();
}

namespace {

// Files the desktop would run or install rather than show: programs, scripts, launchers,
// shortcuts and installers, Windows ones among them (wine, Java Web Start, a browser or a
// software centre would take them). What the desktop does with them is out of our hands.
// Judged by name and content at any mode: the execute bit tells nothing on the disks music
// and eBooks come on from Windows (NTFS and exFAT mounts, CIFS shares give every file 0777),
// and a program without it stays a program.
bool runsOrInstalls(const QFileInfo& file)
{
    if (!file.isFile())
        return false;
    if (startsAsProgram(file))
        return true;
    static const QStringList suffixes{
        QStringLiteral("exe"),        QStringLiteral("com"),         QStringLiteral("scr"),      QStringLiteral("pif"),
        QStringLiteral("cpl"),        QStringLiteral("msi"),         QStringLiteral("msp"),      QStringLiteral("msix"),
        QStringLiteral("appx"),       QStringLiteral("bat"),         QStringLiteral("cmd"),      QStringLiteral("vbs"),
        QStringLiteral("vbe"),        QStringLiteral("jse"),         QStringLiteral("wsf"),      QStringLiteral("wsh"),
        QStringLiteral("hta"),        QStringLiteral("ps1"),         QStringLiteral("psm1"),     QStringLiteral("reg"),
        QStringLiteral("lnk"),        QStringLiteral("url"),         QStringLiteral("appref-ms"), QStringLiteral("application"),
        QStringLiteral("msc"),        QStringLiteral("inf"),         QStringLiteral("chm"),      QStringLiteral("xpi"),
        QStringLiteral("jnlp"),       QStringLiteral("jar"),         QStringLiteral("flatpak"),  QStringLiteral("flatpakref"),
        QStringLiteral("flatpakrepo"), QStringLiteral("snap"),       QStringLiteral("deb"),      QStringLiteral("rpm"),
        QStringLiteral("appimage"),   QStringLiteral("desktop"),     QStringLiteral("sh"),       QStringLiteral("bash"),
        QStringLiteral("csh"),        QStringLiteral("run")};
    if (suffixes.contains(file.suffix(), Qt::CaseInsensitive))
        return true;
    // By type, from the name and, where the name says nothing or misleads, from the content.
    static const char* const types[] = {
        "application/x-desktop", "application/x-executable", "application/x-sharedlib", "application/x-shellscript",
        "application/x-ms-dos-executable", "application/x-msdownload", "application/x-ms-ne-executable",
        "application/vnd.microsoft.portable-executable", "application/x-msi", "application/x-ms-shortcut",
        "application/x-mswinurl", "application/x-ms-application", "application/vnd.ms-htmlhelp",
        "application/x-xpinstall", "application/x-bat", "text/vbscript", "text/x-ms-regedit",
        "application/x-java-archive", "application/x-java-jnlp-file", "application/vnd.flatpak",
        "application/vnd.flatpak.ref", "application/vnd.flatpak.repo", "application/vnd.snap",
        "application/vnd.debian.binary-package", "application/x-rpm", "application/x-source-rpm",
        "application/vnd.appimage", "application/x-iso9660-appimage"};
    const QMimeDatabase db;
    for (const QMimeType& type : {db.mimeTypeForFile(file, QMimeDatabase::MatchExtension),
                                  db.mimeTypeForFile(file, QMimeDatabase::MatchContent)})
        for (const char* name : types)
            if (type.inherits(QLatin1String(name)))
                return true;
    return false;
}

} // namespace

QString refusalForDesktop(const QString& path)
{
    const QFileInfo file(path);
    // A link is judged by its own name and by its target's: the desktop may read either.
    bool refused = runsOrInstalls(file);
    if (!refused && file.isSymLink())
        refused = runsOrInstalls(QFileInfo(file.canonicalFilePath()));
    if (!refused)
        return {};
    return QStringLiteral("Diese Datei wird nicht geöffnet:\r\n\r\n") + path
           + QStringLiteral("\r\n\r\nProgramme, Skripte, Starter und Installationspakete werden nicht geöffnet.");
}

QString localFileOfUrl(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {};
    if (!url.host().isEmpty() && url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    QUrl local(url);
    local.setHost(QString());
    return local.toLocalFile();
}

bool openDocument(const QString& pathOrUrl, QString* refusal)
{
    if (refusal)
        refusal->clear();
    if (pathOrUrl.trimmed().isEmpty())
        return false;
    if (QFileInfo::exists(pathOrUrl))
        return openUrl(QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath()), refusal);
    if (looksLikeUrl(pathOrUrl))
        return openUrl(QUrl(pathOrUrl), refusal);
    if (pathOrUrl.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return openUrl(QUrl(QLatin1String("http://") + pathOrUrl), refusal);
    return false; // neither an existing file nor an address
}

bool openUrl(const QUrl& url, QString* refusal)
{
    if (refusal)
        refusal->clear();
    if (!url.isValid())
        return false;
    QUrl target = url;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        const QString path = localFileOfUrl(url);
        if (path.isEmpty())
            return false; // a file on another machine is not ours to judge
        // The desktop reads a path by its own rules: it drops a trailing "/" or "/." and
        // "name/.." by name, where the system finds no file or another one. It is handed the
        // file that was judged, by its real path; a path that names nothing gives nothing.
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty())
            return false;
        const QString why = refusalForDesktop(path);
        if (!why.isEmpty()) {
            if (refusal)
                *refusal = why;
            return false;
        }
        target = QUrl::fromLocalFile(real);
    } else if (scheme != QLatin1String("http") && scheme != QLatin1String("https")
               && scheme != QLatin1String("mailto")) {
        return false; // files on other machines, scripts and programs' own addresses
    }
    if (QDesktopServices::openUrl(target))
        return true;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && QProcess::startDetached(opener, {QString::fromUtf8(target.toEncoded())});
}

bool startProgram(const QString& program, const QStringList& arguments, QString* error)
{
    QString resolved;
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        if (info.isFile() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), X_OK) == 0)
            resolved = info.absoluteFilePath();
    } else if (!program.isEmpty()) {
        resolved = QStandardPaths::findExecutable(program);
        if (!resolved.isEmpty() && ::access(QFile::encodeName(resolved).constData(), X_OK) != 0)
            resolved.clear();
    }
    if (resolved.isEmpty()) {
        if (error)
            *error = QStringLiteral("Das Programm \"%1\" wurde nicht gefunden.").arg(program);
        return false;
    }
    if (!QProcess::startDetached(resolved, arguments, QFileInfo(resolved).absolutePath())) {
        if (error)
            *error = QStringLiteral("Das Programm \"%1\" konnte nicht gestartet werden.").arg(program);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

bool startSiblingProgram(const QString& name, const QStringList& arguments, QString* error)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        if (error)
            *error = QStringLiteral("Das Programm \"%1\" wurde nicht gefunden.").arg(name);
        return false;
    }
    QString path = executableDir() + name;
    // Tests run from their own folder; the programs lie where the build put them.
    const QString binDir = qEnvironmentVariable("KLANGTRUHE_BIN_DIR");
    if (!QFileInfo(path).isFile() && !binDir.isEmpty())
        path = QDir(binDir).filePath(name);
    return startProgram(path, arguments, error);
}

} // namespace klang
