// The catalogue database over SQLite: opening and refusing files, statements with Jet
// semantics, adding columns, compaction, the record set, the data control and the grid model.

#include "platform/jet/CatalogueTableModel.h"
#include "platform/jet/DataControl.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/PartConnections.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Schema.h"
#include "tests/support/CatalogueGenerator.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>

using namespace klang::jet;

namespace {

// Hashes the whole file with SHA-256 so a test can compare the digest before and after a call and
// prove the call wrote nothing; a file that cannot be opened gives an empty array, so two missing
// files hash alike.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// How many mappings of the file the process holds (each mapping connection has one).
int mappingsOf(const QString& path)
{
    // Reads the process's own map list, which only Linux-style systems provide; when it cannot be
    // read the result is -1 rather than a count.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    // Each map line ends with the mapped file's path after whitespace, so a leading space plus the
    // canonical path matches whole paths only: "/x/teile.mdb" matches, "/x/alteile.mdb" does not,
    // and a relative or linked path still finds its target.
    const QByteArray name = ' ' + QFile::encodeName(QFileInfo(path).canonicalFilePath());
    int n = 0;
    // Every line whose end matches counts once, so a file mapped in several regions counts several
    // times.
    for (const QByteArray& line : maps.readAll().split('\n'))
        n += line.endsWith(name) ? 1 : 0;
    return n;
}

// Builds one row for the generator; a null title becomes an invalid QVariant, which stands for
// NULL in LPTitel, while an empty but non-null title stays text. Stil is always inserted as given,
// without this null check.
QVariantMap rec(const QString& band, const QString& title = QString(), const QString& stil = QString())
{
    QVariantMap r;
    r.insert(QStringLiteral("Band"), band);
    r.insert(QStringLiteral("LPTitel"), title.isNull() ? QVariant() : QVariant(title));
    r.insert(QStringLiteral("Stil"), stil);
    return r;
}

} // namespace

// Each private slot is a QtTest case run in declaration order; a slot ending in _data supplies the
// rows its namesake is run once for.
class TestJetDatabase : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and before every data row, so each run starts
    // with a new scratch environment.
    void init();
    void refusesForeignFiles_data();
    void refusesForeignFiles();
    void openNeverCreates();
    void createRefusesExisting();
    void emptyCatalogueHasAllFields();
    void likeInStatements_data();
    void likeInStatements();
    void orderIsGerman();
    void sortedViewsMatchEngine_data();
    void sortedViewsMatchEngine();
    void longTextSortEqualsFullSort_data();
    void longTextSortEqualsFullSort();
    void equalsIgnoresCase();
    void statementShapes_data();
    void statementShapes();
    void hostileReplace_data();
    void hostileReplace();
    void addColumnsKeepsText();
    void addColumnErrors();
    void compaction();
    void transactionRollsBack();
    void recordMoves();
    void emptySourceNoRows();
    void boundUpdate();
    void fieldsByNameInOlderLayout();
    void complexSourceLoadsWhole();
    void columnValuesFollowTheView_data();
    void columnValuesFollowTheView();
    void oddContentsNeverBreakViews();
    void dataControlSignals();
    void dataControlWritesEditsBeforeMoving();
    void dataControlReopensAfterReplace();
    void tableModel();
    void largeCatalogue();
    void partConnectionsKept_data();
    void partConnectionsKept();

private:
    // Writes a numbered catalogue, in the newer 19-field layout or the older one, fills it with
    // the given rows and returns its path.
    QString catalogue(const QList<QVariantMap>& records, bool olderForm = false);
    // A file name in the test's scratch folder.
    QString file(const QString& name) const { return m_env->path(QStringLiteral("files")) + QLatin1Char('/') + name; }

    // Replaced in init, so the previous test's environment object is destroyed when the next test
    // begins.
    std::unique_ptr<klang::test::TestEnvironment> m_env;
    // Never reset in init, so it keeps counting for the whole run and file names do not repeat
    // between tests.
    int m_counter = 0;
};

void TestJetDatabase::init()
{
    m_env = std::make_unique<klang::test::TestEnvironment>();
}

QString TestJetDatabase::catalogue(const QList<QVariantMap>& records, bool olderForm)
{
    // Pre-increment makes the first call write cat1.mdb, the second cat2.mdb, and so on.
    const QString path = file(QStringLiteral("cat%1.mdb").arg(++m_counter));
    QString error;
    // A failure only logs a warning; the test then fails at its own open or count check.
    if (!klang::test::writeEmptyCatalogue(path, olderForm, &error))
        qWarning() << error;
    // An empty list skips the insert and leaves a catalogue with the table but no rows.
    if (!records.isEmpty() && !klang::test::insertCatalogueRecords(path, records, &error))
        qWarning() << error;
    return path;
}

void TestJetDatabase::refusesForeignFiles_data()
{
    // kind picks the content written to the file, number the error open must report.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    // Every kind of foreign content, Jet or not, expects the same error number; only the message
    // differs.
    QTest::newRow("jet file") << "jet" << errors::kUnrecognisedFormat;
    QTest::newRow("text file") << "text" << errors::kUnrecognisedFormat;
    QTest::newRow("empty file") << "empty" << errors::kUnrecognisedFormat;
    QTest::newRow("damaged sqlite") << "damaged" << errors::kUnrecognisedFormat;
}

// A file that is not an SQLite catalogue is refused with a German message and left unchanged.
void TestJetDatabase::refusesForeignFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    const QString path = file(QStringLiteral("Archiv.mdb"));
    if (kind == QLatin1String("jet")) {
        QVERIFY(klang::test::writeFakeJetFile(path));
    } else {
        // For "empty" nothing is written, so the file exists with zero bytes.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Band;Titel\r\nABBA;Arrival\r\n");
        else if (kind == QLatin1String("damaged"))
            f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(600, '\x5a'));
    }
    // Taken before open, the hash and the folder listing prove afterwards that open neither
    // changed the file nor left any extra file, such as a journal, beside it.
    const QByteArray before = fileHash(path);
    const QStringList filesBefore = QDir(m_env->path(QStringLiteral("files"))).entryList(QDir::Files);

    Database db;
    DbError error;
    QVERIFY(!db.open(path, &error));
    QVERIFY(!db.isOpen());
    QCOMPARE(error.number, number);
    // The message must be German, checked through the word "Datei".
    QVERIFY(error.description.contains(QStringLiteral("Datei")));
    QCOMPARE(fileHash(path), before);
    QCOMPARE(QDir(m_env->path(QStringLiteral("files"))).entryList(QDir::Files), filesBefore);
    // Only a Jet file also names Access in its message.
    if (kind == QLatin1String("jet"))
        QVERIFY(error.description.contains(QStringLiteral("Access")));
}

// Opening a missing file reports it and creates nothing.
void TestJetDatabase::openNeverCreates()
{
    const QString path = file(QStringLiteral("fehlt.mdb"));
    Database db;
    DbError error;
    // Opening must fail with kFileNotFound instead of creating an empty database at that path.
    QVERIFY(!db.open(path, &error));
    QCOMPARE(error.number, errors::kFileNotFound);
    QVERIFY(!QFile::exists(path));
    // A data control with that file shows no rows and creates nothing either.
    DataControl control;
    control.setDatabaseName(path);
    control.setRecordSource(schema::kDefaultRecordSource);
    // refresh reports failure, and the control holds zero rows instead of keeping any earlier
    // state.
    QVERIFY(!control.refresh());
    QCOMPARE(control.recordCount(), 0);
    QVERIFY(!QFile::exists(path));
}

// Creating a catalogue never overwrites a file.
void TestJetDatabase::createRefusesExisting()
{
    const QString path = catalogue({rec(QStringLiteral("ABBA"))});
    const QByteArray before = fileHash(path);
    DbError error;
    // createCatalogue on an existing path fails, and the unchanged hash shows the one-row file was
    // not touched.
    QVERIFY(!Database::createCatalogue(path, false, &error));
    QCOMPARE(fileHash(path), before);
}

