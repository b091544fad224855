/*
 * Splits an RTF string into tokens, one per call, looks control words up in a fixed keyword table,
 * and converts between Windows-1252 bytes and characters. next keeps its place in m_pos and copies
 * the letters of each control word into m_word, so a token's word is valid only until the next
 * call, while a literal run is a view into the input. skipRaw moves the same position forward over
 * the raw bytes of \bin, and contentFollows compares that position with the last meaningful
 * character. The keyword table is built on the first lookup as an open-addressed hash over the
 * Keywords array.
 */
#include "platform/richtext/RtfTokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace klang::richtext::detail {

namespace {

// Parameters are saturated to this value; words longer than MaxWordLength become empty so they
// match no keyword.
constexpr int MaxParam = 1000000000;
constexpr int MaxWordLength = 32;

bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Characters that end a run of literal text: markup, and line ends and other control
// characters, which RTF ignores in the source (the tab is text).
bool endsText(char16_t c)
{
    // For example, a tab is text, while a "\n" (0x0A) or a NUL ends a run and is later skipped.
    return c == u'\\' || c == u'{' || c == u'}' || (c < 0x20 && c != u'\t');
}

// Where a run of literal text ends: eight characters at a time where the processor can.
const char16_t* textRunEnd(const char16_t* p, const char16_t* end)
{
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i open = _mm_set1_epi16(u'{');
    const __m128i close = _mm_set1_epi16(u'}');
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i highestControl = _mm_set1_epi16(0x1F);
    const __m128i zero = _mm_setzero_si128();
    // Each load checks eight UTF-16 units, and a tail of fewer than eight goes to the loop below.
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // v <= 0x1F (unsigned) where the saturating difference is zero; the tab is text.
        const __m128i control =
            _mm_andnot_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(_mm_subs_epu16(v, highestControl), zero));
        const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, backslash), _mm_cmpeq_epi16(v, open)),
                                            _mm_or_si128(_mm_cmpeq_epi16(v, close), control));
        // movemask gives two bits per 16-bit lane, so the count of trailing zeros divided by 2 is
        // the first matching lane. A mask of 0x0030 gives 4/2, which is lane 2.
        const int mask = _mm_movemask_epi8(markup);
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask)) / 2;
        p += 8;
    }
#endif
    // Also covers the whole run when SSE2 is not available.
    while (p < end && !endsText(*p))
        ++p;
    return p;
}

// Indexed by byte - 0x80, for the bytes 0x80 to 0x9F only.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// The loop repeats only for characters that are skipped, such as control characters and broken hex
// escapes; every other path returns one token. At the end of input, the token keeps its default
// End type.
RtfToken RtfTokenizer::next()
{
    RtfToken t;
    const qsizetype n = m_in.size();
    while (m_pos < n) {
        const char16_t c = m_in[m_pos].unicode();
        if (c == u'{') {
            ++m_pos;
            t.type = RtfToken::Type::GroupOpen;
            return t;
        }
        if (c == u'}') {
            ++m_pos;
            t.type = RtfToken::Type::GroupClose;
            return t;
        }
        if (c == u'\\') {
            ++m_pos;
            if (m_pos >= n)
                return t; // a lone backslash at the end
            const char16_t d = m_in[m_pos].unicode();
            if (isLetter(d)) {
                // len counts every letter, but only the first MaxWordLength are copied, so m_word
                // never overflows.
                int len = 0;
                while (m_pos < n && isLetter(m_in[m_pos].unicode())) {
                    if (len < MaxWordLength)
                        m_word[len] = char(m_in[m_pos].unicode());
                    ++len;
                    ++m_pos;
                }
                // An overlong word matches no keyword: keep it distinct from every real one.
                t.word = std::string_view(m_word, len > MaxWordLength ? 0 : len);
                bool negative = false;
                // A minus counts only when a digit follows, so in "\b-x" the "-" is left as text.
                if (m_pos + 1 < n && m_in[m_pos] == u'-' && isDigit(m_in[m_pos + 1].unicode())) {
                    negative = true;
                    ++m_pos;
                }
                if (m_pos < n && isDigit(m_in[m_pos].unicode())) {
                    t.hasParam = true;
                    qint64 value = 0;
                    // Digits stop adding once the value reaches MaxParam and are then only
                    // consumed. "\fs24" gives 24, and "\b99999999999" gives 1,000,000,000.
                    while (m_pos < n && isDigit(m_in[m_pos].unicode())) {
                        if (value < MaxParam)
                            value = value * 10 + (m_in[m_pos].unicode() - u'0');
                        ++m_pos;
                    }
                    if (value > MaxParam)
                        value = MaxParam;
                    t.param = int(negative ? -value : value);
                }
                if (m_pos < n && m_in[m_pos] == u' ')
                    ++m_pos; // the delimiting blank belongs to the word
                t.type = RtfToken::Type::Word;
                return t;
            }
            if (d == u'\'') {
                ++m_pos;
                // For example, "\'e9" gives byte 233. In "\'4z" the '4' is dropped and 'z' is read
                // again as text; in "\'g" only the escape is dropped.
                const int hi = m_pos < n ? hexValue(m_in[m_pos].unicode()) : -1;
                const int lo = m_pos + 1 < n ? hexValue(m_in[m_pos + 1].unicode()) : -1;
                if (hi < 0 || lo < 0) {
                    // A broken escape: drop it and whatever hex digit it had.
                    if (hi >= 0)
                        ++m_pos;
                    continue;
                }
                m_pos += 2;
                t.type = RtfToken::Type::HexByte;
                t.byte = hi * 16 + lo;
                return t;
            }
            if (d == u'\r' || d == u'\n') {
                // A backslash before a line end is a paragraph mark.
                ++m_pos;
                t.type = RtfToken::Type::Word;
                static const char par[] = "par";
                t.word = std::string_view(par, 3);
                return t;
            }
            // Any other character after the backslash is a symbol, for example "\~", "\*", "\{" or
            // "\\".
            ++m_pos;
            t.type = RtfToken::Type::Symbol;
            t.symbol = d;
            return t;
        }
        if (endsText(c)) {
            ++m_pos; // line ends and control characters in the source are not text
            continue;
        }
        // Most of a field is literal text: its run is found on a local pointer (the member
        // would be written back for every character).
        const char16_t* const begin = m_in.utf16();
        const char16_t* p = begin + m_pos;
        const char16_t* const end = begin + n;
        const char16_t* const start = p;
        p = textRunEnd(p, end);
        m_pos = p - begin;
        t.type = RtfToken::Type::Text;
        t.text = QStringView(start, p);
        return t;
    }
    return t;
}

