/*
 * Builds SQLite catalogue files for tests, each holding one table "Schallplatten" in an older
 * 11-column or newer 19-column form. Records are either passed in by the caller or generated
 * deterministically from a seed and a record index. Text panes hold RTF from rtfDocument, which
 * writerDocument can optionally recast in the header and line style of one of five writers. All
 * rows pass through insertAll inside one transaction per call. damageCatalogue overwrites bytes in
 * an existing database, and writeFakeJetFile writes a file that is not SQLite at all.
 */
#include "tests/support/CatalogueGenerator.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <functional>
#include <sqlite3.h>

namespace klang::test {

namespace {

// Fixed pools the generator draws from; entries mix plain ASCII with umlauts, accents, '/', '&',
// apostrophes and a leading lowercase name, and the '/' in "AC/DC" is later replaced in folder
// names.
const QStringList& bands()
{
    static const QStringList list = {
        QStringLiteral("ABBA"), QStringLiteral("Die Ärzte"), QStringLiteral("Motörhead"),
        QStringLiteral("Blümchen"), QStringLiteral("Mötley Crüe"), QStringLiteral("Herbert Grönemeyer"),
        QStringLiteral("Wolfgang Ambros"), QStringLiteral("AC/DC"), QStringLiteral("Frank Zappa"),
        QStringLiteral("Björk"), QStringLiteral("Sigur Rós"), QStringLiteral("Kraftwerk"),
        QStringLiteral("Einstürzende Neubauten"), QStringLiteral("Die Toten Hosen"), QStringLiteral("Queen"),
        QStringLiteral("Nena"), QStringLiteral("Öhrchen & Söhne"), QStringLiteral("Ulla Meinecke"),
        QStringLiteral("The Beatles"), QStringLiteral("Pink Floyd"), QStringLiteral("Udo Lindenberg"),
        QStringLiteral("Rammstein"), QStringLiteral("Tocotronic"), QStringLiteral("Ärzte ohne Grenzen Band"),
        QStringLiteral("zz top"), QStringLiteral("Édith Piaf"), QStringLiteral("Françoise Hardy"),
        QStringLiteral("Max Raabe"), QStringLiteral("Reinhard Mey"), QStringLiteral("Fehlfarben"),
        QStringLiteral("O'Brien & Friends"), QStringLiteral("Spliff"), QStringLiteral("Ideal"),
        QStringLiteral("Trio"), QStringLiteral("Münchener Freiheit"), QStringLiteral("Scooter")};
    return list;
}

const QStringList& words()
{
    static const QStringList list = {
        QStringLiteral("Mädchen"), QStringLiteral("Liebe"), QStringLiteral("Nacht"), QStringLiteral("Straße"),
        QStringLiteral("Himmel"), QStringLiteral("Zeit"), QStringLiteral("Träume"), QStringLiteral("Über"),
        QStringLiteral("Arrival"), QStringLiteral("Live"), QStringLiteral("Gold"), QStringLiteral("Greatest"),
        QStringLiteral("Hits"), QStringLiteral("Fürchte"), QStringLiteral("dich"), QStringLiteral("nicht"),
        QStringLiteral("Rock"), QStringLiteral("Blues"), QStringLiteral("Schön"), QStringLiteral("Grün"),
        QStringLiteral("Heimat"), QStringLiteral("Sonne"), QStringLiteral("Mond"), QStringLiteral("Sterne"),
        QStringLiteral("Öl"), QStringLiteral("Wald"), QStringLiteral("Stadt"), QStringLiteral("Berlin"),
        QStringLiteral("Wien"), QStringLiteral("Zürich"), QStringLiteral("Regen"), QStringLiteral("50%"),
        QStringLiteral("Tanz"), QStringLiteral("Freiheit"), QStringLiteral("Süß"), QStringLiteral("Electric")};
    return list;
}

const QStringList& media()
{
    static const QStringList list = {QStringLiteral("CD"), QStringLiteral("LP"), QStringLiteral("MC"),
                                     QStringLiteral("DVD"), QStringLiteral("MP3"), QStringLiteral("Single")};
    return list;
}

const QStringList& styles()
{
    static const QStringList list = {QStringLiteral("Rock"), QStringLiteral("Pop"), QStringLiteral("Jazz"),
                                     QStringLiteral("Klassik"), QStringLiteral("Schlager"), QStringLiteral("Blues"),
                                     QStringLiteral("Neue Deutsche Welle"), QStringLiteral("Hörspiel"),
                                     QStringLiteral("Electronic"), QStringLiteral("Liedermacher")};
    return list;
}

const QStringList& labels()
{
    static const QStringList list = {QStringLiteral("Polydor"), QStringLiteral("EMI"), QStringLiteral("Ariola"),
                                     QStringLiteral("Sony"), QStringLiteral("Virgin"), QStringLiteral("Metronome"),
                                     QStringLiteral("Teldec"), QStringLiteral("Bellaphon")};
    return list;
}

QString pick(QRandomGenerator& rng, const QStringList& list)
{
    // Draws a uniform index below the list's size, so the list must not be empty.
    return list.at(int(rng.bounded(quint32(list.size()))));
}

QString phrase(QRandomGenerator& rng, int minWords, int maxWords)
{
    // The word count is uniform in [minWords, maxWords], so maxWords must not be below minWords.
    // For example, phrase(rng, 1, 4) draws bounded(4), giving 0..3 and so 1 to 4 words. With
    // minWords 0 the result can be an empty string. Every word advances rng, so later draws depend
    // on n.
    const int n = minWords + int(rng.bounded(quint32(maxWords - minWords + 1)));
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << pick(rng, words());
    return out.join(QLatin1Char(' '));
}

// Owns one connection and closes it on every return path, including when sqlite3_open_v2 failed
// but still handed back a handle; sqlite3_close_v2 on a null pointer does nothing.
struct Sql
{
    sqlite3* db = nullptr;
    ~Sql() { sqlite3_close_v2(db); }
};

bool fail(QString* error, const QString& text)
{
    // Always returns false so callers can write return fail(...); the message is kept only if the
    // caller gave somewhere to put it.
    if (error)
        *error = text;
    return false;
}

QString createStatement(bool olderForm)
{
    QStringList cols;
    // Every column is TEXT except Bilder, which is BLOB. Names and order come from
    // catalogueFieldNames, so the table matches the records generatedRecord builds. Example:
    // "Band" TEXT, ..., "Bilder" BLOB.
    for (const QString& f : catalogueFieldNames(olderForm))
        cols << QStringLiteral("\"%1\" %2").arg(f, f == QLatin1String("Bilder") ? QStringLiteral("BLOB")
                                                                               : QStringLiteral("TEXT"));
    return QStringLiteral("CREATE TABLE \"Schallplatten\" (%1)").arg(cols.join(QStringLiteral(", ")));
}

bool exec(sqlite3* db, const QString& sql, QString* error)
{
    char* err = nullptr;
    // The message from sqlite3_exec is allocated by SQLite and freed here; when it is null the
    // reported error is an empty string.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        return fail(error, msg);
    }
    return true;
}

bool insertAll(sqlite3* db, const QList<QVariantMap>& records, QString* error,
               const std::function<QVariantMap(int)>& make = {}, int count = 0)
{
    // Inserts either the given records or, when make is set, count records built one by one by
    // make(i), all in one transaction. The first failure rolls it back. With zero records it still
    // runs BEGIN and COMMIT and leaves the table unchanged.
    if (!exec(db, QStringLiteral("BEGIN"), error))
        return false;
    sqlite3_stmt* stmt = nullptr;
    QStringList lastKeys;
    const int total = make ? count : int(records.size());
    for (int i = 0; i < total; ++i) {
        const QVariantMap rec = make ? make(i) : records.at(i);
        const QStringList keys = rec.keys();
        // A statement is prepared once and reused while consecutive records have the same keys.
        // QVariantMap returns its keys sorted, so records with the same field set bind in the same
        // order, and a different set forces a new statement.
        if (!stmt || keys != lastKeys) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
            QStringList cols, marks;
            for (const QString& k : keys) {
                // Column names are double-quoted with any embedded quote doubled, so keys holding
                // quotes or spaces still form valid identifiers.
                cols << QLatin1Char('"') + QString(k).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            const QByteArray sql = QStringLiteral("INSERT INTO \"Schallplatten\" (%1) VALUES (%2)")
                                       .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                       .toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
                const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite3_finalize(stmt);
                exec(db, QStringLiteral("ROLLBACK"), nullptr);
                return fail(error, msg);
            }
            lastKeys = keys;
        }
        // Reset makes the finished statement runnable again; every placeholder is rebound below,
        // so no value from the previous record survives.
        sqlite3_reset(stmt);
        int idx = 1;
        for (const QString& k : keys) {
            const QVariant v = rec.value(k);
            // Null variants become SQL NULL, byte arrays become blobs and everything else becomes
            // UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the bytes, since b and t are
            // destroyed at the end of each iteration.
            if (v.isNull()) {
                sqlite3_bind_null(stmt, idx);
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(stmt, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(stmt, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            ++idx;
        }
        // A failed step finalizes the statement, rolls back and reports the connection's message;
        // the rollback's own outcome is ignored.
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
            exec(db, QStringLiteral("ROLLBACK"), nullptr);
            return fail(error, msg);
        }
    }
    sqlite3_finalize(stmt);
    return exec(db, QStringLiteral("COMMIT"), error);
}

} // namespace

QStringList catalogueFieldNames(bool olderForm)
{
    // The older form is the newer form's first ten columns plus Bilder; the order here is the
    // CREATE TABLE column order.
    if (olderForm)
        return {QStringLiteral("Band"), QStringLiteral("LPTitel"), QStringLiteral("Medium"), QStringLiteral("Stil"),
                QStringLiteral("Info"), QStringLiteral("Plattenfirma"), QStringLiteral("BestellNr"),
                QStringLiteral("Preis"), QStringLiteral("Datum"), QStringLiteral("Songs"), QStringLiteral("Bilder")};
    return {QStringLiteral("Band"),      QStringLiteral("LPTitel"),     QStringLiteral("Medium"),
            QStringLiteral("Stil"),      QStringLiteral("Info"),        QStringLiteral("Plattenfirma"),
            QStringLiteral("BestellNr"), QStringLiteral("Preis"),       QStringLiteral("Datum"),
            QStringLiteral("Songs"),     QStringLiteral("BildPfad"),    QStringLiteral("Musikpfad"),
            QStringLiteral("SongText"),  QStringLiteral("eBook"),       QStringLiteral("Bewertung"),
            QStringLiteral("InternetTab"), QStringLiteral("InfoTab"),   QStringLiteral("SonstigesTab"),
            QStringLiteral("Bilder")};
}

QString rtfEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    QStringEncoder toCp1252("windows-1252");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\n') {
            out += QStringLiteral("\\par\n");
        } else if (u < 0x80) {
            out += c;
        } else {
            const QByteArray b = toCp1252.encode(QStringView(&text.constData()[i], 1));
            // A literal '?' is below 0x80 and never reaches here, so a "?" result can only be a
            // substitute and is treated like an error. The encoder is rebuilt after each failure
            // so its error state does not carry on to the next character.
            if (!toCp1252.hasError() && b.size() == 1 && b != "?") {
                out += QStringLiteral("\\'%1").arg(uchar(b.at(0)), 2, 16, QLatin1Char('0'));
            } else {
                out += QStringLiteral("\\u%1?").arg(qint16(u));
                toCp1252 = QStringEncoder("windows-1252");
            }
        }
    }
    return out;
}

