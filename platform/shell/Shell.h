#pragma once

// Operating-system services: trash, associated programs, starting programs and documents.

#include <QString>
#include <QStringList>

class QUrl;

namespace klang {

// Moves a file to the user's trash. Never falls back to a permanent delete: on failure the
// file stays where it is and false is returned.
bool moveToTrash(const QString& path);

// The program the desktop associates with a document ("" when there is none, or when the
// document is itself a program: an ELF file, a "#!" script, an executable or script type; the
// execute bit alone makes no document a program).
QString associatedProgram(const QString& documentPath);

// True when the process runs with administrator (root) rights.
bool isAdmin();

// Linux has no short path names: the path itself when it exists, "" otherwise.
QString shortPathName(const QString& path);

// Why the desktop is not handed a local file, in German: the desktop would run or install it
// rather than show it (a launcher, a program, script, installer or shortcut package, Windows
// ones included, by name or by content, of a link and of its target, at any file mode). ""
// when it may be shown, with or without an execute bit; a folder or a missing file is nothing
// the desktop would run.
QString refusalForDesktop(const QString& path);

// The local file a "file:" address names; "localhost" counts as no host. "" for another
// host or another scheme.
QString localFileOfUrl(const QUrl& url);

// Opens a document, folder, mail address or URL with the desktop's default application.
// Every local file goes through refusalForDesktop first; *refusal then says why (German).
bool openDocument(const QString& pathOrUrl, QString* refusal = nullptr);

// Hands a URL to the desktop: through Qt's desktop services, and where the platform has none
// (a session without a desktop integration), to the desktop's opener `xdg-open` found on the
// search path, the URL as its one argument. False when neither took it. Only web (http,
// https), mail and local file addresses are handed on. A local file goes through
// refusalForDesktop first (*refusal then says why, in German) and is handed on by its real
// path; one the system does not find is not handed on.
bool openUrl(const QUrl& url, QString* refusal = nullptr);

// Starts a program detached, with separate arguments (never through a shell).
// A program name without a folder is looked up in PATH. On failure *error holds a German
// message naming the program.
bool startProgram(const QString& program, const QStringList& arguments = {},
                  QString* error = nullptr);

// Starts a sibling program of the family from the running executable's folder.
bool startSiblingProgram(const QString& name, const QStringList& arguments = {},
                         QString* error = nullptr);

} // namespace klang
