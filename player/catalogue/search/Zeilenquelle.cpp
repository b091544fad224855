#include "player/catalogue/search/Zeilenquelle.h"

#include "platform/jet/JetLike.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Schema.h"
#include "platform/jet/SearchFold.h"
#include "platform/richtext/PlainTextSearch.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/RtfTokenizer.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace klang::player {

int Zeilenquelle::spalteMitKopf(const QString& kopfText) const
{
    for (int c = 0; c < spaltenAnzahl(); ++c) {
        if (kopf(c) == kopfText)
            return c;
    }
    return -1;
}

int Zeilenquelle::ersteSpalteMit(int zeile, const QString& s) const
{
    const int spalten = spaltenAnzahl();
    const QString gefaltet = jet::foldedForSearch(s);
    for (int c = 0; c < spalten; ++c) {
        if (jet::containsFolded(sichtbarerText(zeile, c), gefaltet))
            return c;
    }
    return -1;
}

int Zeilenquelle::trefferSpalte(int zeile, const QString& s) const
{
    return ersteSpalteMit(zeile, s);
}

QList<int> Zeilenquelle::zeilenMit(const QString& s, int ab) const
{
    QList<int> zeilen;
    for (int z = qMax(0, ab); z < zeilenAnzahl(); ++z) {
        if (ersteSpalteMit(z, s) >= 0)
            zeilen << z;
    }
    return zeilen;
}

QString Zeilenquelle::sichtbar(const QString& feld, const QString& wert)
{
    if (jet::schema::isRichTextField(feld) && richtext::isRtf(wert))
        return richtext::rtfToPlainText(wert);
    return wert;
}

QString Zeilenquelle::sichtbarerText(int zeile, int spalte) const
{
    return sichtbar(kopf(spalte), text(zeile, spalte));
}

QString Zeilenquelle::sichtbaresFeld(int zeile, const QString& name) const
{
    return sichtbar(name, feld(zeile, name));
}

RecordsetZeilen::RecordsetZeilen(const jet::Recordset& rs, const QStringList& spalten)
    : m_rs(rs)
{
    if (spalten.isEmpty()) {
        for (const QString& f : rs.fieldNames()) {
            if (f.compare(jet::schema::kPictureField, Qt::CaseInsensitive) != 0)
                m_spalten << f;
        }
    } else {
        m_spalten = spalten;
    }
}

int RecordsetZeilen::zeilenAnzahl() const
{
    return m_rs.recordCount();
}

QString RecordsetZeilen::kopf(int spalte) const
{
    return (spalte >= 0 && spalte < m_spalten.size()) ? m_spalten.at(spalte) : QString();
}

QString RecordsetZeilen::text(int zeile, int spalte) const
{
    if (spalte < 0 || spalte >= m_spalten.size() || zeile < 0 || zeile >= m_rs.recordCount())
        return QString();
    return m_rs.value(zeile, m_spalten.at(spalte));
}

QString RecordsetZeilen::feld(int zeile, const QString& name) const
{
    if (zeile < 0 || zeile >= m_rs.recordCount())
        return QString();
    return m_rs.value(zeile, name);
}

namespace {

using richtext::detail::hexValue;

// A Jet LIKE pattern that finds the text anywhere: its wildcard characters stand for
// themselves inside brackets.
QString enthaeltMuster(const QString& s)
{
    QString muster = QStringLiteral("*");
    for (const QChar c : s) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            muster += QLatin1Char('[') + c + QLatin1Char(']');
        else
            muster += c;
    }
    return muster + QLatin1Char('*');
}

// The runs of ASCII letters and digits of a search text (folded as the search folds), each as
// the masks of a bit-parallel matcher over at most its first 64 characters: a plain text that
// holds the text holds each run as one piece.
struct Lauf
{
    std::array<quint64, 128> maske{}; // per character, the places it stands at
    quint64 partner = 0;              // places of letters a character beyond ASCII folds into
    quint64 ende = 0;                 // the last place
};

// All runs of a text, and the bytes of a rich text that matter to them: a byte none of them
// holds (nor a backslash, brace or control character, nor one beyond ASCII) parts every run,
// and while no run has begun, only the file's own bytes and a run's first character count.
struct Laeufe
{
    std::vector<Lauf> alle;
    std::array<bool, 256> wichtig{};
    std::array<bool, 256> anfang{}; // the file's own bytes and the runs' first characters
    std::size_t size() const { return alle.size(); }
    const Lauf& operator[](std::size_t k) const { return alle[k]; }
};