QString rtfDocument(const QStringList& lines)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}\n"
                                 "\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    for (int i = 0; i < lines.size(); ++i) {
        out += rtfEscape(lines.at(i));
        out += QStringLiteral("\\par\n");
    }
    out += QStringLiteral("}\n");
    return out;
}

namespace {

// Word's long header: fonts with their panose numbers, colours, default formats, styles, the
// revision table, maths settings and the document's properties.
QString wordHeader()
{
    QString h = QStringLiteral("{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505"
                               "\\stshfloch31506\\stshfhich31506\\stshfbi31507\\deflang1031\\deflangfe1031\\themelang1031"
                               "\\themelangfe0\\themelangcs0{\\fonttbl");
    const char* fonts[] = {"Times New Roman", "Cambria Math", "Calibri", "Calibri Light", "Arial", "Segoe UI",
                           "Courier New", "Symbol", "Wingdings", "Aptos", "Aptos Display", "Georgia"};
    int f = 0;
    // Each of the 12 names gets two entries, a charset-0 one and a charset-238 " CE" one, numbered
    // f0 to f23; Calibri, for example, is f4 and f5.
    for (const char* font : fonts) {
        h += QStringLiteral("{\\f%1\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}%2;}").arg(f++).arg(QLatin1String(font));
        h += QStringLiteral("{\\f%1\\fbidi \\froman\\fcharset238\\fprq2 %2 CE;}").arg(f++).arg(QLatin1String(font));
    }
    h += QStringLiteral("}{\\colortbl;");
    // Seventeen colours after the empty first entry, taken from fixed multipliers modulo 256; c =
    // 2 gives red 74, green 182 and blue 106.
    for (int c = 0; c < 17; ++c)
        h += QStringLiteral("\\red%1\\green%2\\blue%3;").arg((c * 37) % 256).arg((c * 91) % 256).arg((c * 53) % 256);
    h += QStringLiteral("}{\\*\\defchp \\fs22\\loch\\af31506\\hich\\af31506\\dbch\\af31505 }{\\*\\defpap \\ql \\li0\\ri0\\sa160"
                        "\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 }"
                        "\\noqfpromote {\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha"
                        "\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af0\\afs22\\alang1025 \\ltrch\\fcs0 "
                        "\\f31506\\fs22\\lang1031\\langfe1031\\cgrid\\langnp1031\\langfenp1031 \\snext0 \\sqformat \\spriority0 Normal;}"
                        "{\\*\\cs10 \\additive \\ssemihidden \\sunhideused \\spriority1 Default Paragraph Font;}"
                        "{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3"
                        "\\tblind0\\tblindtype3\\tsvertalt\\tsbrdrt\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh"
                        "\\tsbrdrv \\ql \\li0\\ri0\\sa160\\sl259\\slmult1 \\snext11 \\ssemihidden \\sunhideused Normal Table;}}"
                        "{\\*\\rsidtbl \\rsid1137438\\rsid2degrees\\rsid4punk\\rsid8457372\\rsid12547261\\rsid16190937}"
                        "{\\*\\mmathPr\\mmathFont34\\mbrkBin0\\mbrkBinSub0\\msmallFrac0\\mdispDef1\\mlMargin0\\mrMargin0"
                        "\\mdefJc1\\mwrapIndent1440\\mintLim0\\mnaryLim1}{\\info{\\author Klangtruhe}{\\operator Klangtruhe}"
                        "{\\creatim\\yr2024\\mo3\\dy12\\hr10\\min4}{\\revtim\\yr2024\\mo3\\dy12\\hr10\\min5}{\\version2}"
                        "{\\edmins1}{\\nofpages1}{\\nofwords12}{\\nofchars80}{\\nofcharsws91}{\\vern115}}"
                        "{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}"
                        "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\\gutter0\\ltrsect \n"
                        "\\deftab708\\widowctrl\\ftnbj\\aenddoc\\hyphhotz425\\trackmoves0\\trackformatting1\\donotembedsysfont1"
                        "\\relyonvml0\\donotembedlingdata0\\grfdocevents0\\validatexml1\\showplaceholdtext0\\ignoremixedcontent0"
                        "\\saveinvalidxml0\\showxmlerrors1\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul\\formshade"
                        "\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1417\\dgvorigin1417\\dghshow1\\dgvshow1\n"
                        "\\jexpand\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot\\splytwnine\\ftnlytwnine\\htmautsp"
                        "\\nolnhtadjtbl\\useltbaln\\alntblind\\lytcalctblwd\\lyttblrtgr\\lnbrkrule\\nobrkwrptbl\\snaptogridincell"
                        "\\allowfieldendsel\\wrppunct\\asianbrkrule\\rsidroot1137438\\newtblstyruls\\nogrowautofit\\usenormstyforlist"
                        "\\noindnmbrts\\felnbrelev\\nocxsptable\\indrlsweleven\\noafcnsttbl\\afelev\\utinl\\hwelev\\spltpgpar"
                        "\\notcvasp\\notbrkcnstfrctbl\\notvatxbx\\krnprsnet\\cachedcolbal \\nouicompat \\fet0"
                        "{\\*\\wgrffmtfilter 2450}\\nofeaturethrottle1\\ilfomacatclnup0\\ltrpar \\sectd \\ltrsect"
                        "\\linex0\\headery708\\footery708\\colsx708\\endnhere\\sectlinegrid360\\sectdefaultcl\\sftnbj \n");
    return h;
}

// A line's text as Word spells it: letters beyond ASCII as \uN with the code page's byte after it.
QString wordLine(const QString& escaped)
{
    QString out;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped.at(i) == QLatin1Char('\\') && i + 3 < escaped.size() && escaped.at(i + 1) == QLatin1Char('\'')) {
            const int byte = escaped.mid(i + 2, 2).toInt(nullptr, 16);
            out += QStringLiteral("\\u%1").arg(byte) + escaped.mid(i, 4);
            i += 3;
            continue;
        }
        out += escaped.at(i);
    }
    return out;
}

} // namespace

