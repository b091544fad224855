// Playback in the main window: the transport buttons, the engine choice and the pause
// between tracks, the track list and the playlist as play sources, the video window.

#include "player/catalogue/AusgabeboxWiedergabe.h"
#include "player/catalogue/Fensterlayout.h"

#include "kit/MsgFenn.h"
#include "player/catalogue/Ausgabebox.h"
#include "player/catalogue/PlaylistQuelle.h"
#include "kit/ImageButton.h"
#include "player/playback/frmMiniPlayer.h"
#include "player/playback/frmWinMediaPlayer.h"
#include "player/playback/Trackinfo.h"
#include "player/catalogue/detail/Bildbereich.h"
#include "platform/media/MediaEngine.h"
#include "platform/media/MediaPlayerControl.h"
#include "platform/shell/Shell.h"
#include "platform/vbcompat/VbCompat.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace klang::player {

using klang::vb::twipsToPixels;

// ---------------------------------------------------------------------------------------
// What the player shows

void WiedergabeOberflaeche::setPauseSymbol(bool paused)
{
    // Only a pair of pause buttons is switched: index 0 (the pause symbol) shows while playing,
    // index 1 (the paused look) while paused, so exactly one is visible; any other size of
    // imgPause leaves the buttons untouched.
    if (m_fenster->imgPause.size() == 2) {
        m_fenster->imgPause[0]->setVisible(!paused);
        m_fenster->imgPause[1]->setVisible(paused);
    }
    // The mini player mirrors the symbol only while it exists and is visible; a hidden one is not
    // updated here.
    if (frmMiniPlayer* mini = m_fenster->miniPlayer(); mini && mini->isVisible())
        mini->pauseSymbol(paused);
}

// The seconds left of the pause between tracks reach only a visible mini player; the main window
// shows no countdown from this call.
void WiedergabeOberflaeche::showPauseCountdown(int secondsLeft)
{
    if (frmMiniPlayer* mini = m_fenster->miniPlayer(); mini && mini->isVisible())
        mini->pauseCountdown(secondsLeft);
}

void WiedergabeOberflaeche::resetCaptions()
{
    // The base class resets its own captions first; the mini player's caption is then reset even
    // when it is hidden, unlike the visibility-checked calls above.
    SpielerOberflaeche::resetCaptions();
    if (frmMiniPlayer* mini = m_fenster->miniPlayer())
        mini->captionZuruecksetzen();
}

void WiedergabeOberflaeche::setTimer3(bool on)
{
    // Timer3 belongs to the mini player, so without one there is nothing to start or stop and the
    // call does nothing.
    frmMiniPlayer* mini = m_fenster->miniPlayer();
    if (!mini)
        return;
    if (on)
        mini->Timer3.start();
    else
        mini->Timer3.stop();
}

void WiedergabeOberflaeche::showVideoWindow(bool visible)
{
    // Showing also raises the video window above the others; hiding only hides it and does not
    // stop anything by itself.
    frmWinMediaPlayer* video = m_fenster->videofenster();
    if (visible) {
        video->show();
        video->raise();
    } else {
        video->hide();
    }
}

void WiedergabeOberflaeche::setMediaPlayerGeometry(int /*topTwips*/, int /*heightTwips*/)
{
    // The place is the window's (the picture area); whether a picture shows at all follows
    // chkVisualisierung, which the window reads when the player is shown.
    m_fenster->medienplayerZeigen(m_fenster->medienplayerGewuenscht());
}

// Without an embedded MediaPlayer1 the full-screen request is dropped.
void WiedergabeOberflaeche::setMediaPlayerFullScreen(bool on)
{
    if (m_fenster->MediaPlayer1)
        m_fenster->MediaPlayer1->setFullScreen(on);
}

