/*
 * Keeps a fixed table of known copy and archive programs and uses it to classify a typed program
 * name and the exit code of its run. Each lookup finds the first table row that matches the name,
 * exactly for some rows and by substring for others. laufErgebnis uses that row to mark the run as
 * an error, incomplete or neither, and adds the row's text for that exit code. For incomplete runs
 * it also reads the output to count the files and folders left out, which ausgelassenText then
 * puts into words. programmAufloesen and imSystemSuchen find the program file on disk.
 */
#include "backup/ArchiverVorgaben.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace backup {

namespace {

// Only a trailing ".exe" is removed, in any case: "7Z.EXE" gives "7Z", while "a.exe.bak" stays as
// it is.
QString ohneExe(const QString& name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

// Either separator counts, so Windows and Unix paths both work; with no separator lastIndexOf
// gives -1 and the whole string is returned.
QString dateiname(const QString& pfad)
{
    const qsizetype pos = std::max(pfad.lastIndexOf(QLatin1Char('/')), pfad.lastIndexOf(QLatin1Char('\\')));
    return pfad.mid(pos + 1);
}

} // namespace

// The table is built once, on first use, and the function returns a reference to it; callers may
// keep pointers to its rows.
const QList<ArchiverVorgabe>& archiverVorgaben()
{
    // Row order matters: vorgabeFuer takes the first row that matches, and zweigFuer expects
    // Robocopy at index 0 and xcopy at index 1.
    static const QList<ArchiverVorgabe> zeilen = [] {
        QList<ArchiverVorgabe> z;
        ArchiverVorgabe robocopy{QStringLiteral("Robocopy.exe"), true, QString(), QString(),
                                 QStringLiteral("/MIR /ZB /FFT /DST /W:3 /R:3 /NP /NDL /Log:C:\\Ordnerwacht.log /TEE"), 8};
        robocopy.zweig = Zweig::Robocopy;
        // In the texts below, Robocopy's codes 1 to 7 report copies and differences, and only 8
        // and 16 report failures.
        robocopy.bedeutungen = {
            {0, QStringLiteral("Nichts kopiert: Quelle und Ziel stimmen überein.")},
            {1, QStringLiteral("Dateien wurden kopiert.")},
            {2, QStringLiteral("Im Ziel liegen zusätzliche Dateien.")},
            {3, QStringLiteral("Dateien wurden kopiert; im Ziel liegen zusätzliche Dateien.")},
            {4, QStringLiteral("Einige Dateien weichen ab (siehe Ausgabe).")},
            {5, QStringLiteral("Dateien wurden kopiert; einige weichen ab.")},
            {6, QStringLiteral("Zusätzliche und abweichende Dateien im Ziel.")},
            {7, QStringLiteral("Dateien wurden kopiert; zusätzliche und abweichende Dateien im Ziel.")},
            {8, QStringLiteral("Einige Dateien konnten nicht kopiert werden.")},
            {16, QStringLiteral("Schwerer Fehler: es wurde nichts kopiert.")}};
        z << robocopy;

        ArchiverVorgabe xcopy{QStringLiteral("xcopy.exe"), true, QStringLiteral("*.*"), QString(),
                              QStringLiteral("/D /E /C /F /Y /H /R /K"), 1};
        xcopy.zweig = Zweig::Xcopy;
        xcopy.bedeutungen = {{0, QStringLiteral("Dateien wurden kopiert.")},
                             {1, QStringLiteral("Es wurden keine Dateien zum Kopieren gefunden.")},
                             {2, QStringLiteral("Vom Benutzer abgebrochen.")},
                             {4, QStringLiteral("Fehler beim Start: zu wenig Speicher oder Platz, oder falsche Angaben.")},
                             {5, QStringLiteral("Schreibfehler auf dem Datenträger.")}};
        z << xcopy;

        // These two rows set no zweig, so they keep the field's default, and they match by
        // substring: "C:\\Tools\\wzzip.exe" contains "WZZIP" when case is ignored.
        z << ArchiverVorgabe{QStringLiteral("WZZIP"), false, QStringLiteral("*.*"), QStringLiteral(".zip"),
                             QStringLiteral("-p -r"), 1};
        z << ArchiverVorgabe{QStringLiteral("WINZIP"), false, QStringLiteral("*.*"), QStringLiteral(".zip"),
                             QStringLiteral("-a -r"), 1};
        // WinRAR's exit code 1 is a warning (some files left out), 2 and above are errors.
        ArchiverVorgabe winrar{QStringLiteral("winrar"), false, QStringLiteral("*.*"), QStringLiteral(".rar"),
                               QStringLiteral("a -r"), 2};
        winrar.unvollstaendig = {1};
        winrar.bedeutungen = {{0, QStringLiteral("Kein Fehler.")},
                              {1, QStringLiteral("Warnung: nicht alle Dateien konnten gelesen werden.")},
                              {2, QStringLiteral("Schwerer Fehler.")},
                              {7, QStringLiteral("Fehler in der Befehlszeile.")},
                              {8, QStringLiteral("Zu wenig Arbeitsspeicher.")},
                              {255, QStringLiteral("Vom Benutzer abgebrochen.")}};
        z << winrar;

        // 7-Zip's exit code 1 is a warning (files it could not read are missing from the
        // archive), 2 and above are errors.
        ArchiverVorgabe siebenZip{QStringLiteral("7z"), false, QStringLiteral("*.*"), QStringLiteral(".7z"),
                                  QStringLiteral("a -r"), 2};
        siebenZip.zweig = Zweig::SiebenZip;
        siebenZip.unvollstaendig = {1};
        siebenZip.bedeutungen = {{0, QStringLiteral("Kein Fehler.")},
                                 {1, QStringLiteral("Warnung: nicht alle Dateien konnten gelesen werden.")},
                                 {2, QStringLiteral("Schwerer Fehler.")},
                                 {7, QStringLiteral("Fehler in der Befehlszeile.")},
                                 {8, QStringLiteral("Zu wenig Arbeitsspeicher.")},
                                 {255, QStringLiteral("Vom Benutzer abgebrochen.")}};
        z << siebenZip;

        // The counterparts of this system: rsync mirrors as Robocopy does, cp copies as Xcopy.
        ArchiverVorgabe rsync{QStringLiteral("rsync"), true, QString(), QString(),
                              QStringLiteral("-a --delete -v"), 1};
        rsync.zweig = Zweig::Rsync;
        // Exact-name rows compare the bare name, without ".exe", case-sensitively, so
        // "/usr/bin/cp" matches but "scp" or "CP" does not.
        rsync.genauerName = true;
        // Codes in auchUnvollstaendig count as incomplete even at or above the row's error
        // threshold; rsync's 23 and 24 are partial transfers, not failures.
        rsync.auchUnvollstaendig = {23, 24};
        rsync.bedeutungen = {{0, QStringLiteral("Kein Fehler.")},
                             {1, QStringLiteral("Fehler in der Befehlszeile.")},
                             {2, QStringLiteral("Unverträgliches Protokoll.")},
                             {3, QStringLiteral("Quelle oder Ziel kann nicht verwendet werden.")},
                             {5, QStringLiteral("Fehler beim Verbindungsaufbau.")},
                             {10, QStringLiteral("Fehler bei der Netzwerkübertragung.")},
                             {11, QStringLiteral("Fehler beim Lesen oder Schreiben einer Datei.")},
                             {12, QStringLiteral("Fehler im Datenstrom.")},
                             {20, QStringLiteral("Abgebrochen.")},
                             {23, QStringLiteral("Teilweise übertragen: einige Dateien konnten nicht kopiert werden.")},
                             {24, QStringLiteral("Teilweise übertragen: Quelldateien sind während des Kopierens verschwunden.")},
                             {30, QStringLiteral("Zeitüberschreitung.")}};
        z << rsync;

        ArchiverVorgabe cp{QStringLiteral("cp"), true, QStringLiteral("*"), QString(),
                           QStringLiteral("-a -u -v"), 1};
        cp.zweig = Zweig::Cp;
        cp.genauerName = true;
        cp.bedeutungen = {{0, QStringLiteral("Kein Fehler.")},
                          {1, QStringLiteral("Fehler: nicht alles konnte kopiert werden (siehe Ausgabe).")}};
        z << cp;

        ArchiverVorgabe zip{QStringLiteral("zip"), false, QStringLiteral("*"), QStringLiteral(".zip"),
                            QStringLiteral("-r"), 1};
        zip.zweig = Zweig::Zip;
        zip.genauerName = true;
        zip.auchUnvollstaendig = {18};
        zip.bedeutungen = {{0, QStringLiteral("Kein Fehler.")},
                           {2, QStringLiteral("Die Zip-Datei endet unerwartet.")},
                           {3, QStringLiteral("Fehler im Aufbau der Zip-Datei.")},
                           {4, QStringLiteral("Zu wenig Arbeitsspeicher.")},
                           {9, QStringLiteral("Abgebrochen.")},
                           {12, QStringLiteral("Nichts zu tun: keine passenden Dateien.")},
                           {14, QStringLiteral("Fehler beim Schreiben der Zip-Datei.")},
                           {15, QStringLiteral("Die Zip-Datei kann nicht angelegt werden.")},
                           {16, QStringLiteral("Fehler in der Befehlszeile.")},
                           {18, QStringLiteral("Einige Dateien konnten nicht gelesen werden.")}};
        z << zip;
        return z;
    }();
    return zeilen;
}

// Trimming and stripping the folder and ".exe" apply only to the name test; the first substring
// test searches the whole typed text, folders included.
bool passtZu(const QString& programm, const ArchiverVorgabe& zeile)
{
    const QString name = ohneExe(dateiname(programm.trimmed()));
    if (zeile.genauerName)
        return !name.isEmpty() && name == zeile.kennung;
    if (programm.contains(zeile.kennung, Qt::CaseInsensitive))
        return true;
    // The bare name is searched for the row's name without ".exe": "robocopy" contains "Robocopy"
    // when case is ignored, although the typed text lacks ".exe".
    return !name.isEmpty() && name.contains(ohneExe(zeile.kennung), Qt::CaseInsensitive);
}

const ArchiverVorgabe* vorgabeFuer(const QString& programm)
{
    for (const ArchiverVorgabe& zeile : archiverVorgaben()) {
        if (passtZu(programm, zeile))
            return &zeile;
    }
    return nullptr;
}

// The two explicit checks give the same result as the table search, but only while Robocopy and
// xcopy stay the first two rows. A program no row knows gets Zweig::Archiv.
Zweig zweigFuer(const QString& programm)
{
    const auto& zeilen = archiverVorgaben();
    if (passtZu(programm, zeilen.at(0)))
        return Zweig::Robocopy;
    if (passtZu(programm, zeilen.at(1)))
        return Zweig::Xcopy;
    const ArchiverVorgabe* zeile = vorgabeFuer(programm);
    return zeile ? zeile->zweig : Zweig::Archiv;
}

int fehlerAbFuer(const QString& programm)
{
    const ArchiverVorgabe* zeile = vorgabeFuer(programm);
    // With no matching row, every non-zero exit code counts as an error.
    return zeile ? zeile->fehlerAb : 1;
}

// The patterns are tried in order, and only the first match of the first matching pattern counts.
// The result -1 means no count was found, which is not the same as zero.
int ausgelasseneDateien(const QString& ausgabe)
{
    static const QList<QRegularExpression> muster{
        QRegularExpression(QStringLiteral("Cannot open (\\d+) files?")),
        QRegularExpression(QStringLiteral("^Warnings: (\\d+)"), QRegularExpression::MultilineOption),
        QRegularExpression(QStringLiteral("skipped:\\s+(\\d+)")),
    };
    for (const QRegularExpression& re : muster) {
        const QRegularExpressionMatch m = re.match(ausgabe);
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return -1;
}

int ausgelasseneOrdner(const QString& ausgabe)
{
    // A count on a "Scan WARNINGS:" line settles the result, and the zip lines below are then
    // ignored.
    static const QRegularExpression siebenZip(QStringLiteral("^Scan WARNINGS: (\\d+)"),
                                              QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = siebenZip.match(ausgabe);
    if (m.hasMatch())
        return m.captured(1).toInt();
    // zip names the file it cannot open after a colon, and puts the system's reason alone on
    // the line before ("zip warning: Permission denied"). A reason without such a file line
    // after it is a folder that could not be listed.
    static const QRegularExpression grund(QStringLiteral("^\\s*zip warning: ([^:]+)$"));
    static const QRegularExpression datei(QStringLiteral("^\\s*zip warning: could not open for reading: "));
    const QStringList zeilen = ausgabe.split(QLatin1Char('\n'));
    int ordner = 0;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QRegularExpressionMatch m = grund.match(zeilen.at(i));
        // "Not all files…" lines are summaries, not reasons, so they count as nothing. Example:
        // "zip warning: Permission denied" directly before "zip warning: could not open for
        // reading: /a/b" counts 0; followed by any other line it counts 1.
        if (!m.hasMatch() || m.captured(1).startsWith(QLatin1String("Not all files")))
            continue;
        if (i + 1 < zeilen.size() && datei.match(zeilen.at(i + 1)).hasMatch())
            continue; // the reason of the file named next
        ++ordner;
    }
    return ordner;
}

// Example: 3 files and 1 folder give "3 Dateien und 1 Ordner mit seinem ganzen Inhalt". Counts of
// 0 or -1 add nothing, so both missing give an empty string.
QString ausgelassenText(const LaufErgebnis& e)
{
    QStringList teile;
    if (e.ausgelassen == 1)
        teile << QStringLiteral("1 Datei");
    else if (e.ausgelassen > 1)
        teile << QStringLiteral("%1 Dateien").arg(e.ausgelassen);
    if (e.ausgelasseneOrdner == 1)
        teile << QStringLiteral("1 Ordner mit seinem ganzen Inhalt");
    else if (e.ausgelasseneOrdner > 1)
        teile << QStringLiteral("%1 Ordner mit ihrem ganzen Inhalt").arg(e.ausgelasseneOrdner);
    return teile.join(QStringLiteral(" und "));
}

LaufErgebnis laufErgebnis(const QString& programm, int exitCode, const QString& ausgabe)
{
    LaufErgebnis e;
    const ArchiverVorgabe* zeile = vorgabeFuer(programm);
    const int fehlerAb = zeile ? zeile->fehlerAb : 1;
    // A code in unvollstaendig counts only below the error threshold; a code in auchUnvollstaendig
    // counts at any value. So 7z's 1 and zip's 18 are incomplete, Robocopy's 1 to 7 keep the
    // default outcome, and an unknown program is never incomplete.
    const bool unvollstaendig = zeile
                                && (zeile->auchUnvollstaendig.contains(exitCode)
                                    || (exitCode < fehlerAb && zeile->unvollstaendig.contains(exitCode)));
    if (unvollstaendig)
        e.ausgang = Ausgang::Unvollstaendig;
    else if (exitCode >= fehlerAb || exitCode < 0)
        e.ausgang = Ausgang::Fehler;
    if (zeile) {
        // A code that is not in the table leaves bedeutung at its default.
        for (const auto& [code, text] : zeile->bedeutungen) {
            if (code == exitCode)
                e.bedeutung = text;
        }
    }
    // The output is parsed only for incomplete runs, so after a failed or clean run both counts
    // keep their defaults.
    if (e.ausgang == Ausgang::Unvollstaendig) {
        e.ausgelassen = ausgelasseneDateien(ausgabe);
        e.ausgelasseneOrdner = ausgelasseneOrdner(ausgabe);
    }
    return e;
}

QStringList gesuchteProgramme()
{
    return {QStringLiteral("xcopy.exe"), QStringLiteral("Robocopy.exe"), QStringLiteral("zip"),
            QStringLiteral("7z"), QStringLiteral("cp"), QStringLiteral("rsync")};
}

// Only these three folders are searched, not PATH, so a program found elsewhere on PATH is not
// reported here.
QString imSystemSuchen(const QString& name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                                                 QStringLiteral("/bin")});
}

QString programmAufloesen(const QString& programm, const ProgrammSucher& sucher)
{
    const QString text = programm.trimmed();
    if (text.isEmpty())
        return QString();
    // A typed path with a slash is never searched for: it must name an existing executable file,
    // and its absolute path is returned. A name with only backslashes goes to the search.
    if (text.contains(QLatin1Char('/'))) {
        const QFileInfo info(text);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    // With no sucher given, the search uses the standard executable lookup on PATH.
    const ProgrammSucher suche = sucher ? sucher : [](const QString& name) {
        return QStandardPaths::findExecutable(name);
    };
    // Example: "Robocopy.exe" tries "Robocopy.exe", then "Robocopy", then "robocopy". ".exe" alone
    // gives empty candidates, which are skipped.
    const QStringList kandidaten{text, ohneExe(text), ohneExe(text).toLower()};
    for (const QString& name : kandidaten) {
        if (name.isEmpty())
            continue;
        const QString gefunden = suche(name);
        if (!gefunden.isEmpty())
            return gefunden;
    }
    return QString();
}

} // namespace backup
