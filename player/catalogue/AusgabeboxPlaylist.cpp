// The playlist commands: saving, adding the selected tracks, a new playlist, loading,
// showing the view, all check marks, removing items and measuring a song's length. The
// playlists live in the program folder's "Playlist/"; a playlist loaded from elsewhere is
// written back to the file it came from.

#include "kit/MsgFenn.h"
#include "player/catalogue/Ausgabebox.h"
#include "player/catalogue/AusgabeboxSpieler.h"
#include "player/catalogue/search/Suchanwendung.h"
#include "player/playback/core/Playlist.h"
#include "platform/media/MciRoutines.h"
#include "platform/shell/Shell.h"
#include "platform/vbcompat/VbCompat.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <cerrno>
#include <utility>

namespace klang::player {

namespace {

constexpr qint64 MeldungHintergrund = 0xF4EAE3;
constexpr qint64 MeldungText = 0x352300;
constexpr qint64 FehlerHintergrund = 0xC0C0FF;

QTreeWidgetItem* playlistEintrag(const QString& pfad)
{
    const PlaylistTeile t = playlistTeile(pfad);
    auto* item = new QTreeWidgetItem(QStringList{t.name, t.ordner, t.davor});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    return item;
}

} // namespace

QString Ausgabebox::playlistOrdner() const
{
    return ProgrammPfad + QStringLiteral("Playlist/");
}

QString Ausgabebox::playlistDatei() const
{
    // The file the loaded playlist came from, as long as it is the one PlaylistName names
    // (the song search names its own list without loading it from elsewhere).
    if (!m_playlistDatei.isEmpty() && QFileInfo(m_playlistDatei).fileName() == PlaylistName)
        return m_playlistDatei;
    return playlistOrdner() + PlaylistName;
}

void Ausgabebox::playlistKopfSetzen()
{
    lvwPlaylist->headerItem()->setText(0, playlistKopf(PlaylistName, lvwPlaylist->topLevelItemCount()));
}

void Ausgabebox::playlistAnzeigen(bool zeigen)
{
    if (mnuPlaylistAnzeigen)
        mnuPlaylistAnzeigen->setChecked(zeigen);
    lvwPlaylist->setVisible(zeigen);
    tabTexte->setVisible(!zeigen);
}

void Ausgabebox::playlistDateienZeigen()
{
    filPlaylist->clear();
    filPlaylist->addItems(musikDateien(playlistOrdner()));
}

void Ausgabebox::playlistEintraegeAnhaengen(const QStringList& pfade)
{
    QList<QTreeWidgetItem*> neu;
    neu.reserve(pfade.size());
    for (const QString& pfad : pfade)
        neu << playlistEintrag(pfad);
    lvwPlaylist->addTopLevelItems(neu);
    if (!neu.isEmpty())
        lvwPlaylist->scrollToItem(neu.last());
    playlistKopfSetzen();
    m_player->onPlaylistChanged();
}

void Ausgabebox::PlaylistSpeichern()
{
    playlistSichern();
}

bool Ausgabebox::playlistAenderbar(const QString& titel)
{
    const QString datei = playlistDatei();
    if (PlaylistName.isEmpty() || !(m_playlistStand.gekuerzt(datei) || klang::wasCutOnRead(datei)))
        return true;
    kit::MsgFenn(this, QStringLiteral("Die Playlist „") + PlaylistName + QStringLiteral("“ bleibt, wie sie ist.")
                           + QStringLiteral("\n\n") + playlistGekuerztGrund(),
                 3, 0, titel, 1, 0xC0E0FF, MeldungText);
    return false;
}

Ausgabebox::FremdeAenderung Ausgabebox::playlistFremdeAenderung(const QString& datei)
{
    if (!m_playlistStand.gilt(datei) || m_playlistStand.unveraendert())
        return FremdeAenderung::Keine;
    // Another program wrote into the file: what it wrote is not dropped unasked.
    const QString wahl = kit::MsgFenn(
        this,
        QStringLiteral("Die Playlist-Datei „") + QFileInfo(datei).fileName()
            + QStringLiteral("“ wurde geändert, seit sie hier geladen oder zuletzt gespeichert wurde, "
                             "wohl von einem anderen Programm.")
            + QStringLiteral("\n\n") + QStringLiteral("Ja: die Datei neu laden (die Änderung hier wird verworfen).")
            + QLatin1Char('\n')
            + QStringLiteral("Nein: die Datei mit der Playlist hier überschreiben (was das andere Programm "
                             "geschrieben hat, geht verloren).")
            + QLatin1Char('\n') + QStringLiteral("Exit: nichts schreiben."),
        32, 1, QStringLiteral("Playlist geändert"), 1, MeldungHintergrund, MeldungText);
    if (wahl == QLatin1String("Ja"))
        return playlistDateiUebernehmen(datei) ? FremdeAenderung::NeuGeladen : FremdeAenderung::Abgebrochen;
    return wahl == QLatin1String("Nein") ? FremdeAenderung::Ueberschreiben : FremdeAenderung::Abgebrochen;
}

Ausgabebox::PlaylistSchreiben Ausgabebox::playlistGanzSchreiben(const QString& datei, const QStringList& zeilen,
                                                                  const QString& titel, bool ueberschreiben)
{
    QString fehler;
    if (m_playlistStand.gekuerzt(datei)) {
        fehler = playlistGekuerztGrund();
    } else if (!ueberschreiben) {
        switch (playlistFremdeAenderung(datei)) {
        case FremdeAenderung::Keine:
        case FremdeAenderung::Ueberschreiben:
            break;
        case FremdeAenderung::NeuGeladen:
            return PlaylistSchreiben::NeuGeladen;
        case FremdeAenderung::Abgebrochen:
            return PlaylistSchreiben::Abgebrochen;
        }
    }
    int nummer = 0;
    if (fehler.isEmpty()) {
        vb::HourglassGuard sanduhr;
        fehler = playlistDateiSchreiben(datei, zeilen, &nummer);
    }
    const auto nichtGespeichert = [](const QString& pfad, const QString& grund) {
        return QStringLiteral("Die Playlist konnte nicht gespeichert werden:") + QLatin1Char('\n') + pfad
               + QStringLiteral("\n\n") + grund;
    };
    const QString meldung = nichtGespeichert(datei, fehler);
    const bool schreibgeschuetzt = nummer == EROFS || nummer == EACCES || nummer == EPERM;
    if (!fehler.isEmpty() && schreibgeschuetzt && QFileInfo(datei).absolutePath() != QFileInfo(playlistOrdner()).absolutePath()) {
        // The list's own place takes nothing (a CD, a write-protected stick, a folder of
        // someone else): the changed list may stay in the playlist folder instead.
        const QString frei = freierPlaylistName(playlistOrdner(), QFileInfo(datei).fileName());
        const QString wahl = kit::MsgFenn(this,
                                          meldung + QStringLiteral("\n\n")
                                              + QStringLiteral("Die geänderte Playlist im Playlist-Ordner als „") + frei
                                              + QStringLiteral("“ speichern?"),
                                          22, 1, titel, 1, FehlerHintergrund, MeldungText);
        if (wahl != QLatin1String("Ja"))
            return PlaylistSchreiben::Fehlgeschlagen;
        const QString ziel = playlistOrdner() + frei;
        const QString zweiterFehler = playlistDateiSchreiben(ziel, zeilen);
        if (!zweiterFehler.isEmpty()) {
            kit::MsgFenn(this, nichtGespeichert(ziel, zweiterFehler), 4, 0, titel, 1, FehlerHintergrund, MeldungText);
            return PlaylistSchreiben::Fehlgeschlagen;
        }
        PlaylistName = frei;
        m_playlistDatei = ziel;
        m_playlistStand.erfassen(ziel, klang::fileStamp(ziel), playlistEintraege(zeilen), zeilen.size(), false);
        return PlaylistSchreiben::Geschrieben;
    }
    if (!fehler.isEmpty()) {
        kit::MsgFenn(this, meldung, 4, 0, titel, 1, FehlerHintergrund, MeldungText);
        return PlaylistSchreiben::Fehlgeschlagen;
    }
    m_playlistStand.erfassen(datei, klang::fileStamp(datei), playlistEintraege(zeilen), zeilen.size(), false);
    return PlaylistSchreiben::Geschrieben;
}

bool Ausgabebox::playlistSichern(const std::function<void()>& nachNeuLaden, bool ueberschreiben)
{
    if (PlaylistName.isEmpty())
        return true; // no list file to write into
    PlaylistGeaendert = false;
    QStringList zeilen;
    zeilen.reserve(lvwPlaylist->topLevelItemCount());
    for (int i = 0; i < lvwPlaylist->topLevelItemCount(); ++i)
        zeilen << playlistPfad(lvwPlaylist->topLevelItem(i));
    // Only into the list's own file: never into another one, whatever is about to be opened.
    const QString datei = playlistDatei();
    PlaylistSchreiben e = playlistGanzSchreiben(datei, zeilen, QStringLiteral("Ausgabebox_PlaylistSpeichern"),
                                                ueberschreiben);
    if (e == PlaylistSchreiben::NeuGeladen && nachNeuLaden) {
        nachNeuLaden();
        PlaylistGeaendert = false;
        zeilen.clear();
        for (int i = 0; i < lvwPlaylist->topLevelItemCount(); ++i)
            zeilen << playlistPfad(lvwPlaylist->topLevelItem(i));
        e = playlistGanzSchreiben(datei, zeilen, QStringLiteral("Ausgabebox_PlaylistSpeichern"));
    }
    const bool gesichert = e == PlaylistSchreiben::Geschrieben || e == PlaylistSchreiben::NeuGeladen;
    if (!gesichert)
        PlaylistGeaendert = true; // the view still differs from its file
    playlistKopfSetzen();
    playlistDateienZeigen();
    return gesichert;
}

bool Ausgabebox::geaendertePlaylistSichern(const QString& frage)
{
    if (!PlaylistGeaendert || playlistSichern())
        return true;
    // Its own file refused it (the box said why): the user decides, nothing goes elsewhere.
    const QString wahl = kit::MsgFenn(this,
                                      QStringLiteral("Die Änderungen an der Playlist „") + PlaylistName
                                          + QStringLiteral("“ sind nicht gespeichert.") + QStringLiteral("\r\n\r\n") + frage,
                                      22, 2, QStringLiteral("Sicherheitsabfrage"), 1, MeldungHintergrund, MeldungText);
    return wahl == QLatin1String("Ja");
}

void Ausgabebox::mnuTrackInPlaylist_Click()
{
    mnuPlaylistAufnehmen_Click();
}

void Ausgabebox::mnuPlaylistAufnehmen_Click()
{
    if (PlaylistName.isEmpty()) {
        kit::MsgFenn(this,
                     QStringLiteral("Vergeben Sie zuerst einen Namen für eine neue Playlist,") + QStringLiteral("\r\n")
                         + QStringLiteral("oder laden Sie eine bestehenden Playlist."),
                     1, 0, QStringLiteral("Kein Playlist vorhanden"), 1, MeldungHintergrund, MeldungText);
        return;
    }
    const QString titel = QStringLiteral("Ausgabebox_mnuPlaylistAufnehmen_Click");
    if (!playlistAenderbar(titel))
        return;
    vb::HourglassGuard sanduhr;
    QStringList pfade;
    for (int i = 0; i < filTrack->count(); ++i) {
        if (filTrack->item(i)->isSelected())
            pfade << m_trackQuelle->path(i);
    }
    pfade.removeAll(QString());
    const QString datei = playlistDatei();
    // The list must stay readable whole: its lines now, as known or as the file holds them.
    const bool unveraendert = m_playlistStand.gilt(datei) && m_playlistStand.unveraendert();
    qsizetype zeilenJetzt = unveraendert ? m_playlistStand.zeilen() : 0;
    qint64 bytesJetzt = unveraendert ? m_playlistStand.groesse() : 0;
    if (!unveraendert && QFileInfo::exists(datei)) {
        const PlaylistLesung l = playlistDateiLesen(datei);
        zeilenJetzt = l.gekuerzt() ? PlaylistGrenzen.maxLines + 1 : l.zeilen;
        bytesJetzt = QFileInfo(datei).size();
    }
    if (const QString grund = playlistZuwachsGrund(zeilenJetzt, bytesJetzt, pfade); !grund.isEmpty()) {
        kit::MsgFenn(this, grund, 3, 0, titel, 1, 0xC0E0FF, MeldungText);
        return;
    }
    if (!PlaylistGeaendert) {
        // The new lines go at the end of the file as it is: what another program (a text
        // editor, a second player) wrote into it meanwhile stays.
        QDir().mkpath(QFileInfo(datei).absolutePath());
        if (klang::appendLinesInPlace(datei, pfade, klang::LineFormat::Utf8Lf)) {
            if (unveraendert)
                m_playlistStand.angehaengt(pfade);
            playlistEintraegeAnhaengen(pfade);
            playlistDateienZeigen();
            return;
        }
        // The file's encoding cannot take a new path (the list is written anew, UTF-8), or
        // the file takes nothing: the whole write below says why, and on a medium that is
        // write-protected offers the playlist folder.
    }
    // The view differs from its file (a change not saved yet), the file needs another
    // encoding or cannot be written: file and view become the view's items and the new ones.
    QStringList zeilen;
    for (int i = 0; i < lvwPlaylist->topLevelItemCount(); ++i)
        zeilen << playlistPfad(lvwPlaylist->topLevelItem(i));
    zeilen << pfade;
    switch (playlistGanzSchreiben(datei, zeilen, titel)) {
    case PlaylistSchreiben::Geschrieben:
        PlaylistGeaendert = false;
        playlistEintraegeAnhaengen(pfade);
        break;
    case PlaylistSchreiben::NeuGeladen: // the file as another program left it; nothing added
    case PlaylistSchreiben::Abgebrochen:
    case PlaylistSchreiben::Fehlgeschlagen:
        break;
    }
    playlistDateienZeigen();
}

void Ausgabebox::playlistUebernehmen()
{
    // Shown, switched to and ready at item 1 (after a load or a new playlist).
    playlistAnzeigen(true);
    playlistKopfSetzen();
    m_player->setAktuellerTrack(1);
    m_player->setPlaylistModus(true);
    AlleHakenGesetzt = true;
    if (mnuPlaylistHaken)
        mnuPlaylistHaken->setText(QStringLiteral("Alle &Häkchen an/aus"));
    m_player->onPlaylistChanged();
}

void Ausgabebox::mnuPlaylistNeu_Click()
{
    tabTexte->setCurrentIndex(4);
    if (!geaendertePlaylistSichern(QStringLiteral("Trotzdem eine neue Playlist anlegen? Die Änderungen gehen dann verloren.")))
        return;
    imgStop_Click();
    QString name;
    for (;;) {
        const QString antwort = kit::InputFenn(this, QStringLiteral("Namen der Playlist eingeben."),
                                               QStringLiteral("Neue Playlist"), QString());
        if (antwort.isEmpty()) {
            if (!kit::InputFennBestaetigt())
                return; // Exit: no new playlist
            kit::MsgFenn(this,
                         QStringLiteral("Ein Name nur aus Leerzeichen kann nicht als Dateiname einer Playlist dienen. "
                                        "Bitte einen Namen eingeben."),
                         3, 0, QStringLiteral("Hinweis"), 1, 0xC0E0FF, MeldungText);
            continue;
        }
        QString fehler;
        name = playlistDateiname(antwort, &fehler);
        if (name.isEmpty()) {
            kit::MsgFenn(this, fehler, 3, 0, QStringLiteral("Hinweis"), 1, 0xC0E0FF, MeldungText);
            continue;
        }
        const QString ziel = playlistOrdner() + name;
        if (!QFileInfo::exists(ziel))
            break;
        const QString wahl = kit::MsgFenn(this,
                                          QStringLiteral("Diese Playlist existiert bereits, überschreiben?")
                                              + QStringLiteral("\r\n\r\n") + antwort + QStringLiteral("\r\n"),
                                          22, 2, QStringLiteral("Sicherheitshinweis"), 1, MeldungHintergrund,
                                          MeldungText);
        // Only "Ja" replaces the old list; a box closed without an answer asks again.
        if (wahl != QLatin1String("Ja"))
            continue;
        if (!klang::moveToTrash(ziel)) {
            kit::MsgFenn(this, QStringLiteral("Die alte Playlist ließ sich nicht in den Papierkorb legen:") + QLatin1Char(' ') + ziel,
                         4, 0, QStringLiteral("Ausgabebox_mnuPlaylistNeu_Click"), 1,
                         FehlerHintergrund, MeldungText);
            return;
        }
        break;
    }
    PlaylistName = name;
    m_playlistDatei = playlistOrdner() + name;
    m_playlistStand.neu(m_playlistDatei);
    PlaylistGeaendert = false;
    lvwPlaylist->clear();
    playlistUebernehmen();
}

void Ausgabebox::mnuPlaylistLaden_Click()
{
    tabTexte->setCurrentIndex(4);
    const bool ohneDialog = LadenOhneDialog;
    LadenOhneDialog = false;
    const QString ladeziel = std::exchange(m_ladeziel, QString());
    if (SongSucheAktiv) {
        // The song search's hits are in the view: they go into its own list first, a list
        // made anew, not the one its file held.
        m_playlistStand.vergessen();
        if (PlaylistGeaendert && !playlistSichern())
            return; // the hits stay in the view; the box said why
    } else if (!geaendertePlaylistSichern(
                   QStringLiteral("Trotzdem eine andere Playlist laden? Die Änderungen gehen dann verloren."))) {
        return;
    }
    imgStop_Click();
    QString datei;
    if (ohneDialog) {
        datei = ladeziel.isEmpty() ? playlistOrdner() + PlaylistName : ladeziel;
    } else if (SongSucheAktiv) {
        datei = playlistDatei();
    } else {
        datei = playlistDialog ? playlistDialog()
                               : QFileDialog::getOpenFileName(this, QStringLiteral("Playlist laden"), playlistOrdner(),
                                                              QStringLiteral("Playlist (*.txt);;alle Dateien (*)"));
        if (datei.isEmpty())
            return; // cancelled: the open playlist stays
    }
    if (!playlistDateiUebernehmen(datei))
        return; // the open list, its name and its file stay as they were
    playlistUebernehmen();
    m_player->setStilAusgeschlossen(false);
}

bool Ausgabebox::playlistDateiUebernehmen(const QString& datei)
{
    PlaylistLesung gelesen;
    {
        vb::HourglassGuard sanduhr;
        gelesen = playlistDateiLesen(datei);
    }
    if (!gelesen.ok) {
        kit::MsgFenn(this, QStringLiteral("Die Playlist konnte nicht gelesen werden:") + QLatin1Char('\n') + datei
                               + QStringLiteral("\n\n") + gelesen.fehler,
                     4, 0, QStringLiteral("Ausgabebox_mnuPlaylistLaden_Click"), 1, FehlerHintergrund, MeldungText);
        return false;
    }
    {
        vb::HourglassGuard sanduhr;
        playlistLesen(gelesen.eintraege);
    }
    // Only a list that was read takes the name: later saves go to the file it came from.
    PlaylistName = QFileInfo(datei).fileName();
    m_playlistDatei = datei;
    m_playlistStand.erfassen(datei, gelesen.stempel, gelesen.eintraege, gelesen.zeilen, gelesen.gekuerzt());
    PlaylistGeaendert = false;
    playlistKopfSetzen();
    m_player->onPlaylistChanged();
    m_player->setAktuellerTrack(std::min(m_player->aktuellerTrack(), lvwPlaylist->topLevelItemCount()));
    if (!gelesen.hinweis.isEmpty())
        kit::MsgFenn(this, gelesen.hinweis, 3, 0, QStringLiteral("Playlist laden"), 1, MeldungHintergrund, MeldungText);
    return true;
}

void Ausgabebox::playlistLesen(const QStringList& eintraege)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(eintraege.size());
    for (const QString& zeile : eintraege)
        items << playlistEintrag(zeile);
    lvwPlaylist->clear();
    lvwPlaylist->addTopLevelItems(items);
}

