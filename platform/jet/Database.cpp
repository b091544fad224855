/*
 * Wraps one SQLite connection so that the program can treat a catalogue like a Jet database.
 * open() checks the file header before SQLite touches the file, then probes, tunes and registers
 * Jet's LIKE, collation and functions on the handle. execute() takes Jet SQL and either sends
 * ALTER TABLE … ADD to addColumn or translates it for executeBound; query() and scalar() read rows
 * as QVariant lists. Every SQLite failure becomes a DbError through engineError, with a program
 * error number and a German text. Private also holds a reusable worker connection and shared part
 * connections, each under its own mutex, and Transaction brackets work with BEGIN IMMEDIATE,
 * COMMIT and ROLLBACK.
 */
#include "platform/jet/Database.h"

#include "platform/jet/JetCollation.h"
#include "platform/jet/JetFunctions.h"
#include "platform/jet/JetLike.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/PartConnections.h"
#include "platform/jet/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <sqlite3.h>
#include <sys/stat.h>
#include <mutex>

namespace klang::jet {

// Each Database owns one of these. The two mutexes guard only worker and parts; the handle, path
// and counters are used without a lock, and the handle is opened with SQLITE_OPEN_NOMUTEX, so one
// Database must not be used by two threads at once.
struct Database::Private
{
    sqlite3* db = nullptr;
    QString path;
    // Has the form "dev:ino" from fileIdentity. Comparing it, and not only the path, keeps a file
    // replaced under the same name from sharing a worker's or parts' data with the old one.
    QByteArray fileId; // device and inode of the file the path named when it was opened
    bool readOnly = false;
    DbError lastError;
    // Raised by noteChange. executeBound raises it for every statement that is not read-only, even
    // when no row changed.
    quint64 changes = 0;
    // The connection for work on other threads (withWorkerConnection), kept between uses.
    std::mutex workerMutex;
    // Created by withWorkerConnection or handed over by adoptWorkerConnection, and dropped by
    // close.
    std::unique_ptr<Database> worker;
    // The connections for parted reading, created at their first use.
    std::mutex partsMutex;
    // Shared, because a worker connection on the same file holds the same object (see
    // withWorkerConnection and adoptWorkerConnection).
    std::shared_ptr<PartConnections> parts;
};

namespace {

// The pattern is compiled once per statement and kept as auxiliary data of the argument.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, text): argv[0] is the pattern. NULL on either side gives NULL, as SQL's LIKE
    // does.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    // The length comes from the byte count, so the text need not end in a NUL. A null pointer,
    // which SQLite gives for a zero-length value, becomes an empty view.
    const std::string_view text(t ? t : "", std::size_t(sqlite3_value_bytes(argv[1])));
    // SQLite keeps auxdata of slot 0 only while the pattern argument stays the same from row to
    // row, so a literal or bound pattern is compiled once per statement.
    if (const auto* cached = static_cast<const LikePattern*>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, cached->matchesUtf8(text));
        return;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The match is computed before sqlite3_set_auxdata, because SQLite owns the pattern from that
    // call on and may run the deleter straight away.
    auto* pattern = new LikePattern(QString::fromUtf8(p, sqlite3_value_bytes(argv[0])));
    sqlite3_result_int(ctx, pattern->matchesUtf8(text));
    // Kept for the next rows of the statement; SQLite may also free it at once.
    sqlite3_set_auxdata(ctx, 0, pattern, [](void* v) { delete static_cast<LikePattern*>(v); });
}

// SQLite passes byte lengths, and the strings are not NUL-terminated, so each view is built with
// its explicit length.
int collate(void*, int alen, const void* a, int blen, const void* b)
{
    return jetCompareUtf8(std::string_view(static_cast<const char*>(a), std::size_t(alen)),
                          std::string_view(static_cast<const char*>(b), std::size_t(blen)));
}

QString sqliteMessage(sqlite3* db)
{
    // open can fail before any handle exists, so a null db gets the generic text.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("unbekannter Fehler");
}

// An invalid or null QVariant binds NULL. Integer kinds and bool go as int64, floating kinds as
// double, byte arrays as blob, and every other type as the UTF-8 of toString(). SQLITE_TRANSIENT
// is needed because the byte arrays are locals: SQLite copies them.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        break;
    }
    }
}

