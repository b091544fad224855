/*
 * Tests the RTF reader and writer and the rich-text box's RTF round trip, using Qt Test
 * data-driven slots. Most checks read a snippet into a QTextDocument or a box, then inspect
 * character or block formats through small helpers that turn Qt formats into strings, numbers or
 * booleans, so a table row can name a property and give an expected QVariant. Round-trip checks
 * write a document, read the result back and require a second write to equal the first; several
 * also require every written character to be ASCII. The helper field() wraps a body in a fixed
 * header with a two-font table and a three-entry colour table, so rows that use \f1, \cf1 or \cf2
 * depend on that header.
 */
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/Rtf.h"
#include "tests/platform/richtext/RichTextTests.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace klang::richtext;

namespace {

// A field as the rich-text box stores it, around the given body.
QString field(const QString& body)
{
    // Font 0 is the default through \deff0 and font 1 is a second family. The colour table starts
    // with an empty automatic entry, so \cf1 is red (#ff0000), \cf2 is blue (#0000ff) and \cf0
    // means no set colour. The body follows \pard and is closed by \par, so it forms one
    // paragraph.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe "
                          "UI;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;"
                          "\\red0\\green0\\blue255;}\r\n\\viewkind4\\uc1\\pard ")
           + body + QStringLiteral("\\par\r\n}");
}

// Returns the character format of the first occurrence of ch in the document's plain text, or a
// default QTextCharFormat when ch does not occur. A QTextCursor reports the format of the
// character before its position, hence pos + 1: for "ab" and ch 'b', pos is 1 and the cursor at 2
// reads b's format.
QTextCharFormat formatOfFirst(const QTextDocument& doc, QChar ch)
{
    // In toPlainText each paragraph separator becomes one \n, just as it takes one cursor
    // position, so the index found here is a valid document position.
    const int pos = int(doc.toPlainText().indexOf(ch));
    // A character absent from the text, such as a null QChar in an empty document, lands here.
    // plainTextToRtfRoundTrip relies on this in its empty row and expects point size 0 from the
    // default format.
    if (pos < 0)
        return {};
    // QTextCursor needs a non-const document pointer, but this cursor only reads a format and
    // never edits.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

// Turns one named aspect of a character format into a QVariant that a data row can compare. An
// unknown name gives an invalid QVariant, which matches none of the rows' expectations.
QVariant charProperty(const QTextCharFormat& f, const QString& name)
{
    // Any weight from DemiBold up counts as bold, so a reader that picks either weight for \b
    // passes.
    if (name == u"bold")
        return f.fontWeight() >= QFont::DemiBold;
    if (name == u"italic")
        return f.fontItalic();
    if (name == u"underline")
        return f.fontUnderline();
    if (name == u"strike")
        return f.fontStrikeOut();
    if (name == u"vertical")
        return f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
               : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? 2
                                                                           : 0;
    // An unset int property reads as 0, which the row for \super without an offset relies on.
    if (name == u"offset")
        return f.intProperty(CharOffsetProperty);
    // Point size. The rows expect half the \fs value, so \fs21 gives 10.5, and 12.0 when no size
    // is written.
    if (name == u"size")
        return f.fontPointSize();
    // Only the first family counts. A format without families gives an empty string, which the
    // unknown-font row expects.
    if (name == u"family")
        return f.fontFamilies().toStringList().value(0);
    // A NoBrush foreground stands for the automatic colour and becomes an empty string; any other
    // brush gives QColor::name, a lower-case #rrggbb.
    if (name == u"color")
        return f.foreground().style() == Qt::NoBrush ? QString() : f.foreground().color().name();
    // Background follows the same rule, and both the \highlight and the \cb rows are checked
    // through it.
    if (name == u"background")
        return f.background().style() == Qt::NoBrush ? QString() : f.background().color().name();
    return {};
}

// Turns a block's alignment or one of its indents into a comparable value. Margins and text indent
// come back in pixels, as the block format holds them; an unknown name gives an invalid QVariant.
QVariant blockProperty(const QTextBlockFormat& f, const QString& name)
{
    if (name == u"align") {
        // Masking keeps only the horizontal bits, so a vertical flag cannot change the result.
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        // Justify is tested first. Anything without justify, centre or right bits, including an
        // unset alignment, reads as left, which is what \pard is expected to restore.
        return (a & Qt::AlignJustify) ? QStringLiteral("justify")
               : (a & Qt::AlignHCenter) ? QStringLiteral("center")
               : (a & Qt::AlignRight)   ? QStringLiteral("right")
                                        : QStringLiteral("left");
    }
    if (name == u"left")
        return f.leftMargin();
    if (name == u"right")
        return f.rightMargin();
    // textIndent is the first-line indent, negative for a hanging indent: \fi-360 gives -24 pixels
    // at 15 twips per pixel.
    if (name == u"first")
        return f.textIndent();
    return {};
}

// A field as another program writes it: fonts 0 and 1 declare different character sets, and the
// hex bytes before and after \f1 must each be read in their own font's set. The plain-text rows
// expect "Dvořák Mädchen" from it.
const char* const WordPadCzech =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}"
    "{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\f0\\fs20 Dvo\\'f8\\'e1k \\f1 M\\'e4dchen\\par\r\n}\r\n";

// Two bulleted paragraphs followed by a plain one. Each bullet paragraph carries a \pntext group
// with the visible bullet and a tab, the \*\pn group declares a bullet level in font 1, and the
// later \pard ends the list for the third paragraph. The \pntext text is not kept, so the plain
// text is eins, zwei and drei on three lines.
const char* const BulletField =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}"
    "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720\\f0\\fs20 eins\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}zwei\\par\r\n\\pard drei\\par\r\n}\r\n";

} // namespace

