/*
 * Shows a rich-text field in a QTextEdit and offers selection-based properties in twips and
 * points. setRtfText() reads the RTF into a fresh document and swaps it in, rtfText() writes the
 * shown document back, and setText() replaces it with plain text. A field whose code page cannot
 * be read locks the box: m_lockReason holds the reason shown as tooltip and m_lockedField the RTF
 * that rtfText() returns unchanged. Typing, input methods and pastes are refused until setText()
 * or another setRtfText() lifts the lock. The sel* getters answer only when the whole selection
 * agrees, and the paragraph setters change each touched paragraph in one undo step.
 */
#include "platform/richtext/RichTextBox.h"

#include "platform/richtext/Rtf.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextList>
#include <QToolTip>

namespace klang::richtext {

namespace {

// Replaces "\r\n" before lone "\r", so "a\r\nb\rc" becomes "a\nb\nc"; the other order would turn
// each CRLF into two breaks.
QString withoutCarriageReturns(const QString& text)
{
    // Text without a carriage return is returned as it is.
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// The first-line edge and the hanging indent of a paragraph, in twips.
int firstLineTwips(const QTextBlockFormat& f)
{
    // Qt keeps the left margin as the paragraph's body and textIndent relative to it. The first
    // line thus sits at their sum and hangs by textIndent negated: margin 20 px with textIndent
    // -10 px is a first line at 10 px hanging by 10 px.
    return qRound((f.leftMargin() + f.textIndent()) * TwipsPerPixel);
}

int hangingTwips(const QTextBlockFormat& f)
{
    return qRound(-f.textIndent() * TwipsPerPixel);
}

void setIndents(QTextBlockFormat& f, int firstLine, int hanging)
{
    // Inverse of the two functions above: left margin is first line plus hanging, textIndent is
    // minus hanging, so reading back yields firstLine and hanging up to rounding.
    f.setLeftMargin((firstLine + hanging) / TwipsPerPixel);
    f.setTextIndent(-hanging / TwipsPerPixel);
}

// Breaking lines only between words costs time that grows with the square of a word's length
// (one word of 200,000 characters took seconds to show, one of two megabytes never came): a
// text with a word this long breaks its lines anywhere.
constexpr int LongWordLength = 2000;

bool hasLongWord(QStringView text)
{
    // run counts non-space characters since the last space: a word of 2000 passes, while one of
    // 2001 returns true at its last character.
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongWordLength)
            return true;
    }
    return false;
}

bool hasLongWord(const QTextDocument& document)
{
    // A document with no more characters than the limit cannot hold such a word, and a block no
    // longer than the limit is skipped without reading its text. Words are counted within one
    // block.
    if (document.characterCount() <= LongWordLength)
        return false;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (b.length() > LongWordLength && hasLongWord(b.text()))
            return true;
    }
    return false;
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // The mode the box starts with is the one restored after any content without a long word.
    m_wrapMode = wordWrapMode();
}

// The box gives its wrap mode to every document it shows, and lays the shown one out again when
// the mode changes: breaking anywhere comes before a text with a long word, breaking between
// words after it is gone, so that no long word is ever laid out word by word.
template<typename Replace>
void RichTextBox::replaceContent(bool longWord, Replace replace)
{
    // WrapAnywhere is set before the new content arrives; setting it afterwards would first lay
    // the long word out between words.
    if (longWord)
        setWordWrapMode(QTextOption::WrapAnywhere);
    replace();
    if (!longWord)
        setWordWrapMode(m_wrapMode);
}

