/*
 * Table-driven tests of the backup module's rules: which preset and branch a program text picks,
 * how the shown line and the argument list are built, when a run is refused, how an exit code and
 * the program's output are judged, and small list and path helpers. Each test slot has a _data
 * slot that adds typed columns and rows. QtTest runs the body once per row, and QFETCH reads each
 * column by name and type, so those must match the addColumn calls. Most bodies call one free
 * function of the backup namespace and compare. Some first make a temporary folder and replace the
 * placeholders {S}, {T} or {H} in both the input and the expected text.
 */
#include "backup/AdminNeustart.h"
#include "backup/ArchiverVorgaben.h"
#include "backup/Kommandozeile.h"
#include "backup/Laufpruefung.h"
#include "backup/Listen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace backup;

// QtTest finds each _data slot by its name, so where it sits in this list does not matter.
// pkexecArgumente and sortiertePosition have no _data slot and run once.
class TestBackupRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void vorgabeFuer_data();
    void vorgabeFuer();
    void zweigFolgtDemProgrammtext_data();
    void zweigFolgtDemProgrammtext();
    void kommandoBauen_data();
    void kommandoBauen();
    void alsAnzeige_data();
    void alsAnzeige();
    void maskeOderStandard_data();
    void maskeOderStandard();
    void spiegelungErkannt_data();
    void spiegelungErkannt();
    void laufVerweigert_data();
    void laufVerweigert();
    void programmAufloesen_data();
    void programmAufloesen();
    void pkexecArgumente();
    void warteAufPid_data();
    void warteAufPid();
    void listenEintraege_data();
    void listenEintraege();
    void sortiertePosition();
    void alsExtension_data();
    void alsExtension();
    void ordnerMitTrenner_data();
    void zielordnerAusEingabe_data();
    void zielordnerAusEingabe();
    void ordnerMitTrenner();
    void laufErgebnis_data();
    void laufErgebnis();
};

// Exit codes judged per program: files left out make a backup incomplete (never a success),
// codes above the program's limit are failures; the count of left-out files comes from the
// program's own words.
void TestBackupRules::laufErgebnis_data()
{
    QTest::addColumn<QString>("programm");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("ausgabe");
    QTest::addColumn<int>("ausgang");
    QTest::addColumn<int>("ausgelassen");
    QTest::addColumn<int>("ordner");
    // Enum values go into int columns and are compared as ints, so the columns need no enum meta
    // type.
    const int ok = int(Ausgang::Erfolg);
    const int teil = int(Ausgang::Unvollstaendig);
    const int fehler = int(Ausgang::Fehler);
    // ausgelassen is -1 in rows that expect no count of left-out files. The last column is
    // ausgelasseneOrdner.
    QTest::newRow("7z ok") << "/usr/bin/7z" << 0 << "Everything is Ok" << ok << -1 << 0;
    QTest::newRow("7z cannot open") << "/usr/bin/7z" << 1 << "WARNING: Cannot open 1 file\n" << teil << 1 << 0;
    // Same code 1 as the row above, but the count here is 3: it is read from "Warnings: 3" in the
    // text, not from the code.
    QTest::newRow("7z warnings") << "7z" << 1 << "x\nWarnings: 3\n" << teil << 3 << 0;
    QTest::newRow("7z fatal") << "7z" << 2 << "" << fehler << -1 << 0;
    QTest::newRow("7z command line") << "7z" << 7 << "" << fehler << -1 << 0;
    // zip's summary line gives the count: "skipped:  2" yields 2, while the "read:  1" figure is
    // ignored.
    QTest::newRow("zip skipped") << "/usr/bin/zip" << 18 << "files/entries read:  1 (3 bytes)  skipped:  2 (4 bytes)" << teil << 2 << 0;
    // A folder that cannot be listed: its files are missing without being counted.
    QTest::newRow("7z unreadable folder") << "7z" << 1 << "Scan WARNINGS: 1\nWARNING: Cannot open 1 file\n" << teil << 1 << 1;
    // The open failure comes before "Permission denied" here, and the row expects one left-out
    // folder. In the next row the reason comes first, and no folder is counted.
    QTest::newRow("zip unreadable folder") << "zip" << 18
        << "zip warning: could not open for reading: a.txt\nzip warning: Permission denied\n\n"
           "zip warning: Not all files were readable\n  files/entries read:  3 (2 bytes)  skipped:  1 (2 bytes)"
        << teil << 1 << 1;
    // zip's own order: the system's reason first, then the file it belongs to.
    QTest::newRow("zip one unreadable file") << "zip" << 18
        << "  adding: src/b.txt\nzip warning: Permission denied\n\tzip warning: could not open for reading: src/b.txt\n"
           "  adding: src/a.txt (stored 0%)\n\nzip warning: Not all files were readable\n"
           "  files/entries read:  2 (2 bytes)  skipped:  1 (2 bytes)"
        << teil << 1 << 0;
    // Two reason and file pairs give two left-out files and no folder.
    QTest::newRow("zip two unreadable files") << "zip" << 18
        << "zip warning: Permission denied\n\tzip warning: could not open for reading: a\n"
           "zip warning: Permission denied\n\tzip warning: could not open for reading: b\n"
           "zip warning: Not all files were readable\n  files/entries read:  1 (2 bytes)  skipped:  2 (4 bytes)"
        << teil << 2 << 0;
    // zip code 12 is judged a failure, not an incomplete run.
    QTest::newRow("zip nothing to do") << "zip" << 12 << "" << fehler << -1 << 0;
    // rsync 23 and 24 mean incomplete, but no count is expected because the output carries no
    // figure the rows rely on.
    QTest::newRow("rsync partial") << "/usr/bin/rsync" << 23 << "rsync: send_files failed" << teil << -1 << 0;
    QTest::newRow("rsync vanished") << "rsync" << 24 << "" << teil << -1 << 0;
    QTest::newRow("rsync io error") << "rsync" << 11 << "" << fehler << -1 << 0;
    QTest::newRow("cp error") << "/bin/cp" << 1 << "cp: cannot open" << fehler << -1 << 0;
    // robocopy 3 counts as success and robocopy 8 as failure, so robocopy's limit lies between
    // them.
    QTest::newRow("robocopy copied") << "robocopy" << 3 << "" << ok << -1 << 0;
    QTest::newRow("robocopy failed") << "robocopy" << 8 << "" << fehler << -1 << 0;
    // A program with no preset gives Fehler for code 1, whatever its output.
    QTest::newRow("unknown program") << "/usr/bin/tar" << 1 << "" << fehler << -1 << 0;
}

