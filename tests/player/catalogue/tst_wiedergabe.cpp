// Playback through the main window's own controls, on generated WAV and OGG files and a WAV
// behind an .mp3 name, played by the real mpv engines with null outputs.

#include "kit/TestHook.h"
#include "tests/player/catalogue/FensterUmgebung.h"
#include "player/catalogue/Ausgabebox.h"
#include "player/playback/frmWinMediaPlayer.h"
#include "player/catalogue/AusgabeboxWiedergabe.h"
#include "player/catalogue/Einstellungen.h"
#include "platform/media/MediaPlayerControl.h"
#include "platform/shell/Paths.h"
#include "platform/vbcompat/VbCompat.h"
#include "tests/support/CatalogueGenerator.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>

#include <mpv/client.h>

using namespace klang::player;

namespace {

// Writes the files of one music folder; names ending in ".ogg" are encoded by sox when it
// is there (a WAV otherwise), ".mp3" holds a WAV under a foreign name.
bool ordnerFuellen(const QString& ordner, const QStringList& namen, double sekunden)
{
    QDir().mkpath(ordner);
    klang::test::WavSpec spec;
    spec.seconds = sekunden;
    spec.channels = 1;
    spec.sampleRate = 22050;
    for (const QString& name : namen) {
        const QString ziel = ordner + name;
        // The .ogg branch runs only when sox is found on the PATH; without sox the .ogg name falls
        // to the else branch and gets a plain WAV, and an .mp3 name always does.
        if (name.endsWith(QLatin1String(".ogg")) && !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
            // sox converts from a temporary WAV in the same folder; with its fixed name only one
            // conversion can run at a time, and it is removed right after.
            const QString wav = ordner + QStringLiteral("tmp.wav");
            if (!klang::test::writeWav(wav, spec))
                return false;
            // QProcess::execute blocks until sox exits and returns its exit code, or a negative
            // value when sox could not start or crashed, so any nonzero result counts as a
            // failure.
            const int rc = QProcess::execute(QStringLiteral("sox"), {wav, ziel});
            // The temporary WAV goes whether or not sox succeeded, before the exit code is looked
            // at.
            QFile::remove(wav);
            if (rc != 0)
                return false;
        } else if (!klang::test::writeWav(ziel, spec)) {
            // The first failed write stops the loop; files written before it stay on disk.
            return false;
        }
    }
    // Reached only when every name in the list was written.
    return true;
}

// Encodes one second of mpv's built-in test pattern as a small AVI; false when this mpv
// cannot encode.
bool videoSchreiben(const QString& ziel)
{
    // A private mpv instance used only for encoding; every path past its creation ends in
    // mpv_terminate_destroy, including a failed initialisation.
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return false;
    const QByteArray pfad = ziel.toUtf8();
    // Options have to be set before mpv_initialize: "o" makes mpv write its output to this file
    // instead of playing it, "of" picks the AVI container, "ovc" the MPEG-4 video encoder, and
    // "ao" null opens no sound device.
    mpv_set_option_string(mpv, "o", pfad.constData());
    mpv_set_option_string(mpv, "of", "avi");
    mpv_set_option_string(mpv, "ovc", "mpeg4");
    mpv_set_option_string(mpv, "ao", "null");
    // Stays false unless an end-of-file event with reason EOF arrives.
    bool fertig = false;
    if (mpv_initialize(mpv) >= 0) {
        // The lavfi test source yields one second at 10 frames per second and 64x48 pixels, so
        // only about ten small frames have to be encoded.
        const char* befehl[] = {"loadfile", "av://lavfi:testsrc=duration=1:size=64x48:rate=10", nullptr};
        if (mpv_command(mpv, befehl) >= 0) {
            // Waits at most 100 rounds of 0.1 s, about ten seconds; a wait that times out returns
            // an event with no id, which just counts as one more round.
            for (int i = 0; i < 100 && !fertig; ++i) {
                const mpv_event* e = mpv_wait_event(mpv, 0.1);
                // An end for another reason, such as an error, leaves fertig false and the loop
                // goes on until its rounds run out.
                if (e->event_id == MPV_EVENT_END_FILE)
                    fertig = static_cast<const mpv_event_end_file*>(e->data)->reason == MPV_END_FILE_REASON_EOF;
            }
        }
    }
    mpv_terminate_destroy(mpv);
    // Success needs both a clean EOF and a non-empty output file; the instance is destroyed before
    // the size is read.
    return fertig && QFileInfo(ziel).size() > 0;
}

// A minimal catalogue record: band, a title made from the band ("Erlaubte Band" gives "Erlaubte
// Band Titel"), style and music folder.
QVariantMap satz(const QString& band, const QString& stil, const QString& pfad)
{
    return {{QStringLiteral("Band"), band}, {QStringLiteral("LPTitel"), band + QStringLiteral(" Titel")},
            {QStringLiteral("Stil"), stil}, {QStringLiteral("Musikpfad"), pfad}};
}

// Writes the bytes as given, replacing any existing file; true only when the open worked and every
// byte was written.
bool schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
}

} // namespace