QString RichTextBox::rtfText() const
{
    // The document of a locked field may hold misread letters, so the RTF as it came in is
    // returned instead of a written one.
    if (!m_lockReason.isEmpty())
        return m_lockedField;
    return writeRtf(*document());
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    if (m_lockReason.isEmpty()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // A locked box moves, selects and copies, whatever the window made of its read-only flag.
    if (!event->text().isEmpty() && !(event->modifiers() & Qt::ControlModifier))
        QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()), m_lockReason, this);
    // Read-only is forced only for this event and the previous flag restored. QTextEdit then
    // handles moves, selection and copy but inserts nothing, and the tooltip answers keys that
    // would type text, not Ctrl shortcuts.
    const bool readOnly = isReadOnly();
    setReadOnly(true);
    QTextEdit::keyPressEvent(event);
    setReadOnly(readOnly);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed input arrives here rather than through keyPressEvent, so a locked box drops it
    // whatever its read-only flag.
    if (m_lockReason.isEmpty())
        QTextEdit::inputMethodEvent(event);
}

void RichTextBox::setRtfText(const QString& rtf)
{
    // The field is read into a document the box does not show yet and then swapped in: a
    // shown document lays itself out again after every insert, which made a field of a few
    // megabytes take minutes. The new document takes over what the box set on the old one.
    QTextDocument* alt = document();
    // Parented to the box, which owns it until the next swap deletes it.
    auto* neu = new QTextDocument(this);
    // Copied before reading, so the RTF is read with the same default font, margin and options the
    // shown document had.
    neu->setDefaultFont(alt->defaultFont());
    neu->setDocumentMargin(alt->documentMargin());
    neu->setDefaultTextOption(alt->defaultTextOption());
    neu->setIndentWidth(alt->indentWidth());
    neu->setUseDesignMetrics(alt->useDesignMetrics());
    neu->setDefaultStyleSheet(alt->defaultStyleSheet());
    neu->setUndoRedoEnabled(alt->isUndoRedoEnabled());
    QString undecodable;
    // A non-empty undecodable locks the box below, and its text becomes the tooltip and lock
    // reason.
    readRtf(*neu, rtf, &undecodable);
    // A field in a code page this system cannot read is shown, never written back: the box
    // keeps it locked until the next field.
    if (!undecodable.isEmpty() || !m_lockReason.isEmpty()) {
        // Also entered to lift an old lock: with undecodable empty this clears read-only, tooltip,
        // reason and the kept field.
        setReadOnly(!undecodable.isEmpty());
        setToolTip(undecodable);
        m_lockReason = undecodable;
        m_lockedField = undecodable.isEmpty() ? QString() : rtf;
    }
    // The first document belongs to the edit control, which deletes it on the swap; the ones
    // made here belong to the box and go with the next swap.
    const bool eigenes = alt->parent() == this;
    // Ownership is tested before setDocument(), because the swap deletes a document the edit
    // control owns and alt must not be read after that.
    replaceContent(hasLongWord(*neu), [&] { setDocument(neu); });
    if (eigenes)
        delete alt;
    // The cursor starts at the top and the document is marked unmodified, since loading a field is
    // not an edit.
    QTextCursor c(neu);
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    neu->setModified(false);
}

QString RichTextBox::text() const
{
    return document()->toPlainText();
}

void RichTextBox::setText(const QString& plain)
{
    // Plain text always lifts a lock: afterwards the box holds content that rtfText() can write.
    const QString text = withoutCarriageReturns(plain);
    if (!m_lockReason.isEmpty()) {
        setReadOnly(false);
        setToolTip(QString());
        m_lockReason.clear();
        m_lockedField.clear();
    }
    replaceContent(hasLongWord(text), [&] { document()->setPlainText(text); });
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    // Content set by the program is a change that belongs to the record.
    document()->setModified(true);
}

bool RichTextBox::isModified() const
{
    return document()->isModified();
}

void RichTextBox::setModified(bool modified)
{
    document()->setModified(modified);
}

int RichTextBox::selStart() const
{
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int start)
{
    // characterCount() includes the final paragraph separator, so the last cursor position is one
    // less. In "abc" that is 3, and setSelStart(10) lands there; setting the position also drops
    // any selection.
    const int last = qMax(0, document()->characterCount() - 1);
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, start, last));
    setTextCursor(c);
}

int RichTextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelLength(int length)
{
    // The anchor goes back to the selection's start and the end is clipped: in "abc" with start 2,
    // length 5 selects one character, and a negative length selects none.
    const int last = qMax(0, document()->characterCount() - 1);
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(qBound(start, start + qMax(0, length), last), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selText() const
{
    // selectedText() marks paragraph and line breaks with U+2029 and U+2028; both become a plain
    // newline.
    QString s = textCursor().selectedText();
    for (QChar& c : s) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return s;
}

void RichTextBox::setSelText(const QString& text)
{
    QTextCursor c = textCursor();
    // insertText() replaces any selection; carriage returns are normalized as in setText().
    c.insertText(withoutCarriageReturns(text));
    setTextCursor(c);
}

QMimeData* RichTextBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return data;
    data->setText(selText());
    // The selection is copied into a scratch document with the box's default font, so writeRtf()
    // writes it against the same base font as the whole field. toLatin1() here pairs with
    // fromLatin1() on paste.
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(c.selection());
    data->setData(rtfMimeType(), writeRtf(part).toLatin1());
    return data;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    // A locked box accepts no drop or paste; otherwise either RTF type or plain text will do.
    return source && m_lockReason.isEmpty()
           && (source->hasFormat(rtfMimeType())
                      || source->hasFormat(QStringLiteral("application/rtf")) || source->hasText());
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly() || !m_lockReason.isEmpty())
        return;
    // The box's own RTF type comes first, then application/rtf. Data isRtf() rejects, including
    // none, falls back to plain text, and with neither the cursor is left unchanged.
    QByteArray rtf = source->data(rtfMimeType());
    if (rtf.isEmpty())
        rtf = source->data(QStringLiteral("application/rtf"));
    QTextCursor c = textCursor();
    const QString rtfText = QString::fromLatin1(rtf); // RTF is 7-bit; other bytes stay as read
    if (isRtf(rtfText)) {
        QTextDocument part;
        part.setDefaultFont(document()->defaultFont());
        readRtf(part, rtfText);
        c.insertFragment(QTextDocumentFragment(&part));
    } else if (source->hasText()) {
        c.insertText(withoutCarriageReturns(source->text()));
    } else {
        return;
    }
    // The cursor, now after the inserted content, is written back and scrolled into view.
    setTextCursor(c);
    ensureCursorVisible();
}

// The value of a character property over the selection, or nothing when it differs.
template<typename T, typename Get>
std::optional<T> RichTextBox::uniformCharProperty(Get get) const
{
    // Without a selection the answer is the cursor's format, which is what typing would use.
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return get(c.charFormat());
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    std::optional<T> value;
    // Blocks are walked from the one holding start until one begins at or past end, and fragments
    // wholly outside [start, end) are skipped. With "ab" bold and "cd" plain, selecting "bc" sees
    // true, then false, and returns nothing.
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < end;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            const T v = get(f.charFormat());
            if (!value)
                value = v;
            else if (!(*value == v))
                return std::nullopt;
        }
    }
    if (!value)
        return get(c.charFormat()); // only paragraph breaks are selected
    return value;
}

// The value of a paragraph property over the paragraphs the selection touches.
template<typename T, typename Get>
std::optional<T> RichTextBox::uniformBlockProperty(Get get) const
{
    const QTextCursor c = textCursor();
    // The block holding selectionEnd is included even when the selection ends at its start;
    // without a selection only the cursor's block is read.
    const QTextBlock last = document()->findBlock(c.selectionEnd());
    std::optional<T> value;
    for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        const T v = get(b);
        if (!value)
            value = v;
        else if (!(*value == v))
            return std::nullopt;
        if (b == last)
            break;
    }
    return value;
}

// Every character setter passes through here. mergeCurrentCharFormat() sets only the properties
// the given format carries and leaves the others as they were.
void RichTextBox::mergeSelectionCharFormat(const QTextCharFormat& format)
{
    // With a selection the selected text changes; without one, what is typed next.
    mergeCurrentCharFormat(format);
}

