#include "player/catalogue/search/Klartextmuster.h"

#include "platform/jet/JetLike.h"
#include "platform/jet/SearchFold.h"
#include "platform/richtext/CodePage.h"
#include "platform/richtext/PlainTextSearch.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/RtfTokenizer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace klang::player {

namespace {

using richtext::detail::hexValue;

std::atomic<int> entschluesselt{0};

bool istBuchstabe(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool istZiffer(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The ASCII letters and digits a text must show to match the pattern (folded), from the
// pattern's plain characters; a pattern with a bracket asks for none.
struct Gesucht
{
    std::array<bool, 128> zeichen{};
    std::array<bool, 128> partner{}; // those a character beyond ASCII may give
    int anzahl = 0;
    int partnerAnzahl = 0;

    // The runs of those characters in one piece (at most the first 8, each by its first 64
    // characters), as masks of a bit-parallel matcher: per character the places it stands at.
    struct Lauf
    {
        std::array<quint64, 128> maske{};
        quint64 partner = 0; // places of characters one beyond ASCII folds into
        quint64 ende = 0;    // the last place
    };
    std::vector<Lauf> laeufe;
    // The bytes that may begin a run (in either case), or matter to the scan while none has.
    std::array<bool, 256> anfang{};
    // A pattern "*text*" without wildcards (at most 64 characters of the basic plane): the masks
    // of the whole text, folded, looked for exactly where the scan can tell every character the
    // reader shows. ganzEnde 0: no such text.
    std::array<quint64, 128> ganz{};
    std::vector<std::pair<char32_t, quint64>> ganzJenseits; // its characters beyond ASCII
    quint64 ganzEnde = 0;

    std::array<quint64, 128> ganz1252{}; // the masks of the bytes 80..FF of Windows-1252
    bool ganz1252Anfang = false;         // the text begins with a character beyond ASCII
    bool laeufeMitPartner = false;
    bool hochImLeerlauf = false;

    quint64 ganzMaske(char32_t gefaltet) const
    {
        if (gefaltet < 0x80)
            return ganz[gefaltet];
        for (const auto& [zeichen, maske] : ganzJenseits) {
            if (zeichen == gefaltet)
                return maske;
        }
        return 0;
    }

    QByteArray laengsterLauf; // the longest run, folded

    // mitGanz false: the runs alone, never the whole text.
    explicit Gesucht(const QString& muster, bool mitGanz = true)
    {
        if (muster.contains(QLatin1Char('[')))
            return;
        if (mitGanz && muster.size() >= 3 && muster.size() <= 66 && muster.front() == u'*' && muster.back() == u'*') {
            const QString text = muster.mid(1, muster.size() - 2);
            bool schlicht = true;
            for (const QChar c : text)
                schlicht = schlicht && c.unicode() >= 0x20 && c.unicode() != 0x7F && !c.isSurrogate() && c != u'*'
                           && c != u'?' && c != u'#';
            for (qsizetype i = 0; schlicht && i < text.size(); ++i) {
                const char32_t f = jet::foldForSearch(text.at(i).unicode());
                if (f < 0x80) {
                    ganz[f] |= quint64(1) << i;
                } else {
                    auto it = std::find_if(ganzJenseits.begin(), ganzJenseits.end(), [f](const auto& e) { return e.first == f; });
                    if (it == ganzJenseits.end())
                        it = ganzJenseits.insert(ganzJenseits.end(), {f, 0});
                    it->second |= quint64(1) << i;
                }
                if (i == 0 && f < 0x80)
                    anfang[f] = anfang[(f >= 'a' && f <= 'z') ? f - 32 : f] = true;
                if (i == 0 && f >= 0x80)
                    ganz1252Anfang = true;
            }
            if (schlicht) {
                ganzEnde = quint64(1) << (text.size() - 1);
                const auto& cp1252 = richtext::detail::CodePage::get(1252);
                for (int byte = 0x80; byte < 0x100; ++byte) {
                    const char16_t u = cp1252.single(byte);
                    ganz1252[std::size_t(byte - 0x80)] = ganzMaske(jet::foldForSearch(u == 0x00A0 ? u' ' : u));
                }
            }
        }
        const auto& ausserhalb = jet::asciiFoldedFromBeyondAscii();
        QByteArray lauf;
        const auto abschliessen = [&] {
            if (lauf.size() > laengsterLauf.size())
                laengsterLauf = lauf;
            if (!lauf.isEmpty() && laeufe.size() < 8) {
                Lauf l;
                const int n = std::min<int>(int(lauf.size()), 64);
                for (int i = 0; i < n; ++i) {
                    const auto c = std::size_t(uchar(lauf[i]));
                    l.maske[c] |= quint64(1) << i;
                    if (ausserhalb[c])
                        l.partner |= quint64(1) << i;
                }
                l.ende = quint64(1) << (n - 1);
                laeufeMitPartner = laeufeMitPartner || l.partner;
                const auto erstes = uchar(lauf[0]);
                anfang[erstes] = anfang[(erstes >= 'a' && erstes <= 'z') ? erstes - 32 : erstes] = true;
                laeufe.push_back(l);
            }
            lauf.clear();
        };
        for (const QChar c : muster) {
            const char32_t f = jet::foldForSearch(c.unicode());
            if (f >= 0x80 || !(istBuchstabe(uchar(f)) || istZiffer(uchar(f)))) {
                abschliessen(); // a wildcard, a blank, a letter beyond ASCII
                continue;
            }
            lauf += char(f);
            if (zeichen[f])
                continue;
            zeichen[f] = true;
            ++anzahl;
            if (ausserhalb[f]) {
                partner[f] = true;
                ++partnerAnzahl;
            }
        }
        abschliessen();
        for (const char b : {'\\', '{', '}'})
            anfang[uchar(b)] = true;
        // A character beyond ASCII matters while nothing has begun only when it may begin a
        // run (a partner) or the whole text.
        hochImLeerlauf = laeufeMitPartner || (ganzEnde && ganz1252Anfang);
        if (hochImLeerlauf)
            std::fill(anfang.begin() + 0x80, anfang.end(), true);
#ifdef __SSE2__
        for (int c = 0; c < 0x80; ++c) {
            if (anfang[std::size_t(c)] && haltAnzahl >= 0)
                halt[haltAnzahl < 8 ? haltAnzahl++ : (haltAnzahl = -1, 0)] = _mm_set1_epi8(char(c));
        }
#endif
    }

#ifdef __SSE2__
    // The ASCII bytes of `anfang` (at most 8; -1: more), for a scan 16 bytes at a time.
    __m128i halt[8];
    int haltAnzahl = 0;
#endif

    // The 16 bytes the scan classified last: where they begin, and a bit for each that is in
    // `anfang`. A scan halts every few bytes of a rich text (each backslash); the next halt in
    // the same 16 bytes is then read from the bits instead of comparing them again.
    struct Block
    {
        std::size_t ab = std::string_view::npos;
        unsigned bits = 0;
    };

    // The first place from i on whose byte is in `anfang`, or n.
    std::size_t naechsterHalt(const unsigned char* b, std::size_t i, std::size_t n, Block& block) const
    {
#ifdef __SSE2__
        if (haltAnzahl > 0) {
            if (i >= block.ab && i - block.ab < 16) {
                if (const unsigned rest = block.bits >> (i - block.ab))
                    return i + std::size_t(__builtin_ctz(rest));
                i = block.ab + 16;
            }
            for (; i + 16 <= n; i += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
                __m128i t = _mm_cmpeq_epi8(x, halt[0]);
                for (int k = 1; k < haltAnzahl; ++k)
                    t = _mm_or_si128(t, _mm_cmpeq_epi8(x, halt[k]));
                int maske = _mm_movemask_epi8(t);
                if (hochImLeerlauf)
                    maske |= _mm_movemask_epi8(x); // bytes beyond ASCII
                if (maske) {
                    block = Block{i, unsigned(maske)};
                    return i + std::size_t(__builtin_ctz(unsigned(maske)));
                }
            }
        }
#else
        Q_UNUSED(block);
#endif
        while (i < n && !anfang[b[i]])
            ++i;
        return i;
    }
};

// Whether a rich text's stored bytes may show every character asked for. Such a character
// reaches the plain text only as literal text or as an escape \'hh below 80 (no code page reads
// a byte beyond ASCII as an ASCII letter or digit); the letters and digits of control words
// (\par, \fs20) show nothing and are passed over as the reader passes them. A word that may
// give text of its own (\u, list numbering \pn.., the marks of \pict and \object) or make the
// reader take raw bytes (\bin) leaves the value to the decoder; bytes beyond ASCII and their
// escapes may give the characters with a partner beyond ASCII.
bool kannZeigen(std::string_view roh, const Gesucht& gesucht)
{
    std::array<bool, 128> gefunden{};
    int fehlend = gesucht.anzahl;
    const auto finde = [&](unsigned char c) {
        if (c >= 'A' && c <= 'Z')
            c = uchar(c + 32);
        if (c < 0x80 && gesucht.zeichen[c] && !gefunden[c]) {
            gefunden[c] = true;
            --fehlend;
        }
        return fehlend == 0;
    };
    const auto jenseits = [&] {
        if (gesucht.partnerAnzahl == 0)
            return false;
        for (std::size_t c = 0; c < 128; ++c) {
            if (gesucht.partner[c] && !gefunden[c]) {
                gefunden[c] = true;
                --fehlend;
            }
        }
        return fehlend == 0;
    };
    const std::size_t n = roh.size();
    const auto* b = reinterpret_cast<const unsigned char*>(roh.data());
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c == '\\' && i + 1 < n) {
            const unsigned char d = b[i + 1];
            if (istBuchstabe(d)) {
                std::size_t j = i + 1;
                while (j < n && istBuchstabe(b[j]))
                    ++j;
                const std::string_view wort = roh.substr(i + 1, j - i - 1);
                if (wort == "u" || wort.substr(0, 2) == "pn" || wort == "pict" || wort == "shppict"
                    || wort == "object" || wort == "bin")
                    return true;
                if (j + 1 < n && b[j] == '-' && istZiffer(b[j + 1]))
                    ++j;
                while (j < n && istZiffer(b[j]))
                    ++j;
                i = j;
                continue;
            }
            if (d == '\'') {
                const int hi = i + 2 < n ? hexValue(uchar(b[i + 2])) : -1;
                const int lo = i + 3 < n ? hexValue(uchar(b[i + 3])) : -1;
                if (hi < 0 || lo < 0) { // a broken escape is dropped with the hex digit it has
                    i += hi >= 0 ? 3 : 2;
                    continue;
                }
                const int byte = hi * 16 + lo;
                if (byte < 0x80 ? finde(uchar(byte)) : jenseits())
                    return true;
                i += 4;
                continue;
            }
            i += 2; // a control symbol: \{ \} \\ \~ \- \_ \* ...
            continue;
        }
        if (c >= 0x80 ? jenseits() : finde(c))
            return true;
        ++i;
    }
    return fehlend == 0;
}

enum class Urteil { Nein, Moeglich, Unklar, Treffer };

using richtext::detail::Kw;

// Words after which the reader shows text of its own (\u, list numbers, the marks of pictures
// and objects), takes raw bytes (\bin), hides what follows (\v, a destination) or begins a
// document.
bool eigenerText(Kw kw)
{
    switch (kw) {
    case Kw::Rtf: case Kw::FontTbl: case Kw::ColorTbl: case Kw::Pn: case Kw::PnText: case Kw::ListText:
    case Kw::SkipDest: case Kw::Entry: case Kw::Pict: case Kw::Object: case Kw::U: case Kw::Bin: case Kw::V:
    case Kw::FldInst:
        return true;
    default:
        return false;
    }
}

// Where the group whose "{" stands before `ab` ends (after its "}"); npos when it holds raw
// bytes (\bin) or does not end.
std::size_t gruppenEnde(std::string_view roh, std::size_t ab)
{
    int tiefe = 1;
    for (std::size_t i = ab; i < roh.size(); ++i) {
        const char c = roh[i];
        if (c == '\\') {
            if (roh.substr(i + 1, 3) == "bin")
                return std::string_view::npos;
            ++i; // an escaped brace or backslash
        } else if (c == '{') {
            ++tiefe;
        } else if (c == '}' && --tiefe == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// What a font table tells about the bytes of the fonts: whether each shows an ASCII byte as
// itself (no Symbol font, with Greek letters on Latin ones; no double-byte page, where an ASCII
// trail byte is part of another character; no code page of a font's own), and the one code page
// of their \fcharset (-1: none names one; -2: they name different ones).
// Pages where a byte may be part of another character, or shows a sign other than its ASCII
// letter: the double-byte pages (the old Mac ones too) and the symbol fonts'.
bool istDoppelbytSeite(int seite)
{
    return seite == 932 || seite == 936 || seite == 949 || seite == 950 || seite == 1361 || seite == 10001
           || seite == 10002 || seite == 10003 || seite == 10008 || seite == richtext::detail::SymbolCodePage
           || seite == richtext::detail::WingdingsCodePage || seite == richtext::detail::DingbatsCodePage;
}

struct Schriften
{
    bool ascii = true;
    int seite = -1;
};

Schriften schriftenAus(std::string_view tabelle)
{
    Schriften s;
    for (std::size_t i = tabelle.find('\\'); i != std::string_view::npos; i = tabelle.find('\\', i + 1)) {
        if (tabelle.substr(i + 1, 3) == "cpg")
            s.ascii = false;
        if (tabelle.substr(i + 1, 8) == "fcharset") {
            int nummer = 0;
            for (std::size_t j = i + 9; j < tabelle.size() && istZiffer(uchar(tabelle[j])) && nummer < 1000; ++j)
                nummer = nummer * 10 + (tabelle[j] - '0');
            const int seite = richtext::detail::codePageOfCharset(nummer);
            if (istDoppelbytSeite(seite))
                s.ascii = false;
            if (seite != -1)
                s.seite = (s.seite == -1 || s.seite == seite) ? seite : -2;
        }
    }
    // The symbol fonts are known by their names, whatever character set they are declared in.
    for (const std::string_view symbol : {std::string_view("symbol"), std::string_view("wingdings"),
                                          std::string_view("dingbats")}) {
        for (std::size_t i = 0; s.ascii && i + symbol.size() <= tabelle.size(); ++i) {
            std::size_t k = 0;
            while (k < symbol.size() && (uchar(tabelle[i + k]) | 0x20) == uchar(symbol[k]))
                ++k;
            s.ascii = k < symbol.size();
        }
    }
    return s;
}

// Whether the plain text of a rich text can hold each run of the pattern in one piece, read
// from the stored bytes as the reader shows them: control words and symbols, line ends and
// braces show nothing there (a text they do show, \par or \tab, can only part a run), a group
// that hides its text (font and colour tables, the writer's name, other destinations) is passed
// over whole, literal characters and \'hh below 80 show themselves, and a byte beyond ASCII may
// show nothing or a character folding into a run's letter. Hidden text, words that give text of
// their own and anything else the scan cannot follow are left undecided.
// The whole text of a plain pattern is looked for at the same time, where every character
// shows as it stands: ASCII characters of a code page that shows them so, with nothing but
// what shows nothing between them. Found so, the field holds the text (Treffer); the scan goes
// on to the end for it only while it may still be found.
// What the scan knows once it has passed a document's font table with nothing shown before
// it, kept for the next value that begins with the same bytes: a catalogue's song lists mostly
// come from one writer and begin alike.
struct Kopf
{
    std::string bytes; // the value up to the end of its font table; empty: nothing kept
    bool genau = false;
    int dokumentSeite = 1252;
    Schriften schriften;
};

Urteil laeufeMoeglich(std::string_view roh, const Gesucht& gesucht, Kopf* kopf = nullptr)
{
    const auto& laeufe = gesucht.laeufe;
    const std::size_t anzahl = laeufe.size();
    std::array<quint64, 8> stand{};
    quint64 offen = (quint64(1) << anzahl) - 1;
    quint64 aktiv = 0; // runs with a partial match
    bool genau = gesucht.ganzEnde != 0; // every ASCII character is told as it shows
    quint64 ganz = 0;                    // places of the whole text matched so far
    bool gefunden = false;
    int dokumentSeite = 1252;            // \ansicpg
    Schriften schriften;                 // of the font table
    const richtext::detail::CodePage* seite = nullptr; // for \'hh beyond ASCII, once known
    const auto weiter = [&](char32_t gefaltet) {
        ganz = ((ganz << 1) | 1) & gesucht.ganzMaske(gefaltet);
        gefunden = gefunden || (ganz & gesucht.ganzEnde);
    };
    bool gezeigt = false; // a character was read
    const auto zeichen = [&](unsigned char c) {
        gezeigt = true;
        if (c >= 'A' && c <= 'Z')
            c = uchar(c + 32);
        if (genau)
            weiter(c);
        aktiv = 0;
        for (std::size_t k = 0; k < anzahl; ++k) {
            const quint64 x = ((stand[k] << 1) | 1) & laeufe[k].maske[c];
            stand[k] = x;
            if (x & laeufe[k].ende)
                offen &= ~(quint64(1) << k);
            if (x)
                aktiv |= quint64(1) << k;
        }
    };
    const auto jenseits = [&] {
        gezeigt = true;
        ganz = 0;
        if (!gesucht.laeufeMitPartner)
            return; // nothing beyond ASCII folds into a run's letters
        for (std::size_t k = 0; k < anzahl; ++k) {
            stand[k] |= ((stand[k] << 1) | 1) & laeufe[k].partner;
            if (stand[k] & laeufe[k].ende)
                offen &= ~(quint64(1) << k);
            if (stand[k])
                aktiv |= quint64(1) << k;
        }
    };
    const std::size_t n = roh.size();
    const auto* b = reinterpret_cast<const unsigned char*>(roh.data());
    int tiefe = 0;
    std::size_t i = 0;
    Gesucht::Block block;
    if (kopf && !kopf->bytes.empty() && roh.substr(0, kopf->bytes.size()) == kopf->bytes) {
        i = kopf->bytes.size();
        tiefe = 1;
        genau = kopf->genau;
        dokumentSeite = kopf->dokumentSeite;
        schriften = kopf->schriften;
    }
    while (i < n && !gefunden && (offen || genau)) {
        if (!aktiv && !ganz) { // no run begun: only what may begin one or matters to the scan
            i = gesucht.naechsterHalt(b, i, n, block);
            if (i >= n)
                break;
        }
        const unsigned char c = b[i];
        if (c == '{') {
            ++tiefe;
            std::size_t j = i + 1;
            const bool stern = j + 1 < n && b[j] == '\\' && b[j + 1] == '*';
            if (stern)
                j += 2;
            while (j < n && (b[j] == '\r' || b[j] == '\n'))
                ++j;
            if (j + 1 < n && b[j] == '\\' && istBuchstabe(b[j + 1])) {
                std::size_t e = j + 1;
                while (e < n && istBuchstabe(b[e]))
                    ++e;
                const Kw kw = richtext::detail::keyword(roh.substr(j + 1, e - j - 1));
                const bool verborgen = (stern && kw == Kw::Unknown) || kw == Kw::FontTbl || kw == Kw::ColorTbl
                                       || kw == Kw::SkipDest || kw == Kw::Entry || kw == Kw::PnText
                                       || kw == Kw::FldInst;
                if (verborgen) {
                    const std::size_t ende = gruppenEnde(roh, i + 1);
                    if (ende == std::string_view::npos)
                        return Urteil::Unklar;
                    if (kw == Kw::FontTbl) {
                        schriften = schriftenAus(roh.substr(i, ende - i));
                        genau = genau && schriften.ascii;
                        seite = nullptr;
                        if (kopf && tiefe == 2 && !gezeigt)
                            *kopf = Kopf{std::string(roh.substr(0, ende)), genau, dokumentSeite, schriften};
                    }
                    --tiefe;
                    i = ende;
                    continue;
                }
                if (kw == Kw::Rtf && tiefe == 1 && i == 0) {
                    while (e < n && istZiffer(b[e]))
                        ++e; // "\rtf1" shows no "1"
                    i = (e < n && b[e] == ' ') ? e + 1 : e;
                    continue;
                }
            }
            ++i;
            continue;
        }
        if (c == '}') {
            ++i;
            if (--tiefe <= 0) {
                // The end of the field, unless more than blanks follows a stray brace.
                for (; i < n; ++i) {
                    if (b[i] != ' ' && b[i] != '\r' && b[i] != '\n' && b[i] != '\0' && b[i] != '}')
                        return Urteil::Unklar;
                }
            }
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= n)
                break;
            const unsigned char d = b[i + 1];
            if (!aktiv && !ganz) {
                // Nothing begun: a paragraph mark and an escape beyond ASCII that begins
                // nothing are passed over at once.
                if (d == 'p' && i + 3 < n && b[i + 2] == 'a' && b[i + 3] == 'r' && (i + 4 >= n || !istBuchstabe(b[i + 4]))
                    && (i + 4 >= n || !istZiffer(b[i + 4]))) {
                    i += (i + 4 < n && b[i + 4] == ' ') ? 5 : 4;
                    continue;
                }
                if (d == '\'' && !gesucht.hochImLeerlauf && i + 3 < n && hexValue(uchar(b[i + 2])) >= 8 && hexValue(uchar(b[i + 3])) >= 0) {
                    i += 4;
                    continue;
                }
            }
            if (istBuchstabe(d)) {
                std::size_t j = i + 1;
                while (j < n && istBuchstabe(b[j]))
                    ++j;
                // The paragraph mark, by far the most frequent word, without a look-up.
                const std::string_view wort = roh.substr(i + 1, j - i - 1);
                const Kw kw = wort == "par" ? Kw::Par : richtext::detail::keyword(wort);
                if (eigenerText(kw))
                    return Urteil::Unklar;
                if (j + 1 < n && b[j] == '-' && istZiffer(b[j + 1]))
                    ++j;
                int wert = 0;
                while (j < n && istZiffer(b[j])) {
                    wert = wert < 100000 ? wert * 10 + (b[j] - '0') : wert;
                    ++j;
                }
                switch (kw) {
                case Kw::AnsiCpg:
                    genau = genau && !istDoppelbytSeite(wert);
                    dokumentSeite = wert;
                    seite = nullptr;
                    break;
                case Kw::Mac: case Kw::Pc: case Kw::Pca:
                    dokumentSeite = -2; // another page for the bytes beyond ASCII
                    break;
                case Kw::Par: case Kw::Line: case Kw::Tab: case Kw::Cell: case Kw::Row: case Kw::EmDash:
                case Kw::EnDash: case Kw::Bullet: case Kw::LQuote: case Kw::RQuote: case Kw::LDblQuote:
                case Kw::RDblQuote: case Kw::EmSpace: case Kw::EnSpace:
                    ganz = 0; // shows a character of its own
                    break;
                default:
                    break;
                }
                if (j < n && b[j] == ' ')
                    ++j; // the blank that ends the word
                i = j;
                continue;
            }
            if (d == '\'') {
                const int hi = i + 2 < n ? hexValue(uchar(b[i + 2])) : -1;
                const int lo = i + 3 < n ? hexValue(uchar(b[i + 3])) : -1;
                if (hi < 0 || lo < 0) {
                    i += hi >= 0 ? 3 : 2;
                    continue;
                }
                const int byte = hi * 16 + lo;
                if (byte >= 0x80) {
                    const quint64 vorher = ganz;
                    jenseits();
                    // One page for every byte beyond ASCII: the document's, which every font
                    // of the table shares or leaves in force.
                    if (genau && dokumentSeite > 0 && (schriften.seite == -1 || schriften.seite == dokumentSeite)) {
                        quint64 maske = 0;
                        if (dokumentSeite == 1252) {
                            maske = gesucht.ganz1252[std::size_t(byte - 0x80)];
                        } else {
                            if (!seite)
                                seite = &richtext::detail::CodePage::get(dokumentSeite);
                            const char16_t u = seite->single(byte);
                            maske = gesucht.ganzMaske(jet::foldForSearch(u == 0x00A0 ? u' ' : u));
                        }
                        ganz = ((vorher << 1) | 1) & maske;
                        gefunden = gefunden || (ganz & gesucht.ganzEnde);
                    }
                } else if (byte >= 0x20 && byte < 0x7F)
                    zeichen(uchar(byte));
                else if (byte == '\t')
                    ganz = 0;
                i += 4;
                continue;
            }
            ganz = 0; // a control symbol: \{, \~, a paragraph ... or nothing
            i += 2;
            continue;
        }
        if (c >= 0x80)
            jenseits();
        else if (c >= 0x20 && c < 0x7F)
            zeichen(c);
        else if (c == '\t')
            ganz = 0;
        ++i;
    }
    if (gefunden)
        return Urteil::Treffer;
    return offen ? Urteil::Nein : Urteil::Moeglich;
}

bool istRichText(std::string_view wert)
{
    // Blanks and line breaks may stand before "{\rtf"; the rich-text layer decides on the start.
    std::size_t i = 0;
    while (i < wert.size() && i < 64 && (wert[i] == ' ' || wert[i] == '\r' || wert[i] == '\n' || wert[i] == '\t'))
        ++i;
    if (wert.substr(i, 5) == "{\\rtf")
        return true;
    if (i == wert.size() || (uchar(wert[i]) < 0x80 && !QChar::isSpace(uchar(wert[i]))))
        return false;
    return richtext::isRtf(QString::fromUtf8(wert.data(), qsizetype(wert.size())));
}

// The longest run of a pattern looked for in a rich text's stored bytes before it is read as
// the reader shows it. The run's first letter can reach the plain text only as that byte (in
// either case), unless an escape below 80 (\'64), a Unicode escape or list numbering gives
// letters of its own: so where the bytes hold none of these, only a place where the first
// letter stands can begin the run, and from there the run's letters must follow with nothing
// but what shows nothing between them (control words, braces, line ends, bytes beyond ASCII).
// A run that may hold a letter a character beyond ASCII folds into is not looked for so.
// A miss is told by one pass 16 bytes at a time that stops only where the run's first two
// letters stand (or the first before a backslash, a brace or a line end), where the scan as
// the reader shows it stops at every backslash.
class Vorlauf
{
public:
    explicit Vorlauf(const QByteArray& lauf) : m_lauf(lauf.toStdString())
    {
        const auto& ausserhalb = jet::asciiFoldedFromBeyondAscii();
        for (const char c : m_lauf)
            m_moeglich = m_moeglich && !ausserhalb[uchar(c)];
        m_moeglich = m_moeglich && !m_lauf.empty();
    }
    bool moeglich() const { return m_moeglich; }

    // false: the plain text cannot hold the run; true: it may, or the bytes cannot tell.
    bool vielleicht(std::string_view roh) const
    {
        const std::size_t n = roh.size();
        const auto* b = reinterpret_cast<const unsigned char*>(roh.data());
        const unsigned char erstes = uchar(m_lauf[0]);
        const unsigned char zweites = m_lauf.size() > 1 ? uchar(m_lauf[1]) : 0;
        // The opening that showed nothing in the last value, where this one begins alike.
        std::size_t i = m_oeffnung.size();
        if (i == 0 || i >= n || roh.compare(0, i, m_oeffnung) != 0
            || ((istBuchstabe(b[i - 1]) || istZiffer(b[i - 1])) && (istBuchstabe(b[i]) || istZiffer(b[i]) || b[i] == ' ' || b[i] == '-'))) {
            i = stilleOeffnung(roh);
            m_oeffnung.assign(roh.substr(0, i));
        }
#ifdef __SSE2__
        // A letter with 20 set is the lower-case one; the first is a letter or a digit (a control
        // byte that gives that digit so is one more place to look at).
        const __m128i klein = _mm_set1_epi8(0x20);
        const __m128i e = _mm_set1_epi8(char(erstes));
        const __m128i z = _mm_set1_epi8(char(zweites));
        const __m128i rueck = _mm_set1_epi8('\\');
        const __m128i hochkomma = _mm_set1_epi8('\'');
        const __m128i u = _mm_set1_epi8('u');
        const __m128i p = _mm_set1_epi8('p');
        const __m128i nn = _mm_set1_epi8('n');
        const __m128i nachSieben = _mm_set1_epi8('7' + 1);
        const __m128i nachNeun = _mm_set1_epi8('9' + 1);
        const __m128i vorKlammer = _mm_set1_epi8('{' - 1);
        // The 16 places from `ab` on, read at q (which holds two bytes more): true when the run
        // may begin there or the bytes cannot tell.
        const auto block = [&](const unsigned char* q, std::size_t ab) __attribute__((always_inline)) -> bool {
            const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
            const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2));
            // \'0..\'7, \u with a number, \pn: letters the bytes do not hold as such. (Also
            // \u or \' before a blank, a sign or a byte beyond ASCII: the scan then decides.)
            const __m128i eigen = _mm_and_si128(
                _mm_cmpeq_epi8(x0, rueck),
                _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(x1, hochkomma), _mm_cmplt_epi8(x2, nachSieben)),
                                          _mm_and_si128(_mm_cmpeq_epi8(x1, u), _mm_cmplt_epi8(x2, nachNeun))),
                             _mm_and_si128(_mm_cmpeq_epi8(x1, p), _mm_cmpeq_epi8(x2, nn))));
            if (_mm_movemask_epi8(eigen))
                return true;
            __m128i kandidat = _mm_cmpeq_epi8(_mm_or_si128(x0, klein), e);
            if (zweites) {
                // The second letter, or what may stand between the two: a backslash or a brace
                // (with 20 set: | { } and, harmless, [ ] ~ and DEL), a line end or a byte beyond
                // ASCII (below 20 as a signed byte).
                const __m128i y1 = _mm_or_si128(x1, klein);
                kandidat = _mm_and_si128(kandidat, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(y1, z), _mm_cmpgt_epi8(y1, vorKlammer)),
                                                                _mm_cmplt_epi8(x1, klein)));
            }
            for (unsigned k = unsigned(_mm_movemask_epi8(kandidat)); k; k &= k - 1) {
                if (folgt(b, ab + std::size_t(__builtin_ctz(k)), n))
                    return true;
            }
            return false;
        };
        for (; i + 18 <= n; i += 16) {
            if (block(b + i, i))
                return true;
        }
        // The last bytes with zeros after them (a zero begins nothing and stops nothing), so
        // that the end of a list costs no branch a byte either.
        alignas(16) unsigned char rest[48] = {};
        std::copy(b + i, b + n, rest);
        for (std::size_t j = 0; i + j < n; j += 16) {
            if (block(rest + j, i + j))
                return true;
        }
        return false;
