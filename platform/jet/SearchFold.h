#pragma once

// How LIKE and the searches compare letters without regard to case: simple case folding, one
// character for one (positions found in a folded text are positions in the text), and the
// capital I with a dot above folds into the small i as the languages that write it spell its
// small letter. Simple folding leaves that letter alone and QString::toLower() gives two
// characters for it (i and a combining dot), so "İstanbul" typed or stored would otherwise find
// neither "istanbul" nor itself once lowered. Header only: the rich-text search folds alike.

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>

namespace klang::jet {

inline char32_t foldForSearch(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c == 0x130)
        return U'i';
    return QChar::toCaseFolded(c);
}

// The text folded character by character; as long as the text.
inline QString foldedForSearch(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t f = foldForSearch(QChar::surrogateToUcs4(c, p[i + 1]));
            // Folding keeps a character beyond the basic plane there.
            o[i] = QChar::highSurrogate(f);
            o[i + 1] = QChar::lowSurrogate(f);
            ++i;
            continue;
        }
        o[i] = QChar::isSurrogate(c) ? c : char16_t(foldForSearch(c));
    }
    return out;
}

// Where a folded text (foldedForSearch) stands in a text, compared folded; -1 when nowhere.
inline qsizetype indexOfFolded(QStringView text, QStringView foldedNeedle, qsizetype from = 0)
{
    // Without the dotted capital Qt's comparison without regard to case is the same fold.
    if (!text.contains(QChar(0x130)))
        return text.indexOf(foldedNeedle, from, Qt::CaseInsensitive);
    return QStringView(foldedForSearch(text)).indexOf(foldedNeedle, from, Qt::CaseSensitive);
}

inline bool containsFolded(QStringView text, QStringView foldedNeedle)
{
    return indexOfFolded(text, foldedNeedle) >= 0;
}

// The ASCII characters that a character beyond ASCII folds into (the long s, the Kelvin sign
// and the dotted capital I give s, k and i): a scan of stored bytes cannot rule such a letter
// out where a byte or escape beyond ASCII stands.
inline const std::array<bool, 128>& asciiFoldedFromBeyondAscii()
{
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
            const char32_t f = foldForSearch(u);
            if (f < 0x80)
                t[f] = true;
        }
        return t;
    }();
    return table;
}

} // namespace klang::jet