// Works through a second cursor, so the user's cursor and selection stay put. The whole change
// sits inside one edit block, so a single undo takes it back.
template<typename Change>
void RichTextBox::changeSelectedBlocks(Change change)
{
    const QTextCursor sel = textCursor();
    const QTextBlock last = document()->findBlock(sel.selectionEnd());
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextBlock b = document()->findBlock(sel.selectionStart()); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        change(f);
        edit.setPosition(b.position());
        edit.setBlockFormat(f);
        if (b == last)
            break;
    }
    edit.endEditBlock();
}

std::optional<QString> RichTextBox::selFontName() const
{
    // A format naming no family reads as the document's default font, so unformatted text compares
    // equal to text set in that font.
    const QString fallback = document()->defaultFont().family();
    return uniformCharProperty<QString>([&](const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? fallback : families.first();
    });
}

void RichTextBox::setSelFontName(const QString& family)
{
    // An empty family name changes nothing.
    if (family.isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    mergeSelectionCharFormat(f);
}

std::optional<double> RichTextBox::selFontSize() const
{
    // A format with no size of its own reports 0 and reads as the default font's size.
    const double fallback = document()->defaultFont().pointSizeF();
    return uniformCharProperty<double>([&](const QTextCharFormat& f) {
        return f.fontPointSize() > 0 ? f.fontPointSize() : fallback;
    });
}

void RichTextBox::setSelFontSize(double points)
{
    // !(points > 0) turns away NaN as well as zero and negative sizes; sizes above 1638 are
    // ignored as well.
    if (!(points > 0) || points > 1638)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeSelectionCharFormat(f);
}

std::optional<bool> RichTextBox::selBold() const
{
    // Any weight from DemiBold up reads as bold, while the setter writes only Bold or Normal.
    return uniformCharProperty<bool>(
        [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; });
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelectionCharFormat(f);
}

std::optional<bool> RichTextBox::selItalic() const
{
    return uniformCharProperty<bool>([](const QTextCharFormat& f) { return f.fontItalic(); });
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeSelectionCharFormat(f);
}

std::optional<bool> RichTextBox::selUnderline() const
{
    return uniformCharProperty<bool>([](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeSelectionCharFormat(f);
}

std::optional<bool> RichTextBox::selStrikeThru() const
{
    return uniformCharProperty<bool>([](const QTextCharFormat& f) { return f.fontStrikeOut(); });
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeSelectionCharFormat(f);
}

std::optional<QColor> RichTextBox::selColor() const
{
    return uniformCharProperty<QColor>([](const QTextCharFormat& f) {
        // Text without a foreground of its own reads as black.
        return f.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                     : f.foreground().color();
    });
}

void RichTextBox::setSelColor(const QColor& color)
{
    if (!color.isValid())
        return;
    QTextCharFormat f;
    f.setForeground(color);
    mergeSelectionCharFormat(f);
}

std::optional<int> RichTextBox::selCharOffset() const
{
    return uniformCharProperty<int>([](const QTextCharFormat& f) {
        // An offset kept in CharOffsetProperty wins; only without one does the vertical alignment
        // decide.
        const int offset = f.intProperty(CharOffsetProperty);
        if (offset != 0)
            return offset;
        // The plain effects count as the panes' usual amount.
        switch (f.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript: return 30;
        case QTextCharFormat::AlignSubScript: return -30;
        default: return 0;
        }
    });
}

void RichTextBox::setSelCharOffset(int twips)
{
    // After clamping, the sign picks the alignment and the amount goes into the property.
    // setSelCharOffset(50) stores superscript and 50 and reads back as 50; 0 stores normal
    // alignment and reads as 0.
    twips = qBound(-32760, twips, 32760);
    QTextCharFormat f;
    f.setVerticalAlignment(twips > 0   ? QTextCharFormat::AlignSuperScript
                           : twips < 0 ? QTextCharFormat::AlignSubScript
                                       : QTextCharFormat::AlignNormal);
    f.setProperty(CharOffsetProperty, twips);
    mergeSelectionCharFormat(f);
}

std::optional<bool> RichTextBox::selBullet() const
{
    return uniformBlockProperty<bool>([](const QTextBlock& b) { return b.textList() != nullptr; });
}

void RichTextBox::setSelBullet(bool on)
{
    // Turning bullets on puts the first paragraph outside a list into a new disc list through
    // createList(), and later such paragraphs join that same list. Paragraphs already in a list
    // keep it, and turning bullets off touches only paragraphs in a list.
    const QTextCursor sel = textCursor();
    const QTextBlock last = document()->findBlock(sel.selectionEnd());
    QTextCursor edit(document());
    edit.beginEditBlock();
    QTextList* list = nullptr;
    for (QTextBlock b = document()->findBlock(sel.selectionStart()); b.isValid(); b = b.next()) {
        QTextList* current = b.textList();
        if (on && !current) {
            if (list) {
                list->add(b);
            } else {
                edit.setPosition(b.position());
                QTextListFormat format;
                format.setStyle(QTextListFormat::ListDisc);
                format.setIndent(1);
                list = edit.createList(format);
            }
        } else if (!on && current) {
            // Leaving a list adds the list's indent to the paragraph: keep the paragraph's own.
            const int indent = b.blockFormat().indent();
            current->remove(b);
            QTextBlockFormat f = b.blockFormat();
            f.setIndent(indent);
            // An object index of -1 detaches the paragraph's format from the list object, besides
            // removing it from the list above.
            f.setObjectIndex(-1);
            edit.setPosition(b.position());
            edit.setBlockFormat(f);
        }
        if (b == last)
            break;
    }
    edit.endEditBlock();
}

std::optional<RichTextBox::Alignment> RichTextBox::selAlignment() const
{
    return uniformBlockProperty<Alignment>([](const QTextBlock& b) {
        // Only the horizontal bits count. Trailing counts as right, and leading, left or no flag
        // at all read as left.
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignJustify)
            return Alignment::Justify;
        if (a & Qt::AlignHCenter)
            return Alignment::Center;
        if (a & (Qt::AlignRight | Qt::AlignTrailing))
            return Alignment::Right;
        return Alignment::Left;
    });
}

void RichTextBox::setSelAlignment(Alignment alignment)
{
    // Every other value, Left included, maps to Qt::AlignLeft.
    const Qt::Alignment a = alignment == Alignment::Center    ? Qt::AlignHCenter
                            : alignment == Alignment::Right   ? Qt::AlignRight
                            : alignment == Alignment::Justify ? Qt::AlignJustify
                                                              : Qt::AlignLeft;
    changeSelectedBlocks([a](QTextBlockFormat& f) { f.setAlignment(a); });
}

std::optional<int> RichTextBox::selIndent() const
{
    return uniformBlockProperty<int>(
        [](const QTextBlock& b) { return firstLineTwips(b.blockFormat()); });
}

void RichTextBox::setSelIndent(int twips)
{
    twips = qBound(-31680, twips, 31680);
    changeSelectedBlocks([twips](QTextBlockFormat& f) { setIndents(f, twips, hangingTwips(f)); });
}

std::optional<int> RichTextBox::selHangingIndent() const
{
    return uniformBlockProperty<int>(
        [](const QTextBlock& b) { return hangingTwips(b.blockFormat()); });
}

void RichTextBox::setSelHangingIndent(int twips)
{
    twips = qBound(-31680, twips, 31680);
    changeSelectedBlocks(
        [twips](QTextBlockFormat& f) { setIndents(f, firstLineTwips(f), twips); });
}

std::optional<int> RichTextBox::selRightIndent() const
{
    return uniformBlockProperty<int>([](const QTextBlock& b) {
        // The right margin is kept in pixels and reported in twips, rounded.
        return qRound(b.blockFormat().rightMargin() * TwipsPerPixel);
    });
}

void RichTextBox::setSelRightIndent(int twips)
{
    twips = qBound(-31680, twips, 31680);
    changeSelectedBlocks(
        [twips](QTextBlockFormat& f) { f.setRightMargin(twips / TwipsPerPixel); });
}

} // namespace klang::richtext
