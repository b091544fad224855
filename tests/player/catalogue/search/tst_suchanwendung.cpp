// Applying search jobs on a generated catalogue of 20,000 records: the filter, the replace in
// the database (exactly the matching records, once, all or nothing), hostile texts, and the
// song search that collects rated files into "Suchliste.txt".

#include "player/catalogue/search/Klartextmuster.h"
#include "player/catalogue/search/Songsuche.h"
#include "player/catalogue/search/Suchanwendung.h"
#include "player/catalogue/search/SuchboxModell.h"
#include "platform/jet/DataControl.h"
#include "platform/jet/JetFunctions.h"
#include "platform/jet/JetLike.h"
#include "platform/jet/Schema.h"
#include "platform/richtext/Rtf.h"
#include "platform/textfiles/LineFile.h"
#include "tests/support/CatalogueGenerator.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace klang::player;
using klang::jet::DataControl;
using klang::jet::Database;

namespace {

using Zeilen = QList<QVariantList>;

// Every record with its rowid, in rowid order.
Zeilen alleDatensaetze(Database& db)
{
    // Each row is appended as it arrives, and the callback returns true for every row. Column 0
    // holds the rowid, so a schema field at index k sits at k+1; ersetzenBeatles relies on this
    // offset. ORDER BY rowid lets two snapshots be compared row by row.
    Zeilen zeilen;
    db.query(QStringLiteral("SELECT rowid, * FROM Schallplatten ORDER BY rowid"), {},
             [&zeilen](const QVariantList& z) {
                 zeilen << z;
                 return true;
             });
    return zeilen;
}

// The records a Jet pattern finds in any of the fields, computed without SQL.
int zaehleLike(Database& db, const QStringList& felder, const QString& muster)
{
    // The listed field names go straight into the SELECT list, and each record is tested against
    // the same Jet pattern the filter uses. The break counts a record once, however many fields
    // match: with "*Live*", Band "Beatles & Beatles" and LPTitel "Beatles Live" give 1, not 2.
    int n = 0;
    db.query(QStringLiteral("SELECT %1 FROM Schallplatten").arg(felder.join(QLatin1Char(','))), {},
             [&](const QVariantList& z) {
                 for (const QVariant& v : z) {
                     // Null fields are skipped, so a field without a value never counts, even for
                     // a pattern like "***". feindlicheFilter compares this count with the
                     // filter's, so the filter must treat nulls the same way.
                     if (!v.isNull() && klang::jet::jetLike(v.toString(), muster)) {
                         ++n;
                         break;
                     }
                 }
                 return true;
             });
    return n;
}

QVariantMap satz(const QString& band, const QString& titel, const QVariantMap& mehr = {})
{
    // Every record built here gets Band, LPTitel and the style "Rock". Entries in mehr are
    // inserted afterwards, so they add columns or override these. The record for folder C passes
    // Stil "Hörspiel", which replaces "Rock".
    QVariantMap m{{QStringLiteral("Band"), band}, {QStringLiteral("LPTitel"), titel}, {QStringLiteral("Stil"), QStringLiteral("Rock")}};
    for (auto it = mehr.begin(); it != mehr.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

Suchauftrag ersetzAuftrag(const QList<int>& boxen, const QString& such, const QString& ersatz)
{
    // Drives the dialog model the way the user would. setAlle(false) comes first, so that the
    // clicks choose only the listed boxes. Then the model switches to replace mode, the texts are
    // set, and the job is taken from ok().
    SuchboxModell m;
    m.setAlle(false);
    for (int k : boxen)
        m.spalteKlicken(k);
    m.ersetzenKlicken();
    m.setSuchtext(such);
    m.setErsetzenText(ersatz);
    const auto job = m.ok();
    // If ok() yields no job, a default-constructed Suchauftrag is returned instead of
    // dereferencing an empty optional.
    return job.value_or(Suchauftrag());
}

void datei(const QString& pfad)
{
    // Opening for writing creates an empty file at the path. The QFile closes when it leaves
    // scope. The song search only looks at file names, so empty files are enough.
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
}

} // namespace

// Every test works on its own copy of a template catalogue that initTestCase builds once. The copy
// is opened through a DataControl or handed to Database directly.
class TestSuchanwendung : public QObject
{
    Q_OBJECT

private:
    // Supplies root(), the directory under which the template, the copies, the music folders and
    // the playlist folders are placed.
    klang::test::TestEnvironment m_env;
    // Path of the template catalogue. It is only copied, never opened, so no test can change what
    // another test starts from.
    QString m_vorlage;
    QString m_datei;
    // Root of the music folders, ending in '/'. Expected file paths are formed by appending "A/01
    // Eins - 4.mp3" and similar.
    QString m_musik;
    // A counter shared by kopie() and the playlist folders, so each copy and each playlist folder
    // in a run gets a distinct name (k1.mdb, Playlist2/, …).
    int m_nr = 0;

    // A fresh copy of the generated catalogue for one test.
    QString kopie()
    {
        // The number must be new each time because QFile::copy does not overwrite an existing
        // target.
        const QString ziel = m_env.root() + QStringLiteral("/k%1.mdb").arg(++m_nr);
        QFile::copy(m_vorlage, ziel);
        return ziel;
    }

    void oeffnen(DataControl& data1, const QString& datei)
    {
        // The database name and record source are set before refresh(), which loads the default
        // view. A failed refresh fails the current test.
        data1.setDatabaseName(datei);
        data1.setRecordSource(klang::jet::schema::kDefaultRecordSource);
        QVERIFY(data1.refresh());
    }

private slots:
    // The plain-text function and the pattern factory are registered once, before any search runs.
    // The 20,000-record template is generated with a fixed seed, so the hit counts the tests
    // compute are the same on every run. Hand-made records and song lists are then added to the
    // template.
    void initTestCase()
    {
        // As the player sets them: rich text is searched in what the user reads.
        klang::jet::setKlartextFunktion([](const QString& wert, qsizetype laenge) {
            // The length argument is passed through unchanged to the rich-text converter.
            return klang::richtext::rtfToPlainText(wert, laenge);
        });
        klang::jet::setKlartextMusterFabrik(&klartextMuster);
        m_vorlage = m_env.root() + QStringLiteral("/vorlage.mdb");
        klang::test::CatalogueSpec spec;
        // Enough records that the filter tests find more than 100 hits for "Live" and the timings
        // printed with qInfo mean something.
        spec.records = 20000;
        spec.seed = 7;
        QVERIFY(klang::test::writeCatalogue(m_vorlage, spec));

        m_musik = m_env.root() + QStringLiteral("/Musik/");
        // Creates one folder with empty files and returns its path with a trailing '/'. That path
        // becomes the Musikpfad of a record.
        const auto ordner = [this](const QString& name, const QStringList& dateien) {
            QDir().mkpath(m_musik + name);
            for (const QString& d : dateien)
                datei(m_musik + name + QLatin1Char('/') + d);
            return m_musik + name + QLatin1Char('/');
        };
        // Folder A mixes a rated track, an unrated one, one with another mark, and a hidden file
        // that also carries " - 4.". songsuche expects only "01 Eins - 4.mp3" for four stars, so
        // the hidden file must not be collected.
        const QString a = ordner(QStringLiteral("A"), {QStringLiteral("01 Eins - 4.mp3"), QStringLiteral("02 Zwei.mp3"),
                                                       QStringLiteral("03 Drei - 2.mp3"), QStringLiteral(".versteckt - 4.mp3")});
        // Folder B belongs to "Aaa Gesperrt". songsuche excludes that band; songsucheAbbruch sets
        // no exclusion, so "x - 4.mp3" is its first hit.
        const QString b = ordner(QStringLiteral("B"), {QStringLiteral("x - 4.mp3")});
        // Folder C belongs to the record whose style is "Hörspiel". songsuche excludes it by
        // style, so "y - 4.mp3" never appears.
        const QString c = ordner(QStringLiteral("C"), {QStringLiteral("y - 4.mp3")});
        // Under " - 0." the tests expect "Song - 1984.ogg" together with "w.ogg", so a number that
        // is not a rating counts as no mark.
        const QString d = ordner(QStringLiteral("D"), {QStringLiteral("z - 4.ogg"), QStringLiteral("w.ogg"),
                                                       QStringLiteral("Song - 1984.ogg")});
        // The Beatles variants serve the replace tests: three Band values contain "Beatles" with a
        // capital B, and one is lower case. The "Aaa" bands carry the music folders. "50% Band"
        // and its bracketed title serve the hostile filters.
        QVERIFY(klang::test::insertCatalogueRecords(m_vorlage, {
            satz(QStringLiteral("Beatles"), QStringLiteral("Help")),
            satz(QStringLiteral("Beatles"), QStringLiteral("Revolver")),
            satz(QStringLiteral("beatles"), QStringLiteral("klein geschrieben")),
            satz(QStringLiteral("Beatles & Beatles"), QStringLiteral("Beatles Live")),
            satz(QStringLiteral("Aaa Musik A"), QStringLiteral("Eins"), {{QStringLiteral("Musikpfad"), a}}),
            satz(QStringLiteral("Aaa Gesperrt"), QStringLiteral("Zwei"), {{QStringLiteral("Musikpfad"), b}}),
            satz(QStringLiteral("Aaa Musik C"), QStringLiteral("Drei"),
                 {{QStringLiteral("Musikpfad"), c}, {QStringLiteral("Stil"), QStringLiteral("Hörspiel")}}),
            satz(QStringLiteral("Aaa Musik D"), QStringLiteral("Vier"), {{QStringLiteral("Musikpfad"), d}}),
            satz(QStringLiteral("50% Band"), QStringLiteral("[Remaster] *Stern*")),
        }));
        // Song lists in the forms their writers store them.
        QList<QVariantMap> listen;
        // songListen() returns the same static map on both calls, so begin() and end() belong to
        // one container. Each list becomes a record titled "Liste", and its band name is how the
        // search tests tell which list was found.
        for (auto it = songListen().begin(); it != songListen().end(); ++it)
            listen << satz(it.key(), QStringLiteral("Liste"), {{QStringLiteral("Songs"), it.value()}});
        QVERIFY(klang::test::insertCatalogueRecords(m_vorlage, listen));
    }

    static const QMap<QString, QString>& songListen()
    {
        // Built once on first use. The returned reference stays valid for the whole run.
        static const QMap<QString, QString> listen{
            // The player's own rich-text box.
            {QStringLiteral("Zz Player"),
             klang::richtext::plainTextToRtf(QStringLiteral("Beyoncé – Halo\nCafé del Mar\nSigur Rós: Hoppípolla\n"
                                                            "Dvořák: Largo\nDer Löwe schläft"))},
            // WordPad, Czech (code page 1250).
            {QStringLiteral("Zz WordPad 1250"),
             QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\r\n"
                            "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 \\'c8l\\'e1nek 5: "
                            "Anton\\'edn Dvo\\'f8\\'e1k\\par\r\nLeo\\'9a Jan\\'e1\\'e8ek \\'96 Jej\\'ed pastorky\\'f2a\\par\r\n}\r\n")},
            // WordPad, Russian (code page 1251).
            {QStringLiteral("Zz WordPad 1251"),
             QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\r\n"
                            "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
                            "\\'d1\\'ce\\'c3\\'cb\\'c0\\'d8\\'c5\\'cd\\'c8\\'c5 \\'ee \\'eb\\'fe\\'e1\\'e2\\'e8\\par\r\n}\r\n")},
            // WordPad, Turkish (code page 1254): the dotted capital I as \'dd.
            {QStringLiteral("Zz WordPad 1254"),
             QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset162 Arial;}}\r\n"
                            "\\viewkind4\\uc1\\pard\\f0\\fs20 \\'ddSTANBUL \\'d6NEML\\'dd\\par\r\n}\r\n")},
            // Unicode escapes without fallback, a word split over groups.
            {QStringLiteral("Zz Word"),
             QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\uc0\\u268 l\\u225 nek\\par Bey{\\b on}c\\'e9\\par}")},
            // Plain text of an older program.
            {QStringLiteral("Zz Text"), QStringLiteral("Café Tacuba\r\nBEYONCÉ")},
            // Letters of the Symbol font are Greek; bookmarks inside a word hide their names; a
            // tab parts a word.
            {QStringLiteral("Zz Symbol"),
             QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\ftech\\fcharset2 Symbol;}}\\f1 Xylophon\\f0\\par}")},
            {QStringLiteral("Zz Orwell"), QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 984 Orwell\\par}")},
            // Letters given by an escape below 80 and by a Unicode escape; formatting inside a
            // word.
            {QStringLiteral("Zz Escape"),
             QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\'57agner\\par Die \\u77?oldau\\par}")},
            {QStringLiteral("Zz Fett"), QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Ri\\b ch\\b0 ard\\par}")},
            {QStringLiteral("Zz Lesezeichen"),
             QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Xy{\\*\\bkmkstart a}lo{\\*\\bkmkend a}phon, Ma\\tab rimba\\par}")},
        };
        return listen;
    }

    // The Songs column finds a song list by the text the user reads, however its writer
    // stored the letters: the player's escapes (\'e9, \u345?), WordPad's code pages 1250 and
    // 1251, Unicode escapes, words split over groups, plain text; in any case.
    void songsInJederSchreibweise_data()
    {
        // Each row gives a search text and the bands a search over the Songs column alone must
        // return. The lists are written in sorted order because the test sorts what it finds
        // before comparing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("baender");
        const QString player = QStringLiteral("Zz Player");
        QTest::newRow("Beyoncé") << QStringLiteral("Beyoncé")
                                 << QStringList{player, QStringLiteral("Zz Text"), QStringLiteral("Zz Word")};
        QTest::newRow("Café") << QStringLiteral("Café") << QStringList{player, QStringLiteral("Zz Text")};
        QTest::newRow("Sigur Rós") << QStringLiteral("Sigur Rós") << QStringList{player};
        QTest::newRow("Dvořák") << QStringLiteral("Dvořák") << QStringList{player, QStringLiteral("Zz WordPad 1250")};
        QTest::newRow("Článek") << QStringLiteral("Článek") << QStringList{QStringLiteral("Zz Word"), QStringLiteral("Zz WordPad 1250")};
        QTest::newRow("článek") << QStringLiteral("článek") << QStringList{QStringLiteral("Zz Word"), QStringLiteral("Zz WordPad 1250")};
        QTest::newRow("Janáček") << QStringLiteral("Janáček – Její") << QStringList{QStringLiteral("Zz WordPad 1250")};
        QTest::newRow("СОГЛАШЕНИЕ") << QStringLiteral("СОГЛАШЕНИЕ о любви") << QStringList{QStringLiteral("Zz WordPad 1251")};
        QTest::newRow("соглашение") << QStringLiteral("соглашение") << QStringList{QStringLiteral("Zz WordPad 1251")};
        QTest::newRow("Löwe") << QStringLiteral("Löwe") << QStringList{player};
        // The Jet wildcard "?" stands for one character, so "Dvo?ák" must find the same lists as
        // the full spelling.
        QTest::newRow("Wildcard") << QStringLiteral("Dvo?ák") << QStringList{player, QStringLiteral("Zz WordPad 1250")};
        QTest::newRow("Lesezeichen im Wort") << QStringLiteral("Xylophon") << QStringList{QStringLiteral("Zz Lesezeichen")};
        // An empty list: the search must succeed and return no record.
        QTest::newRow("Tabulator im Wort") << QStringLiteral("Marimba") << QStringList{};
        QTest::newRow("Escape unter 80") << QStringLiteral("Wagner") << QStringList{QStringLiteral("Zz Escape")};
        QTest::newRow("Unicode-Escape eines Buchstabens") << QStringLiteral("Moldau") << QStringList{QStringLiteral("Zz Escape")};
        QTest::newRow("Steuerwort im Wort") << QStringLiteral("Richard") << QStringList{QStringLiteral("Zz Fett")};
        QTest::newRow("istanbul") << QStringLiteral("istanbul") << QStringList{QStringLiteral("Zz WordPad 1254")};
        QTest::newRow("ÖNEMLİ") << QStringLiteral("ÖNEMLİ") << QStringList{QStringLiteral("Zz WordPad 1254")};
        QTest::newRow("Kopf zeigt nichts") << QStringLiteral("1984 Orwell") << QStringList{};
    }
    // Runs twice per row on the same open copy. The first pass searches only Songs and must match
    // the list exactly. The second pass searches all columns and only checks that each expected
    // band is present, since generated records may hold the word elsewhere.
    void songsInJederSchreibweise()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, baender);
        DataControl data1;
        oeffnen(data1, kopie());
        for (const bool alle : {false, true}) {
            SuchboxModell m;
            if (!alle) {
                m.setAlle(false);
                // With all boxes cleared first, this click leaves Songs as the only chosen column.
                m.spalteKlicken(SuchspalteSongs);
            }
            m.setSuchtext(text);
            Suchbefehl befehl;
            // Each pass gives the command a fresh job, and anwenden filters the view again. ok()
            // must return a job here, since it is dereferenced.
            befehl.dialogBestaetigt(*m.ok());
            const Suchbefehl::Ergebnis e = befehl.anwenden(data1);
            QVERIFY2(!e.fehler.isError(), qPrintable(e.fehler.text()));
            QStringList gefunden;
            // Reads Band from every row of the filtered view.
            for (int i = 0; i < data1.recordCount(); ++i)
                gefunden << data1.recordset().value(i, QStringLiteral("Band"));
            gefunden.sort();
            if (!alle) {
                QCOMPARE(gefunden, baender);
                continue;
            }
            for (const QString& band : baender) // other columns hold some of the names too
                QVERIFY2(gefunden.contains(band), qPrintable(band));
        }
    }

    // The Songs matcher reads the stored bytes without decoding where it can; over every other
    // writer's file of the corpus it must find exactly the words the reader shows, in pairs
    // across a blank too, and none of the words that only the file's bytes hold.
    void songsWieDerLeserZeigt()
    {
        // The corpus directory comes from a build-time macro. Files are listed by name, so the
        // checking order is the same on every run.
        const QDir dir(QStringLiteral(KLANG_RTF_TESTDATA));
        int geprueft = 0;
        for (const QString& name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray roh = f.readAll();
            // fromLatin1 maps each byte to one character, the form in which the player keeps the
            // field.
            const QString rtf = QString::fromLatin1(roh); // the stored field as the player keeps it
            // The matcher is fed the UTF-8 bytes of that string.
            const QByteArray utf8 = rtf.toUtf8();
            // The reference for every check is the plain text the reader shows, not the stored
            // bytes.
            const QString klar = klang::richtext::rtfToPlainText(rtf);
            QStringList woerter = klar.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // Every seventh word among the first 200 is joined to the next one, so matches across
            // a blank are tested too. For example, words 0+1, 7+8 and 14+15.
            for (qsizetype i = 0; i + 1 < woerter.size() && i < 200; i += 7)
                woerter << woerter[i] + QLatin1Char(' ') + woerter[i + 1];
            // Up to 60 tokens of the raw file, split on backslash, braces, whitespace and
            // semicolons. These include control words and font names, which must match only if the
            // shown text holds them as well.
            for (const QString& wort : QString::fromLatin1(roh).split(QRegularExpression(QStringLiteral("[\\\\{}\\s;]+")),
                                                                      Qt::SkipEmptyParts).mid(0, 60))
                woerter << wort;
            // Every third candidate up to index 400 is checked, which mixes shown words, pairs and
            // raw tokens.
            for (qsizetype i = 0; i < woerter.size() && i < 400; i += 3) {
                QString wort = woerter[i];
                // Wildcard characters are stripped so each word is literal inside the pattern.
                wort.remove(QRegularExpression(QStringLiteral("[*?#\\[\\]]")));
                if (wort.size() < 2)
                    continue;
                const QString muster = QLatin1Char('*') + wort + QLatin1Char('*');
                // The expected answer comes from the Jet pattern applied to the plain text. The
                // byte matcher must agree in both directions: find what is shown and miss what is
                // not.
                const bool erwartet = klang::jet::LikePattern(muster).matches(klar);
                QVERIFY2(klartextMuster(muster)->passt(std::string_view(utf8.constData(), size_t(utf8.size()))) == erwartet,
                         qPrintable(name + QStringLiteral(": ") + wort + (erwartet ? QStringLiteral(" nicht gefunden")
                                                                                  : QStringLiteral(" gefunden"))));
                ++geprueft;
            }
        }
        // More than 1000 checks in total, so an empty or missing corpus directory fails here.
        QVERIFY(geprueft > 1000);
    }

    // A search over several columns filters the table to exactly the records the pattern
    // finds in those columns, and the job names the view to save.
    void filterMehrspaltig()
    {
        // Boxes 0, 1 and 5 are the columns Band, LPTitel and Info, as the expected count below
        // shows.
        DataControl data1;
        oeffnen(data1, kopie());
        SuchboxModell m;
        m.setAlle(false);
        m.spalteKlicken(0);
        m.spalteKlicken(1);
        m.spalteKlicken(5);
        m.setSuchtext(QStringLiteral("Live"));
        Suchbefehl befehl;
        // The dialog is announced before it is confirmed, in the order the user interface calls
        // these.
        befehl.dialogWirdGezeigt();
        befehl.dialogBestaetigt(*m.ok());
        QElapsedTimer uhr;
        uhr.start();
        const Suchbefehl::Ergebnis e = befehl.anwenden(data1);
        qInfo("Filter ueber 3 Spalten: %lld ms", qint64(uhr.elapsed()));
        // The job must yield a filtered view whose table name is the search text and whose record
        // source is the one now set on data1.
        QCOMPARE(int(e.art), int(Suchbefehl::Ergebnis::Gefiltert));
        QVERIFY(!e.fehler.isError());
        QCOMPARE(e.tabellenName, QStringLiteral("Live"));
        QCOMPARE(e.recordSource, data1.recordSource());
        QVERIFY(!e.ersetzt);
        const int erwartet = zaehleLike(data1.database(), {QStringLiteral("Band"), QStringLiteral("LPTitel"),
                                                           QStringLiteral("Info")}, QStringLiteral("*Live*"));
        // More than 100 hits guards against the comparison passing on a near-empty result.
        QVERIFY(erwartet > 100);
        QCOMPARE(data1.recordCount(), erwartet);
    }

    // "Alle" searches all 13 columns; the umlaut pattern serves the rich-text song list only,
    // so "Fürchte" is found both in the song lists (stored as F\'fcrchte) and as plain text.
    void alleSpaltenMitUmlaut()
    {
        // No setAlle call: a fresh model searches every column.
        DataControl data1;
        oeffnen(data1, kopie());
        SuchboxModell m;
        m.setSuchtext(QStringLiteral("Fürchte"));
        Suchbefehl befehl;
        befehl.dialogBestaetigt(*m.ok());
        QElapsedTimer uhr;
        uhr.start();
        const Suchbefehl::Ergebnis e = befehl.anwenden(data1);
        qInfo("Suche ueber 13 Spalten: %lld ms", qint64(uhr.elapsed()));
        QVERIFY2(!e.fehler.isError(), qPrintable(e.fehler.text()));
        QStringList felder;
        // The expected count treats Songs separately: the other fields by plain text, Songs by its
        // stored escape spelling.
        for (const Suchspalte& s : suchspalten()) {
            if (s.feld != QLatin1String("Songs"))
                felder << s.feld;
        }
        int erwartet = 0;
        int nurSongs = 0;
        data1.database().query(QStringLiteral("SELECT Songs, %1 FROM Schallplatten").arg(felder.join(QLatin1Char(','))), {},
                               [&](const QVariantList& z) {
                                   bool treffer = false;
                                   // The plain-text columns are tested with contains, which
                                   // matches the pattern "*Fürchte*" since the text holds no
                                   // wildcards.
                                   for (int i = 1; i < z.size(); ++i)
                                       treffer = treffer || z.at(i).toString().contains(QStringLiteral("fürchte"), Qt::CaseInsensitive);
                                   const bool songs = z.at(0).toString().contains(QStringLiteral("F\\'fcrchte"), Qt::CaseInsensitive);
                                   erwartet += (treffer || songs) ? 1 : 0;
                                   nurSongs += (songs && !treffer) ? 1 : 0;
                                   return true;
                               });
        // nurSongs > 0 shows some records are found only through the rich-text list. erwartet >
        // nurSongs shows plain columns also contribute.
        QVERIFY(nurSongs > 0);
        QVERIFY(erwartet > nurSongs);
        QCOMPARE(data1.recordCount(), erwartet);
    }

    // Hostile texts reach the statement only as quoted pattern text: nothing fails, % and _
    // are plain characters, Jet wildcards keep their meaning.
    void feindlicheFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Apostroph") << QStringLiteral("O'Brien");
        QTest::newRow("Prozent") << QStringLiteral("50%");
        QTest::newRow("Unterstrich") << QStringLiteral("_");
        QTest::newRow("offene Klammer") << QStringLiteral("[");
        QTest::newRow("Klammer") << QStringLiteral("[Remaster]");
        QTest::newRow("Stern") << QStringLiteral("*");
        QTest::newRow("Anfuehrungszeichen") << QStringLiteral("a\"b");
        // Were this text spliced into the statement, it would end it. The check at the end that
        // the table still exists covers this row.
        QTest::newRow("Semikolon") << QStringLiteral("x'; DROP TABLE Schallplatten; --");
        QTest::newRow("Umlaut") << QStringLiteral("Grün");
        QTest::newRow("Backslash") << QStringLiteral("\\");
    }
    // Searches Band and LPTitel only and compares the hit count with the pattern "*text*"
    // evaluated outside SQL. Any difference in how a character is quoted shows up as a count
    // mismatch. For the row "*" the pattern is "***".
    void feindlicheFilter()
    {
        QFETCH(QString, text);
        DataControl data1;
        oeffnen(data1, kopie());
        SuchboxModell m;
        m.setAlle(false);
        m.spalteKlicken(0);
        m.spalteKlicken(1);
        m.setSuchtext(text);
        Suchbefehl befehl;
        befehl.dialogBestaetigt(*m.ok());
        const Suchbefehl::Ergebnis e = befehl.anwenden(data1);
        QVERIFY2(!e.fehler.isError(), qPrintable(e.fehler.text()));
        QCOMPARE(int(e.art), int(Suchbefehl::Ergebnis::Gefiltert));
        QCOMPARE(data1.recordCount(), zaehleLike(data1.database(), {QStringLiteral("Band"), QStringLiteral("LPTitel")},
                                                 QLatin1Char('*') + text + QLatin1Char('*')));
        QVERIFY(data1.database().tableExists(QStringLiteral("Schallplatten")));
    }

    // "50%" finds only records holding those characters; "O'Brien" finds the band.
    void feindlicheTrefferZahl()
    {
        DataControl data1;
        oeffnen(data1, kopie());
        // One command handles two jobs in turn; each dialogBestaetigt replaces the previous job.
        Suchbefehl befehl;
        SuchboxModell m;
        m.setAlle(false);
        m.spalteKlicken(0);
        m.setSuchtext(QStringLiteral("O'Brien"));
        befehl.dialogBestaetigt(*m.ok());
        befehl.anwenden(data1);
        // No inserted record holds "O'Brien", so these hits come from the generated catalogue.
        QVERIFY(data1.recordCount() > 0);
        for (int i = 0; i < data1.recordCount(); ++i)
            QVERIFY(data1.recordset().value(i, QStringLiteral("Band")).contains(QStringLiteral("O'Brien")));
        m.setSuchtext(QStringLiteral("50%"));
        befehl.dialogBestaetigt(*m.ok());
        befehl.anwenden(data1);
        // Exactly one record: "%" is a literal character here and does not match other bands
        // containing "50".
        QCOMPARE(data1.recordCount(), 1);
        QCOMPARE(data1.field(QStringLiteral("Band")), QStringLiteral("50% Band"));
    }

    // Replacing "Beatles" by "The Beatles" changes exactly the records holding "Beatles" (case-
    // sensitive), each once and only its first occurrence; a second showing of the dialog that
    // is closed by its frame, or applying again, replaces nothing more.
    void ersetzenBeatles()
    {
        DataControl data1;
        oeffnen(data1, kopie());
        Database& db = data1.database();
        const Zeilen vorher = alleDatensaetze(db);
        // Adds 1 for the rowid column that alleDatensaetze puts first.
        const int band = 1 + klang::jet::schema::fieldNames().indexOf(QStringLiteral("Band"));
        QVERIFY(band > 0);
        int treffer = 0;
        for (const QVariantList& z : vorher)
            treffer += z.at(band).toString().contains(QStringLiteral("Beatles")) ? 1 : 0;
        // The inserted records alone give 3 (two "Beatles", one "Beatles & Beatles"), so more than
        // 4 means generated records are covered too.
        QVERIFY(treffer > 4);

        Suchbefehl befehl;
        befehl.dialogWirdGezeigt();
        befehl.dialogBestaetigt(ersetzAuftrag({SuchspalteBand}, QStringLiteral("Beatles"), QStringLiteral("The Beatles")));
        QElapsedTimer uhr;
        uhr.start();
        const Suchbefehl::Ergebnis e = befehl.anwenden(data1);
        qInfo("Ersetzen: %lld ms", qint64(uhr.elapsed()));
        QVERIFY2(!e.fehler.isError(), qPrintable(e.fehler.text()));
        QVERIFY(e.ersetzt);

        const Zeilen nachher = alleDatensaetze(db);
        QCOMPARE(nachher.size(), vorher.size());
        for (int i = 0; i < vorher.size(); ++i) {
            QVariantList erwartet = vorher.at(i);
            QString b = erwartet.at(band).toString();
            // Only the first occurrence is replaced: in "Beatles & Beatles", p is 0 and the 7
            // characters become "The Beatles", giving "The Beatles & Beatles".
            const qsizetype p = b.indexOf(QStringLiteral("Beatles"));
            if (p >= 0)
                erwartet[band] = b.replace(p, 7, QStringLiteral("The Beatles"));
            // Band is compared first for a readable failure, then the whole row, so that no other
            // field changed.
            QCOMPARE(nachher.at(i).at(band).toString(), erwartet.at(band).toString());
            QCOMPARE(nachher.at(i), erwartet);
        }
        QCOMPARE(e.anzahl, treffer);
        // The message takes the count directly: 5 gives "5 Datensätze ersetzt!".
        QCOMPARE(ersetztMeldung(e.anzahl), QString::number(treffer) + QStringLiteral(" Datensätze ersetzt!"));
        // The lower-case record stays as it was, because the search is case-sensitive.
        QVERIFY(std::any_of(nachher.begin(), nachher.end(), [band](const QVariantList& z) {
            return z.at(band).toString() == QLatin1String("beatles");
        }));
        QVERIFY(std::any_of(nachher.begin(), nachher.end(), [band](const QVariantList& z) {
            return z.at(band).toString() == QLatin1String("The Beatles & Beatles");
        }));

        // The dialog is shown again and closed by its frame: no job, nothing replaced.
        befehl.dialogWirdGezeigt();
        // A shown dialog that is never confirmed leaves no job, so anwenden returns Nichts.
        QCOMPARE(int(befehl.anwenden(data1).art), int(Suchbefehl::Ergebnis::Nichts));
        // Applying twice without a dialog does not run the used job again either.
        befehl.dialogBestaetigt(ersetzAuftrag({SuchspalteBand}, QStringLiteral("Beatles"), QStringLiteral("The Beatles")));
        // "The Beatles" still contains "Beatles", so the new job matches the same records again
        // and reports the same count.
        const Suchbefehl::Ergebnis zweimal = befehl.anwenden(data1);
        QCOMPARE(zweimal.anzahl, treffer);
        // The job is used up by one application: a second anwenden without a new dialog does
        // nothing.
        QCOMPARE(int(befehl.anwenden(data1).art), int(Suchbefehl::Ergebnis::Nichts));
        QCOMPARE(alleDatensaetze(db).size(), vorher.size());
    }

    // A record whose two chosen columns both hold the text is changed in both and counted once.
    void ersetzenZweiSpalten()
    {
        DataControl data1;
        oeffnen(data1, kopie());
        // Calls ersetzen on the database directly. Boxes 0 and 1 are Band and LPTitel.
        const Ersetzergebnis r = ersetzen(data1.database(),
                                          ersetzAuftrag({0, 1}, QStringLiteral("Beatles"), QStringLiteral("Fab Four")));
        QVERIFY(r.ok);
        // "Beatles & Beatles" / "Beatles Live" must become "Fab Four & Beatles" / "Fab Four Live",
        // changed in both columns.
        QCOMPARE(data1.database()
                     .scalar(QStringLiteral("SELECT count(*) FROM Schallplatten WHERE Band = ? AND LPTitel = ?"),
                             {QStringLiteral("Fab Four & Beatles"), QStringLiteral("Fab Four Live")})
                     .toInt(),
                 1);
        // The record changed in two columns is counted once: the number of records holding "Fab
        // Four" in either column equals datensaetze.
        QCOMPARE(data1.database().scalar(QStringLiteral("SELECT count(*) FROM Schallplatten WHERE instr(Band, 'Fab Four') > 0 "
                                                        "OR instr(LPTitel, 'Fab Four') > 0")).toInt(),
                 r.datensaetze);
    }

    // Hostile replace texts are data: apostrophes, % and brackets land in the fields as typed.
    void ersetzenFeindlich_data()
    {
        QTest::addColumn<QString>("such");
        QTest::addColumn<QString>("ersatz");
        QTest::addColumn<QString>("ergebnis");
        // ergebnis is the Band value expected afterwards. "O'Brien & Friends" becomes "O'Brian's &
        // Friends", and "50% Band" becomes "100%_ Band".
        QTest::newRow("Apostroph") << QStringLiteral("O'Brien") << QStringLiteral("O'Brian's")
                                   << QStringLiteral("O'Brian's & Friends");
        QTest::newRow("Prozent") << QStringLiteral("50%") << QStringLiteral("100%_") << QStringLiteral("100%_ Band");
    }
    void ersetzenFeindlich()
    {
        QFETCH(QString, such);
        QFETCH(QString, ersatz);
        QFETCH(QString, ergebnis);
        DataControl data1;
        oeffnen(data1, kopie());
        Database& db = data1.database();
        // instr with a bound parameter counts plain, case-sensitive substrings, with no wildcard
        // meaning.
        const int vorher = db.scalar(QStringLiteral("SELECT count(*) FROM Schallplatten WHERE instr(Band, ?) > 0"), {such}).toInt();
        QVERIFY(vorher > 0);
        const Ersetzergebnis r = ersetzen(db, ersetzAuftrag({SuchspalteBand}, such, ersatz));
        QVERIFY2(r.ok, qPrintable(r.fehler.text()));
        QCOMPARE(r.datensaetze, vorher);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Schallplatten WHERE Band = ?"), {ergebnis}).toInt() > 0, true);
    }

    // A replace that fails on one record changes no record at all.
    void ersetzenFehlerAendertNichts()
    {
        DataControl data1;
        oeffnen(data1, kopie());
        Database& db = data1.database();
        // The trigger aborts any update of a row whose LPTitel is "Revolver". The
        // "Beatles"/"Revolver" record is among the matches, so the replace fails partway.
        QVERIFY(db.executeBound(QStringLiteral("CREATE TRIGGER sperre BEFORE UPDATE ON Schallplatten "
                                               "WHEN NEW.LPTitel = 'Revolver' BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")) >= 0);
        const Zeilen vorher = alleDatensaetze(db);
        const Ersetzergebnis r = ersetzen(db, ersetzAuftrag({SuchspalteBand}, QStringLiteral("Beatles"), QStringLiteral("X")));
        QVERIFY(!r.ok);
        QVERIFY(r.fehler.isError());
        // Every record equals its snapshot, so the updates made before the failing row were
        // undone.
        QCOMPARE(alleDatensaetze(db), vorher);
        // The database is usable afterwards (no transaction left open).
        QVERIFY(db.executeBound(QStringLiteral("DROP TRIGGER sperre")) >= 0);
        // The same replace succeeds once the trigger is gone.
        QVERIFY(ersetzen(db, ersetzAuftrag({SuchspalteBand}, QStringLiteral("Beatles"), QStringLiteral("X"))).ok);
    }

    // A job built by hand cannot make the replace touch rich text, styles or unknown columns,
    // nor run with empty texts or another table.
    void ersetzenVerweigert_data()
    {
        QTest::addColumn<QString>("spalten");
        QTest::addColumn<QString>("such");
        QTest::addColumn<QString>("ersatz");
        QTest::addColumn<QString>("sql");
        // A valid query is used for the column cases, so the refusal must come from the column,
        // the texts or the table alone.
        const QString sql = QStringLiteral("select * from Schallplatten where Band like '*a*' order by Band");
        QTest::newRow("Songs") << QStringLiteral("Songs") << QStringLiteral("b") << QStringLiteral("x") << sql;
        QTest::newRow("Stil") << QStringLiteral("Band, Stil") << QStringLiteral("b") << QStringLiteral("x") << sql;
        // A statement fragment given as a column name must be refused, not inserted into the
        // update.
        QTest::newRow("SQL als Spalte") << QStringLiteral("Band = 'x' --") << QStringLiteral("b") << QStringLiteral("x") << sql;
        QTest::newRow("keine Spalte") << QString() << QStringLiteral("b") << QStringLiteral("x") << sql;
        QTest::newRow("leerer Suchtext") << QStringLiteral("Band") << QString() << QStringLiteral("x") << sql;
        QTest::newRow("leerer Ersatz") << QStringLiteral("Band") << QStringLiteral("b") << QString() << sql;
        QTest::newRow("andere Tabelle") << QStringLiteral("Band") << QStringLiteral("b") << QStringLiteral("x")
                                        << QStringLiteral("select * from sqlite_master");
    }
    void ersetzenVerweigert()
    {
        QFETCH(QString, spalten);
        QFETCH(QString, such);
        QFETCH(QString, ersatz);
        QFETCH(QString, sql);
        DataControl data1;
        oeffnen(data1, kopie());
        const Zeilen vorher = alleDatensaetze(data1.database());
        // The job is filled directly, bypassing the dialog model and its checks; SuchSpalten is a
        // comma-separated column list.
        Suchauftrag job;
        job.SuchSQL = sql;
        job.SuchSpalten = spalten;
        job.SuchText = such;
        job.ErsetzenText = ersatz;
        const Ersetzergebnis r = ersetzen(data1.database(), job);
        QVERIFY(!r.ok);
        QVERIFY(r.fehler.isError());
        // Every refusal leaves all records unchanged.
        QCOMPARE(alleDatensaetze(data1.database()), vorher);
    }

    // The song search collects the files carrying the mark, record by record in view order,
    // skips excluded bands (found by field, not by the first column) and styles, and replaces
    // an old "Suchliste.txt".
    void songsuche_data()
    {
        QTest::addColumn<QString>("marke");
        QTest::addColumn<QStringList>("dateien");
        // Files are expected in view order: folder A before D. B is left out by band and C by
        // style.
        QTest::newRow("vier Sterne") << QStringLiteral(" - 4.")
                                     << QStringList{QStringLiteral("A/01 Eins - 4.mp3"), QStringLiteral("D/z - 4.ogg")};
        QTest::newRow("ohne Stern") << QStringLiteral(" - 0.")
                                    << QStringList{QStringLiteral("A/02 Zwei.mp3"), QStringLiteral("D/Song - 1984.ogg"),
                                                   QStringLiteral("D/w.ogg")};
    }
    void songsuche()
    {
        QFETCH(QString, marke);
        QFETCH(QStringList, dateien);
        DataControl data1;
        oeffnen(data1, kopie());
        // The reader sees only these four columns of the current view.
        RecordsetZeilen zeilen(data1.recordset(), {QStringLiteral("LPTitel"), QStringLiteral("Band"),
                                                   QStringLiteral("Stil"), QStringLiteral("Musikpfad")});
        const QString playlists = m_env.root() + QStringLiteral("/Playlist%1/").arg(++m_nr);
        QDir().mkpath(playlists);
        // An old list is written first. The exact comparison at the end shows it is replaced, not
        // appended to.
        QVERIFY(klang::writeLines(playlists + SuchlisteDatei, {QStringLiteral("/alt/alt.mp3")}));

        Songsuche suche(zeilen, marke, playlists);
        // The empty entry excludes nothing. An entry excludes any band containing it,
        // case-sensitively, so "Gesperrt" removes "Aaa Gesperrt".
        suche.setBandAusschluss({QString(), QStringLiteral("Gesperrt")});
        suche.setStilAusschluss({QStringLiteral("Hörspiel")});
        QSignalSpy aufgenommen(&suche, &Songsuche::aufgenommen);
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(suche.ausfuehren());
        qInfo("Songsuche ueber %d Zeilen: %lld ms", zeilen.zeilenAnzahl(), qint64(uhr.elapsed()));
        QVERIFY(suche.fehler().isEmpty());
        QStringList erwartet;
        for (const QString& d : dateien)
            erwartet << m_musik + d;
        QCOMPARE(suche.treffer(), erwartet);
        QCOMPARE(klang::readLines(playlists + SuchlisteDatei), erwartet);
        // In both rows, records A and D have hits, so two signals.
        QCOMPARE(aufgenommen.size(), 2); // one signal per record with hits
        QVERIFY(!suche.abgebrochen());
    }

    // Esc ends the song search after the current record; the files collected so far stay. A
    // request left over from before the search does not end it.
    void songsucheAbbruch()
    {
        DataControl data1;
        oeffnen(data1, kopie());
        // No column list and no exclusions, so the record of "Aaa Gesperrt" is searched as well.
        RecordsetZeilen zeilen(data1.recordset());
        const QString playlists = m_env.root() + QStringLiteral("/Playlist%1/").arg(++m_nr);
        // Had this stale request ended the search, treffer would be empty; the expected single hit
        // shows it did not.
        bool esc = true; // stale
        Songsuche suche(zeilen, QStringLiteral(" - 4."), playlists);
        suche.setAbbruchFlag(&esc);
        // The request is raised right after the first record with hits. The search stops there,
        // and esc is false afterwards.
        connect(&suche, &Songsuche::aufgenommen, this, [&esc] { esc = true; });
        QVERIFY(suche.ausfuehren());
        QVERIFY(suche.abgebrochen());
        QVERIFY(!esc);
        QCOMPARE(suche.treffer(), QStringList{m_musik + QStringLiteral("B/x - 4.mp3")}); // "Aaa Gesperrt" comes first
        QCOMPARE(klang::readLines(playlists + SuchlisteDatei), suche.treffer());
    }

    // Run on the event loop, the search reports its end; a view without hits leaves an empty
    // list file.
    void songsucheAufDerEreignisschleife()
    {
        DataControl data1;
        oeffnen(data1, kopie());
        RecordsetZeilen zeilen(data1.recordset());
        const QString playlists = m_env.root() + QStringLiteral("/Playlist%1/").arg(++m_nr);
        // No file carries " - 6.", so the search finds nothing and the list file stays empty.
        Songsuche suche(zeilen, QStringLiteral(" - 6."), playlists);
        // One row per step, so each turn of the event loop reports once and the number of reports
        // equals the number of rows.
        suche.setZeilenProSchritt(1);
        QSignalSpy fertig(&suche, &Songsuche::fertig);
        QSignalSpy fortschritt(&suche, &Songsuche::fortschritt);
        QVERIFY(suche.starten());
        QVERIFY(suche.laeuft());
        // Waits up to 20 seconds for fertig while the event loop runs the steps.
        QVERIFY(fertig.wait(20000));
        QVERIFY(!suche.laeuft());
        // One report per turn of the event loop, the last one over all rows.
        QCOMPARE(fortschritt.size(), zeilen.zeilenAnzahl());
        // Both arguments of the last report equal the row count.
        QCOMPARE(fortschritt.last().at(0).toInt(), zeilen.zeilenAnzahl());
        QCOMPARE(fortschritt.last().at(1).toInt(), zeilen.zeilenAnzahl());
        QVERIFY(QFile::exists(playlists + SuchlisteDatei));
        QVERIFY(klang::readLines(playlists + SuchlisteDatei).isEmpty());
    }

    // A song-search job is announced, not applied as a filter.
    void songsucheAuftrag()
    {
        DataControl data1;
        oeffnen(data1, kopie());
        const QString vorher = data1.recordSource();
        SuchboxModell m;
        // Choosing a song rating with five stars gives the mark " - 5.".
        m.bewertungSongKlicken();
        m.sternKlicken(5);
        Suchbefehl befehl;
        befehl.dialogBestaetigt(*m.ok());
        const Suchbefehl::Ergebnis e = befehl.anwenden(data1);
        QCOMPARE(int(e.art), int(Suchbefehl::Ergebnis::Songsuche));
        QCOMPARE(e.songBewertungMarke, QStringLiteral(" - 5."));
        // The record source is unchanged, because nothing was filtered.
        QCOMPARE(data1.recordSource(), vorher);
    }

    // Marks and exclusions compare exactly; empty entries exclude nothing.
    void markenUndAusschluss()
    {
        QVERIFY(traegtBewertung(QStringLiteral("a - 3.mp3"), QStringLiteral(" - 3.")));
        QVERIFY(!traegtBewertung(QStringLiteral("a - 3.mp3"), QStringLiteral(" - 4.")));
        // "7" is no rating, so the file counts as unmarked and " - 0." matches it, while a "6"
        // counts as a rating.
        QVERIFY(traegtBewertung(QStringLiteral("a - 7.mp3"), QStringLiteral(" - 0.")));
        QVERIFY(!traegtBewertung(QStringLiteral("a - 6.mp3"), QStringLiteral(" - 0.")));
        QVERIFY(!ausgeschlossenDurch(QStringLiteral("Queen"), {QString()}));
        QVERIFY(ausgeschlossenDurch(QStringLiteral("Queen II"), {QString(), QStringLiteral("Queen")}));
        // Exclusion is case-sensitive: "Queen" does not exclude "queen".
        QVERIFY(!ausgeschlossenDurch(QStringLiteral("queen"), {QStringLiteral("Queen")}));
    }

    // The name of the kept playlist: ".txt" added unless present exactly; no paths, no
    // control characters, no hidden file, and no name longer than a save can write; each
    // refusal says its own reason.
    void playlistName_data()
    {
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("grund"); // part of the reason; "" when none is given
        const QString zuLang = QStringLiteral("höchstens 248 Bytes");
        QTest::newRow("ohne Endung") << QStringLiteral("Favoriten") << QStringLiteral("Favoriten.txt") << QString();
        QTest::newRow("mit Endung") << QStringLiteral("Favoriten.txt") << QStringLiteral("Favoriten.txt") << QString();
        // The ending is checked with exact case, so ".TXT" still gets ".txt" appended.
        QTest::newRow("grosse Endung") << QStringLiteral("Favoriten.TXT") << QStringLiteral("Favoriten.TXT.txt") << QString();
        // An empty answer gives an empty name and no reason.
        QTest::newRow("leer") << QString() << QString() << QString();
        QTest::newRow("Schraegstrich") << QStringLiteral("../../etc/passwd") << QString() << QStringLiteral("ohne \"/\"");
        QTest::newRow("Backslash") << QStringLiteral("a\\b") << QString() << QStringLiteral("ohne \"/\"");
        QTest::newRow("Punkte") << QStringLiteral("..") << QString() << QStringLiteral("ohne \"/\"");
        QTest::newRow("Steuerzeichen") << QStringLiteral("a\nb") << QString() << QStringLiteral("Steuerzeichen");
        QTest::newRow("Tabulator") << QStringLiteral("a\tb") << QString() << QStringLiteral("Steuerzeichen");
        QTest::newRow("nur Leerzeichen") << QStringLiteral("   ") << QString() << QStringLiteral("Leerzeichen");
        QTest::newRow("Punkt vorn") << QStringLiteral(".versteckt") << QString() << QStringLiteral("Punkt");
        // The limit counts UTF-8 bytes of the final name including ".txt": 244 + 4 = 248 is
        // accepted, and 245 + 4 = 249 is refused.
        QTest::newRow("248 Bytes") << QString(244, QLatin1Char('a')) << QString(244, QLatin1Char('a')) + QStringLiteral(".txt")
                                   << QString();
        QTest::newRow("249 Bytes") << QString(245, QLatin1Char('a')) << QString() << zuLang;
        QTest::newRow("255 Bytes mit Endung") << QString(251, QLatin1Char('a')) + QStringLiteral(".txt") << QString() << zuLang;
        // "ä" takes two bytes: 122 × 2 + 4 = 248 is accepted, and 123 × 2 + 4 = 250 is refused.
        QTest::newRow("Umlaute, 248 Bytes") << QString(122, QChar(0xe4)) << QString(122, QChar(0xe4)) + QStringLiteral(".txt")
                                            << QString();
        QTest::newRow("Umlaute, 250 Bytes") << QString(123, QChar(0xe4)) << QString() << zuLang;
    }
    void playlistName()
    {
        QFETCH(QString, antwort);
        QFETCH(QString, datei);
        QFETCH(QString, grund);
        QString fehler;
        QCOMPARE(playlistDateiname(antwort, &fehler), datei);
        // When grund is empty, contains("") is always true, so only the emptiness check matters.
        QCOMPARE(fehler.isEmpty(), grund.isEmpty());
        QVERIFY2(fehler.contains(grund), qPrintable(fehler));
    }
};

// Runs without a GUI, but with an event loop, which the stepwise search and QSignalSpy::wait need.
QTEST_GUILESS_MAIN(TestSuchanwendung)
#include "tst_suchanwendung.moc"
