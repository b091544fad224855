#pragma once

// Line list files: one entry per line, read in file order, rewritten whole.

#include <QString>
#include <QStringList>

namespace klang {

// Reads the lines of a file. UTF-8 when the bytes are valid UTF-8 (a BOM is dropped),
// Windows-1252 otherwise; CRLF, LF and a lone CR all end a line; a final line ending adds no
// empty entry. A missing or unreadable file gives an empty list and *ok = false. Only the
// file's head is read, within the file's limits of ListBounds.h (limitsFor; most lists 10,000
// lines of at most 64 KB, 4 MB).
QStringList readLines(const QString& path, bool* ok = nullptr);

// Rewrites a whole file atomically (QSaveFile), UTF-8, LF line endings, a line ending after
// every entry. Returns false and leaves the old file untouched on any failure, and for a file
// a read left part of (wasCutOnRead).
bool writeLines(const QString& path, const QStringList& lines);

// Appends one line (UTF-8, LF). Creates the file when it is missing.
bool appendLine(const QString& path, const QString& line);

// Lists that older programs of the family read too are kept in Windows-1252 with CRLF.
// A text with a character that Windows-1252 lacks is written as UTF-8 instead (whole file),
// so nothing the user typed is lost; readLines reads both.
enum class LineFormat { Utf8Lf, Windows1252Crlf };

// Rewrites a whole file atomically in the given format (see writeLines).
bool writeLines(const QString& path, const QStringList& lines, LineFormat format);

// Appends lines in the given format. The file is rewritten through QSaveFile with its old
// bytes kept as they are, so a failure never leaves half a record behind; a file whose
// encoding does not fit the new lines is converted as a whole.
bool appendLines(const QString& path, const QStringList& lines, LineFormat format);

// Windows-1252 bytes of a text; false when a character has no Windows-1252 byte.
bool toWindows1252(const QString& text, QByteArray* bytes);

// Windows-1252 text: every byte maps to one character (the five unassigned bytes to the
// control characters of the same number), so decoding never fails.
QString fromCp1252(QByteArrayView bytes);
// Characters outside Windows-1252 become "?".
QByteArray toCp1252(QStringView text);

// Decodes file bytes the same way readLines does (for callers that read files themselves).
QString decodeText(const QByteArray& bytes);

// How a line file keeps its text, as its bytes show it; a rewrite keeps it, as the settings
// files keep theirs.
struct TextForm
{
    enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE };
    Encoding encoding = Encoding::Utf8;
    bool bom = false;           // UTF-8 with a byte order mark (UTF-16 always has one)
    QByteArray lineEnd;         // the first line's end: CR LF, LF or a lone CR; "": none (LF)
};
// The form of a file's bytes (the default form for none): UTF-16 and UTF-8 by their marks;
// letters beyond ASCII in UTF-8 or else Windows-1252, as readLines decodes them. Plain ASCII
// ended by CR LF counts as Windows-1252 (the older programs of the family write it so), any
// other plain ASCII as UTF-8.
TextForm textFormOf(const QByteArray& bytes);
// The lines in a form, each ended by the form's line end (the last too, so that a program
// appending to the file starts a line of its own). A Windows-1252 form that cannot take a
// character gives UTF-8 for the whole text, so nothing is lost; *form then tells so.
QByteArray linesInForm(const QStringList& lines, TextForm* form);

} // namespace klang
