#pragma once

// Playlists without widgets: how a playlist file's lines become items, how an item keeps
// its path, the view's header, the song-length notice, and the rules of the track list's
// and the playlist view's events (which list plays, the current track, the played marks).

#include "platform/textfiles/ListBounds.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace klang::player {

class PlayerController;

// How much of a playlist file is read. A song search over a big catalogue collects a hundred
// thousand files and more, so the bound lies far above any list a user makes: it only keeps a
// file that is no playlist at all from eating the memory. A list cut by it is never rewritten.
inline constexpr klang::ReadLimits PlaylistGrenzen{1000000, 64 * 1024, 128 * 1024 * 1024};

// A playlist file read for loading.
struct PlaylistLesung
{
    bool ok = false;
    QString fehler;         // German: why the file cannot be taken ("" when ok)
    QStringList eintraege;  // the entries (see playlistEintraege)
    QString hinweis;        // German: what the bound left out ("" when read whole)
    qsizetype zeilen = 0;   // the lines read, empty ones and repeats included
    klang::FileStamp stempel; // the file as it was when the read began
    bool gekuerzt() const { return !hinweis.isEmpty(); }
};
// Reads a playlist file within PlaylistGrenzen. Refused with a reason: a missing file, a
// folder, a file that cannot be opened or read, and one that is not text (control bytes).
PlaylistLesung playlistDateiLesen(const QString& datei);

// Rewrites a playlist file whole (a line each, atomically), in the encoding and with the line
// ends the file has (a new file: UTF-8, LF). "" when written, else the
// German reason: a file read only in part is never rewritten, and a failed write says why.
// *fehlerNummer: the system's error of a failed write (EROFS, ENOSPC, ...), 0 when none or unknown.
QString playlistDateiSchreiben(const QString& datei, const QStringList& pfade, int* fehlerNummer = nullptr);
// A name for the list in the folder that no file there has yet: the name itself, else with
// " (2)", " (3)", ... before its extension.
QString freierPlaylistName(const QString& ordner, const QString& name);
// Why a list read only in part is not written (German).
QString playlistGekuerztGrund();

// What the player knows of the open list's file: the entries it held when it was read or last
// written here, and its stamp then. Another program (a text editor, a second player) may
// write into the file while the list is open; unveraendert() tells whether it did, so that
// no write of the view drops what it wrote. A list read only in part is never written from
// its view, whatever happens to the file since.
class PlaylistDateiStand
{
public:
    // The file as it was read (or as it was just written here with these entries).
    void erfassen(const QString& datei, const klang::FileStamp& stempel, const QStringList& eintraege,
                  qsizetype zeilen, bool gekuerzt);
    // A list made anew (a new name, a song search): nothing is known of a file, and an
    // absent one is its state.
    void neu(const QString& datei);
    void vergessen() { *this = PlaylistDateiStand(); }
    // The state is that of this file.
    bool gilt(const QString& datei) const;
    bool gekuerzt(const QString& datei) const { return gilt(datei) && m_gekuerzt; }
    // The file holds what it held: the same stamp, or (only its date or its inode changed,
    // or its line ends) the same entries. A file that appeared or vanished has changed.
    bool unveraendert();
    // Lines of the file as known (for the read bound); -1 when unknown.
    qsizetype zeilen() const { return m_zeilen; }
    qint64 groesse() const { return m_stempel.size; }
    // The lines were appended here to the unchanged file.
    void angehaengt(const QStringList& pfade);

private:
    void hinzufuegen(const QString& eintrag);

    QString m_datei;
    klang::FileStamp m_stempel;
    bool m_gekuerzt = false;
    quint64 m_summe = 0;      // over the entries, in order
    qsizetype m_anzahl = 0;   // entries
    qsizetype m_zeilen = -1;
    QString m_letzter;        // the last entry (a repeat of it is no entry)
};

// Before an add: "" when the list may take the lines, else why not (German). The list is read
// at most to PlaylistGrenzen; a list past it would be read in part from then on, its newest
// entries unseen.
QString playlistZuwachsGrund(qsizetype zeilenJetzt, qint64 bytesJetzt, const QStringList& neu);

// A playlist item's three texts; joined (davor + ordner + name) they give the path back.
struct PlaylistTeile
{
    QString name;   // the file name
    QString ordner; // the name of the file's folder with its separator
    QString davor;  // the path before that folder, with its separator
};
// Splits a path at its "/"; a list written with "\" alone (on the old system) is split
// at "\". A line without any separator is the name alone.
PlaylistTeile playlistTeile(const QString& pfad);

// The entries of a playlist file's lines: empty lines (also lines of blanks only) and a line
// equal to the one taken just before it are skipped.
QStringList playlistEintraege(const QStringList& zeilen);

// "Playlist - <name without its extension> (<count>)".
QString playlistKopf(const QString& playlistName, int anzahl);

// The song-length notice: the name, an empty line and "m:ss min" (seconds rounded half to
// even), or that the length could not be measured.
QString liedlaengeText(const QString& name, double sekunden);

// The text the song-text pane is searched for when a track is chosen: the file name without
// its extension and without a rating mark " - N".
QString songTextSchluessel(const QString& dateiname);

// The events of the track list and the playlist view as rules over the player: which list
// plays, which track is current, when the played marks start afresh. Rows are 0-based
// (-1: no selected row); the playlist's current track is 1-based.
class ListenWahl
{
public:
    explicit ListenWahl(PlayerController& player) : m_player(player) {}

    // The track list got the focus: its entry becomes current; the mode stays.
    void trackListeFokus(int zeile);
    // A key or mouse button released over the track list: track list mode, its entry current.
    void trackListeLosgelassen(int zeile);
    // A click into the playlist view: playlist mode, the played marks cleared.
    void playlistKlick(int zeile);
    // The view got the focus: playlist mode, item 1 when no track was current; marks kept.
    void playlistFokus(int zeile);
    // A key or mouse button released over the view: its selected item becomes current.
    void playlistLosgelassen(int zeile);
    // Items were removed from the playlist (0-based rows before the removal): the current
    // track follows its item and the played marks start afresh.
    void playlistEintraegeEntfernt(const QList<int>& zeilen);

private:
    void indexAusTrackliste(int zeile);

    PlayerController& m_player;
};

} // namespace klang::player
