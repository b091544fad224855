/*
 * Tests the TV station window frmFernsicht against station files written into a per-test
 * environment, a local stream server and a real player. initTestCase writes an 8 s and a 1 s
 * MPEG-TS video and gives one shared StreamServer fixed answers per path: HTTP errors, aborted
 * transfers and several kinds of playlist. init gives each test a fresh TestEnvironment and turns
 * on message recording, and cleanup undoes both in reverse order. Each test writes the station
 * file first and then calls Form_Load, which reads it. It then drives the window by mouse, keys or
 * menu actions and checks names, player state, status text and recorded messages.
 */
#include "platform/media/MediaPlayerControl.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Paths.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/stream/TsVideo.h"
#include "tv/Meldung.h"
#include "tv/frmFernsicht.h"

#include <QAction>
#include "kit/TestHook.h"
#include "tests/support/HilfeF1.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QRegularExpression>
#include <QWindow>
#include <QtTest>

using namespace tv;
using klang::media::PlayState;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open marks the test failed, but QVERIFY returns only from this helper, so the caller
// carries on.
void schreiben(const QString& pfad, const QByteArray& bytes)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Names in the order alleSender yields, which the sort test compares against the expected list
// order.
QStringList namen(const frmFernsicht& w)
{
    QStringList n;
    for (const Sender& s : w.alleSender())
        n << s.name;
    return n;
}

// Searches column 1, the name column, for an exact match; an unknown name fails the test instead
// of leaving the old selection.
void waehlen(frmFernsicht& w, const QString& name)
{
    const auto treffer = w.liste()->findItems(name, Qt::MatchExactly, 1);
    QVERIFY(!treffer.isEmpty());
    w.liste()->setCurrentItem(treffer.first());
}


} // namespace

// The station list window over real station files and a real libmpv player (null outputs).
class TestFernsicht : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void laden_data();
    void laden();
    void sortierenMitKopfzeichen();
    void loeschen_data();
    void loeschen();
    void ohneAuswahlGeschiehtNichts();
    void lokalerStreamSpieltUndSenderlisteHaeltIhnAn_data();
    void lokalerStreamSpieltUndSenderlisteHaeltIhnAn();
    void verbindenLaesstSichAbbrechen();
    void endeOderFehlerBringtDieListeZurueck_data();
    void endeOderFehlerBringtDieListeZurueck();
    void stummerSenderGibtAuf();
    void zoomUndOnTop();
    void hilfe();
    void fenstergroesseWirdGespeichert_data();
    void fenstergroesseWirdGespeichert();

private:
    // Rebuilt in init for every test, so station files and settings never carry over between
    // tests.
    std::unique_ptr<klang::test::TestEnvironment> m_env;
    // Created once in initTestCase and shared by all tests; its constructor takes the 8 s video's
    // bytes as the body for the paths it serves.
    std::unique_ptr<klang::test::StreamServer> m_server;
    QString m_video;     // 8 s
    // Its file name holds a blank and an umlaut, so the local-file rows also play a path with
    // both.
    QString m_kurz;      // 1 s
    // Holds both videos; the folder row of the end-or-error test uses this directory itself as the
    // address.
    QTemporaryDir m_dir;
};

