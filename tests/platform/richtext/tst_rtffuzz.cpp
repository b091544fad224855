/*
 * Runs hand-made hostile RTF, random text and mutated seed documents through checkInvariants,
 * which reads each input into a QTextDocument and checks it against the other entry points. The
 * document text must equal rtfToPlainText, the quick search must agree with folded containment in
 * that text, and one write-read-write cycle must give the same text and the same bytes. Random
 * inputs come from a generator with a fixed seed, so every run of the 20000-step loop sees the
 * same inputs. checkInvariants sits outside the anonymous namespace because the corpus test calls
 * it as well.
 */
#include "platform/richtext/PlainTextSearch.h"
#include "platform/jet/SearchFold.h"
#include "platform/richtext/Rtf.h"
#include "tests/platform/richtext/RichTextTests.h"

#include <QRandomGenerator>
#include <QStringMatcher>
#include <QTextDocument>
#include <QtTest>

using namespace klang::richtext;

namespace {

// Starting documents for mutated(); each is well-formed RTF that exercises several reader paths,
// so small edits land near real control words rather than in noise.
const char* const Seeds[] = {
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}{\\f1\\fswiss Arial;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\qc\\li720\\ri100\\fi-360\\f0\\fs20 "
    "M\\'e4dchen \\b fett\\b0  \\i kursiv\\i0  \\ul unter\\ulnone  \\strike weg\\strike0 "
    "\\up3 hoch\\up0 \\dn3 tief\\dn0 \\cf1 rot\\cf0\\line\\tab\\u8364?\\par}",
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
    "eins\\par{\\pntext\\f1\\'B7\\tab}zwei\\par\\pard drei{\\pict\\wmetafile8 0102}"
    "{\\*\\generator x}{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt Link}}\\par}",
    "{\\rtf1 \\uc2\\u-3913\\'b7\\'b7{\\super x}\\sub y\\nosupersub\\highlight1 z\\bin3 {}}\\{\\}\\\\}",
    // other writers: code pages, double bytes, the Symbol font, hidden text, entries, list text
    "{\\rtf1\\ansi\\ansicpg932\\deff1{\\fonttbl{\\f0\\fcharset238 A;}{\\f1\\fcharset128 B;}{\\f2\\fcharset2 Symbol;}}"
    "\\f1 \\'83e\\'82\\'b1{\\f0 \\'f8}{\\f2 a\\'b7}{\\v geheim}{\\xe {x}}{\\b\\*\\cs7 y}"
    "{\\listtext 1.\\tab}z\\nestcell\\nestrow\\column\\softline\\par}",
    // links, spacing, symbol fonts and numbering, Mac pages, hidden paragraphs, optional hyphens
    "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fcharset78 Osaka;}{\\f1\\fcharset2 Wingdings;}{\\f2\\fcharset2 Symbol;}}"
    "\\pard\\sb120\\sa200\\sl276\\slmult1{\\pntext\\f1\\'a7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'a7}}\\f0 \\'83V"
    "{\\field{\\*\\fldinst{HYPERLINK \"https://a.de/\\'e4\" \\\\o \"t\"}}{\\fldrslt{\\ul L\\'81[nk}}}\\par"
    "{\\v weg\\par}\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4{\\pntxtb (}{\\pntxta )}}Beet\\-hoven "
    "{\\f2\\u61623\\'b7 a}\\sl-300 \\'e0{\\field{\\*\\fldinst PAGE}{\\fldrslt }}\\par}",
};

// The quick search's matcher finds a text exactly where the scanner's text holds it: fixed
// texts (folding, hidden parts, breaks, marks) and pieces of the field's own text in the other
// case.
void checkSearch(const QString& input, const QString& text)
{
    // Fixed needles cover case folding, blanks, line breaks and marks that the scanner may hide or
    // turn into other text.
    QStringList needles = {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("x"), QStringLiteral("herz"),
                           QStringLiteral("segoe"), QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("[bild]"),
                           QStringLiteral("a b"), QStringLiteral("aab"), QStringLiteral("ä"),
                           QStringLiteral("Ä Ö"), QStringLiteral("straße"), QStringLiteral("ſ"), QStringLiteral("\u00a0")};
    // Adds twelve needles cut from the text itself, at a third and at a half of it, 1, 3 and 7
    // units long, in upper and lower case; near the end or in empty text they come out short or
    // empty.
    for (const qsizetype from : {text.size() / 3, text.size() / 2}) {
        for (const qsizetype length : {1, 3, 7})
            needles << text.mid(from, length).toUpper() << text.mid(from, length).toLower();
    }
    // Input that is not RTF is searched as it stands, so the expected answer comes from the raw
    // input instead of the document text.
    const QString visible = isRtf(input) ? text : input;
    for (const QString& needle : std::as_const(needles)) {
        // An empty needle has no defined answer, and short texts produce empty cuts at 249.
        if (needle.isEmpty())
            continue;
        const bool expected = klang::jet::containsFolded(visible, klang::jet::foldedForSearch(needle));
        QVERIFY2(PlainTextSearch(needle).foundIn(input) == expected, qPrintable(needle));
    }
}

QString randomInput(QRandomGenerator& rng)
{
    // The last element is the terminating zero, which the bounded() call at 270 leaves out by
    // subtracting one from std::size.
    static const char16_t Alphabet[] = u"{}\\\\\\'*;?-0123456789abfiu \r\n\tx\u00e4\u20ac";
    // Between 0 and 199 characters follow the RTF header.
    const int length = int(rng.bounded(200));
    QString s = QStringLiteral("{\\rtf1 ");
    for (int i = 0; i < length; ++i) {
        // About one character in four is any UTF-16 unit, lone surrogates included; the rest are
        // drawn from the RTF-heavy alphabet.
        if (rng.bounded(4) == 0)
            s.append(QChar(char16_t(rng.bounded(0x10000)))); // any UTF-16 unit
        else
            s.append(QChar(Alphabet[rng.bounded(int(std::size(Alphabet)) - 1)]));
    }
    return s;
}

QString mutated(QRandomGenerator& rng)
{
    QString s = QString::fromLatin1(Seeds[rng.bounded(int(std::size(Seeds)))]);
    // Each insert is a fragment a reader must survive: an unbalanced brace, a truncated escape, or
    // a number far beyond any int.
    static const char* const Inserts[] = {"{", "}", "\\", "\\'", "\\'4", "\\u", "\\u-99999999999",
                                          "\\uc9", "\\bin99999999", "\\fs99999999999999999",
                                          "\\*", "{\\*\\pn", "\\par", "\\pard", "\\cf999", "\\f-5"};
    // One to six edits per input.
    const int edits = 1 + int(rng.bounded(6));
    // Removals can shrink the string to nothing; the loop then stops, because bounded() needs a
    // size above zero.
    for (int e = 0; e < edits && !s.isEmpty(); ++e) {
        const int pos = int(rng.bounded(int(s.size())));
        switch (rng.bounded(3)) {
        case 0:
            // Removes one to eight units; a count past the end only shortens the string.
            s.remove(pos, 1 + int(rng.bounded(8)));
            break;
        case 1:
            s.insert(pos, QLatin1StringView(Inserts[rng.bounded(int(std::size(Inserts)))]));
            break;
        default:
            // Replaces one unit with any value from 0 to 255, control characters included.
            s[pos] = QChar(char16_t(rng.bounded(0x100)));
            break;
        }
    }
    return s;
}

} // namespace

