/*
 * Reads line files only up to limits on lines, line length and bytes, and notes each file whose
 * read left something out. readBoundedLines returns the kept lines as bytes, each ended by LF.
 * They stay in the file's own encoding, except UTF-16, which is re-encoded as marked UTF-8.
 * readLinesBounded decodes them with decodeText and splits them. Each read that opens its file
 * records in a shared set whether the path was cut; wasCutOnRead lets writers refuse such a file,
 * and forgetCutOnRead clears the note. appendLinesInPlace adds lines at a file's end without
 * reading it whole, matching the encoding its head shows.
 */
#include "platform/textfiles/ListBounds.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QLocale>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <sys/stat.h>

namespace klang {

namespace {

// Guards the set of cut paths, which every opened read and every wasCutOnRead touches.
QMutex g_gekuerzteMutex;
// A function-local static, so the set exists from its first use.
QSet<QString>& gekuerzte()
{
    static QSet<QString> dateien;
    return dateien;
}

// Keys are absolute paths, so a relative name and its absolute form share one entry.
QString schluessel(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// A complete read removes an earlier mark, so a file read whole again can be written again.
void merken(const QString& path, bool gekuerzt)
{
    QMutexLocker lock(&g_gekuerzteMutex);
    if (gekuerzt)
        gekuerzte().insert(schluessel(path));
    else
        gekuerzte().remove(schluessel(path));
}

bool istUmbruch(char c)
{
    return c == '\n' || c == '\r';
}

// A UTF-16 file (by its mark) is decoded as a whole up to the byte limit and cut by lines.
QByteArray utf16Lesen(const QByteArray& kopf, const ReadLimits& limits, ReadReport& r, bool dateiGehtWeiter)
{
    QStringDecoder utf16(QStringConverter::Utf16);
    const QString text = utf16.decode(kopf);
    // The kept lines are UTF-8 behind its mark, so decodeText later reads them as UTF-8 whatever
    // characters they hold.
    QByteArray kept("\xEF\xBB\xBF");
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The line limit counts UTF-16 code units of two bytes each, e.g. a 65,536-byte limit allows
    // 32,768 units.
    const qsizetype maxZeichen = limits.maxLineBytes / 2;
    qsizetype i = 0;
    // The pass at i == n handles the text after the last break. The loop stops as soon as maxLines
    // lines are kept.
    for (; i <= n && r.linesKept < limits.maxLines; ++i) {
        const bool ende = i == n;
        if (!ende && text.at(i) != u'\n' && text.at(i) != u'\r')
            continue;
        // Text that ended in a break has nothing after it, so no empty entry is added.
        if (ende && start == n)
            break;
        if (ende && dateiGehtWeiter) {
            r.restLeftOut = true; // the last line read is not whole
            break;
        }
        if (i - start > maxZeichen)
            ++r.longLinesLeftOut;
        else {
            kept += text.mid(start, i - start).toUtf8();
            kept += '\n';
            ++r.linesKept;
        }
        if (!ende && text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After maxLines lines, the rest counts as left out only if text remains or the file goes on
    // past the byte limit.
    if (r.linesKept >= limits.maxLines && (start < n || dateiGehtWeiter))
        r.restLeftOut = true;
    return kept;
}

} // namespace

// Empty for a complete read. Otherwise it gives German sentences on the left-out rest and the long
// lines, always closed by the note that the file is not overwritten. MB and KB come from integer
// division, e.g. maxBytes 4,194,304 shows as 4 and maxLineBytes 65,536 as 64.
QString ReadReport::hinweis(const QString& dateiname, const ReadLimits& limits) const
{
    if (complete())
        return {};
    const QLocale deutsch(QLocale::German);
    QStringList saetze;
    if (restLeftOut)
        saetze << QStringLiteral("Von „%1“ wurden nur die ersten %2 Einträge gelesen (höchstens %3 Einträge und %4 MB); "
                                 "der Rest der Datei wurde ausgelassen.")
                      .arg(dateiname, deutsch.toString(linesKept), deutsch.toString(limits.maxLines),
                           deutsch.toString(limits.maxBytes / (1024 * 1024)));
    if (longLinesLeftOut > 0)
        saetze << (longLinesLeftOut == 1 ? QStringLiteral("Ein Eintrag von „%1“ ist länger als %2 KB und wurde ausgelassen.")
                                               .arg(dateiname, deutsch.toString(limits.maxLineBytes / 1024))
                                         : QStringLiteral("%1 Einträge von „%2“ sind länger als %3 KB und wurden ausgelassen.")
                                               .arg(deutsch.toString(longLinesLeftOut), dateiname,
                                                    deutsch.toString(limits.maxLineBytes / 1024)));
    saetze << QStringLiteral("Die Datei wird nicht überschrieben.");
    return saetze.join(QLatin1Char(' '));
}

// The name alone decides, case-insensitively, so "SQL.DAT" in any folder gets SqlListLimits. Every
// other file gets the default ReadLimits.
ReadLimits limitsFor(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.compare(QLatin1String("sql.dat"), Qt::CaseInsensitive) == 0)
        return SqlListLimits;
    if (name.compare(QLatin1String("Suchliste.txt"), Qt::CaseInsensitive) == 0)
        return SearchListLimits;
    return {};
}

QByteArray readBoundedLines(const QString& path, const ReadLimits& limits, ReadReport* report, bool* ok)
{
    ReadReport r;
    r.limits = limits;
    QFile file(path);
    // Only plain files: opening a pipe or device of that name could block or never end.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        // Nothing was opened: ok is false, the report is empty, and the path's cut mark stays as
        // an earlier read left it.
        if (ok)
            *ok = false;
        if (report)
            *report = r;
        return {};
    }
    QByteArray kept;
    QByteArray zeile;
    bool zuLang = false;   // the current line passed the limit: it is skipped to its end
    bool begonnen = false; // the current line has characters
    bool crOffen = false;  // a CR ended the last chunk: a LF starting the next belongs to it
    bool fertig = false;
    // Bytes read so far, checked against maxBytes.
    qint64 gelesen = 0;
    // Ends the current line. A too long one is only counted; any other goes into kept with LF,
    // whichever break the file used. The state is then reset for the next line.
    auto zeileAbschliessen = [&] {
        if (zuLang) {
            ++r.longLinesLeftOut;
        } else {
            kept += zeile;
            kept += '\n';
            ++r.linesKept;
        }
        zeile.clear();
        zuLang = false;
        begonnen = false;
    };
    while (!fertig) {
        // Reads chunks of at most 64 KB, fewer as the byte budget runs out, so the byte-wise path
        // never reads past maxBytes.
        const qint64 wunsch = std::min<qint64>(64 * 1024, limits.maxBytes - gelesen);
        if (wunsch <= 0)
            break;
        const QByteArray stueck = file.read(wunsch);
        if (stueck.isEmpty())
            break;
        // UTF-16 is recognised by its mark in the first chunk only. The head up to maxBytes is
        // then read at once and handed to utf16Lesen, and the byte-wise loop is not used.
        if (gelesen == 0 && (stueck.startsWith("\xFF\xFE") || stueck.startsWith("\xFE\xFF"))) {
            QByteArray kopf = stueck + file.read(limits.maxBytes - stueck.size());
            kept = utf16Lesen(kopf, limits, r, !file.atEnd());
            fertig = true;
            break;
        }
        gelesen += stueck.size();
        const char* p = stueck.constData();
        const qsizetype n = stueck.size();
        qsizetype i = 0;
        // A CR that ended the last chunk and an LF opening this one form one CR LF, so no empty
        // line appears between them.
        if (crOffen && p[0] == '\n')
            i = 1;
        crOffen = false;
        while (i < n) {
            qsizetype j = i;
            while (j < n && !istUmbruch(p[j]))
                ++j;
            if (j > i) {
                begonnen = true;
                // Once a line passes maxLineBytes, its bytes so far are dropped and the rest up to
                // the break is skipped. Example: a limit of 10 and a 15-byte line keep nothing and
                // count one long line at its break.
                if (!zuLang && zeile.size() + (j - i) > limits.maxLineBytes) {
                    zuLang = true;
                    zeile.clear();
                } else if (!zuLang) {
                    zeile.append(p + i, j - i);
                }
            }
            if (j == n)
                break; // the line goes on in the next chunk
            zeileAbschliessen();
            // CR LF counts as one break. A CR at the chunk's last byte sets crOffen for the next
            // chunk.
            if (p[j] == '\r') {
                if (j + 1 < n) {
                    if (p[j + 1] == '\n')
                        ++j;
                } else {
                    crOffen = true;
                }
            }
            i = j + 1;
            // After maxLines lines, restLeftOut tells whether anything but this line's break
            // follows. Example: the chunk ends with that line's CR and the file's only remaining
            // byte is LF; getChar reads it, atEnd is then true, and nothing counts as left out.
            if (r.linesKept >= limits.maxLines) {
                fertig = true;
                char c = 0;
                if (i < n)
                    r.restLeftOut = true;
                else if (crOffen) // only the LF of this line's CR LF may follow
                    r.restLeftOut = file.getChar(&c) && (c != '\n' || !file.atEnd());
                else
                    r.restLeftOut = !file.atEnd();
                break;
            }
        }
    }
    if (!fertig) {
        // The partial line in zeile is dropped, not kept.
        if (!file.atEnd()) {
            // Stopped by the byte limit inside a line: that line is not whole.
            r.restLeftOut = true;
            if (zuLang)
                ++r.longLinesLeftOut;
        } else if (begonnen) {
            zeileAbschliessen(); // a last line without its line ending
        }
    }
    // ok is false on a read error even though the lines read before it are returned.
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    // Marked only here, after an opened read, so wasCutOnRead reflects the latest read that opened
    // the file.
    merken(path, !r.complete());
    if (report)
        *report = r;
    return kept;
}

QStringList readLinesBounded(const QString& path, bool* ok, ReadReport* report)
{
    return readLinesBounded(path, ok, report, limitsFor(path));
}

// Example: kept bytes "a\n\nb\n" lose their last LF and split into "a", "", "b". Empty kept bytes
// give an empty list rather than one empty entry.
QStringList readLinesBounded(const QString& path, bool* ok, ReadReport* report, const ReadLimits& limits)
{
    const QByteArray bytes = readBoundedLines(path, limits, report, ok);
    QString text = decodeText(bytes);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (bytes.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

bool wasCutOnRead(const QString& path)
{
    QMutexLocker lock(&g_gekuerzteMutex);
    return gekuerzte().contains(schluessel(path));
}

// Size, change time in nanoseconds and inode from stat, e.g. tv_sec 2 and tv_nsec 5 give mtimeNs
// 2,000,000,005. A failed stat returns s with its defaults.
FileStamp fileStamp(const QString& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.size = qint64(st.st_size);
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.inode = quint64(st.st_ino);
    }
    return s;
}

void forgetCutOnRead(const QString& path)
{
    merken(path, false);
}

// Writes only the new bytes after the old end, so a big file is neither read whole nor rewritten.
// An empty list succeeds without touching the file.
bool appendLinesInPlace(const QString& path, const QStringList& lines, LineFormat format)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (info.exists() && !info.isFile()))
        return false;
    if (lines.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 alteGroesse = file.size();
    // The encoding of the file's head decides the new line's.
    const QByteArray kopf = file.read(std::min<qint64>(alteGroesse, ReadLimits{}.maxBytes));
    // Whole lines only: a head cut inside a character is no sign of another encoding.
    const QByteArray ganze = kopf.size() < alteGroesse ? kopf.left(kopf.lastIndexOf('\n') + 1) : kopf;
    // The new lines end as the file's own do; a file without any takes the format's.
    const TextForm form = textFormOf(ganze);
    const QByteArray ende = !form.lineEnd.isEmpty()                         ? form.lineEnd
                            : format == LineFormat::Windows1252Crlf ? QByteArray("\r\n")
                                                                    : QByteArray("\n");
    QByteArray bytes;
    // The last two bytes decide whether a break must come first; a file holding only the mark gets
    // none. The encoder has no WriteBom, so no mark lands mid-file.
    if (kopf.startsWith("\xFF\xFE") || kopf.startsWith("\xFE\xFF")) {
        // UTF-16 by its mark: the line in the same byte order.
        QStringEncoder utf16(kopf.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        QByteArray letzte(2, '\0');
        if (!file.seek(alteGroesse - 2) || file.read(letzte.data(), 2) != 2)
            return false;
        const QString letztesZeichen = QStringDecoder(kopf.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                                   : QStringConverter::Utf16BE)
                                           .decode(letzte);
        const QString endeText = QString::fromLatin1(ende);
        if (alteGroesse > 2 && !letztesZeichen.endsWith(u'\n') && !letztesZeichen.endsWith(u'\r'))
            bytes += utf16.encode(endeText);
        for (const QString& line : lines)
            bytes += utf16.encode(line + endeText);
    } else {
        bool ascii = true;
        for (const char c : kopf)
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        // Plain ASCII ended by CR LF is a list of the older programs: it takes Windows-1252.
        bool utf8 = format == LineFormat::Utf8Lf && !(ascii && form.encoding == TextForm::Encoding::Windows1252);
        // A non-ASCII head decides by itself: if its whole lines are valid UTF-8 the new lines are
        // UTF-8, otherwise Windows-1252, whatever the format asks.
        if (!ascii) {
            QStringDecoder pruefer(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString probe = pruefer.decode(ganze);
            Q_UNUSED(probe);
            utf8 = !pruefer.hasError();
        }
        QList<QByteArray> cp1252(lines.size());
        // Example: an ASCII head ended by CR LF with Utf8Lf leaves utf8 false, so "é" becomes
        // 0xE9. A character with no Windows-1252 byte switches to UTF-8, which an ASCII file also
        // reads as.
        for (qsizetype i = 0; !utf8 && i < lines.size(); ++i) {
            if (!toWindows1252(lines[i], &cp1252[i])) {
                if (!ascii)
                    return false; // a Windows-1252 file cannot take this line
                utf8 = true;      // a file of plain ASCII reads as UTF-8 with it
            }
        }
        QByteArray neu;
        for (qsizetype i = 0; i < lines.size(); ++i)
            neu += (utf8 ? lines[i].toUtf8() : cp1252[i]) + ende;
        // A non-empty file whose last byte is no break gets the line end first.
        if (alteGroesse > 0) {
            char letztes = 0;
            if (!file.seek(alteGroesse - 1) || !file.getChar(&letztes))
                return false;
            if (!istUmbruch(letztes))
                bytes += ende; // a last line without its ending must not run into the new one
        }
        bytes += neu;
    }
    // On a failed seek, write or flush, the file is cut back to its old size, so no part of the
    // new lines remains.
    if (!file.seek(alteGroesse) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.resize(alteGroesse);
        return false;
    }
    file.close();
    return true;
}

} // namespace klang

namespace klang {

// A single line, passed through appendLinesInPlace.
bool appendLineInPlace(const QString& path, const QString& line, LineFormat format)
{
    return appendLinesInPlace(path, {line}, format);
}

} // namespace klang
