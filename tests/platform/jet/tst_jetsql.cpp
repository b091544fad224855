// The Jet dialect without a database: LIKE patterns, the German text order, translation of
// the statements the programs send, and the quoting of user text.

#include "platform/jet/JetCollation.h"
#include "platform/jet/JetLike.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/ViewSort.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace klang::jet;

// QtTest runs each private slot as a test; a slot X with an X_data companion first has X_data
// build a table, then runs X once per row with QFETCH reading that row's columns.
class TestJetSql : public QObject
{
    Q_OBJECT

private slots:
    void likeMatches_data();
    void likeMatches();
    void likeFuzz();
    void collationOrder_data();
    void collationOrder();
    void sortKeysFollowCollation();
    void letterKey_data();
    void letterKey();
    void viewSortEqualsFullSort_data();
    void viewSortEqualsFullSort();
    void viewSortTiesByRowId();
    void viewSortReadsOnlyUndecidedRows();
    void translate_data();
    void translate();
    void translateFuzz();
    void recordSource_data();
    void recordSource();
    void analyse_data();
    void analyse();
    void quote_data();
    void quote();
    void jetTypes_data();
    void jetTypes();
};

// Each row gives a pattern, a text and whether it must match. Together the rows fix Jet's
// wildcards: * for any run, ? for one character, # for one digit, and [..] for sets with ranges
// and ! negation. They also show that SQL's % and _ and the backslash are plain characters here.
void TestJetSql::likeMatches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("star empty") << "*" << "" << true;
    QTest::newRow("star any") << "*" << "abc" << true;
    QTest::newRow("prefix ignores case") << "a*" << "ABBA" << true;
    // Case never counts but accents do: a* rejects Ärzte, while ä* and Ä* accept it in either
    // case.
    QTest::newRow("a is not ä") << "a*" << "Ärzte" << false;
    QTest::newRow("ä matches Ä") << "ä*" << "Ärzte" << true;
    QTest::newRow("Ä matches ä") << "Ä*" << "ärzte" << true;
    QTest::newRow("ö any case") << "*MÖTLEY*" << "Mötley Crüe" << true;
    QTest::newRow("? needs one") << "?" << "" << false;
    QTest::newRow("? one") << "a?c" << "abc" << true;
    QTest::newRow("? not zero") << "a?c" << "ac" << false;
    // ? takes one whole character. In the UTF-8 path, where ä is two bytes, it still takes the
    // umlaut as one.
    QTest::newRow("? umlaut is one char") << "M?dchen" << "Mädchen" << true;
    QTest::newRow("# digit") << "#" << "5" << true;
    QTest::newRow("# not letter") << "#" << "a" << false;
    // # takes exactly one digit, so A# against A12 leaves the 2 unmatched and fails.
    QTest::newRow("# exactly one") << "A#" << "A12" << false;
    QTest::newRow("# inside") << "*#*" << "Vol. 3" << true;
    QTest::newRow("set") << "[abc]*" << "Bach" << true;
    QTest::newRow("range miss") << "[a-c]*" << "Zappa" << false;
    QTest::newRow("negated range hit") << "[!a-c]*" << "Zappa" << true;
    QTest::newRow("negated range miss") << "[!a-c]*" << "abba" << false;
    QTest::newRow("negated single") << "[!x]" << "y" << true;
    QTest::newRow("range ignores case") << "[A-C]*" << "bach" << true;
    QTest::newRow("percent literal") << "50%" << "50%" << true;
    QTest::newRow("percent not a wildcard") << "50%" << "50 Prozent" << false;
    // % alone is one literal character, so it cannot match the three letters abc.
    QTest::newRow("percent alone") << "%" << "abc" << false;
    QTest::newRow("underscore not a wildcard") << "a_c" << "abc" << false;
    QTest::newRow("underscore literal") << "a_c" << "a_c" << true;
    QTest::newRow("backslash literal") << "a\\b" << "a\\b" << true;
    QTest::newRow("backslash does not escape") << "a\\*" << "a\\xyz" << true;
    // In these RTF rows the pattern's ? stands in for the escape's apostrophe, so an escaped
    // character can be searched for. The row after the RTF one shows that the same pattern misses
    // the plain umlaut.
    QTest::newRow("umlaut pattern ä") << "M\\?e4dchen" << "M\\'e4dchen" << true;
    QTest::newRow("umlaut pattern Ä upper") << "*M\\?c4DCHEN*" << "x M\\'c4dchen" << true;
    QTest::newRow("umlaut pattern in rtf") << "*F\\?fcr*" << "{\\rtf1 F\\'fcr Elise\\par}" << true;
    QTest::newRow("umlaut pattern needs escape") << "*F\\?fcr*" << "Für Elise" << false;
    // Brackets quote wildcard characters: [*], [?], [#] and [[] each match just that one literal
    // character.
    QTest::newRow("bracket star") << "[*]*" << "*foo" << true;
    QTest::newRow("bracket star miss") << "[*]" << "x" << false;
    QTest::newRow("bracket question") << "[?]" << "?" << true;
    QTest::newRow("bracket hash") << "[#]" << "#" << true;
    QTest::newRow("bracket bracket") << "[[]*" << "[x" << true;
    // A [ with no closing ] is not a set. It is read as a literal bracket, so "[abc" matches
    // itself and "*[*" finds a lone bracket in a text.
    QTest::newRow("unclosed bracket literal") << "[abc" << "[abc" << true;
    QTest::newRow("lone bracket in text search") << "*[*" << "a[b" << true;
    QTest::newRow("lone bracket misses") << "*[*" << "ab" << false;
    QTest::newRow("contains ignores case") << "*rock*" << "Hard ROCK Café" << true;
    // A rating is matched without wildcards, so the whole text must equal the pattern; 1 does not
    // match 12.
    QTest::newRow("rating exact") << "1" << "1" << true;
    QTest::newRow("rating not prefix") << "1" << "12" << false;
    QTest::newRow("apostrophe") << "*O'Brien*" << "O'Brien & Friends" << true;
    QTest::newRow("backtrack") << "*ab*ab" << "xabyab" << true;
    // *aab against aaab: trying aab at the first a fails on the third character (a against b). The
    // star must then give up one more character, and aab matches from the second a.
    QTest::newRow("backtrack overlap") << "*aab" << "aaab" << true;
    QTest::newRow("backtrack fails") << "*ab*ab" << "xaby" << false;
    // A pattern ending in a letter must match at the text's end: aba ends in a, but bab ends in b
    // and fails even though it holds an a.
    QTest::newRow("suffix") << "*a" << "aba" << true;
    QTest::newRow("suffix miss") << "*a" << "bab" << false;
    QTest::newRow("contains ascii") << "*LIEBE*" << "{\\rtf1 1. Liebe\\par}" << true;
    QTest::newRow("contains ascii at end") << "*be*" << "Liebe" << true;
    QTest::newRow("contains ascii miss") << "*liebex*" << "Liebe" << false;
    QTest::newRow("contains ascii in umlaut text") << "*rzte*" << "Die Ärzte" << true;
    QTest::newRow("contains ascii short text") << "*abc*" << "ab" << false;
    // A pattern character beyond ASCII in an ASCII text, and the characters that fold into ASCII.
    QTest::newRow("umlaut search, ascii text") << "*kängu*" << "Kaenguru Kangu" << false;
    // The ä in the pattern also finds the capital Ä in a text that is not plain ASCII.
    QTest::newRow("umlaut search, upper umlaut") << "*kängu*" << "DAS KÄNGURU" << true;
    QTest::newRow("umlaut alone, ascii text") << "ä" << "a" << false;
    QTest::newRow("kelvin sign folds to k") << "*Kä*" << "Kä" << true;
    QTest::newRow("long s folds to s") << "*ſü*" << "Süd" << true;
    QTest::newRow("long s alone, ascii text") << "*ſ*" << "Sonne" << true;
    // A set with a non-ASCII member still matches an ASCII text through its ASCII member: [äa]
    // finds the a in Bach.
    QTest::newRow("umlaut in a set, ascii text") << "*[äa]*" << "Bach" << true;
    // An empty pattern matches only the empty text.
    QTest::newRow("empty pattern") << "" << "" << true;
    QTest::newRow("empty pattern text") << "" << "a" << false;
}