// The empty catalogue made at build time has the 19 fields, Bilder as BLOB, no rows.
void TestJetDatabase::emptyCatalogueHasAllFields()
{
    // With the variable unset this path is "/Archiv_leer.mdb", which normally does not exist, so
    // the scratch file is used.
    const QString built = qEnvironmentVariable("KLANGTRUHE_RESOURCES") + QStringLiteral("/Archiv_leer.mdb");
    const QString path = QFile::exists(built) ? built : file(QStringLiteral("leer.mdb"));
    // The catalogue is created only when neither the built file nor an earlier scratch copy
    // exists.
    if (!QFile::exists(path))
        QVERIFY(Database::createCatalogue(path));
    Database db;
    QVERIFY(db.open(path));
    // The comparison is on the ordered list, so the columns must appear in schema order, not just
    // all be present.
    QCOMPARE(db.columns(schema::kTable), schema::fieldNames());
    QVERIFY(db.missingCatalogueFields().isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("SELECT type FROM pragma_table_info('Schallplatten') WHERE name = 'Bilder'"))
                 .toString(),
             QStringLiteral("BLOB"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Schallplatten")).toInt(), 0);
    // The older form has the 11 fields; the test generator writes the same layouts.
    const QString older = file(QStringLiteral("alt.mdb"));
    QVERIFY(Database::createCatalogue(older, true));
    Database oldDb;
    QVERIFY(oldDb.open(older));
    QCOMPARE(oldDb.columns(schema::kTable), schema::olderFieldNames());
    // 19 newer fields less the 11 older ones leaves 8 reported missing.
    QCOMPARE(oldDb.missingCatalogueFields().size(), 8);
    // Other tests build files with the generator, so its layouts must equal the schema lists for
    // their results to hold for real catalogues.
    QCOMPARE(klang::test::catalogueFieldNames(false), schema::fieldNames());
    QCOMPARE(klang::test::catalogueFieldNames(true), schema::olderFieldNames());
}

void TestJetDatabase::likeInStatements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    // These rows pin Jet wildcards: "*" is any run of characters, "#" one digit and "[!…]" a
    // negated set, while "%" and "_" are ordinary characters.
    QTest::newRow("percent literal") << "100% Rock" << "100%*" << true;
    QTest::newRow("percent no wildcard") << "abc" << "%" << false;
    QTest::newRow("underscore no wildcard") << "abc" << "a_c" << false;
    QTest::newRow("star") << "Ärzte" << "ä*" << true;
    QTest::newRow("hash") << "Vol 2" << "Vol #" << true;
    QTest::newRow("negated") << "Zappa" << "[!a-c]*" << true;
    // The pattern's backslash is matched literally and "?" takes the apostrophe: "M\'e4dchen"
    // matches "M\?e4dchen", so RTF escapes can be found with "?".
    QTest::newRow("rtf umlaut") << "{\\rtf1 M\\'e4dchen}" << "*M\\?e4dchen*" << true;
}

// SQL's LIKE on a catalogue connection has Jet semantics, with bound values too.
void TestJetDatabase::likeInStatements()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    Database db;
    QVERIFY(db.open(catalogue({})));
    // Text and pattern are both bound parameters, so the Jet semantics hold for bound values as
    // well as for literals.
    QCOMPARE(db.scalar(QStringLiteral("SELECT ? LIKE ?"), {text, pattern}).toBool(), expected);
    // A NULL operand yields NULL, not false, whatever the pattern.
    QCOMPARE(db.scalar(QStringLiteral("SELECT NULL LIKE ?"), {pattern}).isNull(), true);
}

// The default view sorts German and without case: "abba" < "Ärzte" < "Zappa" < "ZZ Top".
void TestJetDatabase::orderIsGerman()
{
    // The twins "ABBA" and "abba" compare equal on Band, so LPTitel decides: "a" before "B"
    // without case gives ABBA/a first. "Ärzte" sorts with the a's, after abba and before Beatles.
    const QString path = catalogue({rec(QStringLiteral("ZZ Top")), rec(QStringLiteral("Zappa")),
                                    rec(QStringLiteral("Ärzte")), rec(QStringLiteral("abba"), QStringLiteral("B")),
                                    rec(QStringLiteral("ABBA"), QStringLiteral("a")), rec(QStringLiteral("Beatles"))});
    Database db;
    QVERIFY(db.open(path));
    Recordset rs;
    QVERIFY(rs.open(&db, schema::kDefaultRecordSource));
    QStringList order;
    // Rows are read by index, without moving the cursor; a NULL LPTitel reads as "", which gives
    // "Ärzte/".
    for (int i = 0; i < rs.recordCount(); ++i)
        order << rs.value(i, QStringLiteral("Band")) + QLatin1Char('/') + rs.value(i, QStringLiteral("LPTitel"));
    QCOMPARE(order, QStringList({"ABBA/a", "abba/B", "Ärzte/", "Beatles/", "Zappa/", "ZZ Top/"}));
}

void TestJetDatabase::sortedViewsMatchEngine_data()
{
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("where");
    // The filter matches every generated Band, so these rows test a statement with a WHERE that
    // still covers nearly the whole table.
    const QString any = QStringLiteral("Band <> 'x'");
    QTest::newRow("default") << "Band, LPTitel" << any;
    QTest::newRow("with nulls desc") << "Info DESC, LPTitel" << any;
    QTest::newRow("rich text") << "Songs" << any;
    QTest::newRow("bracketed") << "[Stil] ASC, [BestellNr] DESC" << any;
    // Filters are read in parts on several connections at once.
    QTest::newRow("search over columns") << "Band" << "Band like '*e*' or Songs like '*himmel*' or Info like '*a*'";
    QTest::newRow("letter filter") << "Band, LPTitel" << "Band like 'a*' or Band like 'ä*'";
    QTest::newRow("plain text filter, desc") << "Klartext(Songs) DESC" << "Klartext(Songs, 1) like 'a*'";
    QTest::newRow("nothing") << "Band" << "Band like 'qqq*'";
    // Numbers among the texts (the engine sorts those) and gaps in the rowids between parts.
    QTest::newRow("numbers among texts") << "Preis, Band" << "Band like '*e*'";
    QTest::newRow("rowid gaps") << "Band DESC, LPTitel" << "LPTitel like '*a*' or Stil like 'r*'";
    // Rowids a quarter of the engine's range apart: each part reads a range far wider than its rows.
    QTest::newRow("rowid gaps, far apart") << "Band DESC, LPTitel" << "LPTitel like '*a*' or Stil like 'r*'";
    // An empty filter makes the test build a statement with no WHERE at all.
    QTest::newRow("rowid gaps, far apart, whole table") << "Band, LPTitel" << "";
    // Song lists and bands many records share (grouped before the sort), case twins among them.
    QTest::newRow("shared values") << "Songs, Band DESC" << any;
    QTest::newRow("shared values, whole table") << "Band DESC, Songs" << "";
    QTest::newRow("shared values, filtered") << "Band, Songs" << "Bewertung like '3' or Band like 'ä*'";
}

