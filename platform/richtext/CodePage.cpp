/*
 * Builds, for each code page, the tables that turn RTF bytes into UTF-16. get() finds the page's
 * Slot, whose once-flag makes the first caller on any thread construct the page and every later
 * caller reuse it. The constructor starts from Windows-1252 for all 256 bytes. It then overlays
 * the symbol fonts' fixed tables or, for pages with a converter name, asks iconv byte by byte for
 * 0x80–0xFF, marking bytes whose conversion needs more input as lead bytes. Pages with lead bytes
 * also get a 65536-entry pair table, and pages iconv cannot open read as 1252, which decodable()
 * tells apart.
 */
#include "platform/richtext/CodePage.h"

#include "platform/richtext/RtfTokenizer.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace klang::richtext::detail {

namespace {

// Stands for a byte with no character on its page; single() and pair() return it, and the symbol
// tables use it for unused places.
constexpr char16_t Invalid = 0xFFFD;

// The Symbol font's characters from 0x20 on (0x80-0x9F are not used).
constexpr char16_t SymbolLow[95] = {
    u' ', u'!', 0x2200, u'#', 0x2203, u'%', u'&', 0x220B, u'(', u')', 0x2217, u'+', u',', 0x2212, u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B,
    0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8,
    0x0396, u'[', 0x2234, u']', 0x22A5, u'_', 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4,
    0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, u'{', u'|', u'}', 0x223C,
};
// SymbolHigh covers 0xA0–0xFF, indexed by byte minus 0xA0, while SymbolLow covers 0x20–0x7E,
// indexed by byte minus 0x20. Symbol bytes 0x7F–0x9F therefore keep their Windows-1252 characters
// from the constructor's first pass.
constexpr char16_t SymbolHigh[96] = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190,
    0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260,
    0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205,
    0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA,
    0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
    0x23A9, 0x23AA, Invalid, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5,
    0x23A6, 0x23AB, 0x23AC, 0x23AD, Invalid,
};

// Wingdings from 0x20 on, where Unicode has the pictogram in the basic plane (0: none).
constexpr char16_t WingdingsTable[224] = {
    // 0x20
    u' ', 0, 0x2702, 0x2701, 0, 0, 0, 0, 0, 0x2706, 0, 0, 0, 0, 0, 0,
    // 0x30
    0, 0, 0, 0, 0, 0, 0x231B, 0, 0, 0, 0, 0, 0, 0, 0x2707, 0x270D,
    // 0x40
    0, 0x270C, 0, 0, 0, 0x261C, 0x261E, 0x261D, 0x261F, 0, 0x263A, 0, 0x2639, 0, 0x2620, 0,
    // 0x50
    0, 0x2708, 0x263C, 0, 0x2744, 0, 0x271E, 0, 0x2720, 0x2721, 0x262A, 0x262F, 0x0950, 0x2638, 0x2648, 0x2649,
    // 0x60
    0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651, 0x2652, 0x2653, 0, 0, 0x25CF, 0, 0x25A0, 0x25A1,
    // 0x70
    0, 0x2751, 0x2752, 0x2B27, 0x29EB, 0x25C6, 0x2756, 0x2B25, 0x2327, 0, 0x2318, 0, 0, 0, 0, 0,
    // 0x80
    0x24EA, 0x2460, 0x2461, 0x2462, 0x2463, 0x2464, 0x2465, 0x2466, 0x2467, 0x2468, 0x2469, 0x24FF, 0x2776, 0x2777, 0x2778, 0x2779,
    // 0x90
    0x277A, 0x277B, 0x277C, 0x277D, 0x277E, 0x277F, 0, 0, 0, 0, 0, 0, 0, 0, 0x00B7, 0x2022,
    // 0xA0
    0, 0x25CB, 0, 0, 0, 0, 0, 0x25AA, 0x25FB, 0, 0, 0x2605, 0, 0, 0, 0,
    // 0xB0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xC0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xD0
    0, 0, 0, 0, 0, 0, 0, 0, 0x27A2, 0, 0, 0, 0, 0, 0, 0,
    // 0xE0
    0, 0, 0, 0, 0, 0, 0, 0, 0x2794, 0, 0, 0, 0, 0, 0, 0x21E6,
    // 0xF0
    0x21E8, 0x21E7, 0x21E9, 0x2B04, 0x21F3, 0, 0, 0, 0, 0, 0, 0x2717, 0x2713, 0x2612, 0x2611, 0,
};