// The matcher gives Jet's answers for wildcards, literals and umlaut patterns.
void TestJetSql::likeMatches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // Both entry points must agree on every row: jetLike on a QString, and a compiled LikePattern
    // on the std::string form.
    QCOMPARE(jetLike(text, pattern), expected);
    // The UTF-8 path (as SQLite calls it) agrees.
    QCOMPARE(LikePattern(pattern).matchesUtf8(text.toStdString()), expected);
}

// Random patterns and texts never crash or hang; both input paths agree, and a pattern
// without wildcards means equality without case.
void TestJetSql::likeFuzz()
{
    // A fixed seed makes each run draw the same cases, so any failure repeats.
    QRandomGenerator rng(20261209);
    // The alphabet holds every wildcard, the set syntax (!, -, brackets), case pairs, an umlaut,
    // ß, % and _, backslash, apostrophe, a digit and a blank. The star is listed twice, so it is
    // drawn twice as often.
    const QString alphabet = QStringLiteral("**?#[]!-abcABCäÄß%_\\'1 ");
    auto randomText = [&](int maxLen) {
        QString s;
        // bounded(maxLen + 1) yields lengths 0 to maxLen inclusive, so empty patterns and empty
        // texts come up too.
        const int n = int(rng.bounded(quint32(maxLen + 1)));
        for (int i = 0; i < n; ++i)
            s += alphabet.at(int(rng.bounded(quint32(alphabet.size()))));
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString pattern = randomText(12);
        const QString text = randomText(40);
        // Both matchers run on the same compiled pattern, so any difference comes from the two
        // input paths alone.
        const LikePattern compiled(pattern);
        const bool a = compiled.matches(text);
        QCOMPARE(compiled.matchesUtf8(text.toStdString()), a);
        // Static, so the expression is built once rather than on each of 20000 rounds. It lists
        // only *, ?, # and [: with no [ there is no set, so ], ! and - are literal as well.
        static const QRegularExpression wild(QStringLiteral("[*?#\\[]"));
        // With none of these characters every pattern character is literal, so a match must equal
        // case-insensitive string equality.
        if (!pattern.contains(wild))
            QCOMPARE(a, pattern.compare(text, Qt::CaseInsensitive) == 0);
    }
    // The search form "*text*" (a fast path for ASCII texts) agrees with the general matcher.
    const QString letters = QStringLiteral("abAB ä\\'");
    for (int i = 0; i < 20000; ++i) {
        QString word, text;
        // Search words are one to three characters long.
        const int wn = 1 + int(rng.bounded(3u));
        for (int k = 0; k < wn; ++k)
            word += rng.bounded(6u) == 0 ? QLatin1Char('?') : letters.at(int(rng.bounded(5u))); // ASCII only
        const int tn = int(rng.bounded(12u));
        for (int k = 0; k < tn; ++k)
            text += letters.at(int(rng.bounded(quint32(letters.size()))));
        const LikePattern search(QStringLiteral("*") + word + QStringLiteral("*"));
        QCOMPARE(search.matchesUtf8(text.toStdString()), search.matches(text));
        // With no ? the search form is a case-insensitive substring test; for example, word aB is
        // found in xab.
        if (!word.contains(QLatin1Char('?')))
            QCOMPARE(search.matches(text), text.contains(word, Qt::CaseInsensitive));
    }
    // A long run of stars against a long text stays fast (no exponential backtracking).
    const QString stars = QString(QStringLiteral("*a")).repeated(30) + QStringLiteral("b");
    const QString text = QString(QLatin1Char('a')).repeated(5000);
    QVERIFY(!jetLike(text, stars));
    // Invalid UTF-8 bytes are characters of their own, not a crash.
    QVERIFY(LikePattern(QStringLiteral("?a?")).matchesUtf8(std::string("\xff" "a" "\xc3", 3)));
}

