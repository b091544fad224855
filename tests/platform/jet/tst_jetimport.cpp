// Converting old Jet/Access files: every table against mdb-export, the original untouched,
// damaged copies refused without a new file, cancel and an existing target respected; through
// the helper process a helper that hangs, crashes or is cancelled leaves no file either.

#include "platform/jet/Database.h"
#include "platform/jet/JetImport.h"
#include "platform/jet/JetImportProcess.h"
#include "platform/jet/JetImportValues.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include <mdbtools.h>

using namespace klang::jet;

namespace {

const QString kData = QStringLiteral(KLANG_JET_TESTDATA);

QByteArray sha(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QByteArray run(const QStringList& args)
{
    QProcess p;
    p.start(args.first(), args.mid(1));
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

struct Cell
{
    QString text;
    bool quoted = false;
};

// mdb-export's CSV: fields quoted with '"' (doubled inside) may hold line breaks.
QList<QList<Cell>> parseCsv(const QString& s)
{
    QList<QList<Cell>> rows;
    QList<Cell> row;
    Cell cell;
    bool inQuotes = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                    cell.text += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell.text += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            cell.quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell = {};
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            rows << row;
            row.clear();
            cell = {};
        } else {
            cell.text += c;
        }
    }
    if (!row.isEmpty() || !cell.text.isEmpty())
        rows << (row << cell);
    return rows;
}

QByteArray testFile(const QString& name)
{
    QFile in(kData + QLatin1Char('/') + name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Writes bytes (a test file changed in place) as source and converts it beside.
JetImportResult convertBytes(const QString& source, const QByteArray& bytes)
{
    QFile out(source);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    out.close();
    return importJetFile(source, convertedFilePath(source));
}

// Where the Type of the object `name` lies in the Jet file's bytes (its entry in MSysObjects).
qint64 objectTypeOffset(const QString& file, const char* name)
{
    MdbHandle* mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!mdb)
        return -1;
    qint64 at = -1;
    mdb_read_catalog(mdb, MDB_ANY);
    if (MdbTableDef* objects = mdb_read_table_by_name(mdb, const_cast<gchar*>("MSysObjects"), MDB_TABLE)) {
        GPtrArray* columns = mdb_read_columns(objects);
        std::vector<char> objectName(MDB_BIND_SIZE);
        mdb_bind_column_by_name(objects, const_cast<gchar*>("Name"), objectName.data(), nullptr);
        MdbColumn* type = nullptr;
        for (guint c = 0; columns && c < columns->len; ++c)
            if (qstrcmp(static_cast<MdbColumn*>(g_ptr_array_index(columns, c))->name, "Type") == 0)
                type = static_cast<MdbColumn*>(g_ptr_array_index(columns, c));
        mdb_rewind_table(objects);
        while (type && at < 0 && mdb_fetch_row(objects))
            if (qstrcmp(objectName.data(), name) == 0)
                at = qint64(mdb->cur_pg) * mdb->fmt->pg_size + type->cur_value_start;
        mdb_free_tabledef(objects);
    }
    mdb_close(mdb);
    return at;
}

// Where a Jet 3 table's head keeps its count of rows, and the offset of each of its rows in
// its data page (a set 0x4000 marks the row deleted).
struct RowPlaces
{
    qint64 head = -1;
    QList<qint64> rows;
};
RowPlaces rowPlaces(const QString& file, const char* table)
{
    RowPlaces places;
    MdbHandle* mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!mdb)
        return places;
    mdb_read_catalog(mdb, MDB_TABLE);
    if (MdbTableDef* t = mdb_read_table_by_name(mdb, const_cast<gchar*>(table), MDB_TABLE)) {
        const qint64 page = mdb->fmt->pg_size;
        places.head = qint64(t->entry->table_pg) * page + 12;
        mdb_read_columns(t);
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) // cur_row counts from 1; the offsets follow the page's count
            places.rows << qint64(t->cur_phys_pg) * page + mdb->fmt->row_count_offset + 2 * qint64(t->cur_row);
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return places;
}

void put32(QByteArray& bytes, qsizetype at, quint32 v)
{
    for (int b = 0; b < 4; ++b)
        bytes[at + b] = char(v >> (8 * b));
}

// An ACE file made to look encrypted as Access encrypts it (the masked encoding key taken from
// the public encrypted file) with an EncryptionInfo at byte 665 after its length: version, flags
// and what follows, as Microsoft's MS-OFFCRYPTO lays it out.
QByteArray encryptedAce(QByteArray bytes, const QByteArray& key, char major, char minor, quint32 flags,
                        const QByteArray& rest)
{
    QByteArray info = QByteArray(1, char(8 + rest.size())) + '\0' + major + '\0' + minor + '\0' + QByteArray(4, 0) + rest;
    put32(info, 6, flags);
    return bytes.replace(0x3E, 4, key).replace(0x299, info.size(), info);
}

// An Office container (compound file) of 512-byte sectors: the header, the allocation table in
// sector 0, the directory in sector 1 with these entries.
QByteArray compoundFile(const QStringList& names)
{
    QByteArray f(512 * 3, '\0');
    f.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
    f[0x1E] = 9;                                    // sectors of 2^9 bytes
    put32(f, 0x30, 1);                              // the directory's first sector
    put32(f, 512, 0xFFFFFFFD);                      // sector 0 holds the table
    put32(f, 516, 0xFFFFFFFE);                      // the directory ends in sector 1
    for (qsizetype e = 0; e < names.size(); ++e) {
        for (qsizetype c = 0; c < names[e].size(); ++c)
            f[1024 + 128 * e + 2 * c] = char(names[e][c].unicode());
        f[1024 + 128 * e + 0x40] = char(2 * names[e].size() + 2);
    }
    return f;
}

QList<QVariantList> readTable(Database& db, const QString& table)
{
    QList<QVariantList> rows;
    db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), {}, [&](const QVariantList& r) {
        rows << r;
        return true;
    });
    return rows;
}

// mdb-export's text of a Currency or Decimal without the zeros after the last digit.
QString plainDecimal(QString text)
{
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// One value against mdb-export's text for it; exact: a Currency or Decimal, which must keep
// every digit (a double only where it holds the same digits).
QString mismatch(const QVariant& ours, const Cell& theirs, bool exact)
{
    if (exact && !ours.isNull() && ours.typeId() != QMetaType::Double) {
        const QString text = ours.typeId() == QMetaType::QString ? ours.toString() : QString::number(ours.toLongLong());
        return text == plainDecimal(theirs.text) ? QString() : QStringLiteral("%1 vs %2").arg(text, theirs.text);
    }
    if (exact && ours.typeId() == QMetaType::Double) {
        QString digits = plainDecimal(theirs.text).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        return ours.toDouble() == theirs.text.toDouble() && digits.size() <= 15
                   ? QString()
                   : QStringLiteral("%1 vs %2").arg(ours.toDouble(), 0, 'g', 17).arg(theirs.text);
    }
    // mdb-export writes NULL and an empty text alike (libmdb tells them not apart).
    if (ours.isNull())
        return theirs.text.isEmpty() ? QString() : QStringLiteral("NULL vs '%1'").arg(theirs.text);
    if (ours.typeId() == QMetaType::QByteArray)
        return ours.toByteArray().toHex().toUpper() == theirs.text.toUpper().toLatin1()
                   ? QString()
                   : QStringLiteral("BLOB of %1 bytes differs").arg(ours.toByteArray().size());
    if (ours.typeId() == QMetaType::LongLong || ours.typeId() == QMetaType::Int) {
        // Integral Currency and Decimal values are kept as integers; mdb-export adds ".0000".
        QString text = theirs.text;
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return QString::number(ours.toLongLong()) == text ? QString()
                                                           : QStringLiteral("%1 vs %2").arg(ours.toLongLong()).arg(theirs.text);
    }
    if (ours.typeId() == QMetaType::Double) {
        const double a = ours.toDouble(), b = theirs.text.toDouble();
        return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)) ? QString()
                                                                       : QStringLiteral("%1 vs %2").arg(a).arg(theirs.text);
    }
    QString text = ours.toString();
    // Dates: the Jet layer's literal form leaves out a midnight time, mdb-export writes it.
    static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"));
    if (dateOnly.match(text).hasMatch() && theirs.text.size() == 19)
        text += QStringLiteral(" 00:00:00");
    return text == theirs.text ? QString() : QStringLiteral("'%1' vs '%2'").arg(text, theirs.text);
}

} // namespace

