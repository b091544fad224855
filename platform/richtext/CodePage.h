#pragma once

// The code pages of RTF text: the bytes of \'hh escapes (and, in the Symbol font, literal
// characters) are characters of the code page of the font in force (its \fcharset or \cpg),
// else of the document's (\ansicpg). Double-byte pages (932, 936, 949, 950, 1361) have lead
// bytes whose character needs the byte that follows. Tables are built once per page and
// process, on first use, from the C library's converters; a page the system cannot convert
// reads as Windows-1252.

namespace klang::richtext::detail {

// The pseudo page of the Symbol font (\fcharset2 "Symbol"): Greek letters and mathematical signs
// on the byte values of Latin letters.
inline constexpr int SymbolCodePage = 42;

class CodePage
{
public:
    // The table of a page (1252 for one the system lacks); valid for the process's lifetime and
    // safe to use from any thread.
    static const CodePage& get(int number);

    bool isWindows1252() const { return m_number == 1252; }
    bool isSymbol() const { return m_number == SymbolCodePage; }
    bool isLead(int byte) const { return m_lead[byte & 0xFF]; }
    // The character of a single byte (U+FFFD where the page has none).
    char16_t single(int byte) const { return m_single[byte & 0xFF]; }
    // The character of a lead byte and the byte after it (U+FFFD where the page has none).
    char16_t pair(int lead, int trail) const;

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

} // namespace klang::richtext::detail