// expected is the sign of jetCompare(a, b): -1 means a sorts first.
void TestJetSql::collationOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("abba < Ärzte") << "abba" << "Ärzte" << -1;
    QTest::newRow("Ärzte < Zappa") << "Ärzte" << "Zappa" << -1;
    QTest::newRow("ZZ Top after abba") << "ZZ Top" << "abba" << 1;
    QTest::newRow("case equal") << "ABBA" << "abba" << 0;
    QTest::newRow("umlaut case equal") << "ÄRZTE" << "ärzte" << 0;
    QTest::newRow("accent second") << "Arzte" << "Ärzte" << -1;
    // Letters decide before accents: Ärger against Arzt differs at the third letter (g before z),
    // so the Ä never counts.
    QTest::newRow("Ärger < Arzt") << "Ärger" << "Arzt" << -1;
    // Straße and Strasse have the same letters once ß is read as ss, so only the later difference
    // between ß and ss decides, and ß comes second.
    QTest::newRow("ß as ss") << "Straße" << "Strasse" << 1;
    QTest::newRow("ß before t") << "Straße" << "Strat" << -1;
    QTest::newRow("prefix first") << "Abb" << "abba" << -1;
    QTest::newRow("empty first") << "" << "a" << -1;
    QTest::newRow("Öl with O") << "Öl" << "Opa" << -1;
    // Édith against Eder compares e-d-i with e-d-e; i follows e, so the accent plays no part and
    // the result is 1.
    QTest::newRow("é with e") << "Édith" << "Eder" << 1;
}

// German order without case: umlauts sort with their base letter, case never decides.
void TestJetSql::collationOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    // Only the sign is compared, because a comparison may return any negative or positive value.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    QCOMPARE(sign(jetCompare(a, b)), expected);
    // Swapping the arguments must flip the sign; for equal pairs -0 is 0, so ties stay ties.
    QCOMPARE(sign(jetCompare(b, a)), -expected);
    QCOMPARE(sign(jetCompareUtf8(a.toStdString(), b.toStdString())), expected);
}