// Views sorted in memory come out in the same order as the engine sorts them.
void TestJetDatabase::sortedViewsMatchEngine()
{
    QFETCH(QString, orderBy);
    QFETCH(QString, where);
    const QString path = file(QStringLiteral("sort.mdb"));
    klang::test::CatalogueSpec spec;
    spec.records = 1500;
    // Data tags starting with "shared" turn on the generator options for repeated song lists and
    // odd band names.
    const bool shared = QByteArray(QTest::currentDataTag()).startsWith("shared");
    if (shared) {
        spec.sharedSongsPercent = 60;
        spec.oddBandNames = true;
    }
    QVERIFY(klang::test::writeCatalogue(path, spec));
    Database db;
    QVERIFY(db.open(path));
    if (shared)
        QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Band = upper(Band) WHERE rowid % 7 = 0")) > 0);
    if (orderBy.startsWith(QLatin1String("Preis")))
        QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Preis = rowid % 13 WHERE rowid % 5 = 0")) > 0);
    // Deletes rowids 200 to 900 (701 rows) and moves every rowid above 1400 up by 5,000,000, so
    // 1401 becomes 5001401, leaving gaps between parts.
    if (QByteArray(QTest::currentDataTag()) == "rowid gaps") {
        QVERIFY(db.executeBound(QStringLiteral("DELETE FROM Schallplatten WHERE rowid BETWEEN 200 AND 900")) > 0);
        QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET rowid = rowid + 5000000 WHERE rowid > 1400")) > 0);
    }
    // Covers both "far apart" rows. The first update moves rowids above 1400 before the second
    // shifts 700 to 1400, so the moved rows are not shifted twice.
    if (QByteArray(QTest::currentDataTag()).startsWith("rowid gaps, far apart")) {
        QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET rowid = rowid + 4611686018427387904 WHERE rowid > 1400")) > 0);
        QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET rowid = rowid + 1000000000000 WHERE rowid BETWEEN 700 AND 1400")) > 0);
    }
    Recordset rs;
    // An empty filter gives a statement without WHERE; otherwise the filter and order are spliced
    // into the record-source text.
    const QString source = where.isEmpty() ? QStringLiteral("select * from Schallplatten order by ") + orderBy
                                           : QStringLiteral("select * from Schallplatten where %1 order by %2").arg(where, orderBy);
    QVERIFY(rs.open(&db, source));
    QList<qint64> engine;
    // The analysed WHERE and ORDER BY are spliced into the engine's own query. The appended rowid
    // breaks ties, so rows with equal sort keys must come out of the view in rowid order too.
    const SimpleSource simple = analyseRecordSource(source);
    QVERIFY(simple.ok);
    QVERIFY(db.query(QStringLiteral("SELECT rowid FROM Schallplatten WHERE %1 ORDER BY %2, rowid")
                         .arg(where.isEmpty() ? QStringLiteral("1") : simple.where, simple.orderBy),
                     {}, [&](const QVariantList& row) { engine << row.value(0).toLongLong(); return true; }));
    // Counts are compared first so the row loop cannot index past either list.
    QCOMPARE(rs.recordCount(), int(engine.size()));
    for (int i = 0; i < rs.recordCount(); ++i)
        QCOMPARE(rs.rowId(i), engine.at(i));
}

void TestJetDatabase::longTextSortEqualsFullSort_data()
{
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<bool>("grosseRowids"); // rowids up to 12 million: the narrowest windows
    QTest::newRow("songs") << "Songs" << false;
    QTest::newRow("songs desc") << "Songs DESC" << false;
    QTest::newRow("songs, band desc") << "Songs, Band DESC" << false;
    QTest::newRow("band, songs") << "Band, Songs" << false;
    QTest::newRow("songs, narrow windows") << "Songs" << true;
    QTest::newRow("band, songs desc, narrow windows") << "Band, Songs DESC" << true;
}

// Rich texts behind a long common header, alike far beyond the sort keys' window (or equal),
// come out of a view exactly as the engine sorts the whole values; equal ones by rowid.
void TestJetDatabase::longTextSortEqualsFullSort()
{
    QFETCH(QString, orderBy);
    QFETCH(bool, grosseRowids);
    // Every song list shares this RTF prefix padded with 300 spaces, so the values agree over a
    // long stretch before any difference.
    const QString header = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}")
                           + QString(300, QLatin1Char(' ')) + QStringLiteral("\\pard ");
    // A further shared part of 212 characters, 12 of text and 200 dashes, pushes the differences
    // of case 1 far past the common header.
    const QString same = QStringLiteral("1. Vorspiel ") + QString(200, QLatin1Char('-'));
    QList<QVariantMap> records;
    // The fixed seed 99 gives the same 400 records on every run, so a failure can be reproduced.
    QRandomGenerator rng(99);
    // The endings mix case twins, an umlaut against its plain letter, "ß" against "ss", and an
    // empty string, all of which must order as the engine orders them.
    const QStringList endings = {"Zugabe", "Ärger", "arger", "ÄRGER", "Straße", "Strasse", ""};
    for (int i = 0; i < 400; ++i) {
        // Bands are "Band 0" to "Band 3", so many records share a Band and the second sort key
        // decides.
        QVariantMap r = rec(QStringLiteral("Band %1").arg(rng.bounded(4u)));
        QString songs = header;
        switch (rng.bounded(4u)) {
        case 0: songs += endings.at(int(rng.bounded(quint32(endings.size())))); break; // differs early
        case 1: songs += same + endings.at(int(rng.bounded(quint32(endings.size())))); break; // differs late
        case 2: songs += same; break; // equal
        default: songs = endings.at(int(rng.bounded(quint32(endings.size())))); break; // short
        }
        // About one record in 20 gets a NULL song list, so NULLs also sort among the long texts.
        r.insert(QStringLiteral("Songs"), rng.bounded(20u) == 0 ? QVariant() : QVariant(songs));
        records << r;
    }
    const QString path = catalogue(records);
    Database db;
    QVERIFY(db.open(path));
    if (grosseRowids)
        QCOMPARE(db.executeBound(QStringLiteral("UPDATE Schallplatten SET rowid = rowid * 30000")), 400);
    Recordset rs;
    const QString source = QStringLiteral("select * from Schallplatten order by ") + orderBy;
    QVERIFY(rs.open(&db, source));
    const SimpleSource simple = analyseRecordSource(source);
    QList<qint64> engine;
    // The rowid tie-break defines the order of equal values, which the view must reproduce.
    QVERIFY(db.query(QStringLiteral("SELECT rowid FROM Schallplatten ORDER BY %1, rowid").arg(simple.orderBy), {},
                     [&](const QVariantList& row) { engine << row.value(0).toLongLong(); return true; }));
    QCOMPARE(rs.recordCount(), int(engine.size()));
    for (int i = 0; i < rs.recordCount(); ++i)
        QCOMPARE(rs.rowId(i), engine.at(i));
}

// "=" against a text compares without case (as Jet did), but umlauts still count.
void TestJetDatabase::equalsIgnoresCase()
{
    const QString path = catalogue({rec(QStringLiteral("ABBA")), rec(QStringLiteral("Abba")),
                                    rec(QStringLiteral("Ärzte")), rec(QStringLiteral("Arzte"))});
    Database db;
    QVERIFY(db.open(path));
    // "ABBA" and "Abba" both equal 'abba' without case, so two rows change.
    QCOMPARE(db.execute(QStringLiteral("update Schallplatten set Info = 'x' where Band = 'abba'")), 2);
    // Only "Ärzte" equals 'ärzte': "Arzte" differs in its umlaut, so one row changes.
    QCOMPARE(db.execute(QStringLiteral("update Schallplatten set Info = 'y' where Band = 'ärzte'")), 1);
    // The Arzte row was not touched by either update, so its Info is still NULL.
    QCOMPARE(db.scalar(QStringLiteral("SELECT Info FROM Schallplatten WHERE Band = 'Arzte'")).isNull(), true);
}

