/*
 * Turns a text field into plain text or into a QTextDocument, and passes a field that is not RTF
 * through as plain text. Both paths find the start with rtfStart and drive the shared
 * RtfInterpreter with a sink. PlainSink only collects characters. DocumentSink turns runs,
 * paragraph ends, objects, fonts, colours, lists and fields into cursor inserts and formats.
 * DocumentSink holds consecutive text of one character state in a buffer and flushes it before any
 * paragraph, object or finish call, so a format is built once per run. Hidden and kept groups
 * wait, as RTF, for the next shown run or paragraph mark, which is why readRtf calls finish after
 * run.
 */
#include "platform/richtext/Rtf.h"
#include "platform/richtext/RtfInterpreter.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace klang::richtext {

using namespace detail;

// Skips leading white space and byte-order marks, then looks for "{\rtf". For example, "\n {\rtf1
// x}" gives 2, while "abc" and an empty string give -1.
qsizetype detail::rtfStart(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i].isSpace() || text[i] == QChar(0xFEFF)))
        ++i;
    // When only blanks were found, i equals the size and mid(i) is empty, so startsWith fails and
    // the result is -1.
    return QStringView(text).mid(i).startsWith(u"{\\rtf") ? i : -1;
}

namespace {

// A field that is not RTF, as the document shows it: line ends normalised to "\n", characters
// the document would turn into structure or hide become blanks.
QString plainField(const QString& text)
{
    // The result has as many characters as the input once CR LF pairs are joined, because each
    // later replacement swaps one character for one.
    QString out = text;
    // CR LF pairs go first so that each pair becomes one "\n"; only then do lone CRs become "\n".
    // For example, "a\r\nb\rc" becomes "a\nb\nc".
    if (out.contains(u'\r')) {
        out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out.replace(u'\r', u'\n');
    }
    // The test c != '\n' is needed because isDroppedChar counts every character below 0x20 except
    // the tab, which includes the line ends just made.
    for (QChar& c : out) {
        if (c.unicode() == 0x2028)
            c = u'\n';
        else if (c.unicode() == 0x00A0 || (c != u'\n' && isDroppedChar(c.unicode())))
            c = u' ';
    }
    return out;
}

// The sink for rtfToPlainText. A paragraph start becomes "\n" and an object leaves only its mark
// character. Font, colour and paragraph formatting are ignored.
struct PlainSink
{
    static constexpr bool Formatting = false;
    QString out;
    qsizetype limit = -1; // stop once the text is this long (-1: read all)

    // With limit -1 this is never true. With limit 10 it becomes true once ten or more characters
    // have been appended.
    bool satt() const { return limit >= 0 && out.size() >= limit; }