// Sort keys compared bytewise order texts exactly as the collation does.
void TestJetSql::sortKeysFollowCollation()
{
    QRandomGenerator rng(1234);
    // The alphabet mixes case pairs, umlauts, ß, é and æ with blank, apostrophe, hyphen, digits,
    // backslash and braces, so keys meet the same characters RTF values hold.
    const QString alphabet = QStringLiteral("aAbBsSzZäÄöÖüÜßéÉæ ' -09\\{}");
    auto randomText = [&] {
        QString s;
        // Texts have 0 to 7 characters, which includes the empty text.
        const int n = int(rng.bounded(8u));
        for (int i = 0; i < n; ++i)
            s += alphabet.at(int(rng.bounded(quint32(alphabet.size()))));
        return s;
    };
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (int i = 0; i < 20000; ++i) {
        const QString a = randomText();
        const QString b = randomText();
        std::string ka, kb;
        // Both key strings start empty, so each holds exactly one text's key.
        appendSortKey(ka, a.toStdString());
        appendSortKey(kb, b.toStdString());
        // std::string::compare orders bytes as unsigned char, so the keys must encode the whole
        // collation in plain byte order.
        const int byKey = sign(ka.compare(kb));
        QVERIFY2(byKey == sign(jetCompare(a, b)), qPrintable(a + QStringLiteral(" | ") + b));
    }
}

// Each row gives a text, a reference key's source, a window, the count of characters the text
// shares with the reference, the bytes expected after the shared part, and whether the text ends
// inside the window.
void TestJetSql::letterKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("shared");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("complete");
    QTest::newRow("no reference") << "Ärzte" << "" << 16 << 0 << QByteArray("arzte") << true;
    // Text and reference differ only in capitals, so all 12 characters count as shared and nothing
    // is written.
    QTest::newRow("capitals follow the reference") << "{\\RTF1 Abba}" << "{\\rtf1 abba}" << 8 << 12 << QByteArray() << true;
    // The first 7 characters, "{\rtf1 " with its blank, are shared; Z against a breaks the run.
    // The remaining "Zappa}" lowers to zappa}, 6 bytes within a window of 8, so the key is
    // complete.
    QTest::newRow("leaves the reference") << "{\\rtf1 Zappa}" << "{\\rtf1 abba}" << 8 << 7 << QByteArray("zappa}") << true;
    // The same text with a window of 4 keeps only zapp; letters remain beyond it, so the key is
    // not complete.
    QTest::newRow("window cut") << "{\\rtf1 Zappa und mehr}" << "{\\rtf1 abba}" << 4 << 7 << QByteArray("zapp") << false;
    // When the letters end exactly at the window's end, the key still counts as complete.
    QTest::newRow("window exactly full") << "{\\rtf1 Zapp" << "{\\rtf1 abba}" << 4 << 7 << QByteArray("zapp") << true;
    // Straße expands to strasse. The reference stras shares 5 letters, the fifth being the first s
    // of ß, which leaves "se" to fill the window of 2.
    QTest::newRow("ß expands, cut inside") << "Straße" << "stras" << 2 << 5 << QByteArray("se") << true;
    QTest::newRow("umlaut leaves") << "Übermut" << "uber" << 3 << 4 << QByteArray("mut") << true;
    // 40 shared letters, then a window of 1 keeps only b; the z is left out, so the key is not
    // complete.
    QTest::newRow("long plain run") << QString(40, QLatin1Char('A')) + "Bz" << QString(40, QLatin1Char('a')) << 1 << 40
                                    << QByteArray("b") << false;
    QTest::newRow("long run lowered") << "x" + QString(30, QLatin1Char('Q')) << "y" << 64 << 0
                                      << "x" + QByteArray(30, 'q') << true;
}

// The letter key skips what a text shares with the reference and keeps a bounded window of
// its letters (no case, no accents, ß as ss), saying whether the letters end inside it.
void TestJetSql::letterKey()
{
    QFETCH(QString, text);
    QFETCH(QString, reference);
    QFETCH(int, window);
    QFETCH(int, shared);
    QFETCH(QByteArray, key);
    QFETCH(bool, complete);
    std::string ref;
    // The reference is built with no reference of its own and a window of 4096, so it holds its
    // whole key.
    appendLetterKey(ref, reference.toStdString(), {}, 4096);
    // out starts with six bytes of "prefix", so the test checks that the key is appended rather
    // than overwritten; substr(6) drops them again.
    std::string out = "prefix";
    const LetterKey k = appendLetterKey(out, text.toStdString(), ref, std::size_t(window));
    QCOMPARE(int(k.shared), shared);
    QCOMPARE(QByteArray::fromStdString(out.substr(6)), key);
    // written counts only the bytes appended after the shared part.
    QCOMPARE(int(k.written), int(key.size()));
    QCOMPARE(k.complete, complete);
}

