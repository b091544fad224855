#pragma once

// The grammar of the RTF subset above the tokens: group state, destinations, Unicode skip
// counts and paragraph marks. One interpreter serves two sinks, the document reader and the
// plain-text scanner, so that both see exactly the same visible text.
//
// A paragraph mark is held back until more text follows: the mark that ends the last
// paragraph (every writer puts one there) does not open an empty paragraph of its own.
//
// The bytes of \'hh escapes are characters of the code page of the font in force, else of the
// document's (a font's name: of that font's); "\*" makes a group an ignorable destination only
// where it opens the group and only before a word this reader does not know (inside text, as in
// "\*\cs7", and before a known word, as in "{\*\cs15 ...}", it means nothing). Hidden text (\v)
// index and contents entries and footnotes (endnotes too) are not shown; the document reader
// keeps them for the writer.
// A paragraph's list number written as text for older readers (\listtext) is shown where the
// paragraph has no numbering of its own.
// A field (\field) shows its result; its instruction goes to the document reader, which keeps
// it on the result's text (a link keeps its address). A hidden paragraph mark (\par under \v)
// and an optional hyphen (\-) are not shown; the document reader keeps them too.

#include "platform/richtext/CodePage.h"
#include "platform/richtext/RtfTokenizer.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace klang::richtext::detail {

enum class ListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct CharState
{
    int font = -1;    // -1: the default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 0 normal, 1 \super, 2 \sub
    int offset = 0;   // \up (> 0) or \dn (< 0), half-points
    int color = 0;    // colour table index, 0 = automatic
    int highlight = 0;
    bool hidden = false; // \v
    int field = 0;       // the field whose result this text is (numbered from 1), 0: none
    bool operator==(const CharState&) const = default;
};

// A paragraph's numbering of {\*\pn ...}: the kind, the first number, the texts before and
// after the number (a bullet's sign is its text before) and the font they are in.
struct ListStyle
{
    ListKind kind = ListKind::None;
    int start = 1;
    int font = -1;
    QString before;
    QString after;
    bool hasAfter = false;
    bool operator==(const ListStyle&) const = default;
};

struct ParaState
{
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int left = 0;  // twips
    int right = 0;
    int firstLine = 0;
    int before = 0; // \sb, twips
    int after = 0;  // \sa
    int line = 0;   // \sl: > 0 at least, < 0 exactly (twips), or 240ths of a line with \slmult1
    bool lineMultiple = false;
    ListKind list = ListKind::None;
    bool operator==(const ParaState&) const = default;
};

enum class Dest { Text, Skip, FontTable, ColorTable, Pn, ListText, PnBefore, PnAfter };

struct GroupState
{
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    qsizetype open = -1; // where the group's "{" stands in the input
    int field = 0;       // the field this group belongs to
    bool opensField = false; // \field stands in this group itself
};

// Sink concept:
//   static constexpr bool Formatting;   // false: tables and formatting words are skipped
//   void text(QStringView run, const CharState&);
//   void paragraphEnd(const ParaState&, const CharState&);
//   void paragraphStart(const CharState&);
//   void object(QStringView mark, QStringView rtfGroup, const CharState&); // group may be empty
//   void font(int number, const QString& name);      // Formatting only
//   void color(const QColor& color);                 // Formatting only, invalid = automatic
//   void setDefaultFont(int number);                 // Formatting only
//   void hidden(QStringView run);                    // Formatting only: hidden text
//   void kept(QStringView rtfGroup);                 // Formatting only: a hidden entry's group
//   void hiddenParagraph();                          // Formatting only: a hidden paragraph mark
//   void fieldInstruction(int field, QStringView rtfGroup); // Formatting only
//   void listStyle(const ListStyle&);                // Formatting only: the paragraph's numbering
template<typename Sink>
class RtfInterpreter
{
public:
    static constexpr int MaxDepth = 256;
    static constexpr int MaxTwips = 31680; // 22 inches, the widest page RTF knows
    static constexpr int MaxFontNameLength = 256;
    static constexpr int MaxFonts = 1024;        // fonts with a code page of their own
    static constexpr int MaxListTextLength = 64;

    RtfInterpreter(QStringView input, Sink& sink) : m_tokens(input), m_sink(sink) {}

    // A code page whose bytes the field uses in its text and this system cannot read (their
    // letters are then wrong), 0 when there is none.
    int undecodablePage() const { return m_undecodable; }