// Each slot gets a fresh environment from init, builds its folders with musikAnlegen and its
// window with starten; the members below are reset by those two calls, so nothing carries over
// between slots.
class WiedergabeTest : public QObject
{
    Q_OBJECT
private:
    // Created in init and dropped in cleanup; QtTest runs both around every slot and every data
    // row.
    std::unique_ptr<FensterUmgebung> m_env;
    QString m_musik;   // the allowed record's folder
    QString m_pop;     // a record of an excluded style
    QString m_verboten; // a record of an excluded band
    // Every status text the player emitted since starten, in order; gespielt reads the starts from
    // it.
    QStringList m_status;

    // Three folders and a catalogue of exactly three records; the exclusion files name the style
    // "Pop" and the band "Verboten", so only the Rock record of "Erlaubte Band" stays playable.
    // Tests that need tracks to end by themselves pass short lengths, tests that act during
    // playback pass 3.0.
    void musikAnlegen(double sekunden)
    {
        const QString daten = m_env->path(QStringLiteral("daten"));
        m_musik = daten + QStringLiteral("/Musik/Erlaubt/");
        m_pop = daten + QStringLiteral("/Musik/Pop/");
        m_verboten = daten + QStringLiteral("/Musik/Verboten/");
        // Three tracks in sort order: 02 is an OGG only when sox exists, 03 is a WAV behind an
        // .mp3 name.
        QVERIFY(ordnerFuellen(m_musik, {QStringLiteral("01 eins.wav"), QStringLiteral("02 zwei.ogg"),
                                        QStringLiteral("03 drei.mp3")}, sekunden));
        QVERIFY(ordnerFuellen(m_pop, {QStringLiteral("p1.wav"), QStringLiteral("p2.wav")}, sekunden));
        QVERIFY(ordnerFuellen(m_verboten, {QStringLiteral("v1.wav")}, sekunden));
        const QString katalog = daten + QStringLiteral("/Archiv.mdb");
        // An empty catalogue first, so the three inserted records are the only ones a random start
        // can draw.
        QVERIFY(klang::test::writeEmptyCatalogue(katalog));
        QVERIFY(klang::test::insertCatalogueRecords(
            katalog, {satz(QStringLiteral("Popgruppe"), QStringLiteral("Pop"), m_pop),
                      satz(QStringLiteral("Erlaubte Band"), QStringLiteral("Rock"), m_musik),
                      satz(QStringLiteral("Verboten"), QStringLiteral("Jazz"), m_verboten)}));
        setOption(QStringLiteral("ArchivPfad"), katalog);
        // One name per line with CRLF endings; the first file lists a style, the second a band.
        QVERIFY(schreiben(klang::programmPfad() + QStringLiteral("AusschlussAbspielliste.ini"), "Pop\r\n"));
        QVERIFY(schreiben(klang::programmPfad() + QStringLiteral("BandAusschlussAbspielliste.ini"), "Verboten\r\n"));
    }

    std::unique_ptr<Ausgabebox> starten(bool winPlayer)
    {
        // The engine is stored as "True" or "False" before the window exists, so Form_Load reads
        // it; visualisierungUndEngine checks the same form after the menu toggle.
        setOption(QStringLiteral("WinMediaPlayer"), winPlayer ? QStringLiteral("True") : QStringLiteral("False"));
        auto w = std::make_unique<Ausgabebox>();
        w->Form_Load();
        w->show();
        // Cleared and connected only after Form_Load, so m_status holds what follows starten and
        // nothing emitted while the window loaded.
        m_status.clear();
        connect(&w->spieler(), &PlayerController::statusChanged, this,
                [this](const QString& text) { m_status << text; });
        return w;
    }