namespace {

// Random texts with long common starts (two different headers, or none), short bodies from a
// pool (so that values tie beyond any window) and letters that differ only by case or accent.
QString randomViewText(QRandomGenerator& rng)
{
    static const QString headers[] = {
        QString(),
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}\n"
                       "\\viewkind4\\uc1\\pard\\f0\\fs20 "),
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss Arial;}}"),
    };
    // Pool entries differ only by case, by accent, or by ß against ss, and one is empty, so many
    // values tie or differ only late.
    static const QString pool[] = {QStringLiteral("1. Ärger\\par"), QStringLiteral("1. arger\\par"),
                                   QStringLiteral("1. ÄRGER\\par"), QStringLiteral("2. Straße\\par"),
                                   QStringLiteral("2. Strasse\\par"), QStringLiteral("")};
    const QString alphabet = QStringLiteral("aAäÄsSßzZ 9\\");
    // One header in three is empty; the other two give values a shared start far longer than small
    // windows.
    QString s = headers[rng.bounded(3u)];
    const int parts = int(rng.bounded(5u));
    for (int i = 0; i < parts; ++i)
        s += pool[rng.bounded(6u)];
    const int tail = int(rng.bounded(4u));
    for (int i = 0; i < tail; ++i)
        s += alphabet.at(int(rng.bounded(quint32(alphabet.size()))));
    return s;
}

} // namespace

void TestJetSql::viewSortEqualsFullSort_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QList<bool>>("descending");
    QTest::newRow("window 1") << 1 << QList<bool>{false};
    QTest::newRow("window 5, desc") << 5 << QList<bool>{true};
    QTest::newRow("window 12, two columns") << 12 << QList<bool>{false, true};
    QTest::newRow("window 40, three columns") << 40 << QList<bool>{true, false, false};
    // Windows run from 1 to the default, with one to three columns in mixed directions.
    QTest::newRow("default window") << int(ViewSorter::kDefaultWindow) << QList<bool>{false, false};
}

// Sorting over bounded keys gives exactly the order of the collation over the whole values,
// whatever the window and however long the values' common start.
void TestJetSql::viewSortEqualsFullSort()
{
    QFETCH(int, window);
    QFETCH(QList<bool>, descending);
    const std::vector<bool> desc(descending.begin(), descending.end());
    // The seed depends on the window, so each table row draws different data, yet each run draws
    // the same.
    QRandomGenerator rng(4711 + quint32(window));
    for (int round = 0; round < 20; ++round) {
        ViewSorter sorter(desc, std::size_t(window));
        std::vector<std::pair<qint64, ViewSorter::Values>> rows;
        // Each round sorts 1 to 300 rows.
        const int n = 1 + int(rng.bounded(300u));
        for (int r = 0; r < n; ++r) {
            // Ids drop by 3 per row with 0 or 1 added: row 0 gets 1000 or 1001, row 1 gets 997 or
            // 998. They therefore stay unique and run opposite to the order of insertion.
            const qint64 id = 1000 - r * 3 + qint64(rng.bounded(2u)); // not in insertion order
            ViewSorter::Values values;
            // The sorter is fed in a fixed order: addRow with the id, then exactly one addNull or
            // addValue for each column, in column order.
            sorter.addRow(id);
            for (std::size_t c = 0; c < desc.size(); ++c) {
                // About one value in twelve is null.
                if (rng.bounded(12u) == 0) {
                    sorter.addNull();
                    values.emplace_back(std::nullopt);
                } else {
                    const std::string text = randomViewText(rng).toStdString();
                    sorter.addValue(text);
                    values.emplace_back(text);
                }
            }
            rows.emplace_back(id, values);
        }
        // fetch returns a row's full values by id. sort calls it to read rows again when their
        // bounded keys cannot decide the order.
        auto fetch = [&](qint64 id, ViewSorter::Values* values) {
            for (const auto& row : rows)
                if (row.first == id) {
                    *values = row.second;
                    return true;
                }
            return false;
        };
        std::vector<qint64> got;
        // fetch always finds the row, so sort must succeed.
        QVERIFY(sorter.sort(fetch, &got));
        // The reference order compares full values through viewRowLess, which also receives the
        // rowids for ties.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return viewRowLess(desc, a.second, a.first, b.second, b.first);
        });
        QCOMPARE(got.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            QVERIFY2(got[i] == rows[i].first, qPrintable(QStringLiteral("round %1, row %2").arg(round).arg(i)));
    }
}

// Equal values, also long ones equal beyond the window, keep the order of their rowids.
void TestJetSql::viewSortTiesByRowId()
{
    // The long values are equal for about 500 characters, far beyond the window of 16.
    const std::string longText = "{\\rtf1\\ansi " + std::string(500, 'x') + " Lied\\par}";
    ViewSorter sorter({false}, 16);
    const QList<qint64> ids = {42, 7, 19, 3, 100};
    for (qint64 id : ids) {
        sorter.addRow(id);
        sorter.addValue(longText);
    }
    // ABBA and abba are equal under the collation, so rowid puts 1 before 5. Both sort ahead of
    // the long RTF values, which follow in rowid order 3, 7, 19, 42, 100.
    sorter.addRow(5);
    sorter.addValue("ABBA");
    sorter.addRow(1);
    sorter.addValue("abba");
    std::vector<qint64> got;
    // Every row read again yields the same long text, so the tie is confirmed and rowid decides.
    QVERIFY(sorter.sort([&](qint64, ViewSorter::Values* v) { *v = {longText}; return true; }, &got));
    QCOMPARE(got, (std::vector<qint64>{1, 5, 3, 7, 19, 42, 100}));
}

