/*
 * Turns a QTextDocument, or plain text, into an RTF string. A Writer makes two passes over the
 * blocks. The first collects the fonts and colours the text uses into tables. The second writes
 * each block as a \pard ... \par paragraph and emits only the character words that differ from the
 * properties already in force, which are held in m_current. Groups and field instructions that
 * were stored on formats when RTF was read are written back verbatim around the text they belong
 * to. The header with both tables goes before the body but is built after it.
 */
#include "platform/richtext/CodePage.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/RtfTokenizer.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace klang::richtext {

using namespace detail;

namespace {

// The character properties as the writer emits them; the initial value is the state every
// reader starts from, so only differences need to be written.
struct Run
{
    bool operator==(const Run&) const = default;
    int font = 0;
    // 24 half-points is 12 points, the size an RTF reader assumes while no \fs has been given.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 0 normal, 1 \super, 2 \sub, 3 \up, 4 \dn
    int offset = 0;   // half-points for \up and \dn
    // Indexes into the colour table; 0 is the automatic colour, the empty first entry of the
    // table.
    int color = 0;
    int highlight = 0;
};

// Writes a bare control word; the caller adds the blank, digit or delimiter that ends it.
void appendWord(QString& out, const char* word)
{
    out.append(u'\\');
    out.append(QLatin1StringView(word));
}

// The digits end the word, e.g. ("fs", 24) gives \fs24, but a following letter would still need a
// blank.
void appendWord(QString& out, const char* word, int param)
{
    appendWord(out, word);
    out.append(QString::number(param));
}

// Lower-case hex digits for \'hh escapes, indexed by a nibble from 0 to 15.
const char16_t HexDigits[] = u"0123456789abcdef";

} // namespace

void detail::appendRtfText(QString& out, QStringView text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.append(u'\\');
            out.append(qc);
        } else if (c == u'\t') {
            out.append(u"\\tab ");
        } else if (c == 0x2028) {
            out.append(u"\\line ");
        } else if (c >= 0x20 && c < 0x7F) {
            out.append(qc);
        } else if (isDroppedChar(c) || c == 0x7F) {
            continue;
        } else if (const int b = unicodeToCp1252(c)) {
            out.append(u"\\'");
            out.append(QChar(HexDigits[b >> 4]));
            out.append(QChar(HexDigits[b & 15]));
        } else {
            out.append(u"\\u");
            out.append(QString::number(qint16(c)));
            out.append(u'?');
        }
    }
}

namespace {

void appendEscaped(QString& out, QStringView text)
{
    appendRtfText(out, text);
}

// Hidden text or entries read from the field, written once before the text they stood before.
void appendKept(QString& out, const QVariant& property, QStringList& last)
{
    // Expects exactly two strings whose first is a whole {...} group; anything else writes
    // nothing. Comparing with last keeps a group shared by consecutive fragments, or by the block
    // after them, from being written twice.
    const QStringList kept = property.toStringList();
    if (kept.size() != 2 || kept == last || !kept[0].startsWith(u'{') || !kept[0].endsWith(u'}'))
        return;
    out.append(kept[0]);
    last = kept;
}

// Text that may hold marks of pictures or objects read from the field: each whole mark goes
// back as the RTF group it stood for; everything else (also a mark the user typed into) is text.
void appendKeptText(QString& out, QStringView text, const QStringList& kept)
{
    // kept[0] is the mark standing in the text and kept[1] is the group written in its place;
    // without a non-empty mark and a braced group, all the text is escaped.
    if (kept.size() != 2 || kept[0].isEmpty() || !kept[1].startsWith(u'{') || !kept[1].endsWith(u'}')) {
        appendEscaped(out, text);
        return;
    }
    const QString& mark = kept[0];
    qsizetype from = 0;
    // Each found mark splits the text: "ab", the mark, then "c" writes escaped "ab", the group,
    // and, after the loop, escaped "c".
    for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, from)) {
        appendEscaped(out, text.mid(from, at - from));
        out.append(kept[1]);
        from = at + mark.size();
    }
    appendEscaped(out, text.mid(from));
}