void TestBackupRules::laufErgebnis()
{
    QFETCH(QString, programm);
    QFETCH(int, code);
    QFETCH(QString, ausgabe);
    QFETCH(int, ausgang);
    QFETCH(int, ausgelassen);
    QFETCH(int, ordner);
    // A single call yields the verdict, the two counts and a meaning text.
    const LaufErgebnis e = backup::laufErgebnis(programm, code, ausgabe);
    QCOMPARE(int(e.ausgang), ausgang);
    QCOMPARE(e.ausgelassen, ausgelassen);
    QCOMPARE(e.ausgelasseneOrdner, ordner);
    // vorgabeFuer is called twice here. A null result skips the check. Only a preset with a
    // non-empty bedeutungen table requires a non-empty bedeutung, and the meaning's text itself is
    // not compared.
    if (backup::vorgabeFuer(programm) && !backup::vorgabeFuer(programm)->bedeutungen.isEmpty())
        QVERIFY(!e.bedeutung.isEmpty());
}

// The first matching row wins; WZZIP before WINZIP, any "7z" name takes 7-Zip, ".exe" and case
// do not matter, an unknown program matches no row.
void TestBackupRules::vorgabeFuer_data()
{
    QTest::addColumn<QString>("programm");
    QTest::addColumn<QString>("kennung");
    QTest::addColumn<QString>("parameter");
    QTest::newRow("wzzip") << "C:\\Programme\\WinZip\\WZZIP.EXE" << "WZZIP" << "-p -r";
    QTest::newRow("winzip") << "C:\\Programme\\WinZip\\winzip32.exe" << "WINZIP" << "-a -r";
    // "7z.exe" under a Windows path and "/usr/bin/7z" both map to kennung "7z", so folder
    // separators of either kind are dropped before matching.
    QTest::newRow("7z windows") << "C:\\Tools\\7z.exe" << "7z" << "a -r";
    QTest::newRow("7z linux") << "/usr/bin/7z" << "7z" << "a -r";
    QTest::newRow("7za") << "/usr/bin/7za" << "7z" << "a -r";
    QTest::newRow("winrar") << "/opt/WinRAR.exe" << "winrar" << "a -r";
    // The expected parameter text is compared exactly, log path included, so any edit to this
    // preset must change this row too.
    QTest::newRow("robocopy path") << "C:\\Windows\\system32\\ROBOCOPY.EXE" << "Robocopy.exe"
                                   << "/MIR /ZB /FFT /DST /W:3 /R:3 /NP /NDL /Log:C:\\Ordnerwacht.log /TEE";
    QTest::newRow("robocopy linux") << "/usr/local/bin/robocopy" << "Robocopy.exe"
                                    << "/MIR /ZB /FFT /DST /W:3 /R:3 /NP /NDL /Log:C:\\Ordnerwacht.log /TEE";
    QTest::newRow("xcopy") << "/usr/bin/xcopy" << "xcopy.exe" << "/D /E /C /F /Y /H /R /K";
    QTest::newRow("unknown") << "/usr/bin/tar" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestBackupRules::vorgabeFuer()
{
    QFETCH(QString, programm);
    QFETCH(QString, kennung);
    QFETCH(QString, parameter);
    const ArchiverVorgabe* zeile = backup::vorgabeFuer(programm);
    // An empty kennung marks rows that expect no preset. The body returns before zeile is used.
    if (kennung.isEmpty()) {
        QVERIFY(!zeile);
        return;
    }
    QVERIFY(zeile);
    QCOMPARE(zeile->kennung, kennung);
    QCOMPARE(zeile->parameter, parameter);
}

// The branch follows the program text alone (Robocopy, else Xcopy, else archive).
void TestBackupRules::zweigFolgtDemProgrammtext_data()
{
    QTest::addColumn<QString>("programm");
    QTest::addColumn<int>("zweig");
    // "Robocopy.exe" and "XCOPY.EXE" pick their branches, so case and folder do not matter.
    QTest::newRow("robocopy") << "C:\\Windows\\System32\\Robocopy.exe" << int(Zweig::Robocopy);
    QTest::newRow("xcopy") << "C:\\Windows\\System32\\XCOPY.EXE" << int(Zweig::Xcopy);
    QTest::newRow("7z") << "/usr/bin/7z" << int(Zweig::SiebenZip);
    QTest::newRow("zip") << "/usr/bin/zip" << int(Zweig::Zip);
    QTest::newRow("rsync") << "/usr/bin/rsync" << int(Zweig::Rsync);
    QTest::newRow("cp") << "/bin/cp" << int(Zweig::Cp);
    // "scp" contains "cp" but falls back to Archiv, so the cp branch needs the whole name.
    QTest::newRow("scp is no cp") << "/usr/bin/scp" << int(Zweig::Archiv);
    QTest::newRow("unknown") << "/usr/bin/tar" << int(Zweig::Archiv);
}

void TestBackupRules::zweigFolgtDemProgrammtext()
{
    QFETCH(QString, programm);
    QFETCH(int, zweig);
    QCOMPARE(int(zweigFuer(programm)), zweig);
}

// The shown line and the argument list for every branch: parameters as typed in the shown
// line, split without leading blanks in the run; paths with blanks quoted in the shown line and
// single elements in the run; shell metacharacters stay literal.
void TestBackupRules::kommandoBauen_data()
{
    QTest::addColumn<QString>("programm");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("quelle");
    QTest::addColumn<QString>("zielpfad");
    QTest::addColumn<QString>("archivdatei");
    QTest::addColumn<QString>("maske");
    QTest::addColumn<QString>("anzeige");
    QTest::addColumn<QStringList>("argumente");

    QTest::newRow("7z plain") << "/usr/bin/7z" << "a -r" << "/daten/" << "/sich/" << "Ordnerwacht.7z" << "*.*"
        << "7z a -r -- /sich/Ordnerwacht.7z /daten/*"
        << QStringList{"a", "-r", "--", "/sich/Ordnerwacht.7z", "*"};
    // The shown line keeps the typed blanks, so "7z " plus "  -a -r" gives three blanks in a row.
    // The run gets "-a" and "-r" only.
    QTest::newRow("leading blanks") << "/usr/bin/7z" << "  -a -r" << "/daten/" << "/sich/" << "A.7z" << "*.*"
        << "7z   -a -r -- /sich/A.7z /daten/*"
        << QStringList{"-a", "-r", "--", "/sich/A.7z", "*"};
    // Empty parameters still leave their blank in the shown line ("7z  --"), and the run starts
    // directly with "--".
    QTest::newRow("empty parameters") << "/usr/bin/7z" << "" << "/daten/" << "/sich/" << "A.7z" << "*.txt"
        << "7z  -- /sich/A.7z /daten/*.txt"
        << QStringList{"--", "/sich/A.7z", "*.txt"};
    // The shown line names the program by its bare name. Blank-holding paths are double-quoted
    // there but stay single unquoted elements in the run.
    QTest::newRow("blanks in paths") << "/opt/my tools/7z" << "a -r" << "/home/u/Meine Daten/"
        << "/media/Ziel Platte/" << "Ordnerwacht.7z" << "*.*"
        << "7z a -r -- \"/media/Ziel Platte/Ordnerwacht.7z\" \"/home/u/Meine Daten/*\""
        << QStringList{"a", "-r", "--", "/media/Ziel Platte/Ordnerwacht.7z", "*"};
    // Text with "$(" is shown in single quotes, and the run passes only "*", so nothing is
    // expanded.
    QTest::newRow("shell metacharacters") << "7z" << "a -r" << "/tmp/$(touch x)/" << "/sich/" << "A.7z" << "*.*"
        << "7z a -r -- /sich/A.7z '/tmp/$(touch x)/*'"
        << QStringList{"a", "-r", "--", "/sich/A.7z", "*"};
    QTest::newRow("source without separator") << "7z" << "a -r" << "/daten" << "/sich/" << "A.7z" << "*.*"
        << "7z a -r -- /sich/A.7z /daten/*"
        << QStringList{"a", "-r", "--", "/sich/A.7z", "*"};
    // A quoted parameter becomes one element without its quotes, placed before "--".
    QTest::newRow("quoted parameter") << "7z" << "a -r \"-xr!*.tmp files\"" << "/d/" << "/s/" << "A.7z" << "*.*"
        << "7z a -r \"-xr!*.tmp files\" -- /s/A.7z /d/*"
        << QStringList{"a", "-r", "-xr!*.tmp files", "--", "/s/A.7z", "*"};
    // A typed relative path counts from the home folder: "-p/" can never reach 7-Zip as its
    // password switch.
    QTest::newRow("relative source is no switch") << "7z" << "a -r" << "-p/" << "/s/" << "A.7z" << "*.*"
        << "7z a -r -- /s/A.7z {H}/-p/*"
        << QStringList{"a", "-r", "--", "/s/A.7z", "*"};
    // "~" is the home folder, as in a shell: a mirror never goes into a folder named "~".
    QTest::newRow("home shorthand") << "rsync" << "-a --delete" << "~/Daten" << "~/Sicherung/" << "Kopie" << ""
        << "rsync -a --delete -- {H}/Daten/ {H}/Sicherung/Kopie/"
        << QStringList{"-a", "--delete", "--", "{H}/Daten/", "{H}/Sicherung/Kopie/"};
    // "~" alone and "~/" both become the home folder with one separator.
    QTest::newRow("home alone") << "rsync" << "-a" << "~" << "~/" << "K" << ""
        << "rsync -a -- {H}/ {H}/K/" << QStringList{"-a", "--", "{H}/", "{H}/K/"};
    // Only a leading "~" followed by "/" or nothing is the home folder. "~x/" is a relative path
    // under home, and "/d~/" is kept but quoted in the shown line.
    QTest::newRow("tilde inside a name") << "rsync" << "-a" << "/d~/" << "~x/" << "K" << ""
        << "rsync -a -- \"/d~/\" \"{H}/~x/K/\"" << QStringList{"-a", "--", "/d~/", "{H}/~x/K/"};
    // This system's programs, each in its own argument order, after "--".
    QTest::newRow("rsync mirrors the contents") << "/usr/bin/rsync" << "-a --delete" << "/daten/" << "/sich/"
        << "Kopie" << "" << "rsync -a --delete -- /daten/ /sich/Kopie/"
        << QStringList{"-a", "--delete", "--", "/daten/", "/sich/Kopie/"};
    QTest::newRow("rsync with a mask") << "rsync" << "-a" << "/daten" << "/sich/" << "K" << "*.txt"
        << "rsync -a --include=*/ --include=*.txt --exclude=* -- /daten/ /sich/K/"
        << QStringList{"-a", "--include=*/", "--include=*.txt", "--exclude=*", "--", "/daten/", "/sich/K/"};
    // "/daten/." makes cp copy the contents rather than the folder itself. Mask "*" adds nothing.
    QTest::newRow("cp copies the contents") << "/bin/cp" << "-a -u -v" << "/daten/" << "/sich/" << "Kopie" << "*"
        << "cp -a -u -v -- /daten/. /sich/Kopie/"
        << QStringList{"-a", "-u", "-v", "--", "/daten/.", "/sich/Kopie/"};
    // zip puts the archive before "--" and archives "." because it runs inside the source folder.
    QTest::newRow("zip runs inside the source") << "/usr/bin/zip" << "-r" << "/daten/" << "/sich/" << "A.zip" << "*.*"
        << "zip -r /sich/A.zip -- ."
        << QStringList{"-r", "/sich/A.zip", "--", "."};
    // A mask other than "*.*" reaches zip as "-i" with the mask, before "--".
    QTest::newRow("zip with a mask") << "zip" << "-r" << "/daten/" << "/sich/" << "A.zip" << "*.txt"
        << "zip -r /sich/A.zip -i *.txt -- ."
        << QStringList{"-r", "/sich/A.zip", "-i", "*.txt", "--", "."};
    // Worked case: "/daten/" loses its separator. The target is zielpfad plus archivdatei
    // ("/sich/Kopie"), and the parameters follow the paths with no "--".
    QTest::newRow("robocopy strips one separator") << "C:\\Windows\\System32\\Robocopy.exe" << "/MIR /R:3"
        << "/daten/" << "/sich/" << "Kopie" << ""
        << "Robocopy.exe /daten /sich/Kopie /MIR /R:3"
        << QStringList{"/daten", "/sich/Kopie", "/MIR", "/R:3"};
    // Backslash paths are shown in single quotes, and the trailing backslash is removed from both
    // the source and "E:\\K".
    QTest::newRow("robocopy windows source") << "robocopy" << "/E" << "D:\\Daten\\" << "E:\\" << "K" << ""
        << "robocopy 'D:\\Daten' 'E:\\K' /E"
        << QStringList{"D:\\Daten", "E:\\K", "/E"};
    QTest::newRow("xcopy keeps separator") << "/usr/bin/xcopy" << "/D /E" << "/daten/" << "/sich/" << "Kopie"
        << "*.*" << "xcopy /daten/*.* /sich/Kopie /D /E"
        << QStringList{"/daten/*.*", "/sich/Kopie", "/D", "/E"};
}

void TestBackupRules::kommandoBauen()
{
    QFETCH(QString, programm);
    QFETCH(QString, parameter);
    QFETCH(QString, quelle);
    QFETCH(QString, zielpfad);
    QFETCH(QString, archivdatei);
    QFETCH(QString, maske);
    QFETCH(QString, anzeige);
    QFETCH(QStringList, argumente);
    KommandoEingaben e;
    e.programm = programm;
    e.parameter = parameter;
    e.quellpfad = quelle;
    e.zielpfad = zielpfad;
    e.archivdatei = archivdatei;
    // zielText is built as the window would show it, from zielpfad and archivdatei.
    e.zielText = zielpfad + archivdatei;
    e.maske = maske;
    const Kommando k = backup::kommandoBauen(e);
    // Inputs with "~" or a relative path resolve against the real home folder, so {H} is filled in
    // only in the expected texts.
    anzeige.replace(QStringLiteral("{H}"), QDir::homePath());
    argumente.replaceInStrings(QStringLiteral("{H}"), QDir::homePath());
    QCOMPARE(k.anzeige, anzeige);
    QCOMPARE(k.argumente, argumente);
    // For the two archivers that run inside the source, the working folder must be the absolute
    // source, e.g. the home folder plus "/-p/" for the "-p/" row.
    if (k.zweig == Zweig::Zip || k.zweig == Zweig::SiebenZip)
        QCOMPARE(k.arbeitsordner, backup::absoluterPfad(quelle));
}

// Only texts that a reader (or a shell) would split or expand get quotes.
void TestBackupRules::alsAnzeige_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("angezeigt");
    QTest::newRow("plain") << "/a/b" << "/a/b";
    // A blank gives double quotes, "$" gives single quotes, and an empty argument gives "\"\"" so
    // it stays visible in the line.
    QTest::newRow("blank") << "/a b/c" << "\"/a b/c\"";
    // Non-ASCII letters alone cause no quoting.
    QTest::newRow("umlaut") << "/Größe/ä" << "/Größe/ä";
    QTest::newRow("dollar") << "$(touch x)" << "'$(touch x)'";
    // A single quote inside is written as close, escaped quote, reopen: it's becomes 'it'\''s'.
    QTest::newRow("single quote") << "it's" << "'it'\\''s'";
    QTest::newRow("semicolon") << "a;b" << "\"a;b\"";
    QTest::newRow("empty") << "" << "\"\"";
}