// The same document object may be passed in again for every input, as the loop at 364 does.
void checkInvariants(QTextDocument& doc, const QString& input)
{
    readRtf(doc, input);
    const QString text = doc.toPlainText();
    // The direct text extractor and the full reader must produce identical text.
    QCOMPARE(rtfToPlainText(input), text);
    checkSearch(input, text);
    const QString written = writeRtf(doc);
    QVERIFY(isRtf(written));
    readRtf(doc, written);
    QCOMPARE(doc.toPlainText(), text);
    // The second write must match the first byte for byte, so writing what was read is stable
    // after a single cycle.
    QCOMPARE(writeRtf(doc), written);
}

class RtfFuzzTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Shapes that break naive readers: deep nesting, stray braces, huge numbers, truncated
    // escapes, binary junk.
    void hostileInput_data()
    {
        QTest::addColumn<QString>("input");
        // 200000 opening braces, none of them closed, with the input ending straight after the
        // text.
        QTest::newRow("deep nesting") << QStringLiteral("{\\rtf1 ") + QString(200000, u'{') + "x";
        QTest::newRow("deep balanced")
            << QStringLiteral("{\\rtf1 ") + QString(5000, u'{') + "\\b x" + QString(5000, u'}') + "y}";
        QTest::newRow("stray closing") << QStringLiteral("{\\rtf1 x") + QString(100000, u'}');
        QTest::newRow("huge numbers")
            << "{\\rtf1\\fs999999999999999999999\\li-99999999999999\\up99999999 \\u99999999999 x}";
        QTest::newRow("huge bin") << "{\\rtf1 a\\bin999999999999 b}";
        QTest::newRow("negative bin") << "{\\rtf1 a\\bin-5 b}";
        QTest::newRow("huge uc") << "{\\rtf1\\uc99999\\u65 abc}";
        QTest::newRow("truncated hex") << "{\\rtf1 a\\'4";
        QTest::newRow("bad hex") << "{\\rtf1 a\\'zzb}";
        QTest::newRow("trailing backslash") << "{\\rtf1 a\\";
        QTest::newRow("trailing u") << "{\\rtf1 a\\u";
        QTest::newRow("long word") << QStringLiteral("{\\rtf1 \\") + QString(100000, u'a') + " x}";
        QTest::newRow("long number") << QStringLiteral("{\\rtf1 \\fs") + QString(100000, u'9') + " x}";
        // The explicit length keeps the NUL bytes that a call without a length would stop at.
        QTest::newRow("nul bytes") << QString::fromLatin1("{\\rtf1 a\0b\0\0}", 12);
        QTest::newRow("huge font table")
            << QStringLiteral("{\\rtf1{\\fonttbl") + QString(20000, u'x') + "}x}";
        QTest::newRow("colour without end") << "{\\rtf1{\\colortbl\\red999\\green-3\\blue300";
        QTest::newRow("frame marks") << QStringLiteral("{\\rtf1 a\\u-560?\\u-559?\\u8233?b\uFFFCc}");
        QTest::newRow("pn nesting") << "{\\rtf1{\\*\\pn{\\*\\pn{\\*\\pn\\pnlvlblt}}}x\\par y}";
        QTest::newRow("only open") << "{\\rtf";
        QTest::newRow("folding into ASCII") << QStringLiteral("{\\rtf1 \\u383?\\u8490? HeR{\\b Z}}");
        QTest::newRow("hidden and broken text")
            << QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Segoe;}}{\\*\\x herz}a\\~b\\line a\\tab b a\\par b aa\\-b{\\pict 01}}");
        QTest::newRow("not rich text") << QStringLiteral("  a b\r\nHerz\u00a0x");
        // Each of the 3000 spaces becomes "\\par ", giving 3000 paragraph marks.
        QTest::newRow("many paragraphs") << QStringLiteral("{\\rtf1 ") + QString(3000, u' ').replace(u' ', QStringLiteral("\\par ")) + "}";
    }
    void hostileInput()
    {
        QFETCH(QString, input);
        QTextDocument doc;
        checkInvariants(doc, input);
    }

    // Random text and mutated real fields, a fixed number of times.
    void randomAndMutatedInput()
    {
        // A fixed seed makes a failure repeat on every run.
        QRandomGenerator rng(20261209);
        QTextDocument doc;
        for (int done = 0; done < 20000; ++done) {
            // Even steps mutate a seed and odd steps build random text, 10000 of each.
            const QString input = (done % 2) ? randomInput(rng) : mutated(rng);
            checkInvariants(doc, input);
            // Stops at the first failure and prints the input, so it can be added as a row of
            // hostileInput.
            if (QTest::currentTestFailed()) {
                qWarning().noquote() << "failing input:" << input;
                return;
            }
        }
    }
};

std::unique_ptr<QObject> makeRtfFuzzTest()
{
    return std::make_unique<RtfFuzzTest>();
}

#include "tst_rtffuzz.moc"
