/*
 * Reads, writes and appends line list files so that the next read still decodes them as one text.
 * decode picks UTF-8 by its mark or by validity, UTF-16 by its mark, and Windows-1252 otherwise.
 * encodeLines and linesInForm go the other way, and each falls back to UTF-8 for the whole text
 * when a line holds a character Windows-1252 lacks. Whole writes go through writeFileAtomically
 * and are refused for a file that wasCutOnRead marks as read only in part. appendLines keeps the
 * old bytes as they are when their encoding fits the new lines, and otherwise rewrites the decoded
 * file as a whole.
 */
#include "platform/textfiles/LineFile.h"

#include "platform/textfiles/ListBounds.h"
#include "platform/textfiles/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace klang {

// Declared ahead because decode, in the unnamed namespace below, calls it before its definition.
QString fromCp1252(QByteArrayView bytes);

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned bytes map to the
// control characters of the same number, as Windows itself converts them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes and tells whether the bytes were UTF-8 (or UTF-16 with a BOM).
QString decode(const QByteArray& bytes, bool* wasUnicode)
{
    *wasUnicode = true;
    // The three mark bytes are skipped, so the text starts with the first real character. The
    // result counts as Unicode even if the rest is not valid UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16); // the BOM tells the byte order
        return utf16.decode(bytes);
    }
    // Stateless makes a sequence cut off at the end count as an error too. Any error sends the
    // whole file to Windows-1252, so a file is never decoded half one way and half the other.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    *wasUnicode = false;
    return fromCp1252(bytes);
}

// CR LF, LF and a lone CR each end one line. Text after the last break becomes a final entry, but
// a final break adds no empty one. Example: "a\r\n\rb\n" gives "a", "", "b".
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// True only when writeFileAtomically reports success.
bool commitBytes(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path, bytes).ok;
}

// The bytes of lines in a format; *utf8 tells whether the Windows-1252 form had to give way.
// fileEnd: the line end the file has ("": the format's).
QByteArray encodeLines(const QStringList& lines, LineFormat format, bool forceUtf8, bool* utf8,
                       const QByteArray& fileEnd = {})
{
    // The file's own line end wins. Without one, Windows1252Crlf takes CR LF and Utf8Lf takes LF.
    const QByteArray end = !fileEnd.isEmpty()                         ? fileEnd
                           : format == LineFormat::Windows1252Crlf ? QByteArray("\r\n")
                                                                   : QByteArray("\n");
    QByteArray bytes;
    *utf8 = format == LineFormat::Utf8Lf || forceUtf8;
    // A single line Windows-1252 cannot hold turns the whole list into UTF-8. The bytes built so
    // far are dropped, because a file mixing both encodings would not decode as one text.
    if (!*utf8) {
        for (const QString& line : lines) {
            QByteArray encoded;
            if (!toWindows1252(line, &encoded)) {
                *utf8 = true;
                bytes.clear();
                break;
            }
            bytes += encoded;
            bytes += end;
        }
    }
    if (*utf8) {
        for (const QString& line : lines) {
            bytes += line.toUtf8();
            bytes += end;
        }
    }
    return bytes;
}

// True for empty bytes as well.
bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Characters below 0x80 and from 0xA0 to 0xFF are their own byte, e.g. U+00E9 gives 0xE9. Others
// are looked up in Cp1252High, and the index plus 0x80 is the byte. On false, *bytes holds only
// the part encoded before the failing character.
bool toWindows1252(const QString& text, QByteArray* bytes)
{
    bytes->clear();
    bytes->reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes->append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i) {
            if (Cp1252High[i] == u) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        bytes->append(char(0x80 + found));
    }
    return true;
}

// The format's line end is used, not the file's, because the old bytes are replaced as a whole.
bool writeLines(const QString& path, const QStringList& lines, LineFormat format)
{
    if (wasCutOnRead(path))
        return false; // its unread rest would be lost
    bool utf8 = false;
    return commitBytes(path, encodeLines(lines, format, false, &utf8));
}