// Declares the cp1252 character set with font 0 as default, writes the font table numbered by list
// position, then the colour table. The colour table's leading empty entry is colour 0, the
// reader's automatic colour. The body and the closing brace follow.
void appendHeader(QString& out, const QStringList& fonts, const QList<QRgb>& colors)
{
    out.append(u"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i) {
        out.append(u"{\\f");
        out.append(QString::number(i));
        // A symbol font's text is written in its own bytes, which other readers take as its signs
        // only under the symbol character set.
        out.append(symbolPageOfFont(fonts[i]) ? QStringView(u"\\fnil\\fcharset2 ") : QStringView(u"\\fnil\\fcharset0 "));
        QString name = fonts[i];
        // A ';' ends a font's entry in the table, so one left in the name would cut the entry
        // short.
        name.remove(u';');
        appendEscaped(out, name);
        out.append(u";}");
    }
    out.append(u"}\r\n{\\colortbl ;");
    for (const QRgb rgb : colors) {
        appendWord(out, "red", qRed(rgb));
        appendWord(out, "green", qGreen(rgb));
        appendWord(out, "blue", qBlue(rgb));
        out.append(u';');
    }
    out.append(u"}\r\n\\viewkind4\\uc1");
}

// Only the first of the format's families is used; an empty string means the format names none.
QString familyOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

class Writer
{
public:
    // Font 0 is the document's default font, or a fixed family when that font has no family name,
    // so text without a family of its own needs no \f word. A font sized in pixels reports no
    // point size, so the default size then falls back to 20 half-points.
    explicit Writer(const QTextDocument& document) : m_document(document)
    {
        const QFont font = document.defaultFont();
        m_fonts.append(font.family().isEmpty() ? QStringLiteral("Segoe UI") : font.family());
        m_fontIndex.insert(m_fonts.first(), 0);
        m_defaultHalfPoints = font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 2) : 20;
    }

    QString write()
    {
        // First pass: the font and colour tables.
        for (QTextBlock b = m_document.begin(); b.isValid(); b = b.next()) {
            // A length of 1 is only the block separator: the block has no fragments, so its char
            // format alone decides the empty line's font and colours.
            if (b.length() <= 1)
                register_(b.charFormat()); // an empty line's size and font
            for (auto it = b.begin(); !it.atEnd(); ++it)
                register_(it.fragment().charFormat());
            if (const QTextList* list = b.textList())
                registerFont(listFontOf(list->format()));
        }
        QString body;
        body.reserve(m_document.characterCount() * 2 + 64);
        for (QTextBlock b = m_document.begin(); b.isValid(); b = b.next())
            writeBlock(body, b);

        QString out;
        out.reserve(body.size() + 256);
        // Built after the body, because runOf can still add colours to the table while the body is
        // written.
        appendHeader(out, m_fonts, m_colors);
        out.append(body);
        out.append(u'}');
        return out;
    }

