// The catalogue controller without windows: views over a generated catalogue, bound edits
// written back, validation of another catalogue.

#include "player/catalogue/Felder.h"
#include "player/catalogue/KatalogController.h"
#include "platform/jet/Database.h"
#include "platform/vbcompat/VbCompat.h"
#include "tests/support/CatalogueGenerator.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QtTest>

using namespace klang::player;

namespace {
QVariantMap satz(const QString& band, const QString& titel, const QString& stil = QString(),
                 const QString& bewertung = QString(), const QByteArray& bild = {})
{
    return {{QStringLiteral("Band"), band}, {QStringLiteral("LPTitel"), titel}, {QStringLiteral("Stil"), stil},
            {QStringLiteral("Bewertung"), bewertung}, {QStringLiteral("Bilder"), bild.isEmpty() ? QVariant() : bild}};
}

QStringList baender(KatalogController& k)
{
    QStringList b;
    for (int r = 0; r < k.anzahl(); ++r)
        b << k.data1().recordset().value(r, QStringLiteral("Band"));
    return b;
}
} // namespace

class KatalogControllerTest : public QObject
{
    Q_OBJECT
private:
    klang::test::TestEnvironment* m_env = nullptr;
    QString m_pfad;

private slots:
    void init()
    {
        m_env = new klang::test::TestEnvironment;
        m_pfad = m_env->path(QStringLiteral("db")) + QStringLiteral("/Archiv.mdb");
        QString fehler;
        QVERIFY2(klang::test::writeEmptyCatalogue(m_pfad, false, &fehler), qPrintable(fehler));
        const QList<QVariantMap> saetze = {
            satz("Zappa", "Apostrophe", "Rock", "3"), satz("abba", "Arrival", "Pop", "5", QByteArray(3 << 20, 'b')),
            satz("Ärzte", "Debil", "Punk", "3"), satz("ABBA", "Voulez-Vous", "Pop", "1"),
            satz("Beatles", "Abbey Road", "Pop", "6"), satz("Öl", "Ölig", "Jazz", "2"),
            satz("Udo", "Übermut", "Schlager", "2")};
        QVERIFY2(klang::test::insertCatalogueRecords(m_pfad, saetze, &fehler), qPrintable(fehler));
    }
    void cleanup()
    {
        delete m_env;
        m_env = nullptr;
    }

    // Default view: Band then title, without regard to case, umlauts among their letters.
    void standardAnsicht()
    {
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QCOMPARE(baender(k), (QStringList{"abba", "ABBA", "Ärzte", "Beatles", "Öl", "Udo", "Zappa"}));
        QCOMPARE(k.data1().absolutePosition(), 0);
        QCOMPARE(k.anzahlText(), QStringLiteral("Tonträger: 7"));
    }

    // Letter buttons in filter mode: A finds a, A and Ä; O finds Ö; U finds Ü; ratings filter.
    void filtern_data()
    {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("A") << "Band" << 0 << QStringList{"abba", "ABBA", "Ärzte"};
        QTest::newRow("B") << "Band" << 1 << QStringList{"Beatles"};
        QTest::newRow("O with Ö") << "Band" << 14 << QStringList{"Öl"};
        QTest::newRow("U title with Ü") << "LPTitel" << 20 << QStringList{"Udo"};
        QTest::newRow("rating 3") << "Stil" << 28 << QStringList{"Ärzte", "Zappa"};
        QTest::newRow("no match") << "Band" << 23 << QStringList{};
    }
    void filtern()
    {
        QFETCH(QString, spalte);
        QFETCH(int, index);
        QFETCH(QStringList, erwartet);
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QVERIFY(k.filtern(spalte, index));
        QCOMPARE(baender(k), erwartet);
        QCOMPARE(k.anzahlText(), QStringLiteral("Tonträger: %1").arg(erwartet.size()));
    }