// INTEGER always comes back as qlonglong, whatever type was bound, and TEXT (the default branch)
// as QString.
QVariant columnValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, col);
        const int size = sqlite3_column_bytes(stmt, col);
        return QVariant(QByteArray(static_cast<const char*>(data), size));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const int size = sqlite3_column_bytes(stmt, col);
        return QVariant(QString::fromUtf8(text, size));
    }
    }
}

// Statement guard: always finalised.
struct Stmt
{
    sqlite3_stmt* s = nullptr;
    // sqlite3_finalize on a null statement does nothing, so a failed prepare leaves nothing to
    // clean up.
    ~Stmt() { sqlite3_finalize(s); }
};

} // namespace

// The switch looks at the primary code (code & 0xFF), while the exact extended code picks the
// finer case. For example, SQLITE_CONSTRAINT_UNIQUE is 2067; 2067 & 0xFF is 19, which is
// SQLITE_CONSTRAINT, and the exact compare then gives kDuplicate. TOOBIG, NOMEM and unlisted codes
// keep kGeneral. The engine's own message is appended in parentheses when there is one.
DbError engineError(int code, const QString& engineText)
{
    int number = errors::kGeneral;
    QString text;
    switch (code & 0xFF) {
    case SQLITE_READONLY:
        // A catalogue renamed, moved or deleted since it was opened is no write protection.
        if (code == SQLITE_READONLY_DBMOVED) {
            number = errors::kFileNotFound;
            text = QStringLiteral("Die Datenbank ist nicht mehr vorhanden: sie wurde umbenannt, verschoben oder "
                                  "gelöscht, seit sie geöffnet wurde; die Änderung kann nicht gespeichert werden. "
                                  "Bitte die Datenbank neu öffnen.");
            break;
        }
        number = errors::kReadOnly;
        text = QStringLiteral("Die Datenbank ist schreibgeschützt; die Änderung kann nicht gespeichert werden.");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        number = errors::kLocked;
        text = QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt. Bitte später noch "
                              "einmal versuchen.");
        break;
    case SQLITE_FULL:
        number = errors::kDiskFull;
        text = QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei; die Änderung wurde nicht "
                              "gespeichert.");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        number = errors::kDamaged;
        text = QStringLiteral("Die Datenbankdatei ist beschädigt.");
        break;
    case SQLITE_IOERR:
        number = errors::kDiskError;
        text = QStringLiteral("Fehler beim Lesen oder Schreiben der Datenbankdatei (Datenträger- oder "
                              "Netzwerkfehler).");
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        number = errors::kCannotOpen;
        text = QStringLiteral("Auf die Datenbankdatei oder ihren Ordner kann nicht zugegriffen werden "
                              "(fehlende Schreibrechte?).");
        break;
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
            number = errors::kDuplicate;
            text = QStringLiteral("Der Wert ist schon vorhanden; doppelte Werte sind hier nicht erlaubt.");
        } else if (code == SQLITE_CONSTRAINT_NOTNULL) {
            number = errors::kRequired;
            text = QStringLiteral("Ein Feld, das nicht leer sein darf, ist leer.");
        } else {
            number = errors::kRuleViolated;
            text = QStringLiteral("Der Wert verstößt gegen eine Regel der Tabelle.");
        }
        break;
    case SQLITE_TOOBIG:
        text = QStringLiteral("Der Wert ist zu groß für die Datenbank.");
        break;
    case SQLITE_NOMEM:
        text = QStringLiteral("Nicht genug Arbeitsspeicher.");
        break;
    default:
        text = QStringLiteral("Die Datenbank meldet einen Fehler.");
        break;
    }
    if (!engineText.isEmpty())
        text += QStringLiteral(" (Meldung der Datenbank: %1)").arg(engineText);
    return DbError{number, text};
}

