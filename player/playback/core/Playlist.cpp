/*
 * Reads, checks and writes playlist files, and turns clicks in the track list and the playlist
 * into the player's list mode and current track. A read checks the path step by step, reads only
 * up to PlaylistGrenzen, refuses files that hold control characters, and drops blank lines and
 * direct repeats. A write refuses a file that was cut on reading, keeps the file's text form and
 * replaces the file atomically. PlaylistDateiStand remembers a file's stamp, entry count and an
 * FNV-1a sum of its entries, so a changed stamp can still count as unchanged when the entries
 * match. ListenWahl's handlers set PlayerController's playlist mode and its 1-based playlist
 * index.
 */
#include "player/playback/core/Playlist.h"

#include "player/playback/core/PlayerController.h"
#include "platform/textfiles/LineFile.h"
#include "platform/textfiles/SafeWrite.h"
#include "platform/vbcompat/VbCompat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace klang::player {

namespace {

// A list of paths holds no control characters but the tab; NUL and the like mean the file is
// no text (a picture, a program, a database picked by mistake).
bool istText(const QStringList& zeilen)
{
    // Stops at the first control character other than the tab, or DEL; an empty list counts as
    // text.
    for (const QString& zeile : zeilen) {
        for (const QChar c : zeile) {
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
                return false;
        }
    }
    return true;
}

} // namespace

// The checks run in order and each failure returns with only fehler set; ok, zeilen, eintraege and
// hinweis are filled only after every check passed.
PlaylistLesung playlistDateiLesen(const QString& datei)
{
    PlaylistLesung l;
    const QFileInfo info(datei);
    if (info.isDir()) {
        l.fehler = QStringLiteral("An dieser Stelle liegt ein Ordner, keine Playlist-Datei.");
        return l;
    }
    if (!info.exists()) {
        l.fehler = QStringLiteral("Die Datei gibt es nicht (mehr).");
        return l;
    }
    if (!info.isFile()) {
        l.fehler = QStringLiteral("Das ist keine gewöhnliche Datei (ein Gerät oder eine Pipe).");
        return l;
    }
    {
        // The probe is opened and closed in its own block so that a missing read right gets its
        // own message before the real read.
        QFile probe(datei);
        if (!probe.open(QIODevice::ReadOnly)) {
            l.fehler = probe.error() == QFileDevice::PermissionsError
                           ? QStringLiteral("Es fehlt das Recht, die Datei zu lesen.")
                           : QStringLiteral("Die Datei lässt sich nicht öffnen: ") + probe.errorString();
            return l;
        }
    }
    bool ok = false;
    klang::ReadReport bericht;
    l.stempel = klang::fileStamp(datei);
    // The read stops at the PlaylistGrenzen bounds; bericht keeps the count of lines kept and
    // yields the hint naming what was left out.
    const QStringList zeilen = klang::readLinesBounded(datei, &ok, &bericht, PlaylistGrenzen);
    if (!ok) {
        l.fehler = QStringLiteral("Beim Lesen der Datei trat ein Fehler auf (Datenträger oder System).");
        return l;
    }
    if (!istText(zeilen)) {
        l.fehler = QStringLiteral("Die Datei ist keine Textdatei; eine Playlist enthält einen Dateipfad je Zeile.");
        return l;
    }
    l.ok = true;
    l.zeilen = bericht.linesKept;
    l.eintraege = playlistEintraege(zeilen);
    l.hinweis = bericht.hinweis(info.fileName(), PlaylistGrenzen);
    return l;
}

QString playlistGekuerztGrund()
{
    return QStringLiteral("Die Datei wurde beim Laden nur zum Teil gelesen (zu groß oder mit überlangen Zeilen); "
                          "sie wird nicht überschrieben, damit ihr ungelesener Rest erhalten bleibt.");
}