void TestFernsicht::initTestCase()
{
    QString fehler;
    m_video = m_dir.filePath(QStringLiteral("live.ts"));
    m_kurz = m_dir.filePath(QStringLiteral("kurz ä.ts"));
    // The 320x240 size is what the playback test expects from videoSize; the 1 s video is 160x120.
    QVERIFY2(klang::test::schreibeTsVideo(m_video, 8, 320, 240, &fehler), qPrintable(fehler));
    QVERIFY2(klang::test::schreibeTsVideo(m_kurz, 1, 160, 120, &fehler), qPrintable(fehler));
    // The playback rows fetch /live.ts and the HLS segment teil0.ts, neither of which is set
    // below, and still expect this video's 320x240 picture.
    m_server = std::make_unique<klang::test::StreamServer>(lesen(m_video));
    m_server->setzeStatus("/fehlt.ts", "404 Not Found");
    m_server->setzeStatus("/verboten.ts", "403 Forbidden");
    // Three bytes followed by an aborted connection: the transfer breaks off before any picture.
    m_server->setzeInhalt("/kaputt.ts", "abc", "video/mp2t");
    m_server->setzeAbbruch("/kaputt.ts");
    // Neither entry is an HTTP address on this server: one is a local path and the other uses ftp.
    m_server->setzeInhalt("/verboten.m3u", "#EXTM3U\n/etc/hostname\nftp://127.0.0.1:1/a.ts\n", "audio/x-mpegurl");
    // The 1 s video followed by an abort, so pictures arrive before the transfer breaks off.
    m_server->setzeInhalt("/abgeschnitten.ts", lesen(m_kurz), "video/mp2t");
    m_server->setzeAbbruch("/abgeschnitten.ts");
    // A media playlist with one 8 s segment, teil0.ts, and an end tag.
    m_server->setzeInhalt("/liste.m3u8",
                          "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:8\n#EXT-X-MEDIA-SEQUENCE:0\n"
                          "#EXTINF:8.0,\nteil0.ts\n#EXT-X-ENDLIST\n",
                          "application/vnd.apple.mpegurl");
    QVERIFY(m_server->starten());
    // Station lists as stations publish them: the first stream that answers plays.
    const QByteArray fehlt = m_server->url(QStringLiteral("/fehlt.ts")).toUtf8();
    // Points at the server root with no path, so the player gets the server's body.
    m_server->setzeInhalt("/liste.m3u", "#EXTM3U\n#EXTINF:-1,Sender\n" + m_server->url().toUtf8() + "\n", "audio/x-mpegurl");
    // Entry 1 answers 404 and entry 2 plays, so this list plays only if a failing entry is
    // skipped.
    m_server->setzeInhalt("/liste.pls",
                          "[playlist]\nFile1=" + fehlt + "\nTitle1=Weg\nFile2=" + m_server->url().toUtf8()
                              + "\nTitle2=Sender\nNumberOfEntries=2\nVersion=2\n",
                          "audio/x-scpls");
    // A master playlist whose single variant is the relative liste.m3u8.
    m_server->setzeInhalt("/meister.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=320x240\nliste.m3u8\n",
                          "application/vnd.apple.mpegurl");
    // An extended M3U naming an absolute TS address, served under the HLS type and extension.
    m_server->setzeInhalt("/sender.m3u8", "#EXTM3U\n#EXTINF:-1,Sender\n" + m_server->url().toUtf8() + "\n",
                          "application/vnd.apple.mpegurl");
    // Lists its own address, so following it only ever leads to the same playlist.
    m_server->setzeInhalt("/selbst.m3u", "#EXTM3U\n" + m_server->url(QStringLiteral("/selbst.m3u")).toUtf8() + "\n",
                          "audio/x-mpegurl");
    // Declares zero entries.
    m_server->setzeInhalt("/leer.pls", "[playlist]\nNumberOfEntries=0\nVersion=2\n", "audio/x-scpls");
    // Its only entry answers 404.
    m_server->setzeInhalt("/fehlt.pls", "[playlist]\nFile1=" + fehlt + "\nNumberOfEntries=1\nVersion=2\n", "audio/x-scpls");
}

void TestFernsicht::init()
{
    m_env = std::make_unique<klang::test::TestEnvironment>();
    // Recording is switched on after the environment exists and off before it is destroyed.
    meldungstest::einschalten();
}

void TestFernsicht::cleanup()
{
    meldungstest::ausschalten();
    m_env.reset();
}