// Both picture labels keep their width and take the new height, converted from twips to pixels; a
// label that is null is skipped.
void WiedergabeOberflaeche::setPictureHeight(int twips)
{
    for (QLabel* bild : {m_fenster->imgBildpfad, m_fenster->Bild1}) {
        if (bild)
            bild->resize(bild->width(), twipsToPixels(twips));
    }
}

void WiedergabeOberflaeche::cmdPlayAsso(const QString& path)
{
    // The program the desktop's MIME defaults name for the file, started with the file; the
    // music folder may hold programs and installers too, and those are never handed on.
    const QString verweigert = klang::refusalForDesktop(path);
    // A non-empty refusal text means the file is of a kind never handed on: the reason is shown as
    // a warning and nothing is started.
    if (!verweigert.isEmpty()) {
        kit::MsgFenn(m_fenster, verweigert, 3, 0, QStringLiteral("Ausgabebox_cmdPlayAsso_Click"), 1,
                     kit::WarningBackColor, kit::DialogForeColor);
        return;
    }
    const QString programm = klang::associatedProgram(path);
    // An empty program name means no associated application was found for the file type; only the
    // file name, not the path, is shown.
    if (programm.isEmpty()) {
        kit::MsgFenn(m_fenster,
                     QStringLiteral("Keine assoziierte Anwendung zu diesem Dateityp ermittelt.\r\n\r\n")
                         + QFileInfo(path).fileName(),
                     3, 0, QStringLiteral("Ausgabebox_cmdPlayAsso_Click"), 1, kit::WarningBackColor,
                     kit::DialogForeColor);
        return;
    }
    // The whole path: a relative one beginning with "-" would read as an option to the program.
    QString fehler;
    // On failure startProgram fills fehler, which is then shown as an error under the click
    // handler's title.
    if (!klang::startProgram(programm, {QFileInfo(path).absoluteFilePath()}, &fehler))
        kit::Fehlermeldung(m_fenster, QStringLiteral("Ausgabebox_cmdPlayAsso_Click"), fehler);
}

void WiedergabeOberflaeche::showInfoTrackButton(bool visible)
{
    m_fenster->cmdInfoTrack->setVisible(visible);
    // Raising puts the button above its sibling widgets in the same parent, so it is not covered
    // when shown.
    if (visible)
        m_fenster->cmdInfoTrack->raise();
}

// The filter object's Qt parent is besitzer, so it is deleted together with its owner, and the
// filter stays installed on ziel until then.
Ereignisweiche::Ereignisweiche(QObject* ziel, Funktion funktion, QObject* besitzer)
    : QObject(besitzer)
    , m_funktion(std::move(funktion))
{
    ziel->installEventFilter(this);
}

bool Ereignisweiche::eventFilter(QObject* watched, QEvent* event)
{
    // The function sees each event of the watched object first; returning true swallows the event,
    // false passes it on to QObject's default handling.
    return m_funktion(event) || QObject::eventFilter(watched, event);
}

bool pauseBrauchtBestaetigung(const QString& antwort)
{
    // Only a value above 60 seconds needs confirmation: "90" gives 90 and asks, "60" gives 60 and
    // is taken as it is.
    return klang::vb::Val(antwort) > 60;
}

void Ausgabebox::medienplayerZeigen(bool sichtbar)
{
    // The wish is stored even when no MediaPlayer1 exists, so medienplayerGewuenscht reports it
    // later, as setMediaPlayerGeometry uses it.
    m_medienplayerGewuenscht = sichtbar;
    if (!MediaPlayer1)
        return;
    // Visible only when wished and, if the chkVisualisierung box exists, when it is checked; a
    // missing box does not block the picture.
    MediaPlayer1->setVisible(sichtbar && (!chkVisualisierung || chkVisualisierung->isChecked()));
    // Raised only when it actually became visible, so it sits above the picture labels of the
    // picture area.
    if (MediaPlayer1->isVisible())
        MediaPlayer1->raise();
}

// ---------------------------------------------------------------------------------------
// Building and connecting