#else
        for (; i < n; ++i) {
            if (b[i] == '\\' && i + 2 < n) {
                const unsigned char d = b[i + 1];
                const unsigned char e = b[i + 2];
                if ((d == '\'' && e >= '0' && e <= '7') || (d == 'u' && (istZiffer(e) || e == '-')) || (d == 'p' && e == 'n'))
                    return true;
            }
            if ((b[i] | 0x20) == erstes && (istBuchstabe(b[i]) || b[i] == erstes) && folgt(b, i, n))
                return true;
        }
        Q_UNUSED(zweites);
        return false;
#endif
    }

private:
    // How far a rich text opens with what shows nothing and gives no text of its own: "{\\rtf1",
    // control words, line ends, the font and colour tables (the same in most of a catalogue's
    // song lists, with "\\pard" and other words whose letters the scan would look at).
    static std::size_t stilleOeffnung(std::string_view roh)
    {
        if (roh.substr(0, 5) != "{\\rtf")
            return 0;
        const std::size_t n = roh.size();
        const auto* b = reinterpret_cast<const unsigned char*>(roh.data());
        std::size_t i = 1;
        while (i < n) {
            const unsigned char c = b[i];
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c == '{') {
                if (roh.substr(i + 1, 8) != "\\fonttbl" && roh.substr(i + 1, 9) != "\\colortbl")
                    return i;
                const std::size_t ende = gruppenEnde(roh, i + 1);
                if (ende == std::string_view::npos)
                    return i;
                i = ende;
                continue;
            }
            if (c != '\\' || i + 1 >= n || !istBuchstabe(b[i + 1]))
                return i;
            std::size_t j = i + 1;
            while (j < n && istBuchstabe(b[j]))
                ++j;
            const std::string_view wort = roh.substr(i + 1, j - i - 1);
            if (wort.substr(0, 2) == "pn" || (eigenerText(richtext::detail::keyword(wort)) && !(i == 1 && wort == "rtf")))
                return i;
            if (j + 1 < n && b[j] == '-' && istZiffer(b[j + 1]))
                ++j;
            while (j < n && istZiffer(b[j]))
                ++j;
            i = (j < n && b[j] == ' ') ? j + 1 : j;
        }
        return i;
    }

    // Whether the run's letters follow the first at `ab`, with nothing that shows a character
    // between them; true also where the bytes cannot tell (a group of its own, hidden text).
    bool folgt(const unsigned char* b, std::size_t ab, std::size_t n) const
    {
        std::size_t k = 1;
        std::size_t j = ab + 1;
        while (k < m_lauf.size()) {
            if (j >= n)
                return false;
            const unsigned char c = b[j];
            if (c == '\\') {
                if (j + 1 >= n)
                    return false;
                const unsigned char d = b[j + 1];
                if (istBuchstabe(d)) {
                    std::size_t e = j + 1;
                    while (e < n && istBuchstabe(b[e]))
                        ++e;
                    const std::string_view wort(reinterpret_cast<const char*>(b) + j + 1, e - j - 1);
                    if (wort == "par")
                        return false; // a paragraph parts the run
                    if (eigenerText(richtext::detail::keyword(wort)))
                        return true;
                    if (e + 1 < n && b[e] == '-' && istZiffer(b[e + 1]))
                        ++e;
                    while (e < n && istZiffer(b[e]))
                        ++e;
                    j = (e < n && b[e] == ' ') ? e + 1 : e;
                    continue;
                }
                j += d == '\'' ? 4 : 2; // an escape beyond ASCII, a control symbol
                continue;
            }
            if (c == '{') {
                if (j + 1 < n && b[j + 1] == '\\')
                    return true; // a group that may hide its text, or show text of its own
                ++j;
                continue;
            }
            if (c == '}' || c < 0x20 || c >= 0x80) {
                ++j;
                continue;
            }
            if ((c >= 'A' && c <= 'Z' ? uchar(c + 32) : c) != uchar(m_lauf[k]))
                return false;
            ++k;
            ++j;
        }
        return true;
    }

    std::string m_lauf; // folded
    // A matcher serves one statement, which the engine runs on one thread at a time.
    mutable std::string m_oeffnung;
    bool m_moeglich = true;
};