// A missing file is no error; complete records all load; a short last record reports and
// keeps the stations before it; a file that cannot be read reports.
void TestFernsicht::laden_data()
{
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QStringList>("erwartet");
    QTest::addColumn<QString>("fehlerTitel");
    // The value <keine> means no station file is written at all.
    QTest::newRow("keine Datei") << QByteArray("<keine>") << QStringList{} << QString();
    // Records are three CRLF lines: group, name, address. Here the six lines make two records, and
    // the second has an empty address yet still loads.
    QTest::newRow("zwei Sender") << QByteArray("News\r\nTagesschau\r\nhttp://a\r\nSport\r\nSport1\r\n\r\n")
                                 << QStringList{"Tagesschau", "Sport1"} << QString();
    // Five lines: one full record, then two lines left over, which bring one critical message
    // while Eins stays loaded.
    QTest::newRow("letzter unvollständig") << QByteArray("A\r\nEins\r\nu\r\nB\r\nZwei\r\n")
                                          << QStringList{"Eins"} << "frmFernsicht_SenderLaden";
    // The value <ordner> makes the test create a folder at the station file's path, so the read
    // fails.
    QTest::newRow("Ordner statt Datei") << QByteArray("<ordner>") << QStringList{} << "frmFernsicht_SenderLaden";
}

void TestFernsicht::laden()
{
    QFETCH(QByteArray, inhalt);
    QFETCH(QStringList, erwartet);
    QFETCH(QString, fehlerTitel);
    if (inhalt == "<ordner>")
        QVERIFY(QDir().mkpath(senderDatei()));
    else if (inhalt != "<keine>")
        schreiben(senderDatei(), inhalt);
    frmFernsicht w;
    // Loading happens here, not in the constructor, so the file must already be in place.
    w.Form_Load();
    QCOMPARE(namen(w), erwartet);
    const auto meldungen = meldungstest::aufrufe();
    // Exactly one message when a title is expected, otherwise none.
    QCOMPARE(meldungen.size(), fehlerTitel.isEmpty() ? 0 : 1);
    if (!fehlerTitel.isEmpty()) {
        QCOMPARE(meldungen.first().titel, fehlerTitel);
        QVERIFY(meldungen.first().symbol == Symbol::Kritisch);
    }
}

// Header clicks sort descending, then ascending, without regard to case; only the clicked
// header shows its mark.
void TestFernsicht::sortierenMitKopfzeichen()
{
    // File order is zdf, ARD, BR with groups b, A, c. Sorting by group ascending and ignoring case
    // gives A, b, c, hence ARD, zdf, BR.
    schreiben(senderDatei(), "b\r\nzdf\r\nu1\r\nA\r\nARD\r\nu2\r\nc\r\nBR\r\nu3\r\n");
    frmFernsicht w;
    w.resize(600, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Form_Load();
    QCOMPARE(namen(w), (QStringList{"ARD", "zdf", "BR"}));
    // Mark value 1 belongs to the ascending order checked here; the descending click below shows
    // 2.
    QCOMPARE(w.kopfSymbol(0), 1);

    QHeaderView* kopf = w.liste()->header();
    // Five pixels into the second section and half the header's height down, so the click lands on
    // column 1.
    const QPoint spalte2(kopf->sectionViewportPosition(1) + 5, kopf->height() / 2);
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, spalte2);
    // The first click on the name column sorts descending without regard to case: zdf, BR, ARD.
    QCOMPARE(namen(w), (QStringList{"zdf", "BR", "ARD"}));
    QCOMPARE(w.kopfSymbol(1), 2);
    QCOMPARE(w.kopfSymbol(0), 0);
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, spalte2);
    QCOMPARE(namen(w), (QStringList{"ARD", "BR", "zdf"}));
    QCOMPARE(w.kopfSymbol(1), 1);

    // Both cover the central area; the columns share the width as the window always did.
    QCOMPARE(w.liste()->geometry(), w.player()->geometry());
    // The list width in twips, at 15 twips per pixel.
    const int breite = w.liste()->width() * 15;
    QCOMPARE(w.liste()->columnWidth(0), breite / 5 / 15);
    // Worked for a list 600 pixels wide: breite = 9000, column 0 = 9000/5/15 = 120, column 2 =
    // int(9000 − (1800·2.5 + 350))/15 = 4150/15 = 276.
    QCOMPARE(w.liste()->columnWidth(2), int(breite - (breite / 5.0 * 2.5 + 350)) / 15);
}

