#include "platform/richtext/Rtf.h"
#include "tests/platform/richtext/RichTextTests.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextList>
#include <QTextDocument>
#include <QtTest>

using namespace klang::richtext;

// RTF files written by Word, WordPad, OpenOffice, LibreOffice, Mac TextEdit and others (see
// tests/data/rtf/README.md), each beside the text a word processor reads from it.

namespace {

// Where the word processor's text is not what the panes should show: each {reference text,
// what the panes show instead}; an empty replacement cuts hidden text (\v) the reference prints.
struct Note
{
    QList<QPair<QString, QString>> replace;
    bool readsOn = false; // text after the document's last brace is shown, the reference stops
};

const QHash<QString, Note>& notes()
{
    static const QHash<QString, Note> n = {
        // A font of the "default" character set (\fcharset1) reads in the document's page.
        {QStringLiteral("tika-testRTFHyperlinkAndStyles"), {{{QStringLiteral("10\uFFFDFlour"), QStringLiteral("10”Flour")}}}},
        // Two cells of a row without a row end stay two words.
        {QStringLiteral("tika-testRTFTableCellSeparation2"), {{{QStringLiteral("StationFax"), QStringLiteral("Station Fax")}}}},
        // Unpaired halves of a character beyond the basic plane stay as they are.
        {QStringLiteral("tika-testRTFInvalidUnicode"),
         {{{QStringLiteral("hi ?here"), QStringLiteral("hi ") + QChar(0xD800) + QStringLiteral(" here")},
           {QStringLiteral("lo ? here"), QStringLiteral("lo ") + QChar(0xDC00) + QStringLiteral(" here")},
           {QStringLiteral("pair ??here"), QStringLiteral("pair ") + QChar(0xDC00) + QChar(0xD800) + QStringLiteral(" here")}}}},
        // Hidden text; a page number field shows the number it was written with.
        {QStringLiteral("libreoffice-languages"),
         {{{QStringLiteral("UNSICHTBAR"), QString()}, {QStringLiteral("Seite 0"), QStringLiteral("Seite 1")}}}},
        // Text and bytes after the document's last brace.
        {QStringLiteral("striprtf-encoding"), {{}, true}},
        {QStringLiteral("striprtf-sample_3"), {{}, true}},
        {QStringLiteral("tika-testRTFListOverride"), {{}, true}},
    };
    return n;
}

QStringList words(QString text)
{
    text.replace(QStringLiteral("[Bild]"), QStringLiteral(" ")).replace(QStringLiteral("[Objekt]"), QStringLiteral(" "));
    text.remove(QChar(0x00AD)); // an optional hyphen shows only at a line's end
    text.remove(QChar(0x200B));
    text.remove(QChar(0xFEFF));
    QStringList out;
    QString word;
    for (const QChar c : std::as_const(text)) {
        if (!c.isSpace()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            out.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        out.append(word);
    return out;
}

// List numbers, bullets and footnote numbers: shown differently by design, on either side.
bool isListOrNoteMark(const QString& word)
{
    static const QRegularExpression mark(QStringLiteral(
        "^(\\(?([0-9]{1,3}|[a-zA-Z]|[ivxIVX]{1,4})([.)][0-9]{0,3})*[.)]?|[•·o§▪■□◦➢✓\\-–*]|[\\x{F000}-\\x{F0FF}])$"));
    return mark.match(word).hasMatch();
}

// The first place where the two texts differ in more than marks, with its surroundings; empty
// when they agree.
QString firstDifference(const QStringList& ours, const QStringList& reference)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < ours.size() || j < reference.size()) {
        static const QRegularExpression noteNumber(QStringLiteral("^[0-9]{1,3}$"));
        if (i < ours.size() && j < reference.size()
            && (ours[i] == reference[j]
                || (reference[j].startsWith(ours[i])
                    && noteNumber.match(QStringView(reference[j]).mid(ours[i].size())).hasMatch()))) {
            ++i;
            ++j;
        } else if (i < ours.size() && isListOrNoteMark(ours[i])) {
            ++i;
        } else if (j < reference.size() && isListOrNoteMark(reference[j])) {
            ++j;
        } else {
            return QStringLiteral("ours: ...%1...\nreference: ...%2...")
                .arg(ours.mid(qMax<qsizetype>(0, i - 5), 12).join(u' '),
                     reference.mid(qMax<qsizetype>(0, j - 5), 12).join(u' '));
        }
    }
    return {};
}

// What a word processor sees of a document besides its words: each paragraph's spacing and
// numbering, and the addresses of its links.
QStringList besidesTheWords(const QTextDocument& doc)
{
    QStringList seen;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QString paragraph = QStringLiteral("%1 %2 %3/%4").arg(f.topMargin()).arg(f.bottomMargin()).arg(f.lineHeight()).arg(f.lineHeightType());
        if (const QTextList* list = b.textList()) {
            const QTextListFormat l = list->format();
            paragraph += QStringLiteral(" list %1 %2%3 %4 %5").arg(l.style()).arg(l.numberPrefix(), l.numberSuffix())
                             .arg(l.intProperty(ListStartProperty)).arg(l.stringProperty(ListBulletProperty));
        }
        seen.append(paragraph);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                seen.append(it.fragment().charFormat().anchorHref());
        }
    }
    seen.removeDuplicates(); // a link whose text is split by formatting counts once
    return seen;
}

QString readLatin1(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()); // RTF is bytes; \bin counts them
}

} // namespace

class RtfCorpusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every file reads word for word as the word processor's text, and again after the
    // document was written back and read, with its links, spacing and numbering.
    void readsAsItsWriterMeantIt_data()
    {
        QTest::addColumn<QString>("name");
        const QDir dir(QStringLiteral(KLANG_RTF_TESTDATA));
        const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 79);
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << file.chopped(4);
    }
    void readsAsItsWriterMeantIt()
    {
        QFETCH(QString, name);
        const QString base = QStringLiteral(KLANG_RTF_TESTDATA "/") + name;
        const QString rtf = readLatin1(base + QStringLiteral(".rtf"));
        QVERIFY(isRtf(rtf));
        QTextDocument doc;
        checkInvariants(doc, rtf);
        if (QTest::currentTestFailed())
            return;
        QFile referenceFile(base + QStringLiteral(".txt"));
        if (!referenceFile.open(QIODevice::ReadOnly))
            return; // no reference: reading without a crash is all that is asked
        QString reference = QString::fromUtf8(referenceFile.readAll());
        const Note note = notes().value(name);
        for (const auto& [from, to] : note.replace) {
            const qsizetype at = reference.indexOf(from);
            QVERIFY2(at >= 0, qPrintable(from));
            reference.replace(at, from.size(), to);
        }
        const QStringList expected = words(reference);
        const auto compare = [&](const QString& text) {
            QStringList ours = words(text);
            if (note.readsOn && ours.size() >= expected.size() && !expected.isEmpty()) {
                ours = ours.mid(0, expected.size());
                if (ours.last().startsWith(expected.last()))
                    ours.last() = expected.last(); // glued to what follows the end
            }
            return firstDifference(ours, expected);
        };
        const QString difference = compare(rtfToPlainText(rtf));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        readRtf(doc, rtf);
        const QStringList seen = besidesTheWords(doc);
        readRtf(doc, writeRtf(doc));
        const QString again = compare(doc.toPlainText());
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QCOMPARE(besidesTheWords(doc), seen);
    }
};

std::unique_ptr<QObject> makeRtfCorpusTest()
{
    return std::make_unique<RtfCorpusTest>();
}

#include "tst_rtfcorpus.moc"