void TestBackupRules::alsAnzeige()
{
    QFETCH(QString, argument);
    QFETCH(QString, angezeigt);
    QCOMPARE(backup::alsAnzeige(argument), angezeigt);
}

// An empty or one-blank mask becomes "*.*"; anything else stays.
void TestBackupRules::maskeOderStandard_data()
{
    QTest::addColumn<QString>("maske");
    QTest::addColumn<QString>("ergebnis");
    QTest::newRow("empty") << "" << "*.*";
    QTest::newRow("blank") << " " << "*.*";
    // Exactly one blank counts as empty. Two blanks are kept as typed.
    QTest::newRow("two blanks") << "  " << "  ";
    QTest::newRow("txt") << "*.txt" << "*.txt";
}

void TestBackupRules::maskeOderStandard()
{
    QFETCH(QString, maske);
    QFETCH(QString, ergebnis);
    QCOMPARE(backup::maskeOderStandard(maske), ergebnis);
}

// Mirror runs are recognised by their parameter, in any case, not by a part of another word.
void TestBackupRules::spiegelungErkannt_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<bool>("spiegeln");
    // This row takes the first preset's parameter text as it stands, and that text must count as a
    // mirror run.
    QTest::newRow("robocopy default") << backup::archiverVorgaben().at(0).parameter << true;
    QTest::newRow("lower") << "/e /mir" << true;
    QTest::newRow("purge") << "/PURGE" << true;
    QTest::newRow("xcopy") << "/D /E /C" << false;
    // "MIR" inside a log file name is not the parameter, so the run is no mirror.
    QTest::newRow("log named mir") << "/Log:/tmp/MIR.log" << false;
}