void Ausgabebox::wiedergabeVerbinden()
{
    // All transport buttons get the same parent as imgStart, so their twips positions are relative
    // to that widget.
    QWidget* zentral = imgStart->parentWidget();
    // Builds one square button at transport slot platz: left edge from transportLinks(platz), top
    // from TransportObenTwips, side TransportKnopfTwips, each converted from twips to pixels.
    auto knopf = [&](const QString& name, int platz, const QString& tip, const QString& text) {
        auto* b = new kit::ImageButton(zentral, name, tip, text);
        b->setGeometry(twipsToPixels(transportLinks(platz)), twipsToPixels(TransportObenTwips),
                       twipsToPixels(TransportKnopfTwips), twipsToPixels(TransportKnopfTwips));
        return b;
    };
    // imgPause(0) shows the pause symbol, imgPause(1) the paused look; one of them is visible.
    imgPause = {knopf(QStringLiteral("imgPause_0"), 4, QStringLiteral(" Pause "), QStringLiteral("❚❚")),
                knopf(QStringLiteral("imgPause_1"), 4, QStringLiteral(" Weiter "), QStringLiteral("▷"))};
    // Both pause buttons share slot 4; hiding index 1 at start matches the not-paused state that
    // setPauseSymbol keeps.
    imgPause[1]->setVisible(false);
    imgResume = knopf(QStringLiteral("imgResume"), 5, QStringLiteral(" Resume "), QStringLiteral("↻"));
    imgVorBack = {knopf(QStringLiteral("imgVorBack_0"), 6, QStringLiteral(" zurück "), QStringLiteral("«")),
                  knopf(QStringLiteral("imgVorBack_1"), 7, QStringLiteral(" vor "), QStringLiteral("»"))};
    imgLiedzufall = knopf(QStringLiteral("imgLiedzufall"), 8, QStringLiteral(" Tonträger u. Song zufällig "),
                          QStringLiteral("?"));
    // Each lambda captures its own index, though imgPause_Click ignores it and the controller
    // decides from its own state.
    for (int i = 0; i < 2; ++i) {
        connect(imgPause[i], &QToolButton::clicked, this, [this, i] { imgPause_Click(i); });
        connect(imgVorBack[i], &QToolButton::clicked, this, [this, i] { imgVorBack_Click(i); });
    }
    // imgPosAB(0) idle, (1) A set and waiting for B, (2) repeating.
    imgPosAB = {knopf(QStringLiteral("imgPosAB_0"), 9, QStringLiteral(" Pos A-B "), QStringLiteral("A-B")),
                knopf(QStringLiteral("imgPosAB_1"), 9, QStringLiteral(" Pos B "), QStringLiteral("A…")),
                knopf(QStringLiteral("imgPosAB_2"), 9, QStringLiteral(" exit Pos A-B "), QStringLiteral("⟲"))};
    // The three A-B buttons share slot 9; abSymbole shows just the one that matches the
    // controller's state.
    for (int i = 0; i < 3; ++i)
        connect(imgPosAB[i], &QToolButton::clicked, this, [this, i] { imgPosAB_Click(i); });
    connect(m_player.get(), &PlayerController::abZustandChanged, this, &Ausgabebox::abSymbole);
    // Called once right away so the buttons show the current state before any abZustandChanged
    // signal arrives.
    abSymbole();
    connect(imgResume, &QToolButton::clicked, this, &Ausgabebox::imgResume_Click);
    connect(imgLiedzufall, &QToolButton::clicked, this, &Ausgabebox::imgLiedzufall_Click);

    // The play-mode boxes with their captions and tips; the refinements wait for a main mode.
    const struct { QCheckBox* box; const char* text; const char* tip; } boxen[] = {
        {chkAlleTracks, "Alle", " Alle Titel dieses Tonträgers abspielen "},
        {chkMarkTracks, "sel. Tracks", ""},
        {chkShuffle, "Shuffle", " Tonträger u. Song zufällig wählen "},
        {chkTracksZufaellig, "Zufällig", " Zufällig die Titel auswählen "},
        {chkTracksAnspielen, "Anspielen", " Titel anspielen "},
        {chkRepeat, "Repeat", " wiederholen "},
        {chkVisualisierung, "Visual", ""},
        {chkVollbild, "Vollbild", " Vollbild "}};
    for (const auto& b : boxen) {
        // Captions and tips are read as UTF-8 because some of them hold umlauts; an empty tip
        // clears any tip the box had.
        b.box->setText(QString::fromUtf8(b.text));
        b.box->setToolTip(QString::fromUtf8(b.tip));
    }
    modusBoxenAbgleichen();

    // The menu action is looked up by object name; if no child has that name, no handler is
    // connected.
    if (QAction* pause = findChild<QAction*>(QStringLiteral("mnuPauseZwischenTracks")))
        connect(pause, &QAction::triggered, this, &Ausgabebox::mnuPauseZwischenTracks_Click);

    // The track tools beside the title bar and the embedded player's events.
    cmdInfoTrack = new QPushButton(cmdPlayAsso->parentWidget());
    // Placed directly left of cmdPlayAsso with the same size and top, and hidden until
    // showInfoTrackButton shows it.
    cmdInfoTrack->setObjectName(QStringLiteral("cmdInfoTrack"));
    cmdInfoTrack->setText(QStringLiteral("Track-Info"));
    cmdInfoTrack->setGeometry(cmdPlayAsso->x() - cmdPlayAsso->width(), cmdPlayAsso->y(), cmdPlayAsso->width(),
                              cmdPlayAsso->height());
    cmdInfoTrack->setVisible(false);
    connect(cmdInfoTrack, &QPushButton::clicked, this, &Ausgabebox::cmdInfoTrack_Click);
    connect(cmdPlayAsso, &QPushButton::clicked, this, &Ausgabebox::cmdPlayAsso_Click);
    connect(MediaPlayer1, &klang::media::MediaPlayerControl::PlayStateChange, this,
            &Ausgabebox::MediaPlayer1_PlayStateChange);
    // Only the button number is passed on; the other mouse-up arguments are dropped.
    connect(MediaPlayer1, &klang::media::MediaPlayerControl::MouseUp, this,
            [this](int button, int, double, double) { MediaPlayer1_MouseUp(button); });

    // The video window's buttons call the same rules; closing it stops playback.
    m_videofenster->setSpieler(m_player.get());

    // The minimised window's caption scrolls what plays.
    Laufschrift::Anbindung lauf;
    // The scrolling caption takes its text per round from the controller, writes it into the
    // window title, runs only while the window is minimised and asks the controller whether the
    // title has ended.
    lauf.text = [this](int runde) { return m_player->laufschriftText(runde); };
    lauf.titel = [this](const QString& text) { setWindowTitle(laufschrifttext::fensterTitel(text)); };
    lauf.darfLaufen = [this] { return isMinimized(); };
    lauf.titelBeendet = [this] { return m_player->titelBeendet(); };
    Timer2.setAnbindung(std::move(lauf));

    m_wiedergabeFilter = std::make_unique<QObject>();
    // The playlist source wraps lvwPlaylist and is handed to the controller as a raw pointer,
    // while this window keeps ownership through the unique pointers; the same holds for the
    // interface object below.
    m_playlistQuelle = std::make_unique<PlaylistQuelle>(lvwPlaylist);
    m_player->setPlaylist(m_playlistQuelle.get());
    m_wiedergabeUi = std::make_unique<WiedergabeOberflaeche>(this);
    m_player->setUi(m_wiedergabeUi.get());
}