// Delete asks first; Yes removes the station from list and file (file in list order), No
// keeps it, and a file that cannot be rewritten keeps the station in the list too, with the
// cause in the message.
void TestFernsicht::loeschen_data()
{
    QTest::addColumn<int>("antwort");
    QTest::addColumn<QString>("sperre");
    QTest::addColumn<QStringList>("bleibt");
    // sperre is text the error message must contain; an empty value means the file stays writable.
    QTest::newRow("Ja") << int(Antwort::Ja) << "" << QStringList{"ARD", "Öffentlich"};
    QTest::newRow("Nein") << int(Antwort::Nein) << "" << QStringList{"ARD", "BR", "Öffentlich"};
    QTest::newRow("Ordner statt Datei") << int(Antwort::Ja) << "liegt ein Ordner" << QStringList{"ARD", "BR", "Öffentlich"};
    QTest::newRow("Ordner schreibgeschützt") << int(Antwort::Ja) << "schreibgeschützt" << QStringList{"ARD", "BR", "Öffentlich"};
}

void TestFernsicht::loeschen()
{
    QFETCH(int, antwort);
    QFETCH(QString, sperre);
    QFETCH(QStringList, bleibt);
    const bool schreibbar = sperre.isEmpty();
    // The literal is split after \xD6 so the hex escape stays one Windows-1252 byte and does not
    // absorb the following ff.
    const QByteArray vorher("c\r\n\xD6" "ffentlich\r\nu3\r\na\r\nARD\r\nu1\r\nb\r\nBR\r\nu2\r\n");
    schreiben(senderDatei(), vorher);
    frmFernsicht w;
    w.show();
    w.Form_Load();
    waehlen(w, QStringLiteral("BR"));
    std::unique_ptr<klang::test::ReadOnlyFolder> schutz;
    // The file is replaced by a folder only after loading, so the list fills and only the rewrite
    // fails.
    if (sperre == QLatin1String("liegt ein Ordner")) {
        QFile::remove(senderDatei());
        QVERIFY(QDir().mkpath(senderDatei()));
    } else if (!schreibbar) {
        // Makes the program folder read-only; the test requires the protection to take effect.
        schutz = std::make_unique<klang::test::ReadOnlyFolder>(klang::programmPfad());
        QVERIFY(schutz->effective());
    }
    // Queued before the key press because the confirmation is asked during it.
    meldungstest::antwortVormerken(Antwort(antwort));
    // Delete acts on the BR row chosen by waehlen above.
    QTest::keyClick(w.liste(), Qt::Key_Delete);
    QCOMPARE(namen(w), bleibt);
    const auto meldungen = meldungstest::aufrufe();
    // The confirmation comes first in every row, including No and the failed rewrites.
    QCOMPARE(meldungen.first().titel, QStringLiteral("Sicherheitsabfrage"));
    QCOMPARE(meldungen.first().text, QStringLiteral("TV-Sender löschen?\n\nBR"));
    if (!schreibbar) {
        // A failed rewrite is reported under the key handler's title as the last message.
        QCOMPARE(meldungen.last().titel, QStringLiteral("frmFernsicht_lvwSender_KeyUp"));
        QVERIFY2(meldungen.last().text.contains(sperre), qPrintable(meldungen.last().text));
    } else if (antwort == int(Antwort::Ja))
        QCOMPARE(lesen(senderDatei()), QByteArray("a\r\nARD\r\nu1\r\nc\r\n\xD6" "ffentlich\r\nu3\r\n"));
    else
        QCOMPARE(lesen(senderDatei()), vorher);
}

// Keys, Delete and Start with no station chosen neither ask, report nor hide the list.
void TestFernsicht::ohneAuswahlGeschiehtNichts()
{
    // No station file is written, so the list is empty and nothing is chosen.
    frmFernsicht w;
    w.show();
    w.Form_Load();
    QTest::keyClick(w.liste(), Qt::Key_A);
    QTest::keyClick(w.liste(), Qt::Key_Delete);
    w.menue(QStringLiteral("mnuStart"))->trigger();
    QVERIFY(meldungstest::aufrufe().isEmpty());
    QVERIFY(w.liste()->isVisible());
    // Undefined shows the player was never asked to start.
    QCOMPARE(w.player()->playState(), int(PlayState::Undefined));
}