    // A click on a track list entry makes it the current track.
    static void trackWaehlen(Ausgabebox* w, int zeile)
    {
        QListWidgetItem* item = w->filTrack->item(zeile);
        QVERIFY(item);
        // Clicks the centre of the entry in the viewport, as a user would, instead of setting the
        // current row directly.
        QTest::mouseClick(w->filTrack->viewport(), Qt::LeftButton, {}, w->filTrack->visualItemRect(item).center());
        // For the track list the current track equals the row ("02 zwei.ogg" in row 1 is track 1),
        // while a playlist counts from 1: its first item is track 1.
        QCOMPARE(w->spieler().aktuellerTrack(), zeile);
        // A click in the track list always leaves playlist mode.
        QVERIFY(!w->spieler().playlistModus());
    }

    // The files that started, in order.
    QStringList gespielt() const
    {
        // Keeps only texts starting with "playing:  " (8 letters plus two spaces, hence mid(10))
        // and reduces them to the file name, so "playing:  …/Erlaubt/01 eins.wav" becomes "01
        // eins.wav".
        QStringList s;
        for (const QString& t : m_status) {
            if (t.startsWith(QLatin1String("playing:  ")))
                s << QFileInfo(t.mid(10)).fileName();
        }
        return s;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<FensterUmgebung>();
    }
    void cleanup()
    {
        m_env.reset();
    }

    // Each track ends by itself and the next one follows by the play mode, with either engine;
    // the random draws never reach a record of an excluded style or band.
    void naechsterTrackNachModus_data()
    {
        // The three ordered modes run with both engines; the random modes run once each, "zufall"
        // with the embedded player and "shuffle" with the device engine.
        QTest::addColumn<bool>("winPlayer");
        QTest::addColumn<QString>("modus");
        QTest::addColumn<QStringList>("erwartet");
        const QStringList alle = {QStringLiteral("01 eins.wav"), QStringLiteral("02 zwei.ogg"), QStringLiteral("03 drei.mp3")};
        for (bool wp : {true, false}) {
            const char* e = wp ? "player" : "geraet";
            // "alle" plays the folder in order from the chosen first track.
            QTest::addRow("alle/%s", e) << wp << "alle" << alle;
            // "markiert" plays only the selected rows 0 and 2, skipping "02 zwei.ogg".
            QTest::addRow("markiert/%s", e) << wp << "markiert" << QStringList{alle[0], alle[2]};
            // "repeat" goes past the last track back to the first: four starts, the fourth again
            // "01 eins.wav".
            QTest::addRow("repeat/%s", e) << wp << "repeat" << (alle + QStringList{alle[0]});
        }
        QTest::addRow("zufall/player") << true << "zufall" << alle;
        // Shuffle has no fixed order, so the expected list stays empty and the test checks the
        // excluded folders instead.
        QTest::addRow("shuffle/geraet") << false << "shuffle" << QStringList();
    }
    void naechsterTrackNachModus()
    {
        QFETCH(bool, winPlayer);
        QFETCH(QString, modus);
        QFETCH(QStringList, erwartet);
        // 0.25 s tracks so every track ends by itself soon.
        musikAnlegen(0.25);
        auto w = starten(winPlayer);
        // The window draws a random record at start; with two of the three excluded only the
        // allowed folder can show.
        QCOMPARE(w->TextMusikpfad->text(), m_musik); // the random start skips excluded records
        trackWaehlen(w.get(), 0);
        if (modus == QLatin1String("markiert")) {
            w->chkMarkTracks->setChecked(true);
            // Cleared first so that exactly rows 0 and 2 are selected, whatever the click in
            // trackWaehlen selected.
            w->filTrack->clearSelection();
            w->filTrack->item(0)->setSelected(true);
            w->filTrack->item(2)->setSelected(true);
        } else if (modus == QLatin1String("shuffle")) {
            // Queued before the box is ticked, because ticking shuffle asks a question through the
            // test hook and takes this answer.
            kit::testhook::queueAnswer(QStringLiteral("1"));
            w->chkShuffle->setChecked(true);
        } else {
            w->chkAlleTracks->setChecked(true);
            if (modus == QLatin1String("repeat"))
                w->chkRepeat->setChecked(true);
            if (modus == QLatin1String("zufall"))
                w->chkTracksZufaellig->setChecked(true);
        }
        QTest::mouseClick(w->imgStart, Qt::LeftButton);
        if (modus == QLatin1String("shuffle")) {
            // Six starts, and every recorded status text, not only the starts, must name neither
            // excluded folder.
            QTRY_VERIFY_WITH_TIMEOUT(gespielt().size() >= 6, 15000);
            for (const QString& t : m_status)
                QVERIFY2(!t.contains(m_pop) && !t.contains(m_verboten), qPrintable(t));
            return;
        }
        // At least as many starts as expected; any later ones are cut off by mid below.
        QTRY_VERIFY_WITH_TIMEOUT(gespielt().size() >= erwartet.size(), 10000);
        if (modus == QLatin1String("zufall")) {
            // The first three starts, sorted, must be the three tracks exactly once each; alle is
            // already in sorted order.
            QStringList sortiert = gespielt().mid(0, 3);
            sortiert.sort();
            QCOMPARE(sortiert, erwartet);
        } else {
            QCOMPARE(gespielt().mid(0, erwartet.size()), erwartet);
        }
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
        QCOMPARE(w->panelText(2), QStringLiteral("no play"));
    }