class TestJetImport : public QObject
{
    Q_OBJECT
    klang::test::TestEnvironment m_env;
    QString m_calculated;                 // the file with calculated columns, once converted
    JetImportResult m_calculatedResult;

private slots:
    void everyTableEqualsMdbExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("tableCount");
        QTest::addColumn<QStringList>("leftOut"); // the report names what the file holds, no more
        QTest::addColumn<int>("exactColumns");    // Currency and Decimal columns, compared digit by digit
        QTest::addColumn<QByteArray>("edit");     // "objects+1": the object list's head counts one more;
                                                  // "Table.Column": its first NULL made an empty text
        const QStringList nwind{"Beziehungen zwischen Tabellen", "22 Abfragen", "21 Formulare", "13 Berichte",
                                "7 Makros", "3 Module"};
        QTest::newRow("Jet 3") << "nwind-jet3.mdb" << 9 << nwind << 4 << QByteArray();
        QTest::newRow("Jet 4") << "datetest-jet4.mdb" << 1 << QStringList{} << 0 << QByteArray();
        QTest::newRow("ACE") << "plain-ace2007.accdb" << 4 << QStringList{} << 1 << QByteArray();
        // Heads that count too many, as Access leaves them: the file is intact.
        QTest::newRow("Jet 3, object list counts one more") << "nwind-jet3.mdb" << 9 << nwind << 4 << QByteArray("objects+1");
        QTest::newRow("ACE, object list counts one more") << "plain-ace2007.accdb" << 4 << QStringList{} << 1
                                                          << QByteArray("objects+1");
        QTest::newRow("Jet 3, an empty text") << "nwind-jet3.mdb" << 9 << nwind << 4 << QByteArray("Customers.Region");
    }

    void everyTableEqualsMdbExport()
    {
        QFETCH(QString, file);
        QFETCH(int, tableCount);
        QFETCH(QStringList, leftOut);
        QFETCH(int, exactColumns);
        QFETCH(QByteArray, edit);
        klang::test::TestEnvironment env;
        // A copy without write permission: the conversion needs none on the original.
        const QString source = env.root() + QLatin1Char('/') + QStringLiteral("Archiv.mdb");
        QByteArray bytes = testFile(file);
        const bool jet3 = bytes[0x14] == 0;
        if (edit == "objects+1") { // the head of the object list's definition, page 2
            const qsizetype head = (jet3 ? 2048 * 2 + 12 : 4096 * 2 + 16);
            put32(bytes, head, qFromLittleEndian<quint32>(bytes.constData() + head) + 1);
        } else if (!edit.isEmpty()) { // Customers' first row leads its page; its null mask (11 bits) ends it
            const qint64 first = rowPlaces(kData + QLatin1Char('/') + file, "Customers").rows.value(0);
            QCOMPARE(first % 2048, 10);
            bytes[first - 10 + 2048 - 2] = char(bytes[first - 10 + 2048 - 2] | 1 << 6); // Region, the 7th
        }
        {
            QFile out(source);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
        QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup);
        QCOMPARE(jetEncryption(source), JetEncryption::None);
        const QByteArray before = sha(source);
        const QDateTime modified = QFileInfo(source).lastModified();

        QVERIFY(isJetFile(source));
        const QString target = convertedFilePath(source);
        QCOMPARE(QFileInfo(target).fileName(), QStringLiteral("Archiv (SQLite).mdb"));
        const JetImportResult r = importJetFile(source, target);
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        QCOMPARE(sha(source), before);
        QCOMPARE(QFileInfo(source).lastModified(), modified);
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        const QStringList expectedTables =
            QString::fromUtf8(run({QStringLiteral("mdb-tables"), QStringLiteral("-1"), source}))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(r.tables, expectedTables);
        QCOMPARE(r.tables.size(), tableCount);
        QCOMPARE(r.leftOut, leftOut);
        QCOMPARE(r.notes, QStringList{});

        Database db;
        QVERIFY(db.open(target));
        QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
        for (const QString& table : r.tables) {
            const QList<QList<Cell>> csv = parseCsv(QString::fromUtf8(
                run({QStringLiteral("mdb-export"), QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-D"),
                     QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                     source, table})));
            QVERIFY(!csv.isEmpty());
            QStringList header;
            for (const Cell& c : csv.first())
                header << c.text;
            QCOMPARE(db.columns(table), header); // order and names, spaces and umlauts kept
            // Currency and Decimal are the columns without a type (no affinity).
            QList<bool> exact;
            db.query(QStringLiteral("SELECT type = '' FROM pragma_table_info(?)"), {table}, [&](const QVariantList& row) {
                exact << row.value(0).toBool();
                return true;
            });
            exactColumns -= exact.count(true);
            const QList<QVariantList> rows = readTable(db, table);
            QCOMPARE(rows.size(), csv.size() - 1);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QCOMPARE(rows[i].size(), csv[i + 1].size());
                for (qsizetype c = 0; c < rows[i].size(); ++c) {
                    const Cell& theirs = csv[i + 1][c];
                    // mdb-export cannot print dates outside 1900..2700; those are checked below.
                    if (theirs.text == QLatin1String("1900-01-00 00:00:00"))
                        continue;
                    const QString m = mismatch(rows[i][c], theirs, exact.value(c));
                    QVERIFY2(m.isEmpty(), qPrintable(QStringLiteral("%1 row %2 column %3: %4")
                                                         .arg(table).arg(i + 1).arg(header[c], m)));
                }
            }
        }
        QCOMPARE(exactColumns, 0);
        if (edit.contains('.')) { // SQL on the copy finds the empty text (and only it) as Access does
            const QList<QByteArray> place = edit.split('.');
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" = ''")
                                   .arg(QString::fromUtf8(place[0]), QString::fromUtf8(place[1])))
                         .toInt(),
                     1);
        }
    }

    // What the report counts as left out: the queries Access makes and hides for forms and
    // reports are none of the user's, and a table linked through ODBC is no report (libmdb
    // reads both types alike).
    void objectCounts_data()
    {
        QTest::addColumn<QByteArray>("rename"); // "old=new", of equal length
        QTest::addColumn<QByteArray>("odbc");   // the object whose type becomes an ODBC link
        QTest::addColumn<QStringList>("leftOut");
        const QString relations = QStringLiteral("Beziehungen zwischen Tabellen");
        QTest::newRow("as it is") << QByteArray() << QByteArray()
                                  << QStringList{relations, "22 Abfragen", "21 Formulare", "13 Berichte", "7 Makros",
                                                 "3 Module"};
        QTest::newRow("hidden query") << QByteArray("Orders Qry=~sq_fOrder") << QByteArray()
                                      << QStringList{relations, "21 Abfragen", "21 Formulare", "13 Berichte",
                                                     "7 Makros", "3 Module"};
        // A table Access deleted and keeps until the file is compacted: left out, named once.
        QTest::newRow("deleted table") << QByteArray("Shippers=~TMPCLP1") << QByteArray()
                                       << QStringList{relations, "22 Abfragen", "21 Formulare", "13 Berichte", "7 Makros",
                                                      "3 Module",
                                                      "1 in Access gelöschte Tabelle (~TMPCLP1), die Access bis "
                                                      "zum Komprimieren aufhebt"};
        QTest::newRow("ODBC link") << QByteArray() << QByteArray("Invoice")
                                   << QStringList{relations, "22 Abfragen", "21 Formulare", "12 Berichte", "7 Makros",
                                                  "3 Module", "1 verknüpfte Tabelle"};
    }
    void objectCounts()
    {
        QFETCH(QByteArray, rename);
        QFETCH(QByteArray, odbc);
        QFETCH(QStringList, leftOut);
        klang::test::TestEnvironment env;
        QByteArray bytes = testFile(QStringLiteral("nwind-jet3.mdb"));
        if (!rename.isEmpty()) {
            const QList<QByteArray> names = rename.split('=');
            QVERIFY(bytes.contains(names[0]));
            bytes.replace(names[0], names[1]);
        }
        if (!odbc.isEmpty()) {
            const qint64 at = objectTypeOffset(kData + QStringLiteral("/nwind-jet3.mdb"), odbc.constData());
            QVERIFY(at > 0);
            QCOMPARE(bytes.mid(at, 2), QByteArray::fromHex("0480")); // a report, -32764
            bytes[at + 1] = 0;                                        // 4: linked through ODBC
        }
        const JetImportResult r = convertBytes(env.root() + QStringLiteral("/Objekte.mdb"), bytes);
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        QCOMPARE(r.leftOut, leftOut);
        QCOMPARE(r.tables.size(), rename.contains("TMPCLP") ? 8 : 9);
        QVERIFY(!r.tables.join(QString()).contains(QLatin1Char('~')));
    }

    // An ACE table's attachment, multi-value and version-history columns hold only numbers;
    // each column's values land in a table of its own, named in the report (through the helper
    // process, as the programs convert), attachments as the files' own bytes.
    void complexColumnsInTablesOfTheirOwn()
    {
        klang::test::TestEnvironment env;
        const QString source = env.root() + QStringLiteral("/Anlagen.accdb");
        QVERIFY(QFile::copy(kData + QStringLiteral("/complex-ace2007.accdb"), source));
        const QString target = convertedFilePath(source);
        QCOMPARE(QFileInfo(target).fileName(), QStringLiteral("Anlagen (SQLite).mdb"));
        const JetImportResult r = JetImportProcess::run(source, target, false);
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        const QString history = QStringLiteral("Table1_VersionHistory_F5F8918F-0A3F-4DA9-AE71-184EE5012880");
        QCOMPARE(r.tables, (QStringList{"Table1", history, "Table1_multi-value-data", "Table1_attach-data"}));
        QCOMPARE(r.rowCounts, (QList<qint64>{4, 5, 6, 3}));
        QCOMPARE(r.notes.size(), 3);
        QVERIFY2(r.summary().contains(QStringLiteral("Spalte Table1.attach-data (Anlagen): die Werte stehen in der "
                                                     "Tabelle Table1_attach-data")),
                 qPrintable(r.summary()));
        QVERIFY(!r.summary().contains(QStringLiteral("Makro")));
        // A long column name stands in its note as the column and in the table's name, no more.
        QCOMPARE(r.notes.first().count(QStringLiteral("F5F8918F-0A3F-4DA9-AE71-184EE5012880")), 2);

        // The values mdb-export shows in the hidden tables, joined to the rows they belong to.
        Database db;
        QVERIFY(db.open(target));
        auto rows = [&](const QString& sql) {
            QStringList out;
            db.query(sql, {}, [&](const QVariantList& row) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << v.toString();
                out << cells.join(QLatin1Char('|'));
                return true;
            });
            return out;
        };
        QCOMPARE(rows(QStringLiteral("SELECT t.id, m.Value FROM Table1 t JOIN \"Table1_multi-value-data\" m "
                                     "ON m.\"_multi-value-data\" = t.\"multi-value-data\" ORDER BY m.rowid")),
                 (QStringList{"row2|value1", "row2|value4", "row3|value1", "row3|value2", "row3|value3", "row3|value4"}));
        QCOMPARE(rows(QStringLiteral("SELECT t.id, a.FileName, a.FileType, CAST(a.FileData AS TEXT) FROM Table1 t "
                                     "JOIN \"Table1_attach-data\" a ON a.\"_attach-data\" = t.\"attach-data\" "
                                     "ORDER BY a.rowid")),
                 (QStringList{"row2|test_data.txt|txt|this is some test data for attachment.",
                              "row2|test_data2.txt|txt|this is some more test data for attachment.",
                              "row4|test_data2.txt|txt|this is some more test data for attachment."}));
        QCOMPARE(rows(QStringLiteral("SELECT t.id, v.\"append-memo-data\" FROM Table1 t JOIN \"%1\" v ON "
                                     "v.\"_VersionHistory_F5F8918F-0A3F-4DA9-AE71-184EE5012880\" = "
                                     "t.\"VersionHistory_F5F8918F-0A3F-4DA9-AE71-184EE5012880\" ORDER BY v.rowid")
                          .arg(history)),
                 (QStringList{"row2|row2-memo", "row3|row3-memo", "row4|row4-memo", "row3|row3-memo-revised",
                              "row3|row3-memo-again"}));
    }

    // Currency and Decimal values keep every digit in the copy's cell: integers where
    // integral, doubles where the double gives the same digits back, else the exact decimal
    // text. Values the test file lacks are written into a copy of it in place of others (the
    // plain column and its calculated copy alike).
    void exactNumbers_data()
    {
        QTest::addColumn<QByteArrayList>("from"); // bytes of the file, hex; none: the file as it is
        QTest::addColumn<QByteArrayList>("to");
        QTest::addColumn<int>("places");          // how often the first occurs
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("cell");    // typeof() and quote() of the cell
        QTest::addColumn<QStringList>("leftOut");
        auto row = [](const char* name, const QByteArrayList& from, const QByteArrayList& to, int places,
                      const char* column, int id, const char* cell, const QStringList& leftOut = {}) {
            QTest::newRow(name) << from << to << places << QString::fromUtf8(column) << id << QString::fromUtf8(cell)
                                << leftOut;
        };
        row("decimal of 18 digits", {}, {}, 0, "Popularity", 4, "text '102030405060.654321'");
        row("calculated decimal of 18 digits", {}, {}, 0, "DecimalTest", 4, "text '102030405060.654321'");
        row("decimal with zeros", {}, {}, 0, "Popularity", 1, "real 50.325");
        row("currency whole", {}, {}, 0, "Salary", 2, "integer -1");
        row("currency cents", {}, {}, 0, "MonthlySalary", 2, "real -0.0833");
        const QByteArrayList salary{"00e40b5402000000"}; // 1.000.000,0000 in Salary and SalaryTest of row 1
        const QByteArrayList largest{"ffffffffffffff7f"};
        row("currency largest", salary, largest, 2, "Salary", 1, "text '922337203685477.5807'");
        row("calculated currency largest", salary, largest, 2, "SalaryTest", 1,
            "text '922337203685477.5807'");
        row("calculated currency smallest", {"bffcffffffffffff"}, {"0000000000000080"}, 1, "MonthlySalary", 2,
            "text '-922337203685477.5808'");
        row("decimal of 28 digits", {"0000000000000000001c7c6a01f1f4ede1"}, {"0000000000eb35fd03917a796d4ef338be"}, 1,
            "Popularity", 4, "text '1234567890123456789012.345678'");
        row("calculated decimal of 28 digits", {"0000060000000000f1f4ede11c7c6a01"}, {"00000600eb35fd034ef338be917a796d"},
            1, "DecimalTest", 4, "text '1234567890123456789012.345678'");
        // Len([LastFirst]) of row 1 behind a head that is none: left empty and named.
        row("calculated value of no known form", {"00000000000000000000000000000000040000000c000000"},
            {"01000000000000000000000000000000040000000c000000"}, 1, "LastFirstLen", 1, "null NULL",
            {"die Werte der berechneten Spalte Table1.LastFirstLen in 1 Datensatz"});
        // [Salary]/12 made a date: its result type (a property of one byte, 5 after the
        // expression in each copy of the table's properties) becomes 8 and its values days.
        const QByteArrayList date{"5b00530061006c006100720079005d002f0031003200090001022100010005",
                                  "0800000055a8ab3100000000", "08000000bffcffffffffffff", "080000008545010000000000"};
        const QByteArrayList days{"5b00530061006c006100720079005d002f0031003200090001022100010008",
                                  "0800000000000000b02de640", "080000000000000000c05bc0", "0800000000000000c0d5e140"};
        row("calculated date", date, days, 13, "MonthlySalary", 1, "text '2024-05-09 12:00:00'");
        row("calculated date before 1899", date, days, 13, "MonthlySalary", 2, "text '1899-09-10'");
        row("calculated date zero", date, days, 13, "MonthlySalary", 3, "text '1899-12-30'");
        row("calculated date whole", date, days, 13, "MonthlySalary", 4, "text '2000-01-01'");
    }
    void exactNumbers()
    {
        QFETCH(QByteArrayList, from);
        QFETCH(QByteArrayList, to);
        QFETCH(int, places);
        QFETCH(QString, column);
        QFETCH(int, id);
        QFETCH(QString, cell);
        QFETCH(QStringList, leftOut);
        klang::test::TestEnvironment env;
        QByteArray bytes = testFile(QStringLiteral("calc-ace2010.accdb"));
        for (qsizetype i = 0; i < from.size(); ++i) {
            const QByteArray stored = QByteArray::fromHex(from[i]);
            QCOMPARE(bytes.count(stored), i == 0 ? places : 1);
            bytes.replace(stored, QByteArray::fromHex(to[i]));
        }
        const QString source = env.root() + QStringLiteral("/Zahlen.accdb");
        const JetImportResult r = convertBytes(source, bytes);
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        QCOMPARE(r.leftOut, leftOut);
        Database db;
        QVERIFY(db.open(convertedFilePath(source)));
        const QString sql = QStringLiteral("SELECT typeof(\"%1\") || ' ' || quote(\"%1\") FROM Table1 WHERE ID = %2");
        QCOMPARE(db.scalar(sql.arg(column).arg(id)).toString(), cell);
    }

    // Calculated columns (ACE) keep the values Access computed, in the type the calculation
    // yields: each expected value follows from the column's expression and its row (mdb-export
    // shows them wrong). Converted as the programs do, through the helper.
    void calculatedColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("quoted"); // quote() of rows 1 to 4
        QTest::addColumn<double>("tolerance");   // a Single's value: its digits are the float's
        // [LastName] & ", " & [FirstName]
        QTest::newRow("text") << "LastFirst"
                              << QStringList{"'Wayne, Bruce'", "'Simpson, Bart'", "'Doe, John'", "'User, Test'"} << 0.0;
        QTest::newRow("long integer") << "LastFirstLen" << QStringList{"12", "13", "9", "10"} << 0.0; // Len([LastFirst])
        // [Salary]/12 as Currency: four places
        QTest::newRow("currency") << "MonthlySalary" << QStringList{"83333.3333", "-0.0833", "0", "8.3333"} << 0.0;
        QTest::newRow("currency, the column") << "SalaryTest" << QStringList{"1000000", "-1", "0", "100"} << 0.0;
        QTest::newRow("yes/no") << "IsRich" << QStringList{"1", "0", "0", "0"} << 0.0; // [Salary]>100000
        QTest::newRow("yes/no, constant") << "BoolTest" << QStringList{"1", "1", "1", "1"} << 0.0; // True
        // [LastName] & ", " & [FirstName] & "=" & [LastFirst], a Memo on a page of its own or inline
        QTest::newRow("memo") << "AllNames"
                              << QStringList{"'Wayne, Bruce=Wayne, Bruce'", "'Simpson, Bart=Simpson, Bart'",
                                             "'Doe, John=Doe, John'", "'User, Test=User, Test'"}
                              << 0.0;
        // [Salary]/52 as Decimal (Access keeps 15 digits here)
        QTest::newRow("decimal") << "WeeklySalary"
                                 << QStringList{"19230.7692307692", "-0.0192307692307692", "0", "1.92307692307692"}
                                 << 0.0;
        QTest::newRow("decimal, the column") << "DecimalTest"
                                             << QStringList{"50.325", "-36.2222", "0.0123", "'102030405060.654321'"}
                                             << 0.0;
        // [Salary]*0.13/[DecimalTest] as Single
        QTest::newRow("single") << "FloatTest"
                                << QStringList{"2583.20914058619", "0.00358895925703022", "0", "1.27413000000067e-10"}
                                << 1e-6;
        // ([Salary]*[MonthlySalary]/[DecimalTest])*34.12342134 as Decimal, to 28 or 29 digits
        QTest::newRow("decimal of 29 digits") << "BigNumTest"
                                              << QStringList{"'56505085819.42479129657228018'",
                                                             "'-0.0784734499180612994241100748'", "0",
                                                             "'0.000000278701928982421698083'"}
                                              << 0.0;
    }
    void calculatedColumns()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, quoted);
        QFETCH(double, tolerance);
        if (m_calculated.isEmpty()) {
            m_calculated = m_env.root() + QStringLiteral("/Berechnet.accdb");
            QVERIFY(QFile::copy(kData + QStringLiteral("/calc-ace2010.accdb"), m_calculated));
            m_calculatedResult = JetImportProcess::run(m_calculated, convertedFilePath(m_calculated));
        }
        const JetImportResult& r = m_calculatedResult;
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        QCOMPARE(r.leftOut, QStringList{});
        // The file's head counts fewer rows than the table holds; that is said, and the columns.
        QCOMPARE(r.notes.size(), 2);
        QVERIFY2(r.notes[1].contains(QStringLiteral("in Access berechnete Spalten")) && r.notes[1].contains(column + QStringLiteral(" (")),
                 qPrintable(r.summary()));
        QVERIFY(r.summary().contains(QStringLiteral("Table1 (4 Datensätze)")));
        Database db;
        QVERIFY(db.open(convertedFilePath(m_calculated)));
        QStringList cells;
        db.query(QStringLiteral("SELECT quote(\"%1\") FROM Table1 ORDER BY ID").arg(column), {},
                 [&](const QVariantList& row) {
                     cells << row.value(0).toString();
                     return true;
                 });
        QCOMPARE(cells.size(), quoted.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (tolerance > 0) {
                const double want = quoted[i].toDouble();
                QVERIFY2(std::fabs(cells[i].toDouble() - want) <= tolerance * std::fabs(want),
                         qPrintable(cells[i] + QStringLiteral(" vs ") + quoted[i]));
            } else {
                QCOMPARE(cells[i], quoted[i]);
            }
        }
    }

    // A "Date/Time Extended" value as Access stores it: the text ends before its NUL, so a
    // WHERE on the text finds it.
    void extendedDates_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("ended by NUL") << QByteArray("0000000000738:0000000000000\0", 29)
                                      << "0000000000738:0000000000000";
        QTest::newRow("NUL and padding") << QByteArray("2024\0\0 x", 9) << "2024";
        QTest::newRow("no NUL") << QByteArray("2024 ") << "2024";
    }
    void extendedDates()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        QCOMPARE(extendedDateText(reinterpret_cast<const unsigned char*>(stored.constData()), size_t(stored.size())),
                 text);
    }

    // A calculated value's bytes in every type a calculation yields; what does not have the
    // form of one reads as nothing, so the column is named instead of copied wrong.
    void calculatedTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("value"); // hex, after the head; the head's length is its size
        QTest::addColumn<QVariant>("expected"); // invalid: NULL
        QTest::addColumn<bool>("readable");
        auto row = [](const char* name, int type, const char* hex, const QVariant& expected, bool readable = true) {
            QTest::newRow(name) << type << QByteArray(hex) << expected << readable;
        };
        row("yes", MDB_BOOL, "ff", qint64(1));
        row("no", MDB_BOOL, "00", qint64(0));
        row("byte", MDB_BYTE, "fe", qint64(254));
        row("integer", MDB_INT, "feff", qint64(-2));
        row("long integer", MDB_LONGINT, "00000080", qint64(-2147483648LL));
        row("large number", 0x13, "ffffffffffffff7f", qint64(9223372036854775807LL));
        row("currency", MDB_MONEY, "0100000000000000", 0.0001);
        row("single", MDB_FLOAT, "0000c03f", 1.5);
        row("double", MDB_DOUBLE, "000000000000f83f", 1.5);
        row("date", MDB_DATETIME, "00000000b02de640", QStringLiteral("2024-05-09 12:00:00")); // 45421.5
        row("date before 1899", MDB_DATETIME, "0000000000c05bc0", QStringLiteral("1899-09-10")); // -111
        row("replication id", MDB_REPID, "78563412cdab01ef0123456789abcdef",
            QStringLiteral("{12345678-ABCD-EF01-0123-456789ABCDEF}"));
        row("decimal", MDB_NUMERIC, "0e00038000000000e803000000000000", -1);
        row("decimal of 29 digits", MDB_NUMERIC, "00000000ffffffffffffffffffffffff",
            QStringLiteral("79228162514264337593543950335"));
        row("text, compressed", MDB_TEXT, "fffe4be46c6e", QStringLiteral("Käln"));
        row("text", MDB_MEMO, "4b00f6006c006e00", QStringLiteral("Köln"));
        row("null", MDB_LONGINT, "", QVariant());
        row("wrong size", MDB_LONGINT, "010000000000", QVariant(), false);
        row("decimal scale beyond 28", MDB_NUMERIC, "00001d0000000000e803000000000000", QVariant(), false);
        row("binary", 9, "0102", QVariant(), false);
    }
    void calculatedTypes()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);
        QFETCH(bool, readable);
        const QByteArray bytes = QByteArray::fromHex(value);
        QByteArray stored(16, '\0');
        const quint32 size = quint32(bytes.size());
        for (int b = 0; b < 4; ++b)
            stored += char(size >> (8 * b));
        stored += bytes + QByteArray(3, '\0'); // Access pads what follows
        auto read = [&](const QByteArray& s) {
            return calculatedValue(type, reinterpret_cast<const unsigned char*>(s.constData()), size_t(s.size()));
        };
        const std::optional<QVariant> v = read(stored);
        QCOMPARE(v.has_value(), readable);
        if (readable) {
            QCOMPARE(v->isValid(), expected.isValid());
            if (expected.isValid())
                QCOMPARE(v->toString(), expected.toString());
        }
        // A head that is not one, or a length beyond the value: not a calculated value.
        QByteArray head = stored;
        head[3] = 1;
        QVERIFY(!read(head));
        QVERIFY(!read(stored.left(20 + int(size) - 1)) || size == 0);
    }

    // A table's head may count fewer or more rows than its pages hold, as Access leaves it: the
    // rows are copied and the report says so, with its counts written as the list of tables
    // writes them. A row the pages hold that cannot be read refuses the file, in those words.
    void tableHeads_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<int>("head");       // the count written into the table's head
        QTest::addColumn<int>("deleted");    // its last rows marked as deleted
        QTest::addColumn<int>("unreadable"); // its last rows' places in the page broken
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("note");   // or the refusal's words
        QTest::newRow("fewer") << QByteArray("Orders") << 800 << 0 << 0 << 830
                               << "Tabelle Orders: 830 Datensätze übernommen, der Kopf der Tabelle zählt nur 800";
        QTest::newRow("thousands") << QByteArray("Order Details") << 2000 << 0 << 0 << 2155
                                   << "Tabelle Order Details: 2.155 Datensätze übernommen, der Kopf der Tabelle "
                                      "zählt nur 2.000";
        QTest::newRow("one row, none counted") << QByteArray("Shippers") << 0 << 2 << 0 << 1
                                               << "Tabelle Shippers: 1 Datensatz übernommen, der Kopf der Tabelle "
                                                  "zählt keinen";
        QTest::newRow("more") << QByteArray("Orders") << 831 << 0 << 0 << 830
                              << "Tabelle Orders: 830 Datensätze übernommen, der Kopf der Tabelle zählt 831";
        QTest::newRow("deleted, counted") << QByteArray("Shippers") << 3 << 2 << 0 << 1
                                          << "Tabelle Shippers: 1 Datensatz übernommen, der Kopf der Tabelle zählt 3";
        QTest::newRow("a row that cannot be read")
            << QByteArray("Orders") << 830 << 0 << 1 << -1
            << "in der Tabelle Orders können 1 von 830 Datensätzen nicht gelesen werden. Die Datei muss deshalb "
               "nicht beschädigt sein";
    }
    void tableHeads()
    {
        QFETCH(QByteArray, table);
        QFETCH(int, head);
        QFETCH(int, deleted);
        QFETCH(int, unreadable);
        QFETCH(int, rows);
        QFETCH(QString, note);
        klang::test::TestEnvironment env;
        QByteArray bytes = testFile(QStringLiteral("nwind-jet3.mdb"));
        const RowPlaces places = rowPlaces(kData + QStringLiteral("/nwind-jet3.mdb"), table.constData());
        if (rows >= 0)
            QCOMPARE(places.rows.size(), rows + deleted);
        QVERIFY(places.head > 0);
        for (int b = 0; b < 4; ++b) // a Jet 3 head's count of rows
            bytes[places.head + b] = char(quint32(head) >> (8 * b));
        for (int i = 0; i < deleted; ++i)
            bytes[places.rows[rows + i] + 1] = char(bytes[places.rows[rows + i] + 1] | 0x40);
        for (int i = 1; i <= unreadable; ++i) { // the last rows' places: past the 2,048 bytes of the page
            const qint64 at = places.rows[places.rows.size() - i] + 1;
            bytes[at] = char((bytes[at] & 0xC0) | 0x0F);
        }
        const QString source = env.root() + QStringLiteral("/Archiv.mdb");
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const JetImportResult r = JetImportProcess::run(source, convertedFilePath(source), false);
        if (rows < 0) {
            QVERIFY(!r.ok);
            QVERIFY2(r.error.description.contains(note), qPrintable(r.error.description));
            QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"Archiv.mdb"});
            return;
        }
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        QCOMPARE(r.rowCounts.value(r.tables.indexOf(QString::fromUtf8(table))), rows);
        QCOMPARE(r.notes, QStringList{note});
    }

    void textAndDatesAsTheJetLayerReadsThem()
    {
        klang::test::TestEnvironment env;
        const QString source = env.root() + QLatin1Char('/') + QStringLiteral("a.mdb");
        const QString target = env.root() + QLatin1Char('/') + QStringLiteral("a.sqlite");
        QVERIFY(QFile::copy(kData + QStringLiteral("/datetest-jet4.mdb"), source));
        QVERIFY(importJetFile(source, target).ok);
        Database db;
        QVERIFY(db.open(target));
        // Dates outside what most readers print, as the Jet layer's date literals write them.
        QCOMPARE(db.scalar(QStringLiteral("SELECT DateTimeCol FROM DateTest WHERE IDCol = 2")).toString(),
                 QStringLiteral("9999-01-01"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT DateTimeCol FROM DateTest WHERE IDCol = 3")).toString(),
                 QStringLiteral("1898-01-01"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT DateTimeCol FROM DateTest WHERE IDCol = 4")).toString(),
                 QStringLiteral("0632-01-01"));
        // A Jet date literal finds them.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DateTest WHERE DateTimeCol < '1900-01-01'")).toInt(), 2);

        // Jet 3 text in Windows-1252: umlauts survive in names and values.
        const QString nwind = env.root() + QLatin1Char('/') + QStringLiteral("n.mdb");
        QVERIFY(QFile::copy(kData + QStringLiteral("/nwind-jet3.mdb"), nwind));
        QVERIFY(importJetFile(nwind, env.root() + QLatin1Char('/') + QStringLiteral("n.sqlite")).ok);
        Database n;
        QVERIFY(n.open(env.root() + QLatin1Char('/') + QStringLiteral("n.sqlite")));
        QVERIFY(n.tableExists(QStringLiteral("Umsätze")));
        QVERIFY(n.scalar(QStringLiteral("SELECT count(*) FROM Customers WHERE City = 'München'")).toInt() > 0);
        QCOMPARE(n.scalar(QStringLiteral("SELECT typeof(Picture) FROM Categories LIMIT 1")).toString(),
                 QStringLiteral("blob"));
        QCOMPARE(n.scalar(QStringLiteral("SELECT Discontinued FROM Products WHERE ProductID = 5")).toInt(), 1);
        QCOMPARE(n.scalar(QStringLiteral("SELECT count(*) FROM Products WHERE Discontinued = true")).toInt(), 8);

        // The five bytes Windows-1252 leaves undefined, as Access reads them: the control
        // characters of the same numbers, not "?".
        QByteArray bytes = testFile(QStringLiteral("nwind-jet3.mdb"));
        QVERIFY(bytes.contains("Alfreds Futterkiste"));
        bytes.replace("Alfreds Futterkiste", "\x81\x8D\x8F\x90\x9D\xE4s Futterkiste");
        const JetImportResult r = convertBytes(env.root() + QStringLiteral("/u.mdb"), bytes);
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        QCOMPARE(r.notes, QStringList{});
        Database u;
        QVERIFY(u.open(convertedFilePath(env.root() + QStringLiteral("/u.mdb"))));
        QCOMPARE(u.scalar(QStringLiteral("SELECT CompanyName FROM Customers WHERE CustomerID = 'ALFKI'")).toString(),
                 QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009Däs Futterkiste"));
    }

    void existingTargetAndCancel()
    {
        klang::test::TestEnvironment env;
        const QString source = env.root() + QLatin1Char('/') + QStringLiteral("Archiv.mdb");
        QVERIFY(QFile::copy(kData + QStringLiteral("/nwind-jet3.mdb"), source));
        const QString target = convertedFilePath(source);
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("alt");
        }
        JetImportResult r = importJetFile(source, target);
        QVERIFY(!r.ok);
        QCOMPARE(sha(target), QCryptographicHash::hash("alt", QCryptographicHash::Sha256));

        // Cancelled in the middle of the second table: no new file, the old one stays.
        std::atomic_bool cancel{false};
        int reports = 0;
        JetImportOptions options;
        options.overwrite = true;
        options.cancel = &cancel;
        options.progress = [&](const JetImportProgress& p) {
            ++reports;
            if (p.tableIndex == 2 && p.row > 0)
                cancel = true;
        };
        r = importJetFile(source, target, options);
        QVERIFY(r.cancelled);
        QVERIFY(reports > 2);
        QCOMPARE(sha(target), QCryptographicHash::hash("alt", QCryptographicHash::Sha256));
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // The second and third run replace it when asked to.
        cancel = false;
        options.progress = nullptr;
        QVERIFY(importJetFile(source, target, options).ok);
        QVERIFY(importJetFile(source, target, options).ok);
        Database db;
        QVERIFY(db.open(target));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM \"Order Details\"")).toInt(), 2155);
        QCOMPARE(progressText({QStringLiteral("Schallplatten"), 12000, 48000, 1, 1}),
                 QStringLiteral("Umwandeln: Tabelle Schallplatten, 12.000 von 48.000 Datensätzen"));
        JetImportResult one;
        one.tables = QStringList{QStringLiteral("Neu"), QStringLiteral("Alt")};
        one.rowCounts = {1, 0};
        QCOMPARE(one.summary(), QStringLiteral("Übernommene Tabellen: Neu (1 Datensatz), Alt (0 Datensätze)."));

        // Two conversions racing for one target: the second to finish leaves the first's file
        // and says so in German.
        const QString raced = env.root() + QStringLiteral("/Wettlauf.mdb");
        JetTargetFile second(raced);
        DbError error;
        QVERIFY(second.create(&error));
        QVERIFY(importJetFile(source, raced).ok);
        const QByteArray first = sha(raced);
        QVERIFY(!second.putInPlace(source, false, &error));
        QVERIFY2(error.description.contains(QStringLiteral("während der Umwandlung entstanden")),
                 qPrintable(error.description));
        QCOMPARE(sha(raced), first);
    }

    // Headers the reader cannot take: refused with a German message, no file left behind.
    void refusedHeaders_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("length");
        QTest::newRow("unknown version") << 0x14 << 0x7F << 0;
        QTest::newRow("first page only") << 0 << 0 << 2048;
        QTest::newRow("header only") << 0 << 0 << 19;
        QTest::newRow("catalogue page cut") << 0 << 0 << 2048 * 3 + 100;
    }
    void refusedHeaders()
    {
        QFETCH(int, offset);
        QFETCH(int, value);
        QFETCH(int, length);
        klang::test::TestEnvironment env;
        QFile in(kData + QStringLiteral("/nwind-jet3.mdb"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        if (length)
            bytes.truncate(length);
        else
            bytes[offset] = char(value);
        const QString source = env.root() + QStringLiteral("/a.mdb");
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QVERIFY(isJetFile(source));
        const JetImportResult r = importJetFile(source, convertedFilePath(source));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.description.contains(QStringLiteral("beschädigt")), qPrintable(r.error.description));
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mdb"});
    }

    // A file Access encrypted with a password is said to be one, in each form Office encrypts
    // with, and nothing is written; a compound file without an encrypted package is no such file.
    void passwordProtected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("form"); // JetEncryption
        const QByteArray rc4 = testFile(QStringLiteral("rc4-encrypted-ace.accdb"));
        const QByteArray plain = testFile(QStringLiteral("plain-ace2007.accdb"));
        const QByteArray key = rc4.mid(0x3E, 4);
        QTest::newRow("RC4 CryptoAPI, as Access 2007 wrote it") << rc4 << int(JetEncryption::Rc4CryptoApi);
        QTest::newRow("agile") << encryptedAce(plain, key, 4, 4, 0x40, "<?xml version=\"1.0\"?><encryption/>")
                               << int(JetEncryption::Agile);
        QTest::newRow("standard, AES") << encryptedAce(plain, key, 3, 2, 0x24, QByteArray(32, '\0'))
                                       << int(JetEncryption::Standard);
        QTest::newRow("Office container")
            << compoundFile({QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")})
            << int(JetEncryption::Container);
        QTest::newRow("compound file of another kind") << compoundFile({QStringLiteral("WordDocument")})
                                                       << int(JetEncryption::None);
    }
    void passwordProtected()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, form);
        klang::test::TestEnvironment env;
        const QString source = env.root() + QStringLiteral("/Kennwort.accdb");
        const bool locked = form != int(JetEncryption::None);
        for (const JetImportResult& r : {convertBytes(source, bytes), JetImportProcess::run(source, convertedFilePath(source))}) {
            QCOMPARE(int(jetEncryption(source)), form);
            QCOMPARE(r.error.number == errors::kPassword, locked);
            QVERIFY2(!r.ok && r.error.description.contains(QStringLiteral("durch ein Kennwort geschützt")) == locked
                         && !r.error.description.contains(QStringLiteral("beschädigt")),
                     qPrintable(r.error.description));
        }
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kennwort.accdb"});
        QCOMPARE(sha(source), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }

    void damagedCopiesLeaveNoFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("seed");
        for (const char* file : {"nwind-jet3.mdb", "datetest-jet4.mdb"})
            for (int seed = 1; seed <= 30; ++seed)
                QTest::addRow("%s %d", file, seed) << QString::fromLatin1(file) << seed;
    }

    // Bytes flipped on random pages (odd seeds) or the file cut at a random length (even),
    // converted as the programs do, in the helper process: the conversion ends, and either
    // copies every row or leaves no file at all. On nwind-jet3.mdb 21 and 25 libmdb's
    // catalogue reader parses a damaged property block from uninitialised memory and may
    // never return; the helper is then ended after the (here short) time limit.
    void damagedCopiesLeaveNoFile()
    {
        QFETCH(QString, file);
        QFETCH(int, seed);
        klang::test::TestEnvironment env;
        QFile in(kData + QLatin1Char('/') + file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        QRandomGenerator rng{quint32(seed)};
        const int pageSize = bytes[0x14] == 0 ? 2048 : 4096;
        if (seed % 2) {
            const int pages = int(bytes.size() / pageSize);
            for (int n = 0; n < 6; ++n) {
                const int page = 1 + rng.bounded(pages - 1);
                for (int k = 0; k < 40; ++k)
                    bytes[page * pageSize + rng.bounded(pageSize)] = char(rng.bounded(256));
            }
        } else {
            bytes.truncate(rng.bounded(int(bytes.size())));
        }
        const QString source = env.root() + QLatin1Char('/') + QStringLiteral("kaputt.mdb");
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const QString target = convertedFilePath(source);
        const JetImportResult r = JetImportProcess::run(source, target, false, 1500);
        QCOMPARE(sha(source), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        if (!r.ok) {
            QVERIFY(!r.error.description.isEmpty());
            QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"kaputt.mdb"});
        } else {
            Database db;
            QVERIFY(db.open(target));
            QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
            if (seed % 2 == 0) { // what a cut file still converts must be every row
                klang::test::TestEnvironment whole;
                const QString copy = whole.root() + QStringLiteral("/ganz.mdb");
                QVERIFY(QFile::copy(kData + QLatin1Char('/') + file, copy));
                QCOMPARE(r.rowCounts, importJetFile(copy, copy + QStringLiteral(".sqlite")).rowCounts);
            }
        }
    }

    // The helper process ending badly: hanging, crashing, reporting nothing or cancelled.
    // The existing target (replace allowed) stays as it was and no new file stays behind.
    void helperEndsBadly_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: the real helper, cancelled
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reports"); // progress reports seen; -1: one or more
        QTest::addColumn<bool>("damaged"); // the file is called damaged
        // A stall may be a slow disk as well: the file is not blamed.
        QTest::newRow("hangs") << QByteArray("exec sleep 60") << "kam 0,4 Sekunden lang nicht voran" << 0 << false;
        QTest::newRow("crashes") << QByteArray("printf x > \"$2\"; kill -SEGV $$") << "brach ab" << 0 << true;
        QTest::newRow("writes, reports no end")
            << QByteArray("printf 'progress\t1\t1\t0\t5\tT\ntable\t5\tT\n'; printf x > \"$2\"") << "brach ab" << 1
            << true;
        QTest::newRow("missing") << QByteArray("-") << "kann nicht gestartet werden (es fehlt)" << 0 << false;
        // What the system says when it cannot run a program (a library missing).
        QTest::newRow("cannot run")
            << QByteArray("echo 'klang-jetimport: error while loading shared libraries: libmdb.so.3' >&2; exit 127")
            << "konnte nicht ausgeführt werden (klang-jetimport: error while loading shared libraries" << 0 << false;
        QTest::newRow("out of memory")
            << QByteArray("printf x > \"$2\"; echo 'GLib-ERROR **: failed to allocate 1073741824 bytes' >&2; kill -ABRT $$")
            << "reichte der Arbeitsspeicher nicht" << 0 << false;
        // The real helper under a limit of the address space (ulimit -v): its end phase's thread
        // gets no stack.
        QTest::newRow("real helper, address space limited")
            << QByteArray("ulimit -s 4194304 && ulimit -v 2097152 && exec @HELPER@ \"$@\"")
            << "reichte der Arbeitsspeicher nicht" << -1 << false;
        // Ended from outside (as the out-of-memory killer does): no word of damage.
        QTest::newRow("killed") << QByteArray("printf x > \"$2\"; kill -KILL $$") << "von außen beendet" << 0 << false;
        QTest::newRow("cancelled") << QByteArray() << "abgebrochen" << -1 << false;
    }
    void helperEndsBadly()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, message);
        QFETCH(int, reports);
        QFETCH(bool, damaged);
        klang::test::TestEnvironment env;
        const QString source = env.root() + QStringLiteral("/Archiv.mdb");
        QVERIFY(QFile::copy(kData + QStringLiteral("/nwind-jet3.mdb"), source));
        const QString target = convertedFilePath(source);
        {
            QFile alt(target);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        const QByteArray before = sha(source);
        const QString helper = env.path(QStringLiteral("bin")) + QStringLiteral("/helfer");
        script.replace("@HELPER@", QFile::encodeName(JetImportProcess::helperProgram()));
        if (!script.isEmpty()) {
            QFile f(helper);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n" + script + "\n");
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
            if (script == "-")
                QVERIFY(f.remove());
            qputenv("KLANGTRUHE_JETIMPORT", helper.toUtf8());
        }
        JetImportProcess job;
        // The real helper may start slowly on a busy machine.
        job.setStallLimit(script.isEmpty() || script.contains("ulimit") ? 20000 : 400);
        int seen = 0;
        connect(&job, &JetImportProcess::progress, &job, [&](const JetImportProgress& p) {
            ++seen;
            if (script.isEmpty() && p.tableIndex >= 2)
                job.cancel();
        });
        QSignalSpy finished(&job, &JetImportProcess::finished);
        job.start(source, target, true);
        QVERIFY(job.isRunning());
        const bool ended = finished.wait(10000);
        qunsetenv("KLANGTRUHE_JETIMPORT");
        QVERIFY(ended);
        const JetImportResult& r = job.result();
        QVERIFY(!r.ok);
        QVERIFY2(r.cancelled == script.isEmpty(), qPrintable(r.error.description));
        QVERIFY2(r.error.description.contains(message), qPrintable(r.error.description));
        QVERIFY2(r.error.description.contains(QStringLiteral("keine neue Datei")), qPrintable(r.error.description));
        QVERIFY2(r.error.description.contains(QStringLiteral("beschädigt")) == damaged, qPrintable(r.error.description));
        if (reports >= 0)
            QCOMPARE(seen, reports);
        else
            QVERIFY(seen >= 1);
        QCOMPARE(QDir(env.root()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Archiv (SQLite).mdb", "Archiv.mdb"}));
        QCOMPARE(sha(target), QCryptographicHash::hash("alt", QCryptographicHash::Sha256));
        QCOMPARE(sha(source), before);

        // The next conversion, as the programs run it, writes the copy.
        const JetImportResult again = JetImportProcess::run(source, target, true);
        QVERIFY2(again.ok, qPrintable(again.error.text()));
        QCOMPARE(again.tables.size(), 9);
        QCOMPARE(again.rowCounts.value(again.tables.indexOf(QStringLiteral("Order Details"))), 2155);
        QCOMPARE(again.leftOut, importJetFile(source, target + QStringLiteral("2")).leftOut);
        Database db;
        QVERIFY(db.open(target));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM \"Order Details\"")).toInt(), 2155);
    }

    // An end phase (commit, checks, flush to disk) slower than the time a helper may stay
    // silent, as on a slow stick or network share: the helper goes on reporting from the end
    // phase, and the intact file converts.
    void slowEndPhase()
    {
        klang::test::TestEnvironment env;
        const QString source = env.root() + QStringLiteral("/Archiv.mdb");
        QVERIFY(QFile::copy(kData + QStringLiteral("/datetest-jet4.mdb"), source));
        constexpr int limit = 1500;
        qputenv("KLANGTRUHE_JETIMPORT_SLOW_FINISH_MS", QByteArray::number(3 * limit));
        JetImportProcess job;
        job.setStallLimit(limit);
        int finishing = 0;
        QString text;
        connect(&job, &JetImportProcess::progress, &job, [&](const JetImportProgress& p) {
            finishing += p.finishing;
            if (p.finishing)
                text = progressText(p);
        });
        QSignalSpy finished(&job, &JetImportProcess::finished);
        job.start(source, convertedFilePath(source), false);
        const bool ended = finished.wait(60000);
        qunsetenv("KLANGTRUHE_JETIMPORT_SLOW_FINISH_MS");
        QVERIFY(ended);
        QVERIFY2(job.result().ok, qPrintable(job.result().error.text()));
        // Reported four times within the limit: at least once for each limit's span.
        QVERIFY2(finishing >= 3, qPrintable(QString::number(finishing)));
        QCOMPARE(text, QStringLiteral("Umwandeln: die neue Datei wird geprüft und gespeichert ..."));
        Database db;
        QVERIFY(db.open(convertedFilePath(source)));
        QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
    }

    // A progress receiver that runs events (as a progress dialog does), so that the helper's
    // end is handled inside the report: the copy is in place exactly when the result says ok.
    void progressReceiverRunsEvents()
    {
        klang::test::TestEnvironment env;
        const QString source = env.root() + QStringLiteral("/Archiv.mdb");
        QVERIFY(QFile::copy(kData + QStringLiteral("/nwind-jet3.mdb"), source));
        for (int run = 0; run < 3; ++run) {
            JetImportProcess job;
            QSignalSpy finished(&job, &JetImportProcess::finished);
            connect(&job, &JetImportProcess::progress, &job, [&] { QTest::qWait(30); });
            job.start(source, convertedFilePath(source), true);
            QVERIFY(finished.wait(20000));
            QVERIFY2(job.result().ok, qPrintable(job.result().error.text()));
            QCOMPARE(job.result().tables.size(), 9);
            QCOMPARE(finished.size(), 1);
            Database db;
            QVERIFY(db.open(convertedFilePath(source)));
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 830);
        }
    }

    // A program killed while converting leaves its hidden new file: the next conversion to the
    // same target removes it, but not the file a running conversion holds.
    void leftoversOfKilledConversions()
    {
        klang::test::TestEnvironment env;
        const QString source = env.root() + QStringLiteral("/Archiv.mdb");
        QVERIFY(QFile::copy(kData + QStringLiteral("/datetest-jet4.mdb"), source));
        const QString dead = env.root() + QStringLiteral("/.Archiv (SQLite).mdb.k1LLed");
        const QString live = env.root() + QStringLiteral("/.Archiv (SQLite).mdb.runs00");
        const QString other = env.root() + QStringLiteral("/.Anderes.mdb.k1LLed");
        for (const QString& path : {dead, live, other}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const int held = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
        const JetImportResult r = JetImportProcess::run(source, convertedFilePath(source));
        ::close(held);
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(live));
        QVERIFY(QFileInfo::exists(other));
        QVERIFY(QFileInfo::exists(convertedFilePath(source)));
    }
};

QTEST_GUILESS_MAIN(TestJetImport)
#include "tst_jetimport.moc"