// ---------------------------------------------------------------------------------------
// Transport

void Ausgabebox::imgPause_Click(int /*index*/)
{
    // The button index is ignored: the controller toggles pause from its own state.
    m_player->imgPause_Click();
}

void Ausgabebox::imgPosAB_Click(int /*index*/)
{
    m_player->imgPosAB_Click();
}

void Ausgabebox::cmdInfoTrack_Click()
{
    // The player that holds the track: the video window's for pictures and videos.
    const klang::media::MediaPlayerControl* player =
        m_player->videofensterAktiv() ? m_videofenster->WindowsMediaPlayer1 : MediaPlayer1;
    kit::MsgFenn(this, trackInfoText(player->currentMedia()), 1, 0, QStringLiteral("Track-Info"), 1,
                 kit::DialogBackColor, kit::DialogForeColor);
}

void Ausgabebox::cmdPlayAsso_Click()
{
    m_player->cmdPlayAsso_Click();
}

void Ausgabebox::MediaPlayer1_PlayStateChange(int newState)
{
    // Full screen is asked for again whenever the medium starts playing.
    if (chkVollbild->isChecked() && newState == int(klang::media::PlayState::Playing))
        MediaPlayer1->setFullScreen(true);
}

void Ausgabebox::MediaPlayer1_MouseUp(int button)
{
    // Button 2 opens the picture area's menu at the cursor with image copying as its default
    // action; every other button goes to the controller.
    if (button == 2) {
        QMenu* menue = bildbereich()->mnuBild;
        menue->setDefaultAction(bildbereich()->MenuBildkopieren);
        menue->popup(QCursor::pos());
        return;
    }
    m_player->MediaPlayer1_MouseUp(button);
}

