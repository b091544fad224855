#include "platform/jet/PartConnections.h"

#include "platform/jet/Database.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace klang::jet {

struct PartConnections::Slot
{
    std::mutex mutex;
    std::unique_ptr<Database> db;
    bool mapped = false;
};

PartConnections::PartConnections(const QString& path, const QByteArray& fileId) : m_path(path), m_fileId(fileId) {}

PartConnections::~PartConnections() = default;

bool PartConnections::with(int part, const std::function<void(sqlite3*)>& work, DbError* error)
{
    if (part < 0 || m_path.isEmpty())
        return false;
    Slot* slot = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (int(m_slots.size()) <= part)
            m_slots.emplace_back();
        slot = &m_slots[std::size_t(part)];
    }
    std::lock_guard<std::mutex> lock(slot->mutex);
    if (!slot->db) {
        auto db = std::make_unique<Database>();
        {
            std::lock_guard<std::mutex> count(m_mutex);
            ++m_opened;
        }
        // Tried again at the next use: the file may be locked for a moment. A file put in the
        // path's place since the catalogue was opened is not read beside it.
        if (!db->open(m_path, error) || db->fileId().isEmpty() || db->fileId() != m_fileId)
            return false;
        // The mapping reaches as far as the bound whatever the file's size then; a file
        // that grows past it is read beyond the mapping as a larger one is.
        slot->mapped = QFileInfo(m_path).size() <= kMappedBytes;
        const QByteArray pragma = slot->mapped ? "PRAGMA mmap_size = " + QByteArray::number(kMappedBytes)
                                                     + "; PRAGMA cache_size = -2048"
                                               : QByteArray("PRAGMA mmap_size = 0; PRAGMA cache_size = -2048");
        sqlite3_exec(db->handle(), pragma.constData(), nullptr, nullptr, nullptr);
        slot->db = std::move(db);
    }
    work(slot->db->handle());
    // The pages a part touched stay in the mapping, counted as the program's memory for the
    // rest of the session (the whole file once a view has read it all): the mapping is given
    // up now and made anew at the next use, whose pages are then still in the system's cache.
    if (slot->mapped)
        sqlite3_exec(slot->db->handle(), ("PRAGMA mmap_size = 0; PRAGMA mmap_size = " + QByteArray::number(kMappedBytes)).constData(),
                     nullptr, nullptr, nullptr);
    // (Also read through the cache: the part of a file beyond the mapping, once it grew past it.)
    sqlite3_db_release_memory(slot->db->handle());
    return true;
}

int PartConnections::opened() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opened;
}

} // namespace klang::jet