private:
    // An undefined style is treated as a bullet list, both here and in writeListMark.
    static bool isBullet(QTextListFormat::Style style)
    {
        return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
               || style == QTextListFormat::ListSquare || style == QTextListFormat::ListStyleUndefined;
    }

    // The font of a list's numbers or bullets: as read, or Symbol for a bullet of our own.
    static QString listFontOf(const QTextListFormat& format)
    {
        const QString family = format.stringProperty(ListFontProperty);
        // If any bullet, prefix or suffix character has no byte in the symbol page, the read font
        // is dropped and the mark is written as text in font 0.
        if (const int page = symbolPageOfFont(family)) {
            // Only texts the symbol font has stay in it.
            const CodePage& cp = CodePage::get(page);
            const QString texts = format.stringProperty(ListBulletProperty) + format.numberPrefix() + format.numberSuffix();
            if (std::any_of(texts.begin(), texts.end(), [&](QChar c) { return cp.byteOf(c.unicode()) == 0; }))
                return QString();
        }
        if (!family.isEmpty())
            return family;
        // A bullet list that has neither a read font nor a stored sign gets Symbol; a number list
        // without a font uses font 0.
        return isBullet(format.style()) && !format.hasProperty(ListBulletProperty) ? QStringLiteral("Symbol") : QString();
    }

    // Adds a family once; its position in m_fonts is its \f number in the table.
    void registerFont(const QString& family)
    {
        if (!family.isEmpty() && !m_fontIndex.contains(family)) {
            m_fontIndex.insert(family, int(m_fonts.size()));
            m_fonts.append(family);
        }
    }

    // Text in a symbol font is written as its characters in the first font (every reader shows
    // them alike, also one that lacks the symbol font); only lists name a symbol font.
    void register_(const QTextCharFormat& format)
    {
        const QString family = familyOf(format);
        if (symbolPageOfFont(family))
            return;
        registerFont(family);
        // Colours enter the table in the order they are first met.
        if (format.foreground().style() != Qt::NoBrush)
            colorIndex(format.foreground().color());
        if (format.background().style() != Qt::NoBrush)
            colorIndex(format.background().color());
    }

    // Returns the colour's table index and adds the colour on first use. Alpha is masked off, so
    // colours differing only in alpha share an entry. Because entry 0 is the automatic colour, the
    // first colour met gets 1 and the next new one gets 2.
    int colorIndex(const QColor& color)
    {
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return it.value();
        m_colors.append(rgb);
        const int index = int(m_colors.size()); // index 0 is the automatic colour
        m_colorIndex.insert(rgb, index);
        return index;
    }

    // Maps a character format to the properties switchTo writes. Symbol-font text and families
    // missing from the table use font 0. A size that rounds below one half-point is raised to 1,
    // and a format without a size takes the document default. DemiBold or heavier counts as bold.
    Run runOf(const QTextCharFormat& f)
    {
        Run r;
        const QString family = familyOf(f);
        r.font = family.isEmpty() || symbolPageOfFont(family) ? 0 : m_fontIndex.value(family, 0);
        const double points = f.fontPointSize();
        r.halfPoints = points > 0 ? qMax(1, qRound(points * 2)) : m_defaultHalfPoints;
        r.bold = f.fontWeight() >= QFont::DemiBold;
        r.italic = f.fontItalic();
        r.underline = f.fontUnderline();
        r.strike = f.fontStrikeOut();
        const int offsetTwips = f.intProperty(CharOffsetProperty);
        if (offsetTwips != 0) {
            r.vertical = offsetTwips > 0 ? 3 : 4;
            r.offset = qMax(1, qRound(qAbs(offsetTwips) / 10.0));
        } else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
            r.vertical = 1;
        } else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) {
            r.vertical = 2;
        }
        if (f.foreground().style() != Qt::NoBrush)
            r.color = colorIndex(f.foreground().color());
        if (f.background().style() != Qt::NoBrush)
            r.highlight = colorIndex(f.background().color());
        return r;
    }

    // Writes the words that turn the current properties into the wanted ones.
    void switchTo(QString& out, const Run& want)
    {
        Run& cur = m_current;
        const qsizetype before = out.size();
        if (want.font != cur.font)
            appendWord(out, "f", want.font);
        if (want.halfPoints != cur.halfPoints)
            appendWord(out, "fs", want.halfPoints);
        if (want.bold != cur.bold)
            appendWord(out, want.bold ? "b" : "b0");
        if (want.italic != cur.italic)
            appendWord(out, want.italic ? "i" : "i0");
        if (want.underline != cur.underline)
            appendWord(out, want.underline ? "ul" : "ulnone");
        if (want.strike != cur.strike)
            appendWord(out, want.strike ? "strike" : "strike0");
        if (want.vertical != cur.vertical || want.offset != cur.offset) {
            if (cur.vertical == 1 || cur.vertical == 2)
                appendWord(out, "nosupersub");
            else if (cur.vertical == 3 && want.vertical != 3)
                appendWord(out, "up0");
            else if (cur.vertical == 4 && want.vertical != 4)
                appendWord(out, "dn0");
            switch (want.vertical) {
            case 1: appendWord(out, "super"); break;
            case 2: appendWord(out, "sub"); break;
            case 3: appendWord(out, "up", want.offset); break;
            case 4: appendWord(out, "dn", want.offset); break;
            default: break;
            }
        }
        if (want.color != cur.color)
            appendWord(out, "cf", want.color);
        if (want.highlight != cur.highlight)
            appendWord(out, "highlight", want.highlight);
        // A blank ends the last word only when a word was written; the reader consumes it as the
        // delimiter, not as text.
        if (out.size() != before)
            out.append(u' ');
        // From here on the writer assumes the reader is in this state; switchField restores a
        // saved state when a field's group closes.
        cur = want;
    }

    // Each paragraph begins with \pard, which resets paragraph properties, so alignment, indents,
    // spacing and line height are written anew for every block. Character properties carry over
    // between blocks through m_current.
    void writeBlock(QString& out, const QTextBlock& block)
    {
        const QTextBlockFormat bf = block.blockFormat();
        out.append(u"\\pard");
        // Left alignment writes no word, because it is what \pard leaves in force.
        const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignJustify)
            out.append(u"\\qj");
        else if (align & Qt::AlignHCenter)
            out.append(u"\\qc");
        else if (align & (Qt::AlignRight | Qt::AlignTrailing))
            out.append(u"\\qr");

        const QTextList* list = block.textList();
        if (list)
            writeListMark(out, list, block);
        double left = bf.leftMargin();
        // Outside lists, Qt's indent levels become extra left margin; in a list the block's indent
        // is not added.
        if (!list && bf.indent() > 0)
            left += bf.indent() * m_document.indentWidth();
        const int li = qRound(left * TwipsPerPixel);
        const int ri = qRound(bf.rightMargin() * TwipsPerPixel);
        const int fi = qRound(bf.textIndent() * TwipsPerPixel);
        if (fi != 0)
            appendWord(out, "fi", fi);
        if (li != 0)
            appendWord(out, "li", li);
        if (ri != 0)
            appendWord(out, "ri", ri);
        const int sb = qRound(bf.topMargin() * TwipsPerPixel);
        const int sa = qRound(bf.bottomMargin() * TwipsPerPixel);
        if (sb != 0)
            appendWord(out, "sb", sb);
        if (sa != 0)
            appendWord(out, "sa", sa);
        const double height = bf.lineHeight();
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (height > 0) {
                // A proportional height is a percentage, and \sl with \slmult1 counts in 240ths of
                // single spacing, so 150 gives \sl360.
                appendWord(out, "sl", qRound(height * 240 / 100));
                appendWord(out, "slmult", 1);
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            if (height > 0) {
                appendWord(out, "sl", qRound(height * TwipsPerPixel));
                appendWord(out, "slmult", 0);
            }
            break;
        case QTextBlockFormat::FixedHeight:
            if (height > 0) {
                // A negative \sl means exactly this height, while the positive one written for
                // MinimumHeight means at least this height.
                appendWord(out, "sl", -qRound(height * TwipsPerPixel));
                appendWord(out, "slmult", 0);
            }
            break;
        default: break;
        }
        if (out.back().isLetterOrNumber())
            out.append(u' '); // ends the last word; after a group a blank would be text

        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.text();
            // An empty fragment writes nothing, not even its property words.
            if (text.isEmpty())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Order matters: kept groups come before the field opens, and the field is opened
            // before switchTo so that the run's words land inside the result group and end with
            // it.
            appendKept(out, format.property(KeptRtfProperty), m_lastKept);
            switchField(out, format.property(FieldRtfProperty).toStringList());
            switchTo(out, runOf(format));
            appendKeptText(out, text, format.property(RawRtfProperty).toStringList());
            any = true;
        }
        // A field still open at the paragraph's end is closed before \par.
        switchField(out, {});
        if (!any) {
            // An empty line keeps its size; raising or lowering nothing means nothing.
            Run empty = runOf(block.charFormat());
            empty.vertical = 0;
            empty.offset = 0;
            switchTo(out, empty);
        }
        // Groups kept on the block itself are written after its text, just before \par.
        appendKept(out, bf.property(KeptRtfProperty), m_lastKept);
        if (m_current.vertical != 0) {
            // Raised or lowered text ends with its paragraph: a reader that takes the paragraph
            // alone (a paste) would otherwise keep it open.
            Run normal = m_current;
            normal.vertical = 0;
            normal.offset = 0;
            switchTo(out, normal);
        }
        out.append(u"\\par\r\n");
    }

    // Opens or closes the field a result's text belongs to: {\field{\*\fldinst ..}{\fldrslt ..}}.
    // The properties inside the result's group end with it.
    void switchField(QString& out, const QStringList& field)
    {
        // A field is two strings, and only the first, which must be a braced group holding the
        // instruction, is written here.
        const bool valid = field.size() == 2 && field[0].startsWith(u'{') && field[0].endsWith(u'}');
        const QStringList wanted = valid ? field : QStringList();
        // Consecutive fragments of the same field share one group.
        if (wanted == m_field)
            return;
        if (!m_field.isEmpty()) {
            // Closes \fldrslt and \field. The reader drops whatever was set inside, so m_current
            // goes back to the state saved when the field opened.
            out.append(u"}}");
            m_current = m_beforeField;
        }
        m_field = wanted;
        if (m_field.isEmpty())
            return;
        out.append(u"{\\field");
        out.append(m_field[0]);
        out.append(u"{\\fldrslt ");
        m_beforeField = m_current;
    }

    // Writes one byte of a symbol font: printable ASCII other than RTF delimiters as itself, any
    // other byte as \'hh, e.g. 0xB7 as \'b7.
    static void appendByte(QString& out, int b)
    {
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '{' && b != '}') {
            out.append(QChar(b));
            return;
        }
        out.append(u"\\'");
        out.append(QChar(HexDigits[b >> 4]));
        out.append(QChar(HexDigits[b & 15]));
    }

    // A list's text in its font: a symbol font's bytes, any other font's text.
    void appendListText(QString& out, const QString& text, const QString& family)
    {
        // For a family without a symbol page, every character goes out as escaped text; a
        // character the symbol page has no byte for (byteOf gives 0) also falls back to text.
        const CodePage& page = CodePage::get(symbolPageOfFont(family));
        for (const QChar c : text) {
            const int b = page.isSymbol() ? page.byteOf(c.unicode()) : 0;
            if (b)
                appendByte(out, b);
            else
                appendEscaped(out, QStringView(&c, 1));
        }
    }

    // Renders an item number the way the list style shows it. Letters count in bijective base 26:
    // 28 gives "b" from (28-1)%26, then v = 27/26 = 1 gives "a", so "ab". Numbers below 1 count as
    // 1 for letters.
    static QString numberText(int n, QTextListFormat::Style style)
    {
        if (style == QTextListFormat::ListLowerAlpha || style == QTextListFormat::ListUpperAlpha) {
            QString letters;
            for (int v = qMax(1, n); v > 0; v = (v - 1) / 26)
                letters.prepend(QChar(u'a' + (v - 1) % 26));
            return style == QTextListFormat::ListUpperAlpha ? letters.toUpper() : letters;
        }
        // Roman numerals are written only for 1 to 3999, and other values fall through to decimal;
        // 1994 takes m, cm, xc and iv, giving mcmxciv.
        if ((style == QTextListFormat::ListLowerRoman || style == QTextListFormat::ListUpperRoman) && n > 0 && n < 4000) {
            static const std::pair<int, const char*> Numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                                  {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                                  {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                                  {1, "i"}};
            QString roman;
            for (const auto& [value, numeral] : Numerals) {
                for (; n >= value; n -= value)
                    roman.append(QLatin1StringView(numeral));
            }
            return style == QTextListFormat::ListUpperRoman ? roman.toUpper() : roman;
        }
        return QString::number(n);
    }

    // Writes the mark twice. A {\pntext ...} group holds the mark as plain text for readers that
    // show it directly. A {\*\pn ...} group describes the list so that readers which know lists
    // can number it themselves.
    void writeListMark(QString& out, const QTextList* list, const QTextBlock& block)
    {
        const QTextListFormat format = list->format();
        const QTextListFormat::Style style = format.style();
        const QString family = listFontOf(format);
        // A list without a font, or with one missing from the table, uses font 0.
        const int font = family.isEmpty() ? 0 : m_fontIndex.value(family, 0);
        out.append(u"{\\pntext");
        appendWord(out, "f", font);
        out.append(u' ');
        if (isBullet(style)) {
            QString sign = format.stringProperty(ListBulletProperty);
            if (sign.isEmpty())
                sign = QStringLiteral("•");
            appendListText(out, sign, family);
            out.append(u"\\tab}{\\*\\pn\\pnlvlblt");
            appendWord(out, "pnf", font);
            out.append(u"\\pnindent0{\\pntxtb ");
            appendListText(out, sign, family);
            out.append(u"}}");
            return;
        }
        // itemNumber is the block's zero-based position in the list, so a list starting at 3 shows
        // 4 on its second item.
        const int start = format.hasProperty(ListStartProperty) ? format.intProperty(ListStartProperty) : 1;
        // Qt shows "." after a number whose list names no text after it.
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                                 : QStringLiteral(".");
        appendListText(out, format.numberPrefix() + numberText(start + list->itemNumber(block), style) + suffix,
                       family);
        out.append(u"\\tab}{\\*\\pn\\pnlvlbody");
        appendWord(out, "pnf", font);
        out.append(u"\\pnindent0");
        appendWord(out, "pnstart", start);
        switch (style) {
        case QTextListFormat::ListLowerAlpha: out.append(u"\\pnlcltr"); break;
        case QTextListFormat::ListUpperAlpha: out.append(u"\\pnucltr"); break;
        case QTextListFormat::ListLowerRoman: out.append(u"\\pnlcrm"); break;
        case QTextListFormat::ListUpperRoman: out.append(u"\\pnucrm"); break;
        default: out.append(u"\\pndec"); break;
        }
        if (!format.numberPrefix().isEmpty()) {
            out.append(u"{\\pntxtb ");
            appendListText(out, format.numberPrefix(), family);
            out.append(u'}');
        }
        // An explicitly empty suffix writes no \pntxta group.
        if (!suffix.isEmpty()) {
            out.append(u"{\\pntxta ");
            appendListText(out, suffix, family);
            out.append(u'}');
        }
        out.append(u'}');
    }

    const QTextDocument& m_document;
    // The font table in \f order; m_fontIndex maps each family to its position in it.
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    // The size used for formats that set none, taken from the document font.
    int m_defaultHalfPoints = 20;
    // What the reader currently has; it starts as Run's defaults, which are the reader's own
    // starting state.
    Run m_current;
    // The last kept group written, so that the same group is not repeated across fragments and
    // blocks.
    QStringList m_lastKept;
    QStringList m_field;  // the field whose result is being written
    Run m_beforeField;    // the properties in force where it began
};

} // namespace