    void run()
    {
        m_stack.append(GroupState{});
        bool ignorable = false;
        bool groupStart = false; // the last token opened a group
        for (;;) {
            // A sink that has all it wants (a text cut to a length) ends the run early.
            if constexpr (requires(Sink& s) { s.satt(); }) {
                if (m_sink.satt())
                    return;
            }
            m_tokenStart = m_tokens.position();
            const RtfToken t = m_tokens.next();
            const bool starred = ignorable;
            ignorable = false;
            const bool atGroupStart = groupStart;
            groupStart = t.type == RtfToken::Type::GroupOpen;
            if (m_lead >= 0 && t.type != RtfToken::Type::HexByte && t.type != RtfToken::Type::Text)
                m_lead = -1; // a lead byte without its second byte is no character
            switch (t.type) {
            case RtfToken::Type::End:
                finish();
                return;
            case RtfToken::Type::GroupOpen:
                m_skip = 0;
                if (m_stack.size() >= MaxDepth) {
                    ++m_overflow; // too deep: the group shares its parent's state
                } else {
                    m_stack.append(m_stack.last());
                    m_stack.last().open = m_tokens.position() - 1;
                    m_stack.last().opensField = false;
                }
                break;
            case RtfToken::Type::GroupClose:
                m_skip = 0;
                if (m_overflow > 0) {
                    if (m_overflow == m_overflowSkip) {
                        m_overflowSkip = 0;
                        state().dest = m_overflowDest;
                    }
                    --m_overflow;
                    break;
                }
                if (m_stack.size() <= 2) {
                    // A brace that closes the field while text still follows (a damaged
                    // field): the rest is shown rather than dropped.
                    if (m_tokens.contentFollows())
                        break;
                    finish(); // the outermost group ends: so does the document
                    return;
                }
                closeGroup();
                break;
            case RtfToken::Type::Text:
                literal(t.text);
                break;
            case RtfToken::Type::HexByte:
                if (m_skip > 0) {
                    --m_skip;
                    m_lead = -1;
                    break;
                }
                byte(t.byte);
                break;
            case RtfToken::Type::Symbol:
                if (m_skip > 0) {
                    --m_skip;
                    break;
                }
                if (t.symbol == u'*')
                    ignorable = atGroupStart; // elsewhere "\*" means nothing
                else
                    symbol(t.symbol);
                break;
            case RtfToken::Type::Word:
                word(t, starred);
                break;
            }
        }
    }

private:
    GroupState& state() { return m_stack.last(); }

    void closeGroup()
    {
        if (m_stack.size() <= 1)
            return;
        if (m_captureDepth == int(m_stack.size())) {
            m_captureDepth = 0;
            const QStringView group = m_tokens.source(m_captureStart, m_tokens.position());
            const GroupState parent = m_stack[m_stack.size() - 2];
            m_stack.removeLast();
            if (m_captureKind == Capture::Instruction) {
                if constexpr (Sink::Formatting)
                    m_sink.fieldInstruction(parent.field, keptGroup(group, parent.uc, parent.ch.font));
            } else if (m_captureKind == Capture::Kept) {
                if constexpr (Sink::Formatting)
                    m_sink.kept(keptGroup(group, parent.uc, parent.ch.font));
            } else {
                object(m_captureMark, group);
            }
            return;
        }
        const GroupState closed = m_stack.last();
        if (closed.dest == Dest::FontTable)
            commitFont();
        m_stack.removeLast();
        if constexpr (Sink::Formatting) {
            // A field that showed nothing (an empty result) is kept whole, as an entry is.
            if (closed.opensField && closed.field == m_fieldCount && !m_fieldShown && closed.dest == Dest::Text
                && state().dest == Dest::Text && m_captureDepth == 0 && closed.open >= 0)
                m_sink.kept(keptGroup(m_tokens.source(closed.open, m_tokens.position()), state().uc, state().ch.font));
        }
        if (closed.dest == Dest::ListText && state().dest != Dest::ListText)
            m_listTextPending = !m_listText.isEmpty();
        // The bullet settings of {\*\pn ...} belong to the paragraph around the group.
        if (closed.dest == Dest::Pn && state().dest != Dest::Pn) {
            state().para.list = m_pn.kind;
            m_lastPn = m_pn;
            if constexpr (Sink::Formatting)
                m_sink.listStyle(m_pn);
        }
    }

    const CodePage& page()
    {
        const int font = state().ch.font < 0 ? m_defaultFont : state().ch.font;
        if (!m_page || font != m_pageFont) {
            int number = m_documentPage;
            for (const auto& [f, p] : m_fontPages) {
                if (f == font)
                    number = p;
            }
            m_page = &CodePage::get(number);
            m_pageFont = font;
            m_pageNumber = number;
            m_pageDecodable = CodePage::decodable(number);
        }
        return *m_page;
    }

    const CodePage& pageOf(int font) const
    {
        const int f = font < 0 ? m_defaultFont : font;
        int number = m_documentPage;
        for (const auto& [n, p] : m_fontPages) {
            if (n == f)
                number = p;
        }
        return CodePage::get(number);
    }

    static void appendChar(QString& out, char16_t c)
    {
        const QChar ch(c);
        appendRtfText(out, QStringView(&ch, 1));
    }