void TestJetDatabase::statementShapes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("bands");
    QTest::newRow("default") << "select * from Schallplatten order by Band, LPTitel"
                             << QStringList{"abba", "Ärzte", "Öl", "Straße", "Zappa"};
    // A bare table name gives rows in stored order, which is insertion order here, so Zappa comes
    // first.
    QTest::newRow("bare table") << "Schallplatten" << QStringList{"Zappa", "abba", "Ärzte", "Öl", "Straße"};
    QTest::newRow("sort desc") << "select * from Schallplatten order by Band DESC"
                               << QStringList{"Zappa", "Straße", "Öl", "Ärzte", "abba"};
    QTest::newRow("letter a") << "select * from Schallplatten where Band like 'a*' order by Band, LPTitel"
                              << QStringList{"abba"};
    // 'a*' alone misses "Ärzte", since "Ä" does not match "a"; the second filter adds it.
    QTest::newRow("letter a and ä")
        << "select * from Schallplatten where Band like 'a*' or Band like 'ä*' order by Band, LPTitel"
        << QStringList{"abba", "Ärzte"};
    // Nothing starts with "ß", so only "Straße" matches, through 's*'.
    QTest::newRow("letter s and ß") << "select * from Schallplatten where Band like 's*' or Band like 'ß*' order by Band"
                                    << QStringList{"Straße"};
    QTest::newRow("rating") << "select * from Schallplatten where Bewertung like '5' order by Band, LPTitel"
                            << QStringList{"Öl", "Zappa"};
    // The match ignores case, so "Rock" and "Pop Rock" both match; sorted by Stil, "Pop Rock"
    // comes first and abba leads.
    QTest::newRow("one column search") << "select * from Schallplatten where Stil like '*rock*' order by Stil"
                                       << QStringList{"abba", "Zappa"};
    // "z" occurs in "Zappa" and "Ärzte", "Pop" only in abba's "Pop Rock", giving three rows sorted
    // by Band.
    QTest::newRow("many columns") << "select * from Schallplatten where Band like '*z*' or Stil like '*Pop*' order by Band"
                                  << QStringList{"abba", "Ärzte", "Zappa"};
    // "?" takes the apostrophe in "F\'fcr" of Straße; Öl's "Fl\'fcssig" has an "l" after the "F"
    // and does not match.
    QTest::newRow("songs umlaut pattern") << "select * from Schallplatten where Songs like '*F\\?fcr*' order by Band"
                                          << QStringList{"Straße"};
    // An unclosed "[" in the pattern matches the "[" in Öl's Info, as the expected row shows.
    QTest::newRow("hostile bracket") << "select * from Schallplatten where Info like '*[*' order by Band"
                                     << QStringList{"Öl"};
    QTest::newRow("hostile percent") << "select * from Schallplatten where Info like '*50% & mehr*' order by Band"
                                     << QStringList{"Ärzte"};
    QTest::newRow("hostile apostrophe") << "select * from Schallplatten where Info like '*O''Brien*' order by Band"
                                        << QStringList{"abba"};
    // "[*]" is a set holding only the star, so it matches the literal "*" in Zappa's Info.
    QTest::newRow("literal star") << "select * from Schallplatten where Info like '*[*]*' order by Band"
                                  << QStringList{"Zappa"};
    QTest::newRow("nothing") << "select * from Schallplatten where Band like 'q*'" << QStringList{};
}

// Every view the programs store (and restore after a restart) runs and finds the right rows.
void TestJetDatabase::statementShapes()
{
    QFETCH(QString, source);
    QFETCH(QStringList, bands);
    // Adds rating, Info and songs as text to the band, title and style of rec.
    auto make = [](const char* band, const char* stil, const char* rating, const char* info, const char* songs) {
        QVariantMap r = rec(QString::fromUtf8(band), QStringLiteral("T"), QString::fromUtf8(stil));
        r.insert(QStringLiteral("Bewertung"), QString::fromUtf8(rating));
        r.insert(QStringLiteral("Info"), QString::fromUtf8(info));
        r.insert(QStringLiteral("Songs"), QString::fromUtf8(songs));
        return r;
    };
    const QString path = catalogue({make("Zappa", "Rock", "5", "a * star", "{\\rtf1 Peaches}"),
                                    make("abba", "Pop Rock", "3", "O'Brien", "{\\rtf1 Waterloo}"),
                                    make("Ärzte", "Punk", "1", "50% & mehr", "{\\rtf1 Schrei}"),
                                    make("Öl", "Jazz", "5", "[x", "{\\rtf1 Fl\\'fcssig}"),
                                    make("Straße", "Blues", "2", "", "{\\rtf1 F\\'fcr Elise}")});
    DataControl control;
    control.setDatabaseName(path);
    control.setRecordSource(source);
    DbError error;
    // On failure QVERIFY2 prints the control's error text beside the failed check.
    QVERIFY2(control.refresh(&error), qPrintable(error.text()));
    QStringList got;
    for (int i = 0; i < control.recordCount(); ++i)
        got << control.recordset().value(i, QStringLiteral("band"));
    QCOMPARE(got, bands);
    // The same view with its row keys, as one statement, gives the same rows in order.
    QList<qint64> keyed;
    // translateRecordSourceWithRowId turns the view into one statement with the rowid in column 0;
    // equal lists prove the control's rows and order match that single statement.
    QVERIFY(control.database().query(translateRecordSourceWithRowId(source), {}, [&](const QVariantList& row) {
        keyed << row.value(0).toLongLong();
        return true;
    }));
    QCOMPARE(keyed.size(), qsizetype(control.recordCount()));
    for (int i = 0; i < keyed.size(); ++i)
        QCOMPARE(keyed.at(i), control.recordset().rowId(i));
}

void TestJetDatabase::hostileReplace_data()
{
    QTest::addColumn<QString>("oldValue");
    QTest::addColumn<QString>("newValue");
    // Each row holds characters that would end or change a statement, or act as Jet wildcards, if
    // they were pasted unquoted.
    QTest::newRow("apostrophe") << "O'Brien" << "O'Brian's";
    QTest::newRow("percent ampersand") << "50% & mehr" << "60% & weniger";
    QTest::newRow("bracket") << "[" << "]";
    QTest::newRow("star") << "*" << "**";
    QTest::newRow("sql") << "x'; DROP TABLE Schallplatten; --" << "y";
}

// The replace statement built with the quoting helper changes exactly the rows with the old
// value and reports their number; hostile text never breaks the statement.
void TestJetDatabase::hostileReplace()
{
    QFETCH(QString, oldValue);
    QFETCH(QString, newValue);
    // Two rows hold the old value exactly; "other" and the old value plus "x" must both stay, so
    // exactly 2 rows may change.
    const QString path = catalogue({rec(oldValue), rec(oldValue), rec(QStringLiteral("other")), rec(oldValue + "x")});
    Database db;
    QVERIFY(db.open(path));
    // jetQuote builds the literals and execute takes the statement as Jet text, the way the
    // program's replace feature builds it, rather than with bound values.
    const QString sql = QStringLiteral("update Schallplatten set Band = ") + jetQuote(newValue)
                        + QStringLiteral(" where Band = ") + jetQuote(oldValue);
    DbError error;
    QCOMPARE(db.execute(sql, &error), 2);
    // A bound comparison confirms the new value was stored character for character, quotes and
    // wildcards included.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Schallplatten WHERE Band = ?"), {newValue}).toInt(), 2);
    // Still four rows: the text in the "sql" row was stored as data, never run as a statement.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Schallplatten")).toInt(), 4);
}

// The database manager's update adds the eight newer columns as text: "007" and "1.50" stay.
void TestJetDatabase::addColumnsKeepsText()
{
    // The older catalogue has 11 fields, so all eight newer columns are missing.
    const QString path = catalogue({rec(QStringLiteral("ABBA"))}, true);
    Database db;
    QVERIFY(db.open(path));
    QCOMPARE(db.missingCatalogueFields().size(), 8);
    // Each newer column is added with its Jet type name; execute must accept that type and returns
    // a count of at least 0 on success.
    for (const schema::NewerColumn& c : schema::newerColumns()) {
        DbError error;
        QVERIFY2(db.execute(QStringLiteral("ALTER TABLE Schallplatten ADD COLUMN %1 %2").arg(c.name, c.jetType), &error) >= 0,
                 qPrintable(error.text()));
    }
    QVERIFY(db.missingCatalogueFields().isEmpty());
    // The values look numeric: a column with numeric affinity would store "007" as the integer 7
    // and lose the zeros, so the reads below check that they stayed text.
    QCOMPARE(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Bewertung = ?, Musikpfad = ?, InfoTab = ?"),
                             {QStringLiteral("007"), QStringLiteral("1.50"), QStringLiteral("0042")}),
             1);
    Recordset rs;
    QVERIFY(rs.open(&db, QStringLiteral("Schallplatten")));
    QCOMPARE(rs.field(QStringLiteral("Bewertung")), QStringLiteral("007"));
    QCOMPARE(rs.field(QStringLiteral("Musikpfad")), QStringLiteral("1.50"));
    QCOMPARE(rs.field(QStringLiteral("InfoTab")), QStringLiteral("0042"));
    // typeof shows how SQLite stored the value, which proves it was kept as text and not converted
    // on the way in.
    QCOMPARE(db.scalar(QStringLiteral("SELECT typeof(Bewertung) FROM Schallplatten")).toString(), QStringLiteral("text"));
}