// Compares primary codes, so extended busy or locked codes count as busy too.
bool isBusy(int sqliteCode)
{
    return (sqliteCode & 0xFF) == SQLITE_BUSY || (sqliteCode & 0xFF) == SQLITE_LOCKED;
}

// A null handle reports kNotOpen. Otherwise the extended code is used, so the finer cases in
// engineError are reached.
DbError engineError(sqlite3* db)
{
    if (!db)
        return DbError{errors::kNotOpen, QStringLiteral("Es ist keine Datenbank geöffnet.")};
    return engineError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// A plain SQLITE_ERROR after prepare means the SQL text is wrong, so kSyntax is returned. Any
// other primary code, such as busy or corrupt during prepare, goes through engineError.
DbError statementError(sqlite3* db)
{
    if (db && (sqlite3_extended_errcode(db) & 0xFF) != SQLITE_ERROR)
        return engineError(db);
    return DbError{errors::kSyntax, QStringLiteral("Fehler in der SQL-Anweisung: %1").arg(sqliteMessage(db))};
}

// Called by open on each new handle. The return codes are not checked. SQLITE_DETERMINISTIC tells
// SQLite that like gives the same result for the same arguments.
void registerJetSemantics(sqlite3* db)
{
    // Jet's like() replaces SQLite's (both "x LIKE y" and like(y, x) reach it).
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                               nullptr, nullptr, nullptr);
    // Tables and queries that name kCollationName compare through jetCompareUtf8.
    sqlite3_create_collation_v2(db, kCollationName, SQLITE_UTF8, nullptr, collate, nullptr);
    registerJetFunctions(db);
}

// ---------------------------------------------------------------------------------------------

namespace {
// SQLite counts every allocation under one process-wide lock unless told not to; the
// views and searches of large catalogues read on all cores at once, where that lock made
// eight threads slower than one. Set before SQLite's first use (later it is refused, harmlessly).
void sqliteEinrichten()
{
    // The lambda runs only once per process (a static local is initialised once, even across
    // threads). sqlite3_config only takes effect before SQLite is initialised.
    static const bool eingerichtet = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)eingerichtet;
}
} // namespace

// Running the setup in the constructor puts it before this class's first sqlite3_open_v2.
Database::Database() : d(std::make_unique<Private>())
{
    sqliteEinrichten();
}

Database::~Database()
{
    // close waits on the worker mutex, so destruction blocks until work on the worker connection
    // has ended.
    close();
}

// Always returns false, so callers can write "return fail(...)". The error is stored in lastError
// and copied to *error when a pointer is given.
bool Database::fail(DbError* error, int number, const QString& description)
{
    d->lastError = DbError{number, description};
    if (error)
        *error = d->lastError;
    return false;
}