void TestBackupRules::spiegelungErkannt()
{
    QFETCH(QString, parameter);
    QFETCH(bool, spiegeln);
    QCOMPARE(istSpiegelung(parameter), spiegeln);
}

// Runs that would copy the wrong folder, write to a root or into the source are refused;
// ordinary runs pass. {S} is an existing source folder, {T} a folder beside it.
void TestBackupRules::laufVerweigert_data()
{
    QTest::addColumn<QString>("programm");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("quelle");
    QTest::addColumn<QString>("zielpfad");
    QTest::addColumn<QString>("archivdatei");
    QTest::addColumn<QString>("fehlerteil"); // "" = allowed

    // {S} and {T} are replaced in laufVerweigert by the quelle and ziel folders made in a fresh
    // temporary folder.
    QTest::newRow("ok archive") << "7z" << "a -r" << "{S}/" << "{T}/" << "A.7z" << "";
    QTest::newRow("ok copy") << "robocopy" << "/MIR" << "{S}/" << "{T}/" << "Kopie" << "";
    QTest::newRow("empty source") << "7z" << "a -r" << "" << "{T}/" << "A.7z" << "kein Quellpfad";
    QTest::newRow("blank source") << "7z" << "a -r" << "  " << "{T}/" << "A.7z" << "kein Quellpfad";
    QTest::newRow("missing source") << "7z" << "a -r" << "{S}/fehlt/" << "{T}/" << "A.7z" << "existiert nicht";
    QTest::newRow("empty target") << "7z" << "a -r" << "{S}/" << "" << "A.7z" << "kein Zielpfad";
    QTest::newRow("empty archive name") << "7z" << "a -r" << "{S}/" << "{T}/" << "" << "kein Zielpfad";
    QTest::newRow("copy empty target") << "robocopy" << "/E" << "{S}/" << "" << "" << "kein Zielpfad";
    QTest::newRow("root archive") << "7z" << "a -r" << "{S}/" << "/" << "A.7z" << "Wurzelverzeichnis";
    QTest::newRow("mirror onto root") << "robocopy" << "/MIR" << "{S}/" << "/" << "" << "Wurzelverzeichnis";
    QTest::newRow("windows root") << "robocopy" << "/MIR" << "{S}/" << "C:\\" << "" << "Wurzelverzeichnis";
    // A target equal to the source is refused even without trailing separators.
    QTest::newRow("target is source") << "robocopy" << "/MIR" << "{S}" << "{S}" << "" << "Quellordner";
    QTest::newRow("target inside source") << "xcopy" << "/E" << "{S}/" << "{S}/" << "Kopie" << "Quellordner";
    QTest::newRow("archive inside source") << "7z" << "a -r" << "{S}/" << "{S}/" << "A.7z" << "Quellordner";
    // "{S}/.." is the parent of the source. Mirroring into it would put the source inside its own
    // mirror.
    QTest::newRow("mirror source inside target") << "robocopy" << "/MIR" << "{S}/" << "{S}/.." << "" << "Spiegeln";
    // The target text starts with the source text but names a sibling folder, and the row expects
    // no refusal.
    QTest::newRow("sibling with common prefix") << "xcopy" << "/E" << "{S}/" << "{S}x/" << "" << "";
    QTest::newRow("missing archive folder") << "7z" << "a -r" << "{S}/" << "{T}/fehlt/" << "A.7z" << "existiert nicht";
    QTest::newRow("missing folder above the copy") << "rsync" << "-a" << "{S}/" << "{T}/fehlt/" << "K" << "existiert nicht";
    // "-p/" is taken as relative to home, where it does not exist, so the run is refused rather
    // than passing the text on as a switch.
    QTest::newRow("relative source") << "7z" << "a -r" << "-p/" << "{T}/" << "A.7z" << "existiert nicht";
}