bool appendLines(const QString& path, const QStringList& lines, LineFormat format)
{
    const AsFolderOwner owner(path);
    // A big file is neither read nor rewritten for a few lines: they go at its end in place.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() > ReadLimits{}.maxBytes
        && appendLinesInPlace(path, lines, format))
        return true;
    // Reached for small files, or when the in-place append fails: the file is then read whole and
    // rewritten.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return false;
    // old stays empty for a missing file. That decodes as Unicode, so it counts as ASCII UTF-8.
    QByteArray old;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        old = existing.readAll();
        if (existing.error() != QFileDevice::NoError)
            return false;
        existing.close();
    }
    bool oldUnicode = true;
    const QString oldText = decode(old, &oldUnicode);
    const bool oldIsUtf16 = old.startsWith("\xFF\xFE") || old.startsWith("\xFE\xFF");
    const bool oldIsUtf8 = oldUnicode && !oldIsUtf16;
    // A UTF-8 file with letters beyond ASCII stays UTF-8, so that it reads back as one text.
    const bool oldNeedsUtf8 = oldIsUtf8 && !isAscii(old);
    // The new lines end as the file's own do.
    const QByteArray fileEnd = textFormOf(old).lineEnd;
    bool newUtf8 = false;
    QByteArray added = encodeLines(lines, format, oldNeedsUtf8, &newUtf8, fileEnd);
    // The old bytes can stay as they are when they are not UTF-16 and share the new lines'
    // encoding; ASCII fits both. Example: old "a\n" and a line "ü" in Windows1252Crlf. Old is
    // ASCII UTF-8, so the line goes to Windows-1252 and oldFits is true. The result is old plus
    // byte 0xFC and "\n", the line end taken from the file.
    const bool oldFits = !oldIsUtf16 && (newUtf8 ? oldIsUtf8 : (!oldIsUtf8 || isAscii(old)));
    // Otherwise the decoded old lines and the new ones are encoded together, in UTF-8 if the new
    // lines needed it, so a UTF-16 file comes out in Windows-1252 or UTF-8. An empty old file
    // skips this, as there is nothing to convert.
    if (!oldFits && !old.isEmpty()) {
        QStringList all = splitLines(oldText);
        all += lines;
        bool utf8 = false;
        return commitBytes(path, encodeLines(all, format, newUtf8, &utf8, fileEnd));
    }
    // A last line without its line ending must not run into the new entry.
    if (!old.isEmpty() && !old.endsWith('\n') && !old.endsWith('\r'))
        old += format == LineFormat::Windows1252Crlf ? QByteArray("\r\n") : QByteArray("\n");
    return commitBytes(path, old + added);
}

// Each byte yields exactly one character, so the string preallocated to bytes.size() is filled to
// its end.
QString fromCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char c : bytes) {
        const uchar u = uchar(c);
        *d++ = (u >= 0x80 && u < 0xA0) ? QChar(Cp1252High[u - 0x80]) : QChar(u);
    }
    return out;
}

// Same mapping as toWindows1252, but it never fails.
QByteArray toCp1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (Cp1252High[i] == u) {
                byte = char(0x80 + i);
                break;
            }
        }
        out += byte;
    }
    return out;
}

QString decodeText(const QByteArray& bytes)
{
    bool unicode = false;
    return decode(bytes, &unicode);
}