// close() runs first, so each failure below leaves the object closed, with the reason in lastError
// and *error. A missing path, a directory or an empty string is reported as not found.
bool Database::open(const QString& path, DbError* error)
{
    close();
    d->lastError = {};
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return fail(error, errors::kFileNotFound,
                    QStringLiteral("Die Datenbankdatei '%1' wurde nicht gefunden.").arg(path));

    // Look at the header before SQLite touches the file: a foreign file stays as it is.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, errors::kFileNotFound,
                    QStringLiteral("Die Datenbankdatei '%1' kann nicht gelesen werden.").arg(path));
    // 32 bytes cover both signatures checked below. The SQLite magic is built with an explicit
    // length of 16 because it ends in a NUL byte.
    const QByteArray header = file.read(32);
    file.close();
    static const QByteArray sqliteMagic("SQLite format 3\0", 16);
    if (!header.startsWith(sqliteMagic)) {
        // Bytes 4 to 18 are compared with the two 15-character signature texts, so an Access file
        // gets a message that asks for conversion instead of the generic one.
        if (header.mid(4, 15) == "Standard Jet DB" || header.mid(4, 15) == "Standard ACE DB")
            return fail(error, errors::kUnrecognisedFormat,
                        QStringLiteral("Die Datei '%1' ist eine Access-Datenbank. Klangtruhe öffnet nur "
                                       "Kataloge im SQLite-Format; die Datenbank muss zuerst umgewandelt "
                                       "werden. Die Datei wurde nicht verändert.")
                            .arg(path));
        return fail(error, errors::kUnrecognisedFormat,
                    QStringLiteral("Die Datei '%1' ist keine Katalogdatenbank (kein SQLite-Format). "
                                   "Die Datei wurde nicht verändert.")
                        .arg(path));
    }

    // SQLite writes its journal beside the file, so write access is used only when both the file
    // and its folder are writable; otherwise the file opens read-only and isReadOnly() says so.
    const bool writable = info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle whose message explains the failure; without
        // one, the bare return code is mapped. sqlite3_close_v2 accepts a null handle.
        const DbError e = db ? engineError(db) : engineError(rc);
        sqlite3_close_v2(db);
        return fail(error, e.number,
                    QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: %2").arg(path, e.description));
    }
    // A damaged or encrypted file shows here, before anything is written.
    char* err = nullptr;
    // The busy timeout is set before the probe, so a file that is locked only briefly waits up to
    // kBusyWaitMs instead of failing at once.
    sqlite3_busy_timeout(db, kBusyWaitMs);
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        const int code = sqlite3_extended_errcode(db);
        sqlite3_close_v2(db);
        // A catalogue another program holds locked (compacting it, say) is busy, not damaged.
        if (isBusy(code))
            return fail(error, errors::kLocked,
                        QStringLiteral("Die Datenbank '%1' wird gerade von einem anderen Programm benutzt "
                                       "(gesperrt). Bitte später noch einmal versuchen.")
                            .arg(path));
        // Every other failure of the probe, such as a damaged or encrypted file, is reported as an
        // unreadable format, together with SQLite's message.
        return fail(error, errors::kUnrecognisedFormat,
                    QStringLiteral("Die Datei '%1' ist keine lesbare Katalogdatenbank (%2). "
                                   "Die Datei wurde nicht verändert.")
                        .arg(path, msg));
    }
    // Views of big catalogues scan the table often: keep part of it in memory (mapped, plus a
    // larger page cache) and sort in memory. The mapping counts as the program's memory, so
    // it stays small enough for a million records. None of these settings is written to the
    // file.
    sqlite3_exec(db, "PRAGMA cache_size = -32768; PRAGMA mmap_size = 67108864; PRAGMA temp_store = MEMORY",
                 nullptr, nullptr, nullptr);
    registerJetSemantics(db);
    // The fields are set only after every step has succeeded, so isOpen() is never true for a
    // half-opened file.
    d->db = db;
    d->path = path;
    d->fileId = fileIdentity(path);
    d->readOnly = !writable;
    return true;
}

// workerMutex is held while work runs, so close() and adoptWorkerConnection wait until it ends.
// The worker is reopened when it is missing or set to another path. Returns false on an empty path
// or a failed open, and then work does not run.
bool Database::withWorkerConnection(const QString& path, const std::function<void(Database&)>& work)
{
    std::lock_guard<std::mutex> lock(d->workerMutex);
    if (path.isEmpty())
        return false;
    if (!d->worker || d->worker->path() != path) {
        d->worker = std::make_unique<Database>();
        if (!d->worker->open(path)) {
            d->worker.reset();
            return false;
        }
        // The lock order is workerMutex, then partsMutex (inside partConnections), the same as in
        // adoptWorkerConnection. partConnections creates this connection's parts if they do not
        // exist yet.
        if (path == d->path && d->worker->d->fileId == d->fileId)
            d->worker->shareParts(partConnections());
    }
    work(*d->worker);
    return true;
}