void RtfTokenizer::skipRaw(qint64 count)
{
    // Counts of zero or less do nothing, and a count larger than the rest stops at the end of the
    // input.
    if (count <= 0)
        return;
    const qint64 left = m_in.size() - m_pos;
    m_pos += qsizetype(count < left ? count : left);
}

bool RtfTokenizer::contentFollows()
{
    // Computed once, scanning back from the end. In "ab}}\r\n" the result is the index of 'b'; if
    // nothing but such characters remain, it is -1 and the result is always false.
    if (m_lastContent == -2) {
        m_lastContent = m_in.size() - 1;
        while (m_lastContent >= 0) {
            const char16_t c = m_in[m_lastContent].unicode();
            if (c != u'}' && c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != 0)
                break;
            --m_lastContent;
        }
    }
    return m_pos <= m_lastContent;
}

namespace {

struct KeywordEntry
{
    std::string_view word;
    Kw kw;
};

constexpr KeywordEntry Keywords[] = {
        {"rtf", Kw::Rtf}, {"fonttbl", Kw::FontTbl}, {"colortbl", Kw::ColorTbl},
        {"pn", Kw::Pn}, {"pntext", Kw::PnText}, {"listtext", Kw::ListText},
        {"xe", Kw::Entry}, {"tc", Kw::Entry}, {"tcn", Kw::Entry}, {"nonesttables", Kw::SkipDest},
        // destinations whose content is never shown
        {"stylesheet", Kw::SkipDest}, {"info", Kw::SkipDest}, {"pict", Kw::Pict},
        {"object", Kw::Object}, {"objdata", Kw::SkipDest},
        {"field", Kw::Field}, {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt},
        {"header", Kw::SkipDest}, {"headerl", Kw::SkipDest}, {"headerr", Kw::SkipDest},
        {"headerf", Kw::SkipDest}, {"footer", Kw::SkipDest}, {"footerl", Kw::SkipDest},
        {"footerr", Kw::SkipDest}, {"footerf", Kw::SkipDest}, {"footnote", Kw::Entry},
        {"annotation", Kw::SkipDest}, {"xmlnstbl", Kw::SkipDest}, {"listtable", Kw::SkipDest},
        {"listoverridetable", Kw::SkipDest}, {"rsidtbl", Kw::SkipDest},
        // list definitions, also where a writer left out their table's group
        {"list", Kw::SkipDest}, {"listlevel", Kw::SkipDest}, {"leveltext", Kw::SkipDest},
        {"levelnumbers", Kw::SkipDest}, {"listname", Kw::SkipDest}, {"listoverride", Kw::SkipDest},
        {"lfolevel", Kw::SkipDest}, {"listpicture", Kw::SkipDest},
        {"generator", Kw::SkipDest}, {"themedata", Kw::SkipDest},
        {"colorschememapping", Kw::SkipDest}, {"latentstyles", Kw::SkipDest},
        {"datastore", Kw::SkipDest}, {"filetbl", Kw::SkipDest}, {"revtbl", Kw::SkipDest},
        {"author", Kw::SkipDest}, {"operator", Kw::SkipDest}, {"title", Kw::SkipDest},
        {"subject", Kw::SkipDest}, {"comment", Kw::SkipDest}, {"doccomm", Kw::SkipDest},
        {"keywords", Kw::SkipDest}, {"nonshppict", Kw::SkipDest}, {"shp", Kw::SkipDest},
        {"shpinst", Kw::SkipDest}, {"shppict", Kw::Pict},
        {"deff", Kw::Deff}, {"uc", Kw::Uc}, {"u", Kw::U}, {"bin", Kw::Bin},
        {"ansicpg", Kw::AnsiCpg}, {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
        {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg},
        {"par", Kw::Par}, {"sect", Kw::Par}, {"page", Kw::Par}, {"column", Kw::Par}, {"line", Kw::Line},
        {"softline", Kw::Line},
        {"tab", Kw::Tab}, {"cell", Kw::Cell}, {"row", Kw::Row}, {"nestcell", Kw::Cell}, {"nestrow", Kw::Row},
        {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"bullet", Kw::Bullet},
        {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote},
        {"rdblquote", Kw::RDblQuote}, {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace},
        {"cs", Kw::CharStyle}, {"plain", Kw::Plain}, {"f", Kw::F}, {"fs", Kw::Fs}, {"b", Kw::B}, {"i", Kw::I},
        {"ul", Kw::Ul}, {"uld", Kw::Ul}, {"uldb", Kw::Ul}, {"ulw", Kw::Ul}, {"ulth", Kw::Ul},
        {"uldash", Kw::Ul}, {"ulwave", Kw::Ul}, {"ulnone", Kw::UlNone},
        {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"super", Kw::Super},
        {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn},
        {"cf", Kw::Cf}, {"highlight", Kw::Highlight}, {"cb", Kw::Cb}, {"chcbpat", Kw::Cb}, {"v", Kw::V},
        {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj},
        {"li", Kw::Li}, {"ri", Kw::Ri}, {"fi", Kw::Fi},
        {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"sl", Kw::Sl}, {"slmult", Kw::SlMult},
        {"pnlvlblt", Kw::PnLvlBlt}, {"pnlvlbody", Kw::PnLvlBody}, {"pnlvlcont", Kw::PnLvlCont},
        {"pndec", Kw::PnDec}, {"pnlcltr", Kw::PnLcLtr}, {"pnucltr", Kw::PnUcLtr},
        {"pnlcrm", Kw::PnLcRm}, {"pnucrm", Kw::PnUcRm},
        {"pnf", Kw::PnF}, {"pnstart", Kw::PnStart}, {"pntxta", Kw::PnTxtA}, {"pntxtb", Kw::PnTxtB},
        {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
};

// Every control word of a field is looked up: an open-addressed table with a hash of a few
// bytes, which costs a fraction of a general hash map's lookup.
constexpr std::size_t KeywordSlots = 512;

// Combines the length with the first, middle and last bytes. "b" gives 131 + 98·31 + 98·7 + 98 =
// 3953, and 3953 % 512 = 369. The word must not be empty.
std::size_t keywordHash(std::string_view w)
{
    const std::size_t n = w.size();
    return (n * 131 + std::size_t(uchar(w[0])) * 31 + std::size_t(uchar(w[n / 2])) * 7 + std::size_t(uchar(w[n - 1])))
           % KeywordSlots;
}

struct KeywordTable
{
    const KeywordEntry* slot[KeywordSlots] = {};
    // Linear probing moves a collision to the next free slot; this ends only while the array has
    // fewer entries than slots.
    KeywordTable()
    {
        for (const KeywordEntry& e : Keywords) {
            std::size_t h = keywordHash(e.word);
            while (slot[h])
                h = (h + 1) % KeywordSlots;
            slot[h] = &e;
        }
    }
};

} // namespace

Kw keyword(std::string_view word)
{
    // An empty word, as next gives for an overlong one, is rejected before hashing, which needs at
    // least one byte.
    if (word.empty())
        return Kw::Unknown;
    // The table is built once, on the first lookup.
    static const KeywordTable table;
    // Probing follows the same order as the build, so a word is found before the first empty slot,
    // or it is not in the table.
    for (std::size_t h = keywordHash(word);; h = (h + 1) % KeywordSlots) {
        const KeywordEntry* e = table.slot[h];
        if (!e)
            return Kw::Unknown;
        if (e->word == word)
            return e->kw;
    }
}

char16_t cp1252ToUnicode(int byte)
{
    // Bytes outside 0x80–0x9F keep their value, masked to 0..255, so 0x41 gives 'A' and 0xE9 gives
    // U+00E9.
    if (byte >= 0x80 && byte < 0xA0)
        return Cp1252High[byte - 0x80];
    return char16_t(byte & 0xFF);
}

int unicodeToCp1252(char16_t ch)
{
    // Plain ASCII gives 0 like an unmappable character, so callers do not write it as a byte
    // escape.
    if (ch < 0x80)
        return 0;
    // Latin-1 letters keep their value, so U+00E9 gives 0xE9.
    if (ch >= 0xA0 && ch <= 0xFF)
        return ch;
    for (int i = 0; i < 32; ++i) {
        // The five unassigned bytes map to C1 controls; those are not letters worth a byte.
        if (Cp1252High[i] == ch && ch > 0xFF)
            return 0x80 + i;
    }
    return 0;
}

} // namespace klang::richtext::detail