QString playlistDateiSchreiben(const QString& datei, const QStringList& pfade, int* fehlerNummer)
{
    // Cleared first, so the early returns leave 0; an empty returned string means the write
    // succeeded.
    if (fehlerNummer)
        *fehlerNummer = 0;
    // A list read only in part would lose its unread rest if written back, so it is refused with
    // the reason text.
    if (klang::wasCutOnRead(datei))
        return playlistGekuerztGrund();
    // The list keeps the encoding and the line ends it has (a list of the older programs
    // stays Windows-1252 with CR LF, so that what they append still matches); a new one is
    // UTF-8 with LF.
    klang::TextForm form;
    const QFileInfo alt(datei);
    // The size bound keeps a huge file from being read only to learn its form; a missing,
    // unreadable or oversized file keeps the default TextForm.
    if (alt.isFile() && alt.size() <= PlaylistGrenzen.maxBytes) {
        QFile f(datei);
        if (f.open(QIODevice::ReadOnly))
            form = klang::textFormOf(f.readAll());
    }
    const QByteArray bytes = klang::linesInForm(pfade, &form);
    const QString ordner = QFileInfo(datei).absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(ordner))
        return QStringLiteral("Der Ordner „%1“ lässt sich nicht anlegen.").arg(ordner);
    const klang::WriteResult r = klang::writeFileAtomically(datei, bytes);
    if (fehlerNummer)
        *fehlerNummer = r.errorNumber;
    return r.ok ? QString() : r.reason;
}

QString freierPlaylistName(const QString& ordner, const QString& name)
{
    const QDir dir(ordner);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    // Example: "Mix.m3u" taken gives "Mix (2).m3u", then "Mix (3).m3u" and so on until a free
    // name; a name whose only dot is the first letter, ".liste", gets " (2)" at its end.
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    const QString stamm = punkt > 0 ? name.left(punkt) : name;
    const QString endung = punkt > 0 ? name.mid(punkt) : QString();
    for (int n = 2;; ++n) {
        const QString kandidat = stamm + QStringLiteral(" (%1)").arg(n) + endung;
        if (!QFileInfo::exists(dir.filePath(kandidat)))
            return kandidat;
    }
}

namespace {

// The 64-bit FNV-1a offset basis and prime.
constexpr quint64 SummeAnfang = 14695981039346656037ULL; // FNV-1a, 64 bits
constexpr quint64 SummeFaktor = 1099511628211ULL;

quint64 summeDazu(quint64 summe, const QString& eintrag)
{
    // Each UTF-16 unit goes in as two bytes, low then high, so letters above 0xff change the sum
    // too.
    for (const QChar c : eintrag) {
        summe = (summe ^ (c.unicode() & 0xff)) * SummeFaktor;
        summe = (summe ^ (c.unicode() >> 8)) * SummeFaktor;
    }
    // The end mark keeps "ab","c" apart from "a","bc", since both feed the same letters.
    return (summe ^ 0x1ff) * SummeFaktor; // the line's end: no byte of a letter gives 0x1ff
}

} // namespace

void PlaylistDateiStand::erfassen(const QString& datei, const klang::FileStamp& stempel, const QStringList& eintraege,
                                  qsizetype zeilen, bool gekuerzt)
{
    // Starts from nothing and feeds every entry through hinzufuegen, so the count and sum skip the
    // same lines a read skips.
    vergessen();
    m_datei = QFileInfo(datei).absoluteFilePath();
    m_stempel = stempel;
    m_gekuerzt = gekuerzt;
    m_zeilen = zeilen;
    m_summe = SummeAnfang;
    for (const QString& e : eintraege)
        hinzufuegen(e);
}

void PlaylistDateiStand::neu(const QString& datei)
{
    erfassen(datei, klang::FileStamp{}, {}, 0, false);
}

bool PlaylistDateiStand::gilt(const QString& datei) const
{
    // Compared as absolute paths; a state with no file never applies.
    return !m_datei.isEmpty() && m_datei == QFileInfo(datei).absoluteFilePath();
}

void PlaylistDateiStand::hinzufuegen(const QString& eintrag)
{
    // As a read takes them: no blank lines, no repeat of the entry just before.
    if (eintrag.trimmed().isEmpty() || (m_anzahl > 0 && eintrag == m_letzter))
        return;
    m_summe = summeDazu(m_summe, eintrag);
    ++m_anzahl;
    m_letzter = eintrag;
}