// Takes over a connection that is already open and replaces any current worker. A null connection,
// or one with no path, is dropped. The worker mutex keeps this from happening while
// withWorkerConnection runs work.
void Database::adoptWorkerConnection(std::unique_ptr<Database> connection)
{
    std::lock_guard<std::mutex> lock(d->workerMutex);
    if (!connection || connection->path().isEmpty())
        return;
    // What its parts have read stays with the file's parts.
    if (connection->path() == path() && connection->d->fileId == d->fileId) {
        // This takes the adopted connection's own parts lock, which is released before this
        // object's parts lock is taken.
        std::shared_ptr<PartConnections> parts = connection->partConnections();
        std::lock_guard<std::mutex> partsLock(d->partsMutex);
        d->parts = std::move(parts);
    }
    d->worker = std::move(connection);
}

// Created lazily, and only while open. It is null when closed, or after close has dropped it.
std::shared_ptr<PartConnections> Database::partConnections()
{
    std::lock_guard<std::mutex> lock(d->partsMutex);
    if (!d->parts && d->db && !d->path.isEmpty())
        d->parts = std::make_shared<PartConnections>(d->path, d->fileId);
    return d->parts;
}

void Database::shareParts(std::shared_ptr<PartConnections> parts)
{
    std::lock_guard<std::mutex> lock(d->partsMutex);
    d->parts = std::move(parts);
}

// The worker goes first, because its lock waits for running work; then the parts; then the handle.
// sqlite3_close_v2 delays the real close while statements are still unfinalised. On an object that
// is already closed, this only clears empty fields.
void Database::close()
{
    {
        // Waits for work on the other connection to end.
        std::lock_guard<std::mutex> lock(d->workerMutex);
        d->worker.reset();
    }
    {
        std::lock_guard<std::mutex> lock(d->partsMutex);
        d->parts.reset();
    }
    if (d->db) {
        sqlite3_close_v2(d->db);
        d->db = nullptr;
    }
    d->path.clear();
    d->fileId.clear();
    d->readOnly = false;
}

// A cache_size of -2048 means 2048 KiB and an mmap_size of 0 turns mapping off, which undoes the
// larger settings made in open.
void Database::useLittleMemory()
{
    if (d->db)
        sqlite3_exec(d->db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -2048", nullptr, nullptr, nullptr);
}

// Returns an empty array when the path is empty or stat fails. Otherwise the result is decimal
// device and inode joined by a colon, for example "2049:131075".
QByteArray Database::fileIdentity(const QString& path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
}

QByteArray Database::fileId() const { return d->fileId; }
bool Database::isOpen() const { return d->db != nullptr; }
bool Database::isReadOnly() const { return d->readOnly; }
QString Database::path() const { return d->path; }
sqlite3* Database::handle() const { return d->db; }
DbError Database::lastError() const { return d->lastError; }
quint64 Database::changeCounter() const { return d->changes; }
void Database::noteChange() { ++d->changes; }

// Uses its own short-lived handle and leaves this object and its lastError untouched. An existing
// path is refused, so nothing is overwritten. On a failed open or schema run, the file is removed,
// so no half-made catalogue remains.
bool Database::createCatalogue(const QString& path, bool olderForm, DbError* error)
{
    auto failWith = [&](int number, const QString& text) {
        if (error)
            *error = DbError{number, text};
        return false;
    };
    if (QFileInfo::exists(path))
        return failWith(errors::kGeneral, QStringLiteral("Die Datei '%1' ist schon vorhanden.").arg(path));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString msg = sqliteMessage(db);
        sqlite3_close_v2(db);
        QFile::remove(path);
        return failWith(errors::kGeneral, QStringLiteral("Die Datenbank '%1' kann nicht angelegt werden: %2")
                                              .arg(path, msg));
    }
    const QByteArray sql = schema::createTableStatement(olderForm).toUtf8();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    const QString msg = QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        return failWith(errors::kGeneral, msg);
    }
    return true;
}