QString writerDocument(const QStringList& lines, int writer)
{
    QString out;
    // Writer numbers 1 to 5 select a fixed header and line wrapping, and 0 or any other value
    // falls back to rtfDocument. Every case escapes text through rtfEscape. Cases 1 and 2 end
    // lines with CRLF, and case 2 also wraps each line in groups and runs it through wordLine.
    // Case 4 ends lines with a backslash and newline instead of \par, and case 5 restores
    // \plain\f2\fs20 after each paragraph.
    switch (writer) {
    case 1: // WordPad
        out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 "
                             "Calibri;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                             "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang7 ");
        for (const QString& line : lines)
            out += rtfEscape(line) + QStringLiteral("\\par\r\n");
        return out + QStringLiteral("}\r\n");
    case 2: { // Word
        out = wordHeader() + QStringLiteral("\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault"
                                            "\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af0\\afs22"
                                            "\\alang1025 \\ltrch\\fcs0 \\f31506\\fs22\\lang1031\\langfe1031\\cgrid\\langnp1031"
                                            "\\langfenp1031 ");
        for (const QString& line : lines)
            out += QStringLiteral("{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid8457372 ") + wordLine(rtfEscape(line))
                   + QStringLiteral("}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid8457372 \\par }");
        return out + QStringLiteral("}\r\n");
    }
    case 3: // LibreOffice
        out = QStringLiteral("{\\rtf1\\ansi\\deff4\\adeflang1025\n{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
                             "{\\f1\\froman\\fprq2\\fcharset2 Symbol;}{\\f2\\fswiss\\fprq2\\fcharset0 Arial;}{\\f3\\froman\\fprq2"
                             "\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}{\\f4\\fswiss\\fprq2\\fcharset0 Liberation Sans"
                             "{\\*\\falt Arial};}{\\f5\\fnil\\fprq2\\fcharset0 Noto Sans CJK SC;}}\n{\\colortbl;\\red0\\green0\\blue0;"
                             "\\red0\\green0\\blue255;\\red128\\green128\\blue128;}\n{\\stylesheet{\\s0\\snext0\\hich\\af5\\dbch\\af5"
                             "\\afs24\\alang1081\\loch\\f3\\fs24\\lang1031 Normal;}\n{\\*\\cs15\\snext15 Internet Link;}\n{\\s16"
                             "\\sbasedon0\\snext17\\sb240\\sa120\\keepn\\loch\\f4\\fs28 Heading;}\n}{\\*\\generator LibreOffice/7.4.7.2"
                             "$Linux_X86_64 LibreOffice_project/40$Build-2}{\\info{\\creatim\\yr2024\\mo3\\dy12\\hr10\\min4}"
                             "{\\revtim\\yr2024\\mo3\\dy12\\hr10\\min5}{\\printim\\yr0\\mo0\\dy0\\hr0\\min0}}{\\*\\userprops}"
                             "\\deftab709\n\\hyphauto1\\viewscale100\\formshade\\paperh16838\\paperw11906\\margl1134\\margr1134"
                             "\\margt1134\\margb1134\\sectd\\sbknone\\pgndec\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn11906"
                             "\\pghsxn16838\\marglsxn1134\\margrsxn1134\\margtsxn1134\\margbsxn1134\\ftnbj\\ftnstart1\\ftnrstcont"
                             "\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\\htmautsp\n{\\*\\ftnsep\\chftnsep}\\pgndec");
        for (const QString& line : lines)
            out += QStringLiteral("\\pard\\plain \\s0\\hich\\af5\\dbch\\af5\\afs24\\alang1081\\loch\\f3\\fs24\\lang1031"
                                  "{\\rtlch \\ltrch\\loch ")
                   + rtfEscape(line) + QStringLiteral("}\n\\par ");
        return out + QStringLiteral("}");
    case 4: // TextEdit
        out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0"
                             "\\fswiss\\fcharset0 Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n"
                             "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
                             "\\pard\\tx566\\tx1133\\tx1700\\tx2267\\tx2834\\tx3401\\tx3968\\tx4535\\tx5102\\tx5669\\tx6236"
                             "\\tx6803\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 ");
        for (const QString& line : lines)
            out += rtfEscape(line) + QStringLiteral("\\\n");
        return out + QStringLiteral("}");
    case 5: // an old RichEdit
        out = QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 "
                             "Symbol;}{\\f2\\fswiss Arial;}}\n{\\colortbl\\red0\\green0\\blue0;}\n\\deflang1031\\pard\\plain\\f2"
                             "\\fs20 ");
        for (const QString& line : lines)
            out += rtfEscape(line) + QStringLiteral("\\par\n\\plain\\f2\\fs20 ");
        return out + QStringLiteral("}\n");
    default:
        return rtfDocument(lines);
    }
}

