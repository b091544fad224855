// The playlist commands, the lists' events and the exclusion windows, driven through the
// real main window on a generated catalogue with WAV files.

#include "kit/TestHook.h"
#include "tests/player/catalogue/FensterUmgebung.h"
#include "player/catalogue/Ausgabebox.h"
#include "player/catalogue/Ausschlussfenster.h"
#include "player/catalogue/Einstellungen.h"
#include "player/catalogue/Suchbox.h"
#include "player/catalogue/detail/Sternreihe.h"
#include "platform/shell/Paths.h"
#include "platform/textfiles/LineFile.h"
#include "tests/support/CatalogueGenerator.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStringEncoder>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace klang::player;

namespace {

QVariantMap satz(const QString& band, const QString& stil, const QString& pfad)
{
    return {{QStringLiteral("Band"), band}, {QStringLiteral("LPTitel"), band + QStringLiteral(" Titel")},
            {QStringLiteral("Stil"), stil}, {QStringLiteral("Musikpfad"), pfad}};
}

QByteArray inhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

bool schreiben(const QString& datei, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(datei).path());
    QFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList eintraegeVon(const QListWidget* liste)
{
    QStringList s;
    for (int i = 0; i < liste->count(); ++i)
        s << (liste->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-"))
                 + liste->item(i)->text();
    return s;
}

} // namespace

class PlaylistenTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FensterUmgebung> m_env;
    QString m_alpha;
    QString m_daten;