// An ALTER TABLE … ADD [COLUMN] goes to addColumn with the brackets stripped, and returns 0 or -1.
// For example, "ALTER TABLE [Titel] ADD COLUMN [Neu] TEXT(50);" gives table Titel, column Neu and
// type "TEXT(50)", because the lazy type capture leaves out the closing semicolon. A name with
// blanks needs brackets to match. Every other statement is translated and run unbound.
int Database::execute(const QString& jetSql, DbError* error)
{
    d->lastError = {};
    if (!d->db) {
        fail(error, errors::kNotOpen, QStringLiteral("Es ist keine Datenbank geöffnet."));
        return -1;
    }
    // Adding a column goes through addColumn, which knows Jet's errors for it.
    static const QRegularExpression addColumnRe(
        QStringLiteral("^\\s*alter\\s+table\\s+(\\[[^\\]]+\\]|\\S+)\\s+add\\s+(?:column\\s+)?(\\[[^\\]]+\\]|\\S+)\\s+(.+?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = addColumnRe.match(jetSql);
    if (m.hasMatch()) {
        auto unbracket = [](QString s) {
            if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
                s = s.mid(1, s.size() - 2);
            return s;
        };
        return addColumn(unbracket(m.captured(1)), unbracket(m.captured(2)), m.captured(3), error) ? 0 : -1;
    }
    return executeBound(translateJetSql(jetSql), {}, error);
}

// Runs exactly one statement. It returns -1 on error, 0 for a read-only statement or blank input,
// and otherwise sqlite3_changes. Any rows a SELECT yields are stepped through and thrown away.
int Database::executeBound(const QString& sqliteSql, const QVariantList& params, DbError* error)
{
    d->lastError = {};
    if (!d->db) {
        fail(error, errors::kNotOpen, QStringLiteral("Es ist keine Datenbank geöffnet."));
        return -1;
    }
    const QByteArray sql = sqliteSql.toUtf8();
    Stmt stmt;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(d->db, sql.constData(), int(sql.size()), &stmt.s, &tail) != SQLITE_OK) {
        const DbError e = statementError(d->db);
        fail(error, e.number, e.description);
        return -1;
    }
    if (!stmt.s) { // nothing but blanks or comments
        return 0;
    }
    // Only blanks or one ";" may follow the statement. For example, "DELETE FROM a; DELETE FROM b"
    // leaves " DELETE FROM b" behind and is refused before anything runs.
    if (tail && QByteArray(tail).trimmed() != "" && QByteArray(tail).trimmed() != ";") {
        fail(error, errors::kSyntax, QStringLiteral("Fehler in der SQL-Anweisung: Zeichen hinter dem Ende "
                                                    "der Anweisung gefunden."));
        return -1;
    }
    // Parameters are numbered from 1. Bind return codes are not checked, so extra parameters are
    // silently dropped.
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt.s, i + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(stmt.s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const DbError e = engineError(d->db);
        fail(error, e.number, e.description);
        return -1;
    }
    const bool readOnly = sqlite3_stmt_readonly(stmt.s);
    if (!readOnly)
        noteChange();
    return readOnly ? 0 : sqlite3_changes(d->db);
}

// Returns true both when the rows are used up and when onRow returns false to stop early, so
// stopping is not an error. No rows means no call. The row list is reused for each row, so onRow
// must copy what it keeps. Only the first statement is prepared, and blank SQL counts as a
// statement error.
bool Database::query(const QString& sqliteSql, const QVariantList& params,
                     const std::function<bool(const QVariantList&)>& onRow, DbError* error)
{
    d->lastError = {};
    if (!d->db)
        return fail(error, errors::kNotOpen, QStringLiteral("Es ist keine Datenbank geöffnet."));
    const QByteArray sql = sqliteSql.toUtf8();
    Stmt stmt;
    if (sqlite3_prepare_v2(d->db, sql.constData(), int(sql.size()), &stmt.s, nullptr) != SQLITE_OK || !stmt.s) {
        const DbError e = statementError(d->db);
        return fail(error, e.number, e.description);
    }
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt.s, i + 1, params[i]);
    const int columns = sqlite3_column_count(stmt.s);
    int rc;
    QVariantList row;
    while ((rc = sqlite3_step(stmt.s)) == SQLITE_ROW) {
        row.clear();
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << columnValue(stmt.s, c);
        if (onRow && !onRow(row))
            return true;
    }
    if (rc != SQLITE_DONE) {
        const DbError e = engineError(d->db);
        return fail(error, e.number, e.description);
    }
    return true;
}