// Not const: when the stamp changed but a fresh read yields the same count and sum, the new stamp
// and line count are adopted, so the next call is answered by the stamp alone.
bool PlaylistDateiStand::unveraendert()
{
    if (m_datei.isEmpty())
        return false;
    const klang::FileStamp jetzt = klang::fileStamp(m_datei);
    if (jetzt == m_stempel)
        return true;
    // A vanished file, a state without a stamp, or a list cut on reading cannot be compared by
    // entries.
    if (!jetzt.exists() || !m_stempel.exists() || m_gekuerzt)
        return false;
    // Only touched, copied back or given other line ends: the entries decide.
    const PlaylistLesung l = playlistDateiLesen(m_datei);
    if (!l.ok || l.gekuerzt() || l.eintraege.size() != m_anzahl)
        return false;
    quint64 summe = SummeAnfang;
    for (const QString& e : l.eintraege)
        summe = summeDazu(summe, e);
    if (summe != m_summe)
        return false;
    m_stempel = l.stempel;
    m_zeilen = l.zeilen;
    return true;
}

void PlaylistDateiStand::angehaengt(const QStringList& pfade)
{
    for (const QString& p : pfade)
        hinzufuegen(p);
    // A negative line count is left as it is.
    if (m_zeilen >= 0)
        m_zeilen += pfade.size();
    // Taken after the append, so the player's own write is not seen as a change.
    m_stempel = klang::fileStamp(m_datei);
}

QString playlistZuwachsGrund(qsizetype zeilenJetzt, qint64 bytesJetzt, const QStringList& neu)
{
    qint64 bytes = std::max<qint64>(0, bytesJetzt);
    for (const QString& p : neu)
        bytes += p.toUtf8().size() + 2;
    // Empty when the list stays within both bounds.
    if (zeilenJetzt + neu.size() <= PlaylistGrenzen.maxLines && bytes <= PlaylistGrenzen.maxBytes)
        return {};
    const QLocale deutsch(QLocale::German);
    return QStringLiteral("Die Playlist hätte danach mehr als %1 Einträge oder %2 MB. Mehr liest der Player beim "
                          "Laden nicht ein, die neuesten Einträge wären dann nicht zu sehen.")
               .arg(deutsch.toString(PlaylistGrenzen.maxLines), deutsch.toString(PlaylistGrenzen.maxBytes / (1024 * 1024)))
           + QLatin1Char('\n')
           + QStringLiteral("Die Titel wurden nicht aufgenommen. Legen Sie für sie eine neue Playlist an.");
}

// Example: "C:/Musik/Band/Lied.mp3" gives name "Lied.mp3", ordner "Band/" with its separator,
// davor "C:/Musik/"; "Band/Lied" gives ordner "Band/" and an empty davor; a path without a
// separator fills only name.
PlaylistTeile playlistTeile(const QString& pfad)
{
    // A "\" is a letter of a file name here; it separates only in a list written with
    // "\" alone (on the old system).
    const QChar trenner = pfad.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    const auto letzterTrenner = [trenner](const QString& text) { return text.lastIndexOf(trenner); };
    PlaylistTeile t;
    const qsizetype schnitt = letzterTrenner(pfad);
    t.name = pfad.mid(schnitt + 1);
    if (schnitt < 0)
        return t;
    const QString ordner = pfad.left(schnitt); // without the separator before the name
    const qsizetype davor = letzterTrenner(ordner);
    t.ordner = pfad.mid(davor + 1, schnitt - davor);
    t.davor = pfad.left(davor + 1);
    return t;
}

QStringList playlistEintraege(const QStringList& zeilen)
{
    QStringList eintraege;
    eintraege.reserve(zeilen.size());
    const QString* vorige = nullptr;
    // vorige points at the last kept line, so a repeat is dropped even with blank lines between:
    // "a", "", "a" keeps one "a".
    for (const QString& zeile : zeilen) {
        if (zeile.trimmed().isEmpty() || (vorige && zeile == *vorige))
            continue;
        eintraege << zeile;
        vorige = &zeile;
    }
    return eintraege;
}