// A double click plays the station (from the local server as MPEG-TS, as an HLS list or behind
// a station's .m3u or .pls list, or a local file): list hidden, position moving, picture size
// known; "TV-&Senderliste" stops it and shows the list again.
void TestFernsicht::lokalerStreamSpieltUndSenderlisteHaeltIhnAn_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("MPEG-TS über HTTP") << "/live.ts";
    QTest::newRow("HLS-Liste") << "/liste.m3u8";
    QTest::newRow("M3U-Liste") << "/liste.m3u";
    QTest::newRow("PLS-Liste, erster Eintrag fehlt") << "/liste.pls";
    QTest::newRow("HLS-Hauptliste") << "/meister.m3u8";
    QTest::newRow("M3U8-Senderliste") << "/sender.m3u8";
    QTest::newRow("lokale Datei") << "<datei>";
}

void TestFernsicht::lokalerStreamSpieltUndSenderlisteHaeltIhnAn()
{
    QFETCH(QString, url);
    // <datei> selects the local 8 s video; every other row is a path on the shared server.
    url = url == "<datei>" ? m_video : m_server->url(url);
    // One record: group Lokal, name Server, address url.
    schreiben(senderDatei(), "Lokal\r\nServer\r\n" + url.toUtf8() + "\r\n");
    frmFernsicht w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Form_Load();
    QTreeWidgetItem* eintrag = w.liste()->topLevelItem(0);
    const QPoint mitte = w.liste()->visualItemRect(eintrag).center();
    // The click chooses the row and the double click then starts it.
    QTest::mouseClick(w.liste()->viewport(), Qt::LeftButton, {}, mitte);
    QTest::mouseDClick(w.liste()->viewport(), Qt::LeftButton, {}, mitte);
    QVERIFY(!w.liste()->isVisible());
    QVERIFY(w.player()->isVisible());
    // Status panel 2 names the station being played.
    QCOMPARE(w.panelText(2), QStringLiteral("Server"));
    QTRY_COMPARE_WITH_TIMEOUT(w.player()->playState(), int(PlayState::Playing), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.player()->engine()->videoSize(), QSize(320, 240), 5000);
    const double anfang = w.player()->controls().currentPosition();
    // The position must move more than 0.3 s past its first reading within 5 s, so a frozen
    // picture fails.
    QTRY_VERIFY_WITH_TIMEOUT(w.player()->controls().currentPosition() > anfang + 0.3, 5000);
    QCOMPARE(w.player()->volume(), 50);
    QVERIFY(w.statusMeldung().isEmpty());

    // Leaves playback through the menu action; the state must be Stopped at once, not after a
    // delay.
    w.menue(QStringLiteral("mnuSenderliste"))->trigger();
    QCOMPARE(w.player()->playState(), int(PlayState::Stopped));
    QVERIFY(w.liste()->isVisible());
    QVERIFY(!w.player()->isVisible());
    QVERIFY(meldungstest::aufrufe().isEmpty());
}

// A station that takes its time shows that it connects while the window goes on; going back
// to the list ends the attempt, and no late failure turns up afterwards.
void TestFernsicht::verbindenLaesstSichAbbrechen()
{
    // A separate server, set silent, for a station whose connection never finishes; its body is
    // never sent.
    klang::test::StreamServer haengt(QByteArray("nie"));
    haengt.setStumm(true);
    QVERIFY(haengt.starten());
    QVERIFY(senderSchreiben(senderDatei(), {{QStringLiteral("G"), QStringLiteral("Langsam"), haengt.url()}}));
    frmFernsicht w;
    w.show();
    w.Form_Load();
    waehlen(w, QStringLiteral("Langsam"));
    w.mnuStart_Click();
    // Lets the event loop run so the connecting text reaches the status bar.
    QTest::qWait(300);
    QCOMPARE(w.statusMeldung(), QStringLiteral("Verbindung zu „Langsam“ wird aufgebaut …"));
    QCOMPARE(w.player()->playState(), int(PlayState::Transitioning));
    QVERIFY(!w.liste()->isVisible());
    w.mnuSenderliste_Click();
    QVERIFY(w.liste()->isVisible());
    // Gives any late failure from the abandoned attempt time to arrive; the status must stay empty
    // and the list shown.
    QTest::qWait(500);
    QVERIFY(w.statusMeldung().isEmpty());
    QVERIFY(w.liste()->isVisible());
    QCOMPARE(w.player()->playState(), int(PlayState::Stopped));
}