// Takes the first column of the first row. The result is an invalid QVariant when there is no row,
// when that value is NULL, or on error; only *error tells these apart.
QVariant Database::scalar(const QString& sqliteSql, const QVariantList& params, DbError* error)
{
    QVariant result;
    query(sqliteSql, params, [&](const QVariantList& row) {
        result = row.value(0);
        return false;
    }, error);
    return result;
}

QStringList Database::columns(const QString& table) const
{
    QStringList names;
    if (!d->db)
        return names;
    Stmt stmt;
    if (sqlite3_prepare_v2(d->db, "SELECT name FROM pragma_table_info(?)", -1, &stmt.s, nullptr) != SQLITE_OK)
        return names;
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(stmt.s, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt.s) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.s, 0)));
    return names;
}

// Matches names case-insensitively, as Jet does, and counts views as tables.
bool Database::tableExists(const QString& table) const
{
    if (!d->db)
        return false;
    Stmt stmt;
    if (sqlite3_prepare_v2(d->db,
                           "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)",
                           -1, &stmt.s, nullptr) != SQLITE_OK)
        return false;
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(stmt.s, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    return sqlite3_step(stmt.s) == SQLITE_ROW;
}

bool Database::hasColumn(const QString& table, const QString& column) const
{
    return columns(table).contains(column, Qt::CaseInsensitive);
}

// A missing table gives no columns, so then every field of schema::fieldNames() is listed.
QStringList Database::missingCatalogueFields() const
{
    const QStringList present = columns(schema::kTable);
    QStringList missing;
    for (const QString& field : schema::fieldNames())
        if (!present.contains(field, Qt::CaseInsensitive))
            missing << field;
    return missing;
}

// Checks, in order: an open handle, the table, and the column, each with its own Jet error number.
// Identifiers are double-quoted with inner quotes doubled, for example a"b becomes "a""b".
bool Database::addColumn(const QString& table, const QString& column, const QString& jetType, DbError* error)
{
    d->lastError = {};
    if (!d->db)
        return fail(error, errors::kNotOpen, QStringLiteral("Es ist keine Datenbank geöffnet."));
    if (!tableExists(table))
        return fail(error, errors::kTableMissing,
                    QStringLiteral("Die Tabelle '%1' ist nicht vorhanden.").arg(table));
    if (hasColumn(table, column))
        return fail(error, errors::kColumnExists,
                    QStringLiteral("Das Feld '%1' ist bereits in der Tabelle '%2' vorhanden.").arg(column, table));
    auto quoteIdent = [](QString s) { return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoteIdent(table), quoteIdent(column), sqliteTypeForJetType(jetType));
    return executeBound(sql, {}, error) >= 0;
}

// VACUUM INTO writes a compacted copy to the bound path and leaves the open file as it is. An
// existing target is refused beforehand.
bool Database::compactInto(const QString& targetPath, DbError* error)
{
    d->lastError = {};
    if (!d->db)
        return fail(error, errors::kNotOpen, QStringLiteral("Es ist keine Datenbank geöffnet."));
    if (QFileInfo::exists(targetPath))
        return fail(error, errors::kGeneral,
                    QStringLiteral("Die Zieldatei '%1' ist schon vorhanden.").arg(targetPath));
    return executeBound(QStringLiteral("VACUUM INTO ?"), {targetPath}, error) >= 0;
}

// Uses a separate, temporary connection, so the source goes through open's header and probe checks
// and is closed again even after a failure.
bool Database::compactFile(const QString& sourcePath, const QString& targetPath, DbError* error)
{
    Database db;
    if (!db.open(sourcePath, error))
        return false;
    const bool ok = db.compactInto(targetPath, error);
    db.close();
    return ok;
}

// Each result row is one finding; a sound file gives SQLite's single "ok" row. A failure returns
// the error text in the same string, with no separate flag.
QString Database::integrityCheck()
{
    QStringList findings;
    DbError error;
    if (!query(QStringLiteral("PRAGMA integrity_check"), {}, [&](const QVariantList& row) {
            findings << row.value(0).toString();
            return true;
        }, &error))
        return error.description;
    return findings.join(QLatin1Char('\n'));
}

// SQLite calls the handler every 1000 virtual-machine steps, and a nonzero return interrupts the
// running statement. The flag must outlive its use; nullptr removes the handler. The const_cast
// exists only because the API takes void*; the handler only reads.
void Database::stopWhen(const std::atomic_bool* stop)
{
    if (!d->db)
        return;
    if (!stop) {
        sqlite3_progress_handler(d->db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        d->db, 1000, [](void* s) -> int { return static_cast<const std::atomic_bool*>(s)->load() ? 1 : 0; },
        const_cast<std::atomic_bool*>(stop));
}

// Stops after 20 findings. The handler is installed and removed only when stop is given, so a
// handler that the caller set earlier stays when stop is null. The scope guard removes it on every
// return path.
QString Database::quickCheck(const std::atomic_bool* stop)
{
    QStringList findings;
    DbError error;
    if (stop)
        stopWhen(stop);
    const auto ohneHandler = qScopeGuard([this, stop] {
        if (stop)
            stopWhen(nullptr);
    });
    if (!query(QStringLiteral("PRAGMA quick_check"), {}, [&](const QVariantList& row) {
            findings << row.value(0).toString();
            return findings.size() < 20;
        }, &error))
        return error.description;
    return findings.join(QLatin1Char('\n'));
}

bool Database::isReadOnlyQuery(const QString& sqliteSql, DbError* error) const
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = DbError{errors::kNotAQuery, why};
        return false;
    };
    if (!d->db) {
        if (error)
            *error = DbError{errors::kNotOpen, QStringLiteral("Es ist keine Datenbank geöffnet.")};
        return false;
    }
    const QByteArray sql = sqliteSql.toUtf8();
    Stmt stmt;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(d->db, sql.constData(), int(sql.size()), &stmt.s, &tail) != SQLITE_OK) {
        if (error)
            *error = statementError(d->db);
        return false;
    }
    if (!stmt.s)
        return refuse(QStringLiteral("Die Ansicht enthält keine Abfrage."));
    for (const char* p = tail; p && *p; ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return refuse(QStringLiteral("Die Ansicht enthält mehr als eine Anweisung."));
    }
    // The kind of statement: a select (possibly after WITH) that writes nothing.
    static const QRegularExpression selectStart(QStringLiteral("^\\s*\\(*\\s*(select|with)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!sqlite3_stmt_readonly(stmt.s) || sqlite3_stmt_isexplain(stmt.s) != 0
        || sqlite3_column_count(stmt.s) == 0 || !selectStart.match(sqliteSql).hasMatch())
        return refuse(QStringLiteral("Die Ansicht ist keine reine Abfrage (select) und wird nicht ausgeführt."));
    return true;
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : m_db(db)
{
    // IMMEDIATE takes the write lock at once, so a busy file fails here, after the busy timeout,
    // and not at the first write. In that case m_active stays false and commit returns false.
    m_active = m_db.executeBound(QStringLiteral("BEGIN IMMEDIATE")) >= 0;
}

Transaction::~Transaction()
{
    // A transaction that was not committed is rolled back when it goes out of scope.
    rollback();
}

bool Transaction::commit(DbError* error)
{
    if (!m_active)
        return false;
    // A failed COMMIT leaves the transaction active, so rollback or the destructor still ends it.
    const bool ok = m_db.executeBound(QStringLiteral("COMMIT"), {}, error) >= 0;
    if (ok)
        m_active = false;
    return ok;
}

void Transaction::rollback()
{
    if (m_active) {
        // The result is ignored; the transaction counts as ended either way.
        m_db.executeBound(QStringLiteral("ROLLBACK"));
        m_active = false;
    }
}

} // namespace klang::jet