    // A hidden entry's group as the writer will put it back: its bytes and \u fallbacks were
    // written for this field's code pages and fallback count, the written field has the
    // writer's own, so its characters are written the way the writer writes text.
    QString keptGroup(QStringView group, int uc, int font) const
    {
        QString out;
        out.reserve(group.size());
        RtfTokenizer tokens(group);
        QVarLengthArray<std::pair<int, int>, 8> stack; // fallback count and font of each group
        stack.append({uc, font});
        int skip = 0;
        int lead = -1;
        bool openWord = false; // the last thing written is a control word without its delimiter
        for (;;) {
            const qsizetype from = tokens.position();
            const RtfToken t = tokens.next();
            if (t.type == RtfToken::Type::End)
                break;
            // A control word whose delimiter went with a dropped \u keeps one before the text.
            const auto delimit = [&] {
                if (openWord)
                    out.append(u' ');
                openWord = false;
            };
            if (lead >= 0 && t.type != RtfToken::Type::HexByte && t.type != RtfToken::Type::Text)
                lead = -1;
            switch (t.type) {
            case RtfToken::Type::End: break;
            case RtfToken::Type::GroupOpen:
                skip = 0;
                if (stack.size() < MaxDepth)
                    stack.append(stack.last());
                out.append(u'{');
                openWord = false;
                break;
            case RtfToken::Type::GroupClose:
                skip = 0;
                if (stack.size() > 1)
                    stack.removeLast();
                out.append(u'}');
                openWord = false;
                break;
            case RtfToken::Type::HexByte:
                if (skip > 0) {
                    --skip;
                    break;
                }
                delimit();
                keptByte(out, pageOf(stack.last().second), t.byte, lead);
                break;
            case RtfToken::Type::Text: {
                QStringView run = t.text;
                if (skip > 0) {
                    const qsizetype n = qMin<qsizetype>(skip, run.size());
                    skip -= int(n);
                    run = run.mid(n);
                }
                if (run.isEmpty())
                    break;
                delimit();
                const CodePage& cp = pageOf(stack.last().second);
                if (!cp.isWindows1252() && !cp.isSymbol()) {
                    // Raw bytes of another page, read as the reader reads them.
                    for (const QChar c : run) {
                        const int b = c.unicode() < 0x100 ? int(c.unicode()) : unicodeToCp1252(c.unicode());
                        if ((b == 0 && c.unicode() >= 0x80) || (b < 0x80 && lead < 0))
                            appendRtfText(out, QStringView(&c, 1));
                        else
                            keptByte(out, cp, b, lead);
                    }
                    break;
                }
                if (lead >= 0 && !run.isEmpty()) {
                    if (run.front().unicode() < 0x100)
                        appendChar(out, cp.pair(lead, run.front().unicode()));
                    lead = -1;
                    run = run.mid(1);
                }
                appendRtfText(out, run);
                break;
            }
            case RtfToken::Type::Symbol:
                if (skip > 0) {
                    --skip;
                } else {
                    out.append(sourceOf(group, from, tokens.position()));
                    openWord = false;
                }
                break;
            case RtfToken::Type::Word: {
                if (skip > 0) {
                    --skip;
                    break;
                }
                const Kw kw = keyword(t.word);
                if (kw == Kw::U) {
                    const int code = t.param < 0 ? t.param + 65536 : t.param;
                    if (code > 0 && code <= 0xFFFF) {
                        delimit();
                        appendChar(out, char16_t(code));
                    }
                    skip = stack.last().first;
                    break;
                }
                if (kw == Kw::Uc) {
                    stack.last().first = t.hasParam ? qBound(0, t.param, 16) : 1;
                    break; // the written field has its own
                }
                if (kw == Kw::F)
                    stack.last().second = t.hasParam ? qMax(0, t.param) : 0;
                else if (kw == Kw::Plain)
                    stack.last().second = -1;
                else if (kw == Kw::Bin && t.hasParam && t.param > 0)
                    tokens.skipRaw(t.param);
                out.append(sourceOf(group, from, tokens.position()));
                openWord = !(kw == Kw::Bin && t.hasParam && t.param > 0) && !out.isEmpty()
                           && out.back().unicode() < 0x80 && out.back().isLetterOrNumber();
                break;
            }
            }
        }
        return out;
    }

    // A token's source without the line ends before it (they mean nothing in RTF).
    static QStringView sourceOf(QStringView group, qsizetype from, qsizetype to)
    {
        while (from < to && (group[from] == u'\r' || group[from] == u'\n'))
            ++from;
        return group.mid(from, to - from);
    }

    static void keptByte(QString& out, const CodePage& cp, int b, int& lead)
    {
        if (lead >= 0) {
            appendChar(out, cp.pair(lead, b));
            lead = -1;
        } else if (cp.isLead(b)) {
            lead = b;
        } else {
            appendChar(out, cp.single(b));
        }
    }