void TestBackupRules::laufVerweigert()
{
    QFETCH(QString, programm);
    QFETCH(QString, parameter);
    QFETCH(QString, quelle);
    QFETCH(QString, zielpfad);
    QFETCH(QString, archivdatei);
    QFETCH(QString, fehlerteil);
    // The temporary folder and everything in it are removed when the slot ends, so each row starts
    // from two empty folders.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("quelle")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("ziel")));
    // Takes its text by value and returns the copy with both placeholders filled in.
    const auto ersetzen = [&](QString text) {
        text.replace(QLatin1String("{S}"), dir.path() + QStringLiteral("/quelle"));
        text.replace(QLatin1String("{T}"), dir.path() + QStringLiteral("/ziel"));
        return text;
    };
    KommandoEingaben e;
    e.programm = programm;
    e.parameter = parameter;
    e.quellpfad = ersetzen(quelle);
    e.zielpfad = ersetzen(zielpfad);
    e.archivdatei = archivdatei;
    e.zielText = e.zielpfad + archivdatei;
    // The mask is fixed because no row here depends on it.
    e.maske = QStringLiteral("*.*");
    const QString meldung = backup::laufVerweigert(backup::kommandoBauen(e), e);
    // An empty message means the run is allowed. Otherwise the message only has to contain the
    // row's part.
    if (fehlerteil.isEmpty())
        QCOMPARE(meldung, QString());
    else
        QVERIFY2(meldung.contains(fehlerteil), qPrintable(meldung));
}

