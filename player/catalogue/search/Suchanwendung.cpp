/*
 * Turns a confirmed search job into changes to the catalogue. Suchbefehl::anwenden takes the
 * stored job once. It then either announces a song search, or sets the job's select as the data
 * control's record source and refreshes it. When a replacement text is given, it also calls
 * ersetzen on the same database. ersetzen checks the job, reads rowid and the chosen columns of
 * the filtered records, collects the changed values in memory and writes them back by rowid inside
 * one transaction. The playlist helpers turn user input into a checked file name and an overwrite
 * question.
 */
#include "player/catalogue/search/Suchanwendung.h"

#include "platform/jet/DataControl.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Schema.h"

#include <utility>

namespace klang::player {

namespace {

// Builds a refused result: ok stays false and datensaetze stays 0, and only the error is set.
Ersetzergebnis abgelehnt(const QString& text)
{
    Ersetzergebnis e;
    e.fehler = {jet::errors::kGeneral, text};
    return e;
}

// Wraps a field or table name in double quotes so the statements below use it as an identifier.
QString bezeichner(const QString& feld)
{
    return QLatin1Char('"') + feld + QLatin1Char('"');
}

} // namespace

Ersetzergebnis ersetzen(jet::Database& db, const Suchauftrag& job)
{
    if (job.SuchText.isEmpty())
        return abgelehnt(QStringLiteral("Es fehlt der Text, der ersetzt werden soll."));
    if (job.ErsetzenText.isEmpty())
        return abgelehnt(QStringLiteral("Es fehlt der Text, durch den ersetzt werden soll."));

    QStringList felder;
    // SuchSpalten is split at commas and each piece is trimmed, so "Band, Info" gives Band and
    // Info. Empty pieces are skipped and a repeated field is taken once. One field that is not
    // replaceable refuses the whole job before anything is read.
    for (const QString& teil : job.SuchSpalten.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString feld = teil.trimmed();
        if (!ersetzbaresFeld(feld))
            return abgelehnt(QStringLiteral("In der Spalte '%1' kann nicht ersetzt werden.").arg(feld));
        if (!felder.contains(feld))
            felder << feld;
    }
    if (felder.isEmpty())
        return abgelehnt(QStringLiteral("Es ist keine Spalte zum Ersetzen gewählt."));

    // The records are those of the filtered view: its condition is taken over as it stands.
    const jet::SimpleSource quelle = jet::analyseRecordSource(job.SuchSQL);
    // Only a select over the catalogue table is accepted, with the name compared without regard to
    // case. Its WHERE part, if any, is reused as it stands, so the replace reaches the records the
    // filter shows.
    if (!quelle.ok || quelle.table.compare(jet::schema::kTable, Qt::CaseInsensitive) != 0)
        return abgelehnt(QStringLiteral("Die Ansicht der Suche ist keine Abfrage der Tabelle Schallplatten."));

    const QString bedingung = quelle.where.trimmed().isEmpty() ? QString()
                                                                : QStringLiteral(" WHERE ") + quelle.where;
    QStringList spalten;
    for (const QString& feld : felder)
        spalten << bezeichner(feld);
    // For felder Band and Info and a condition Band like '*x*', this gives SELECT rowid, "Band",
    // "Info" FROM the quoted table WHERE Band like '*x*'. Column 0 of every row is the rowid, and
    // columns 1 onward follow the order of felder.
    const QString lesen = QStringLiteral("SELECT rowid, %1 FROM %2%3")
                              .arg(spalten.join(QStringLiteral(", ")), bezeichner(jet::schema::kTable), bedingung);

    Ersetzergebnis e;
    jet::Transaction transaktion(db);
    // When the transaction cannot start, the database's last error is passed on. If that holds no
    // error, a general one is set, so the caller never gets ok false without a reason.
    if (!transaktion.isActive()) {
        e.fehler = db.lastError();
        if (!e.fehler.isError())
            e.fehler = {jet::errors::kGeneral, QStringLiteral("Die Änderung konnte nicht begonnen werden.")};
        return e;
    }

    // Every record of the view is looked at once, on the values it holds now: the first
    // occurrence of the text (compared exactly, case-sensitive) in each chosen column is
    // replaced, and the record is written by its rowid. So each matching record changes once,
    // and a record whose value differs only in letter case stays as it is.
    struct Aenderung
    {
        qint64 rowid;
        QVariantList werte;
    };
    QList<Aenderung> aenderungen;
    // All changes are collected before any UPDATE runs, so no write happens while the read is
    // still going.
    const bool gelesen = db.query(lesen, {}, [&](const QVariantList& zeile) {
        Aenderung a{zeile.value(0).toLongLong(), {}};
        bool geaendert = false;
        for (int i = 1; i < zeile.size(); ++i) {
            const QVariant& wert = zeile.at(i);
            QString text = wert.isNull() ? QString() : wert.toString();
            // A NULL value is never matched and goes back unchanged. For SuchText "ab" and
            // ErsetzenText "xy", the value "abcab" gives p 0 and becomes "xycab", because only the
            // first occurrence is replaced.
            const qsizetype p = wert.isNull() ? -1 : text.indexOf(job.SuchText, 0, Qt::CaseSensitive);
            if (p >= 0) {
                text.replace(p, job.SuchText.size(), job.ErsetzenText);
                a.werte << text;
                geaendert = true;
            } else {
                // Unchanged columns keep their original variant, so the UPDATE writes back the
                // value they had.
                a.werte << wert;
            }
        }
        // Rows where no column changed are not written, so datensaetze counts changed records
        // only.
        if (geaendert)
            aenderungen << a;
        // Returning true keeps the read going over every row.
        return true;
    }, &e.fehler);
    if (!gelesen)
        return e; // the transaction rolls back

    QStringList setzen;
    for (const QString& s : spalten)
        setzen << s + QStringLiteral(" = ?");
    // The SET list uses the same quoted columns in the same order as werte, and the rowid is bound
    // last for the WHERE. That is why parameter is werte followed by the rowid.
    const QString schreiben = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                  .arg(bezeichner(jet::schema::kTable), setzen.join(QStringLiteral(", ")));
    for (const Aenderung& a : aenderungen) {
        QVariantList parameter = a.werte;
        parameter << a.rowid;
        const int geschrieben = db.executeBound(schreiben, parameter, &e.fehler);
        if (geschrieben < 0)
            return e; // nothing of it stays
        // Zero rows written means a rowid read moments ago no longer exists. The whole replace is
        // given up by returning before the commit.
        if (geschrieben == 0) {
            e.fehler = {jet::errors::kRecordDeleted,
                        QStringLiteral("Ein Datensatz wurde inzwischen von einem anderen Programm gelöscht; "
                                       "es wurde nichts ersetzt.")};
            return e;
        }
    }
    // ok and the count are set only after the commit succeeds; a failed commit returns its error
    // with ok false.
    if (!transaktion.commit(&e.fehler))
        return e;
    e.ok = true;
    e.datensaetze = int(aenderungen.size());
    return e;
}

QString ersetztMeldung(int datensaetze)
{
    return QString::number(datensaetze) + QStringLiteral(" Datensätze ersetzt!");
}

Suchbefehl::Ergebnis Suchbefehl::anwenden(jet::DataControl& data1)
{
    Ergebnis e;
    // std::exchange empties m_auftrag before anything is tried, so the job is used up even when
    // applying it fails or returns early.
    const Suchauftrag job = std::exchange(m_auftrag, Suchauftrag());
    // A song search is reported only when its mark starts with " - ", such as " - 4.", and then
    // the data control is not touched. An active song search with any other mark falls through to
    // the filter.
    if (job.SongSucheAktiv && job.SongBewertungMarke.startsWith(QStringLiteral(" - "))) {
        e.art = Ergebnis::Songsuche;
        e.songBewertungMarke = job.SongBewertungMarke;
        return e;
    }
    // Without a select, the result is Nichts with no error.
    if (job.SuchSQL.isEmpty())
        return e;

    const QString vorher = data1.recordSource();
    data1.setRecordSource(job.SuchSQL);
    if (!data1.refresh(&e.fehler)) {
        // A view that cannot run is not kept: the table goes back to what it showed (a view
        // given up with Esc never left it).
        if (data1.recordSource() == vorher)
            return e;
        // The error is kept aside while the earlier source is restored and refreshed, and then put
        // back. The result of that second refresh is not checked.
        const jet::DbError fehler = e.fehler;
        data1.setRecordSource(vorher);
        data1.refresh();
        e.fehler = fehler;
        return e;
    }
    e.art = Ergebnis::Gefiltert;
    e.tabellenName = job.TabellenName;
    e.recordSource = data1.recordSource();

    // A replace runs only after the filter refreshed without error, and it uses the job's own
    // SuchSQL. art stays Gefiltert even when the replace fails and fehler is set.
    if (!job.ErsetzenText.isEmpty()) {
        const Ersetzergebnis r = ersetzen(data1.database(), job);
        if (!r.ok) {
            e.fehler = r.fehler;
            return e;
        }
        e.ersetzt = r.datensaetze > 0;
        e.anzahl = r.datensaetze;
        // The recordset's cache is invalidated only when records were actually changed.
        if (e.ersetzt)
            data1.recordset().invalidateCache();
    }
    return e;
}

QString playlistDateiname(const QString& antwort, QString* fehler)
{
    if (fehler)
        fehler->clear();
    // An empty answer is not an error: the result is empty and *fehler stays cleared.
    if (antwort.isEmpty())
        return QString();
    const auto abgelehnt = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Dieser Name kann nicht als Dateiname einer Playlist dienen:") + QLatin1Char('\n')
                      + antwort + QLatin1Char('\n') + grund;
        return QString();
    };
    if (antwort.trimmed().isEmpty())
        return abgelehnt(QStringLiteral("Er besteht nur aus Leerzeichen."));
    // Characters below 0x20 and DEL are refused, for example a tab.
    for (const QChar c : antwort) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return abgelehnt(QStringLiteral("Er enthält ein Steuerzeichen (etwa einen Tabulator), das in "
                                            "Dateinamen nicht vorkommen darf."));
    }
    if (antwort == QLatin1String(".") || antwort == QLatin1String("..") || antwort.contains(QLatin1Char('/'))
        || antwort.contains(QLatin1Char('\\')))
        return abgelehnt(QStringLiteral("Bitte ohne \"/\" und \"\\\" und nicht \".\" oder \"..\"."));
    if (antwort.startsWith(QLatin1Char('.')))
        return abgelehnt(QStringLiteral("Ein Name, der mit einem Punkt beginnt, gäbe eine versteckte Datei, die die "
                                        "Liste der Playlists nicht zeigt."));
    QString name = antwort;
    // The test is case-sensitive, so "Liste.TXT" becomes "Liste.TXT.txt".
    if (!name.endsWith(QStringLiteral(".txt")))
        name += QStringLiteral(".txt");
    // The limit counts the UTF-8 bytes of the full name including ".txt". With
    // PlaylistNameMaxBytes at 248, a 245-byte answer plus ".txt" makes 249 bytes and is refused;
    // an umlaut counts two bytes.
    if (name.toUtf8().size() > PlaylistNameMaxBytes) {
        if (fehler)
            *fehler = QStringLiteral("Dieser Name ist zu lang für einen Dateinamen:") + QLatin1Char('\n') + antwort
                      + QLatin1Char('\n')
                      + QStringLiteral("Ein Playlist-Name hat höchstens %1 Bytes (mit „.txt“; ein Umlaut zählt zwei): "
                                       "beim Speichern entsteht kurz eine Datei mit einem um 7 Bytes längeren Namen, "
                                       "und mehr als 255 Bytes fasst kein Dateiname.")
                            .arg(PlaylistNameMaxBytes);
        return QString();
    }
    return name;
}

QString playlistUeberschreibenFrage(const QString& name)
{
    return QStringLiteral("Diese Playlist existiert bereits, überschreiben?") + QStringLiteral("\n\n") + name
           + QLatin1Char('\n');
}

} // namespace klang::player