    // The page of the font table entry being read: its name is written in it.
    const CodePage& fontEntryPage() const
    {
        const int number = m_fontCodePage > 0 ? m_fontCodePage : codePageOfCharset(m_fontCharset);
        return CodePage::get(number > 0 && number != SymbolCodePage ? number : m_documentPage);
    }

    // A byte of a \'hh escape (or a double-byte character's second byte written as itself).
    void byte(int b)
    {
        const CodePage& cp = state().dest == Dest::FontTable ? fontEntryPage() : page();
        if (b >= 0x80 && !m_pageDecodable && state().dest != Dest::FontTable && state().dest != Dest::Skip
            && m_undecodable == 0)
            m_undecodable = m_pageNumber;
        if (m_lead >= 0) {
            const int lead = m_lead;
            m_lead = -1;
            character(cp.pair(lead, b));
        } else if (cp.isLead(b)) {
            m_lead = b;
        } else {
            character(cp.single(b));
        }
    }

    // Literal text of the source: in a symbol font its bytes are the font's characters, and in a
    // document or font of another page than Windows-1252 a byte beyond ASCII (which stands here as
    // the character that page gives it, or as itself) is a character of that page.
    void literal(QStringView run)
    {
        const Dest dest = state().dest;
        if (m_otherPages
            && (dest == Dest::Text || dest == Dest::ListText || dest == Dest::FontTable || dest == Dest::PnBefore
                || dest == Dest::PnAfter)) {
            const CodePage& cp = dest == Dest::FontTable ? fontEntryPage() : page();
            if (!cp.isWindows1252() && !cp.isSymbol()) {
                rawBytes(run);
                return;
            }
            if (!m_pageDecodable && dest != Dest::FontTable && m_undecodable == 0
                && std::any_of(run.begin(), run.end(), [](QChar c) { return c.unicode() >= 0x80; }))
                m_undecodable = m_pageNumber; // raw bytes of a page this system cannot read
        }
        if (m_lead >= 0 && m_skip == 0) {
            const char16_t c = run.front().unicode();
            if (c < 0x100)
                byte(c);
            m_lead = -1;
            run = run.mid(1);
            if (run.isEmpty())
                return;
        }
        if (m_symbolFont && m_skip == 0
            && (dest == Dest::Text || dest == Dest::ListText || dest == Dest::PnBefore || dest == Dest::PnAfter)
            && page().isSymbol()) {
            QString mapped = run.toString();
            for (QChar& c : mapped) {
                if (c.unicode() < 0x100)
                    c = QChar(m_page->single(c.unicode()));
            }
            text(mapped);
            return;
        }
        text(run);
    }

    void rawBytes(QStringView run)
    {
        if (m_skip > 0) {
            const qsizetype skipped = qMin<qsizetype>(m_skip, run.size());
            m_skip -= int(skipped);
            m_lead = -1;
            run = run.mid(skipped);
        }
        qsizetype from = 0; // the start of plain ASCII not yet handed on
        for (qsizetype i = 0; i < run.size(); ++i) {
            const char16_t c = run[i].unicode();
            int b = c < 0x100 ? int(c) : unicodeToCp1252(c);
            if (b == 0 && c >= 0x80)
                continue; // a character no byte stands for: as it is
            if (b < 0x80 && m_lead < 0)
                continue;
            if (i > from)
                text(run.mid(from, i - from));
            from = i + 1;
            byte(b);
        }
        if (from < run.size())
            text(run.mid(from));
    }

    void text(QStringView run)
    {
        if (m_skip > 0) {
            const qsizetype skipped = qMin<qsizetype>(m_skip, run.size());
            m_skip -= int(skipped);
            run = run.mid(skipped);
            if (run.isEmpty())
                return;
        }
        switch (state().dest) {
        case Dest::Text:
            visible(run);
            break;
        case Dest::ListText:
            for (const QChar c : run) {
                if (m_listText.size() < MaxListTextLength && !isDroppedChar(c.unicode()))
                    m_listText.append(c);
            }
            m_listTextState = state().ch;
            break;
        case Dest::FontTable:
            for (const QChar c : run) {
                const char16_t u = c.unicode();
                if (u == u';') {
                    commitFont();
                    continue;
                }
                if constexpr (Sink::Formatting) {
                    if (m_fontName.size() < MaxFontNameLength)
                        m_fontName.append(c);
                }
                // The start of the name, enough to tell the Symbol font in every sink.
                if (m_fontStartLength < int(std::size(m_fontStart)) && u != u'\t' && !isDroppedChar(u)
                    && (m_fontStartLength > 0 || u != u' '))
                    m_fontStart[m_fontStartLength++] = u;
            }
            break;
        case Dest::ColorTable:
            if constexpr (Sink::Formatting) {
                for (const QChar c : run) {
                    if (c == u';')
                        commitColor();
                }
            }
            break;
        case Dest::PnBefore:
        case Dest::PnAfter: {
            QString& into = state().dest == Dest::PnBefore ? m_pn.before : m_pn.after;
            for (const QChar c : run) {
                if (into.size() < MaxListTextLength && !isDroppedChar(c.unicode()))
                    into.append(c);
            }
            break;
        }
        case Dest::Skip:
        case Dest::Pn:
            break;
        }
    }