QString playlistKopf(const QString& playlistName, int anzahl)
{
    // The last four letters are taken as the extension: "Rock.m3u" with 12 entries gives "Playlist
    // - Rock (12)"; a name of four letters or fewer leaves nothing of it.
    return QStringLiteral("Playlist - ") + playlistName.left(std::max<qsizetype>(0, playlistName.size() - 4))
           + QStringLiteral(" (") + QString::number(anzahl) + QLatin1Char(')');
}

QString liedlaengeText(const QString& name, double sekunden)
{
    const QString kopf = name + QStringLiteral("\r\n\r\n");
    // The negated test also catches NaN, and -1 for an unknown length lands here.
    if (!(sekunden >= 0) || sekunden > 1e9)
        return kopf + QStringLiteral("Die Länge dieses Titels ließ sich nicht messen.");
    // Example: 125.5 seconds round half to even to 126, shown as "2:06 min".
    const qint64 n = qint64(klang::vb::roundHalfEven(sekunden));
    return kopf + QString::number(n / 60) + QLatin1Char(':')
           + QStringLiteral("%1").arg(n % 60, 2, 10, QLatin1Char('0')) + QStringLiteral(" min");
}

QString songTextSchluessel(const QString& dateiname)
{
    QString schluessel = dateiname;
    const qsizetype punkt = schluessel.lastIndexOf(QLatin1Char('.'));
    if (punkt > 0)
        schluessel.truncate(punkt);
    // Only a single digit after " - " at the end is removed: "Lied - 2.mp3" gives "Lied", "Lied -
    // 12.mp3" gives "Lied - 12".
    static const QRegularExpression marke(QStringLiteral(" - \\d$"));
    schluessel.remove(marke);
    return schluessel;
}

void ListenWahl::indexAusTrackliste(int zeile)
{
    // With only marked tracks playing the selection marks what plays; it chooses nothing.
    if (zeile >= 0 && !m_player.isChecked(ModeBox::MarkTracks))
        m_player.setAktuellerTrack(zeile);
}

void ListenWahl::trackListeFokus(int zeile)
{
    if (!m_player.playlistModus())
        indexAusTrackliste(zeile);
}

void ListenWahl::trackListeLosgelassen(int zeile)
{
    m_player.setPlaylistModus(false);
    indexAusTrackliste(zeile);
}

void ListenWahl::playlistKlick(int zeile)
{
    m_player.setPlaylistModus(true);
    m_player.onPlaylistChanged();
    // onPlaylistChanged above starts the marks afresh; the playlist index is 1-based, so row 0
    // gives item 1 and no row (-1) gives item 1 too.
    if (m_player.aktuellerTrack() == 0 || zeile < 0)
        m_player.setAktuellerTrack(std::max(1, zeile + 1));
    else
        m_player.setAktuellerTrack(zeile + 1);
}

void ListenWahl::playlistFokus(int zeile)
{
    m_player.setPlaylistModus(true);
    // Gaining focus without a row keeps the current item, raised to at least 1.
    if (m_player.aktuellerTrack() == 0 || zeile < 0)
        m_player.setAktuellerTrack(std::max(1, m_player.aktuellerTrack()));
    else
        m_player.setAktuellerTrack(zeile + 1);
}

void ListenWahl::playlistLosgelassen(int zeile)
{
    if (zeile >= 0 && m_player.playlistModus())
        m_player.setAktuellerTrack(zeile + 1);
}

void ListenWahl::playlistEintraegeEntfernt(const QList<int>& zeilen)
{
    m_player.onPlaylistChanged();
    if (!m_player.playlistModus())
        return;
    const int aktuell = m_player.aktuellerTrack(); // 1-based
    // The current item moves up by the items removed before it; when it went itself, the
    // item that took its place is current.
    const auto davor = std::count_if(zeilen.begin(), zeilen.end(), [aktuell](int z) { return z + 1 < aktuell; });
    m_player.setAktuellerTrack(std::max(1, aktuell - int(davor)));
}

} // namespace klang::player