// Empty bytes give the default form: UTF-8, no mark, no line end.
TextForm textFormOf(const QByteArray& bytes)
{
    TextForm form;
    if (bytes.isEmpty())
        return form;
    bool unicode = false;
    const QString text = decode(bytes, &unicode);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        form.encoding = bytes.startsWith("\xFF\xFE") ? TextForm::Encoding::Utf16LE : TextForm::Encoding::Utf16BE;
    else
        form.bom = bytes.startsWith("\xEF\xBB\xBF");
    // Only the first line break decides lineEnd, e.g. "a\r\nb\nc" gives CR LF.
    qsizetype ende = -1;
    for (qsizetype i = 0; i < text.size() && ende < 0; ++i) {
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
            ende = i;
    }
    if (ende >= 0) {
        const bool crlf = text.at(ende) == QLatin1Char('\r') && ende + 1 < text.size()
                          && text.at(ende + 1) == QLatin1Char('\n');
        form.lineEnd = crlf ? QByteArray("\r\n") : text.at(ende) == QLatin1Char('\r') ? QByteArray("\r") : QByteArray("\n");
    }
    // Example: the ASCII bytes "x\r\ny" give Windows-1252 with CR LF, while "x\ny" stays UTF-8
    // with LF. Non-ASCII bytes that fail as UTF-8 give Windows-1252.
    if (form.encoding == TextForm::Encoding::Utf8 && !form.bom) {
        const bool ascii = isAscii(bytes);
        if ((!ascii && !unicode) || (ascii && form.lineEnd == "\r\n"))
            form.encoding = TextForm::Encoding::Windows1252;
    }
    return form;
}

QByteArray linesInForm(const QStringList& lines, TextForm* form)
{
    QString text;
    // lineEnd holds only CR and LF bytes, which Latin-1 turns into the same characters.
    const QString ende = form->lineEnd.isEmpty() ? QStringLiteral("\n") : QString::fromLatin1(form->lineEnd);
    for (const QString& line : lines)
        text += line + ende;
    switch (form->encoding) {
    case TextForm::Encoding::Windows1252: {
        QByteArray bytes;
        if (toWindows1252(text, &bytes))
            return bytes;
        // The change reaches the caller through *form, so the caller learns the text went out as
        // UTF-8.
        form->encoding = TextForm::Encoding::Utf8; // a letter Windows-1252 lacks
        return text.toUtf8();
    }
    case TextForm::Encoding::Utf16LE:
    case TextForm::Encoding::Utf16BE: {
        // WriteBom puts the mark in front, matching the UTF-16 that textFormOf detected by its
        // mark.
        QStringEncoder utf16(form->encoding == TextForm::Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                                          : QStringConverter::Utf16BE,
                             QStringConverter::Flag::WriteBom);
        return utf16.encode(text);
    }
    case TextForm::Encoding::Utf8:
        break;
    }
    // UTF-8 keeps a mark only when the form says the file had one.
    return (form->bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

QStringList readLines(const QString& path, bool* ok)
{
    // The limits come from the file name through limitsFor.
    return readLinesBounded(path, ok, nullptr, limitsFor(path));
}

bool writeLines(const QString& path, const QStringList& lines)
{
    if (wasCutOnRead(path))
        return false; // its unread rest would be lost
    // Unlike the format overload, no Windows-1252 is tried here: the output is UTF-8 with LF,
    // whatever the file held before.
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return commitBytes(path, bytes);
}

bool appendLine(const QString& path, const QString& line)
{
    const AsFolderOwner owner(path);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return false;
    QFile existing(path);
    QByteArray prefix;
    // An empty file decodes as Unicode, so it is appended to directly.
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = existing.readAll();
        existing.close();
        bool unicode = true;
        const QString text = decode(bytes, &unicode);
        const bool isUtf8 = unicode && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF");
        if (!isUtf8) {
            // Appending UTF-8 to a Windows-1252 or UTF-16 file would garble it on the next read:
            // convert the whole file instead.
            QStringList lines = splitLines(text);
            lines.append(line);
            // writeLines refuses a file marked as cut on read, so the conversion fails then rather
            // than losing the unread rest.
            return writeLines(path, lines);
        }
        // A last line without its line ending must not run into the new entry.
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            prefix = "\n";
    }
    QFile file(path);
    // Append mode adds after the existing bytes without rewriting them. Success needs the full
    // byte count written and a successful flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = prefix + line.toUtf8() + '\n';
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace klang