// A station that cannot be reached, a missing file and a recording that ends each bring
// the list back with a German message in the status bar; nothing blocks meanwhile.
void TestFernsicht::endeOderFehlerBringtDieListeZurueck_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("meldung");
    // Connecting to port 1 on the loopback address must fail with "keine Verbindung".
    QTest::newRow("unerreichbar") << "http://127.0.0.1:1/tv.ts" << "„Sender“ lässt sich nicht abspielen: keine Verbindung";
    QTest::newRow("Datei fehlt") << "/gibt/es/nicht.ts" << "„Sender“ lässt sich nicht abspielen";
    QTest::newRow("Datei endet") << "<kurz>" << "Die Übertragung von „Sender“ ist zu Ende.";
    // The expected text is a prefix, so more text may follow the 404 code.
    QTest::newRow("404") << "<server>/fehlt.ts"
                         << "„Sender“ lässt sich nicht abspielen: Der Server kennt diese Adresse nicht (HTTP-Fehler 404";
    QTest::newRow("403") << "<server>/verboten.ts"
                         << "„Sender“ lässt sich nicht abspielen: Der Server verweigert den Zugriff (HTTP-Fehler 403)";
    QTest::newRow("Übertragung bricht ab") << "<server>/kaputt.ts" << "„Sender“ lässt sich nicht abspielen: Die Übertragung brach vorzeitig ab";
    QTest::newRow("Übertragung bricht nach Bildern ab") << "<server>/abgeschnitten.ts"
                                                        << "Die Übertragung von „Sender“ brach vorzeitig ab.";
    // Within the test's 8 s, not after the 15 s limit.
    QTest::newRow("Wiedergabeliste, Einträge unzulässig") << "<server>/verboten.m3u" << "„Sender“ lässt sich nicht abspielen: ";
    QTest::newRow("Wiedergabeliste nennt sich selbst")
        << "<server>/selbst.m3u" << "„Sender“ lässt sich nicht abspielen: die Wiedergabeliste führt nur zu weiteren Wiedergabelisten";
    QTest::newRow("leere Wiedergabeliste")
        << "<server>/leer.pls" << "„Sender“ lässt sich nicht abspielen: die Wiedergabeliste nennt nichts, das sich abspielen lässt";
    QTest::newRow("Wiedergabeliste ohne erreichbaren Sender")
        << "<server>/fehlt.pls" << "„Sender“ lässt sich nicht abspielen: Der Server kennt diese Adresse nicht (HTTP-Fehler 404";
    // <ordner> is replaced by the temporary directory's path in both the address and the expected
    // text.
    QTest::newRow("Ordner") << "<ordner>" << "„Sender“ lässt sich nicht abspielen: „<ordner>“ ist ein Ordner, keine Datei.";
}

void TestFernsicht::endeOderFehlerBringtDieListeZurueck()
{
    QFETCH(QString, url);
    QFETCH(QString, meldung);
    if (url == "<kurz>")
        url = m_kurz;
    if (url == "<ordner>") {
        url = m_dir.path();
        meldung.replace(QStringLiteral("<ordner>"), url);
    }
    if (url.startsWith(QLatin1String("<server>")))
        url = m_server->url(url.mid(8));
    Sender s{QStringLiteral("G"), QStringLiteral("Sender"), url};
    QVERIFY(senderSchreiben(senderDatei(), {s}));
    frmFernsicht w;
    w.show();
    w.Form_Load();
    waehlen(w, s.name);
    w.mnuStart_Click();
    // Each failure or end must bring the list back within 8 s.
    QTRY_VERIFY_WITH_TIMEOUT(w.liste()->isVisible(), 8000);
    const QString gezeigt = w.statusMeldung();
    // startsWith allows the message to carry more detail after the fixed part.
    QVERIFY2(gezeigt.startsWith(meldung), qPrintable(gezeigt));
    // No English of the libraries in between.
    static const QRegularExpression englisch(QStringLiteral("failed|should be|error|stream|loading"),
                                             QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!englisch.match(gezeigt).hasMatch(), qPrintable(gezeigt));
    // Failures go only to the status bar; no message box is recorded.
    QVERIFY(meldungstest::aufrufe().isEmpty());
}