// Zapf Dingbats: the Dingbats block of Unicode was made from this font; a few of its signs
// were in Unicode before and stand elsewhere.
char16_t dingbat(int b)
{
    // Bytes whose sign lies outside the Dingbats block are listed first; every other byte falls
    // through to the linear ranges below.
    switch (b) {
    case 0x20: return u' ';
    case 0x25: return 0x260E;
    case 0x2A: return 0x261B;
    case 0x2B: return 0x261E;
    case 0x48: return 0x2605;
    case 0x6C: return 0x25CF;
    case 0x6E: return 0x25A0;
    case 0x73: return 0x25B2;
    case 0x74: return 0x25BC;
    case 0x75: return 0x25C6;
    case 0x77: return 0x25D7;
    case 0xA8: return 0x2663;
    case 0xA9: return 0x2666;
    case 0xAA: return 0x2665;
    case 0xAB: return 0x2660;
    case 0xD5: return 0x2192;
    case 0xD6: return 0x2194;
    case 0xD7: return 0x2195;
    default: break;
    }
    // Each range maps consecutive bytes onto consecutive code points: 0x21 gives 0x2701 and 0x7E
    // gives 0x275E.
    if (b > 0x20 && b < 0x7F)
        return char16_t(0x2700 + b - 0x20);
    if (b >= 0x80 && b <= 0x8D)
        return char16_t(0x2768 + b - 0x80);
    if (b >= 0xA1 && b <= 0xA7)
        return char16_t(0x2761 + b - 0xA1);
    if (b >= 0xAC && b <= 0xB5)
        return char16_t(0x2460 + b - 0xAC);
    // 0xB6 gives 0x2776 and 0xFE gives 0x27BE. 0xF0 is left out and, like any byte no branch
    // takes, returns 0, which the constructor turns into the private character.
    if (b >= 0xB6 && b <= 0xFE && b != 0xF0)
        return char16_t(0x2776 + b - 0xB6);
    return 0;
}

// Converts one or two bytes; 0: the page has no character there, -1: the bytes begin a longer
// sequence (a lead byte).
int convert(iconv_t cd, const char* bytes, std::size_t length)
{
    // Calling iconv with null buffers resets the converter's shift state, so nothing left over
    // from the previous call affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // The second byte is only read when length is 2; a single byte is padded with 0, which iconv
    // never sees because inLeft is 1.
    char in[2] = {bytes[0], length > 1 ? bytes[1] : char(0)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = length;
    std::size_t outLeft = sizeof out;
    // EINVAL means the input ended inside a multibyte sequence, which for one byte marks a lead
    // byte; EILSEQ and other failures mean the page has no character there.
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == std::size_t(-1))
        return errno == EINVAL ? -1 : 0;
    // The result must use all input and produce exactly one UTF-16 unit. A pair whose first byte
    // converts alone leaves input behind, and a character outside the basic plane takes four
    // bytes.
    if (inLeft != 0 || sizeof out - outLeft != 2)
        return 0; // nothing, or a character beyond the basic plane
    // UTF-16LE puts the low byte first: output bytes 0xAC, 0x20 give 0x20AC.
    return int(uchar(out[0])) | int(uchar(out[1])) << 8;
}

// One entry per known page. number and iconvName are fixed, while once and page are filled by
// get() the first time the page is asked for; a null name means no converter is used.
struct Slot
{
    int number;
    const char* iconvName;
    std::once_flag once;
    const CodePage* page;
};

// Mac Turkish: Mac Roman with six Turkish letters in place of the ligatures and daggers.
constexpr int MacTurkish = 10081;

