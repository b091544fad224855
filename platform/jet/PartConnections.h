#pragma once

// Connections to one catalogue file for reading a table in parts on several threads at once
// (views, searches, the letter jump): one per part, opened at the first use and kept while the
// file is open, so a view neither opens connections nor reads the schema again. A file up to
// kMappedBytes is read through a mapping of it, given up after each use (the pages a view
// touched would otherwise count as the program's memory for the rest of the session, the
// whole file once it was read in full); a larger one through the system's cache, and then the
// connections keep no pages between uses either.

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

struct sqlite3;

namespace klang::jet {

class Database;
struct DbError;

class PartConnections
{
public:
    static constexpr qint64 kMappedBytes = qint64(256) << 20;

    // fileId: Database::fileId() of the connection whose file the parts read; a connection
    // that finds another file at the path is not used.
    PartConnections(const QString& path, const QByteArray& fileId);
    ~PartConnections();
    PartConnections(const PartConnections&) = delete;
    PartConnections& operator=(const PartConnections&) = delete;

    const QString& path() const { return m_path; }
    // Runs work on connection number `part`, one caller at a time; false, without running it,
    // when the file cannot be opened or the path names another file by now (the caller then
    // reads on its own connection, which reads the file it opened); error then says why when
    // the file could not be opened.
    bool with(int part, const std::function<void(sqlite3*)>& work, DbError* error = nullptr);
    // Connections opened so far (each open counts, also one opened again after a failure).
    int opened() const;

private:
    struct Slot;
    QString m_path;
    QByteArray m_fileId;
    mutable std::mutex m_mutex;
    std::deque<Slot> m_slots; // a deque: a slot stays where it is while others are added
    int m_opened = 0;
};

} // namespace klang::jet