Laeufe laeufe(const QString& s)
{
    const auto& partnerTabelle = jet::asciiFoldedFromBeyondAscii();
    Laeufe ergebnis;
    std::vector<Lauf>& alle = ergebnis.alle;
    auto& wichtig = ergebnis.wichtig;
    for (const char b : {'\\', '{', '}'})
        wichtig[std::size_t(static_cast<unsigned char>(b))] = true;
    // Control characters (dropped by the reader) and bytes beyond ASCII.
    std::fill(wichtig.begin(), wichtig.begin() + 0x20, true);
    wichtig[0x7F] = true;
    std::fill(wichtig.begin() + 0x80, wichtig.end(), true);
    auto& anfang = ergebnis.anfang;
    anfang = wichtig;
    QByteArray lauf;
    const auto abschliessen = [&] {
        if (lauf.isEmpty())
            return;
        Lauf l;
        const int n = std::min<int>(int(lauf.size()), 64);
        for (int i = 0; i < n; ++i) {
            const auto c = std::size_t(static_cast<unsigned char>(lauf[i]));
            l.maske[c] |= quint64(1) << i;
            const std::size_t gross = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
            wichtig[c] = wichtig[gross] = true;
            if (i == 0)
                anfang[c] = anfang[gross] = true;
            if (partnerTabelle[c])
                l.partner |= quint64(1) << i;
        }
        l.ende = quint64(1) << (n - 1);
        alle.push_back(l);
        lauf.clear();
    };
    for (const QChar c : s) {
        const char32_t f = jet::foldForSearch(char32_t(c.unicode()));
        if ((f >= 'a' && f <= 'z') || (f >= '0' && f <= '9'))
            lauf += char(f);
        else
            abschliessen();
    }
    abschliessen();
    return ergebnis;
}

bool istBuchstabe(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the plain text of a stored value can hold the ASCII letters and digits of a search
// text (`zeichen`, lower case), read from the stored bytes without decoding them.
//
// A value that is no rich text shows its bytes as they are. In a rich text such characters
// reach the plain text only as literal text or as \'hh escapes below 80 (no code page reads a
// byte beyond ASCII as one of them): the letters and digits of control words (\par, \fs20) are
// no text, and are passed over as the reader passes them. A control word that may give text
// of its own (\u, list numbering \pn.., the marks of \pict and \object) or make the reader
// skip raw bytes (\bin) leaves the value to the decoder. Bytes beyond ASCII, and their
// escapes, may give the letters with a partner beyond ASCII. A value that lacks one of the
// characters in every form cannot hold the text; whatever else the text holds is left to the
// decoder.
// The characters a search looks for, prepared once for all values: which are missing at the
// start (by their byte in either case), and the bytes the scan of a rich text stops at.
struct Zeichenwahl
{
    QByteArray zeichen;
    std::array<bool, 128> gesucht{};
    // The backslash, the characters in either case, and bytes beyond ASCII (until the first).
    std::array<bool, 256> halt{};
    int fehlend = 0;
    bool partnerGesucht = false;

    explicit Zeichenwahl(const QByteArray& z) : zeichen(z)
    {
        const auto& partner = jet::asciiFoldedFromBeyondAscii();
        for (const char c : zeichen) {
            if (gesucht[std::size_t(c)])
                continue;
            gesucht[std::size_t(c)] = gesucht[std::size_t(gross(c))] = true;
            halt[std::size_t(c)] = halt[std::size_t(gross(c))] = true;
            ++fehlend;
            partnerGesucht = partnerGesucht || partner[std::size_t(c)];
        }
        halt[std::size_t('\\')] = true;
        std::fill(halt.begin() + 0x80, halt.end(), true);
    }
    static char gross(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
};

// Where the text goes on after the control word whose backslash stands at i (a letter after
// it): past its letters and parameter, the blank that may end it not passed over.
std::size_t wortEnde(const char* p, std::size_t n, std::size_t i)
{
    // Per byte: 1 a letter, 2 a digit.
    static constexpr std::array<unsigned char, 256> art = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 'a'; c <= 'z'; ++c)
            t[std::size_t(c)] = t[std::size_t(c - 'a' + 'A')] = 1;
        for (int c = '0'; c <= '9'; ++c)
            t[std::size_t(c)] = 2;
        return t;
    }();
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    std::size_t j = i + 1;
    while (j < n && art[b[j]] == 1)
        ++j;
    if (j + 1 < n && b[j] == '-' && art[b[j + 1]] == 2)
        ++j;
    while (j < n && art[b[j]] == 2)
        ++j;
    return j;
}