// Slots[0] must stay 1252, because get() hands out that slot's page for any number not listed
// here.
std::array<Slot, 47> Slots = {{
    {1252, nullptr, {}, nullptr}, {SymbolCodePage, nullptr, {}, nullptr}, {1250, "CP1250", {}, nullptr},
    {1251, "CP1251", {}, nullptr}, {1253, "CP1253", {}, nullptr}, {1254, "CP1254", {}, nullptr},
    {1255, "CP1255", {}, nullptr}, {1256, "CP1256", {}, nullptr}, {1257, "CP1257", {}, nullptr},
    {1258, "CP1258", {}, nullptr}, {874, "CP874", {}, nullptr}, {932, "CP932", {}, nullptr},
    {936, "CP936", {}, nullptr}, {949, "CP949", {}, nullptr}, {950, "CP950", {}, nullptr},
    {1361, "CP1361", {}, nullptr}, {437, "CP437", {}, nullptr}, {737, "CP737", {}, nullptr},
    {775, "CP775", {}, nullptr}, {850, "CP850", {}, nullptr}, {852, "CP852", {}, nullptr},
    {855, "CP855", {}, nullptr}, {857, "CP857", {}, nullptr}, {860, "CP860", {}, nullptr},
    {861, "CP861", {}, nullptr}, {862, "CP862", {}, nullptr}, {863, "CP863", {}, nullptr},
    {864, "CP864", {}, nullptr}, {865, "CP865", {}, nullptr}, {866, "CP866", {}, nullptr},
    {869, "CP869", {}, nullptr}, {10000, "MACINTOSH", {}, nullptr}, {20866, "KOI8-R", {}, nullptr},
    {WingdingsCodePage, nullptr, {}, nullptr}, {DingbatsCodePage, nullptr, {}, nullptr},
    {10001, "SJIS", {}, nullptr}, {10002, "BIG5", {}, nullptr}, {10003, "EUC-KR", {}, nullptr},
    {10007, "MAC-CYRILLIC", {}, nullptr}, {10008, "GB2312", {}, nullptr}, {10017, "MAC-UK", {}, nullptr},
    {10029, "MAC-CENTRALEUROPE", {}, nullptr}, {10079, "MAC-IS", {}, nullptr}, {MacTurkish, "MACINTOSH", {}, nullptr},
    {1200, nullptr, {}, nullptr}, {20127, nullptr, {}, nullptr}, {28591, "ISO-8859-1", {}, nullptr},
}};

} // namespace

CodePage::CodePage(int number) : m_number(number)
{
    // Every page starts as Windows-1252, so bytes below 0x80, and any byte a later step leaves
    // alone, read as in 1252.
    for (int b = 0; b < 256; ++b)
        m_single[b] = cp1252ToUnicode(b);
    if (number == SymbolCodePage) {
        // Only 0x20–0x7E and 0xA0–0xFF are overlaid; byteOf() relies on this when it skips
        // 0x80–0x9F of the Symbol page.
        for (int b = 0x20; b < 0x7F; ++b)
            m_single[b] = SymbolLow[b - 0x20];
        for (int b = 0xA0; b < 0x100; ++b)
            m_single[b] = SymbolHigh[b - 0xA0];
        return;
    }
    if (number == WingdingsCodePage || number == DingbatsCodePage) {
        // A sign Unicode lacks keeps the private character Word writes for it.
        for (int b = 0x20; b < 0x100; ++b) {
            // A zero from either table becomes 0xF000 plus the byte: Wingdings byte 0x21 has no
            // entry and becomes 0xF021.
            const char16_t c = number == WingdingsCodePage ? WingdingsTable[b - 0x20] : dingbat(b);
            m_single[b] = c ? c : char16_t(0xF000 + b);
        }
        return;
    }
    if (number == 1200 || number == 20127) {
        m_number = 1252; // declared by some writers for text that is ASCII or \u escapes only
        return;
    }
    const char* name = nullptr;
    // A slot without a converter name, such as 1252's, keeps the table from the first loop and its
    // own number.
    for (const Slot& s : Slots) {
        if (s.number == number)
            name = s.iconvName;
    }
    if (!name)
        return;
    // UTF-16LE is asked for explicitly, so convert() can assemble units without depending on the
    // host's byte order.
    const iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == iconv_t(-1)) {
        m_number = 1252; // the system cannot convert this page
        return;
    }
    // convert() returns -1 for a lead byte and 0 for a byte without a character; both leave U+FFFD
    // in m_single.
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = char(b);
        const int c = convert(cd, &byte, 1);
        m_lead[b] = c < 0;
        m_single[b] = c > 0 ? char16_t(c) : Invalid;
    }
    // Only a page with at least one lead byte pays for the pair table.
    bool anyLead = false;
    for (const bool lead : m_lead)
        anyLead = anyLead || lead;
    if (anyLead) {
        // A character is stored at lead * 256 + trail: lead 0x81 with trail 0x40 lands at index
        // 0x8140.
        m_pairs = new char16_t[65536]; // kept for the process's lifetime
        for (int lead = 0; lead < 256; ++lead) {
            for (int trail = 0; trail < 256; ++trail) {
                char16_t c = Invalid;
                // Trail bytes below 0x21 are never converted, so such a pair reads as U+FFFD.
                if (m_lead[lead] && trail >= 0x21) {
                    const char bytes[2] = {char(lead), char(trail)};
                    const int v = convert(cd, bytes, 2);
                    if (v > 0)
                        c = char16_t(v);
                }
                m_pairs[lead * 256 + trail] = c;
            }
        }
    }
    // The converter is only needed while the tables are built; the page keeps no iconv handle.
    iconv_close(cd);
    // MacTurkish shares the Mac Roman converter, so its differences are written over the converted
    // table afterwards.
    if (number == MacTurkish) {
        const char16_t turkish[] = {0x011E, 0x011F, 0x0130, 0x0131, 0x015E, 0x015F};
        for (int i = 0; i < 6; ++i)
            m_single[0xDA + i] = turkish[i];
        m_single[0xF5] = Invalid;
    }
}

