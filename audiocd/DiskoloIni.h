#pragma once

// The disc file diskolo.ini: per disc a section "[ID]" with artist, title and a name for every
// track, in Windows-1252 with CR LF line ends. A collection of ten thousand discs makes a file
// of many MB, and only one section is ever needed: the file is searched as a stream, and a save
// copies every other byte through and replaces that one section where it stands. These
// functions work on a device or the file's bytes, so the rules are testable without a drive.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace diskolo {

// How the file's text is stored. Without a byte order mark it is Windows-1252; a file another
// editor saved as UTF-16 or UTF-8 with a mark keeps that form (new sections are written in it,
// so no name in another section loses a letter).
enum class FileEncoding { Windows1252, Utf8, Utf16LE, Utf16BE };

// The longest artist, title or track name the file holds, in characters as the user counts
// them: a letter beyond the 16-bit range (an emoji, a rare CJK letter) is one character, though
// Qt's strings hold it as two units (see characterCount). The editor's fields take as much, a
// longer name is not saved, and one found longer in the file is not read (see incomplete):
// whatever is shown can be saved again whole.
inline constexpr qsizetype MaxNameLength = 64 * 1024;
// The same bound in UTF-16 units, for fields that count those (QLineEdit::maxLength): a name of
// MaxNameLength characters takes at most twice as many.
inline constexpr qsizetype MaxNameUnits = 2 * MaxNameLength;
// A line of the disc's section longer than this is no name; it is not read. Room for a name of
// MaxNameLength characters in every encoding the file may have (up to four bytes a character
// in UTF-8 and UTF-16) and its key.
inline constexpr qsizetype MaxSectionLineBytes = 4 * (MaxNameLength + 8);

// The characters of a text: a surrogate pair counts once.
qsizetype characterCount(QStringView text);

struct DiscNames
{
    QString artist;
    QString title;
    QStringList tracks; // entry i names track i + 1
    bool found = false; // the disc's section was met
    bool incomplete = false; // a line of it was too long to read: the section is not replaced
    QString cutName;         // the name of the first such line, as tooLongNames calls it
    FileEncoding encoding = FileEncoding::Windows1252;
};

// Names of a disc not in the file: empty artist and title, "Track 1" ... "Track n" (one entry
// "Track 1" for a disc without tracks).
DiscNames initialNames(int trackCount);

// The identity as written in the file: upper-case hexadecimal without leading zeros.
QString identityText(quint32 discId);

// Reads every section of identity (compared without case) over names; later sections win. The
// whole file is read as a stream in pieces: no size or line count stops the search. False
// when the device could not be read to its end.
bool readDiscSection(QIODevice& file, const QString& identity, DiscNames& names);
void readDiscSection(const QByteArray& file, const QString& identity, DiscNames& names);
// The same for the file at path (a missing file or anything but a plain file reads as empty).
bool readDiscFile(const QString& path, const QString& identity, DiscNames& names);

// The file with the disc's section replaced where it stands (the last one when the disc has
// several, which is the one whose names win on reading), or appended when it has none. Every
// other byte stays as it is.
QByteArray replaceDiscSection(const QByteArray& file, const QString& identity, const DiscNames& names,
                              int trackCount);

// The texts of names that the file's encoding cannot hold (they would be stored as "?"), each as
// "<what>: <the characters>", e.g. "Titel: 🎵". Empty when everything fits.
QStringList unstorableTexts(const DiscNames& names, FileEncoding encoding = FileEncoding::Windows1252);

// Why a section with a name that was not read is not replaced, in German, naming that name
// (DiscNames::cutName) when it is known.
QString cutSectionText(const QString& fileName, const QString& cutName);

// The names longer than MaxNameLength characters, each as "Interpret", "Titel" or "Lied <n>". Empty
// when every name fits.
QStringList tooLongNames(const DiscNames& names);

// Rewrites the file at path atomically: under a lock beside it (so that two programs saving at
// once both keep their sections), the file is searched anew and copied through with only the
// disc's section replaced; memory stays a few MB however big the file is.
// A file without any write permission bit is not touched, also by root. False, with the old file
// untouched and *error telling why in German, on any failure.
bool saveDiscSection(const QString& path, const QString& identity, const DiscNames& names, int trackCount,
                     QString* error = nullptr);

} // namespace diskolo