// Whether the control word whose backslash stands at i (a letter after it) may give text of
// its own (\u, list numbering \pn..) or make the reader take raw bytes (\bin, the marks of
// \pict and \object).
bool eigenerTextAb(const char* p, std::size_t n, std::size_t i)
{
    const auto wortIst = [&](std::string_view wort) {
        const std::size_t ende = i + 1 + wort.size();
        return ende <= n && std::memcmp(p + i + 1, wort.data(), wort.size()) == 0 && (ende == n || !istBuchstabe(p[ende]));
    };
    switch (p[i + 1]) {
    case 'u': return wortIst("u");
    case 'p': return (i + 2 < n && p[i + 2] == 'n') || wortIst("pict");
    case 'b': return wortIst("bin");
    case 's': return wortIst("shppict");
    case 'o': return wortIst("object");
    default: return false;
    }
}

// The parameter of the control word whose backslash stands at i when the word is `wort`
// (std::nullopt otherwise; 0 without a parameter), bounded as the reader bounds it.
std::optional<int> wortZahl(const char* p, std::size_t n, std::size_t i, std::string_view wort)
{
    const std::size_t a = i + 1;
    std::size_t b = a;
    while (b < n && istBuchstabe(p[b]))
        ++b;
    if (std::string_view(p + a, b - a) != wort)
        return std::nullopt;
    bool minus = false;
    if (b + 1 < n && p[b] == '-' && p[b + 1] >= '0' && p[b + 1] <= '9') {
        minus = true;
        ++b;
    }
    long zahl = 0;
    for (int stellen = 0; b < n && p[b] >= '0' && p[b] <= '9'; ++b, ++stellen) {
        if (stellen < 10)
            zahl = zahl * 10 + (p[b] - '0');
    }
    zahl = std::min<long>(zahl, 1L << 30);
    return int(minus ? -zahl : zahl);
}

// Whether a control word at the top level before the body shows nothing and changes nothing
// the checks below follow: a word the reader does not know (skipped), or one that sets up the
// document, a font or a paragraph.
bool kopfWort(const char* p, std::size_t n, std::size_t i, std::string_view wort)
{
    using richtext::detail::Kw;
    if (eigenerTextAb(p, n, i))
        return false;
    switch (richtext::detail::keyword(wort)) {
    case Kw::Uc:
        return wortZahl(p, n, i, "uc") == 1; // the default the checks below assume
    case Kw::Unknown: case Kw::Rtf: case Kw::Deff: case Kw::AnsiCpg: case Kw::Ansi: case Kw::Mac:
    case Kw::Pc: case Kw::Pca: case Kw::Plain: case Kw::F: case Kw::Fs: case Kw::Pard: case Kw::Ql:
        return true;
    default:
        return false;
    }
}

// Whether a group opened at the top level is one the reader never shows: the font and colour
// tables, a destination it skips, or an ignorable ({\*\...}) one it does not know.
bool kopfGruppeAb(const char* p, std::size_t n, std::size_t i)
{
    using richtext::detail::Kw;
    std::size_t a = i + 1;
    const bool stern = a + 2 < n && p[a] == '\\' && p[a + 1] == '*';
    if (stern)
        a += 2;
    if (a + 1 >= n || p[a] != '\\' || !istBuchstabe(p[a + 1]))
        return false;
    if (eigenerTextAb(p, n, a))
        return false;
    std::size_t b = a + 1;
    while (b < n && istBuchstabe(p[b]))
        ++b;
    const Kw kw = richtext::detail::keyword(std::string_view(p + a + 1, b - a - 1));
    return kw == Kw::FontTbl || kw == Kw::ColorTbl || kw == Kw::SkipDest || kw == Kw::FldInst
           || (stern && kw == Kw::Unknown);
}

// Where the header of a rich text read from its "{\rtf" ends: after the control words that set
// the document up and the groups that hold its tables, the writer's name and other things no
// reader shows (fonts, colours, styles, {\* ...} destinations, the document's properties). The
// text from there on is what the checks below read; 0 when nothing can be passed over.
std::size_t kopfEnde(const char* p, std::size_t n)
{
    std::size_t ende = 0;
    std::size_t i = 1; // after the "{" of "{\rtf"
    while (i < n) {
        const char c = p[i];
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < n && istBuchstabe(p[i + 1])) {
            std::size_t a = i + 1;
            std::size_t b = a;
            while (b < n && istBuchstabe(p[b]))
                ++b;
            if (!kopfWort(p, n, i, std::string_view(p + a, b - a)))
                break;
            i = wortEnde(p, n, i);
            // Passed over only with the blank that ends the word: a value with the same bytes
            // up to here cannot go on with more of the word.
            if (i < n && p[i] == ' ')
                ende = ++i;
            continue;
        }
        if (c != '{')
            break;
        if (!kopfGruppeAb(p, n, i))
            break;
        // The group to its closing brace; raw bytes (\bin) leave the rest to the reader.
        int tiefe = 0;
        std::size_t j = i;
        for (; j < n; ++j) {
            const char d = p[j];
            if (d == '\\') {
                if (j + 3 < n && p[j + 1] == 'b' && p[j + 2] == 'i' && p[j + 3] == 'n')
                    return ende;
                ++j; // the escaped character (\{, \}, \\) or a control word's first letter
            } else if (d == '{') {
                ++tiefe;
            } else if (d == '}' && --tiefe == 0) {
                break;
            }
        }
        if (j >= n)
            return ende;
        i = j + 1;
        ende = i;
    }
    return ende;
}

