#pragma once

// The catalogue's matcher for KlartextWie(field, pattern) (JetFunctions.h): a Jet LIKE pattern
// against the text a user reads of a field. A rich text is read by the rich-text layer, so a
// letter matches in every form a writer stores it: literal, as \'hh in the code page of the
// font or document in force (1250, 1251, 1254, double-byte pages ...), as \uN with its
// fallback; a value that is no rich text is matched as it stands.
//
// Decoding every rich text of a big catalogue would make the search dialog's Songs column
// slow, so the stored bytes are read first, as the reader would show them, in one pass that
// decodes nothing: control words, line ends and braces show nothing, groups that hide their
// text (font and colour tables, the writer's name, bookmarks and other destinations) are passed
// over, \'hh shows its character. A rich text that cannot show each run of the pattern's ASCII
// letters and digits in one piece cannot match; one that shows the whole text of a plain
// pattern where every character can be told (ASCII, and escapes of the document's one
// single-byte code page; no Symbol or double-byte font) matches. Only what that pass cannot
// follow (Unicode escapes, hidden text, pictures, list numbers) is decoded, and only when its
// bytes hold every ASCII letter and digit the pattern needs.

#include "platform/jet/JetFunctions.h"

#include <QString>

#include <memory>

namespace klang::player {

std::unique_ptr<jet::KlartextMuster> klartextMuster(const QString& muster);

// The rich texts the matchers of this process have decoded so far (for tests, which count the
// work instead of timing it).
int klartextMusterEntschluesselt();

} // namespace klang::player