QString writeRtf(const QTextDocument& document)
{
    return Writer(document).write();
}

// Writes text as RTF in one font and size, with no colours. CR LF and lone CR first become LF, so
// "a\r\nb\rc" gives the three paragraphs a, b and c, and a trailing newline gives a last empty
// paragraph.
QString plainTextToRtf(const QString& text, const QString& fontName, double pointSize)
{
    QString out;
    out.reserve(text.size() + 160);
    appendHeader(out, QStringList{fontName.isEmpty() ? QStringLiteral("Segoe UI") : fontName}, {});
    const int halfPoints = pointSize > 0 ? qMax(1, qRound(pointSize * 2)) : 20;
    out.append(u"\\pard");
    appendWord(out, "fs", halfPoints);
    out.append(u' ');
    // Every line becomes a paragraph; the reader gives back exactly these lines.
    const QString lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = lines.indexOf(u'\n', from);
        appendEscaped(out, QStringView(lines).mid(from, end < 0 ? -1 : end - from));
        out.append(u"\\par\r\n");
        if (end < 0)
            break;
        // \fs is set once after the first \pard; the later \pard words reset only paragraph
        // properties, so the size stays in force.
        out.append(u"\\pard ");
        from = end + 1;
    }
    out.append(u'}');
    return out;
}

} // namespace klang::richtext