    std::unique_ptr<Ausgabebox> starten()
    {
        m_daten = m_env->path(QStringLiteral("daten")) + QLatin1Char('/');
        m_alpha = m_daten + QStringLiteral("Musik/Alpha/");
        const QString beta = m_daten + QStringLiteral("Musik/Beta/");
        QDir().mkpath(m_alpha);
        QDir().mkpath(beta);
        for (const QString& n : {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")})
            klang::test::shortWav(m_alpha.chopped(1), n, 0.3);
        klang::test::shortWav(beta.chopped(1), QStringLiteral("x.wav"), 0.3);
        const QString katalog = m_daten + QStringLiteral("Archiv.mdb");
        if (!klang::test::writeEmptyCatalogue(katalog)
            || !klang::test::insertCatalogueRecords(
                katalog, {satz(QStringLiteral("Alpha"), QStringLiteral("Rock"), m_alpha),
                          satz(QStringLiteral("Beta"), QStringLiteral("Pop"), beta),
                          satz(QStringLiteral("Gamma"), QStringLiteral("Jazz"), QString())}))
            return nullptr;
        setOption(QStringLiteral("ArchivPfad"), katalog);
        auto w = std::make_unique<Ausgabebox>();
        w->Form_Load();
        w->show();
        w->katalog().zeileGewaehlt(0); // Alpha, whatever the random record at start was
        return w;
    }
    QString liste(const QString& name) const { return klang::programmPfad() + QStringLiteral("Playlist/") + name; }

    // A real double click on a file of the "Playlists" tab.
    static void doppelklick(Ausgabebox& w, const QString& datei)
    {
        w.lvwPlaylist->setVisible(false);
        w.tabTexte->setVisible(true);
        w.tabTexte->setCurrentIndex(4);
        w.filPlaylist->clear();
        w.filPlaylist->addItems(QDir(klang::programmPfad() + QStringLiteral("Playlist")).entryList(QDir::Files, QDir::Name));
        const auto treffer = w.filPlaylist->findItems(datei, Qt::MatchExactly);
        QVERIFY2(treffer.size() == 1, qPrintable(datei));
        const QPoint punkt = w.filPlaylist->visualItemRect(treffer.first()).center();
        QTest::mouseClick(w.filPlaylist->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseDClick(w.filPlaylist->viewport(), Qt::LeftButton, {}, punkt);
    }
    // Removes the playlist's first item, answering "Ja" (and `danach` to the box that follows).
    static void erstesEntfernen(Ausgabebox& w, const QString& danach = QString())
    {
        w.lvwPlaylist->clearSelection();
        w.lvwPlaylist->topLevelItem(0)->setSelected(true);
        kit::testhook::queueAnswer(QStringLiteral("Ja"));
        if (!danach.isEmpty())
            kit::testhook::queueAnswer(danach);
        w.mnuPlaylistKill_Click();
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

    // A new playlist is filled from the track list's pop-up menu, hidden, loaded again by a
    // double click in the file list, pruned only on "Ja", and replaced only on "Ja".
    void anlegenFuellenLadenEntfernen()
    {
        auto w = starten();
        QVERIFY(w);
        QCOMPARE(w->filTrack->count(), 3);
        kit::testhook::queueAnswer(QStringLiteral("Rock"));
        w->mnuPlaylistNeu_Click();
        QCOMPARE(w->PlaylistName, QStringLiteral("Rock.txt"));
        QVERIFY(!w->lvwPlaylist->isHidden());
        QCOMPARE(w->lvwPlaylist->headerItem()->text(0), QStringLiteral("Playlist - Rock (0)"));
        QVERIFY(!QFile::exists(liste(QStringLiteral("Rock.txt"))));

        w->filTrack->clearSelection();
        w->filTrack->item(0)->setSelected(true);
        w->filTrack->item(2)->setSelected(true);
        QCOMPARE(w->mnuTrackToPlaylist->defaultAction(), w->mnuTrackInPlaylist);
        // The key the pop-up menu names does what the menu entry does.
        w->filTrack->setFocus();
        QTest::keyClick(w->filTrack, Qt::Key_F11);
        QCOMPARE(klang::readLines(liste(QStringLiteral("Rock.txt"))),
                 (QStringList{m_alpha + QStringLiteral("a.wav"), m_alpha + QStringLiteral("c.wav")}));
        QCOMPARE(w->lvwPlaylist->headerItem()->text(0), QStringLiteral("Playlist - Rock (2)"));

        w->mnuPlaylistAnzeigen_Click();
        QVERIFY(w->lvwPlaylist->isHidden());
        w->lvwPlaylist->clear();
        w->tabTexte->setCurrentIndex(4);
        QCOMPARE(w->filPlaylist->count(), 1);
        const QPoint punkt = w->filPlaylist->visualItemRect(w->filPlaylist->item(0)).center();
        QTest::mouseClick(w->filPlaylist->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseDClick(w->filPlaylist->viewport(), Qt::LeftButton, {}, punkt);
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 2);
        QVERIFY(!w->lvwPlaylist->isHidden());
        QVERIFY(w->spieler().playlistModus());
        QCOMPARE(w->spieler().aktuellerTrack(), 1);
        QCOMPARE(w->lvwPlaylist->topLevelItem(1)->text(1), QStringLiteral("Alpha/"));

        // Removing the first item: a closed box and "Nein" keep it, "Ja" removes it and the
        // current track stays on the item that was current.
        w->lvwPlaylist->setCurrentItem(w->lvwPlaylist->topLevelItem(1));
        w->spieler().setAktuellerTrack(2);
        w->lvwPlaylist->clearSelection();
        w->lvwPlaylist->topLevelItem(0)->setSelected(true);
        w->mnuPlaylistKill_Click();
        kit::testhook::queueAnswer(QStringLiteral("Nein"));
        w->mnuPlaylistKill_Click();
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 2);
        kit::testhook::queueAnswer(QStringLiteral("Ja"));
        w->mnuPlaylistKill_Click();
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 1);
        QCOMPARE(w->spieler().aktuellerTrack(), 1);
        QCOMPARE(klang::readLines(liste(QStringLiteral("Rock.txt"))), QStringList{m_alpha + QStringLiteral("c.wav")});

        // A new playlist of the same name: a closed question asks for the name again; "Ja"
        // puts the old file in the trash.
        kit::testhook::clear();
        for (const char* a : {"Rock", "", "Rock", "Ja"})
            kit::testhook::queueAnswer(QString::fromUtf8(a));
        w->mnuPlaylistNeu_Click();
        QCOMPARE(kit::testhook::calls().size(), 4);
        QCOMPARE(kit::testhook::calls().at(1).title, QStringLiteral("Sicherheitshinweis"));
        QVERIFY(!QFile::exists(liste(QStringLiteral("Rock.txt"))));
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 0);
        // A name that would leave the playlist folder is refused.
        kit::testhook::clear();
        kit::testhook::queueAnswer(QStringLiteral("../weg"));
        w->mnuPlaylistNeu_Click();
        QCOMPARE(w->PlaylistName, QStringLiteral("Rock.txt"));
        // A name too long for a file name is refused for its length.
        kit::testhook::clear();
        kit::testhook::queueAnswer(QString(300, QLatin1Char('a')));
        w->mnuPlaylistNeu_Click();
        QVERIFY(kit::testhook::calls().at(1).prompt.contains(QStringLiteral("zu lang")));
        QCOMPARE(w->PlaylistName, QStringLiteral("Rock.txt"));
    }

    // A list from another folder, written elsewhere: every line loads (also "\" paths and
    // missing files), and an added track goes back into that same file.
    void fremdeListe()
    {
        auto w = starten();
        QVERIFY(w);
        const QString fremd = m_daten + QStringLiteral("anderswo/Mix.txt");
        QVERIFY(schreiben(fremd, "D:\\Musik\\Alt\\t\xfc.mp3\r\n\r\n" + m_alpha.toUtf8() + "b.wav\r\n" + m_alpha.toUtf8()
                                     + "b.wav\r\n/fehlt/gibt es nicht.wav\r\nohne Trenner.wav\r\n"));
        kit::testhook::queueAnswer(QString()); // no dialog box expected; nothing to answer
        w->playlistDialog = [fremd] { return fremd; };
        w->mnuPlaylistLaden_Click();
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 4);
        QCOMPARE(w->lvwPlaylist->topLevelItem(0)->text(0), QStringLiteral("tü.mp3"));
        QCOMPARE(w->lvwPlaylist->topLevelItem(0)->text(2), QStringLiteral("D:\\Musik\\"));
        QCOMPARE(w->lvwPlaylist->headerItem()->text(0), QStringLiteral("Playlist - Mix (4)"));
        w->filTrack->clearSelection();
        w->filTrack->item(0)->setSelected(true);
        w->mnuPlaylistAufnehmen_Click();
        // The track goes at the end of the file as it is: its empty line and the repeat stay.
        const QStringList zeilen = klang::readLines(fremd);
        QCOMPARE(zeilen.size(), 7);
        QCOMPARE(zeilen.first(), QStringLiteral("D:\\Musik\\Alt\\tü.mp3"));
        QCOMPARE(zeilen.last(), m_alpha + QStringLiteral("a.wav"));
        QVERIFY(!QFile::exists(liste(QStringLiteral("Mix.txt"))));
        // The song length of the current track, and of one that cannot be measured.
        w->spieler().setAktuellerTrack(2);
        kit::testhook::clear();
        w->mnuLiedLang_Click();
        QCOMPARE(kit::testhook::calls().at(0).prompt, QStringLiteral("b.wav\n\n0:00 min"));
        QCOMPARE(kit::testhook::calls().at(0).title, QStringLiteral("Liedlänge messen"));
        w->spieler().setAktuellerTrack(3);
        w->mnuLiedLang_Click();
        QVERIFY(kit::testhook::calls().at(1).prompt.contains(QStringLiteral("nicht messen")));
    }