// A program runs only when it exists: a path must be an executable file, a bare name is found
// also without ".exe" and in lower case.
void TestBackupRules::programmAufloesen_data()
{
    QTest::addColumn<QString>("programm");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("bare") << "7z" << "/bin/7z";
    QTest::newRow("exe ending") << "7z.exe" << "/bin/7z";
    QTest::newRow("upper case") << "ROBOCOPY.EXE" << "/bin/robocopy";
    QTest::newRow("unknown") << "WZZIP.EXE" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("missing path") << "/nicht/da/7z" << "";
}

void TestBackupRules::programmAufloesen()
{
    QFETCH(QString, programm);
    QFETCH(QString, erwartet);
    // The stub knows only the lower-case names "7z" and "robocopy". Rows "7z.exe" and
    // "ROBOCOPY.EXE" pass only if the ".exe" ending and the case are removed before asking.
    const ProgrammSucher sucher = [](const QString& name) {
        const QStringList da{QStringLiteral("7z"), QStringLiteral("robocopy")};
        return da.contains(name) ? QStringLiteral("/bin/") + name : QString();
    };
    QCOMPARE(backup::programmAufloesen(programm, sucher), erwartet);
}

// The elevated copy gets the display, the user's folders, the executable and the id to wait for.
void TestBackupRules::pkexecArgumente()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/home/u/cfg"));
    const QStringList args = backup::pkexecArgumente(QStringLiteral("/opt/k/Ordnerwacht"), 4711, env);
    // The elevated command starts with "env", and the variables follow as NAME=value items.
    QCOMPARE(args.first(), QStringLiteral("env"));
    QVERIFY(args.contains(QStringLiteral("DISPLAY=:0")));
    QVERIFY(args.contains(QStringLiteral("XDG_CONFIG_HOME=/home/u/cfg")));
    // XDG_DATA_HOME is absent from env, so it is derived from HOME plus "/.local/share".
    QVERIFY(args.contains(QStringLiteral("XDG_DATA_HOME=/home/u/.local/share")));
    // The list ends with the executable, the wait marker and the pid as text.
    QCOMPARE(args.mid(args.size() - 3),
             (QStringList{QStringLiteral("/opt/k/Ordnerwacht"), WarteAufArgument, QStringLiteral("4711")}));
    // Reading the list back through warteAufPid yields the same pid 4711.
    QCOMPARE(backup::warteAufPid(args), qint64(4711));
}