// Long values that differ inside their window are sorted without reading them again; a row
// that cannot be read again makes the sort fail (the engine then sorts) instead of guessing.
void TestJetSql::viewSortReadsOnlyUndecidedRows()
{
    // Every value starts with the same header of over 300 characters, far longer than the window
    // of 8.
    const std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0" + std::string(300, 'h');
    ViewSorter sorter({false}, 8);
    const QStringList songs = {"Zugabe", "Ärger", "Anfang", "Mitte", "Ende"};
    for (int i = 0; i < songs.size(); ++i) {
        sorter.addRow(i + 1);
        sorter.addValue(header + songs.at(i).toStdString() + std::string(400, 's'));
    }
    int reads = 0;
    std::vector<qint64> got;
    // fetch counts its calls and always refuses; sort still succeeding with no reads shows that
    // the keys alone decided.
    QVERIFY(sorter.sort([&](qint64, ViewSorter::Values*) { ++reads; return false; }, &got));
    QCOMPARE(reads, 0);
    // Anfang (3), Ärger (2), Ende (5), Mitte (4), Zugabe (1): Ärger sorts with A, after Anfang,
    // since n comes before r.
    QCOMPARE(got, (std::vector<qint64>{3, 2, 5, 4, 1}));

    ViewSorter tied({false}, 8);
    auto tiedText = [&](qint64 id) {
        // Id 1 ends in Anders. Ids 2 to 4 share Gleich and 50 g's, then end in c, b and a, so they
        // differ only far past the window.
        return id == 1 ? header + "Anders" : header + "Gleich" + std::string(50, 'g') + char('a' + 4 - id);
    };
    for (qint64 id = 1; id <= 4; ++id) {
        tied.addRow(id);
        tied.addValue(tiedText(id));
    }
    // Those three rows need reading again; when fetch refuses, sort reports failure instead of
    // guessing.
    QVERIFY(!tied.sort([&](qint64, ViewSorter::Values*) { return false; }, &got));
    QVERIFY(tied.sort([&](qint64 id, ViewSorter::Values* v) {
        *v = {tiedText(id)};
        return true;
    }, &got));
    // Anders comes before Gleich, then the last letters a, b and c order ids 4, 3 and 2.
    QCOMPARE(got, (std::vector<qint64>{1, 4, 3, 2}));
    // The count equals the three Gleich rows; row 1 was placed by its key alone.
    QCOMPARE(tied.resolvedRows(), 3);
}