void Ausgabebox::mnuPlaylistAnzeigen_Click()
{
    if (PlaylistGeaendert)
        PlaylistSpeichern();
    // The view's own state decides (the menu mark has already flipped when it is clicked).
    if (!lvwPlaylist->isHidden()) {
        playlistAnzeigen(false);
        return;
    }
    if (PlaylistName.isEmpty())
        mnuPlaylistLaden_Click();
    playlistAnzeigen(true);
}

void Ausgabebox::mnuPlaylistHaken_Click()
{
    AlleHakenGesetzt = !AlleHakenGesetzt;
    const Qt::CheckState zustand = AlleHakenGesetzt ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvwPlaylist->topLevelItemCount(); ++i)
        lvwPlaylist->topLevelItem(i)->setCheckState(0, zustand);
    if (mnuPlaylistHaken)
        mnuPlaylistHaken->setText(QStringLiteral("Alle &Häkchen an/aus"));
}

void Ausgabebox::mnuPlaylistKill_Click()
{
    const QList<QTreeWidgetItem*> gewaehlt = lvwPlaylist->selectedItems();
    // A list read only in part is never written: nothing leaves the view that its file keeps.
    if (!gewaehlt.isEmpty() && !playlistAenderbar(QStringLiteral("Ausgabebox_mnuPlaylistKill_Click")))
        return;
    if (!gewaehlt.isEmpty()) {
        QTreeWidgetItem* erstes = lvwPlaylist->currentItem() && lvwPlaylist->currentItem()->isSelected()
                                      ? lvwPlaylist->currentItem()
                                      : gewaehlt.first();
        const QString wahl = kit::MsgFenn(this,
                                          QStringLiteral("Lied aus der Playlist entfernen?") + QStringLiteral("\r\n\r\n")
                                              + erstes->text(0),
                                          22, 1, QStringLiteral("Sicherheitsabfrage"), 1, MeldungHintergrund, MeldungText);
        // Only "Ja" removes: "Nein" and a box closed without an answer keep the list.
        if (wahl != QLatin1String("Ja"))
            return;
        QList<int> zeilen;
        for (QTreeWidgetItem* item : gewaehlt)
            zeilen << lvwPlaylist->indexOfTopLevelItem(item);
        std::sort(zeilen.begin(), zeilen.end());
        for (auto it = zeilen.crbegin(); it != zeilen.crend(); ++it)
            delete lvwPlaylist->takeTopLevelItem(*it);
        m_listenWahl->playlistEintraegeEntfernt(zeilen);
    }
    PlaylistSpeichern();
}

void Ausgabebox::mnuLiedLang_Click()
{
    QString pfad;
    QString name;
    const int t = m_player->aktuellerTrack();
    if (m_player->playlistModus()) {
        const QTreeWidgetItem* item = lvwPlaylist->topLevelItem(t - 1);
        if (!item)
            return;
        pfad = playlistPfad(item);
        name = item->text(0);
    } else {
        if (t < 0 || t >= filTrack->count())
            return;
        pfad = m_trackQuelle->path(t);
        name = filTrack->item(t)->text();
    }
    double sekunden = -1;
    {
        vb::HourglassGuard sanduhr;
        sekunden = klang::media::LiedLaenge(pfad);
    }
    kit::MsgFenn(this, liedlaengeText(name, sekunden), 1, 0, QStringLiteral("Liedlänge messen"), 1, MeldungHintergrund,
                 MeldungText);
}

} // namespace klang::player