// A second update reports each existing column as 3380 (any case); a missing table as 3376.
void TestJetDatabase::addColumnErrors()
{
    const QString path = catalogue({});
    Database db;
    QVERIFY(db.open(path));
    DbError error;
    // Bildpfad already exists in the 19-field catalogue, so the statement fails with -1 and
    // kColumnExists and the column count stays 19.
    QCOMPARE(db.execute(QStringLiteral("ALTER TABLE Schallplatten ADD COLUMN Bildpfad Memo"), &error), -1);
    QCOMPARE(error.number, errors::kColumnExists);
    QCOMPARE(db.columns(schema::kTable).size(), 19);
    // After the table is dropped, the same kind of statement reports kTableMissing instead of
    // kColumnExists.
    QVERIFY(db.executeBound(QStringLiteral("DROP TABLE Schallplatten")) >= 0);
    QCOMPARE(db.execute(QStringLiteral("ALTER TABLE Schallplatten ADD COLUMN Musikpfad Text"), &error), -1);
    QCOMPARE(error.number, errors::kTableMissing);
    QVERIFY(!db.tableExists(schema::kTable));
}

// Compaction writes a sound, smaller copy with the same rows; it never overwrites a file.
void TestJetDatabase::compaction()
{
    const QString path = file(QStringLiteral("gross.mdb"));
    klang::test::CatalogueSpec spec;
    spec.records = 400;
    QVERIFY(klang::test::writeCatalogue(path, spec));
    {
        Database db;
        QVERIFY(db.open(path));
        // Deleting every even rowid removes 200 of 400 rows and leaves free pages, which is why
        // the compacted copy must come out smaller.
        QCOMPARE(db.executeBound(QStringLiteral("DELETE FROM Schallplatten WHERE rowid % 2 = 0")), 200);
    }
    const QString target = file(QStringLiteral("gross_temp.mdb"));
    DbError error;
    QVERIFY2(Database::compactFile(path, target, &error), qPrintable(error.text()));
    QVERIFY(QFileInfo(target).size() < QFileInfo(path).size());
    Database compacted;
    QVERIFY(compacted.open(target));
    QCOMPARE(compacted.integrityCheck(), QStringLiteral("ok"));
    QCOMPARE(compacted.scalar(QStringLiteral("SELECT count(*) FROM Schallplatten")).toInt(), 200);
    const QByteArray before = fileHash(target);
    // compactInto refuses a target that exists, and the unchanged hash shows the target was not
    // touched.
    QVERIFY(!compacted.compactInto(target, &error));
    QCOMPARE(fileHash(target), before);
}

