#pragma once

// The functions of the Jet expression language that statements may use, as SQLite functions:
// UCase, LCase, Len, Left, Right (also jet_left/jet_right, the names the translator uses,
// because LEFT and RIGHT are join words to SQLite), Mid, InStr, Nz, IIf, Val.
// Positions are 1-based as in Jet; Null arguments give Null as Jet does (Nz excepted).
//
// Klartext(field [, n]) is the text a user reads of a field (the plain text of a rich-text
// field, its first n characters when n is given), so that views sort and filter rich text by
// what the grid shows. The program that knows the storage format sets how that text is made;
// without it the function returns the value.

//
// KlartextWie(field, pattern) tells whether that text matches a Jet LIKE pattern (as like() does,
// without regard to case): a search in what the user reads, however the field stores its
// letters. The program may set a matcher that knows the storage format, prepared once per
// pattern and statement; without one the pattern is matched against Klartext(field).

#include <QtGlobal>

#include <memory>
#include <string_view>

class QString;
struct sqlite3;

namespace klang::jet {

void registerJetFunctions(sqlite3* db);

// The plain text of a stored value, cut to maxLength characters when maxLength >= 0.
using KlartextFunktion = QString (*)(const QString& value, qsizetype maxLength);
void setKlartextFunktion(KlartextFunktion funktion);

// A LIKE pattern prepared for KlartextWie: does the plain text of a stored value (UTF-8, as the
// engine hands it over) match it? One is made for each statement that uses the pattern and
// called on the thread that runs that statement; the statements of a view's parts run on
// several threads at once, each with its own.
class KlartextMuster
{
public:
    virtual ~KlartextMuster() = default;
    virtual bool passt(std::string_view utf8Wert) const = 0;
};
using KlartextMusterFabrik = std::unique_ptr<KlartextMuster> (*)(const QString& muster);
void setKlartextMusterFabrik(KlartextMusterFabrik fabrik);

} // namespace klang::jet