    // Pause and continue, stop and resume, previous and next through the image buttons.
    void transport_data()
    {
        QTest::addColumn<bool>("winPlayer");
        QTest::newRow("player") << true;
        QTest::newRow("geraet") << false;
    }
    void transport()
    {
        QFETCH(bool, winPlayer);
        // 3-second tracks leave time to pause, skip and stop before a track ends by itself.
        musikAnlegen(3.0);
        auto w = starten(winPlayer);
        w->chkAlleTracks->setChecked(true);
        trackWaehlen(w.get(), 0);
        QTest::mouseClick(w->imgStart, Qt::LeftButton);
        QTRY_COMPARE(gespielt(), QStringList{QStringLiteral("01 eins.wav")});
        // With a track list the running title carries the "playing:  " prefix; in the playlist
        // test it is the bare path.
        QCOMPARE(w->LaufenderTitel(), QStringLiteral("playing:  ") + m_musik + QStringLiteral("01 eins.wav"));

        // The two pause images swap: [0] shows while playing, [1] while paused.
        QVERIFY(w->imgPause[0]->isVisible());
        QTest::mouseClick(w->imgPause[0], Qt::LeftButton);
        QVERIFY(w->imgPause[1]->isVisible());
        QVERIFY(!w->imgPause[0]->isVisible());
        QVERIFY(w->spieler().pausiertFlag());
        // The embedded player's state is checked only when that engine plays.
        if (winPlayer)
            QTRY_COMPARE(w->MediaPlayer1->playState(), 2);
        QTest::mouseClick(w->imgPause[1], Qt::LeftButton);
        QVERIFY(w->imgPause[0]->isVisible());
        QVERIFY(!w->spieler().pausiertFlag());
        if (winPlayer)
            QTRY_COMPARE(w->MediaPlayer1->playState(), 3);

        // imgVorBack[1] moves to the next track, imgVorBack[0] to the previous one.
        QTest::mouseClick(w->imgVorBack[1], Qt::LeftButton);
        QTRY_COMPARE(gespielt().last(), QStringLiteral("02 zwei.ogg"));
        QTest::mouseClick(w->imgVorBack[0], Qt::LeftButton);
        QTRY_COMPARE(gespielt().last(), QStringLiteral("01 eins.wav"));
        QTest::mouseClick(w->imgVorBack[0], Qt::LeftButton); // from the first to the last
        QTRY_COMPARE(gespielt().last(), QStringLiteral("03 drei.mp3"));

        QTest::mouseClick(w->imgStop, Qt::LeftButton);
        QCOMPARE(w->panelText(2), QStringLiteral("no play"));
        QVERIFY(!w->spieler().isWatching());
        const int vorher = gespielt().size();
        // Resume after a stop starts the track that played when stopped: one more start, again "03
        // drei.mp3".
        QTest::mouseClick(w->imgResume, Qt::LeftButton);
        QTRY_COMPARE(gespielt().size(), vorher + 1);
        QCOMPARE(gespielt().last(), QStringLiteral("03 drei.mp3"));

        // A double click and Enter in the track list play the entry.
        QListWidgetItem* zwei = w->filTrack->item(1);
        const QPoint punkt = w->filTrack->visualItemRect(zwei).center();
        // The single click makes row 1 current first; the double click on the same point then
        // plays it.
        QTest::mouseClick(w->filTrack->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseDClick(w->filTrack->viewport(), Qt::LeftButton, {}, punkt);
        QTRY_COMPARE(gespielt().last(), QStringLiteral("02 zwei.ogg"));
        // Row 0 made current and the list focused, so Return acts on "01 eins.wav".
        w->filTrack->setCurrentRow(0);
        w->filTrack->setFocus();
        QTest::keyClick(w->filTrack, Qt::Key_Return);
        QTRY_COMPARE(gespielt().last(), QStringLiteral("01 eins.wav"));
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
    }

    // The pause between tracks counts down in the status bar; the pause button cuts it short.
    void pauseZwischenTracks()
    {
        // A 0.3 s track followed by a 30 s pause: the first track ends at once and the countdown
        // stays long enough to be read.
        musikAnlegen(0.3);
        setOption(QStringLiteral("PauseZwischenTracks"), QStringLiteral("30"));
        auto w = starten(true);
        w->chkAlleTracks->setChecked(true);
        trackWaehlen(w.get(), 0);
        QTest::mouseClick(w->imgStart, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w->panelText(2).endsWith(QLatin1String(" Sek. Pause")), 5000);
        // Read right as the countdown begins, the panel still shows the full 30.
        QCOMPARE(w->panelText(2), QStringLiteral("30 Sek. Pause"));
        QCOMPARE(gespielt().size(), 1);
        // The click goes to whichever pause image is visible; it ends the pause, so the next track
        // starts within 3 s instead of 30.
        QTest::mouseClick(w->imgPause[1]->isVisible() ? w->imgPause[1] : w->imgPause[0], Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(gespielt().size(), 2, 3000);
        QCOMPARE(gespielt().last(), QStringLiteral("02 zwei.ogg"));
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
    }

    // The playlist as play source: full paths from its columns, unchecked items skipped by
    // next, a picture shown in the video window.
    void playlist()
    {
        musikAnlegen(3.0);
        const QString bild = m_musik + QStringLiteral("cover.png");
        // A 32x32 red PNG in the record's folder serves as the picture item.
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(bild));
        auto w = starten(true);
        w->lvwPlaylist->setVisible(true);
        const QStringList namen = {QStringLiteral("01 eins.wav"), QStringLiteral("p1.wav"), QStringLiteral("03 drei.mp3"),
                                   QStringLiteral("cover.png")};
        for (const QString& n : namen) {
            const QString ordner = n.startsWith(QLatin1Char('p')) ? m_pop : m_musik;
            const QString unter = QDir(ordner).dirName() + QLatin1Char('/');
            // Columns hold the name, the subfolder and the parent path with that subfolder cut
            // off: m_musik ".../Musik/Erlaubt/" gives "Erlaubt/" and ".../Musik/", so the full
            // path must be rebuilt from the three columns.
            auto* item = new QTreeWidgetItem(w->lvwPlaylist, {n, unter, ordner.left(ordner.size() - unter.size())});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Only the Pop item "p1.wav" is unchecked, so next skips from item 1 straight to item
            // 3.
            item->setCheckState(0, n.startsWith(QLatin1Char('p')) ? Qt::Unchecked : Qt::Checked);
        }
        QTreeWidgetItem* erstes = w->lvwPlaylist->topLevelItem(0);
        QTest::mouseClick(w->lvwPlaylist->viewport(), Qt::LeftButton, {},
                          w->lvwPlaylist->visualItemRect(erstes).center());
        QVERIFY(w->spieler().playlistModus());
        QCOMPARE(w->spieler().aktuellerTrack(), 1);
        QTest::mouseClick(w->imgStart, Qt::LeftButton);
        QTRY_COMPARE(w->panelText(2), QStringLiteral("playing:  ") + m_musik + QStringLiteral("01 eins.wav"));
        QCOMPARE(w->LaufenderTitel(), m_musik + QStringLiteral("01 eins.wav"));
        QTest::mouseClick(w->imgVorBack[1], Qt::LeftButton); // item 2 is unchecked
        QTRY_COMPARE(w->spieler().aktuellerTrack(), 3);
        QTRY_COMPARE(gespielt().last(), QStringLiteral("03 drei.mp3"));
        QTest::mouseClick(w->imgVorBack[1], Qt::LeftButton);
        QTRY_COMPARE(gespielt().last(), QStringLiteral("cover.png"));
        // A picture opens the video window with the embedded player shown in it.
        QVERIFY(w->videofenster()->isVisible());
        QVERIFY(w->MediaPlayer1->isVisible());
        // A look at the screen when run under a real display server (KLANG_BILDSCHIRMFOTO=file).
        if (const QString foto = qEnvironmentVariable("KLANG_BILDSCHIRMFOTO"); !foto.isEmpty()) {
            QTest::qWait(300);
            // grabWindow(0) grabs the whole screen, not just the test window.
            QGuiApplication::primaryScreen()->grabWindow(0).save(foto);
        }
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
        // Stop closes the video window again.
        QVERIFY(!w->videofenster()->isVisible());
    }

    // A mouse click in the track list leaves playlist mode (as after a song search), so
    // Start plays the clicked track and not the playlist.
    void klickInTrackListeVerlaesstPlaylist()
    {
        musikAnlegen(3.0);
        auto w = starten(false);
        w->lvwPlaylist->setVisible(true);
        auto* item = new QTreeWidgetItem(w->lvwPlaylist, {QStringLiteral("p1.wav"), QStringLiteral("Pop/"),
                                                          m_pop.left(m_pop.size() - 4)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w->lvwPlaylist->viewport(), Qt::LeftButton, {},
                          w->lvwPlaylist->visualItemRect(item).center());
        QVERIFY(w->spieler().playlistModus());
        // Row 1 of the allowed record's list is "02 zwei.ogg"; the click ends playlist mode
        // although the playlist item was just chosen.
        QTest::mouseClick(w->filTrack->viewport(), Qt::LeftButton, {},
                          w->filTrack->visualItemRect(w->filTrack->item(1)).center());
        QVERIFY(!w->spieler().playlistModus());
        QCOMPARE(w->spieler().aktuellerTrack(), 1);
        QTest::mouseClick(w->imgStart, Qt::LeftButton);
        QTRY_COMPARE(w->panelText(2), QStringLiteral("playing:  ") + m_musik + QStringLiteral("02 zwei.ogg"));
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
    }

    // A short video plays in the video window (embedded-player engine) or through the device
    // engine, ends by itself and the next track follows.
    void video_data()
    {
        QTest::addColumn<bool>("winPlayer");
        QTest::newRow("player") << true;
        QTest::newRow("geraet") << false;
    }
    void video()
    {
        QFETCH(bool, winPlayer);
        musikAnlegen(0.25);
        // "00 film.avi" sorts ahead of "01 eins.wav" and becomes row 0; when mpv cannot encode,
        // the slot is skipped rather than failed.
        if (!videoSchreiben(m_musik + QStringLiteral("00 film.avi")))
            QSKIP("this mpv cannot encode a test video");
        auto w = starten(winPlayer);
        QCOMPARE(w->filTrack->item(0)->text(), QStringLiteral("00 film.avi"));
        w->chkAlleTracks->setChecked(true);
        trackWaehlen(w.get(), 0);
        QTest::mouseClick(w->imgStart, Qt::LeftButton);
        QTRY_COMPARE(gespielt(), QStringList{QStringLiteral("00 film.avi")});
        // Only the embedded-player engine uses the video window; the device engine plays the video
        // without it.
        QCOMPARE(w->spieler().videofensterAktiv(), winPlayer);
        QCOMPARE(w->videofenster()->isVisible(), winPlayer);
        // 8 s leave room for the one-second video to end and the next track to start.
        QTRY_VERIFY_WITH_TIMEOUT(gespielt().size() >= 2, 8000);
        QCOMPARE(gespielt().at(1), QStringLiteral("01 eins.wav"));
        // The video window closes once the following audio-only track plays.
        QVERIFY(!w->videofenster()->isVisible());
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
    }

    // The random-song button draws only allowed records; with every record excluded it says so.
    void liedzufall()
    {
        musikAnlegen(0.3);
        auto w = starten(true);
        // Fifteen draws all land on the allowed folder, which a single draw could do by chance.
        for (int i = 0; i < 15; ++i) {
            QTest::mouseClick(w->imgLiedzufall, Qt::LeftButton);
            QCOMPARE(w->TextMusikpfad->text(), m_musik);
        }
        // Rock is now excluded as well, so no record is left; the list is reread before the next
        // click.
        QVERIFY(schreiben(klang::programmPfad() + QStringLiteral("AusschlussAbspielliste.ini"), "Pop\r\nRock\r\n"));
        w->AbspielausschlusslisteLaden();
        // Cleared so that the checks below see only the calls of the following click.
        kit::testhook::clear();
        QTest::mouseClick(w->imgLiedzufall, Qt::LeftButton);
        QVERIFY(w->spieler().stilAusgeschlossen());
        kit::testhook::clear();
        QTest::mouseClick(w->imgLiedzufall, Qt::LeftButton);
        // The second click with nothing allowed produces exactly one hint message.
        QCOMPARE(kit::testhook::calls().size(), 1);
        QCOMPARE(kit::testhook::calls().first().title, QStringLiteral("Bedienungshinweis (imgLiedzufall_Click)"));
    }

    // The pause question stores the answer as typed; above 60 seconds it asks first.
    void mnuPauseZwischenTracks_data()
    {
        // The answers go to the test hook in order: "60" is stored at once; "61" asks first, "Ja"
        // keeps 61, "Nein" asks again and 5 is stored; an empty answer keeps the earlier 7; "abc"
        // is stored as typed.
        QTest::addColumn<QStringList>("antworten");
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<int>("fragen");
        QTest::newRow("60") << QStringList{"60"} << "60" << 1;
        QTest::newRow("61 ja") << QStringList{"61", "Ja"} << "61" << 2;
        QTest::newRow("61 nein, 5") << QStringList{"61", "Nein", "5"} << "5" << 3;
        QTest::newRow("leer") << QStringList{""} << "7" << 1;
        QTest::newRow("kein zahl") << QStringList{"abc"} << "abc" << 1;
    }
    void mnuPauseZwischenTracks()
    {
        QFETCH(QStringList, antworten);
        QFETCH(QString, gespeichert);
        QFETCH(int, fragen);
        musikAnlegen(0.3);
        // Starts at 7 so the empty-answer row shows that the stored value stays.
        setOption(QStringLiteral("PauseZwischenTracks"), QStringLiteral("7"));
        auto w = starten(true);
        kit::testhook::clear();
        for (const QString& a : antworten)
            kit::testhook::queueAnswer(a);
        // The action is found by its object name and triggered directly, without opening the menu.
        w->findChild<QAction*>(QStringLiteral("mnuPauseZwischenTracks"))->trigger();
        QCOMPARE(option(QStringLiteral("PauseZwischenTracks")), gespeichert);
        QCOMPARE(kit::testhook::calls().size(), fragen);
        // Whatever follows, the first call recorded is the pause question.
        QCOMPARE(kit::testhook::calls().first().title, QStringLiteral("Pause zwischen den Tracks"));
    }

    // Visualisation moves and sizes the embedded player; the engine menu entry is stored.
    void visualisierungUndEngine()
    {
        musikAnlegen(0.3);
        auto w = starten(true);
        // Main modes open, their refinements wait for one.
        QVERIFY(w->chkAlleTracks->isEnabled() && w->chkMarkTracks->isEnabled() && w->chkShuffle->isEnabled());
        QVERIFY(!w->chkRepeat->isEnabled() && !w->chkTracksZufaellig->isEnabled() && !w->chkTracksAnspielen->isEnabled());
        w->chkAlleTracks->setChecked(true);
        // Ticking "all tracks" opens repeat and random order and closes shuffle.
        QVERIFY(w->chkRepeat->isEnabled() && !w->chkShuffle->isEnabled());
        // Nothing plays: switching visualisation leaves the player hidden and stores the box.
        w->chkVisualisierung->setChecked(false);
        QVERIFY(!w->MediaPlayer1->isVisible());
        QCOMPARE(option(QStringLiteral("WinMediaPlayerVisualisierung")), QStringLiteral("0"));
        w->chkVisualisierung->setChecked(true);
        QVERIFY(!w->MediaPlayer1->isVisible());
        QCOMPARE(option(QStringLiteral("WinMediaPlayerVisualisierung")), QStringLiteral("1"));
        // One trigger switches away from the embedded player chosen by starten(true) and stores
        // "False".
        w->mnuWinPlayerVerwenden->trigger();
        QVERIFY(!w->spieler().winPlayerVerwenden());
        QCOMPARE(option(QStringLiteral("WinMediaPlayer")), QStringLiteral("False"));
    }

    // After a start the embedded player covers none of the window's controls: with
    // visualisation it shows over the picture area, without it only sound plays and it hides.
    void medienplayerVerdecktNichts_data()
    {
        QTest::addColumn<bool>("visualisierung");
        QTest::addColumn<QSize>("groesse");
        QTest::newRow("bild, standard") << true << QSize();
        QTest::newRow("bild, 1400x900") << true << QSize(1400, 900);
        QTest::newRow("nur ton") << false << QSize();
    }
    void medienplayerVerdecktNichts()
    {
        QFETCH(bool, visualisierung);
        QFETCH(QSize, groesse);
        musikAnlegen(3.0);
        // Stored before the window is built; the box must show it once the window has loaded.
        setOption(QStringLiteral("WinMediaPlayerVisualisierung"), visualisierung ? QStringLiteral("1") : QStringLiteral("0"));
        auto w = starten(true);
        // 1400x900 checks the layout rule at a size other than the default.
        if (groesse.isValid())
            w->resize(groesse);
        QCOMPARE(w->chkVisualisierung->isChecked(), visualisierung);
        trackWaehlen(w.get(), 0);
        QTest::mouseClick(w->imgStart, Qt::LeftButton);
        // Waits for the same play state the transport test expects after continuing.
        QTRY_COMPARE(w->MediaPlayer1->playState(), 3);
        QCOMPARE(w->MediaPlayer1->isVisible(), visualisierung);
        // Switching while it plays keeps the rule.
        w->chkVisualisierung->setChecked(!visualisierung);
        QCOMPARE(w->MediaPlayer1->isVisible(), !visualisierung);
        w->chkVisualisierung->setChecked(visualisierung);
        QCOMPARE(w->MediaPlayer1->isVisible(), visualisierung);
        if (visualisierung) {
            const QRect player = w->MediaPlayer1->geometry();
            QWidget* zentral = w->centralWidget();
            for (const char* name :
                 {"chkAlleTracks", "chkMarkTracks", "chkTracksAnspielen", "chkTracksZufaellig", "chkShuffle",
                  "chkRepeat", "chkVollbild", "chkVisualisierung", "chkBildpfad", "cboBildpfad", "Bez_12",
                  "filTrack", "txtSuchen", "imgStart", "imgStop", "tabTexte", "MSFlexGrid1", "lblGradiant_0"}) {
                auto* control = zentral->findChild<QWidget*>(QLatin1String(name));
                QVERIFY2(control, name);
                // Each control's rectangle is mapped into the central widget's coordinates before
                // the intersection test; a control not found fails with its name.
                const QRect ort(control->mapTo(zentral, QPoint(0, 0)), control->size());
                QVERIFY2(!player.intersects(ort), name);
            }
        }
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
        // In every row, stop hides the player.
        QVERIFY(!w->MediaPlayer1->isVisible());
    }

    // The pause question's threshold.
    void pauseBestaetigung_data()
    {
        // Only values above 60 ask for confirmation: 60.5 and 61 ask, 60 does not, and neither
        // text that is no number nor a negative value asks.
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<bool>("frage");
        QTest::newRow("60") << "60" << false;
        QTest::newRow("60.5") << "60.5" << true;
        QTest::newRow("61") << "61" << true;
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("-100") << "-100" << false;
    }
    void pauseBestaetigung()
    {
        QFETCH(QString, antwort);
        QFETCH(bool, frage);
        // A plain function check with no window; init and cleanup still build and drop an
        // environment around it.
        QCOMPARE(pauseBrauchtBestaetigung(antwort), frage);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot with its data
// rows.
QTEST_MAIN(WiedergabeTest)
#include "tst_wiedergabe.moc"