void Ausgabebox::abSymbole()
{
    // Each A-B state shows exactly one of the three buttons: idle, waiting for B, or repeating.
    const AbZustand z = m_player->abWiederholung().zustand();
    imgPosAB[0]->setVisible(z == AbZustand::Aus);
    imgPosAB[1]->setVisible(z == AbZustand::WartetAufB);
    imgPosAB[2]->setVisible(z == AbZustand::Wiederholt);
}

void Ausgabebox::imgResume_Click()
{
    m_player->imgResume_Click();
}

void Ausgabebox::imgVorBack_Click(int index)
{
    m_player->imgVorBack_Click(index);
}

void Ausgabebox::imgLiedzufall_Click()
{
    m_player->imgLiedzufall_Click();
}

QString Ausgabebox::LaufenderTitel() const
{
    // The running title is the controller's play text; this window holds none of its own.
    return m_player->spielText();
}

void Ausgabebox::mnuPauseZwischenTracks_Click()
{
    // Asks until an answer is settled: an empty answer leaves without saving, and only a pause
    // above 60 seconds needs confirmation.
    for (;;) {
        const QString antwort = kit::InputFenn(
            this, QStringLiteral("Geben Sie die Wartezeit in Sekunden zwischen den einzelnen Tracks ein"),
            QStringLiteral("Pause zwischen den Tracks"), PlayerSettings::pauseZwischenTracks(),
            kit::DialogBackColor, kit::DialogForeColor);
        if (antwort.isEmpty())
            return;
        if (pauseBrauchtBestaetigung(antwort)) {
            const QString wahl = kit::MsgFenn(
                this, QStringLiteral("Die Wartezeit ist größer als 60 Sekunden, \r\nsoll diese Wartezeit übernommen werden?"),
                22, 2, QStringLiteral("Sicherheitsabfrage"), 1, kit::DialogBackColor, kit::DialogForeColor);
            // "Nein" asks for the seconds again, with the stored value offered once more.
            if (wahl == QLatin1String("Nein"))
                continue;
            if (wahl != QLatin1String("Ja"))
                return; // the box closed without an answer keeps the stored pause
        }
        // The answer text is saved as entered under "PauseZwischenTracks", and the loop ends.
        PlayerSettings::save(QStringLiteral("PauseZwischenTracks"), antwort);
        return;
    }
}

} // namespace klang::player