// Each row pairs a Jet statement with the exact SQLite text expected. ORDER BY columns gain
// COLLATE JET before any ASC or DESC, comparisons with a text literal gain it at the end, and LIKE
// clauses pass through unchanged.
void TestJetSql::translate_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    const QString base = QStringLiteral("select * from Schallplatten");
    QTest::newRow("default view") << "select * from Schallplatten order by Band, LPTitel"
                                  << "select * from Schallplatten order by Band COLLATE JET, LPTitel COLLATE JET";
    QTest::newRow("header sort desc") << "select * from Schallplatten order by Preis DESC"
                                      << "select * from Schallplatten order by Preis COLLATE JET DESC";
    QTest::newRow("header sort asc") << "select * from Schallplatten order by Songs ASC"
                                     << "select * from Schallplatten order by Songs COLLATE JET ASC";
    QTest::newRow("letter filter")
        << "select * from Schallplatten where Band like 'a*' or Band like 'ä*' order by Band, LPTitel"
        << "select * from Schallplatten where Band like 'a*' or Band like 'ä*' order by Band COLLATE JET, LPTitel COLLATE JET";
    QTest::newRow("rating") << "select * from Schallplatten where Bewertung like '3' order by Band, LPTitel"
                            << "select * from Schallplatten where Bewertung like '3' order by Band COLLATE JET, LPTitel COLLATE JET";
    QTest::newRow("songs umlaut pattern") << "select * from Schallplatten where Songs like '*F\\?fcr*' order by Band"
                                          << "select * from Schallplatten where Songs like '*F\\?fcr*' order by Band COLLATE JET";
    QTest::newRow("hostile percent ampersand") << "select * from Schallplatten where Info like '*50% & mehr*'"
                                               << "select * from Schallplatten where Info like '*50% & mehr*'";
    QTest::newRow("hostile bracket") << "select * from Schallplatten where Band like '*[*'"
                                     << "select * from Schallplatten where Band like '*[*'";
    QTest::newRow("hostile star") << "select * from Schallplatten where Band like '***'"
                                  << "select * from Schallplatten where Band like '***'";
    QTest::newRow("doubled apostrophe") << "select * from Schallplatten where Band like '*O''Brien*'"
                                        << "select * from Schallplatten where Band like '*O''Brien*'";
    // Only the WHERE comparison gains COLLATE JET; the SET assignment does not.
    QTest::newRow("replace update")
        << "update Schallplatten set Band = 'O''Brien' where Band = 'O''Brian'"
        << "update Schallplatten set Band = 'O''Brien' where Band = 'O''Brian' COLLATE JET";
    // & becomes || with each operand wrapped in ifnull(...,''), since in SQLite a null operand
    // would make the whole concatenation null.
    QTest::newRow("concatenation") << "select Band & ' - ' & LPTitel from Schallplatten"
                                   << "select (ifnull(Band,'') || ifnull(' - ','') || ifnull(LPTitel,'')) from Schallplatten";
    QTest::newRow("ampersand in literal stays") << "select 'a & b' from Schallplatten"
                                                << "select 'a & b' from Schallplatten";
    QTest::newRow("function concatenation") << "select Left(Band,1) & '.' from Schallplatten"
                                            << "select (ifnull(jet_left(Band,1),'') || ifnull('.','')) from Schallplatten";
    // A #month/day/year# date literal becomes ISO text; the ISO row below shows seconds being
    // added.
    QTest::newRow("date literal") << "select * from Schallplatten where Datum > #12/31/1999#"
                                  << "select * from Schallplatten where Datum > '1999-12-31' COLLATE JET";
    QTest::newRow("iso date literal") << "select * from Schallplatten where Datum = #2001-02-03 10:05#"
                                      << "select * from Schallplatten where Datum = '2001-02-03 10:05:00' COLLATE JET";
    // Bracketed names become double-quoted identifiers, and a double-quoted Jet string becomes a
    // single-quoted literal whose doubled "" turns into one ".
    QTest::newRow("brackets and double quotes") << "select * from [Schallplatten] where [Band] = \"AB\"\"BA\""
                                                << "select * from \"Schallplatten\" where \"Band\" = 'AB\"BA' COLLATE JET";
    QTest::newRow("add memo column") << "ALTER TABLE Schallplatten ADD COLUMN Bildpfad Memo"
                                     << "ALTER TABLE Schallplatten ADD COLUMN Bildpfad TEXT";
    QTest::newRow("create table types") << "create table t (a Text(50), b Memo, c Long, d OLEObject)"
                                        << "create table t(a TEXT, b TEXT, c INTEGER, d BLOB)";
    QTest::newRow("mod and distinctrow") << "select distinctrow Band from Schallplatten where Preis mod 2 = 1"
                                         << "select DISTINCT Band from Schallplatten where Preis % 2 = 1";
    QTest::newRow("picture not collated") << base + " order by Bilder" << base + " order by Bilder";
    // An unterminated literal passes through as it stands, leaving the engine to report it.
    QTest::newRow("unterminated literal left to the engine") << "select * from Schallplatten where Band = 'abc"
                                                             << "select * from Schallplatten where Band = 'abc";
}

// Every statement shape the programs send comes out as SQLite with the same meaning.
void TestJetSql::translate()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    // The comparison is exact, so even spacing is fixed; for example, the translated create table
    // has no blank before its parenthesis.
    QCOMPARE(translateJetSql(jet), sqlite);
}

// Random statements made of SQL pieces and hostile characters never crash or hang the
// translator, and a literal built with jetQuote always comes through unchanged.
void TestJetSql::translateFuzz()
{
    QRandomGenerator rng(4711);
    // The pieces mix Jet keywords, lone and doubled quote marks, the # date delimiter and a date,
    // brackets, Left(, ä, % and _, the words of an alter table, and a semicolon.
    const QStringList pieces = {"select", "*", "from", "Schallplatten", "where", "order", "by", "Band", "&", "'",
                                "''", "\"", "#", "#1/2/2003#", "[", "]", "(", ")", ",", "=", "<>", "like", "or",
                                "Left(", "ä", " ", "  ", "%", "_", "alter", "table", "add", "column", "Memo", ";"};
    for (int i = 0; i < 5000; ++i) {
        QString sql;
        const int n = int(rng.bounded(30u));
        for (int k = 0; k < n; ++k)
            sql += pieces.at(int(rng.bounded(quint32(pieces.size())))) + (rng.bounded(2u) ? " " : "");
        // The three results are discarded; these calls only have to return.
        translateJetSql(sql);
        translateRecordSource(sql);
        analyseRecordSource(sql);
        QString text;
        for (int k = 0; k < 8; ++k)
            text += pieces.at(int(rng.bounded(quint32(pieces.size()))));
        // The quoted text may hold apostrophes, double quotes, # or brackets. Because the literal
        // stands in a LIKE, no COLLATE JET is added, and the statement must come back unchanged.
        const QString stmt = QStringLiteral("select * from Schallplatten where Info like ") + jetQuote(text);
        QCOMPARE(translateJetSql(stmt), stmt);
    }
}