    // Header sort: by the clicked field, ascending then descending on any column.
    void sortieren()
    {
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QVERIFY(k.sortieren(QStringLiteral("LPTitel")));
        QCOMPARE(k.data1().recordset().value(0, QStringLiteral("LPTitel")), QStringLiteral("Abbey Road"));
        QVERIFY(k.sortieren(QStringLiteral("Band")));
        QCOMPARE(k.data1().recordset().value(0, QStringLiteral("Band")), QStringLiteral("Zappa"));
        QVERIFY(!k.sortieren(QStringLiteral("Bilder")));
        // A sort that does not come about (the table gone for a moment) keeps the direction.
        klang::jet::Database anderes;
        QVERIFY(anderes.open(m_pfad));
        QVERIFY(anderes.executeBound(QStringLiteral("ALTER TABLE Schallplatten RENAME TO Weg")) >= 0);
        QVERIFY(!k.sortieren(QStringLiteral("Band")));
        QVERIFY(anderes.executeBound(QStringLiteral("ALTER TABLE Weg RENAME TO Schallplatten")) >= 0);
        QVERIFY(k.sortieren(QStringLiteral("Band")));
        QCOMPARE(k.data1().recordset().value(0, QStringLiteral("Band")), QStringLiteral("abba"));
    }

    // Rich-text columns sort and filter by the text the grid shows, not by their RTF: umlauts
    // (stored as \'hh) among their letters, a plain text stored in the field as it is.
    void richTextSpalteNachKlartext()
    {
        QString fehler;
        QVERIFY2(klang::test::writeEmptyCatalogue(m_pfad, false, &fehler), qPrintable(fehler));
        const auto songs = [](const char* band, const QString& wert) {
            return QVariantMap{{QStringLiteral("Band"), QString::fromUtf8(band)}, {QStringLiteral("Songs"), wert}};
        };
        QVERIFY(klang::test::insertCatalogueRecords(
            m_pfad, {songs("z", klang::test::rtfDocument({QStringLiteral("Zebra")})),
                     songs("ae", klang::test::rtfDocument({QStringLiteral("Ärger")})),
                     songs("an", klang::test::rtfDocument({QStringLiteral("Anfang"), QStringLiteral("Zwei")})),
                     songs("ah", klang::test::rtfDocument({QStringLiteral("ähnlich")})),
                     songs("b", QStringLiteral("Bach als Text")), songs("leer", QString())}));
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QVERIFY(k.sortieren(QStringLiteral("Songs")));
        QCOMPARE(baender(k), (QStringList{"leer", "ah", "an", "ae", "b", "z"}));
        QVERIFY(k.sortieren(QStringLiteral("Songs")));
        QCOMPARE(baender(k), (QStringList{"z", "b", "ae", "an", "ah", "leer"}));
        QVERIFY(k.filtern(QStringLiteral("Songs"), 0)); // A with Ä
        QStringList a = baender(k);
        a.sort();
        QCOMPARE(a, (QStringList{"ae", "ah", "an"}));
        QVERIFY(k.filtern(QStringLiteral("Songs"), 1)); // B
        QCOMPARE(baender(k), QStringList{"b"});
        QVERIFY(k.filtern(QStringLiteral("Songs"), 25)); // Z: the first letter only
        QCOMPARE(baender(k), QStringList{"z"});
    }

    // Scroll mode: the first row whose cell starts with the letter; no umlaut pairs here.
    void ersteZeileMit()
    {
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QCOMPARE(k.ersteZeileMit(QStringLiteral("Band"), QStringLiteral("B")), 3);
        QCOMPARE(k.ersteZeileMit(QStringLiteral("Band"), QStringLiteral("A")), 0);
        QCOMPARE(k.ersteZeileMit(QStringLiteral("LPTitel"), QStringLiteral("U")), -1);
    }

