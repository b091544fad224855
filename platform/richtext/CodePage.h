#pragma once

// The code pages of RTF text: the bytes of \'hh escapes (and, in the Symbol font, literal
// characters) are characters of the code page of the font in force (its \fcharset or \cpg),
// else of the document's (\ansicpg). Double-byte pages (932, 936, 949, 950, 1361) have lead
// bytes whose character needs the byte that follows. Tables are built once per page and
// process, on first use, from the C library's converters; a page the system cannot convert
// reads as Windows-1252 (and counts as not decodable, see decodable()). The old Mac pages
// (\mac, \ansicpg10000.., \fcharset77..89) are read through the converters of their nearest
// relatives where the C library has no Mac page of its own (Mac Japanese as Shift-JIS).

#include <QStringView>

namespace klang::richtext::detail {

// The pseudo pages of the symbol fonts (\fcharset2 "Symbol", "Wingdings", "Zapf Dingbats"):
// Greek letters and mathematical signs, or pictograms and dingbats, on the byte values of
// Latin letters. Word also writes their characters as \uN in the private range U+F020..U+F0FF.
inline constexpr int SymbolCodePage = 42;
inline constexpr int WingdingsCodePage = 43;
inline constexpr int DingbatsCodePage = 44;

class CodePage
{
public:
    // The table of a page (1252 for one the system lacks); valid for the process's lifetime and
    // safe to use from any thread.
    static const CodePage& get(int number);

    bool isWindows1252() const { return m_number == 1252; }
    // Whether a page can be read here: 1252, the symbol fonts' and every page the C library
    // converts; the bytes of any other page would read as the wrong letters.
    static bool decodable(int number);

    // The symbol fonts' pages: their bytes are the font's own characters, never another page's.
    bool isSymbol() const
    {
        return m_number == SymbolCodePage || m_number == WingdingsCodePage || m_number == DingbatsCodePage;
    }
    bool isLead(int byte) const { return m_lead[byte & 0xFF]; }
    // The character of a single byte (U+FFFD where the page has none).
    char16_t single(int byte) const { return m_single[byte & 0xFF]; }
    // The character of a lead byte and the byte after it (U+FFFD where the page has none).
    char16_t pair(int lead, int trail) const;
    // The byte of a character in a symbol font's page (0 where the font has none).
    int byteOf(char16_t c) const;

private:
    explicit CodePage(int number);
    int m_number = 1252;
    char16_t m_single[256] = {};
    bool m_lead[256] = {};
    char16_t* m_pairs = nullptr; // [lead * 256 + trail], double-byte pages only
};

// The code page a font's character set (\fcharsetN) stands for; -1 where it names none of its
// own (the document's page applies).
int codePageOfCharset(int charset);

// The pseudo page of a symbol font by its name ("Symbol", "Wingdings", "Zapf Dingbats" and the
// names Mac writers give it); 0 for any other font.
int symbolPageOfFont(QStringView name);

} // namespace klang::richtext::detail
