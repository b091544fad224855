/*
 * Describes the thirteen column boxes of the search dialog and builds from them the Jet select
 * that filters the catalogue. suchspalten keeps one static entry per box (caption, searched field,
 * sort field), indexed by the Suchspalte constants, and ersetzbaresFeld and suchSqlBauen both look
 * fields up there. Each chosen box gives one like term with the text quoted as a *text* pattern;
 * the Songs box gives a KlartextWie term instead. The terms are joined by or.
 */
#include "player/catalogue/search/Suchauftrag.h"

#include "platform/jet/JetSql.h"

#include <algorithm>

namespace klang::player {

const QVector<Suchspalte>& suchspalten()
{
    static const QVector<Suchspalte> spalten = {
        {QStringLiteral("Band"), QStringLiteral("Band"), QStringLiteral("Band")},
        {QStringLiteral("Titel"), QStringLiteral("LPTitel"), QStringLiteral("LPTitel")},
        {QStringLiteral("Medium"), QStringLiteral("Medium"), QStringLiteral("Band")},
        {QStringLiteral("Preis"), QStringLiteral("Preis"), QStringLiteral("Preis")},
        {QStringLiteral("Stil"), QStringLiteral("Stil"), QStringLiteral("Band")},
        {QStringLiteral("Info"), QStringLiteral("Info"), QStringLiteral("Info")},
        {QStringLiteral("Songs-"), QStringLiteral("Songs"), QStringLiteral("Band")},
        {QStringLiteral("Datum"), QStringLiteral("Datum"), QStringLiteral("Datum")},
        {QStringLiteral("Plattenfirma"), QStringLiteral("Plattenfirma"), QStringLiteral("Plattenfirma")},
        {QStringLiteral("Bestell-Nr"), QStringLiteral("BestellNr"), QStringLiteral("BestellNr")},
        {QStringLiteral("Musikpfad"), QStringLiteral("Musikpfad"), QStringLiteral("Band")},
        {QStringLiteral("eBook"), QStringLiteral("eBook"), QStringLiteral("Band")},
        {QStringLiteral("CD-Bewertung"), QStringLiteral("Bewertung"), QStringLiteral("Bewertung")},
    };
    return spalten;
}

bool ersetzbaresFeld(const QString& feld)
{
    // Songs and Stil are refused first by their fields. Any other field must match a table entry
    // exactly, letter case included.
    if (feld == suchspalten().at(SuchspalteSongs).feld || feld == suchspalten().at(SuchspalteStil).feld)
        return false;
    for (const Suchspalte& s : suchspalten()) {
        if (s.feld == feld)
            return true;
    }
    return false;
}

QString enthaeltMuster(const QString& text)
{
    // The asterisks are added before quoting, so the text Rock becomes *Rock* inside one Jet
    // string literal.
    return jet::jetQuote(QLatin1Char('*') + text + QLatin1Char('*'));
}

namespace {

QString bedingung(const QString& feld, const QString& text)
{
    return feld + QStringLiteral(" like ") + enthaeltMuster(text);
}

// The Songs field holds rich text: it is searched in the text the user reads, where every
// letter is found however a writer stored it (an escape in the field's code page, a Unicode
// escape with its fallback, literal text), and in any case.
QString songsBedingung(const QString& text)
{
    return QStringLiteral("KlartextWie(%1, %2)").arg(suchspalten().at(SuchspalteSongs).feld, enthaeltMuster(text));
}

} // namespace

QString suchSqlBauen(const QList<int>& boxen, bool alle, const QString& text, const QString& sortierFeld)
{
    QList<int> gueltig;
    // Indexes outside 0..12 and duplicates are dropped and the rest is sorted, so the boxes {6, 0,
    // 6, 20} give terms for Band, then Songs.
    for (int k : boxen) {
        if (k >= 0 && k < SuchspaltenAnzahl && !gueltig.contains(k))
            gueltig << k;
    }
    if (gueltig.isEmpty())
        return QString();
    std::sort(gueltig.begin(), gueltig.end());
    const QString kopf = QStringLiteral("select * from Schallplatten where ");
    const QString stilFeld = suchspalten().at(SuchspalteStil).feld;

    // Only the one-box path uses sortierFeld and the Stil split; with alle set or several boxes,
    // the order is always by Band.
    if (!alle && gueltig.size() == 1) {
        const int k = gueltig.first();
        const QString ordnung = sortierFeld.isEmpty() ? QStringLiteral("Band") : sortierFeld;
        QStringList terme;
        if (k == SuchspalteStil) {
            // Styles picked from the list arrive as "Rock, Pop": each one is an alternative.
            // An empty piece would match every record, so it is left out.
            for (const QString& teil : text.split(QStringLiteral(", "))) {
                // The text "Rock, , Pop" gives Stil like '*Rock*' or Stil like '*Pop*'. The whole
                // text becomes one pattern only when every piece is blank.
                if (!teil.trimmed().isEmpty())
                    terme << bedingung(stilFeld, teil.trimmed());
            }
            if (terme.isEmpty())
                terme << bedingung(stilFeld, text);
        } else if (k == SuchspalteSongs) {
            terme << songsBedingung(text);
        } else {
            terme << bedingung(suchspalten().at(k).feld, text);
        }
        return kopf + terme.join(QStringLiteral(" or ")) + QStringLiteral(" order by ") + ordnung;
    }

    QStringList terme;
    for (int k : gueltig) {
        if (k == SuchspalteSongs) {
            terme << songsBedingung(text);
        } else {
            terme << bedingung(suchspalten().at(k).feld, text);
        }
    }
    return kopf + terme.join(QStringLiteral(" or ")) + QStringLiteral(" order by Band");
}

} // namespace klang::player