    // The letter jump finds its row with one statement: the same row as a reference query over
    // the view's order and as reading the grid's cells, for umlauts, digits, letters whose
    // upper case is an ASCII letter, stored pictures, rich text and letters nothing starts with.
    void ersteZeileWieReferenz_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("buchstabe");
        QTest::addColumn<QStringList>("anfaenge"); // the first characters that count
        QTest::addColumn<bool>("nachSongs");
        QTest::newRow("A") << "Band" << "A" << QStringList{"a", "A"} << false;
        QTest::newRow("Ä") << "Band" << "Ä" << QStringList{"ä", "Ä"} << false;
        QTest::newRow("digit") << "Band" << "5" << QStringList{"5"} << false;
        QTest::newRow("S with long s") << "Band" << "S" << QStringList{"s", "S", "ſ"} << false;
        QTest::newRow("Z after a picture") << "Band" << "Z" << QStringList{"z", "Z"} << false;
        QTest::newRow("none") << "Band" << "X" << QStringList{} << false;
        QTest::newRow("title Ö") << "LPTitel" << "Ö" << QStringList{"ö", "Ö"} << false;
        QTest::newRow("songs Ä, sorted") << "Songs" << "Ä" << QStringList{"ä", "Ä"} << true;
        QTest::newRow("songs digit") << "Songs" << "7" << QStringList{"7"} << true;
        QTest::newRow("songs none") << "Songs" << "Q" << QStringList{} << true;
    }
    void ersteZeileWieReferenz()
    {
        QFETCH(QString, feld);
        QFETCH(QString, buchstabe);
        QFETCH(QStringList, anfaenge);
        QFETCH(bool, nachSongs);
        QList<QVariantMap> mehr;
        const char* baender[] = {"5th Dimension", "ärzte", "4 Non Blondes", "ſtraße", "ßaal", "snap", "zz top",
                                 "Zed", "Ägypten", " Zwischenraum", "555"};
        for (int i = 0; i < 40; ++i) {
            QVariantMap m = satz(QString::fromUtf8(baender[i % 11]), QStringLiteral("%1 ö Titel").arg(i));
            m.insert(QStringLiteral("Songs"), i % 3 == 0 ? klang::test::rtfDocument({QStringLiteral("Ärger %1").arg(i)})
                                              : i % 3 == 1 ? QStringLiteral("7 Songs %1").arg(i)
                                                           : klang::test::rtfDocument({QStringLiteral("äh %1").arg(i)}));
            mehr << m;
        }
        QVariantMap bild = satz(QString(), QStringLiteral("öl"));
        bild.insert(QStringLiteral("Band"), QByteArray("Zbinary"));
        mehr.prepend(bild);
        QString fehler;
        QVERIFY2(klang::test::insertCatalogueRecords(m_pfad, mehr, &fehler), qPrintable(fehler));
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        if (nachSongs)
            QVERIFY(k.sortieren(QStringLiteral("Songs")) && k.sortieren(QStringLiteral("Songs"))); // descending
        const QString ordnung = nachSongs ? QStringLiteral("klartext(Songs) COLLATE JET DESC, rowid")
                                          : QStringLiteral("Band COLLATE JET, LPTitel COLLATE JET, rowid");
        const QString anfang = feld == QLatin1String("Songs") ? QStringLiteral("klartext(Songs, 1)")
                                                              : QStringLiteral("substr(%1, 1, 1)").arg(feld);
        QStringList fragen;
        for (int i = 0; i < anfaenge.size(); ++i)
            fragen << QStringLiteral("?");
        int erwartet = -1;
        if (!anfaenge.isEmpty()) {
            const QVariant n = k.data1().database().scalar(
                QStringLiteral("SELECT n FROM (SELECT row_number() OVER (ORDER BY %1) - 1 AS n, %2 AS a, "
                               "typeof(%3) AS t FROM Schallplatten) WHERE t = 'text' AND a IN (%4) ORDER BY n LIMIT 1")
                    .arg(ordnung, anfang, feld, fragen.join(QLatin1Char(','))),
                QVariantList(anfaenge.begin(), anfaenge.end()));
            erwartet = n.isValid() ? n.toInt() : -1;
        }
        QCOMPARE(k.ersteZeileMit(feld, buchstabe), erwartet);
        // What the grid shows, read row by row.
        const int spalte = k.model()->columnOfField(feld);
        int gelesen = -1;
        for (int r = 0; r < k.model()->rowCount() && gelesen < 0; ++r) {
            const QString text = k.model()->data(k.model()->index(r, spalte)).toString();
            if (!text.isEmpty() && text.left(1).toUpper() == buchstabe)
                gelesen = r;
        }
        QCOMPARE(gelesen, erwartet);
        if (!anfaenge.isEmpty())
            QVERIFY(erwartet >= 0);
        // Off the window's thread (as for a large view): the same row, later; a jump asked
        // for again answers once, with the last caption.
        k.setSofortBis(0);
        QList<int> antworten;
        k.ersteZeileMitSuchen(feld, QStringLiteral("€"), [&](int z) { antworten << -100 - z; });
        k.ersteZeileMitSuchen(feld, buchstabe, [&](int z) { antworten << z; });
        QTRY_COMPARE(antworten, QList<int>{erwartet});
        QTest::qWait(20);
        QCOMPARE(antworten, QList<int>{erwartet});
        // An edit not yet written counts as the grid shows it.
        if (!nachSongs && erwartet > 0) {
            QVERIFY(k.data1().setAbsolutePosition(erwartet - 1));
            QVERIFY(k.data1().setField(feld, buchstabe.toLower() + QStringLiteral("neu")));
            QCOMPARE(k.ersteZeileMit(feld, buchstabe), erwartet - 1);
            QVERIFY(k.data1().setField(feld, QStringLiteral("-")));
            k.data1().setAbsolutePosition(erwartet);
            QVERIFY(k.data1().setField(feld, QStringLiteral("-")));
            QVERIFY(k.ersteZeileMit(feld, buchstabe) > erwartet || k.ersteZeileMit(feld, buchstabe) == -1);
        }
    }

    // A jump that answers after the view changed does not answer: its row belongs to the old view.
    void sprungNachAnsichtswechselVerworfen()
    {
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        k.setSofortBis(0);
        int antworten = 0;
        k.ersteZeileMitSuchen(QStringLiteral("Band"), QStringLiteral("Z"), [&](int) { ++antworten; });
        QVERIFY(k.sortieren(QStringLiteral("Band")));
        QTest::qWait(200);
        QCOMPARE(antworten, 0);
        k.ersteZeileMitSuchen(QStringLiteral("Band"), QStringLiteral("Z"), [&](int z) { antworten = 100 + z; });
        QTRY_COMPARE(antworten, 106); // Zappa last when sorted ascending
    }

    // A view of more than 10,000 rows answers the jump later (the window's thread stays free),
    // read on the part connections the view's load opened: a jump opens no file of its own.
    void sprungGrosserAnsicht()
    {
        const QString gross = m_env->path(QStringLiteral("gross")) + QStringLiteral("/Gross.mdb");
        klang::test::CatalogueSpec spec;
        spec.records = 10001;
        QVERIFY(klang::test::writeCatalogue(gross, spec));
        const auto offen = [](const QString& pfad) { // descriptors of this process on the file
            int n = 0;
            const QString ziel = QFileInfo(pfad).canonicalFilePath();
            for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
                n += fd.symLinkTarget() == ziel;
            return n;
        };
        KatalogController k;
        QVERIFY(k.starten(gross, StandardAbfrage));
        const int vorher = offen(gross);
        for (const QString& buchstabe : {QStringLiteral("Z"), QStringLiteral("M"), QStringLiteral("Z")}) {
            const int erwartet = k.ersteZeileMit(QStringLiteral("Band"), buchstabe);
            QVERIFY(erwartet > 0);
            QList<int> antworten;
            k.ersteZeileMitSuchen(QStringLiteral("Band"), buchstabe, [&](int z) { antworten << z; });
            QVERIFY(antworten.isEmpty());
            QTRY_COMPARE(antworten, QList<int>{erwartet});
            QTRY_COMPARE(offen(gross), vorher);
        }
    }

    // An edit in a bound field is written before the row changes, verbatim with quotes.
    void bearbeitungVorZeilenwechsel()
    {
        QString editor;
        {
            KatalogController k;
            k.binden(QStringLiteral("Band"), [&] { return editor; }, [&](const QString& w) { editor = w; });
            QVERIFY(k.starten(m_pfad, StandardAbfrage));
            QCOMPARE(editor, QStringLiteral("abba"));
            editor = QStringLiteral("ab'ba \"live\"");
            k.zeileGewaehlt(3);
            QCOMPARE(editor, QStringLiteral("Beatles"));
        }
        KatalogController k2;
        QVERIFY(k2.starten(m_pfad, QStringLiteral("select * from Schallplatten where LPTitel = 'Arrival'")));
        QCOMPARE(k2.feld(QStringLiteral("Band")), QStringLiteral("ab'ba \"live\""));
    }

    // An edit is also written before a filter and by speichern() (program end).
    void bearbeitungVorFilterUndEnde()
    {
        QString editor;
        {
            KatalogController k;
            k.binden(QStringLiteral("Stil"), [&] { return editor; }, [&](const QString& w) { editor = w; });
            QVERIFY(k.starten(m_pfad, StandardAbfrage));
            editor = QStringLiteral("Disco");
            QVERIFY(k.filtern(QStringLiteral("Band"), 25)); // Z
            QCOMPARE(editor, QStringLiteral("Rock"));
            editor = QStringLiteral("Rock'n'Roll");
            QVERIFY(k.speichern());
        }
        klang::jet::Database db;
        QVERIFY(db.open(m_pfad));
        QCOMPARE(db.scalar(QStringLiteral("select Stil from Schallplatten where LPTitel = ?"), {QStringLiteral("Arrival")}).toString(),
                 QStringLiteral("Disco"));
        QCOMPARE(db.scalar(QStringLiteral("select Stil from Schallplatten where Band = ?"), {QStringLiteral("Zappa")}).toString(),
                 QStringLiteral("Rock'n'Roll"));
    }

    // An unchanged field is never rewritten.
    void unveraendertNichtGeschrieben()
    {
        QString editor;
        KatalogController k;
        k.binden(QStringLiteral("Band"), [&] { return editor; }, [&](const QString& w) { editor = w; });
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        const quint64 vorher = k.data1().database().changeCounter();
        k.zeileGewaehlt(2);
        k.zeileGewaehlt(4);
        QVERIFY(k.speichern());
        QCOMPARE(k.data1().database().changeCounter(), vorher);
    }

    // Another program writes the record the user is editing: a deleted record and a field
    // changed meanwhile are not overwritten silently. The user is told (deleted) or asked
    // (conflict), the edit stays on screen unless dropped, and after a write the record shows
    // what is stored, also the other program's change to another field.
    void anderesProgrammSchreibt_data()
    {
        QTest::addColumn<QString>("fremd");       // statement of the other program
        QTest::addColumn<int>("antwort");         // the answer to the conflict question
        QTest::addColumn<bool>("gespeichert");    // speichern() succeeds
        QTest::addColumn<int>("gefragt");         // conflict questions asked
        QTest::addColumn<int>("fehlernummer");    // schreibfehler reported (0: none)
        QTest::addColumn<QString>("gespeichertBand");
        QTest::addColumn<QString>("editorBand");
        QTest::addColumn<QString>("editorStil");
        const int behalten = int(klang::jet::ConflictChoice::Keep);
        const int ueberschreiben = int(klang::jet::ConflictChoice::Overwrite);
        const int neuLaden = int(klang::jet::ConflictChoice::Reload);
        const QString fremdBand = QStringLiteral("UPDATE Schallplatten SET Band = 'Fremd' WHERE LPTitel = 'Arrival'");
        QTest::newRow("record deleted") << "DELETE FROM Schallplatten WHERE LPTitel = 'Arrival'" << behalten << false
                                        << 0 << int(klang::jet::errors::kRecordDeleted) << "<fehlt>" << "Meins" << "Pop";
        QTest::newRow("same field, keep") << fremdBand << behalten << false << 1
                                          << int(klang::jet::errors::kConflict) << "Fremd" << "Meins" << "Pop";
        QTest::newRow("same field, overwrite") << fremdBand << ueberschreiben << true << 1 << 0 << "Meins" << "Meins"
                                               << "Pop";
        QTest::newRow("same field, take stored") << fremdBand << neuLaden << true << 1 << 0 << "Fremd" << "Fremd"
                                                 << "Pop";
        QTest::newRow("same value") << "UPDATE Schallplatten SET Band = 'Meins' WHERE LPTitel = 'Arrival'" << behalten
                                    << true << 0 << 0 << "Meins" << "Meins" << "Pop";
        // Another field changed means another record may stand at this place now.
        QTest::newRow("other field") << "UPDATE Schallplatten SET Stil = 'Disco' WHERE LPTitel = 'Arrival'" << behalten
                                     << false << 0 << int(klang::jet::errors::kRecordDeleted) << "abba" << "Meins"
                                     << "Pop";
        QTest::newRow("picture, same length") << "UPDATE Schallplatten SET Bilder = zeroblob(length(Bilder))" << behalten
                                              << false << 0 << int(klang::jet::errors::kRecordDeleted) << "abba"
                                              << "Meins" << "Pop";
        QTest::newRow("Null made empty") << "UPDATE Schallplatten SET Medium = ''" << behalten << true << 0 << 0
                                         << "Meins" << "Meins" << "Pop";
        QTest::newRow("column added") << "ALTER TABLE Schallplatten ADD COLUMN Neu TEXT DEFAULT 'x'" << behalten << true
                                      << 0 << 0 << "Meins" << "Meins" << "Pop";
    }
    void anderesProgrammSchreibt()
    {
        QFETCH(QString, fremd);
        QFETCH(int, antwort);
        QFETCH(bool, gespeichert);
        QFETCH(int, gefragt);
        QFETCH(int, fehlernummer);
        QFETCH(QString, gespeichertBand);
        QFETCH(QString, editorBand);
        QFETCH(QString, editorStil);
        QString band;
        QString stil;
        KatalogController k;
        k.binden(QStringLiteral("Band"), [&] { return band; }, [&](const QString& w) { band = w; });
        k.binden(QStringLiteral("Stil"), [&] { return stil; }, [&](const QString& w) { stil = w; });
        int fragen = 0;
        k.setKonfliktFrage([&](const klang::jet::DbError& e) {
            ++fragen;
            [&] { QCOMPARE(e.number, klang::jet::errors::kConflict); }();
            return klang::jet::ConflictChoice(antwort);
        });
        QList<int> fehler;
        connect(&k, &KatalogController::schreibfehler, this,
                [&](const klang::jet::DbError& e) { fehler << e.number; });
        QVERIFY(k.starten(m_pfad, QStringLiteral("select * from Schallplatten where LPTitel = 'Arrival'")));
        QCOMPARE(band, QStringLiteral("abba"));

        klang::jet::Database anderes;
        QVERIFY(anderes.open(m_pfad));
        QVERIFY(anderes.executeBound(fremd) >= 0);
        band = QStringLiteral("Meins");
        QCOMPARE(k.speichern(), gespeichert);
        QCOMPARE(fragen, gefragt);
        QCOMPARE(fehler, fehlernummer ? QList<int>{fehlernummer} : QList<int>{});
        QCOMPARE(band, editorBand);
        QCOMPARE(stil, editorStil);
        const QVariant wert = anderes.scalar(QStringLiteral("SELECT Band FROM Schallplatten WHERE LPTitel = 'Arrival'"));
        QCOMPARE(wert.isValid() ? wert.toString() : QStringLiteral("<fehlt>"), gespeichertBand);
        // Second use: a further edit is checked against what is now shown.
        if (gespeichert) {
            QVERIFY(anderes.executeBound(QStringLiteral("UPDATE Schallplatten SET Stil = 'Jazz' WHERE LPTitel = 'Arrival'")) == 1);
            stil = QStringLiteral("Rock");
            k.speichern();
            QCOMPARE(fragen, gefragt + 1);
        }
    }

    // Another catalogue is validated first; a bad file leaves the open one and its view.
    void wechselnPrueft_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("inMeldung");
        QTest::newRow("older form") << "alt" << "SongText";
        QTest::newRow("text file") << "text" << "";
        QTest::newRow("jet file") << "jet" << "";
        QTest::newRow("missing") << "fehlt" << "";
        QTest::newRow("Schallplatten is a view") << "sicht" << "keine Tabelle";
    }
    void wechselnPrueft()
    {
        QFETCH(QString, art);
        QFETCH(QString, inMeldung);
        const QString anderer = m_env->path(QStringLiteral("anders")) + QStringLiteral("/X.mdb");
        if (art == QLatin1String("alt")) {
            QVERIFY(klang::test::writeEmptyCatalogue(anderer, true));
        } else if (art == QLatin1String("text")) {
            QFile f(anderer);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Katalog\n");
        } else if (art == QLatin1String("jet")) {
            QVERIFY(klang::test::writeFakeJetFile(anderer));
        } else if (art == QLatin1String("sicht")) {
            // All 19 fields, but shown through a view: its rows cannot be edited.
            QVERIFY(klang::test::writeCatalogue(anderer));
            klang::jet::Database db;
            QVERIFY(db.open(anderer));
            QVERIFY(db.executeBound(QStringLiteral("ALTER TABLE Schallplatten RENAME TO Platten")) >= 0);
            QVERIFY(db.executeBound(QStringLiteral("CREATE VIEW Schallplatten AS SELECT * FROM Platten")) >= 0);
        }
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QVERIFY(k.filtern(QStringLiteral("Band"), 1));
        klang::jet::DbError e;
        QVERIFY(!k.wechseln(anderer, &e));
        QVERIFY(!e.description.isEmpty());
        QVERIFY2(e.description.contains(inMeldung), qPrintable(e.description));
        QCOMPARE(k.data1().databaseName(), m_pfad);
        QCOMPARE(baender(k), QStringList{"Beatles"});
    }

    // A valid catalogue opens with the default view.
    void wechselnGueltig()
    {
        const QString anderer = m_env->path(QStringLiteral("anders")) + QStringLiteral("/Neu.mdb");
        klang::test::CatalogueSpec spec;
        spec.records = 50;
        QVERIFY(klang::test::writeCatalogue(anderer, spec));
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QVERIFY(k.filtern(QStringLiteral("Band"), 1));
        QVERIFY(k.wechseln(anderer));
        QCOMPARE(k.anzahl(), 50);
        QCOMPARE(k.data1().recordSource(), StandardAbfrage);
    }

    // The band count compares exactly (abba and ABBA are two) and leaves the view alone.
    void anzahlInterpreten()
    {
        KatalogController k;
        QCOMPARE(k.anzahlInterpreten(), -1);
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QVERIFY(k.filtern(QStringLiteral("Band"), 1));
        QCOMPARE(k.anzahlInterpreten(), 7);
        QCOMPARE(k.anzahl(), 1);
    }

    // Autosize: the widest text of a column (header included) + 200 twips, at most 10000.
    void inhaltsbreiten()
    {
        QString fehler;
        QVERIFY(klang::test::insertCatalogueRecords(m_pfad, {satz(QString(400, QLatin1Char('W')), "X")}, &fehler));
        KatalogController k;
        QVERIFY(k.starten(m_pfad, StandardAbfrage));
        QFont schrift;
        const QList<int> breiten = k.inhaltsbreiten(schrift, schrift);
        const QFontMetrics mass(schrift);
        const int band = k.model()->columnOfField(QStringLiteral("Band"));
        const int titel = k.model()->columnOfField(QStringLiteral("LPTitel"));
        const int info = k.model()->columnOfField(QStringLiteral("Info"));
        QCOMPARE(breiten.at(band), 10000);
        int breitester = mass.horizontalAdvance(QStringLiteral("LPTitel"));
        for (const char* t : {"Apostrophe", "Arrival", "Debil", "Voulez-Vous", "Abbey Road", "Ölig", "Übermut", "X"})
            breitester = qMax(breitester, mass.horizontalAdvance(QString::fromUtf8(t)));
        QCOMPARE(breiten.at(titel), breitester * 15 + 200);
        QCOMPARE(breiten.at(info), mass.horizontalAdvance(QStringLiteral("Info")) * 15 + 200);
    }

    // A catalogue of many rows is measured on other threads, in the table's order: the same
    // widths as the grid's own texts give, the current row's unsaved edit included, and the
    // same again on the next use.
    void inhaltsbreitenVielerZeilen()
    {
        const QString gross = m_env->path(QStringLiteral("db")) + QStringLiteral("/Gross.mdb");
        QVERIFY(klang::test::writeCatalogue(gross, klang::test::CatalogueSpec{3 * KatalogController::ZeilenFuerBreitenImHintergrund, false, 4, 8}));
        KatalogController k;
        QVERIFY(k.starten(gross, StandardAbfrage));
        QVERIFY(k.data1().setAbsolutePosition(1234));
        k.data1().setField(QStringLiteral("Stil"), QStringLiteral("Ein sehr langer Stil, den noch niemand gespeichert hat"));
        QFont schrift;
        const QFontMetrics mass(schrift);
        const QAbstractItemModel* m = k.model();
        QList<int> erwartet;
        for (int c = 0; c < m->columnCount(); ++c) {
            int px = mass.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < m->rowCount(); ++r)
                px = qMax(px, mass.horizontalAdvance(m->data(m->index(r, c)).toString()));
            erwartet << qMin(klang::vb::pixelsToTwips(px) + 200, 10000);
        }
        QCOMPARE(k.inhaltsbreiten(schrift, schrift), erwartet);
        QCOMPARE(k.inhaltsbreiten(schrift, schrift), erwartet);
    }

    // A stored view that no longer runs falls back to the default view.
    void kaputteGespeicherteAnsicht()
    {
        KatalogController k;
        QVERIFY(k.starten(m_pfad, QStringLiteral("select * from Schallplatten where Unbekannt like 'a*'")));
        QCOMPARE(k.anzahl(), 7);
    }
};

QTEST_MAIN(KatalogControllerTest)
#include "tst_katalogcontroller.moc"