    void visible(QStringView run)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (isDroppedChar(run[i].unicode())) {
                if (i > from)
                    emitText(run.mid(from, i - from));
                from = i + 1;
            }
        }
        if (from < run.size())
            emitText(run.mid(from));
    }

    void character(char16_t c)
    {
        const QChar ch(c);
        text(QStringView(&ch, 1));
    }

    // Whether the current word is the first thing in its group ("{\pict", "{\*\shppict"): only
    // then does the group hold nothing but the picture or object, and can be kept whole.
    bool opensItsGroup() const
    {
        // Line ends in the source are nothing ("{\r\n\\*\\fldinst"), blanks after "{" neither.
        QStringView before = m_tokens.source(m_stack.last().open, m_tokenStart);
        if (before.size() > 16)
            return false;
        char16_t rest[16];
        int n = 0;
        for (const QChar c : before) {
            if (c != u'\r' && c != u'\n' && c != u' ')
                rest[n++] = c.unicode();
        }
        const QStringView kept(rest, n);
        return kept == u"{" || kept == u"{\\*";
    }

    void startParagraph(const CharState& ch)
    {
        if (m_pendingParagraph) {
            m_pendingParagraph = false;
            m_sink.paragraphStart(ch);
        }
    }

    // The list number read from \listtext goes before the paragraph's first text, unless the
    // paragraph is numbered by a list of its own.
    void listText()
    {
        if (!m_listTextPending)
            return;
        m_listTextPending = false;
        if (state().para.list != ListKind::None)
            return;
        startParagraph(m_listTextState);
        m_sink.text(m_listText, m_listTextState);
    }

    void object(QStringView mark, QStringView group)
    {
        m_fieldShown = m_fieldShown || state().field != 0;
        listText();
        startParagraph(state().ch);
        m_sink.object(mark, group, state().ch);
    }

    void emitText(QStringView run)
    {
        m_fieldShown = m_fieldShown || state().field != 0;
        if (state().ch.hidden) {
            if constexpr (Sink::Formatting)
                m_sink.hidden(run);
            return;
        }
        listText();
        startParagraph(state().ch);
        m_sink.text(run, state().ch);
    }

    void paragraph()
    {
        if (state().dest != Dest::Text)
            return;
        m_fieldShown = m_fieldShown || state().field != 0;
        if (state().ch.hidden) {
            if constexpr (Sink::Formatting)
                m_sink.hiddenParagraph();
            return;
        }
        listText();
        if (m_pendingParagraph)
            m_sink.paragraphStart(state().ch); // an empty paragraph between two marks
        m_sink.paragraphEnd(state().para, state().ch);
        m_pendingParagraph = true;
    }

    void finish()
    {
        if (m_captureDepth != 0) {
            m_captureDepth = 0; // a group the field never closed: only the mark
            if (m_captureKind == Capture::Object)
                object(m_captureMark, {});
        }
        if (state().dest == Dest::FontTable)
            commitFont();
        if (!m_pendingParagraph)
            m_sink.paragraphEnd(state().para, state().ch);
        m_pendingParagraph = false;
    }

    void symbol(char16_t s)
    {
        switch (s) {
        case u'\\':
        case u'{':
        case u'}':
            character(s);
            break;
        case u'~':
            character(0x00A0);
            break;
        case u'_':
            character(0x2011);
            break;
        case u'-':
            // An optional hyphen shows only where a line breaks at it: kept, not shown.
            if constexpr (Sink::Formatting) {
                if (state().dest == Dest::Text && !state().ch.hidden && m_captureDepth == 0) {
                    m_sink.kept(u"{\\-}");
                    m_fieldShown = m_fieldShown || state().field != 0;
                }
            }
            break;
        default:
            break; // \| \: index marks and anything unknown
        }
    }

    static int clampTwips(int v) { return qBound(-MaxTwips, v, MaxTwips); }

    void word(const RtfToken& t, bool starred)
    {
        if (m_skip > 0) {
            // A control word stands for one character of the text that follows \u.
            --m_skip;
            return;
        }
        const Kw kw = keyword(t.word);
        GroupState& s = state();
        if (kw == Kw::Bin) {
            if (t.hasParam && t.param > 0)
                m_tokens.skipRaw(t.param);
            return;
        }
        if (kw == Kw::U) {
            // Wherever it stands (a font name too), \u is one character and its fallback.
            int code = t.param;
            if (code < 0)
                code += 65536;
            // Word writes a symbol font's characters in the private range U+F020..U+F0FF,
            // LibreOffice as the characters of their bytes (\u183 for Symbol's bullet).
            if (((code >= 0xF020 && code <= 0xF0FF) || (code >= 0x20 && code <= 0xFF)) && m_symbolFont
                && page().isSymbol())
                code = m_page->single(code & 0xFF);
            if (code > 0 && code <= 0xFFFF && !starred)
                character(char16_t(code));
            m_skip = s.uc;
            return;
        }
        if (kw == Kw::Pict || kw == Kw::Object) {
            // What the box cannot show is marked, so the reader sees that something is there
            // (a picture's alternative for older readers, \nonshppict, stays unmarked); the
            // mark keeps the whole group, handed over when the group closes.
            if (s.dest == Dest::Text) {
                const QStringView mark = kw == Kw::Pict ? QStringView(u"[Bild]") : QStringView(u"[Objekt]");
                if (canCapture()) {
                    capture(Capture::Object);
                    m_captureMark = mark;
                } else {
                    object(mark, {});
                }
            }
            setDest(Dest::Skip);
            return;
        }
        if (kw == Kw::Entry) {
            // An index or contents entry, a footnote or an endnote is hidden; the document keeps
            // its group.
            if constexpr (Sink::Formatting) {
                if (s.dest == Dest::Text && canCapture()) {
                    capture(Capture::Kept);
                    m_fieldShown = m_fieldShown || s.field != 0;
                }
            }
            setDest(Dest::Skip);
            return;
        }
        if (kw == Kw::FldInst) {
            // The instruction of a field: not shown, kept for the result's text.
            if constexpr (Sink::Formatting) {
                if (s.dest == Dest::Text && s.field != 0 && canCapture())
                    capture(Capture::Instruction);
            }
            setDest(Dest::Skip);
            return;
        }
        if (starred && kw == Kw::Unknown) {
            setDest(Dest::Skip); // an ignorable destination we do not know
            return;
        }
        if (s.dest == Dest::Skip)
            return;
        if (s.dest == Dest::FontTable) {
            switch (kw) {
            case Kw::F:
                commitFont();
                m_fontNumber = t.hasParam ? t.param : 0;
                break;
            case Kw::FCharset: m_fontCharset = t.param; break;
            case Kw::Cpg: m_fontCodePage = t.param; break;
            default: break;
            }
            return;
        }
        if (s.dest == Dest::ColorTable) {
            if constexpr (Sink::Formatting) {
                const int v = qBound(0, t.param, 255);
                if (kw == Kw::Red) {
                    m_red = v;
                    m_colorDefined = true;
                } else if (kw == Kw::Green) {
                    m_green = v;
                    m_colorDefined = true;
                } else if (kw == Kw::Blue) {
                    m_blue = v;
                    m_colorDefined = true;
                }
            }
            return;
        }
        if (s.dest == Dest::PnBefore || s.dest == Dest::PnAfter) {
            if (kw == Kw::F)
                s.ch.font = t.hasParam ? qMax(0, t.param) : 0;
            else if (kw == Kw::Tab)
                character(u'\t');
            return;
        }
        if (s.dest == Dest::Pn) {
            switch (kw) {
            case Kw::PnLvlBlt: m_pn.kind = ListKind::Bullet; break;
            case Kw::PnLvlBody:
                if (m_pn.kind == ListKind::None || m_pn.kind == ListKind::Bullet)
                    m_pn.kind = ListKind::Decimal;
                break;
            case Kw::PnDec: m_pn.kind = ListKind::Decimal; break;
            case Kw::PnLcLtr: m_pn.kind = ListKind::LowerAlpha; break;
            case Kw::PnUcLtr: m_pn.kind = ListKind::UpperAlpha; break;
            case Kw::PnLcRm: m_pn.kind = ListKind::LowerRoman; break;
            case Kw::PnUcRm: m_pn.kind = ListKind::UpperRoman; break;
            case Kw::PnStart: m_pn.start = t.hasParam ? qBound(0, t.param, 32767) : 1; break;
            case Kw::PnF:
                // The list's texts are in this font (and its code page).
                m_pn.font = t.hasParam ? qMax(0, t.param) : 0;
                s.ch.font = m_pn.font;
                break;
            case Kw::PnTxtB:
                m_pn.before.clear();
                setDest(Dest::PnBefore);
                break;
            case Kw::PnTxtA:
                m_pn.after.clear();
                m_pn.hasAfter = true;
                setDest(Dest::PnAfter);
                break;
            default: break;
            }
            return;
        }

        const bool on = !t.hasParam || t.param != 0;
        switch (kw) {
        case Kw::FontTbl:
            // Read by every sink: the fonts' code pages decide what the text's bytes are.
            setDest(Dest::FontTable);
            m_fontName.clear();
            m_fontStartLength = 0;
            m_fontNumber = -1;
            break;
        case Kw::ColorTbl:
            setDest(Sink::Formatting ? Dest::ColorTable : Dest::Skip);
            m_colorDefined = false;
            m_red = m_green = m_blue = 0;
            break;
        case Kw::Pn:
            setDest(Dest::Pn);
            // {\*\pn} of a paragraph continues its list
            if (s.para.list != ListKind::None && m_lastPn.kind == s.para.list) {
                m_pn = m_lastPn;
            } else {
                m_pn = ListStyle{};
                m_pn.kind = s.para.list;
            }
            break;
        case Kw::Field:
            s.field = ++m_fieldCount;
            s.opensField = m_stack.size() > 2 && opensItsGroup(); // only then can it be kept whole
            m_fieldShown = false;
            break;
        case Kw::FldRslt:
            s.ch.field = s.field;
            break;
        case Kw::ListText:
            setDest(Dest::ListText);
            m_listText.clear();
            m_listTextPending = false;
            break;
        case Kw::PnText:
        case Kw::SkipDest:
            setDest(Dest::Skip);
            break;

        case Kw::Deff:
            m_defaultFont = qMax(0, t.param);
            m_page = nullptr;
            if constexpr (Sink::Formatting)
                m_sink.setDefaultFont(t.param);
            break;
        case Kw::AnsiCpg:
            if (t.param > 0)
                setDocumentPage(t.param);
            break;
        case Kw::Ansi: setDocumentPage(1252); break;
        case Kw::Mac: setDocumentPage(10000); break;
        case Kw::Pc: setDocumentPage(437); break;
        case Kw::Pca: setDocumentPage(850); break;
        case Kw::Uc:
            s.uc = t.hasParam ? qBound(0, t.param, 16) : 1;
            break;
        case Kw::Par:
        case Kw::Row:
            paragraph();
            break;
        case Kw::Line: character(0x2028); break;
        case Kw::Tab:
        case Kw::Cell: character(u'\t'); break;
        case Kw::EmDash: character(0x2014); break;
        case Kw::EnDash: character(0x2013); break;
        case Kw::Bullet: character(0x2022); break;
        case Kw::LQuote: character(0x2018); break;
        case Kw::RQuote: character(0x2019); break;
        case Kw::LDblQuote: character(0x201C); break;
        case Kw::RDblQuote: character(0x201D); break;
        case Kw::EmSpace: character(0x2003); break;
        case Kw::EnSpace: character(0x2002); break;
        case Kw::Plain: {
            const int field = s.ch.field; // \plain ends formatting, not the field
            s.ch = CharState{};
            s.ch.field = field;
            break;
        }
        case Kw::F: s.ch.font = t.hasParam ? qMax(0, t.param) : 0; break;
        case Kw::Fs: s.ch.halfPoints = (t.hasParam && t.param > 0) ? qMin(t.param, 3276) : 24; break;
        case Kw::B: s.ch.bold = on; break;
        case Kw::I: s.ch.italic = on; break;
        case Kw::Ul: s.ch.underline = on; break;
        case Kw::UlNone: s.ch.underline = false; break;
        case Kw::Strike: s.ch.strike = on; break;
        case Kw::Super: s.ch.vertical = on ? 1 : 0; break;
        case Kw::Sub: s.ch.vertical = on ? 2 : 0; break;
        case Kw::NoSuperSub: s.ch.vertical = 0; break;
        case Kw::Up: s.ch.offset = t.hasParam ? qBound(0, t.param, 3276) : 6; break;
        case Kw::Dn: s.ch.offset = -(t.hasParam ? qBound(0, t.param, 3276) : 6); break;
        case Kw::Cf: s.ch.color = qMax(0, t.param); break;
        case Kw::Highlight:
        case Kw::Cb: s.ch.highlight = qMax(0, t.param); break;
        case Kw::V: s.ch.hidden = on; break;
        case Kw::Pard: s.para = ParaState{}; break;
        case Kw::Ql: s.para.align = 0; break;
        case Kw::Qc: s.para.align = 1; break;
        case Kw::Qr: s.para.align = 2; break;
        case Kw::Qj: s.para.align = 3; break;
        case Kw::Li: s.para.left = clampTwips(t.param); break;
        case Kw::Ri: s.para.right = clampTwips(t.param); break;
        case Kw::Fi: s.para.firstLine = clampTwips(t.param); break;
        case Kw::Sb: s.para.before = qBound(0, t.param, MaxTwips); break;
        case Kw::Sa: s.para.after = qBound(0, t.param, MaxTwips); break;
        case Kw::Sl: s.para.line = clampTwips(t.param); break;
        case Kw::SlMult: s.para.lineMultiple = on; break;
        default:
            break; // unknown and unused words are skipped
        }
    }

    void setDest(Dest dest)
    {
        if (m_overflow == 0)
            state().dest = dest;
        else if (dest != Dest::Text && m_overflowSkip == 0) {
            // A group past the depth bound shares its parent's state: the parent skips until
            // the group closes.
            m_overflowSkip = m_overflow;
            m_overflowDest = state().dest;
            state().dest = Dest::Skip;
        }
    }

    void setDocumentPage(int number)
    {
        m_documentPage = number;
        m_page = nullptr;
        m_otherPages = m_otherPages || number != 1252;
    }

    bool canCapture() const
    {
        return m_captureDepth == 0 && m_overflow == 0 && m_stack.size() > 2 && m_stack.last().open >= 0
               && opensItsGroup();
    }

    enum class Capture { Object, Kept, Instruction };

    void capture(Capture kind)
    {
        m_captureDepth = int(m_stack.size());
        m_captureStart = m_stack.last().open;
        m_captureKind = kind;
    }

    void commitFont()
    {
        if (m_fontNumber >= 0) {
            int number = m_fontCodePage > 0 ? m_fontCodePage : codePageOfCharset(m_fontCharset);
            // A symbol font's bytes are its own signs (Symbol, Wingdings, Zapf Dingbats); other
            // fonts of the symbol character set keep their bytes.
            // Other readers know the symbol fonts by their names: declared in the symbol character set,
            // in the Western one or in none (as LibreOffice and older writers declare Symbol).
            const int symbolic = symbolPageOfFont(QStringView(m_fontStart, m_fontStartLength));
            if (number == SymbolCodePage)
                number = symbolic ? symbolic : 1252;
            else if (symbolic && m_fontCodePage <= 0 && (m_fontCharset == 0 || m_fontCharset == -1))
                number = symbolic;
            if (number > 0 && m_fontPages.size() < MaxFonts) {
                m_fontPages.append({m_fontNumber, number});
                m_page = nullptr;
                m_otherPages = m_otherPages || number != 1252;
                m_symbolFont = m_symbolFont || CodePage::get(number).isSymbol();
            }
            if constexpr (Sink::Formatting) {
                QString name;
                for (const QChar c : std::as_const(m_fontName)) {
                    if (c != u'\t' && !isDroppedChar(c.unicode()))
                        name.append(c);
                }
                name = name.trimmed();
                if (!name.isEmpty())
                    m_sink.font(m_fontNumber, name);
            }
        }
        m_fontName.clear();
        m_fontStartLength = 0;
        m_fontNumber = -1;
        m_fontCharset = -1;
        m_fontCodePage = -1;
    }

    void commitColor()
    {
        if constexpr (Sink::Formatting) {
            m_sink.color(m_colorDefined ? QColor(m_red, m_green, m_blue) : QColor());
            m_colorDefined = false;
            m_red = m_green = m_blue = 0;
        }
    }

    RtfTokenizer m_tokens;
    Sink& m_sink;
    QVarLengthArray<GroupState, 32> m_stack;
    int m_overflow = 0;
    int m_skip = 0; // characters still to skip after \u
    qsizetype m_tokenStart = 0;
    int m_captureDepth = 0; // stack size of the picture or object group being kept, 0: none
    qsizetype m_captureStart = 0;
    QStringView m_captureMark;
    bool m_pendingParagraph = false;
    QString m_fontName;
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    char16_t m_fontStart[20] = {}; // enough to tell the symbol fonts by their names
    int m_fontStartLength = 0;
    int m_fontCodePage = -1;
    QVarLengthArray<std::pair<int, int>, 16> m_fontPages; // font number, code page
    int m_defaultFont = 0;
    int m_documentPage = 1252;
    const CodePage* m_page = nullptr; // the page of m_pageFont
    int m_pageFont = 0;
    int m_lead = -1; // the lead byte of a double-byte character waiting for its second byte
    bool m_symbolFont = false; // whether the font table has the Symbol font
    Capture m_captureKind = Capture::Object;
    int m_fieldCount = 0;
    bool m_fieldShown = false; // whether the last field began showed text
    ListStyle m_pn;            // the numbering of the {\*\pn} being read
    ListStyle m_lastPn;        // and of the last one read
    int m_pageNumber = 1252;   // the number of m_page as the field names it
    bool m_pageDecodable = true;
    bool m_otherPages = false; // whether the document or a font names a page other than 1252
    int m_undecodable = 0;     // the first page whose bytes could not be read, 0: none
    int m_overflowSkip = 0;     // the overflow depth where an ignorable group began, 0: none
    Dest m_overflowDest = Dest::Text; // the parent's destination before
    QString m_listText;
    CharState m_listTextState;
    bool m_listTextPending = false;
    bool m_colorDefined = false;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
};

} // namespace klang::richtext::detail
