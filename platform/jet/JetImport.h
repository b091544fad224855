#pragma once

// Reads an old Jet/Access database file (Jet 3, Jet 4, ACE) with libmdb and writes every user
// table into a new SQLite catalogue once; the programs then use the copy like any catalogue.
// The Jet file is only read (opened read-only, never locked, renamed or written). It is
// untrusted input: every value read from it is bounds-checked and every loop over its pages
// and rows is bounded by the file's size, so a damaged file is refused, never followed forever.

#include "platform/jet/Database.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace klang::jet {

// Whether the file's bytes 4 to 18 read "Standard Jet DB" or "Standard ACE DB". The name and
// extension decide nothing.
bool isJetFile(const QString& path);

// How a file is encrypted as a whole with a password (Access 2007 and later, "Mit Kennwort
// verschlüsseln"). No reader can read such a file without the password.
enum class JetEncryption {
    None,
    Agile,         // Office "agile" encryption (an XML descriptor; Access 2010 and later)
    Standard,      // Office standard encryption (AES)
    Rc4CryptoApi,  // RC4 through the CryptoAPI (Access 2007)
    Other,         // an encryption description of another version
    Container,     // an Office container (compound file) holding "EncryptionInfo" and "EncryptedPackage"
};

// Reads the encryption description an ACE file's header page holds behind its encoding key
// (its version and flags tell the forms apart), or the streams of an Office container. Only
// the first bytes and the container's directory are read; anything that does not parse is None.
JetEncryption jetEncryption(const QString& path);

// Where the SQLite copy of a Jet file goes: beside it, "Archiv.mdb" -> "Archiv (SQLite).mdb"
// (the extension is kept, and ".accdb" becomes ".mdb", so the open dialogs' filter shows it).
QString convertedFilePath(const QString& jetPath);

struct JetImportProgress
{
    QString table;       // the table being copied
    qint64 row = 0;      // rows of it copied so far
    qint64 rows = 0;     // rows the table holds
    int tableIndex = 0;  // 1-based
    int tableCount = 0;
    bool finishing = false; // every table is copied; the new file is checked and written out
};

// "Umwandeln: Tabelle Schallplatten, 12.000 von 48.000 Datensätzen"; when finishing
// "Umwandeln: die neue Datei wird geprüft und gespeichert ..."
QString progressText(const JetImportProgress& progress);

struct JetImportOptions
{
    // Replace an existing target file. Without it an existing target is never touched.
    bool overwrite = false;
    // Called at each table's start, every few hundred rows, every few megabytes and at least
    // every beatMs while rows are read; in the end phase (commit, checks, flush to disk), which
    // reads nothing of the Jet file, from a thread of its own every beatMs.
    std::function<void(const JetImportProgress&)> progress;
    int beatMs = 1000;
    // Makes the end phase this much slower, as a slow disk would (tests).
    int slowFinishMs = 0;
    // Set from any thread to stop; the conversion then leaves no new file.
    const std::atomic_bool* cancel = nullptr;
};

struct JetImportResult
{
    bool ok = false;
    bool cancelled = false;
    DbError error;              // German, when !ok
    QStringList tables;         // the tables copied, in the file's order
    QList<qint64> rowCounts;    // rows of each copied table
    QStringList leftOut;        // what a Jet file holds that is not copied ("2 Abfragen", ...)
    QStringList notes;          // what was copied in another form than the original's, and where
    // A German summary of what was copied and left out.
    QString summary() const;
};

// Converts source (a Jet/ACE file) into a new SQLite file at target. The data go to a
// temporary file created exclusively in the target's folder, which is renamed to target only
// when every table's row count matches the source and PRAGMA integrity_check says "ok". A
// failure, a cancel or a damaged source leaves no new file (and an existing target as it was).
// Runs synchronously in this process, so a fault of libmdb on a damaged file hits the caller:
// the programs convert through JetImportProcess (a helper process) instead.
JetImportResult importJetFile(const QString& source, const QString& target,
                              const JetImportOptions& options = {});

// The steps of importJetFile, for the helper process and the program that starts it.

// Why source cannot be converted into target (missing, no Jet file, target is the source,
// target exists and overwrite is not set); no error when it can.
DbError checkJetImport(const QString& source, const QString& target, bool overwrite);

// "Die Access-Datenbank '...' ist beschädigt und kann nicht umgewandelt werden (detail). ..."
DbError damagedJetFile(const QString& source, const QString& detail);
// "Die Access-Datenbank '...' ist durch ein Kennwort geschützt ... kann ohne das Kennwort nicht
// umgewandelt werden ..."
DbError passwordProtectedJetFile(const QString& source, JetEncryption encryption);
// "Die Access-Datenbank '...' kann nicht umgewandelt werden: ... kann nicht gelesen werden ...":
// a row or value this reader cannot decode, which need not mean that the file is damaged.
DbError unreadableJetRow(const QString& source, const QString& detail);
// "Für die Umwandlung reichte der Arbeitsspeicher nicht ..."
DbError outOfMemoryJetImport();
// "Die Umwandlung wurde abgebrochen. ..."
DbError cancelledJetImport();

// The names of the tables a conversion of source would copy, without their hidden tables of
// attachments and multiple values. Runs libmdb in this process, as writeJetCopy does.
QStringList jetTables(const QString& source, DbError* error);

// Removes what killed conversions into target left behind (hidden new files no live
// conversion holds).
void removeJetLeftovers(const QString& target);

// How a Decimal's text and a Currency value (ten-thousandths) are stored in the copy, with
// every digit: an integer where the number is one, a double where the double gives back the
// same digits, else the exact decimal text.
QVariant exactDecimal(const QString& text);
QVariant exactCurrency(qint64 tenThousandths);

// The new file while a conversion writes it: ".<target name>.XXXXXX", created exclusively in
// the target's folder and held under flock(LOCK_EX) by this object for its whole life. A
// program killed while converting leaves such a file; create() removes every one of them for
// the same target that no live conversion holds. Destroyed before putInPlace(), it removes
// the file.
class JetTargetFile
{
public:
    explicit JetTargetFile(const QString& target);
    ~JetTargetFile();
    JetTargetFile(const JetTargetFile&) = delete;
    JetTargetFile& operator=(const JetTargetFile&) = delete;

    bool create(DbError* error);
    QString path() const { return m_path; }
    // Gives the finished file source's permissions and renames it to the target, replacing
    // an existing target only with overwrite; then the folder is flushed to disk.
    bool putInPlace(const QString& source, bool overwrite, DbError* error);

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
};

// Reads source and writes every table into the empty file at path, checks what was written
// (row counts, PRAGMA integrity_check) and flushes it to disk. Renames nothing and removes
// nothing: the owner of the file decides.
JetImportResult writeJetCopy(const QString& source, const QString& path, const JetImportOptions& options = {});

} // namespace klang::jet