QVariantMap generatedRecord(int index, const CatalogueSpec& spec)
{
    // Each record gets its own generator seeded from both seed and index, so the same pair always
    // yields the same record. The order of draws on rng fixes every field, which means adding a
    // draw between existing ones shifts every field after it.
    QRandomGenerator rng(spec.seed * 2654435761u + quint32(index) * 40503u + 7u);
    QVariantMap r;
    QString band = pick(rng, bands());
    // One band in four gets index % 97 appended; index 200, for example, appends " 6".
    if (rng.bounded(4u) == 0)
        band += QStringLiteral(" %1").arg(index % 97); // many distinct bands in big catalogues
    const QString title = phrase(rng, 1, 4);
    r.insert(QStringLiteral("Band"), band);
    r.insert(QStringLiteral("LPTitel"), title);
    r.insert(QStringLiteral("Medium"), pick(rng, media()));
    r.insert(QStringLiteral("Stil"), pick(rng, styles()));
    // A third of the records get a null Info, stored as SQL NULL. The rest call phrase with a
    // minimum of 0 words and so can still be an empty string, and only those records spend draws
    // on it.
    r.insert(QStringLiteral("Info"), rng.bounded(3u) == 0 ? QVariant() : QVariant(phrase(rng, 0, 3)));
    r.insert(QStringLiteral("Plattenfirma"), pick(rng, labels()));
    // BestellNr is five zero-padded digits such as "00042". Preis runs from "0.00" to "39.99".
    // Datum is DD.MM.YYYY with day 01 to 28, so every date exists, and year 1970 to 2024.
    r.insert(QStringLiteral("BestellNr"), QStringLiteral("%1").arg(rng.bounded(100000u), 5, 10, QLatin1Char('0')));
    r.insert(QStringLiteral("Preis"), QStringLiteral("%1.%2").arg(rng.bounded(40u)).arg(rng.bounded(100u), 2, 10, QLatin1Char('0')));
    r.insert(QStringLiteral("Datum"), QStringLiteral("%1.%2.%3").arg(1 + rng.bounded(28u), 2, 10, QLatin1Char('0'))
                                          .arg(1 + rng.bounded(12u), 2, 10, QLatin1Char('0')).arg(1970 + rng.bounded(55u)));
    // With songsPerRecord 10 this is 5 + bounded(11), giving 5 to 15 songs. With 0 it is 0 +
    // bounded(1) = 0, raised to 1 by max.
    const int songs = std::max(1, spec.songsPerRecord / 2 + int(rng.bounded(quint32(spec.songsPerRecord + 1))));
    QStringList lines;
    for (int s = 1; s <= songs; ++s)
        lines << QStringLiteral("%1. %2").arg(s).arg(phrase(rng, 1, 4));
    r.insert(QStringLiteral("Songs"), rtfDocument(lines));
    // A second generator for what is asked beside, so the records above stay as they were.
    QRandomGenerator extra(spec.seed * 2246822519u + quint32(index) * 3266489917u + 11u);
    // For sharedSongsPercent percent of records, Songs is replaced by list number 0..1999. Numbers
    // below 60 give a document with only the header. Other numbers build the list from a generator
    // seeded only by seed and the number, so records that draw the same number get identical Songs
    // text of 8 to 8 + 2·songsPerRecord lines.
    if (spec.sharedSongsPercent > 0 && int(extra.bounded(100u)) < spec.sharedSongsPercent) {
        const quint32 list = extra.bounded(2000u);
        if (list < 60) { // a rich text whose header is all there is
            r.insert(QStringLiteral("Songs"), rtfDocument({}));
        } else {
            QRandomGenerator shared(spec.seed * 374761393u + list);
            QStringList sharedLines;
            const int n = 8 + int(shared.bounded(quint32(2 * spec.songsPerRecord + 1)));
            for (int s = 1; s <= n; ++s)
                sharedLines << QStringLiteral("%1. %2").arg(s).arg(phrase(shared, 1, 4));
            r.insert(QStringLiteral("Songs"), rtfDocument(sharedLines));
        }
    }
    if (spec.oddBandNames && extra.bounded(8u) == 0) {
        static const QStringList umlautFirst = {QStringLiteral("Ärger & Co"), QStringLiteral("Öl auf Leinwand"),
                                                QStringLiteral("Übermut"), QStringLiteral("Ötzi Trio"),
                                                QStringLiteral("Äon"), QStringLiteral("Ünal & Band")};
        // Half of the chosen records get a leading space, the other half a name starting with an
        // umlaut. Both changes reach the folder used by BildPfad and Musikpfad.
        band = extra.bounded(2u) ? QLatin1Char(' ') + band : pick(extra, umlautFirst);
        r.insert(QStringLiteral("Band"), band);
    }
    if (spec.picturePercent > 0 && int(rng.bounded(100u)) < spec.picturePercent) {
        // Only the eight-byte PNG signature followed by 64 to 127 copies of a single byte, index &
        // 0x7f; index 300, for example, repeats byte 44.
        QByteArray picture("\x89PNG\r\n\x1a\n", 8);
        picture.append(QByteArray(64 + int(rng.bounded(64u)), char(index & 0x7f)));
        r.insert(QStringLiteral("Bilder"), picture);
    } else {
        r.insert(QStringLiteral("Bilder"), QVariant());
    }
    // The older form stops here with exactly its 11 columns. Newer records always carry all 19
    // keys, so insertAll needs a single prepared statement per catalogue.
    if (spec.olderForm)
        return r;
    // '/' becomes '-', so "AC/DC" yields the folder "AC-DC". musicRoot is concatenated without a
    // separator, so it must end with one itself.
    const QString folder = QString(band).replace(QLatin1Char('/'), QLatin1Char('-'));
    // BildPfad is an empty string, not null, in the other half of the records.
    r.insert(QStringLiteral("BildPfad"), rng.bounded(2u) ? QStringLiteral("%1 - %2.jpg°").arg(folder, title) : QString());
    r.insert(QStringLiteral("Musikpfad"), spec.musicRoot + folder + QLatin1Char('/') + title + QLatin1Char('/'));
    r.insert(QStringLiteral("SongText"), rng.bounded(5u) == 0 ? rtfDocument({phrase(rng, 4, 10), phrase(rng, 4, 10)}) : QString());
    r.insert(QStringLiteral("eBook"), rng.bounded(10u) == 0 ? QStringLiteral("Booklet.pdf°") : QString());
    r.insert(QStringLiteral("Bewertung"), QString::number(1 + rng.bounded(6u)));
    r.insert(QStringLiteral("InternetTab"), rng.bounded(4u) == 0
                                                ? rtfDocument({QStringLiteral("https://example.org/%1").arg(index)})
                                                : QString());
    r.insert(QStringLiteral("InfoTab"), rng.bounded(4u) == 0 ? rtfDocument({phrase(rng, 3, 8)}) : QString());
    r.insert(QStringLiteral("SonstigesTab"), QVariant());
    // These overrides draw only from extra. They replace InfoTab for two records in three, set
    // SonstigesTab for one in two and replace SongText for one in three.
    if (spec.richPanes) {
        if (extra.bounded(3u) != 0)
            r.insert(QStringLiteral("InfoTab"), rtfDocument({phrase(extra, 4, 12), phrase(extra, 4, 12), phrase(extra, 2, 6)}));
        if (extra.bounded(2u) == 0)
            r.insert(QStringLiteral("SonstigesTab"), rtfDocument({phrase(extra, 3, 9)}));
        if (extra.bounded(3u) == 0)
            r.insert(QStringLiteral("SongText"), rtfDocument({phrase(extra, 6, 14), phrase(extra, 6, 14), phrase(extra, 6, 14)}));
    }
    if (spec.writerStyles) {
        // The same lines, as one of the writers stored them (the record's and the field's number
        // choose which).
        static const QString kopf = rtfDocument({}).chopped(2);
        int feld = 0;
        for (const char* name : {"Songs", "SongText", "InternetTab", "InfoTab", "SonstigesTab"}) {
            const QString key = QString::fromLatin1(name);
            const QString wert = r.value(key).toString();
            // feld counts all five names, skipped ones included, before the skip test. For index
            // 7, Songs (feld 1) gets writer 2 and InfoTab (feld 4) gets writer 5, while a sum
            // divisible by 6 keeps the plain form.
            ++feld;
            if (!wert.startsWith(kopf))
                continue;
            // Drops the header and the trailing "}\n", then splits on "\par\n". SkipEmptyParts
            // also drops empty lines, so a header-only document yields no lines.
            QStringList zeilen = wert.mid(kopf.size()).chopped(2).split(QStringLiteral("\\par\n"), Qt::SkipEmptyParts);
            for (QString& z : zeilen) {
                // Back to the text: the generator's escapes are \'hh and \\, \{, \}.
                QString t;
                for (qsizetype i = 0; i < z.size(); ++i) {
                    // \'hh becomes the character with that code, so \'e4 turns back into "ä", and
                    // a backslash before any other character keeps just that character.
                    if (z.at(i) == QLatin1Char('\\') && i + 3 < z.size() && z.at(i + 1) == QLatin1Char('\'')) {
                        t += QChar(z.mid(i + 2, 2).toInt(nullptr, 16));
                        i += 3;
                    } else if (z.at(i) == QLatin1Char('\\') && i + 1 < z.size()) {
                        t += z.at(++i);
                    } else {
                        t += z.at(i);
                    }
                }
                z = t;
            }
            r.insert(key, writerDocument(zeilen, (index + feld) % 6));
        }
    }
    return r;
}

