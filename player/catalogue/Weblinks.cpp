/*
 * Holds the fixed page addresses and turns selected or confirmed text into links. Shop searches
 * are built from caption labels, with their words joined by "+". linkArt sorts a text by rules
 * tested in a fixed order. sichererLink decides what may be opened: existing local files that the
 * desktop check allows, mailto links cut down to address and subject, and http or https with a
 * host. Every refusal returns an empty QUrl, with the reason in *grund.
 */
#include "Weblinks.h"

#include "platform/shell/Shell.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

namespace klang::player::weblinks {

QString faqSeite() { return QStringLiteral("https://www.klangtruhe.de/faq.html"); }
QString nutzungslizenzSeite() { return QStringLiteral("https://www.klangtruhe.de/nutzungslizenz.html"); }
QString produktSeite() { return QStringLiteral("https://www.klangtruhe.de/"); }
QString downloadSeite() { return QStringLiteral("https://www.klangtruhe.de/download.html"); }
QString uebersetzungsSeite() { return QStringLiteral("https://www.deepl.com/translator"); }
QString schreibSeite() { return QStringLiteral("https://www.deepl.com/write"); }
QString shopSuche() { return QStringLiteral("https://www.amazon.de/s?k="); }

namespace {
// Blanks become "+", the lower-case umlauts and "ß" are written out (capitals stay), and
// everything else that is not plain is percent-encoded, a typed "+" included.
QString suchwoerter(QString text)
{
    // Only the lower-case forms are replaced. Example: "Bär & Söhne" gives "Baer+%26+Soehne".
    text.replace(QStringLiteral("ä"), QStringLiteral("ae"))
        .replace(QStringLiteral("ö"), QStringLiteral("oe"))
        .replace(QStringLiteral("ü"), QStringLiteral("ue"))
        .replace(QStringLiteral("ß"), QStringLiteral("ss"));
    // Two blanks in a row leave an empty word, so "a  b" becomes "a++b".
    QStringList woerter = text.split(QLatin1Char(' '));
    for (QString& w : woerter)
        w = QString::fromLatin1(QUrl::toPercentEncoding(w));
    return woerter.join(QLatin1Char('+'));
}
} // namespace

QString shopSuchtext(int index, const QString& band, const QString& titel, const QString& bestellNr)
{
    // Example for index 1: band "Rote Band" and title "Lied" give "Rote+Band+Lied".
    switch (index) {
    case 0: return suchwoerter(band);
    case 1: return suchwoerter(band) + QLatin1Char('+') + suchwoerter(titel);
    case 8: return suchwoerter(bestellNr);
    default: return QString();
    }
}

QString shopAdresse(const QString& suchtext)
{
    if (suchtext.isEmpty())
        return QString();
    // The fixed "&x=0&y=0" parameters go after the search words.
    return shopSuche() + suchtext + QStringLiteral("&x=0&y=0");
}

LinkArt linkArt(const QString& text)
{
    // Tested first, so "C:\www\x" counts as Web and not as a file.
    if (text.contains(QLatin1String("www"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("http"), Qt::CaseInsensitive))
        return LinkArt::Web;
    // A colon as the second character marks a drive letter such as "D:".
    if (text.size() >= 2 && text.at(1) == QLatin1Char(':'))
        return LinkArt::Datei;
    // A path of this system starts with "/", a file link with "file:": files too.
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return LinkArt::Datei;
    // Reached only when there is no "www", "http", drive or path, so "a@b" is Mail but "www@x" is
    // Web.
    if (text.contains(QLatin1Char('@')))
        return LinkArt::Mail;
    return LinkArt::Text;
}

QString dateiPfad(const QString& text)
{
    return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? klang::localFileOfUrl(QUrl(text)) : text;
}

QString mailLink(const QString& adresse)
{
    const QString a = adresse.trimmed();
    // The address is trimmed either way. "MAILTO:x" is kept as it is, because the test ignores
    // case.
    return a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? a : QStringLiteral("mailto:") + a;
}

namespace {

// "scheme:" at the start, as the address rules spell it; one letter is a drive ("C:").
bool hatSchema(const QString& text)
{
    static const QRegularExpression schema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return schema.match(text).hasMatch() && !text.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

// A mail address keeps only its address and subject: parameters such as "attach" would let a
// text pick files to send.
QUrl mailNurAdresseUndBetreff(const QUrl& url)
{
    QString adresse = url.path(QUrl::FullyDecoded);
    // A "?" still inside the decoded path starts parameters, so the address ends there.
    const qsizetype frage = adresse.indexOf(QLatin1Char('?'));
    if (frage >= 0)
        adresse.truncate(frage);
    QString neu = QStringLiteral("mailto:")
                  + QString::fromLatin1(QUrl::toPercentEncoding(adresse.trimmed(), QByteArrayLiteral("@,+")));
    const QUrlQuery alt(url);
    // Only the first subject is kept, whatever the case of its name.
    for (const auto& [name, wert] : alt.queryItems(QUrl::FullyDecoded)) {
        if (name.compare(QLatin1String("subject"), Qt::CaseInsensitive) == 0) {
            neu += QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(wert));
            break;
        }
    }
    return QUrl(neu, QUrl::StrictMode);
}

} // namespace

QUrl sichererLink(const QString& antwort, QString* grund)
{
    const QString text = antwort.trimmed();
    // Sets *grund only when a pointer was given, and always returns an empty QUrl.
    auto ablehnen = [&](const QString& warum) {
        if (grund)
            *grund = warum;
        return QUrl();
    };
    if (text.isEmpty())
        return ablehnen(QStringLiteral("Es wurde kein Link angegeben."));
    // Files are checked before any scheme rule, because "file:" would otherwise pass as a scheme
    // and be refused.
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString pfad = dateiPfad(text);
        const QFileInfo datei(pfad);
        if (pfad.isEmpty() || !datei.exists())
            return ablehnen(QStringLiteral("Die Datei ist nicht vorhanden:\r\n\r\n") + text);
        const QString verweigert = klang::refusalForDesktop(pfad);
        if (!verweigert.isEmpty())
            return ablehnen(verweigert);
        // The file is opened by its absolute path.
        return QUrl::fromLocalFile(datei.absoluteFilePath());
    }
    // A text with a scheme is taken as it stands; only a text without one is completed.
    QUrl url = hatSchema(text) ? QUrl(text, QUrl::TolerantMode) : QUrl::fromUserInput(text);
    const QString schema = url.scheme().toLower();
    // mailto needs an address, and http or https needs a host.
    if (url.isValid() && schema == QLatin1String("mailto") && !url.path().isEmpty())
        return mailNurAdresseUndBetreff(url);
    if (url.isValid() && (schema == QLatin1String("http") || schema == QLatin1String("https"))
        && !url.host().isEmpty())
        return url;
    return ablehnen(QStringLiteral("Dieser Link wird nicht geöffnet:\r\n\r\n") + text
                    + QStringLiteral("\r\n\r\nGeöffnet werden nur Internet-Adressen (http, https), "
                                     "E-Mail-Adressen und vorhandene Dateien."));
}

} // namespace klang::player::weblinks
