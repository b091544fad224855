#pragma once

// The LIKE operator of the Jet dialect, which every catalogue connection uses in place of
// SQLite's own like():
//   *        any run of characters (also none)
//   ?        exactly one character
//   #        exactly one digit 0-9
//   [abc]    one of the listed characters; [a-z] a range; [!x] or [!a-c] anything but those
//   [*] [?] [#] [[]   the character itself
// Every other character, including %, _ and the backslash, stands for itself. The comparison
// ignores case, umlauts included (Ä matches ä), and folds as the searches do
// (foldForSearch: İ matches i). A malformed bracket (no closing ]) matches
// the "[" literally, so user text never makes a statement fail.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

namespace klang::jet {

// A compiled pattern; matching is linear-time per attempt and never recurses deeply.
class LikePattern
{
public:
    explicit LikePattern(QStringView pattern);
    bool matches(QStringView text) const;
    // UTF-8 input (as SQLite hands it over); invalid bytes count as one character each.
    bool matchesUtf8(std::string_view text) const;

    struct Item
    {
        enum Kind { Literal, AnyOne, AnyRun, Digit, Set } kind = Literal;
        char32_t ch = 0;                                 // Literal, folded
        std::vector<std::pair<char32_t, char32_t>> ranges; // Set, folded
        bool negated = false;                            // Set
    };

private:
    template<typename Source>
    bool matchSource(Source text) const;

    std::vector<Item> m_items;
    // "*text*" with plain ASCII text and "?" (the common searches, also the umlaut patterns of
    // rich-text fields): searched bytewise in ASCII texts; "?" is kept as a 0 byte.
    std::string m_asciiNeedle;
    // A character of the pattern that only a character beyond ASCII matches: no ASCII text
    // holds it.
    bool m_needsBeyondAscii = false;
    // The ASCII text has no "?": it is searched bytewise in any UTF-8 text (no byte of a
    // character beyond ASCII equals one of its bytes) ...
    bool m_bytewise = false;
    // ... and only a text with a character that folds into one of its letters (the long s, the
    // Kelvin sign, the dotted capital I) needs the matcher when the bytes hold no match.
    bool m_foldedIntoNeedle = false;
};

// One-off convenience: does text match the Jet pattern?
bool jetLike(QStringView text, QStringView pattern);

// Simple case folding of one code point as the collation uses it.
char32_t foldCase(char32_t c);

} // namespace klang::jet