bool writeEmptyCatalogue(const QString& path, bool olderForm, QString* error)
{
    // Removes any existing file first, so the result is always a fresh database holding only the
    // empty table.
    QFile::remove(path);
    Sql sql;
    // On an open failure the message is read from the handle that SQLite still returns.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &sql.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return fail(error, QString::fromUtf8(sqlite3_errmsg(sql.db)));
    return exec(sql.db, createStatement(olderForm), error);
}

bool writeCatalogue(const QString& path, const CatalogueSpec& spec, QString* error)
{
    // The creating connection is closed by its Sql before this second one opens the file without
    // the create flag.
    if (!writeEmptyCatalogue(path, spec.olderForm, error))
        return false;
    Sql sql;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &sql.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(error, QString::fromUtf8(sqlite3_errmsg(sql.db)));
    // Records are generated on demand inside insertAll, so a large catalogue is never held in
    // memory all at once.
    return insertAll(sql.db, {}, error, [&](int i) { return generatedRecord(i, spec); }, spec.records);
}

bool insertCatalogueRecords(const QString& path, const QList<QVariantMap>& records, QString* error)
{
    // Appends to an existing catalogue: without the create flag a missing file fails to open, and
    // a missing table makes the prepare step fail and roll back.
    Sql sql;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &sql.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(error, QString::fromUtf8(sqlite3_errmsg(sql.db)));
    return insertAll(sql.db, records, error);
}

bool damageCatalogue(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // A file shorter than SQLite's 100-byte header returns false without writing anything.
    const QByteArray head = f.read(100);
    if (head.size() < 100)
        return false;
    // SQLite stores the page size big-endian at offsets 16 and 17. The four 0xff bytes land at the
    // start of the fourth page, which is offset 12288 for 4096-byte pages.
    const int pageSize = (quint8(head[16]) << 8) | quint8(head[17]);
    return f.seek(qint64(pageSize) * 3) && f.write("\xff\xff\xff\xff", 4) == 4;
}

bool writeFakeJetFile(const QString& path)
{
    QFile f(path);
    // Truncate replaces any earlier content; the result is false on an open failure or a short
    // write.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header(2048, '\0');
    // The first 19 bytes are set literally: four bytes, then the text "Standard Jet DB".
    header.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    // The rest of the 2048 bytes is the pattern (i·31) & 0xff, so byte 19 is 77 and byte 20 is
    // 108.
    for (int i = 19; i < header.size(); ++i)
        header[i] = char((i * 31) & 0xff);
    return f.write(header) == header.size();
}

} // namespace klang::test