// A server that takes the connection and never sends: the attempt is given up after the
// time limit with a German message, the list comes back; a second start does the same.
void TestFernsicht::stummerSenderGibtAuf()
{
    klang::test::StreamServer haengt(QByteArray("nie"));
    haengt.setStumm(true);
    QVERIFY(haengt.starten());
    QVERIFY(senderSchreiben(senderDatei(), {{QStringLiteral("G"), QStringLiteral("Stumm"), haengt.url()}}));
    frmFernsicht w;
    // Cuts the time limit to 3 s; the expected text names 3 seconds.
    w.setVerbindungsFrist(3000);
    w.show();
    w.Form_Load();
    w.resize(300, 300); // the message is longer than the window is wide
    // Two rounds check that a second start after a timeout behaves like the first.
    for (int versuch = 0; versuch < 2; ++versuch) {
        waehlen(w, QStringLiteral("Stumm"));
        w.mnuStart_Click();
        // At 800 ms, well under the 3 s limit, the window must still show that it connects.
        QTest::qWait(800);
        QCOMPARE(w.statusMeldung(), QStringLiteral("Verbindung zu „Stumm“ wird aufgebaut …"));
        // 6 s leaves room past the 3 s limit for the list to return.
        QTRY_VERIFY_WITH_TIMEOUT(w.liste()->isVisible(), 6000);
        QCOMPARE(w.statusMeldung(),
                 QStringLiteral("„Stumm“ lässt sich nicht abspielen: Der Sender hat nach 3 Sekunden noch nichts "
                                "gesendet, der Verbindungsaufbau wurde abgebrochen."));
        // All of it can be read: the line wraps within the window and the bar holds every line.
        const auto* zeile = w.statusLeiste()->findChild<QLabel*>(QStringLiteral("Meldung"));
        QVERIFY(zeile && zeile->isVisible());
        // The label's right edge must lie inside the window, so no text runs off to the side.
        QVERIFY(zeile->mapTo(&w, QPoint(zeile->width(), 0)).x() <= w.width());
        // Retried because the status bar may take its new height only after later layout passes.
        QTRY_VERIFY(zeile->height() >= zeile->heightForWidth(zeile->width()));
        // At 300 pixels the text needs more than two lines, so wrapping is really exercised.
        QVERIFY(zeile->heightForWidth(zeile->width()) > 2 * zeile->fontMetrics().height());
        QCOMPARE(w.player()->playState(), int(PlayState::Stopped));
    }
}