class Muster : public jet::KlartextMuster
{
public:
    explicit Muster(const QString& muster) : m_like(muster), m_gesucht(muster), m_vorlauf(m_gesucht.laengsterLauf)
    {
        // A value that lacks the longest run is told by a scan for it alone, which stops at
        // fewer bytes than the scan for every run and the whole text.
        if (m_gesucht.laeufe.size() > 1)
            m_vorab.emplace(QLatin1Char('*') + QString::fromLatin1(m_gesucht.laengsterLauf) + QLatin1Char('*'), false);
        // "*text*" without other wildcards: the text is searched while the rich text is read.
        if (muster.size() >= 2 && muster.startsWith(QLatin1Char('*')) && muster.endsWith(QLatin1Char('*'))) {
            const QString text = muster.mid(1, muster.size() - 2);
            bool schlicht = !text.isEmpty();
            for (const QChar c : text)
                schlicht = schlicht && c != u'*' && c != u'?' && c != u'#' && c != u'[';
            if (schlicht)
                m_text.emplace(text);
        }
    }

    bool passt(std::string_view wert) const override
    {
        if (!istRichText(wert))
            return m_like.matchesUtf8(wert);
        Urteil urteil = Urteil::Unklar;
        if (!m_gesucht.laeufe.empty()) {
            const std::string_view rtf = wert.substr(wert.find("{\\rtf"));
            if (m_vorlauf.moeglich()) {
                if (!m_vorlauf.vielleicht(rtf))
                    return false;
            } else if (m_vorab && laeufeMoeglich(rtf, *m_vorab, &m_vorabKopf) == Urteil::Nein) {
                return false;
            }
            urteil = laeufeMoeglich(rtf, m_gesucht, &m_kopf);
            if (urteil == Urteil::Nein || urteil == Urteil::Treffer)
                return urteil == Urteil::Treffer;
        }
        if (urteil == Urteil::Unklar && m_gesucht.anzahl > 0 && !kannZeigen(wert, m_gesucht))
            return false;
        entschluesselt.fetch_add(1, std::memory_order_relaxed);
        const QString feld = QString::fromUtf8(wert.data(), qsizetype(wert.size()));
        if (m_text)
            return m_text->foundIn(feld);
        return m_like.matches(richtext::rtfToPlainText(feld));
    }

private:
    jet::LikePattern m_like;
    Gesucht m_gesucht;
    Vorlauf m_vorlauf;
    std::optional<Gesucht> m_vorab;
    // The last font table each scan passed; a matcher serves one statement, which the engine
    // runs on one thread at a time.
    mutable Kopf m_kopf;
    mutable Kopf m_vorabKopf;
    std::optional<richtext::PlainTextSearch> m_text;
};

} // namespace

std::unique_ptr<jet::KlartextMuster> klartextMuster(const QString& muster)
{
    return std::make_unique<Muster>(muster);
}

int klartextMusterEntschluesselt()
{
    return entschluesselt.load(std::memory_order_relaxed);
}

} // namespace klang::player