// Each private slot is run as a test function; a slot ending in _data fills a table, and the slot
// of the same name without _data runs once per row, reading the columns with QFETCH.
class RtfCodecTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each character property of the subset reaches the document, including its "off" forms
    // and group scoping.
    void readsCharacterFormat_data()
    {
        // The body goes through field(), so it sits after the header's \pard; the property column
        // names a key that charProperty understands.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("b") << "\\b x\\b0 y" << "bold" << QVariant(true);
        QTest::newRow("b1") << "\\b1 x" << "bold" << QVariant(true);
        // A bare \b switches bold on and \b0 switches it off; the checked character x follows
        // both.
        QTest::newRow("b0") << "\\b\\b0 x" << "bold" << QVariant(false);
        // Properties set inside a group are restored when the group closes, so x after the closing
        // brace is not bold.
        QTest::newRow("b group ends") << "{\\b y}x" << "bold" << QVariant(false);
        // \plain resets all character properties to their defaults.
        QTest::newRow("plain resets") << "\\b\\plain x" << "bold" << QVariant(false);
        QTest::newRow("i") << "\\i x" << "italic" << QVariant(true);
        QTest::newRow("i0") << "\\i\\i0 x" << "italic" << QVariant(false);
        QTest::newRow("ul") << "\\ul x" << "underline" << QVariant(true);
        // Other underline kinds, such as word underline, also read as underlined.
        QTest::newRow("ulw") << "\\ulw x" << "underline" << QVariant(true);
        QTest::newRow("ulnone") << "\\ul\\ulnone x" << "underline" << QVariant(false);
        QTest::newRow("ul0") << "\\ul\\ul0 x" << "underline" << QVariant(false);
        QTest::newRow("strike") << "\\strike x" << "strike" << QVariant(true);
        QTest::newRow("strike0") << "\\strike\\strike0 x" << "strike" << QVariant(false);
        QTest::newRow("super") << "\\super x" << "vertical" << QVariant(1);
        QTest::newRow("sub") << "\\sub x" << "vertical" << QVariant(2);
        QTest::newRow("nosupersub") << "\\super\\nosupersub x" << "vertical" << QVariant(0);
        QTest::newRow("up raises") << "\\up3 x" << "vertical" << QVariant(1);
        QTest::newRow("up twips") << "\\up3 x" << "offset" << QVariant(30);
        QTest::newRow("dn twips") << "\\dn3 x" << "offset" << QVariant(-30);
        QTest::newRow("up0") << "\\up3\\up0 x" << "vertical" << QVariant(0);
        QTest::newRow("super has no offset") << "\\super x" << "offset" << QVariant(0);
        // \fs counts half-points: 28 gives 14.0 and 21 gives 10.5.
        QTest::newRow("fs") << "\\fs28 x" << "size" << QVariant(14.0);
        QTest::newRow("fs half") << "\\fs21 x" << "size" << QVariant(10.5);
        // Without \fs the size is 12.0, and \plain returns to it even after \fs40.
        QTest::newRow("fs default") << "x" << "size" << QVariant(12.0);
        QTest::newRow("plain size") << "\\fs40\\plain x" << "size" << QVariant(12.0);
        QTest::newRow("f1") << "\\f1 x" << "family" << QVariant(QStringLiteral("Arial"));
        // Without \f, the header's \deff0 font applies.
        QTest::newRow("deff") << "x" << "family" << QVariant(QStringLiteral("Segoe UI"));
        // A font number absent from the table leaves the family empty instead of failing.
        QTest::newRow("unknown font") << "\\f9 x" << "family" << QVariant(QString());
        QTest::newRow("cf1") << "\\cf1 x" << "color" << QVariant(QStringLiteral("#ff0000"));
        QTest::newRow("cf2") << "\\cf2 x" << "color" << QVariant(QStringLiteral("#0000ff"));
        // \cf0 picks the automatic entry, which charProperty reports as an empty string; an index
        // past the table's two real colours gives the same empty string.
        QTest::newRow("cf0 automatic") << "\\cf1\\cf0 x" << "color" << QVariant(QString());
        QTest::newRow("cf out of table") << "\\cf7 x" << "color" << QVariant(QString());
        // \highlight and \cb both take the background from the same colour table.
        QTest::newRow("highlight") << "\\highlight2 x" << "background"
                                   << QVariant(QStringLiteral("#0000ff"));
        QTest::newRow("cb") << "\\cb1 x" << "background" << QVariant(QStringLiteral("#ff0000"));
    }
    // A font's name is written in the font's character set, whatever the document's page, and
    // stays that name through a save.
    void fontNameInItsCharacterSet_data()
    {
        // The fonts column is a font-table entry for \f1, spliced in after \f0; family is the name
        // that entry must read as.
        QTest::addColumn<QString>("fonts");
        QTest::addColumn<QString>("family");
        QTest::newRow("Japanese") << "{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}"
                                  << QStringLiteral("ＭＳ 明朝");
        QTest::newRow("Chinese") << "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}" << QStringLiteral("宋体");
        QTest::newRow("Cyrillic") << "{\\f1\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}" << QStringLiteral("Ариал");
        // \cpg gives the font a code page directly instead of a character set.
        QTest::newRow("code page") << "{\\f1\\cpg1250 Dvo\\'f8\\'e1k;}" << QStringLiteral("Dvořák");
        // With neither a set nor a page, the name's bytes are read in the document's \ansicpg
        // page.
        QTest::newRow("document's page") << "{\\f1 M\\'fcller;}" << QStringLiteral("Müller");
    }
    // Reads the name once, then writes the document and reads the result back into the same
    // document, which readRtf replaces, so the second check covers how the writer encodes the
    // name.
    void fontNameInItsCharacterSet()
    {
        QFETCH(QString, fonts);
        QFETCH(QString, family);
        // The document's page is 1252 here, so every row other than the last checks that a font's
        // own set wins over it.
        const QString rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}" + fonts
                            + "}\\pard\\f1 x\\par}";
        QTextDocument doc;
        readRtf(doc, rtf);
        QCOMPARE(charProperty(formatOfFirst(doc, u'x'), QStringLiteral("family")).toString(), family);
        readRtf(doc, writeRtf(doc));
        QCOMPARE(charProperty(formatOfFirst(doc, u'x'), QStringLiteral("family")).toString(), family);
    }
    // Each row checks only the format of the first x; the bodies are built so that x is the
    // character whose format is in question.
    void readsCharacterFormat()
    {
        QFETCH(QString, body);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        QTextDocument doc;
        readRtf(doc, field(body));
        QCOMPARE(charProperty(formatOfFirst(doc, u'x'), property), expected);
    }

    // Older boxes write a colour table whose first entry is a real colour, not "automatic".
    void colourTableWithoutAutomaticEntry()
    {
        QTextDocument doc;
        // The table starts directly with \red0, without an empty entry, so \cf0 must be read as
        // that black entry instead of the automatic colour, and \cf1 as red.
        readRtf(doc, QStringLiteral("{\\rtf1{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                                    "\\pard\\plain\\cf0 a\\cf1 b\\par }"));
        // The colour table group adds no text of its own.
        QCOMPARE(doc.toPlainText(), QStringLiteral("ab"));
        QCOMPARE(charProperty(formatOfFirst(doc, u'a'), "color").toString(), QStringLiteral("#000000"));
        QCOMPARE(charProperty(formatOfFirst(doc, u'b'), "color").toString(), QStringLiteral("#ff0000"));
    }

    // Paragraph alignment and indents (twips, 15 per pixel) reach the block format.
    void readsParagraphFormat_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("qc") << "\\qc x" << "align" << QVariant(QStringLiteral("center"));
        QTest::newRow("qr") << "\\qr x" << "align" << QVariant(QStringLiteral("right"));
        QTest::newRow("qj") << "\\qj x" << "align" << QVariant(QStringLiteral("justify"));
        QTest::newRow("pard resets") << "\\qc\\pard x" << "align" << QVariant(QStringLiteral("left"));
        // 720 twips divided by 15 gives 48 pixels; \ri1440 below gives 96.
        QTest::newRow("li") << "\\li720 x" << "left" << QVariant(48.0);
        QTest::newRow("ri") << "\\ri1440 x" << "right" << QVariant(96.0);
        // \fi-360 is a first-line indent of -360 twips, so -24 pixels.
        QTest::newRow("fi") << "\\fi-360\\li360 x" << "first" << QVariant(-24.0);
        // An indent far beyond int range is bounded instead of overflowing: the row expects 2112
        // pixels, which is 31680 twips at 15 per pixel.
        QTest::newRow("huge li bounded") << "\\li999999999999 x" << "left" << QVariant(2112.0);
    }
    void readsParagraphFormat()
    {
        QFETCH(QString, body);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        QTextDocument doc;
        readRtf(doc, field(body));
        // Only the first block is checked, the one formed by the body's paragraph.
        QCOMPARE(blockProperty(doc.firstBlock().blockFormat(), property), expected);
    }

    // Paragraph properties belong to the paragraph that the mark ends, and carry over to the
    // next paragraph until \pard.
    void paragraphPropertiesEndWithTheirParagraph()
    {
        QTextDocument doc;
        // \qc before a ends with a's \par yet carries to b, since no \pard comes between them;
        // \pard before c resets to left.
        readRtf(doc, field(QStringLiteral("\\qc a\\par b\\par\\pard c")));
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(blockProperty(doc.findBlockByNumber(0).blockFormat(), "align").toString(), "center");
        QCOMPARE(blockProperty(doc.findBlockByNumber(1).blockFormat(), "align").toString(), "center");
        QCOMPARE(blockProperty(doc.findBlockByNumber(2).blockFormat(), "align").toString(), "left");
        // Without a closing paragraph mark, the last paragraph still gets its properties.
        readRtf(doc, QStringLiteral("{\\rtf1 \\qr x}"));
        // readRtf replaced the earlier three blocks, so the first block now holds x.
        QCOMPARE(blockProperty(doc.firstBlock().blockFormat(), "align").toString(), "right");
    }

    // The rich-text box's bullets read as one list and write back as bullets.
    void bulletsRoundTrip()
    {
        QTextDocument doc;
        readRtf(doc, QString::fromLatin1(BulletField));
        QCOMPARE(doc.toPlainText(), QStringLiteral("eins\nzwei\ndrei"));
        // Both bullet paragraphs must share one QTextList object, not form two lists of one item
        // each.
        QTextList* list = doc.findBlockByNumber(0).textList();
        QVERIFY(list);
        QCOMPARE(doc.findBlockByNumber(1).textList(), list);
        QVERIFY(!doc.findBlockByNumber(2).textList());
        // A \pnlvlblt bullet level maps to a disc list.
        QCOMPARE(list->format().style(), QTextListFormat::ListDisc);

        // The writer emits the same \pnlvlblt bullet level the field was read with.
        const QString rtf = writeRtf(doc);
        QVERIFY(rtf.contains(QStringLiteral("\\pnlvlblt")));
        QTextDocument again;
        readRtf(again, rtf);
        QCOMPARE(again.toPlainText(), doc.toPlainText());
        QVERIFY(again.findBlockByNumber(0).textList());
        QCOMPARE(again.findBlockByNumber(1).textList(), again.findBlockByNumber(0).textList());
        QVERIFY(!again.findBlockByNumber(2).textList());
        // A second write of the re-read document must match the first exactly, so the writer is
        // stable once it reads its own output.
        QCOMPARE(writeRtf(again), rtf);
    }

    // Numbered paragraphs (\pnlvlbody\pndec) become a decimal list.
    void numberedParagraphs()
    {
        QTextDocument doc;
        // \pntext holds the visible number and is dropped, and \pntxta gives the text after the
        // number. The second paragraph has only \pntext, yet joins the same list, because no \pard
        // follows the first \par.
        readRtf(doc, field(QStringLiteral("{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}a\\par"
                                          "{\\pntext 2.\\tab}b")));
        QCOMPARE(doc.toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(doc.firstBlock().textList());
        QCOMPARE(doc.firstBlock().textList()->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(doc.findBlockByNumber(1).textList(), doc.firstBlock().textList());
    }

    // Each formatting kind the panes apply survives writing and reading (read what we write)
    // and writes back unchanged (write what we read).
    void roundTrip_data()
    {
        // word is a fragment the written RTF must contain for that kind: a control word, a
        // font-table entry, a colour-table entry or an escaped byte.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        // A structured-binding loop over a literal list keeps each kind beside its expected word,
        // and the kind also names the row.
        for (const auto& [kind, word] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"bold", "\\b "}, {"italic", "\\i "}, {"underline", "\\ul "},
                 {"strike", "\\strike "}, {"font", "Arial;"}, {"size", "\\fs28 "},
                 {"color", "\\red255\\green0\\blue0;"}, {"raised", "\\up3 "},
                 {"lowered", "\\dn3 "}, {"bullet", "\\pnlvlblt"}, {"center", "\\qc"},
                 {"right", "\\qr"}, {"indent", "\\li720"}, {"rightIndent", "\\ri1440"},
                 {"hanging", "\\fi-360"}, {"umlaut", "\\'e4"}})
            QTest::newRow(kind) << QString::fromLatin1(kind) << QString::fromLatin1(word);
    }
    void roundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        // The box holds "eins zwei" and "drei" on two lines, so each kind formats only the second
        // word while eins stays plain.
        RichTextBox box;
        box.setText(QStringLiteral("eins zwei\ndrei"));
        // Position 5 is just past "eins ", and length 4 covers zwei.
        box.setSelStart(5);
        box.setSelLength(4);
        if (kind == u"bold")
            box.setSelBold(true);
        else if (kind == u"italic")
            box.setSelItalic(true);
        else if (kind == u"underline")
            box.setSelUnderline(true);
        else if (kind == u"strike")
            box.setSelStrikeThru(true);
        else if (kind == u"font")
            box.setSelFontName(QStringLiteral("Arial"));
        else if (kind == u"size")
            box.setSelFontSize(14);
        else if (kind == u"color")
            box.setSelColor(QColor(255, 0, 0));
        else if (kind == u"raised")
            box.setSelCharOffset(30);
        else if (kind == u"lowered")
            box.setSelCharOffset(-30);
        else if (kind == u"bullet")
            box.setSelBullet(true);
        else if (kind == u"center")
            box.setSelAlignment(RichTextBox::Alignment::Center);
        else if (kind == u"right")
            box.setSelAlignment(RichTextBox::Alignment::Right);
        else if (kind == u"indent")
            box.setSelIndent(720);
        else if (kind == u"rightIndent")
            box.setSelRightIndent(1440);
        else if (kind == u"hanging")
            box.setSelHangingIndent(360);
        else if (kind == u"umlaut")
            box.setSelText(QStringLiteral("zwäi"));

        // Only the kind's own fragment is checked here; on failure the message shows the whole
        // RTF.
        const QString written = box.rtfText();
        QVERIFY2(written.contains(word), qPrintable(written));
        RichTextBox again;
        again.setRtfText(written);
        // Reading the written field must give the same text, and writing it again the same RTF, so
        // nothing is lost or reordered in one cycle.
        QCOMPARE(again.text(), box.text());
        QCOMPARE(again.rtfText(), written);
        // The formatted word and the untouched one read back as they were set.
        for (const int start : {0, 5}) {
            // Start 0 checks eins, which was left plain, and start 5 checks the formatted word;
            // comparing every property makes a format that leaks onto the other word fail too.
            box.setSelStart(start);
            box.setSelLength(4);
            again.setSelStart(start);
            again.setSelLength(4);
            QCOMPARE(again.selBold(), box.selBold());
            QCOMPARE(again.selItalic(), box.selItalic());
            QCOMPARE(again.selUnderline(), box.selUnderline());
            QCOMPARE(again.selStrikeThru(), box.selStrikeThru());
            QCOMPARE(again.selFontName(), box.selFontName());
            QCOMPARE(again.selFontSize(), box.selFontSize());
            QCOMPARE(again.selColor(), box.selColor());
            QCOMPARE(again.selCharOffset(), box.selCharOffset());
            QCOMPARE(again.selBullet(), box.selBullet());
            QCOMPARE(again.selAlignment(), box.selAlignment());
            QCOMPARE(again.selIndent(), box.selIndent());
            QCOMPARE(again.selHangingIndent(), box.selHangingIndent());
            QCOMPARE(again.selRightIndent(), box.selRightIndent());
        }
    }

    // Umlauts and other Windows-1252 letters are stored as lower-case \'hh, never as \u or
    // raw text: the song search finds them only in that form.
    void umlautsWrittenAsLowerCaseHexEscapes()
    {
        RichTextBox box;
        // The text mixes lower- and upper-case umlauts, ß and the euro sign.
        box.setText(QStringLiteral("Mädchen für Öl, Übel, Äpfel, Straße, 5 €"));
        const QString rtf = box.rtfText();
        // Each word must appear exactly as spelled here, its letter escaped with lower-case hex
        // digits.
        for (const char* escaped : {"M\\'e4dchen", "f\\'fcr", "\\'d6l", "\\'dcbel", "\\'c4pfel",
                                    "Stra\\'dfe", "5 \\'80"})
            QVERIFY2(rtf.contains(QLatin1StringView(escaped)), escaped);
        QVERIFY(!rtf.contains(QRegularExpression(QStringLiteral("\\\\u-?[0-9]"))));
        // Every character of the output is ASCII, so letters can appear only as escapes.
        for (const QChar c : rtf)
            QVERIFY(c.unicode() < 0x80);
        // The escapes must decode back to the original text.
        QCOMPARE(rtfToPlainText(rtf), box.text());
    }

    // Characters outside Windows-1252 are written as \uN? (UTF-16 units) and read back.
    void otherCharactersWrittenAsUnicodeEscapes()
    {
        RichTextBox box;
        // The second character is built from UTF-8 bytes and needs two UTF-16 units, as the
        // expected pair of escapes shows.
        const QString text = QStringLiteral("Ω ") + QString::fromUtf8("\xF0\x9F\x98\x80");
        box.setText(text);
        const QString rtf = box.rtfText();
        // Ω is U+03A9, 937 in decimal, followed by ? as its one fallback character.
        QVERIFY(rtf.contains(QStringLiteral("\\u937?")));
        // Each UTF-16 unit above 32767 is written as a signed 16-bit number: -10179 + 65536 =
        // 55357 (0xD83D), a high surrogate, and -8704 + 65536 = 56832 (0xDE00), a low one.
        QVERIFY(rtf.contains(QStringLiteral("\\u-10179?\\u-8704?")));
        QCOMPARE(rtfToPlainText(rtf), text);
    }

    // A field another writer wrote keeps its text, hidden parts and entries, its links, spacing,
    // bullets and numbering when words are typed into it (at its start and its end): the written
    // field reads as before plus the words, writes what it holds (\'hh only for Windows-1252
    // letters and a symbol font's own bytes) and hides what was hidden.
    void keepsOtherWritersFieldsThroughAnEdit_data()
    {
        // rtf is the field as read; written lists fragments that must appear verbatim in the field
        // saved after the edit.
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QStringList>("written"); // pieces the written field holds
        QTest::newRow("WordPad Czech") << QString::fromLatin1(WordPadCzech)
                                       << QStringList{QStringLiteral("Dvo\\u345?\\'e1k"), QStringLiteral("M\\'e4dchen")};
        // A \*\cs7 in the middle of a group is not a destination, so the text after it must
        // survive.
        QTest::newRow("OpenOffice character style")
            << QStringLiteral("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f1\\fcharset0 Times;}}\\pard\\plain{\\loch\\f1\\i0\\*\\cs7\\cf0 "
                              "The quick brown fox}\\par }")
            << QStringList{QStringLiteral("The quick brown fox")};
        // Hidden groups are written back verbatim, including their doubled space and a \par next
        // to them.
        QTest::newRow("hidden text") << QStringLiteral("{\\rtf1 Titel{\\v  geheim}\\par zwei {\\v x}drei{\\v x}vier\\par}")
                                     << QStringList{QStringLiteral("Titel{\\v  geheim}\\par"),
                                                    QStringLiteral("{\\v x}drei{\\v x}vier")};
        // A hidden group right before the closing brace, after the last \par, must still be
        // written.
        QTest::newRow("hidden at the end") << QStringLiteral("{\\rtf1 eins\\par{\\v geheim}}")
                                           << QStringList{QStringLiteral("{\\v geheim}")};
        QTest::newRow("index entry") << QStringLiteral("{\\rtf1 Bach{\\xe {\\v Bach, J. S.}}\\par}")
                                     << QStringList{QStringLiteral("{\\xe {\\v Bach, J. S.}}")};
        // An entry's letters stay the letters they were, whatever page and fallback count the
        // field was written with.
        QTest::newRow("entry in the document's page")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg1250 Bach{\\xe Jan\\'e1\\'e8ek}\\par}")
            << QStringList{QStringLiteral("{\\xe Jan\\'e1\\u269?ek}")};
        QTest::newRow("entry in a font's page")
            << QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 B;}}A{\\tc {\\f1 \\'c4\\'e6}}\\par}")
            << QStringList{QStringLiteral("{\\f1 \\u1044?\\u1078?}")};
        QTest::newRow("entry with two fallback bytes")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\uc2 A{\\xe \\u26481\\'93\\'8c\\'82\\'a0}\\par}")
            << QStringList{QStringLiteral("{\\xe \\u26481?\\u12354?}")};
        // A footnote or endnote is not shown, but a word processor reading the written field
        // still finds it, with its text, where it stood.
        QTest::newRow("Word footnote")
            << QStringLiteral("{\\rtf1\\ansi Bach{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} "
                              "Gro\\'dfe Messe.\\par}und mehr\\par}")
            << QStringList{QStringLiteral("{\\footnote\\pard\\plain{\\super\\chftn} Gro\\'dfe Messe.\\par}")};
        // The endnote sits inside a \super group as \*\footnote; its whole group must be written
        // back unchanged.
        QTest::newRow("OpenOffice endnote")
            << QStringLiteral("{\\rtf1\\ansi Ende{\\super \\chftn{\\*\\footnote \\chftn\\ftnalt\\pard\\plain "
                              "{\\super \\chftn} Nachwort}}\\par}")
            << QStringList{QStringLiteral("{\\*\\footnote \\chftn\\ftnalt\\pard\\plain {\\super \\chftn} Nachwort}")};
        QTest::newRow("footnote in the document's page")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg1250 Dvo\\'f8\\'e1k{\\footnote Jan\\'e1\\'e8ek}\\par}")
            << QStringList{QStringLiteral("Dvo\\u345?\\'e1k"), QStringLiteral("{\\footnote Jan\\'e1\\u269?ek}")};
        // List numbers from \listtext become ordinary text, written as the number, \tab and the
        // paragraph's words.
        QTest::newRow("Word list") << QStringLiteral("{\\rtf1 {\\listtext 1.\\tab}Intro\\par {\\listtext 2.\\tab}Lied\\par}")
                                   << QStringList{QStringLiteral("1.\\tab Intro"), QStringLiteral("2.\\tab Lied")};
        QTest::newRow("Japanese") << QStringLiteral("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 "
                                                    "\\'83\\'65\\'83\\'58\\'83\\'67\\par}")
                                  << QStringList{QStringLiteral("\\u12486?\\u12473?\\u12488?")};
        // Spacing words and the link field are kept. The instruction, including the \'e4 escape
        // inside the quoted address, is written back as read, while the result's inner group is
        // flattened into \fldrslt followed by its words.
        QTest::newRow("WordPad link and spacing")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}{\\colortbl ;\\red0\\green0\\blue255;}"
                              "\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\f0\\fs22 Siehe {{\\field{\\*\\fldinst{HYPERLINK "
                              "\"https://example.org/a?b=1&c=\\'e4\" }}{\\fldrslt{\\ul\\cf1 Beispiel}}}}\\f0\\fs22  und mehr\\par}")
            << QStringList{QStringLiteral("\\sa200\\sl276\\slmult1"),
                           QStringLiteral("{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=1&c=\\'e4\" }}{\\fldrslt \\ul\\cf1 Beispiel}}")};
        // Because the link starts the field, the "Neu " typed at the start lands inside the link's
        // result.
        QTest::newRow("link first") << QStringLiteral("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"https://a.de/\"}{\\fldrslt Anfang}} Rest\\par}")
                                    << QStringList{QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"https://a.de/\"}{\\fldrslt Neu Anfang}} Rest")};
        // The CRLF inside the field group is not written back, and " Neu" typed at the end lands
        // inside the result, since b is the last visible text.
        QTest::newRow("link after a line end") << QStringLiteral("{\\rtf1 a {\\field{\r\n\\*\\fldinst{HYPERLINK \"duckduckgo.com/\"}}{\\fldrslt b}}\\par}")
                                               << QStringList{QStringLiteral("{\\field{\\*\\fldinst{HYPERLINK \"duckduckgo.com/\"}}{\\fldrslt b Neu}}")};
        // A field with an empty result adds no text and is still written back.
        QTest::newRow("field without result") << QStringLiteral("{\\rtf1 Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt }}\\par}")
                                              << QStringList{QStringLiteral("{\\field{\\*\\fldinst PAGE}{\\fldrslt }}")};
        // Paragraph words come back in the writer's own order: first-line, left and right indents,
        // then spacing before, after and between lines.
        QTest::newRow("Word spacing") << QStringLiteral("{\\rtf1 \\pard\\sb120\\sa240\\li720\\fi-360\\ri144\\sl-300\\slmult0 Text\\par}")
                                      << QStringList{QStringLiteral("\\fi-360\\li720\\ri144\\sb120\\sa240\\sl-300\\slmult0")};
        // The list text's bullet and the letter in the symbol font become ordinary characters in
        // the written field, and font numbers in the output need not match the input's.
        QTest::newRow("Word Symbol bullet")
            << QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}{\\f1\\fbidi\\froman\\fcharset2\\fprq2 Symbol;}}"
                              "{\\listtext\\f1 \\u-3913\\'b7\\tab}\\f0 Punkt {\\f1 a}\\par}")
            << QStringList{QStringLiteral("Neu \\'95\\tab \\f1 Punkt \\f0 \\u945? Neu")};
        // Here the symbol font's bytes stay bytes in a \fcharset2 font, which the writer numbers 2
        // in its own table.
        QTest::newRow("WordPad Wingdings bullets")
            << QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}}\\pard{\\pntext\\f1\\'a7\\tab}"
                              "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'a7}}\\fi-360\\li720 eins\\par}")
            << QStringList{QStringLiteral("\\fcharset2 Wingdings;"), QStringLiteral("{\\pntext\\f2 \\'a7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb \\'a7}}")};
        // Roman numbering keeps its \pnucrm style and the period after the number, and the second
        // paragraph's \pntext is written with its own number.
        QTest::newRow("Roman numbers") << QStringLiteral("{\\rtf1 \\pard{\\pntext I.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1"
                                                         "\\pnucrm{\\pntxta.}}eins\\par{\\pntext II.\\tab}zwei\\par}")
                                       << QStringList{QStringLiteral("II.\\tab}"), QStringLiteral("\\pnucrm{\\pntxta .}")};
        // The starting number and the text before and after the number all survive.
        QTest::newRow("numbers from 3 in parentheses")
            << QStringLiteral("{\\rtf1 \\pard{\\pntext (3)\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxtb (}{\\pntxta )}}eins\\par}")
            << QStringList{QStringLiteral("(3)\\tab}"), QStringLiteral("\\pnstart3\\pndec{\\pntxtb (}{\\pntxta )}")};
        QTest::newRow("TextEdit Japanese")
            << QStringLiteral("{\\rtf1\\mac\\ansicpg10001\\cocoartf102{\\fonttbl\\f0\\fnil\\fcharset78 Osaka;}\\f0\\fs24 \\cf0 "
                              "\\'83V\\'83\\'93\\'83Z\\'83T\\'81[\\'83o\\'81[}")
            << QStringList{QStringLiteral("\\u12471?\\u12531?\\u12475?\\u12469?\\u12540?\\u12496?\\u12540?")};
        // Characters from U+0080 to U+00FF in the source are taken as raw bytes of the document's
        // page, like \'hh escapes.
        QTest::newRow("raw bytes in 1251") << QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8\xe2\xe5\xf2\\par}")
                                           << QStringList{QStringLiteral("\\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090?")};
        // A hidden group holding a \par hides that paragraph end too, and is written back together
        // with the text that follows.
        QTest::newRow("hidden paragraph") << QStringLiteral("{\\rtf1 eins\\par{\\v versteckt\\par}zwei\\par}")
                                          << QStringList{QStringLiteral("{\\v versteckt\\par}zwei")};
        // An optional hyphen is written as a group of its own.
        QTest::newRow("optional hyphen") << QStringLiteral("{\\rtf1 Beet\\-hoven\\par}") << QStringList{QStringLiteral("Beet{\\-}hoven")};
    }
    void keepsOtherWritersFieldsThroughAnEdit()
    {
        QFETCH(QString, rtf);
        QFETCH(QStringList, written);
        RichTextBox box;
        box.setRtfText(rtf);
        // The expected visible text comes from the plain-text reader, so the box must agree with
        // it before any edit.
        const QString before = rtfToPlainText(rtf);
        QCOMPARE(box.text(), before);
        // Typing at the end comes first, so before.size() is still the end; had the start been
        // typed into first, that position would fall short of the end.
        box.setSelStart(int(before.size()));
        box.setSelText(QStringLiteral(" Neu"));
        box.setSelStart(0);
        box.setSelText(QStringLiteral("Neu "));
        const QString saved = box.rtfText();
        for (const QString& piece : written)
            QVERIFY2(saved.contains(piece), qPrintable(saved));
        // The visible text must be exactly the old text with the two typed words around it.
        QCOMPARE(rtfToPlainText(saved), QStringLiteral("Neu ") + before + QStringLiteral(" Neu"));
        // Every saved character is ASCII, including those from other pages.
        for (const QChar c : saved)
            QVERIFY(c.unicode() < 0x80);
        RichTextBox again;
        again.setRtfText(saved);
        // Reading the saved field and writing it again must give the same RTF.
        QCOMPARE(again.rtfText(), saved);
    }

    // Raised and lowered text ends with its paragraph, so that a reader that takes a paragraph
    // alone (a paste into another program) does not raise what follows.
    void raisedTextEndsWithItsParagraph()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat raised;
        raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        // x is superscript, then a new block starts, then y follows with an empty format.
        cursor.insertText(QStringLiteral("x"), raised);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("y"), QTextCharFormat());
        const QString rtf = writeRtf(doc);
        // \nosupersub must follow \super and come before the first paragraph end, so the raise
        // closes inside x's paragraph.
        const qsizetype super = rtf.indexOf(QStringLiteral("\\super"));
        QVERIFY(super >= 0);
        QVERIFY2(rtf.indexOf(QStringLiteral("\\nosupersub")) > super, qPrintable(rtf));
        QVERIFY2(rtf.indexOf(QStringLiteral("\\nosupersub")) < rtf.indexOf(QStringLiteral("\\par\r\n")), qPrintable(rtf));
        // Closing the raise must not change the text: x and y stay on two lines.
        QCOMPARE(rtfToPlainText(rtf), QStringLiteral("x\ny"));
    }

    // \uN with its \uc skip count, negative values and group ends.
    void readsUnicodeEscapes_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("euro") << "\\u8364?" << QStringLiteral("€");
        QTest::newRow("skip one") << "\\u228?x" << QStringLiteral("äx");
        // A \'hh escape counts as one fallback character.
        QTest::newRow("hex fallback") << "\\u228\\'e4x" << QStringLiteral("äx");
        QTest::newRow("uc0") << "\\uc0\\u228 x" << QStringLiteral("äx");
        QTest::newRow("uc2") << "\\uc2\\u228\\'e4\\'e4x" << QStringLiteral("äx");
        QTest::newRow("uc2 text") << "{\\uc2\\u228 ab}c" << QStringLiteral("äc");
        // A group boundary stops skipping, so x inside the new group shows although one fallback
        // was still due.
        QTest::newRow("group ends skip") << "\\u228{x}" << QStringLiteral("äx");
        // Negative values wrap into 16 bits: -3913 + 65536 = 61623, which is 0xF0B7.
        QTest::newRow("negative") << "\\u-3913?" << QString(QChar(0xF0B7));
        QTest::newRow("surrogates") << "\\u-10179?\\u-8704?" << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("zero ignored") << "\\u0?x" << QStringLiteral("x");
        QTest::newRow("control dropped") << "a\\u10?b\\'0dc" << QStringLiteral("abc");
    }
    void readsUnicodeEscapes()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const QString rtf = field(body);
        QTextDocument doc;
        readRtf(doc, rtf);
        // The document reader and the plain-text reader must give the same result for each row.
        QCOMPARE(doc.toPlainText(), expected);
        QCOMPARE(rtfToPlainText(rtf), expected);
    }

    // The grid's plain text: only visible text, the same as the document shows.
    void plainText_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("expected");
        // Line ends in the source are not text; each \par ends a line, and the last \par adds no
        // empty line after it.
        QTest::newRow("rich edit") << QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}\r\n"
            "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\f0\\fs20 1. Intro\\par\r\n"
            "2. Lied\\par\r\n}\r\n") << QStringLiteral("1. Intro\n2. Lied");
        // \line gives a line break and \tab a tab.
        QTest::newRow("line and tab") << "{\\rtf1 a\\line b\\tab c}" << "a\nb\tc";
        // Escaped braces and backslash become the characters themselves.
        QTest::newRow("escapes") << "{\\rtf1 \\{x\\} \\\\}" << "{x} \\";
        QTest::newRow("hex") << "{\\rtf1 M\\'e4dchen \\'80}" << QStringLiteral("Mädchen €");
        QTest::newRow("upper-case hex") << "{\\rtf1 M\\'E4dchen}" << QStringLiteral("Mädchen");
        QTest::newRow("nbsp") << "{\\rtf1 a\\~b}" << "a b";
        QTest::newRow("empty") << "{\\rtf1 }" << "";
        // Two \par in a row give an empty line; a trailing empty paragraph shows as one \n at the
        // end.
        QTest::newRow("empty paragraph") << "{\\rtf1 a\\par\\par b\\par}" << "a\n\nb";
        QTest::newRow("trailing empty paragraph") << "{\\rtf1 a\\par\\par}" << "a\n";
        // Pictures and objects show as the marks [Bild] and [Objekt], never their data.
        QTest::newRow("picture") << "{\\rtf1 a{\\pict\\wmetafile8 0102ab}b}" << "a[Bild]b";
        QTest::newRow("object") << "{\\rtf1 a{\\object{\\*\\objdata 01}{\\result{\\pict 00}}}b}" << "a[Objekt]b";
        // A picture given both as \shppict and as its \nonshppict alternative shows once.
        QTest::newRow("word picture once") << "{\\rtf1 a{\\*\\shppict{\\pict 01}}{\\nonshppict{\\pict 02}}b}"
                                           << "a[Bild]b";
        QTest::newRow("bullets") << QString::fromLatin1(BulletField) << "eins\nzwei\ndrei";
        QTest::newRow("field") << "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt Seite}}}"
                               << "Seite";
        // A \* group with an unknown word is skipped, while an unknown word without \* leaves its
        // group's text visible.
        QTest::newRow("ignorable") << "{\\rtf1 a{\\*\\foo b}c}" << "ac";
        QTest::newRow("unknown word") << "{\\rtf1 a\\foo123 b}" << "ab";
        QTest::newRow("unknown destination shows") << "{\\rtf1 a{\\foo b}c}" << "abc";
        // \bin3 takes the next three characters as data: after the delimiter space, "}}{" is
        // skipped, then "}" closes the blob group and b shows.
        QTest::newRow("binary") << "{\\rtf1 a{\\*\\blob\\bin3 }}{}b}" << "ab";
        // Text after the top group closes is still read.
        QTest::newRow("after early end") << "{\\rtf1 a}b\\par c}" << "ab\nc";
        // Blank lines, a stray closing brace and a NUL after the end add nothing.
        QTest::newRow("blanks after end") << QStringLiteral("{\\rtf1 a}\r\n}") + QChar(0) << "a";
        // An unclosed field is read to its end.
        QTest::newRow("unclosed") << "{\\rtf1 a{\\b b" << "ab";
        QTest::newRow("source line ends") << "{\\rtf1 a\r\nb}" << "ab";
        // A backslash before a line feed acts as a paragraph end.
        QTest::newRow("backslash line end") << "{\\rtf1 a\\\nb}" << "a\nb";
        QTest::newRow("leading blanks") << "  \r\n{\\rtf1 x}" << "x";
        // \cell adds a tab and \row a line end, so a row of two cells gives a, tab, b, tab.
        QTest::newRow("table") << "{\\rtf1 \\trowd a\\cell b\\cell\\row c}" << "a\tb\t\nc";
        QTest::newRow("specials") << "{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}"
                                  << QStringLiteral("—–‘’“”•");
        QTest::newRow("font and colour tables") << field(QStringLiteral("x")) << "x";
        QTest::newRow("stylesheet and info") << "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}x}" << "x";
        // Bytes are characters of the font's code page, else of the document's.
        QTest::newRow("font's character set") << QString::fromLatin1(WordPadCzech) << QStringLiteral("Dvořák Mädchen");
        QTest::newRow("document's code page") << "{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e9}" << QStringLiteral("Šé");
        QTest::newRow("font without character set")
            << "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\'c4\\'e6}" << QStringLiteral("Дж");
        // \deff1 makes font 1 apply before any \f, so the first byte is read in its set and the
        // second, after \f0, in font 0's.
        QTest::newRow("default font's page")
            << "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset238 B;}}\\'f8\\f0\\'f8}" << QStringLiteral("řø");
        QTest::newRow("Cyrillic font") << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f1\\'c4\\'e6}"
                                       << QStringLiteral("Дж");
        QTest::newRow("Japanese") << "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'b1\\'82\\'f1}"
                                  << QStringLiteral("こん");
        // In page 932 a lead-byte escape may be followed by its trail byte as a plain character,
        // and the pair forms one character.
        QTest::newRow("second byte as itself") << "{\\rtf1\\ansi\\ansicpg932 \\'83e\\'83Xx}" << QStringLiteral("テスx");
        QTest::newRow("Chinese") << "{\\rtf1\\ansi\\ansicpg936 \\'b2\\'e2\\'ca\\'d4}" << QStringLiteral("测试");
        QTest::newRow("Korean") << "{\\rtf1{\\fonttbl{\\f0\\fcharset129 Gulim;}}\\f0\\'c7\\'d1}" << QStringLiteral("한");
        QTest::newRow("Traditional Chinese") << "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}" << QStringLiteral("中");
        // A lead byte whose trail is cut off by a control word is dropped.
        QTest::newRow("lead byte cut off") << "{\\rtf1\\ansi\\ansicpg932 \\'82\\b x}" << "x";
        // Text in a \fcharset2 font the reader has a map for becomes Unicode characters, both from
        // letters and from bytes; after \f0 the same letter a stays a.
        QTest::newRow("Symbol font") << "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 a\\'62\\'b7\\u945?\\f0 a}"
                                     << QStringLiteral("αβ•αa");
        QTest::newRow("Wingdings") << "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Wingdings;}}\\f1 a\\'a7\\u61548?\\'9f\\'b0}"
                                   << QStringLiteral("♋▪●•") + QChar(0xF0B0);
        QTest::newRow("Zapf Dingbats") << "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Zapf Dingbats;}}\\f1 4n\\'a8}"
                                       << QStringLiteral("✔■♣");
        // A symbol font the reader knows by name is mapped even when declared with \fcharset0.
        QTest::newRow("Symbol declared Western") << "{\\rtf1{\\fonttbl{\\f1\\froman\\fcharset0 Symbol;}}{\\f1\\uc0\\u61537\\'95\\u183}}"
                                                 << QStringLiteral("α••");
        // In a symbol font the reader has no map for, letters stay as they are.
        QTest::newRow("other symbol fonts") << "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Webdings;}}\\f1 a}" << "a";
        QTest::newRow("Word's private Symbol bullet") << "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\listtext\\f1 \\u-3913\\'b7\\tab}x}"
                                                      << QStringLiteral("•\tx");
        // "\\*" marks a destination only where it opens a group.
        QTest::newRow("character style in text") << "{\\rtf1 {\\b\\*\\cs7 quick} fox}" << "quick fox";
        // A word the reader knows and that names no destination is read, "\\*" or not.
        QTest::newRow("character style opening a group") << "{\\rtf1 a {\\*\\cs15\\b quick} fox}" << "a quick fox";
        // The \* before \b does not hide the group, so b shows.
        QTest::newRow("known word after star") << "{\\rtf1 a{\\*\\b b}c}" << "abc";
        // Hidden text and index and contents entries are not shown.
        QTest::newRow("hidden") << "{\\rtf1 a{\\v b}c\\v d\\v0 e}" << "ace";
        QTest::newRow("entries") << "{\\rtf1 a{\\xe {Stichwort}}b{\\tc Inhalt}c}" << "abc";
        // Word's list numbers for readers without lists, unless the paragraph numbers itself.
        QTest::newRow("list numbers") << "{\\rtf1 {\\listtext 1.\\tab}eins\\par {\\listtext 2.\\tab}zwei\\par}"
                                      << "1.\teins\n2.\tzwei";
        QTest::newRow("list bullet in Symbol")
            << "{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\listtext\\f1 \\'b7\\tab}eins\\par}" << QStringLiteral("•\teins");
        // When a \pn group numbers the paragraph itself, the \listtext numbers are dropped.
        QTest::newRow("list numbers beside a list") << "{\\rtf1 {\\listtext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}eins\\par}"
                                                    << "eins";
        // Nested-table cell ends become tabs, while nested table properties and the \nonesttables
        // alternative give no text.
        QTest::newRow("nested table") << "{\\rtf1 a\\nestcell b\\nestcell{\\*\\nesttableprops\\nestrow}{\\nonesttables x}c}"
                                      << "a\tb\tc";
        // \column and \softline each end a line.
        QTest::newRow("column and soft line") << "{\\rtf1 a\\column b\\softline c}" << "a\nb\nc";
        // Old Mac pages, by the document and by a font's character set, and raw bytes of a page.
        QTest::newRow("Mac Roman") << "{\\rtf1\\mac M\\'8adchen}" << QStringLiteral("Mädchen");
        // Page 10001 with a font of set 78 reads double bytes as in the TextEdit row above.
        QTest::newRow("Mac Japanese")
            << "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fnil\\fcharset78 Osaka;}}\\f0 \\'83V\\'83\\'93\\'83Z\\'83T\\'81[\\'83o\\'81[}"
            << QStringLiteral("シンセサーバー");
        QTest::newRow("Mac Cyrillic font") << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset89 Geneva CY;}}\\f0 \\'8f\\'f0\\'e8\\'e2\\'e5\\'f2}"
                                           << QStringLiteral("Привет");
        // The \mac page given by \ansicpg10081 decides how the bytes read.
        QTest::newRow("Mac Turkish") << "{\\rtf1\\mac\\ansicpg10081 \\'dcstanbul \\'de}" << QStringLiteral("İstanbul Ş");
        // Characters from U+0080 to U+00FF in the source act as raw bytes of page 1251.
        QTest::newRow("raw bytes in 1251") << QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8\xe2\xe5\xf2!}")
                                           << QStringLiteral("Привет!");
        QTest::newRow("raw double bytes in 932") << QStringLiteral("{\\rtf1\\ansi\\ansicpg932 \x83\x65\x83X\x83g}")
                                                 << QStringLiteral("テスト");
        // A field shows its result, never its instruction.
        QTest::newRow("link") << "{\\rtf1 Siehe {\\field{\\*\\fldinst{HYPERLINK \"https://x.de/\"}}{\\fldrslt{\\ul Seite}}} an}"
                              << "Siehe Seite an";
        // A \fldinst group without \* is still skipped.
        QTest::newRow("instruction without star") << "{\\rtf1 {\\field{\\fldinst HYPERLINK \"u\"}{\\fldrslt Text}}}" << "Text";
        QTest::newRow("hidden paragraph") << "{\\rtf1 eins\\par{\\v versteckt\\par}zwei\\par}" << "eins\nzwei";
        QTest::newRow("optional hyphen") << "{\\rtf1 Beet\\-hoven}" << "Beethoven";
        // 300 opening braces go past the reader's nesting bound; the \* group there is still
        // skipped, and a, c and the d after all groups close still show.
        QTest::newRow("ignorable past the depth bound")
            << QStringLiteral("{\\rtf1 ") + QString(300, u'{') + QStringLiteral("a{\\*\\foo b}c") + QString(300, u'}')
                   + QStringLiteral("d}")
            << "acd";
    }
    void plainText()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, expected);
        // Every row is RTF, including the one with leading blanks, so isRtf must accept it.
        QVERIFY(isRtf(rtf));
        QCOMPARE(rtfToPlainText(rtf), expected);
        QTextDocument doc;
        readRtf(doc, rtf);
        QCOMPARE(doc.toPlainText(), expected);
        // A cut text is the start of the whole one, at every length.
        for (qsizetype n = 0; n <= expected.size() + 1; ++n)
            QCOMPARE(rtfToPlainText(rtf, n), expected.left(n));
        // A limit of -1 means no limit.
        QCOMPARE(rtfToPlainText(rtf, -1), expected);
    }

    // A picture or object the box cannot show survives an edit elsewhere in the field: its
    // group is written back where its mark stood. A mark the user typed into stays text.
    void keepsPicturesThroughEdits_data()
    {
        // gruppe is a group the box shows as the mark marke; the written field must contain each
        // group spelled exactly as read.
        QTest::addColumn<QString>("gruppe");
        QTest::addColumn<QString>("marke");
        QTest::newRow("picture") << "{\\pict\\wmetafile8\\picw100\\pich50 0102ab\r\nff}" << "[Bild]";
        QTest::newRow("object") << "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 01}{\\result{\\pict 00}}}"
                                << "[Objekt]";
        QTest::newRow("word picture") << "{\\*\\shppict{\\pict\\pngblip 89504e47}}" << "[Bild]";
        // The \bin4 data holds braces that must not count as group ends.
        QTest::newRow("braces in binary") << "{\\pict\\bin4 {}{}}" << "[Bild]";
    }
    void keepsPicturesThroughEdits()
    {
        QFETCH(QString, gruppe);
        QFETCH(QString, marke);
        // The group is placed twice in a row between "vor " and " nach".
        const QString feld = QStringLiteral("{\\rtf1 vor ") + gruppe + gruppe + QStringLiteral(" nach\\par}");
        QTextDocument doc;
        readRtf(doc, feld);
        QCOMPARE(doc.toPlainText(), QStringLiteral("vor ") + marke + marke + QStringLiteral(" nach"));
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        // Typing at the end, away from both marks, must keep both groups.
        c.insertText(QStringLiteral("!"));
        const QString geschrieben = writeRtf(doc);
        // count matches only the exact spelling, so the groups come back character for character,
        // including the CRLF inside the picture data.
        QCOMPARE(geschrieben.count(gruppe), 2);
        readRtf(doc, geschrieben);
        QCOMPARE(doc.toPlainText(), QStringLiteral("vor ") + marke + marke + QStringLiteral(" nach!"));

        // Typed into the first mark: that one is text now, the second picture stays.
        c = QTextCursor(&doc);
        // "vor " takes 4 positions, so 6 is two characters into the first mark, and the x goes
        // between the mark's first two characters and the rest.
        c.setPosition(6);
        c.insertText(QStringLiteral("x"));
        const QString danach = writeRtf(doc);
        // The edited mark is now plain text, so only the second group is written.
        QCOMPARE(danach.count(gruppe), 1);
        readRtf(doc, danach);
        QCOMPARE(doc.toPlainText(), QStringLiteral("vor ") + marke.left(2) + QStringLiteral("x") + marke.mid(2) + marke
                                        + QStringLiteral(" nach!"));
    }

    // A field stored as plain text by an older program reads as that text.
    void nonRtfIsPlainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Hallo Welt" << "Hallo Welt";
        // CRLF and a lone CR both become \n.
        QTest::newRow("line ends") << "a\r\nb\rc" << "a\nb\nc";
        // RTF not at the very start, or with an upper-case RTF word, is not recognised as RTF.
        QTest::newRow("rtf later") << "x {\\rtf1 y}" << "x {\\rtf1 y}";
        QTest::newRow("upper case") << "{\\RTF1 y}" << "{\\RTF1 y}";
        QTest::newRow("empty") << "" << "";
        // Escapes in plain text stay as written.
        QTest::newRow("umlauts") << QStringLiteral("Mädchen \\'e4") << QStringLiteral("Mädchen \\'e4");
    }
    void nonRtfIsPlainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QVERIFY(!isRtf(text));
        QCOMPARE(rtfToPlainText(text), expected);
        QTextDocument doc;
        readRtf(doc, text);
        QCOMPARE(doc.toPlainText(), expected);
        // Reading plain text also leaves the document unmodified.
        QVERIFY(!doc.isModified());
    }

    // Plain text becomes a field that reads back as the same lines in the panes' font.
    void plainTextToRtfRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lines") << "eins\nzwei" << "eins\nzwei";
        // Braces and backslashes must be escaped so they read back as text.
        QTest::newRow("markup characters") << "a{b}c\\d" << "a{b}c\\d";
        QTest::newRow("umlaut") << QStringLiteral("Mädchen") << QStringLiteral("Mädchen");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("trailing line end") << "x\n" << "x\n";
        QTest::newRow("crlf") << "a\r\nb" << "a\nb";
        // Text that looks like RTF is escaped, not embedded.
        QTest::newRow("looks like rtf") << "{\\rtf1 x}" << "{\\rtf1 x}";
    }
    void plainTextToRtfRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString rtf = plainTextToRtf(text);
        QVERIFY(isRtf(rtf));
        // The field uses the panes' font at \fs20, which reads back as 10 points.
        QVERIFY(rtf.contains(QStringLiteral("Segoe UI;")));
        QVERIFY(rtf.contains(QStringLiteral("\\fs20 ")));
        QCOMPARE(rtfToPlainText(rtf), expected);
        QTextDocument doc;
        readRtf(doc, rtf);
        QCOMPARE(doc.toPlainText(), expected);
        // The first character's size must be 10.0; an empty text has no character, so
        // formatOfFirst gives a default format whose size is 0.
        QCOMPARE(formatOfFirst(doc, expected.isEmpty() ? QChar() : expected.at(0)).fontPointSize(),
                 expected.isEmpty() ? 0.0 : 10.0);
    }

    // Reading replaces what the document held and leaves it unmodified without undo history.
    void readReplacesContentAndClearsHistory()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("alt"));
        // The insert marks the document modified and records an undo step, so the later checks
        // show that readRtf clears both.
        QTextCursor(&doc).insertText(QStringLiteral("x"));
        QVERIFY(doc.isModified());
        readRtf(doc, field(QStringLiteral("neu")));
        // Only the new field's text remains, with nothing of the old text or the insert.
        QCOMPARE(doc.toPlainText(), QStringLiteral("neu"));
        QVERIFY(!doc.isModified());
        QVERIFY(!doc.isUndoAvailable());
    }
};

// Hands a new test object to the caller, which owns it through the unique_ptr.
std::unique_ptr<QObject> makeRtfCodecTest()
{
    return std::make_unique<RtfCodecTest>();
}

#include "tst_rtfcodec.moc"