// Zoom switches the picture's fit; OnTop switches the stay-on-top flag and names the next action.
void TestFernsicht::zoomUndOnTop()
{
    frmFernsicht w;
    w.show();
    // The picture starts unstretched, and each trigger flips it.
    QVERIFY(!w.player()->stretchToFit());
    w.menue(QStringLiteral("mnuZoom"))->trigger();
    QVERIFY(w.player()->stretchToFit());
    w.menue(QStringLiteral("mnuZoom"))->trigger();
    QVERIFY(!w.player()->stretchToFit());

    QAction* onTop = w.menue(QStringLiteral("mnuOnTop"));
    // The first caption carries the & mnemonic; the captions set after a switch, OffTop and OnTop,
    // have none.
    QCOMPARE(onTop->text(), QStringLiteral("&OnTop"));
    const WId fenster = w.winId(); // the playing picture's window must survive the switch
    onTop->trigger();
    QVERIFY(w.FensterIstOnTop());
    QVERIFY(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Equal window ids show the native window was kept rather than recreated while the flag
    // changed.
    QCOMPARE(w.winId(), fenster);
    QCOMPARE(onTop->text(), QStringLiteral("OffTop"));
    QVERIFY(w.isVisible());
    onTop->trigger();
    QVERIFY(!w.FensterIstOnTop());
    QVERIFY(!w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(onTop->text(), QStringLiteral("OnTop"));
}

// Closing a normal window stores its state and place in twips; a maximised one only its
// state; a minimised one nothing. The next start takes them up.
void TestFernsicht::fenstergroesseWirdGespeichert_data()
{
    QTest::addColumn<int>("zustand");
    QTest::newRow("normal") << int(Qt::WindowNoState);
    QTest::newRow("maximiert") << int(Qt::WindowMaximized);
    QTest::newRow("minimiert") << int(Qt::WindowMinimized);
}

void TestFernsicht::fenstergroesseWirdGespeichert()
{
    QFETCH(int, zustand);
    const QString app = QStringLiteral("Fernsicht");
    const QString opt = QStringLiteral("Options");
    // Settings hold twips, so 7000 gives a width of 7000/15 = 466 pixels after integer division.
    klang::SaveSetting(app, opt, QStringLiteral("AusgabeboxWidth"), QStringLiteral("7000"));
    {
        frmFernsicht w;
        w.Form_Load();
        QCOMPARE(w.width(), 7000 / 15);
        // 500x300 pixels are stored as 500·15 = 7500 and 300·15 = 4500 twips.
        w.resize(500, 300);
        w.setWindowState(Qt::WindowState(zustand));
        w.show();
        // Exit stores the state; the window goes out of scope right after.
        w.mnuExit_Click();
    }
    const QString breite = klang::GetSetting(app, opt, QStringLiteral("AusgabeboxWidth"));
    // The default "-" tells an absent key from any stored state.
    const QString stand = klang::GetSetting(app, opt, QStringLiteral("WindowState"), QStringLiteral("-"));
    if (zustand == Qt::WindowNoState) {
        QCOMPARE(stand, QStringLiteral("0"));
        QCOMPARE(breite, QStringLiteral("7500"));
        QCOMPARE(klang::GetSetting(app, opt, QStringLiteral("AusgabeboxHeight")), QStringLiteral("4500"));
        frmFernsicht neu;
        neu.Form_Load();
        QCOMPARE(neu.size(), QSize(500, 300));
    } else if (zustand == Qt::WindowMaximized) {
        QCOMPARE(stand, QStringLiteral("2"));
        // A maximised window leaves the earlier 7000 untouched; only its state is stored, as "2".
        QCOMPARE(breite, QStringLiteral("7000"));
        frmFernsicht neu;
        neu.Form_Load();
        QVERIFY(neu.windowState() & Qt::WindowMaximized);
    } else {
        // A minimised window stores no state at all.
        QCOMPARE(stand, QStringLiteral("-"));
    }
    // Damaged sizes leave a window that can still be seen and reached.
    klang::SaveSetting(app, opt, QStringLiteral("WindowState"), QStringLiteral("0"));
    // 15 twips is one pixel wide and 9999999 twips far taller than any screen; loading must still
    // give a usable size.
    klang::SaveSetting(app, opt, QStringLiteral("AusgabeboxWidth"), QStringLiteral("15"));
    klang::SaveSetting(app, opt, QStringLiteral("AusgabeboxHeight"), QStringLiteral("9999999"));
    frmFernsicht beschaedigt;
    beschaedigt.Form_Load();
    QVERIFY(beschaedigt.width() >= 200);
    QVERIFY(beschaedigt.height() <= QGuiApplication::primaryScreen()->virtualSize().height());
}

void TestFernsicht::hilfe()
{
    frmFernsicht w;
    w.Form_Load();
    // F1 must open the help page fernsicht.html.
    QCOMPARE(klang::test::hilfeMitF1(&w), QStringLiteral("fernsicht.html"));
}

QTEST_MAIN(TestFernsicht)
#include "tst_fernsicht.moc"