// Only a positive number after the marker counts.
void TestBackupRules::warteAufPid_data()
{
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<qint64>("pid");
    QTest::newRow("none") << QStringList{"prog"} << qint64(0);
    QTest::newRow("ok") << QStringList{"prog", "--warte-auf", "12"} << qint64(12);
    QTest::newRow("missing value") << QStringList{"prog", "--warte-auf"} << qint64(0);
    QTest::newRow("garbage") << QStringList{"prog", "--warte-auf", "x"} << qint64(0);
    // "-3" parses as a number but is not positive, so the result is 0, as for a missing or
    // non-numeric value.
    QTest::newRow("negative") << QStringList{"prog", "--warte-auf", "-3"} << qint64(0);
}

void TestBackupRules::warteAufPid()
{
    QFETCH(QStringList, argumente);
    QFETCH(qint64, pid);
    QCOMPARE(backup::warteAufPid(argumente), pid);
    // Every row also checks that prozessLaeuft reports the test's own process as running.
    QVERIFY(prozessLaeuft(QCoreApplication::applicationPid()));
}

// Empty, blank-only and duplicate entries are not added; new texts are.
void TestBackupRules::listenEintraege_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("aufnehmen");
    QTest::newRow("new") << "-a -r" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    // An exact duplicate of an existing entry is refused.
    QTest::newRow("duplicate") << "a -r" << false;
    // The duplicate check is case-sensitive: "A -R" is added beside "a -r".
    QTest::newRow("differs in case") << "A -R" << true;
}