void TestJetSql::recordSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sqlite");
    QTest::newRow("bare table") << "Schallplatten" << "select * from Schallplatten";
    QTest::newRow("bare table blanks") << "  Schallplatten " << "select * from Schallplatten";
    // An empty source translates to an empty statement, meaning no rows.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("select") << "select * from Schallplatten order by Band"
                            << "select * from Schallplatten order by Band COLLATE JET";
}

// A bare table name is a record source of its own; an empty one means no rows.
void TestJetSql::recordSource()
{
    QFETCH(QString, source);
    QFETCH(QString, sqlite);
    QCOMPARE(translateRecordSource(source), sqlite);
}

void TestJetSql::analyse_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderBy");
    QTest::newRow("bare") << "Schallplatten" << true << "" << "";
    QTest::newRow("default") << "select * from Schallplatten order by Band, LPTitel" << true << ""
                             << "Band COLLATE JET, LPTitel COLLATE JET";
    QTest::newRow("filter") << "select * from Schallplatten where Band like 'x*' or Band like '[*' order by Band"
                            << true << "Band like 'x*' or Band like '[*'" << "Band COLLATE JET";
    // The trailing semicolon is dropped, and the WHERE text gets its collation as in translation.
    QTest::newRow("semicolon") << "SELECT * FROM Schallplatten WHERE Stil = 'Rock';" << true
                               << "Stil = 'Rock' COLLATE JET" << "";
    // A column list, a join and a GROUP BY each make a source not simple.
    QTest::newRow("column list") << "select Band from Schallplatten" << false << "" << "";
    QTest::newRow("join") << "select * from Schallplatten, Andere" << false << "" << "";
    QTest::newRow("group") << "select * from Schallplatten group by Band" << false << "" << "";
}

// Simple record sources are recognised (and only those), so they load by rowid.
void TestJetSql::analyse()
{
    QFETCH(QString, source);
    QFETCH(bool, ok);
    QFETCH(QString, where);
    QFETCH(QString, orderBy);
    const SimpleSource s = analyseRecordSource(source);
    QCOMPARE(s.ok, ok);
    // translateRecordSourceWithRowId returns an empty string exactly for the sources the analysis
    // rejects.
    QCOMPARE(translateRecordSourceWithRowId(source).isEmpty(), !ok);
    if (ok) {
        QCOMPARE(s.table, QStringLiteral("Schallplatten"));
        QCOMPARE(s.where, where);
        QCOMPARE(s.orderBy, orderBy);
        // The expected keyed statement selects rowid under its own name, then every column from
        // the quoted table, followed by the analysed WHERE and ORDER BY.
        QString keyed = QStringLiteral("SELECT rowid AS \"rowid\", * FROM \"Schallplatten\"");
        if (!where.isEmpty())
            keyed += QStringLiteral(" WHERE ") + where;
        if (!orderBy.isEmpty())
            keyed += QStringLiteral(" ORDER BY ") + orderBy;
        QCOMPARE(translateRecordSourceWithRowId(source), keyed);
    }
}

void TestJetSql::quote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "ABBA" << "'ABBA'";
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("apostrophe") << "O'Brien" << "'O''Brien'";
    // Each of the two apostrophes is doubled, giving four, and the enclosing pair makes six.
    QTest::newRow("only apostrophes") << "''" << "''''''";
    QTest::newRow("percent ampersand") << "50% & mehr" << "'50% & mehr'";
    // Wildcards are left as they are, since the literal may be meant as a LIKE pattern.
    QTest::newRow("wildcards kept") << "[*?#" << "'[*?#'";
}

// User text becomes exactly one literal: the translator reads it back unchanged.
void TestJetSql::quote()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(jetQuote(text), literal);
    // The same literal appears in a SET and in a WHERE comparison; only the comparison gains "
    // COLLATE JET", at the end.
    const QString stmt = QStringLiteral("update Schallplatten set Info = ") + jetQuote(text)
                         + QStringLiteral(" where Band = ") + jetQuote(text);
    QCOMPARE(translateJetSql(stmt), stmt + QStringLiteral(" COLLATE JET"));
}

void TestJetSql::jetTypes_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    // Type names are matched without case, a size suffix is dropped, and an unknown name falls
    // back to TEXT.
    QTest::newRow("memo") << "Memo" << "TEXT";
    QTest::newRow("text") << "Text" << "TEXT";
    QTest::newRow("text sized") << "Text(50)" << "TEXT";
    QTest::newRow("upper") << "MEMO" << "TEXT";
    QTest::newRow("long") << "Long" << "INTEGER";
    QTest::newRow("double") << "Double" << "REAL";
    QTest::newRow("picture") << "OLEObject" << "BLOB";
    QTest::newRow("unknown is text") << "Hyperlink" << "TEXT";
}

// Jet type names map to SQLite affinities; text stays text ("007" never becomes 7).
void TestJetSql::jetTypes()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QCOMPARE(sqliteTypeForJetType(jet), sqlite);
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestJetSql)
#include "tst_jetsql.moc"