bool CodePage::decodable(int number)
{
    for (const Slot& s : Slots) {
        if (s.number == number)
            return get(number).m_number == number || number == 1200 || number == 20127;
    }
    return false;
}

int CodePage::byteOf(char16_t c) const
{
    // Only symbol pages map back; every other page, and the null character, gives 0.
    if (!isSymbol() || c == 0)
        return 0;
    for (int b = 0x20; b < 0x100; ++b) {
        // The search runs upward, so a character found on two bytes yields the lower one, and the
        // Symbol page's 0x80–0x9F, still holding 1252 characters, are skipped. In Wingdings,
        // byteOf(0xF021) returns 0x21.
        if (m_single[b] == c && !(b >= 0x80 && b < 0xA0 && m_number == SymbolCodePage))
            return b;
    }
    return 0;
}

int symbolPageOfFont(QStringView name)
{
    // Surrounding spaces and case are ignored: " wingdings " yields WingdingsCodePage.
    name = name.trimmed();
    if (name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
        return SymbolCodePage;
    if (name.compare(u"Wingdings", Qt::CaseInsensitive) == 0)
        return WingdingsCodePage;
    for (const QStringView dingbats : {u"Zapf Dingbats", u"ZapfDingbats", u"ITC Zapf Dingbats", u"ZapfDingbatsITC",
                                       u"Dingbats"}) {
        if (name.compare(dingbats, Qt::CaseInsensitive) == 0)
            return DingbatsCodePage;
    }
    return 0;
}

char16_t CodePage::pair(int lead, int trail) const
{
    // Both bytes are masked, so a negative value from a signed char indexes by its low byte. A
    // page without lead bytes has no table and answers U+FFFD.
    return m_pairs ? m_pairs[(lead & 0xFF) * 256 + (trail & 0xFF)] : Invalid;
}

const CodePage& CodePage::get(int number)
{
    // A number not in Slots gets the shared 1252 page, so unknown numbers never create pages of
    // their own.
    Slot* slot = &Slots[0];
    for (Slot& s : Slots) {
        if (s.number == number) {
            slot = &s;
            break;
        }
    }
    // call_once makes concurrent first callers wait for a single construction, and the page is
    // never deleted, which keeps the returned reference valid for the process.
    std::call_once(slot->once, [slot] { slot->page = new CodePage(slot->number); });
    return *slot->page;
}

int codePageOfCharset(int charset)
{
    // Charsets 82 and 130 both give 1361. Pages returned here without a slot, such as 10005, get
    // the 1252 page from get() and are not decodable().
    switch (charset) {
    case 0: return 1252;
    case 2: return SymbolCodePage; // the Symbol font itself; other symbol fonts decide by name
    // The Mac's character sets.
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 82: return 1361;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return -1;
    }
}

} // namespace klang::richtext::detail