// A transaction not committed leaves the data as it was.
void TestJetDatabase::transactionRollsBack()
{
    const QString path = catalogue({rec(QStringLiteral("ABBA"))});
    Database db;
    QVERIFY(db.open(path));
    {
        // Leaving this block without commit must roll back, so the update seen inside it is gone
        // afterwards.
        Transaction t(db);
        QVERIFY(t.isActive());
        QCOMPARE(db.execute(QStringLiteral("update Schallplatten set Band = 'x'")), 1);
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT Band FROM Schallplatten")).toString(), QStringLiteral("ABBA"));
    {
        Transaction t(db);
        db.execute(QStringLiteral("update Schallplatten set Band = 'y'"));
        // commit returns true, and the value survives the end of the block.
        QVERIFY(t.commit());
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT Band FROM Schallplatten")).toString(), QStringLiteral("y"));
}

// Moves, BOF/EOF and the absolute position behave like the record set the programs know.
void TestJetDatabase::recordMoves()
{
    // Rows are inserted out of order; the view sorts them a to e.
    const QString path = catalogue({rec("c"), rec("a"), rec("e"), rec("b"), rec("d")});
    Database db;
    QVERIFY(db.open(path));
    Recordset rs;
    QVERIFY(rs.open(&db, QStringLiteral("select * from Schallplatten order by Band")));
    QCOMPARE(rs.recordCount(), 5);
    // A freshly opened set stands on its first row, at position 0.
    QCOMPARE(rs.absolutePosition(), 0);
    QCOMPARE(rs.field("Band"), QStringLiteral("a"));
    rs.moveNext();
    QCOMPARE(rs.field("Band"), QStringLiteral("b"));
    rs.moveLast();
    QCOMPARE(rs.field("Band"), QStringLiteral("e"));
    QVERIFY(!rs.eof());
    rs.moveNext();
    QVERIFY(rs.eof());
    // Past the last row the position reads -1 and every field reads "".
    QCOMPARE(rs.absolutePosition(), -1);
    QCOMPARE(rs.field("Band"), QString());
    rs.moveNext(); // stays at EOF
    QVERIFY(rs.eof());
    // From EOF, movePrevious goes back to the last row.
    rs.movePrevious();
    QCOMPARE(rs.field("Band"), QStringLiteral("e"));
    rs.moveFirst();
    // movePrevious from the first row goes to BOF.
    rs.movePrevious();
    QVERIFY(rs.bof());
    // Valid positions run from 0 to recordCount - 1, so 5 and -1 are refused.
    QVERIFY(!rs.setAbsolutePosition(5));
    QVERIFY(!rs.setAbsolutePosition(-1));
    QVERIFY(rs.setAbsolutePosition(2));
    QCOMPARE(rs.field("Band"), QStringLiteral("c"));
    // positionOfRowId maps the current rowid back to its position, 2 here.
    QCOMPARE(rs.positionOfRowId(rs.currentRowId()), 2);
}

// An empty record source or file name gives no rows and no error; an empty set is BOF and EOF.
void TestJetDatabase::emptySourceNoRows()
{
    const QString path = catalogue({rec("a")});
    DataControl control;
    control.setDatabaseName(path);
    // An empty record source is not an error: refresh succeeds with no rows, and the empty set is
    // at BOF and EOF together.
    control.setRecordSource(QString());
    QVERIFY(control.refresh());
    QCOMPARE(control.recordCount(), 0);
    QVERIFY(control.recordset().bof() && control.recordset().eof());
    // An empty file name is likewise no error and gives zero rows.
    control.setDatabaseName(QString());
    control.setRecordSource(schema::kDefaultRecordSource);
    QVERIFY(control.refresh());
    QCOMPARE(control.recordCount(), 0);
    control.setDatabaseName(path);
    // A filter matching nothing gives BOF and EOF together, and fields read "".
    control.setRecordSource(QStringLiteral("select * from Schallplatten where Band like 'z*'"));
    QVERIFY(control.refresh());
    QVERIFY(control.recordset().bof() && control.recordset().eof());
    QCOMPARE(control.field("Band"), QString());
}

// Edits go in through a bound UPDATE of the current row only; NULL reads as "".
void TestJetDatabase::boundUpdate()
{
    const QString path = catalogue({rec("a", "x"), rec("b"), rec("c", "z")});
    Database db;
    QVERIFY(db.open(path));
    // A number another tool stored reads as shorter text; the record is still the one loaded.
    QVERIFY(db.executeBound(QStringLiteral("ALTER TABLE Schallplatten ADD COLUMN Zahl REAL")) >= 0);
    QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Zahl = 0.1 + 0.2")) == 3);
    Recordset rs;
    QVERIFY(rs.open(&db, schema::kDefaultRecordSource));
    // The default view orders a, b, c, so one move lands on row b, whose title is NULL.
    rs.moveNext();
    rs.rememberLoadedRow();
    QCOMPARE(rs.field("LPTitel"), QString()); // NULL
    const QString hostile = QStringLiteral("O'Brien'; DROP TABLE Schallplatten; --");
    // The lower-case field name is accepted, and the edit marks the record dirty.
    QVERIFY(rs.setField(QStringLiteral("lptitel"), hostile));
    QVERIFY(rs.isDirty());
    QCOMPARE(rs.field("LPTitel"), hostile); // the edit shows before it is written
    // An unknown field is refused and makes no edit.
    QVERIFY(!rs.setField(QStringLiteral("NoSuchField"), "x"));
    DbError error;
    QVERIFY2(rs.update(&error), qPrintable(error.text()));
    QVERIFY(!rs.isDirty());
    // Only row b has the new title; rows a and c keep theirs, so the update touched the current
    // row alone.
    QCOMPARE(db.scalar(QStringLiteral("SELECT LPTitel FROM Schallplatten WHERE Band = 'b'")).toString(), hostile);
    QCOMPARE(db.scalar(QStringLiteral("SELECT LPTitel FROM Schallplatten WHERE Band = 'a'")).toString(), QStringLiteral("x"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT LPTitel FROM Schallplatten WHERE Band = 'c'")).toString(), QStringLiteral("z"));
    // Row 1 is b, and reading it by index shows the written value rather than the value cached
    // before the edit.
    QCOMPARE(rs.value(1, QStringLiteral("LPTitel")), hostile); // cache refreshed
    // A move drops an edit that was not written.
    QVERIFY(rs.setField(QStringLiteral("Band"), "lost"));
    rs.moveNext();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Schallplatten WHERE Band = 'lost'")).toInt(), 0);
    // An unchanged value (also "" over NULL) is no edit.
    QVERIFY(rs.setField(QStringLiteral("Info"), QString()));
    QVERIFY(!rs.isDirty());
}

// Fields are found by name, also when an updated older catalogue has another column order.
void TestJetDatabase::fieldsByNameInOlderLayout()
{
    const QString path = catalogue({rec("ABBA", "Arrival")}, true);
    Database db;
    QVERIFY(db.open(path));
    // An added column goes after the 11 older fields (indexes 0 to 10), so Musikpfad sits at index
    // 11, unlike the newer layout.
    QVERIFY(db.executeBound(QStringLiteral("ALTER TABLE Schallplatten ADD COLUMN Musikpfad TEXT")) >= 0);
    QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Musikpfad = '/m/'")) >= 0);
    Recordset rs;
    QVERIFY(rs.open(&db, schema::kDefaultRecordSource));
    QCOMPARE(rs.fieldNames().indexOf("Musikpfad"), 11); // after Bilder
    QCOMPARE(rs.field("Musikpfad"), QStringLiteral("/m/"));
    // Upper-case "LPTITEL" still finds the field, since lookup ignores case.
    QCOMPARE(rs.field("LPTITEL"), QStringLiteral("Arrival"));
    // SongText is one of the newer fields this catalogue lacks; a missing field reads "" instead
    // of failing.
    QCOMPARE(rs.field("SongText"), QString()); // missing field: ""
}

// A select that is not a plain view still shows its rows (read-only).
void TestJetDatabase::complexSourceLoadsWhole()
{
    const QString path = catalogue({rec("ABBA", "Arrival"), rec("Zappa", "Apostrophe")});
    Database db;
    QVERIFY(db.open(path));
    Recordset rs;
    DbError error;
    // "&" joins texts in Jet syntax; this select is not a plain view of the table, so the set
    // loads all its rows and cannot write them back.
    QVERIFY2(rs.open(&db, QStringLiteral("select Band & ' - ' & LPTitel as Anzeige from Schallplatten order by Band"), &error),
             qPrintable(error.text()));
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.field("Anzeige"), QStringLiteral("ABBA - Arrival"));
    // The set is not updatable, and setField is refused even for a field it shows.
    QVERIFY(!rs.isUpdatable());
    QVERIFY(!rs.setField("Anzeige", "x"));
    // A missing table makes open fail with an error, and the set drops the rows it held before,
    // down to zero.
    QVERIFY(!rs.open(&db, QStringLiteral("select * from Nirgendwo"), &error));
    QVERIFY(error.isError());
    QCOMPARE(rs.recordCount(), 0);
}

void TestJetDatabase::columnValuesFollowTheView_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("field");
    QTest::newRow("default view") << QString(schema::kDefaultRecordSource) << "Stil";
    QTest::newRow("filter, desc") << "select * from Schallplatten where Band like 'b*' order by LPTitel DESC" << "Band";
    QTest::newRow("unsorted table") << "Schallplatten" << "LPTitel";
    QTest::newRow("complex source") << "select Band as Name, Stil from Schallplatten order by Stil" << "Name";
    // An unknown field must give a column of the same values value() gives for it, one per row.
    QTest::newRow("unknown field") << QString(schema::kDefaultRecordSource) << "Gibtsnicht";
}

// A whole field read at once gives, row for row, what reading the rows one by one gives
// (NULL, numbers and blobs included; a row deleted behind the set's back reads "").
void TestJetDatabase::columnValuesFollowTheView()
{
    QFETCH(QString, source);
    QFETCH(QString, field);
    QList<QVariantMap> records;
    for (int i = 0; i < 60; ++i)
        records << rec(QStringLiteral("%1and %2").arg(QChar(u"abcÄ"[i % 4])).arg(i % 7), QStringLiteral("Titel %1").arg(i),
                       i % 5 == 0 ? QString() : QStringLiteral("Stil %1").arg(i % 3));
    const QString path = catalogue(records);
    Database db;
    QVERIFY(db.open(path));
    // rowid 3 gets a NULL Stil and the number 7 as its title.
    QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Stil = NULL, LPTitel = 7 WHERE rowid = 3")) == 1);
    // rowid 4 gets a two-byte blob as its Band.
    QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Band = ? WHERE rowid = 4"), {QByteArray("\x01\x02", 2)}) == 1);
    Recordset rs;
    QVERIFY(rs.open(&db, source));
    QVERIFY(rs.recordCount() > 0);
    // Only for an updatable view, the row at the middle position is deleted from the table while
    // the set still lists it.
    if (rs.isUpdatable())
        QVERIFY(db.executeBound(QStringLiteral("DELETE FROM Schallplatten WHERE rowid = ?"), {rs.rowId(rs.recordCount() / 2)}) == 1);
    // Dropping the cache makes both the column read and the row reads go back to the table, where
    // the deleted row now reads "".
    rs.invalidateCache();
    const QStringList column = rs.columnValues(field);
    QCOMPARE(column.size(), rs.recordCount());
    for (int row = 0; row < rs.recordCount(); ++row)
        QCOMPARE(column.at(row), rs.value(row, field));
}

// Numbers, blobs, invalid UTF-8 and huge texts in text fields show and sort without a crash.
void TestJetDatabase::oddContentsNeverBreakViews()
{
    const QString path = catalogue({rec("b")});
    Database db;
    QVERIFY(db.open(path));
    // Band receives the integer 42 and LPTitel a text of 200,000 characters.
    QVERIFY(db.executeBound(QStringLiteral("INSERT INTO Schallplatten (Band, LPTitel) VALUES (?, ?)"),
                            {QVariant(42), QString(200000, QLatin1Char('x'))}) == 1);
    // A TEXT value whose bytes are not valid UTF-8.
    QVERIFY(db.executeBound(QStringLiteral("INSERT INTO Schallplatten (Band) VALUES (CAST(x'ff41c3' AS TEXT))")) == 1);
    QVERIFY(db.executeBound(QStringLiteral("INSERT INTO Schallplatten (Band, Info) VALUES (?, ?)"),
                            {QByteArray("\x00\x01", 2), QStringLiteral("Blob")}) == 1);
    QVERIFY(db.executeBound(QStringLiteral("INSERT INTO Schallplatten (Band) VALUES (NULL)")) == 1);
    for (const QString& order : {QStringLiteral("Band, LPTitel"), QStringLiteral("LPTitel DESC")}) {
        Recordset rs;
        // NULL does not match like '*', so "or Band is null" brings in the NULL row and all five
        // rows are listed.
        QVERIFY(rs.open(&db, QStringLiteral("select * from Schallplatten where Band like '*' or Band is null order by ") + order));
        QCOMPARE(rs.recordCount(), 5);
        // Every field of every row is read just to prove no row breaks reading; the values are not
        // checked.
        for (int i = 0; i < rs.recordCount(); ++i)
            for (const QString& f : rs.fieldNames())
                rs.value(i, f);
    }
    Recordset rs;
    QVERIFY(rs.open(&db, schema::kDefaultRecordSource));
    // In the default view the NULL Band comes first and the number 42 next, before every text.
    QCOMPARE(rs.value(0, "Band"), QString()); // NULL first, as Jet sorts
    QCOMPARE(rs.value(1, "Band"), QStringLiteral("42")); // numbers before text
}

// The data control announces every row change once, and not for a move that stays put.
void TestJetDatabase::dataControlSignals()
{
    const QString path = catalogue({rec("a"), rec("b"), rec("c")});
    DataControl control;
    // The spies are attached before refresh so the signals of the first load are counted too.
    QSignalSpy reposition(&control, &DataControl::Reposition);
    QSignalSpy reloaded(&control, &DataControl::recordsetReloaded);
    control.setDatabaseName(path);
    control.setRecordSource(schema::kDefaultRecordSource);
    QVERIFY(control.refresh());
    // The first refresh emits Reposition once and recordsetReloaded once.
    QCOMPARE(reposition.count(), 1);
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(control.absolutePosition(), 0);
    control.moveNext();
    control.moveLast();
    // moveNext and moveLast each emit once: 1 + 2 = 3.
    QCOMPARE(reposition.count(), 3);
    // Unlike the record set, the control does not step past its last row; it stays on "c" and
    // emits nothing.
    control.moveNext(); // at the last row: stays, no event
    QCOMPARE(reposition.count(), 3);
    QCOMPARE(control.field("Band"), QStringLiteral("c"));
    // Moving back to position 0 is a real change and emits the fourth Reposition.
    QVERIFY(control.setAbsolutePosition(0));
    QCOMPARE(reposition.count(), 4);
    // Position 7 is refused with no signal, and movePrevious from the first row stays there
    // silently.
    QVERIFY(!control.setAbsolutePosition(7));
    control.movePrevious();
    QCOMPARE(reposition.count(), 4);
}

// Edits handed in at Validate are written before the row changes, before a refresh and when
// the control goes away.
void TestJetDatabase::dataControlWritesEditsBeforeMoving()
{
    const QString path = catalogue({rec("a"), rec("b"), rec("c")});
    // Created on the heap so the test can delete it at a chosen point and check what its
    // destruction writes.
    auto* control = new DataControl;
    control->setDatabaseName(path);
    control->setRecordSource(schema::kDefaultRecordSource);
    QVERIFY(control->refresh());
    QString editorText = QStringLiteral("neu");
    // The handler captures editorText by reference, so each Validate writes whatever the text is
    // at that moment into the current row.
    connect(control, &DataControl::Validate, control, [&] { control->setField(QStringLiteral("Info"), editorText); });
    // Validate fires on row a before the move, so "neu" is written to a, not to b.
    control->moveNext(); // row a gets "neu"
    editorText = QStringLiteral("zwei");
    // The control is on row b, so the Validate before the refresh writes "zwei" there.
    QVERIFY(control->refresh()); // row b gets "zwei"
    // Without the handler, later moves and the destruction write only the edit set below.
    disconnect(control, &DataControl::Validate, nullptr, nullptr);
    QVERIFY(control->setAbsolutePosition(2));
    control->setField(QStringLiteral("Info"), QStringLiteral("drei"));
    // The pending "drei" on row c has no Validate behind it and is written only by the control's
    // destruction.
    delete control; // row c written at the end
    Database db;
    QVERIFY(db.open(path));
    QStringList infos;
    // ORDER BY Band lists the rows a, b, c, matching the expected order of the three Info values.
    db.query(QStringLiteral("SELECT Info FROM Schallplatten ORDER BY Band"), {}, [&](const QVariantList& row) {
        infos << row.value(0).toString();
        return true;
    });
    QCOMPARE(infos, QStringList({"neu", "zwei", "drei"}));
}

// After statements through the control's database, a refresh shows the new values, and a new
// file name releases the old file (so it can be replaced, as compaction does).
void TestJetDatabase::dataControlReopensAfterReplace()
{
    const QString path = catalogue({rec("ABBA"), rec("ABBA"), rec("Zappa")});
    DataControl control;
    control.setDatabaseName(path);
    control.setRecordSource(schema::kDefaultRecordSource);
    QVERIFY(control.refresh());
    // Reading row 0 fills the set's cache with "ABBA".
    QCOMPARE(control.recordset().value(0, "Band"), QStringLiteral("ABBA")); // cached
    QCOMPARE(control.database().execute(QStringLiteral("update Schallplatten set Band = 'Abba!' where Band = 'ABBA'")), 2);
    // Without a refresh the same read already shows "Abba!": a statement through the control's
    // database must not leave stale cached rows.
    QCOMPARE(control.recordset().value(0, "Band"), QStringLiteral("Abba!"));
    // close releases the file, which the remove and rename below need.
    control.close();
    QVERIFY(!control.database().isOpen());
    const QString compacted = file(QStringLiteral("temp.mdb"));
    // Compacts into a temporary file, deletes the original and renames the copy into its place.
    QVERIFY(Database::compactFile(path, compacted));
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(compacted, path));
    control.setDatabaseName(path);
    // Setting the name again and refreshing opens the replaced file, which still holds all three
    // rows.
    QVERIFY(control.refresh());
    QCOMPARE(control.recordCount(), 3);
}

// The grid model shows text fields by name (no Bilder), follows reloads and shows edits.
void TestJetDatabase::tableModel()
{
    QVariantMap withPicture = rec("ABBA", "Arrival");
    // A four-byte blob in Bilder, which the grid must leave out.
    withPicture.insert(QStringLiteral("Bilder"), QByteArray("\x89PNG", 4));
    const QString path = catalogue({withPicture, rec("Zappa", "Apostrophe")});
    DataControl control;
    CatalogueTableModel model(&control);
    // A model on a control that has not loaded yet shows no rows.
    QCOMPARE(model.rowCount(), 0);
    control.setDatabaseName(path);
    control.setRecordSource(schema::kDefaultRecordSource);
    QVERIFY(control.refresh());
    QCOMPARE(model.rowCount(), 2);
    // Every field but Bilder: 19 - 1 = 18 columns.
    QCOMPARE(model.columnCount(), 18);
    QCOMPARE(model.columnOfField(QStringLiteral("Bilder")), -1);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("LPTitel"));
    QCOMPARE(model.data(model.index(1, model.columnOfField("band"))).toString(), QStringLiteral("Zappa"));
    // The grid hides Bilder, but the record set still hands out its bytes unchanged.
    QCOMPARE(control.recordset().fieldData(QStringLiteral("Bilder")), QByteArray("\x89PNG", 4));
    // Unknown names such as "Fehlt" are dropped and the given order is kept, so LPTitel becomes
    // column 0 and Band column 1.
    model.setColumns({QStringLiteral("LPTitel"), QStringLiteral("Fehlt"), QStringLiteral("Band")});
    QCOMPARE(model.columns(), QStringList({"LPTitel", "Band"}));
    // The transform changes only what the grid shows: row 0's Band shows as "abba" while the field
    // still holds "ABBA".
    model.setDisplayTransform([](const QString& field, const QString& value) {
        return field == QLatin1String("Band") ? value.toLower() : value;
    });
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("abba"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The grid shows the edit before it is written.
    control.setField(QStringLiteral("LPTitel"), QStringLiteral("Voulez-Vous"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Voulez-Vous"));
    QVERIFY(control.updateRecord());
    // The spy started before setField, so the edit and its write together raise exactly one
    // dataChanged.
    QCOMPARE(changed.count(), 1);
    // An empty source followed by refresh empties the model as well.
    control.setRecordSource(QString());
    QVERIFY(control.refresh());
    QCOMPARE(model.rowCount(), 0);
}

// A generated catalogue of 20,000 records: exact count at once, any row readable, letter filter.
void TestJetDatabase::largeCatalogue()
{
    const QString path = file(QStringLiteral("gross.mdb"));
    klang::test::CatalogueSpec spec;
    spec.records = 20000;
    // About 5 in 100 records carry a picture.
    spec.picturePercent = 5;
    QVERIFY(klang::test::writeCatalogue(path, spec));
    DataControl control;
    control.setDatabaseName(path);
    control.setRecordSource(schema::kDefaultRecordSource);
    QVERIFY(control.refresh());
    QCOMPARE(control.recordCount(), 20000);
    // The last of the 20,000 rows reads a non-empty Band right after the refresh.
    QVERIFY(!control.recordset().value(19999, "Band").isEmpty());
    control.setRecordSource(QStringLiteral("select * from Schallplatten where Band like 'ä*' order by Band, LPTitel"));
    QVERIFY(control.refresh());
    QVERIFY(control.recordCount() > 0);
    // A step of 97 samples rows across the filtered set; each sampled Band must begin with
    // "Ärzte".
    for (int i = 0; i < control.recordCount(); i += 97)
        QVERIFY(control.recordset().value(i, "Band").startsWith(QStringLiteral("Ärzte")));
}

void TestJetDatabase::partConnectionsKept_data()
{
    // weg picks the path that reads in parts: 0 a sorted, filtered view, 1 a parallel scan of the
    // whole table, 2 a direct rowid search on given part connections.
    QTest::addColumn<int>("weg");
    QTest::newRow("sorted view") << 0;
    QTest::newRow("scan in parts") << 1;
    QTest::newRow("letter jump") << 2;
}

// Reading a table in parts opens its connections once for the file: the next view or search
// takes the same ones and sees what was written meanwhile; a jump still running when the file
// is closed keeps them until it ends.
void TestJetDatabase::partConnectionsKept()
{
    QFETCH(int, weg);
    const QString path = file(QStringLiteral("teile.mdb"));
    klang::test::CatalogueSpec spec;
    spec.records = 3000;
    QVERIFY(klang::test::writeCatalogue(path, spec));
    Database db;
    QVERIFY(db.open(path));
    const QString bedingung = QStringLiteral("Band like 'zz*'");
    // Returns the matching rowids, sorted so all three paths can be compared with each other and
    // with the engine; any failure leaves the list empty.
    const auto lesen = [&](const std::shared_ptr<PartConnections>& teile) -> QList<qint64> {
        QList<qint64> ids;
        if (weg == 0) {
            Recordset rs;
            if (rs.open(&db, QStringLiteral("select * from Schallplatten where %1 order by Band").arg(bedingung)))
                for (int i = 0; i < rs.recordCount(); ++i)
                    ids << rs.rowId(i);
        } else if (weg == 1) {
            Recordset rs;
            if (rs.open(&db, QStringLiteral("select * from Schallplatten")))
                if (const auto treffer = rs.scanParallel(bedingung, {}, {QStringLiteral("Band")}, 100,
                                                         [](const Recordset::ScanBlock&) { return std::vector<qint64>(); }))
                    ids = QList<qint64>(treffer->begin(), treffer->end());
        } else if (const auto treffer = Recordset::rowIdsInParts(teile, QStringLiteral("Schallplatten"), bedingung, {})) {
            ids = QList<qint64>(treffer->begin(), treffer->end());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // The engine's own answer, in rowid order to match the sorted result of lesen; LIKE here has
    // Jet semantics and no case, so 'zz*' also matches "Zz" and "ZZ".
    const auto erwartet = [&] {
        QList<qint64> ids;
        db.query(QStringLiteral("SELECT rowid FROM Schallplatten WHERE Band LIKE 'zz*' ORDER BY rowid"), {},
                 [&](const QVariantList& row) { ids << row.value(0).toLongLong(); return true; });
        return ids;
    };
    // The test keeps its own reference, so the object outlives db.close() below.
    const std::shared_ptr<PartConnections> teile = db.partConnections();
    QVERIFY(teile);
    // Every tenth row gets "Zz <rowid>", e.g. rowid 30 becomes "Zz 30": 300 of the 3000 records,
    // hence the lower bound below.
    QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Band = 'Zz ' || rowid WHERE rowid % 10 = 0")) > 0);
    const QList<qint64> erste = lesen(teile);
    QVERIFY(erste.size() >= 300);
    QCOMPARE(erste, erwartet());
    // More than one connection opened shows the read really ran in parts; the count is kept to
    // show the next read opens no more.
    const int geoeffnet = teile->opened();
    QVERIFY(geoeffnet > 1);
    // The parts' mappings are given up after each read: the pages they touched do not stay
    // the program's memory for the session (only this connection's own mapping remains).
    QVERIFY2(mappingsOf(path) <= 1, qPrintable(QString::number(mappingsOf(path))));

    // Every seventh row becomes "ZZ neu", adding rows such as 7 and 14 that are no multiple of 10,
    // so the second read must be larger and see a write made after the parts opened.
    QVERIFY(db.executeBound(QStringLiteral("UPDATE Schallplatten SET Band = 'ZZ neu' WHERE rowid % 7 = 0")) > 0);
    const QList<qint64> zweite = lesen(teile);
    QVERIFY(zweite.size() > erste.size());
    QCOMPARE(zweite, erwartet());
    // The second read reused the same connections, opening none.
    QCOMPARE(teile->opened(), geoeffnet);
    QCOMPARE(db.partConnections(), teile);
    QVERIFY2(mappingsOf(path) <= 1, qPrintable(QString::number(mappingsOf(path))));

    // Closing drops db's reference to the part connections; the test's copy keeps them alive.
    db.close();
    QVERIFY(!db.partConnections());
    // The search on the held connections still works after the close and returns the earlier
    // result.
    if (weg == 2)
        QCOMPARE(lesen(teile), zweite);
    QVERIFY(db.open(path));
    // A reopen gets a new set of part connections, not the one kept from before.
    QVERIFY(db.partConnections() != teile);

    // A file put in the path's place meanwhile (a copy renamed over it, a link retargeted) is
    // another file: a part connection opened now would read it beside this connection's, so
    // it is not used, and the view, search and jump read the file this connection opened.
    QVERIFY(db.partConnections()->with(0, [](sqlite3*) {}));
    const QString andere = file(QStringLiteral("andere.mdb"));
    // Another seed and every third Band set to "Zz" give a file whose matching rowids differ from
    // zweite.
    spec.seed = 9;
    QVERIFY(klang::test::writeCatalogue(andere, spec));
    {
        Database d2;
        QVERIFY(d2.open(andere));
        QVERIFY(d2.executeBound(QStringLiteral("UPDATE Schallplatten SET Band = 'Zz' WHERE rowid % 3 = 0")) > 0);
    }
    // std::rename puts the other file in place of the path while db still has the original open.
    QVERIFY(std::rename(QFile::encodeName(andere).constData(), QFile::encodeName(path).constData()) == 0);
    // On the jump path the result must be empty or the old rows, never rows of the new file; the
    // view and the scan must still give the old rows.
    if (weg == 2)
        QVERIFY(lesen(db.partConnections()).isEmpty() || lesen(db.partConnections()) == zweite);
    else
        QCOMPARE(lesen(db.partConnections()), zweite);
}

// QTEST_GUILESS_MAIN builds a main that runs the slots without a GUI application; the moc include
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestJetDatabase)
#include "tst_jetdatabase.moc"