    // A changed open list goes only into its own file: a double click on another playlist
    // file never writes into that one, whether the open list could not be saved (read only in
    // part, a read-only folder) or was saved on its own (a rated track, then a search). "Nein"
    // keeps the open list; "Ja" loads the other file as it is.
    void andereListeBleibtWieSie_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("grund"); // what the failed save says
        QTest::newRow("read in part") << QStringLiteral("gekuerzt") << QStringLiteral("nur zum Teil gelesen");
        QTest::newRow("read-only folder") << QStringLiteral("schreibgeschuetzt") << QStringLiteral("schreibgeschützt");
        QTest::newRow("full disk") << QStringLiteral("voll") << QStringLiteral("voll");
        QTest::newRow("rated, then searched") << QStringLiteral("bewertet") << QString();
    }
    void andereListeBleibtWieSie()
    {
        QFETCH(QString, fall);
        QFETCH(QString, grund);
        auto w = starten();
        QVERIFY(w);
        QByteArray opfer; // a list as long as real ones get, past any bound of a few thousand
        for (int i = 0; i < 12000; ++i)
            opfer += "/musik/opfer/" + QByteArray::number(i) + ".wav\r\n";
        QVERIFY(schreiben(liste(QStringLiteral("victim.txt")), opfer));
        const QByteArray eigene = (m_alpha + QStringLiteral("a.wav\n") + m_alpha + QStringLiteral("b.wav\n")).toUtf8();
        std::unique_ptr<klang::test::ReadOnlyFolder> gesperrt;
        std::unique_ptr<klang::test::SmallFileSystem> klein;
        QString offen;
        if (fall == QLatin1String("schreibgeschuetzt") || fall == QLatin1String("voll")) {
            offen = m_daten + QStringLiteral("anderswo/Liste.txt");
            QDir().mkpath(QFileInfo(offen).path());
            if (fall == QLatin1String("voll")) {
                klein = std::make_unique<klang::test::SmallFileSystem>(QFileInfo(offen).path());
                QVERIFY(klein->mounted());
            }
            QVERIFY(schreiben(offen, eigene));
            w->playlistDialog = [offen] { return offen; };
            w->mnuPlaylistLaden_Click();
            if (klein) {
                klein->fill();
            } else {
                gesperrt = std::make_unique<klang::test::ReadOnlyFolder>(QFileInfo(offen).path());
                QVERIFY(gesperrt->effective());
            }
        } else {
            offen = liste(QStringLiteral("Eigene.txt"));
            // One entry over the line bound: the list is read in part and never rewritten.
            QVERIFY(schreiben(offen, eigene + (fall == QLatin1String("gekuerzt") ? QByteArray(70000, 'x') + "\n" : "")));
            doppelklick(*w, QStringLiteral("Eigene.txt"));
        }
        QCOMPARE(w->PlaylistName, QFileInfo(offen).fileName());
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 2);
        QByteArray offenVorher = inhalt(offen);
        QString gesagt;
        kit::testhook::clear();
        if (fall == QLatin1String("bewertet")) {
            // A real star click on the playlist's first track, then a search that hides the view.
            const QPoint punkt = w->lvwPlaylist->visualItemRect(w->lvwPlaylist->topLevelItem(0)).center();
            QTest::mouseClick(w->lvwPlaylist->viewport(), Qt::LeftButton, {}, punkt);
            QTest::mouseClick(w->imgSongNote()->stern(4), Qt::LeftButton);
            QVERIFY(QFile::exists(m_alpha + QStringLiteral("a - 5.wav")));
            offenVorher = inhalt(offen); // the rated list as saved right after the rating
            imModalenDialog<Suchbox>([](Suchbox* box) {
                QTest::keyClicks(box->txtSuchen, QStringLiteral("Alpha"));
                QTest::mouseClick(box->ButtonOk, Qt::LeftButton);
            });
            w->MenuSuchen_Click();
            QVERIFY(w->lvwPlaylist->isHidden());
            QVERIFY(kit::testhook::calls().isEmpty());
        } else if (fall == QLatin1String("gekuerzt")) {
            erstesEntfernen(*w); // refused before the item leaves the view, saying why
            QCOMPARE(kit::testhook::calls().size(), 1);
            gesagt = kit::testhook::calls().at(0).prompt;
            QVERIFY(!w->PlaylistGeaendert);
            QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 2);
            QCOMPARE(inhalt(offen), offenVorher);
            kit::testhook::clear();
        } else {
            erstesEntfernen(*w); // its save fails and says why
            QCOMPARE(kit::testhook::calls().size(), 2);
            gesagt = kit::testhook::calls().at(1).prompt;
            QVERIFY(w->PlaylistGeaendert);
            QCOMPARE(inhalt(offen), offenVorher);
            // "Nein" (after the box that says the save failed again) keeps the open list.
            kit::testhook::clear();
            kit::testhook::queueAnswer(QString());
            kit::testhook::queueAnswer(QStringLiteral("Nein"));
            doppelklick(*w, QStringLiteral("victim.txt"));
            QCOMPARE(inhalt(liste(QStringLiteral("victim.txt"))), opfer);
            QCOMPARE(w->PlaylistName, QFileInfo(offen).fileName());
            QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 1);
            kit::testhook::queueAnswer(QString());
            kit::testhook::queueAnswer(QStringLiteral("Ja"));
        }
        doppelklick(*w, QStringLiteral("victim.txt"));
        QCOMPARE(inhalt(liste(QStringLiteral("victim.txt"))), opfer);
        QCOMPARE(w->PlaylistName, QStringLiteral("victim.txt"));
        QCOMPARE(w->lvwPlaylist->headerItem()->text(0), QStringLiteral("Playlist - victim (12000)"));
        QCOMPARE(inhalt(offen), offenVorher);
        // Once loaded, a change goes into the list's own file.
        kit::testhook::clear();
        erstesEntfernen(*w);
        QCOMPARE(inhalt(liste(QStringLiteral("victim.txt"))).count('\n'), 11999);
        QVERIFY2(gesagt.contains(grund), qPrintable(gesagt));
        // The rated list's file (as it was right after the rating) followed the renamed file.
        if (fall == QLatin1String("bewertet"))
            QCOMPARE(klang::readLines(offen),
                     (QStringList{m_alpha + QStringLiteral("a - 5.wav"), m_alpha + QStringLiteral("b.wav")}));
    }

    // What another program does to the open list's file: sets its date, appends a line, or
    // puts a copy of the same bytes in its place.
    static bool fremdAendern(const QString& datei, const QString& wie)
    {
        if (wie == QLatin1String("datum")) {
            QFile f(datei);
            return f.open(QIODevice::ReadWrite)
                   && f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
        if (wie == QLatin1String("kopie")) {
            const QByteArray bytes = inhalt(datei);
            return QFile::remove(datei) && schreiben(datei, bytes);
        }
        QFile f(datei);
        return f.open(QIODevice::Append) && f.write("/fremd/eins.wav\n/fremd/zwei.wav\n/fremd/drei.wav\n") > 0;
    }
    // Selects the track list's first entry and adds it to the playlist.
    static void erstenTrackAufnehmen(Ausgabebox& w)
    {
        w.filTrack->clearSelection();
        w.filTrack->item(0)->setSelected(true);
        w.mnuPlaylistAufnehmen_Click();
    }
    // A real click on the playlist's first item, then on the fifth star of the track rating.
    static void erstesBewerten(Ausgabebox& w)
    {
        const QPoint punkt = w.lvwPlaylist->visualItemRect(w.lvwPlaylist->topLevelItem(0)).center();
        QTest::mouseClick(w.lvwPlaylist->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseClick(w.imgSongNote()->stern(4), Qt::LeftButton);
    }

    // A list read in part stays as it is, byte for byte, whatever another program did to its
    // file since: a removal, an add and a rating write nothing and leave the view as it was,
    // and the rating renames no file.
    void gekuerzteListeBleibt_data()
    {
        QTest::addColumn<QString>("fremd");
        QTest::newRow("date set") << QStringLiteral("datum");
        QTest::newRow("line appended") << QStringLiteral("anhaengen");
        QTest::newRow("copy put in place") << QStringLiteral("kopie");
    }
    void gekuerzteListeBleibt()
    {
        QFETCH(QString, fremd);
        auto w = starten();
        QVERIFY(w);
        const QString datei = liste(QStringLiteral("Lang.txt"));
        QVERIFY(schreiben(datei, (m_alpha + QStringLiteral("a.wav\n") + m_alpha + QStringLiteral("b.wav\n")).toUtf8()
                                     + QByteArray(70000, 'x') + "\n"));
        doppelklick(*w, QStringLiteral("Lang.txt"));
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 2);
        QVERIFY(kit::testhook::calls().last().prompt.contains(QStringLiteral("nicht überschrieben")));
        QVERIFY(fremdAendern(datei, fremd));
        const QByteArray vorher = inhalt(datei);
        for (const QString& schritt : {QStringLiteral("entfernen"), QStringLiteral("aufnehmen"), QStringLiteral("bewerten")}) {
            kit::testhook::clear();
            if (schritt == QLatin1String("entfernen"))
                erstesEntfernen(*w);
            else if (schritt == QLatin1String("aufnehmen"))
                erstenTrackAufnehmen(*w);
            else
                erstesBewerten(*w);
            QVERIFY2(inhalt(datei) == vorher, qPrintable(schritt));
            QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 2);
            QVERIFY2(!kit::testhook::calls().isEmpty()
                         && kit::testhook::calls().last().prompt.contains(QStringLiteral("nur zum Teil gelesen")),
                     qPrintable(schritt));
        }
        QVERIFY(QFile::exists(m_alpha + QStringLiteral("b.wav")));
        QVERIFY(!QFile::exists(m_alpha + QStringLiteral("b - 5.wav")));
    }

    // Lines another program wrote into the open list are kept: an add goes at the file's end,
    // and a removal or a rating asks before it would write over them (a rating before it
    // renames the file). "Ja" loads the file again (a rating is made there), "Nein"
    // overwrites, a closed box writes and renames nothing.
    // A file only touched is written without a question.
    void fremdeZeilenBleiben_data()
    {
        QTest::addColumn<QString>("fremd");   // what the other program did
        QTest::addColumn<QString>("schritt"); // what the user does then
        QTest::addColumn<QString>("antwort"); // to the question about the changed file
        QTest::addColumn<int>("fragen");      // questions about the changed file
        QTest::addColumn<QStringList>("datei"); // the file afterwards ("a": Alpha's a.wav, "+": the other's lines)
        QTest::addColumn<int>("eintraege");   // items of the view afterwards
        const QStringList fremde{"/fremd/eins.wav", "/fremd/zwei.wav", "/fremd/drei.wav"};
        QTest::newRow("add") << "anhaengen" << "aufnehmen" << "" << 0 << QStringList{"a", "b", "c", "+", "a"} << 4;
        QTest::newRow("add, then removal cancelled") << "anhaengen" << "aufnehmen entfernen" << "" << 1
                                                     << QStringList{"a", "b", "c", "+", "a"} << 3;
        QTest::newRow("removal, load again") << "anhaengen" << "entfernen" << "Ja" << 1 << QStringList{"a", "b", "c", "+"} << 6;
        QTest::newRow("removal, cancelled") << "anhaengen" << "entfernen" << "" << 1 << QStringList{"a", "b", "c", "+"} << 2;
        QTest::newRow("removal, overwrite") << "anhaengen" << "entfernen" << "Nein" << 1 << QStringList{"b", "c"} << 2;
        QTest::newRow("rating, load again") << "anhaengen" << "bewerten" << "Ja" << 1 << QStringList{"a5", "b", "c", "+"} << 6;
        QTest::newRow("rating, cancelled") << "anhaengen" << "bewerten" << "" << 1 << QStringList{"a", "b", "c", "+"} << 3;
        QTest::newRow("rating, overwrite") << "anhaengen" << "bewerten" << "Nein" << 1 << QStringList{"a5", "b", "c"} << 3;
        QTest::newRow("removal, date only") << "datum" << "entfernen" << "" << 0 << QStringList{"b", "c"} << 2;
        QTest::newRow("removal, same bytes copied") << "kopie" << "entfernen" << "" << 0 << QStringList{"b", "c"} << 2;
    }
    void fremdeZeilenBleiben()
    {
        QFETCH(QString, fremd);
        QFETCH(QString, schritt);
        QFETCH(QString, antwort);
        QFETCH(int, fragen);
        QFETCH(QStringList, datei);
        QFETCH(int, eintraege);
        auto w = starten();
        QVERIFY(w);
        const QString offen = liste(QStringLiteral("Offen.txt"));
        QVERIFY(schreiben(offen, (m_alpha + QStringLiteral("a.wav\r\n") + m_alpha + QStringLiteral("b.wav\r\n") + m_alpha
                                  + QStringLiteral("c.wav\r\n"))
                                     .toUtf8()));
        doppelklick(*w, QStringLiteral("Offen.txt"));
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 3);
        QVERIFY(fremdAendern(offen, fremd));
        kit::testhook::clear();
        for (const QString& s : schritt.split(QLatin1Char(' '))) {
            if (s == QLatin1String("aufnehmen")) {
                erstenTrackAufnehmen(*w);
            } else if (s == QLatin1String("entfernen")) {
                erstesEntfernen(*w, antwort);
            } else {
                kit::testhook::queueAnswer(antwort);
                erstesBewerten(*w);
            }
        }
        int gefragt = 0;
        for (const auto& c : kit::testhook::calls())
            gefragt += c.title == QStringLiteral("Playlist geändert") ? 1 : 0;
        QCOMPARE(gefragt, fragen);
        QStringList erwartet;
        for (const QString& d : datei) {
            if (d == QLatin1String("+"))
                erwartet << QStringList{"/fremd/eins.wav", "/fremd/zwei.wav", "/fremd/drei.wav"};
            else if (d == QLatin1String("a5"))
                erwartet << m_alpha + QStringLiteral("a - 5.wav");
            else
                erwartet << m_alpha + d + QStringLiteral(".wav");
        }
        QCOMPARE(klang::readLines(offen), erwartet);
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), eintraege);
        // A rating asks before it renames: a cancel leaves the music file as it was.
        QCOMPARE(w->PlaylistGeaendert, antwort.isEmpty() && fragen > 0 && schritt != QLatin1String("bewerten"));
        if (schritt == QLatin1String("bewerten")) {
            QCOMPARE(QFile::exists(m_alpha + QStringLiteral("a - 5.wav")), datei.contains(QStringLiteral("a5")));
            QCOMPARE(QFile::exists(m_alpha + QStringLiteral("a.wav")), !datei.contains(QStringLiteral("a5")));
        }
        // Once the file and the view are in step again, the next removal asks nothing.
        if (fragen > 0 ? !antwort.isEmpty() : fremd != QLatin1String("anhaengen")) {
            kit::testhook::clear();
            erstesEntfernen(*w);
            QCOMPARE(kit::testhook::calls().size(), 1);
            QCOMPARE(klang::readLines(offen).size(), w->lvwPlaylist->topLevelItemCount());
        }
    }

    // A removal writes the list whole, in the encoding and with the line ends the file has:
    // a list of the older programs stays Windows-1252 with CR LF, so that lines they append
    // later match the player's own.
    void formBleibt_data()
    {
        QTest::addColumn<QString>("kodierung");
        QTest::addColumn<QByteArray>("ende");
        QTest::newRow("Windows-1252, CR LF") << "1252" << QByteArray("\r\n");
        QTest::newRow("Windows-1252, CR") << "1252" << QByteArray("\r");
        QTest::newRow("UTF-8, LF") << "utf8" << QByteArray("\n");
        QTest::newRow("UTF-8 with BOM, CR LF") << "bom" << QByteArray("\r\n");
        QTest::newRow("UTF-16, CR LF") << "utf16" << QByteArray("\r\n");
    }
    void formBleibt()
    {
        QFETCH(QString, kodierung);
        QFETCH(QByteArray, ende);
        auto w = starten();
        QVERIFY(w);
        const QStringList zeilen{QStringLiteral("/musik/a.wav"), QStringLiteral("/musik/Mötley Crüe/Dr. Feelgood.mp3"),
                                 QStringLiteral("/musik/Die Ärzte/Männer sind Schweine.mp3")};
        const auto bytes = [&](const QStringList& z) {
            const QString text = z.join(QString::fromLatin1(ende)) + QString::fromLatin1(ende);
            if (kodierung == QLatin1String("utf16"))
                return QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text));
            return kodierung == QLatin1String("1252") ? klang::toCp1252(text)
                                                      : (kodierung == QLatin1String("bom") ? "\xEF\xBB\xBF" : "") + text.toUtf8();
        };
        const QString datei = liste(QStringLiteral("Alt.txt"));
        QVERIFY(schreiben(datei, bytes(zeilen)));
        doppelklick(*w, QStringLiteral("Alt.txt"));
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 3);
        erstesEntfernen(*w);
        QCOMPARE(inhalt(datei), bytes(zeilen.mid(1)));
    }

    // An add that would carry the list past the read bound (lines another program appended
    // count as well) is refused before anything is written, and names the bound; one that
    // reaches the bound exactly is written and reads back whole.
    void zuwachsBisZurGrenze_data()
    {
        QTest::addColumn<int>("fremde"); // lines the other program appended to the 3 of the list
        QTest::addColumn<bool>("geschrieben");
        QTest::newRow("reaches the bound") << 999996 << true;
        QTest::newRow("one past the bound") << 999997 << false;
    }
    void zuwachsBisZurGrenze()
    {
        QFETCH(int, fremde);
        QFETCH(bool, geschrieben);
        auto w = starten();
        QVERIFY(w);
        const QString offen = liste(QStringLiteral("Gross.txt"));
        QVERIFY(schreiben(offen, (m_alpha + QStringLiteral("a.wav\n") + m_alpha + QStringLiteral("b.wav\n") + m_alpha
                                  + QStringLiteral("c.wav\n"))
                                     .toUtf8()));
        doppelklick(*w, QStringLiteral("Gross.txt"));
        QByteArray viele;
        viele.reserve(fremde * 12);
        for (int i = 0; i < fremde; ++i)
            viele += "/f/" + QByteArray::number(i) + "\n";
        {
            QFile f(offen);
            QVERIFY(f.open(QIODevice::Append) && f.write(viele) == viele.size());
        }
        const QByteArray vorher = inhalt(offen);
        kit::testhook::clear();
        erstenTrackAufnehmen(*w);
        if (geschrieben) {
            const PlaylistLesung l = playlistDateiLesen(offen);
            QVERIFY(l.ok && !l.gekuerzt());
            QCOMPARE(l.zeilen, qsizetype(1000000));
            QCOMPARE(l.eintraege.last(), m_alpha + QStringLiteral("a.wav"));
            QVERIFY(kit::testhook::calls().isEmpty());
        } else {
            QVERIFY(inhalt(offen) == vorher);
            QCOMPARE(kit::testhook::calls().size(), 1);
            QVERIFY2(kit::testhook::calls().at(0).prompt.contains(QStringLiteral("1.000.000")),
                     qPrintable(kit::testhook::calls().at(0).prompt));
            QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 3);
        }
    }

    // A new list's name: one as long as a save can write is written again and again; a
    // longer one, a tab, blanks only and a leading "." (a hidden file the tab never lists)
    // are refused, each with its own reason, and the name is asked for again.
    void neueListeNamen_data()
    {
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QString>("grund"); // part of the refusal; "" when the name is taken
        QTest::newRow("248 bytes with .txt") << QString(244, QLatin1Char('a')) << QString();
        QTest::newRow("249 bytes with .txt") << QString(245, QLatin1Char('a')) << QStringLiteral("höchstens 248 Bytes");
        QTest::newRow("a tab") << QStringLiteral("a\tb") << QStringLiteral("Steuerzeichen");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Leerzeichen");
        QTest::newRow("leading dot") << QStringLiteral(".versteckt") << QStringLiteral("Punkt");
    }
    void neueListeNamen()
    {
        QFETCH(QString, antwort);
        QFETCH(QString, grund);
        auto w = starten();
        QVERIFY(w);
        kit::testhook::clear();
        kit::testhook::queueAnswer(antwort);
        kit::testhook::queueAnswer(QString()); // Exit when the name is asked for again
        w->mnuPlaylistNeu_Click();
        if (!grund.isEmpty()) {
            QCOMPARE(kit::testhook::calls().size(), 3);
            QVERIFY2(kit::testhook::calls().at(1).prompt.contains(grund), qPrintable(kit::testhook::calls().at(1).prompt));
            QCOMPARE(kit::testhook::calls().at(2).kind, QStringLiteral("InputFenn"));
            QVERIFY(w->PlaylistName.isEmpty());
            QCOMPARE(QDir(klang::programmPfad() + QStringLiteral("Playlist")).entryList(QDir::Files | QDir::Hidden).size(), 0);
            return;
        }
        QCOMPARE(w->PlaylistName, antwort + QStringLiteral(".txt"));
        kit::testhook::clear();
        for (int mal = 0; mal < 2; ++mal) {
            erstenTrackAufnehmen(*w);
            erstesEntfernen(*w);
        }
        erstenTrackAufnehmen(*w);
        QCOMPARE(kit::testhook::calls().size(), 2); // the two questions before the removals
        QCOMPARE(klang::readLines(liste(w->PlaylistName)), QStringList{m_alpha + QStringLiteral("a.wav")});
    }

    // A list whose own place is write-protected can be kept: a removal or an add offers the
    // playlist folder under a name free there ("Ja"); the list then lives on there and the
    // protected file and any list of the same name stay as they are. "Nein" writes nothing.
    void schreibgeschuetzteListe_data()
    {
        QTest::addColumn<QString>("schritt");
        QTest::addColumn<bool>("besetzt"); // the playlist folder holds a list of that name
        QTest::addColumn<QString>("antwort");
        QTest::newRow("removal, name free") << "entfernen" << false << "Ja";
        QTest::newRow("removal, name taken") << "entfernen" << true << "Ja";
        QTest::newRow("add, name free") << "aufnehmen" << false << "Ja";
        QTest::newRow("removal, Nein") << "entfernen" << false << "Nein";
    }
    void schreibgeschuetzteListe()
    {
        QFETCH(QString, schritt);
        QFETCH(bool, besetzt);
        QFETCH(QString, antwort);
        auto w = starten();
        QVERIFY(w);
        const QString offen = m_daten + QStringLiteral("cd/Liste.txt");
        const QByteArray eigene = (m_alpha + QStringLiteral("b.wav\n") + m_alpha + QStringLiteral("c.wav\n")).toUtf8();
        QVERIFY(schreiben(offen, eigene));
        if (besetzt)
            QVERIFY(schreiben(liste(QStringLiteral("Liste.txt")), "/anderes/x.wav\n"));
        w->playlistDialog = [offen] { return offen; };
        w->mnuPlaylistLaden_Click();
        klang::test::ReadOnlyFolder gesperrt(QFileInfo(offen).path());
        QVERIFY(gesperrt.effective());
        kit::testhook::clear();
        if (schritt == QLatin1String("entfernen")) {
            erstesEntfernen(*w, antwort);
        } else {
            kit::testhook::queueAnswer(antwort);
            erstenTrackAufnehmen(*w);
        }
        const QString angebot = kit::testhook::calls().last().prompt;
        QVERIFY2(angebot.contains(QStringLiteral("schreibgeschützt")), qPrintable(angebot));
        const QString neu = besetzt ? QStringLiteral("Liste (2).txt") : QStringLiteral("Liste.txt");
        QVERIFY2(angebot.contains(QStringLiteral("„") + neu + QStringLiteral("“")), qPrintable(angebot));
        gesperrt.release();
        QCOMPARE(inhalt(offen), eigene);
        if (besetzt)
            QCOMPARE(inhalt(liste(QStringLiteral("Liste.txt"))), QByteArray("/anderes/x.wav\n"));
        const QStringList erwartet = schritt == QLatin1String("entfernen")
                                         ? QStringList{m_alpha + QStringLiteral("c.wav")}
                                         : QStringList{m_alpha + QStringLiteral("b.wav"), m_alpha + QStringLiteral("c.wav"),
                                                       m_alpha + QStringLiteral("a.wav")};
        if (antwort != QLatin1String("Ja")) {
            QVERIFY(!QFile::exists(liste(neu)));
            QVERIFY(w->PlaylistGeaendert);
            return;
        }
        QCOMPARE(klang::readLines(liste(neu)), erwartet);
        QCOMPARE(w->PlaylistName, neu);
        QVERIFY(!w->PlaylistGeaendert);
        QVERIFY(w->filPlaylist->findItems(neu, Qt::MatchExactly).size() == 1);
        // It lives on in the playlist folder: the next change goes there without a question.
        kit::testhook::clear();
        erstesEntfernen(*w);
        QCOMPARE(kit::testhook::calls().size(), 1);
        QCOMPARE(klang::readLines(liste(neu)), erwartet.mid(1));
    }

    // A file that cannot be taken as a playlist is refused with its reason, and the open list
    // keeps its name, its header and its file: the next change goes there, twice over.
    void unlesbareListe_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("grund");
        QTest::newRow("read fails") << QStringLiteral("Speicher.txt") << QStringLiteral("Fehler");
        QTest::newRow("folder") << QStringLiteral("Ordner.txt") << QStringLiteral("Ordner");
        QTest::newRow("not text") << QStringLiteral("Bild.txt") << QStringLiteral("keine Textdatei");
    }
    void unlesbareListe()
    {
        QFETCH(QString, datei);
        QFETCH(QString, grund);
        auto w = starten();
        QVERIFY(w);
        const QString eigene = liste(QStringLiteral("Eigene.txt"));
        QVERIFY(schreiben(eigene, ("  \n" + m_alpha + "a.wav\n\t \n" + m_alpha + "b.wav\n" + m_alpha + "c.wav\n").toUtf8()));
        doppelklick(*w, QStringLiteral("Eigene.txt"));
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 3); // lines of blanks are no entries
        const QString ziel = liste(datei);
        if (datei == QLatin1String("Speicher.txt"))
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), ziel)); // fails for root too
        else if (datei == QLatin1String("Bild.txt"))
            QVERIFY(schreiben(ziel, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20) + QByteArray(3000, '\0')));
        else
            QVERIFY(QDir().mkpath(ziel));
        const QByteArray vorher = QFileInfo(ziel).isFile() ? inhalt(ziel) : QByteArray();
        for (int mal = 0; mal < 2; ++mal) {
            kit::testhook::clear();
            if (QFileInfo(ziel).isDir()) {
                w->playlistDialog = [ziel] { return ziel; };
                w->mnuPlaylistLaden_Click();
            } else {
                doppelklick(*w, datei);
            }
            QCOMPARE(kit::testhook::calls().size(), 1);
            QVERIFY2(kit::testhook::calls().at(0).prompt.contains(grund), qPrintable(kit::testhook::calls().at(0).prompt));
            QCOMPARE(w->PlaylistName, QStringLiteral("Eigene.txt"));
            QCOMPARE(w->lvwPlaylist->headerItem()->text(0), QStringLiteral("Playlist - Eigene (%1)").arg(3 - mal));
            erstesEntfernen(*w);
            QCOMPARE(klang::readLines(eigene).size(), 2 - mal);
            QVERIFY(!QFileInfo(ziel).isFile() || QFileInfo(ziel).isSymLink() || inhalt(ziel) == vorher);
            QVERIFY(!QFileInfo(ziel).isSymLink() || QFileInfo(ziel).symLinkTarget() == QLatin1String("/proc/self/mem"));
        }
    }

    // Random play and shuffle started by a double click on an item count that item as
    // played: the double click's second release is no click that clears the marks.
    void doppelklickStartetZufall_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::newRow("random tracks") << false;
        QTest::newRow("shuffle") << true;
    }
    void doppelklickStartetZufall()
    {
        QFETCH(bool, shuffle);
        auto w = starten();
        QVERIFY(w);
        QVERIFY(klang::writeLines(liste(QStringLiteral("Drei.txt")),
                                  {m_alpha + QStringLiteral("a.wav"), m_alpha + QStringLiteral("b.wav"), m_alpha + QStringLiteral("c.wav")}));
        doppelklick(*w, QStringLiteral("Drei.txt"));
        QCOMPARE(w->lvwPlaylist->topLevelItemCount(), 3);
        if (shuffle) {
            w->chkShuffle->setChecked(true);
        } else {
            w->chkAlleTracks->setChecked(true);
            w->chkTracksZufaellig->setChecked(true);
        }
        const QPoint punkt = w->lvwPlaylist->visualItemRect(w->lvwPlaylist->topLevelItem(1)).center();
        QTest::mouseClick(w->lvwPlaylist->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseDClick(w->lvwPlaylist->viewport(), Qt::LeftButton, {}, punkt);
        QTest::mouseRelease(w->lvwPlaylist->viewport(), Qt::LeftButton, {}, punkt);
        QCOMPARE(w->spieler().aktuellerTrack(), 2);
        QCOMPARE(w->spieler().gespieltMarken().value(2), 1);
        QTest::mouseClick(w->imgStop, Qt::LeftButton);
    }

    // A list file that is there but cannot be read is reported at start, not taken as empty;
    // a band list as long as a big catalogue's is read whole, and one a bound cuts says so.
    void ausschlusslisteBeimStart_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("inKraft"); // entries in force, -1: not read
        QTest::newRow("folder") << QStringLiteral("Ordner") << -1;
        QTest::newRow("12,000 bands") << QStringLiteral("lang") << 12000;
        QTest::newRow("an entry over the line bound") << QStringLiteral("ueberlang") << 2;
    }
    void ausschlusslisteBeimStart()
    {
        QFETCH(QString, art);
        QFETCH(int, inKraft);
        const QString datei = klang::programmPfad() + QStringLiteral("BandAusschlussAbspielliste.ini");
        if (art == QLatin1String("Ordner")) {
            QVERIFY(QDir().mkpath(datei));
        } else {
            QByteArray bytes;
            for (int i = 0; i < (art == QLatin1String("lang") ? 12000 : 2); ++i)
                bytes += "Band " + QByteArray::number(i) + "\r\n";
            if (art == QLatin1String("ueberlang"))
                bytes += QByteArray(70000, 'x') + "\r\n";
            QVERIFY(schreiben(datei, bytes));
        }
        auto w = starten();
        QVERIFY(w);
        QStringList titel;
        for (const auto& c : kit::testhook::calls())
            titel << c.title;
        QCOMPARE(titel.contains(QStringLiteral("Ausgabebox_BandAbspielausschlusslisteLaden")), art != QLatin1String("lang"));
        QVERIFY(!titel.contains(QStringLiteral("Ausgabebox_AbspielausschlusslisteLaden")));
        if (inKraft >= 0)
            QCOMPARE(w->spieler().bandAusschluss().entries().size(), inKraft);
        if (art == QLatin1String("ueberlang"))
            QVERIFY(kit::testhook::calls().last().prompt.contains(QStringLiteral("ausgelassen")));
    }

    // The exclusion windows offer the style file's styles or every band of the catalogue
    // (not only the filtered ones) plus what the list holds; OK writes the marked ones and
    // the player follows at once; Exit writes nothing.
    void ausschlussFenster_data()
    {
        QTest::addColumn<bool>("band");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("wie"); // how the user marks the entry
        QTest::addColumn<int>("eintrag");
        QTest::newRow("style, OK") << false << true << "Haken" << 1;
        QTest::newRow("style, Exit") << false << false << "Haken" << 1;
        QTest::newRow("band, OK") << true << true << "Haken" << 1;
        QTest::newRow("style, click on the middle of the name") << false << true << "Mitte" << 0;
        QTest::newRow("band, click on the end of the name") << true << true << "rechts" << 1;
        QTest::newRow("style, click on the box") << false << true << "Kasten" << 0;
        QTest::newRow("style, Space") << false << true << "Leertaste" << 2;
        QTest::newRow("style, two clicks unmark") << false << true << "zweimal" << 0;
    }
    void ausschlussFenster()
    {
        QFETCH(bool, band);
        QFETCH(bool, ok);
        QFETCH(QString, wie);
        QFETCH(int, eintrag);
        auto w = starten();
        QVERIFY(w);
        QVERIFY(klang::writeLines(m_daten + QStringLiteral("Stilrichtung.ini"), {"Rock", "Pop", "", "Jazz"}));
        const QString datei = klang::programmPfad()
                              + (band ? QStringLiteral("BandAusschlussAbspielliste.ini") : QStringLiteral("AusschlussAbspielliste.ini"));
        QVERIFY(klang::writeLines(datei, {"Polka", ""}));
        setOption(band ? QStringLiteral("BandAusschlussliste") : QStringLiteral("Ausschlussliste"), QStringLiteral("CD-Erstellen"));
        // Only Alpha shows in the grid.
        w->chkTabelle->setChecked(true);
        QTest::mouseClick(w->ButtonAlpabeth[0], Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid1->model()->rowCount(), 1);
        w->spieler().setStilAusgeschlossen(true);
        QStringList angeboten;
        w->ausschlussFensterHook = [&](QDialog* d) {
            auto* fenster = qobject_cast<ExclusionListDialog*>(d);
            QVERIFY(fenster);
            angeboten = eintraegeVon(fenster->liste());
            QListWidget* liste = fenster->liste();
            const QRect zeile = liste->visualItemRect(liste->item(eintrag));
            if (wie == QLatin1String("Haken")) {
                liste->item(eintrag)->setCheckState(Qt::Checked);
            } else if (wie == QLatin1String("Leertaste")) {
                liste->setFocus();
                liste->setCurrentRow(eintrag);
                QTest::keyClick(liste, Qt::Key_Space);
            } else {
                // Where the list draws the entry's box, as its delegate lays the entry out.
                struct Sonde : QStyledItemDelegate
                {
                    using QStyledItemDelegate::initStyleOption;
                } sonde;
                QStyleOptionViewItem art;
                art.initFrom(liste);
                art.widget = liste;
                art.rect = zeile;
                art.decorationSize = liste->iconSize().isValid() ? liste->iconSize() : QSize(16, 16);
                sonde.initStyleOption(&art, liste->model()->index(eintrag, 0));
                const QRect kaestchen = liste->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &art, liste);
                const QPoint wo = wie == QLatin1String("Kasten") ? kaestchen.center()
                                : wie == QLatin1String("rechts")   ? QPoint(zeile.right() - 3, zeile.center().y())
                                                                   : zeile.center();
                for (int mal = 0; mal < (wie == QLatin1String("zweimal") ? 2 : 1); ++mal)
                    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, wo);
            }
            QTest::mouseClick(ok ? fenster->cmdOK : fenster->cmdExit, Qt::LeftButton);
        };
        if (band)
            w->findChild<QAction*>(QStringLiteral("mnuBandAusschliessen"))->trigger();
        else
            w->findChild<QAction*>(QStringLiteral("mnuStilrichtungAusschliessen"))->trigger();
        if (band)
            QCOMPARE(angeboten, (QStringList{"-Alpha", "-Beta", "-Gamma", "+Polka"}));
        else
            QCOMPARE(angeboten, (QStringList{"-Rock", "-Pop", "-Jazz", "+Polka"}));
        const QStringList namen = band ? QStringList{"Alpha", "Beta", "Gamma"} : QStringList{"Rock", "Pop", "Jazz"};
        QStringList erwartet = ok ? QStringList{namen.at(eintrag), "Polka"} : QStringList{"Polka", ""};
        if (wie == QLatin1String("zweimal"))
            erwartet.removeFirst();
        QCOMPARE(klang::readLines(datei), erwartet);
        const QStringList inKraft = band ? w->spieler().bandAusschluss().entries() : w->spieler().stilAusschluss().entries();
        QCOMPARE(inKraft, ok ? erwartet : QStringList{"Polka"});
        QVERIFY(!w->spieler().stilAusgeschlossen());
        QCOMPARE(option(band ? QStringLiteral("BandAusschlussliste") : QStringLiteral("Ausschlussliste")),
                 QStringLiteral("Abspielen"));
    }
};

QTEST_MAIN(PlaylistenTest)
#include "tst_playlisten.moc"