    void text(QStringView run, const CharState&) { out.append(run); }
    void paragraphEnd(const ParaState&, const CharState&) {}
    void paragraphStart(const CharState&) { out.append(u'\n'); }
    void object(QStringView mark, QStringView, const CharState&) { out.append(mark); }
    void font(int, const QString&) {}
    void color(const QColor&) {}
    void setDefaultFont(int) {}
};

// Bullet and None both fall through to ListDisc; for bullets, listFormat may still change this to
// a square or a circle.
QTextListFormat::Style qtListStyle(ListKind kind)
{
    switch (kind) {
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    case ListKind::Bullet:
    case ListKind::None: break;
    }
    return QTextListFormat::ListDisc;
}

// The address of a HYPERLINK instruction ("HYPERLINK \"https://..\" \\o \"tip\""), empty for
// any other field; a link into the document itself (\\l) is "#name".
QString linkAddress(const QString& instructionRtf)
{
    // The instruction is itself RTF, so it is wrapped in a minimal document and read as plain text
    // to decode its escapes before it is parsed.
    QString text = rtfToPlainText(QStringLiteral("{\\rtf1 ") + instructionRtf + u'}').trimmed();
    if (!text.startsWith(QStringLiteral("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    // 9 is the length of "HYPERLINK".
    QStringView rest = QStringView(text).mid(9).trimmed();
    QString address;
    bool local = false;
    // Each piece is either a quoted string, where an unclosed quote takes the rest, or a word up
    // to the next blank. Trace of `HYPERLINK "doc" \l "sec" \o "tip"`: "doc" becomes the address,
    // \l sets local, "sec" makes it "doc#sec", and \o drops "tip".
    while (!rest.isEmpty()) {
        QString piece;
        if (rest.front() == u'"') {
            const qsizetype end = rest.indexOf(u'"', 1);
            piece = rest.mid(1, end < 0 ? -1 : end - 1).toString();
            rest = end < 0 ? QStringView() : rest.mid(end + 1).trimmed();
        } else {
            const qsizetype end = rest.indexOf(u' ');
            piece = rest.left(end).toString();
            rest = end < 0 ? QStringView() : rest.mid(end + 1).trimmed();
        }
        if (piece == u"\\l") {
            local = true;
        } else if (piece.startsWith(u'\\')) {
            // another switch and its argument
            if (!rest.isEmpty() && rest.front() == u'"') {
                const qsizetype end = rest.indexOf(u'"', 1);
                rest = end < 0 ? QStringView() : rest.mid(end + 1).trimmed();
            }
        } else if (address.isEmpty() || local) {
            address = local ? address + u'#' + piece : piece;
            local = false;
        }
    }
    return address;
}

// Receives the interpreter's events and writes them into the document through one cursor. Fonts
// and colours are collected from the tables. Text waits in m_buffer, and hidden and kept RTF waits
// in m_hidden and m_kept, until something shown can carry it as a format property.
class DocumentSink
{
public:
    static constexpr bool Formatting = true;
    static constexpr int MaxColors = 4096;

    explicit DocumentSink(QTextDocument& document) : m_cursor(&document) {}

    void text(QStringView run, const CharState& ch)
    {
        // Held hidden or kept text forces a flush even when the state is unchanged, so that the
        // held text attaches to the run that follows it and not to text already buffered.
        if (!m_buffer.isEmpty() && (!(ch == m_bufferState) || hasKept()))
            flush();
        // Kept text is taken only when a buffer starts, so each flushed run carries at most one
        // kept list.
        if (m_buffer.isEmpty())
            m_bufferKept = takeKept();
        m_bufferState = ch;
        m_buffer.append(run);
    }

    // Hidden text and entries go, as RTF, onto the next text shown (its character format).
    void hidden(QStringView run) { m_hidden.append(run); }
    // A hidden paragraph mark ends the hidden text before it.
    void hiddenParagraph()
    {
        // Unlike closeHidden, this keeps the hidden paragraph mark as \par inside the {\v ...}
        // group.
        m_kept.append(u"{\\v ");
        appendRtfText(m_kept, m_hidden);
        m_kept.append(u"\\par}");
        m_hidden.clear();
    }
    void fieldInstruction(int field, QStringView group)
    {
        // Past MaxFields entries nothing more is stored, not even a replacement for an existing
        // number, so runs of such fields get no field property.
        if (m_instructions.size() < MaxFields)
            m_instructions.insert(field, group.toString());
    }
    void listStyle(const ListStyle& style) { m_listStyle = style; }
    void kept(QStringView group)
    {
        // Pending hidden text is closed first, so that hidden text and the kept group stay in
        // their source order.
        closeHidden();
        m_kept.append(group);
    }

    // What is still held at the end goes onto the last paragraph (as what a paragraph mark
    // ends goes onto its paragraph).
    void finish()
    {
        // The flush comes first so that the last buffered run is in the document before the held
        // text is attached to its block.
        flush();
        if (!hasKept())
            return;
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setProperty(KeptRtfProperty, takeKept());
        m_cursor.setBlockFormat(format);
    }

    void paragraphEnd(const ParaState& para, const CharState& ch)
    {
        // Flushing puts the buffered run into the paragraph this mark ends.
        flush();
        QTextBlockFormat format;
        // align 0 and any value other than 1, 2 or 3 give left alignment.
        format.setAlignment(para.align == 1   ? Qt::AlignHCenter
                            : para.align == 2 ? Qt::AlignRight
                            : para.align == 3 ? Qt::AlignJustify
                                              : Qt::AlignLeft);
        // Indents and spacing are converted from twips to pixels by dividing by TwipsPerPixel, and
        // a value of 0 leaves the default.
        if (para.left != 0)
            format.setLeftMargin(para.left / TwipsPerPixel);
        if (para.right != 0)
            format.setRightMargin(para.right / TwipsPerPixel);
        if (para.firstLine != 0)
            format.setTextIndent(para.firstLine / TwipsPerPixel);
        if (para.before != 0)
            format.setTopMargin(para.before / TwipsPerPixel);
        if (para.after != 0)
            format.setBottomMargin(para.after / TwipsPerPixel);
        // With lineMultiple the value is in 240ths of a line, so 360 gives 150% proportional
        // height. A positive value alone is a minimum height, and a negative one is an exact
        // height of its absolute value.
        if (para.line > 0 && para.lineMultiple)
            format.setLineHeight(para.line * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (para.line > 0)
            format.setLineHeight(para.line / TwipsPerPixel, QTextBlockFormat::MinimumHeight);
        else if (para.line < 0)
            format.setLineHeight(-para.line / TwipsPerPixel, QTextBlockFormat::FixedHeight);
        if (hasKept())
            format.setProperty(KeptRtfProperty, takeKept()); // hidden text before the mark
        // setBlockFormat replaces the whole block format, so any list membership is applied
        // afterwards by createList or add.
        m_cursor.setBlockFormat(format);
        const QTextBlock block = m_cursor.block();
        // Length 1 is just the block separator, so the block has no text. Giving it the character
        // format keeps an empty line at the size of its font.
        if (block.length() <= 1)
            m_cursor.setBlockCharFormat(charFormat(ch)); // an empty line keeps its size
        // A paragraph without numbering breaks the chain, so the next numbered paragraph starts a
        // new list.
        if (para.list == ListKind::None) {
            m_list = nullptr;
            return;
        }
        // Consecutive paragraphs of the same numbering form one list.
        ListStyle style = m_listStyle.kind == para.list ? m_listStyle : ListStyle{};
        style.kind = para.list;
        // The block joins the current list only when the styles are equal and the block before it
        // is already in that list. Otherwise createList makes this block the first item of a new
        // list.
        if (m_list && m_listKind == style && block.previous().isValid() && block.previous().textList() == m_list) {
            m_list->add(block);
        } else {
            m_list = m_cursor.createList(listFormat(style));
            m_listKind = style;
        }
    }

    void paragraphStart(const CharState& ch)
    {
        flush();
        // The new block starts with a default block format, because its paragraph format is set
        // only when its mark is read in paragraphEnd.
        m_cursor.insertBlock(QTextBlockFormat(), charFormat(ch));
    }

    void object(QStringView mark, QStringView group, const CharState& ch)
    {
        flush();
        QTextCharFormat format = charFormat(ch);
        // RawRtfProperty keeps the mark and the source group together, so the object can be
        // written back as it was read.
        if (!group.isEmpty())
            format.setProperty(RawRtfProperty, QStringList{mark.toString(), group.toString()});
        if (hasKept())
            format.setProperty(KeptRtfProperty, takeKept());
        m_cursor.insertText(mark.toString(), format);
    }

    void font(int number, const QString& name) { m_fonts.insert(number, name); }

    void color(const QColor& color)
    {
        // Colours past MaxColors are not stored, so charFormat treats their indexes as out of
        // range and sets no colour.
        if (m_colors.size() < MaxColors)
            m_colors.append(color);
    }

    void setDefaultFont(int number) { m_defaultFont = number; }

    QTextListFormat listFormat(const ListStyle& style)
    {
        QTextListFormat format;
        format.setIndent(1);
        QTextListFormat::Style shown = qtListStyle(style.kind);
        // For a bullet, the sign text picks a square or a circle, and any other sign stays a disc.
        // A sign other than "•" is also stored under ListBulletProperty so that it can be drawn.
        if (style.kind == ListKind::Bullet) {
            const QString sign = style.before.trimmed();
            if (sign == u"▪" || sign == u"■" || sign == u"◻" || sign == u"□")
                shown = QTextListFormat::ListSquare;
            else if (sign == u"o" || sign == u"◦" || sign == u"○")
                shown = QTextListFormat::ListCircle;
            if (!style.before.isEmpty() && style.before != u"•") // the bullet of our own
                format.setProperty(ListBulletProperty, style.before);
        } else {
            // Numbered lists keep their prefix, and the suffix only when the numbering had one. A
            // start number is stored only when it differs from 1.
            format.setNumberPrefix(style.before);
            format.setNumberSuffix(style.hasAfter ? style.after : QString());
            if (style.start != 1)
                format.setProperty(ListStartProperty, style.start);
        }
        format.setStyle(shown);
        // The list font is stored only when its number is in the font table with a non-empty name.
        if (style.font >= 0) {
            const QString family = m_fonts.value(style.font);
            if (!family.isEmpty())
                format.setProperty(ListFontProperty, family);
        }
        return format;
    }

    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        // Kept text goes onto the run as a property and is cleared, so it is attached once.
        if (m_bufferKept.isEmpty()) {
            m_cursor.insertText(m_buffer, charFormat(m_bufferState));
        } else {
            QTextCharFormat format = charFormat(m_bufferState);
            format.setProperty(KeptRtfProperty, m_bufferKept);
            m_cursor.insertText(m_buffer, format);
            m_bufferKept.clear();
        }
        m_buffer.clear();
    }

private:
    bool hasKept() const { return !m_hidden.isEmpty() || !m_kept.isEmpty(); }

    // Hidden text closed here, before a kept group or a taken list, is wrapped as {\v ...} without
    // a paragraph mark.
    void closeHidden()
    {
        if (m_hidden.isEmpty())
            return;
        m_kept.append(u"{\\v ");
        appendRtfText(m_kept, m_hidden);
        m_kept.append(u'}');
        m_hidden.clear();
    }

    // {RTF, serial}: the serial keeps two equal hidden texts in one paragraph apart.
    QStringList takeKept()
    {
        // Each list taken gets the next serial, so two equal hidden texts in one paragraph get "1"
        // and "2" and stay distinct.
        closeHidden();
        if (m_kept.isEmpty())
            return {};
        QStringList kept{m_kept, QString::number(++m_keptSerial)};
        m_kept.clear();
        return kept;
    }

    // Returns a cached format while the state equals the last one asked for. The reference stays
    // valid only until a call with another state.
    const QTextCharFormat& charFormat(const CharState& ch)
    {
        if (m_formatValid && ch == m_formatState)
            return m_format;
        QTextCharFormat f;
        // A symbol font's signs are read as the characters they are, which the symbol font itself
        // would not show: they keep the box's font.
        const QString family = m_fonts.value(ch.font < 0 ? m_defaultFont : ch.font);
        if (!family.isEmpty() && !symbolPageOfFont(family))
            f.setFontFamilies(QStringList{family});
        // halfPoints is in half points, so \fs24 gives 12 pt.
        f.setFontPointSize(ch.halfPoints / 2.0);
        f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(ch.italic);
        f.setFontUnderline(ch.underline);
        f.setFontStrikeOut(ch.strike);
        if (ch.offset != 0) {
            // A raised or lowered offset takes precedence over \super or \sub. The offset itself
            // is kept, times ten, in CharOffsetProperty.
            f.setVerticalAlignment(ch.offset > 0 ? QTextCharFormat::AlignSuperScript
                                                 : QTextCharFormat::AlignSubScript);
            f.setProperty(CharOffsetProperty, ch.offset * 10);
        } else if (ch.vertical != 0) {
            f.setVerticalAlignment(ch.vertical == 1 ? QTextCharFormat::AlignSuperScript
                                                    : QTextCharFormat::AlignSubScript);
        }
        // Entry 0 is usually empty ("automatic"); older writers put a real colour there.
        if (ch.color < m_colors.size() && m_colors[ch.color].isValid())
            f.setForeground(m_colors[ch.color]);
        if (ch.highlight > 0 && ch.highlight < m_colors.size()
            && m_colors[ch.highlight].isValid())
            f.setBackground(m_colors[ch.highlight]);
        // The instruction is used only when it is a whole group. The property keeps the
        // instruction and the field number, and a HYPERLINK address also makes the run an anchor.
        if (ch.field != 0) {
            const QString instruction = m_instructions.value(ch.field);
            if (instruction.startsWith(u'{') && instruction.endsWith(u'}')) {
                f.setProperty(FieldRtfProperty, QStringList{instruction, QString::number(ch.field)});
                const QString address = linkAddress(instruction);
                if (!address.isEmpty()) {
                    f.setAnchor(true);
                    f.setAnchorHref(address);
                }
            }
        }
        m_format = f;
        m_formatState = ch;
        m_formatValid = true;
        return m_format;
    }

    QTextCursor m_cursor;
    QHash<int, QString> m_fonts;
    QList<QColor> m_colors;
    int m_defaultFont = 0;
    QString m_buffer;
    CharState m_bufferState;
    QTextCharFormat m_format;
    CharState m_formatState;
    bool m_formatValid = false;
    QTextList* m_list = nullptr;
    // The style of m_list, compared against each later numbered paragraph.
    ListStyle m_listKind;
    ListStyle m_listStyle; // the numbering last read
    QHash<int, QString> m_instructions; // field -> its instruction
    static constexpr int MaxFields = 100000;
    QString m_hidden;
    QString m_kept;
    // The kept list taken when the current buffer started, attached by flush.
    QStringList m_bufferKept;
    int m_keptSerial = 0;
};

} // namespace

bool isRtf(const QString& text)
{
    return rtfStart(text) >= 0;
}

QString rtfToPlainText(const QString& text)
{
    return rtfToPlainText(text, -1);
}

// maxLength below 0 means no limit.
QString rtfToPlainText(const QString& text, qsizetype maxLength)
{
    const qsizetype start = rtfStart(text);
    if (start < 0) {
        if (maxLength < 0 || text.size() <= maxLength)
            return plainField(text);
        // One character more, so that a CR LF cut in two still becomes one line end.
        return plainField(text.left(maxLength + 1)).left(maxLength);
    }
    PlainSink sink;
    sink.limit = maxLength;
    // The initial capacity is the limit, capped at the input size, or half the input when there is
    // no limit.
    sink.out.reserve(maxLength >= 0 ? qMin(maxLength, text.size()) : text.size() / 2);
    RtfInterpreter<PlainSink> interpreter(QStringView(text).mid(start), sink);
    interpreter.run();
    // PlainSink appends whole runs, so the output can pass the limit and is cut here.
    if (maxLength >= 0 && sink.out.size() > maxLength)
        sink.out.truncate(maxLength);
    // The same replacements QTextDocument::toPlainText() makes.
    for (QChar& c : sink.out) {
        if (c.unicode() == 0x2028)
            c = u'\n';
        else if (c.unicode() == 0x00A0)
            c = u' ';
    }
    return sink.out;
}

void readRtf(QTextDocument& document, const QString& text)
{
    readRtf(document, text, nullptr);
}

// undecodable, when given, is cleared and is set only when the interpreter reports a code page it
// could not decode.
void readRtf(QTextDocument& document, const QString& text, QString* undecodable)
{
    if (undecodable)
        undecodable->clear();
    const bool undo = document.isUndoRedoEnabled();
    // Undo is off while loading so the load is not an undo step, and the caller's setting is
    // restored afterwards.
    document.setUndoRedoEnabled(false);
    document.clear();
    const qsizetype start = rtfStart(text);
    if (start < 0) {
        document.setPlainText(plainField(text));
    } else {
        // One edit block: the document (and a layout, if it has one) hears of the change once
        // instead of after every paragraph and run.
        QTextCursor block(&document);
        block.beginEditBlock();
        DocumentSink sink(document);
        RtfInterpreter<DocumentSink> interpreter(QStringView(text).mid(start), sink);
        interpreter.run();
        // finish must come after run and before the edit block closes, so that held hidden text
        // reaches the last paragraph.
        sink.finish();
        // The message names the page the interpreter reports.
        if (undecodable && interpreter.undecodablePage() != 0)
            *undecodable = QStringLiteral("Der Text ist in der Codepage %1 gespeichert, die dieses System nicht lesen "
                                          "kann.\nEr bleibt gespeichert, wie er ist, und lässt sich hier nicht bearbeiten.")
                               .arg(interpreter.undecodablePage());
        block.endEditBlock();
    }
    document.setUndoRedoEnabled(undo);
    // A document just read counts as unmodified.
    document.setModified(false);
}

} // namespace klang::richtext