void TestBackupRules::listenEintraege()
{
    QFETCH(QString, text);
    QFETCH(bool, aufnehmen);
    QCOMPARE(eintragAufnehmen(QStringList{QStringLiteral("a -r"), QStringLiteral("/E")}, text), aufnehmen);
}

// Added items take their place in sorted order, case ignored.
void TestBackupRules::sortiertePosition()
{
    QStringList liste;
    for (const QString& text : {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c"),
                                QStringLiteral("a"), QStringLiteral("Ä")}) {
        // Each text is inserted at the index sortiertePosition returns for the list as it stands.
        liste.insert(backup::sortiertePosition(liste, text), text);
    }
    // Trace: "a" equals the earlier "A" when case is ignored and lands after it, and "Ä" sorts
    // after "c" rather than beside "a".
    QCOMPARE(liste, (QStringList{"A", "a", "b", "c", "Ä"}));
}

// The extension list puts a "." in front when it is missing.
void TestBackupRules::alsExtension_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ergebnis");
    QTest::newRow("zip") << "zip" << ".zip";
    QTest::newRow(".7z") << ".7z" << ".7z";
    // An empty text gets no dot.
    QTest::newRow("empty") << "" << "";
}

void TestBackupRules::alsExtension()
{
    QFETCH(QString, text);
    QFETCH(QString, ergebnis);
    QCOMPARE(backup::alsExtension(text), ergebnis);
}

// A chosen folder gets one trailing separator; a root is not doubled.
void TestBackupRules::ordnerMitTrenner_data()
{
    QTest::addColumn<QString>("ordner");
    QTest::addColumn<QString>("ergebnis");
    // A root keeps its single separator, and an empty text from a cancelled choice stays empty.
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("folder") << "/home/u" << "/home/u/";
    QTest::newRow("has one") << "/home/u/" << "/home/u/";
    QTest::newRow("cancelled") << "" << "";
}

void TestBackupRules::ordnerMitTrenner()
{
    QFETCH(QString, ordner);
    QFETCH(QString, ergebnis);
    QCOMPARE(backup::ordnerMitTrenner(ordner), ergebnis);
}

// The folder a typed target names; {T} is a folder that exists.
void TestBackupRules::zielordnerAusEingabe_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("archivdatei");
    QTest::addColumn<QString>("ordner");
    // A last part equal to archivdatei is dropped, leaving the folder "{T}/".
    QTest::newRow("as the window shows it") << "{T}/Ordnerwacht" << "Ordnerwacht" << "{T}/";
    // "{T}/da" exists as a folder, yet it is still dropped because it equals archivdatei.
    QTest::newRow("as shown, the copy made already") << "{T}/da" << "da" << "{T}/";
    // Surrounding blanks are trimmed before the archive name is removed.
    QTest::newRow("archive as shown") << " /sich/Woche.7z " << "Woche.7z" << "/sich/";
    QTest::newRow("existing folder") << "{T}" << "Ordnerwacht" << "{T}/";
    QTest::newRow("with a separator") << "/gibt/es/nicht/" << "Ordnerwacht" << "/gibt/es/nicht/";
    QTest::newRow("another archive name") << "/sich/alt.7z" << "Woche.7z" << "/sich/";
    // A bare name with no folder part gives an empty result.
    QTest::newRow("name alone") << "Ordnerwacht" << "Ordnerwacht" << "";
    // A last part that only ends like archivdatei is kept as a folder and gains a separator.
    QTest::newRow("name only ends alike") << "/sich/XOrdnerwacht" << "Ordnerwacht" << "/sich/XOrdnerwacht/";
    QTest::newRow("new folder without a separator") << "/gibt/es/nicht" << "Ordnerwacht" << "/gibt/es/nicht/";
    QTest::newRow("new folder, archive run") << "/gibt/es/nicht" << "Woche.7z" << "/gibt/es/nicht/";
    QTest::newRow("empty") << "" << "Ordnerwacht" << "";
}

void TestBackupRules::zielordnerAusEingabe()
{
    QFETCH(QString, eingabe);
    QFETCH(QString, archivdatei);
    QFETCH(QString, ordner);
    QTemporaryDir da;
    // Creates the "da" folder that the row "as shown, the copy made already" relies on. {T} in
    // both texts becomes this temporary folder.
    QVERIFY(QDir().mkpath(da.path() + QStringLiteral("/da")));
    eingabe.replace(QStringLiteral("{T}"), da.path());
    ordner.replace(QStringLiteral("{T}"), da.path());
    QCOMPARE(backup::zielordnerAusEingabe(eingabe, archivdatei), ordner);
}

QTEST_GUILESS_MAIN(TestBackupRules)
#include "tst_backup_rules.moc"