// The header's end for a value, remembered per thread for the headers last seen: the values
// of a catalogue mostly come from a few writers, each with the same header over and over,
// which is then compared once instead of read.
std::size_t kopfLaenge(QByteArrayView gelesen)
{
    thread_local std::array<QByteArray, 8> bekannt;
    thread_local std::size_t naechster = 0;
    for (const QByteArray& k : bekannt) {
        if (!k.isEmpty() && gelesen.size() > k.size()
            && std::memcmp(gelesen.data(), k.constData(), std::size_t(k.size())) == 0)
            return std::size_t(k.size());
    }
    const std::size_t ende = kopfEnde(gelesen.data(), std::size_t(gelesen.size()));
    // Kept up to 64 KB each: a longer header (a picture in a table) is read each time.
    if (ende >= 24 && ende <= 65536) {
        bekannt[naechster] = QByteArray(gelesen.data(), qsizetype(ende));
        naechster = (naechster + 1) % bekannt.size();
    }
    return ende;
}

// Whether the plain text of a stored value can hold the ASCII letters and digits of a search
// text (`wahl.zeichen`, lower case), read from the stored bytes without decoding them.
//
// A value that is no rich text shows its bytes as they are. In a rich text such characters
// reach the plain text only as literal text or as \'hh escapes below 80 (no code page reads a
// byte beyond ASCII as one of them): the letters and digits of control words (\par, \fs20) are
// no text, and are passed over as the reader passes them. A control word that may give text
// of its own (\u, list numbering \pn.., the marks of \pict and \object) or make the reader
// skip raw bytes (\bin) leaves the value to the decoder. Bytes beyond ASCII, and their
// escapes, may give the letters with a partner beyond ASCII. A value that lacks one of the
// characters in every form cannot hold the text; whatever else the text holds is left to the
// decoder.
bool kannEnthalten(QByteArrayView roh, const Zeichenwahl& wahl, std::size_t ab = 0)
{
    const char* p = roh.data();
    const std::size_t n = std::size_t(roh.size());
    const auto& partner = jet::asciiFoldedFromBeyondAscii();
    const QByteArray& zeichen = wahl.zeichen;
    if (!roh.startsWith("{\\rtf")) {
        const auto alsSelbst = [&](char c) {
            return std::memchr(p, c, n) || (Zeichenwahl::gross(c) != c && std::memchr(p, Zeichenwahl::gross(c), n));
        };
        bool hoch = false;
        bool hochGesehen = false;
        return std::all_of(zeichen.begin(), zeichen.end(), [&](char c) {
            if (alsSelbst(c))
                return true;
            if (!partner[std::size_t(c)])
                return false;
            if (!hochGesehen) {
                hochGesehen = true;
                hoch = std::any_of(p, p + n, [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
            }
            return hoch;
        });
    }
    // Which of the characters are still missing, and the bytes that matter for them: all
    // others are passed over in a tight loop.
    std::array<bool, 128> gesucht = wahl.gesucht;
    std::array<bool, 256> halt = wahl.halt;
    int fehlend = wahl.fehlend;
    const auto gesehen = [&](unsigned char b) {
        if (b < 0x80 && gesucht[b]) {
            const char k = (b >= 'A' && b <= 'Z') ? char(b - 'A' + 'a') : char(b);
            const char g = Zeichenwahl::gross(k);
            gesucht[std::size_t(k)] = gesucht[std::size_t(g)] = false;
            halt[std::size_t(k)] = halt[std::size_t(g)] = false;
            --fehlend;
        }
    };
    bool hoch = false;
    const auto hochGesehen = [&] {
        if (!hoch)
            std::fill(halt.begin() + 0x80, halt.end(), false);
        hoch = true;
    };
    for (std::size_t i = ab; fehlend > 0;) {
        while (i < n && !halt[static_cast<unsigned char>(p[i])])
            ++i;
        if (i >= n)
            break;
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (b != '\\') {
            if (b >= 0x80)
                hochGesehen();
            else
                gesehen(b);
            ++i;
            continue;
        }
        if (i + 1 >= n) // a backslash at the end shows nothing
            break;
        const char d = p[i + 1];
        if (istBuchstabe(d)) {
            // \uN: its character (the stand-ins after it are read as well, which only lets
            // more through).
            if (d == 'u') {
                if (const std::optional<int> code = wortZahl(p, n, i, "u")) {
                    const int c = *code < 0 ? *code + 65536 : *code;
                    if (c >= 0x80)
                        hochGesehen();
                    else if (c > 0)
                        gesehen(static_cast<unsigned char>(c));
                    i = wortEnde(p, n, i);
                    continue;
                }
            }
            if (eigenerTextAb(p, n, i))
                return true;
            i = wortEnde(p, n, i);
            continue;
        }
        if (d == '\'' && i + 3 < n) {
            const int oben = hexValue(uchar(p[i + 2]));
            const int unten = hexValue(uchar(p[i + 3]));
            if (oben >= 0 && unten >= 0) {
                const int wert = oben * 16 + unten;
                if (wert >= 0x80)
                    hochGesehen();
                else
                    gesehen(static_cast<unsigned char>(wert));
                i += 4;
                continue;
            }
        }
        // A control symbol (\\, \{, \~, a broken escape ..) shows no letter or digit.
        i += 2;
    }
    if (fehlend == 0)
        return true;
    if (!wahl.partnerGesucht || !hoch)
        return false;
    // Only letters with a partner beyond ASCII may be missing.
    return std::none_of(zeichen.begin(), zeichen.end(), [&](char c) { return gesucht[std::size_t(c)] && !partner[std::size_t(c)]; });
}


// Whether the control word whose backslash stands at i (a letter after it) makes its group a
// destination (the reader shows nothing more of the group).
bool zielWort(const char* p, std::size_t n, std::size_t i)
{
    using richtext::detail::Kw;
    std::size_t b = i + 1;
    while (b < n && istBuchstabe(p[b]))
        ++b;
    switch (richtext::detail::keyword(std::string_view(p + i + 1, b - i - 1))) {
    case Kw::Rtf: case Kw::FontTbl: case Kw::ColorTbl: case Kw::Pn: case Kw::PnText: case Kw::ListText:
    case Kw::SkipDest: case Kw::Entry: case Kw::Pict: case Kw::Object: case Kw::Bin: case Kw::V: case Kw::FldInst:
        return true;
    default:
        return false;
    }
}

// Whether the plain text of a rich text can hold each of a search text's runs of ASCII letters
// and digits as one piece, read from the stored bytes as the reader shows them: control words and
// symbols and line ends in the file show nothing there (a text they do show, \par or \tab, can
// only part a run), literal characters and \'hh below 80 show themselves, and a byte beyond ASCII
// may show nothing or any letters folding into a run's letters. A group the reader never shows
// (tables, destinations it skips, {\*\...} ones it does not know) is passed over whole, wherever
// it stands; a group of formatting (as writers put each run of text in one) shows its text where
// it stands. A group or word that may hide what follows it in its group (another destination,
// hidden text) or give text of its own leaves the value to the decoder.
bool laeufeMoeglich(QByteArrayView roh, const Laeufe& laeufe, std::size_t ab = 0)
{
    const char* p = roh.data();
    const std::size_t n = std::size_t(roh.size());
    // Per run the places matched up to the last character of the body read.
    std::array<quint64, 8> stand{};
    const std::size_t laufAnzahl = std::min<std::size_t>(laeufe.size(), stand.size());
    std::size_t offen = laufAnzahl;
    quint64 gefunden = 0;
    int tiefe = ab > 0 ? 1 : 0; // from ab on: after the header, in the body's group
    int kopfBis = 0; // inside a table of the header: the depth it ends at
    // The stand-ins each \u character has after it (\uc, by group; a header passed over keeps
    // the default of 1), and how many of them are still to be passed over.
    std::array<int, 10> uc;
    uc.fill(1);
    int auslassen = 0;
    const auto weiter = [&](std::size_t k, quint64 x) {
        stand[k] = x;
        if ((x & laeufe[k].ende) && !(gefunden & (quint64(1) << k))) {
            gefunden |= quint64(1) << k;
            --offen;
        }
    };
    const auto zeichen = [&](unsigned char b) {
        if (kopfBis != 0)
            return;
        const std::size_t c = (b >= 'A' && b <= 'Z') ? std::size_t(b - 'A' + 'a') : std::size_t(b);
        for (std::size_t k = 0; k < laufAnzahl; ++k)
            weiter(k, ((stand[k] << 1) | 1) & laeufe[k].maske[c]);
    };
    // A byte beyond ASCII: nothing, or letters folding into the run's letters at these places.
    const auto hoch = [&] {
        if (kopfBis != 0)
            return;
        for (std::size_t k = 0; k < laufAnzahl; ++k) {
            const quint64 partner = laeufe[k].partner;
            quint64 x = stand[k] | (quint64(1) & partner);
            for (quint64 vorher = 0; x != vorher;) {
                vorher = x;
                x |= (x << 1) & partner;
            }
            weiter(k, x);
        }
    };
    // Line ends and other control characters in the file, and those an escape gives (but the
    // tab), are dropped: they part nothing.
    const auto unsichtbar = [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; };
    const auto& wichtig = laeufe.wichtig;
    const auto& anfang = laeufe.anfang;
    const auto ruhend = [&] {
        return std::all_of(stand.begin(), stand.begin() + std::ptrdiff_t(laufAnzahl), [](quint64 x) { return x == 0; });
    };
    for (std::size_t i = ab; i < n && offen > 0;) {
        if (auslassen > 0) {
            // A stand-in after \u: a character, an escape or a control word shows nothing; a
            // brace ends the stand-ins; line ends in the file are no characters.
            const char c = p[i];
            if (c == '{' || c == '}') {
                auslassen = 0;
            } else if (c == '\r' || c == '\n') {
                ++i;
                continue;
            } else {
                --auslassen;
                if (c == '\\' && i + 1 < n) {
                    if (p[i + 1] == '\'') {
                        // As below: a broken escape takes its backslash, quote and hex digit
                        // only, and is no character: the stand-in is what follows it.
                        const int oben = i + 2 < n ? hexValue(uchar(p[i + 2])) : -1;
                        const int unten = i + 3 < n ? hexValue(uchar(p[i + 3])) : -1;
                        if (oben < 0 || unten < 0)
                            ++auslassen;
                        i += oben >= 0 && unten >= 0 ? 4 : oben >= 0 ? 3 : 2;
                    }
                    else if (istBuchstabe(p[i + 1])) {
                        const std::size_t j = wortEnde(p, n, i);
                        i = j < n && p[j] == ' ' ? j + 1 : j;
                    } else
                        i += 2;
                } else {
                    const auto lead = static_cast<unsigned char>(c);
                    i += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                }
                continue;
            }
        }
        if (!anfang[static_cast<unsigned char>(p[i])] && ruhend()) {
            // No run has begun: up to a run's first character or a byte of the file's own,
            // nothing counts.
            do
                ++i;
            while (i < n && !anfang[static_cast<unsigned char>(p[i])]);
            continue;
        }
        if (!wichtig[static_cast<unsigned char>(p[i])]) {
            if (kopfBis == 0) {
                std::fill(stand.begin(), stand.begin() + std::ptrdiff_t(laufAnzahl), 0);
            }
            do
                ++i;
            while (i < n && !wichtig[static_cast<unsigned char>(p[i])]);
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (b == '\\' && i + 1 < n) {
            const char d = p[i + 1];
            if (istBuchstabe(d)) {
                if (d == 'u' && kopfBis == 0) {
                    // \uN shows its character; the stand-ins after it show nothing.
                    if (const std::optional<int> code = wortZahl(p, n, i, "u")) {
                        const int c = *code < 0 ? *code + 65536 : *code;
                        if (c >= 0x80)
                            hoch();
                        else if (c > 0 && !unsichtbar(static_cast<unsigned char>(c)))
                            zeichen(static_cast<unsigned char>(c));
                        auslassen = uc[std::size_t(std::min(tiefe, 9))];
                        std::size_t j = wortEnde(p, n, i);
                        if (j < n && p[j] == ' ')
                            ++j;
                        i = j;
                        continue;
                    }
                    if (wortZahl(p, n, i, "uc")) {
                        // As the reader takes it: without a number 1, else bounded to 0..16.
                        const std::size_t j = wortEnde(p, n, i);
                        const bool mitZahl = j > i + 3 && (p[j - 1] >= '0' && p[j - 1] <= '9');
                        uc[std::size_t(std::min(tiefe, 9))] = mitZahl ? std::clamp(*wortZahl(p, n, i, "uc"), 0, 16) : 1;
                    }
                }
                // Hidden text (\v) may hide part of a run.
                if (eigenerTextAb(p, n, i) || (d == 'v' && (i + 2 >= n || !istBuchstabe(p[i + 2]))))
                    return true;
                // In a group of the body, a destination would hide the rest of the group and
                // show what follows it.
                if (tiefe > 1 && kopfBis == 0 && zielWort(p, n, i))
                    return true;
                std::size_t j = wortEnde(p, n, i);
                // The blank that ends a control word is no text.
                if (j < n && p[j] == ' ')
                    ++j;
                i = j;
                continue;
            }
            if (d == '\'') {
                const int oben = i + 2 < n ? hexValue(uchar(p[i + 2])) : -1;
                const int unten = i + 3 < n ? hexValue(uchar(p[i + 3])) : -1;
                if (oben >= 0 && unten >= 0) {
                    const int wert = oben * 16 + unten;
                    if (wert >= 0x80)
                        hoch();
                    else if (!unsichtbar(static_cast<unsigned char>(wert)))
                        zeichen(static_cast<unsigned char>(wert));
                    i += 4;
                } else {
                    // A broken escape shows nothing, not even the hex digit it had.
                    i += oben >= 0 ? 3 : 2;
                }
                continue;
            }
            i += 2;
            continue;
        }
        if (b == '{') {
            ++tiefe;
            if (tiefe <= 9)
                uc[std::size_t(tiefe)] = uc[std::size_t(tiefe - 1)];
            if (kopfBis == 0 && tiefe > 1) {
                if (kopfGruppeAb(p, n, i))
                    kopfBis = tiefe - 1; // never shown: passed over to its end
                else if ((i + 2 < n && p[i + 1] == '\\' && p[i + 2] == '*') || tiefe > 8)
                    return true;
                // Otherwise a group of formatting: its text stands where it stands.
            }
        } else if (b == '}') {
            // A brace that would close the body while text follows is a stray one: the reader
            // goes on showing that text.
            if (tiefe > 1 && --tiefe == kopfBis)
                kopfBis = 0;
        } else if (b >= 0x80) {
            hoch();
        } else if (b != '\t' && !unsichtbar(b)) {
            zeichen(b);
        }
        ++i;
    }
    return offen == 0;
}

// Where the reader finds a rich text's "{\rtf" in a value's UTF-8 bytes: after blanks, line
// ends and a byte order mark, as it skips them; -1 for a value that is no rich text.
qsizetype rtfAnfang(QByteArrayView roh)
{
    qsizetype i = 0;
    while (i < roh.size()) {
        const auto b = static_cast<unsigned char>(roh[i]);
        if (b == ' ' || (b >= 0x09 && b <= 0x0D)) {
            ++i;
            continue;
        }
        if (b < 0x80)
            break;
        const qsizetype laenge = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (i + laenge > roh.size())
            break;
        const QString c = QString::fromUtf8(roh.sliced(i, laenge));
        if (c.size() != 1 || !(c.front().isSpace() || c.front() == QChar(0xFEFF)))
            break;
        i += laenge;
    }
    return roh.sliced(i).startsWith("{\\rtf") ? i : -1;
}

} // namespace

// What the checks on stored bytes need of a search text, prepared once: its ASCII letters and
// digits, and its runs of them. Values that cannot hold them are not decoded; umlauts, blanks
// and punctuation may come from too many forms to be looked for here.
struct RecordsetZeilen::Vorbereitung
{
    QString s;
    QString gefaltet; // s as the search compares it (jet::foldedForSearch)
    QByteArray zeichen;
    Zeichenwahl wahl;
    Laeufe teile;

    explicit Vorbereitung(const QString& text)
        : s(text), gefaltet(jet::foldedForSearch(text)), zeichen(buchstabenUndZiffern(gefaltet)), wahl(zeichen),
          teile(laeufe(gefaltet))
    {
    }

    static QByteArray buchstabenUndZiffern(const QString& text)
    {
        QByteArray z;
        for (const QChar c : text) {
            char16_t u = c.unicode();
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u - 'A' + 'a');
            if (((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) && !z.contains(char(u)))
                z += char(u);
        }
        return z;
    }

    // Whether the plain text of a rich-text field's stored value (UTF-8) may hold the text:
    // false only when it cannot. Both checks must let it through; which runs first is a
    // matter of speed only.
    bool kannHalten(QByteArrayView roh) const
    {
        // A plain text is never longer than the field it comes from (in UTF-8 bytes, too).
        if (roh.size() < s.size())
            return false;
        // A rich text is read from its "{\rtf" on, as the reader reads it.
        const qsizetype anfang = rtfAnfang(roh);
        const QByteArrayView gelesen = anfang > 0 ? roh.sliced(anfang) : roh;
        // The writer's header shows nothing: passed over, known headers without reading them.
        const std::size_t kopf = anfang >= 0 ? kopfLaenge(gelesen) : 0;
        const bool buchstaben = !zeichen.isEmpty();
        if (anfang >= 0 && laeufeZuerst()) {
            if (!laeufeMoeglich(gelesen, teile, kopf))
                return false;
            return !buchstaben || kannEnthalten(gelesen, wahl, kopf);
        }
        if (buchstaben) {
            const bool moeglich = kannEnthalten(gelesen, wahl, kopf);
            zaehlen(moeglich);
            if (!moeglich)
                return false;
        }
        return anfang < 0 || laeufeMoeglich(gelesen, teile, kopf);
    }

private:
    // The letters' check passes over a value faster than the runs' and decides alone when a
    // letter is missing. When the first values show that it lets most through (letters nearly
    // every text holds), the runs are checked first: for a flat body they decide alone.
    static constexpr int kProben = 256;
    mutable std::atomic<int> m_proben{0};
    mutable std::atomic<int> m_durch{0};
    void zaehlen(bool durch) const
    {
        if (m_proben.load(std::memory_order_relaxed) >= kProben)
            return;
        if (durch)
            m_durch.fetch_add(1, std::memory_order_relaxed);
        m_proben.fetch_add(1, std::memory_order_relaxed);
    }
    bool laeufeZuerst() const
    {
        return m_proben.load(std::memory_order_relaxed) >= kProben && 2 * m_durch.load(std::memory_order_relaxed) > kProben;
    }
};

RecordsetZeilen::~RecordsetZeilen() = default;

const RecordsetZeilen::Vorbereitung& RecordsetZeilen::vorbereitung(const QString& s) const
{
    if (!m_vorbereitung || m_vorbereitung->s != s)
        m_vorbereitung = std::make_unique<Vorbereitung>(s);
    return *m_vorbereitung;
}

int RecordsetZeilen::trefferSpalte(int zeile, const QString& s) const
{
    if (s.isEmpty())
        return Zeilenquelle::trefferSpalte(zeile, s);
    const Vorbereitung& v = vorbereitung(s);
    for (int c = 0; c < spaltenAnzahl(); ++c) {
        const QString& feld = m_spalten.at(c);
        const QString wert = text(zeile, c);
        // A rich text is decoded only when its stored bytes may hold the text.
        if (jet::schema::isRichTextField(feld) && !v.kannHalten(wert.toUtf8()))
            continue;
        if (jet::containsFolded(sichtbar(feld, wert), v.gefaltet))
            return c;
    }
    return -1;
}

QList<int> RecordsetZeilen::zeilenMit(const QString& s, int ab) const
{
    const int n = zeilenAnzahl();
    ab = qMax(0, ab);
    if (ab >= n || s.isEmpty())
        return {};
    // One statement over the table, run on parts of it by all cores, each row checked as it is
    // read: plain fields by the catalogue's LIKE (which compares without regard to case, as the
    // quick search does) on the engine's bytes, without a call through the engine per field;
    // the rich-text fields of the rows that hold nothing there by the plain text the user
    // reads. Nothing of the whole table is kept: a million records once cost gigabytes here.
    QStringList einfach;
    QStringList reich;
    for (const QString& f : m_spalten) {
        if (m_rs.fieldIndex(f) < 0)
            continue;
        (jet::schema::isRichTextField(f) ? reich : einfach) << f;
    }
    const jet::LikePattern wie(enthaeltMuster(s));
    const int einfache = int(einfach.size());
    const richtext::PlainTextSearch muster(s);
    const int felder = int(reich.size());
    const Vorbereitung& v = vorbereitung(s);
    // Each row as it is read, on the engine's bytes of its values.
    const auto haelt = [&](const QByteArrayView* werte) {
        for (int f = 0; f < einfache; ++f) {
            if (wie.matchesUtf8(std::string_view(werte[f].data(), std::size_t(werte[f].size()))))
                return true;
        }
        for (int f = 0; f < felder; ++f) {
            const QByteArrayView roh = werte[einfache + f];
            if (!v.kannHalten(roh))
                continue;
            m_entschluesselt.fetch_add(1, std::memory_order_relaxed);
            if (muster.foundIn(QString::fromUtf8(roh)))
                return true;
        }
        return false;
    };
    m_entschluesselt = 0;
    const auto gefunden = m_rs.scanParallel(QString(), {}, einfach + reich, haelt);
    if (!gefunden)
        return Zeilenquelle::zeilenMit(s, ab);
    return m_rs.positionsOfRowIds(*gefunden, ab);
}

QStringList trackDateien(const QString& musikpfad)
{
    if (musikpfad.size() < 2)
        return {};
    if (!musikpfad.endsWith(QLatin1Char('/')) && !musikpfad.endsWith(QLatin1Char('\\')))
        return {};
    QDir ordner(musikpfad);
    if (!ordner.exists())
        return {};
    return ordner.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace klang::player
