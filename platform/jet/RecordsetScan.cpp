// The record set's scans and positions: the rows a condition finds and their places in the view.

#include "platform/jet/Recordset.h"

#include "platform/background/Hintergrund.h"
#include "platform/jet/PartConnections.h"
#include "platform/jet/RecordsetIntern.h"

#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

namespace klang::jet {

// The rowids a statement returned, asked for every row of a view: a bit per rowid when the
// rowids are dense enough (one look-up per row, whatever the hit count), else sorted.
class Recordset::RowIdSet
{
public:
    void add(qint64 id) { m_ids.push_back(id); }
    void seal()
    {
        if (m_ids.empty())
            return;
        // The smallest and largest rowid gathered decide which of the two forms the set takes.
        const auto [lo, hi] = std::minmax_element(m_ids.begin(), m_ids.end());
        // Up to 64 M rowids in 8 MB of bits.
        if (*lo >= 0 && *hi < (qint64(1) << 26)) {
            // One bit per rowid from 0 to the highest: ids {3, 10} give 11 bits with bits 3 and 10
            // set. The list is emptied afterwards, so from here on only the bits answer contains()
            // and empty().
            m_bits.assign(std::size_t(*hi) + 1, false);
            for (qint64 id : m_ids)
                m_bits[std::size_t(id)] = true;
            m_ids = {};
        } else {
            // Sorted so that contains() can search by halves; duplicates stay and do no harm.
            std::sort(m_ids.begin(), m_ids.end());
        }
    }
    // True when nothing was added, whichever form seal() chose; the position loops below test it
    // to skip the whole view at once.
    bool empty() const { return m_ids.empty() && m_bits.empty(); }
    bool contains(qint64 id) const
    {
        // A rowid outside the bits (negative, or above the highest one added) is simply absent
        // instead of indexing past the end.
        if (!m_bits.empty())
            return id >= 0 && std::size_t(id) < m_bits.size() && m_bits[std::size_t(id)];
        return std::binary_search(m_ids.begin(), m_ids.end(), id);
    }

private:
    std::vector<qint64> m_ids;
    std::vector<bool> m_bits;
};

namespace {

// Parts of at least a few hundred rowids over first..last, two per core.
QList<QPair<qint64, qint64>> rowidTeile(qint64 first, qint64 last)
{
    // For example, with 8 cores at most 16 parts: 1000 rowids give 1000 / 256 = 3 parts, and 100
    // rowids give 0, raised to 1. A single part makes the callers scan on the window's connection
    // instead.
    return rowidRanges(first, last, 1, 2 * std::max(1, QThread::idealThreadCount()));
}

// `lies` over each part at once, each part on its kept connection to the file; a part whose
// connection cannot be opened gives std::nullopt.
QList<std::optional<std::vector<qint64>>> inTeilen(
    PartConnections& verbindungen, const QList<QPair<qint64, qint64>>& ranges,
    const std::function<std::optional<std::vector<qint64>>(sqlite3*, const QPair<qint64, qint64>&)>& lies)
{
    // Each part carries its number, which picks its kept connection, and its own result slot. The
    // results therefore come back in the order of the ranges, whichever thread ends first.
    struct Teil
    {
        int nummer;
        QPair<qint64, qint64> range;
        std::optional<std::vector<qint64>> ergebnis;
    };
    std::vector<Teil> teile;
    for (const auto& range : ranges)
        teile.push_back(Teil{int(teile.size()), range, std::nullopt});
    // A pool of its own for this call only; it goes when the function returns, after blockingMap
    // has run every part.
    Lesefaeden faeden;
    QtConcurrent::blockingMap(&faeden, teile, [&](Teil& teil) {
        hinterDemFenster();
        // When the part's connection cannot be opened, `lies` is not called and the result stays
        // std::nullopt.
        verbindungen.with(teil.nummer, [&](sqlite3* h) { teil.ergebnis = lies(h, teil.range); });
    });
    QList<std::optional<std::vector<qint64>>> ergebnisse;
    ergebnisse.reserve(qsizetype(teile.size()));
    for (Teil& teil : teile)
        ergebnisse.append(std::move(teil.ergebnis));
    return ergebnisse;
}

} // namespace

// Only for a view over one table: the condition is put into the select as it stands, and the
// arguments go to the query. The set is sealed even when the query failed, so callers must look at
// the returned flag before using it.
bool Recordset::rowIdsWhere(const QString& condition, const QVariantList& arguments, RowIdSet* ids) const
{
    if (!m_db || !m_simple || m_table.isEmpty())
        return false;
    const bool ok = m_db->query(QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(quoteIdent(m_table), condition),
                                arguments, [ids](const QVariantList& row) {
                                    ids->add(row.value(0).toLongLong());
                                    return true;
                                });
    ids->seal();
    return ok;
}

// Every row of the view is looked up once, in view order, so the positions come out ascending. An
// empty hit set gives an empty list, and a failed query gives std::nullopt.
std::optional<QList<int>> Recordset::positionsWhere(const QString& condition, const QVariantList& arguments) const
{
    RowIdSet ids;
    if (!rowIdsWhere(condition, arguments, &ids))
        return std::nullopt;
    QList<int> positions;
    for (int row = 0; row < m_count && !ids.empty(); ++row) {
        if (ids.contains(m_rowIds[row]))
            positions << row;
    }
    return positions;
}

// The search starts at `ab`, a negative value counting as 0. It gives -1 when no row from there on
// matches and std::nullopt when the query failed.
std::optional<int> Recordset::firstPositionWhere(const QString& condition, const QVariantList& arguments,
                                                 int ab) const
{
    RowIdSet ids;
    if (!rowIdsWhere(condition, arguments, &ids))
        return std::nullopt;
    for (int row = std::max(0, ab); row < m_count && !ids.empty(); ++row) {
        if (ids.contains(m_rowIds[row]))
            return row;
    }
    return -1;
}

// Like positionsWhere but with rowids the caller already has, so no statement runs; rowids that
// are not in the view are never matched.
QList<int> Recordset::positionsOfRowIds(const std::vector<qint64>& rowIds, int ab) const
{
    RowIdSet ids;
    for (qint64 id : rowIds)
        ids.add(id);
    ids.seal();
    QList<int> positions;
    for (int row = std::max(0, ab); row < m_count && !ids.empty(); ++row) {
        if (ids.contains(m_rowIds[row]))
            positions << row;
    }
    return positions;
}

int Recordset::firstPositionOfRowIds(const std::vector<qint64>& rowIds, int ab) const
{
    RowIdSet ids;
    for (qint64 id : rowIds)
        ids.add(id);
    ids.seal();
    for (int row = std::max(0, ab); row < m_count && !ids.empty(); ++row) {
        if (ids.contains(m_rowIds[row]))
            return row;
    }
    return -1;
}

// A from of 1 and a to of 0 make scanOn add no rowid bound, so the whole table is read on the
// window's connection in one pass.
bool Recordset::scan(const QString& condition, const QVariantList& arguments, const QStringList& names,
                     int blockRows, const std::function<void(ScanBlock&&)>& handler) const
{
    if (!m_db || !m_simple || m_table.isEmpty() || !m_db->handle())
        return false;
    return scanOn(m_db->handle(), scanSelect(condition, names), arguments, int(names.size()), blockRows, 1, 0, handler);
}

std::optional<std::vector<qint64>> Recordset::scanParallel(const QString& condition, const QVariantList& arguments,
                                                           const QStringList& names, int blockRows,
                                                           const ScanCheck& check) const
{
    return scanInParts(condition, arguments, names, blockRows, check, nullptr);
}

// With a row check, scanOn turns accepted rows into hits itself and never fills `others`. The
// block check therefore has nothing to add and returns an empty list.
std::optional<std::vector<qint64>> Recordset::scanParallel(const QString& condition, const QVariantList& arguments,
                                                           const QStringList& names, const RowCheck& check) const
{
    // Accepted rows come as hits; a block holds nothing else.
    return scanInParts(condition, arguments, names, 4096, [](const ScanBlock&) { return std::vector<qint64>(); },
                       &check);
}

std::optional<std::vector<qint64>> Recordset::scanInParts(const QString& condition, const QVariantList& arguments,
                                                          const QStringList& names, int blockRows,
                                                          const ScanCheck& check, const RowCheck* rowCheck) const
{
    if (!m_db || !m_simple || m_table.isEmpty() || !m_db->handle())
        return std::nullopt;
    std::vector<qint64> found;
    // The fallback on the window's connection over the whole table. It clears `found` first, so
    // ids that parts had already added before one of them failed are not counted twice.
    const auto inline_ = [&]() -> std::optional<std::vector<qint64>> {
        found.clear();
        const bool ok = scanOn(m_db->handle(), scanSelect(condition, names), arguments, int(names.size()), blockRows, 1,
                               0, [&](ScanBlock&& b) {
                                   found.insert(found.end(), b.hits.begin(), b.hits.end());
                                   const std::vector<qint64> accepted = check(b);
                                   found.insert(found.end(), accepted.begin(), accepted.end());
                               }, rowCheck);
        return ok ? std::optional(found) : std::nullopt;
    };
    // Parts of at least a few hundred rowids, two per core.
    const QVariant lo = m_db->scalar(QStringLiteral("SELECT min(rowid) FROM %1").arg(quoteIdent(m_table)));
    const QVariant hi = m_db->scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteIdent(m_table)));
    const std::shared_ptr<PartConnections> verbindungen = m_db->partConnections();
    // A NULL min or max means the table has no rows; without part connections everything is also
    // read here.
    if (!lo.isValid() || !hi.isValid() || lo.isNull() || hi.isNull() || !verbindungen)
        return inline_();
    const QList<QPair<qint64, qint64>> ranges = rowidTeile(lo.toLongLong(), hi.toLongLong());
    if (ranges.size() <= 1)
        return inline_();
    // The window's thread goes on meanwhile: the parts use nothing of this set (which the
    // window's thread may change), only their own connections.
    const QString select = scanSelect(condition, names);
    // The column count and the select are computed before the threads start, so the parts never
    // call into this set.
    const int n = int(names.size());
    QList<std::optional<std::vector<qint64>>> results;
    // Runs without Esc: the parted search cannot be given up halfway.
    imHintergrund([&](const std::atomic_bool&) {
        results = inTeilen(*verbindungen, ranges, [&](sqlite3* h, const QPair<qint64, qint64>& range) -> std::optional<std::vector<qint64>> {
            std::vector<qint64> ids;
            const bool ok = scanOn(h, select, arguments, n, blockRows, range.first, range.second,
                                   [&](ScanBlock&& b) {
                                       ids.insert(ids.end(), b.hits.begin(), b.hits.end());
                                       const std::vector<qint64> accepted = check(b);
                                       ids.insert(ids.end(), accepted.begin(), accepted.end());
                                   }, rowCheck);
            return ok ? std::optional(ids) : std::nullopt;
        });
    }, Hintergrund{QStringLiteral("Suchen ..."), false});
    // The parts' ids are joined in range order; any failed part throws away the parted result for
    // the inline scan.
    for (const auto& r : results) {
        if (!r) // a part could not be read (the file locked by another program): on this connection
            return inline_();
        found.insert(found.end(), r->begin(), r->end());
    }
    return found;
}

// Static work on part connections only. Connection 0 first reads the rowid bounds, then every part
// scans its range.
std::optional<std::vector<qint64>> Recordset::rowIdsInParts(const std::shared_ptr<PartConnections>& connections,
                                                            const QString& table, const QString& condition,
                                                            const QVariantList& arguments, DbError* error)
{
    if (!connections)
        return std::nullopt;
    std::mutex fehlerSperre;
    // Parts fail at the same time on different threads. The mutex lets only the first error be
    // kept, and only when the caller passed a place for it.
    const auto fehlerMerken = [&](const DbError& e) {
        std::lock_guard<std::mutex> sperre(fehlerSperre);
        if (error && !error->isError())
            *error = e;
    };
    std::optional<QPair<qint64, qint64>> bounds;
    bool leer = false;
    // The bounds come from part connection 0; if that connection cannot be opened, the call fails
    // before any scan.
    const bool offen = connections->with(0, [&](sqlite3* h) {
        const QByteArray sql = QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                                   .arg(quoteIdent(table))
                                   .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK && stmt
            && sqlite3_step(stmt) == SQLITE_ROW) {
            // min(rowid) is NULL only for a table with no rows. Both bounds come from one
            // statement, so they agree with each other.
            leer = sqlite3_column_type(stmt, 0) == SQLITE_NULL;
            if (!leer)
                bounds = qMakePair(sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1));
        }
        sqlite3_finalize(stmt);
        // Neither bounds nor an empty table means the prepare or the step failed, and that error
        // is kept.
        if (!bounds && !leer)
            fehlerMerken(statementError(h));
    }, error);
    if (!offen)
        return std::nullopt;
    if (leer)
        return std::vector<qint64>(); // no rows
    if (!bounds)
        return std::nullopt;
    // The condition becomes the second column. With no value columns (n = 0), rows it rejects land
    // in `others` and are dropped by the handler below.
    const QString select = QStringLiteral("SELECT rowid, (%1) FROM %2").arg(condition, quoteIdent(table));
    const QList<std::optional<std::vector<qint64>>> results = inTeilen(
        *connections, rowidTeile(bounds->first, bounds->second),
        [&](sqlite3* h, const QPair<qint64, qint64>& range) -> std::optional<std::vector<qint64>> {
            std::vector<qint64> ids;
            const bool ok = scanOn(h, select, arguments, 0, 4096, range.first, range.second,
                                   [&](ScanBlock&& b) { ids.insert(ids.end(), b.hits.begin(), b.hits.end()); });
            if (!ok)
                fehlerMerken(statementError(h));
            return ok ? std::optional(ids) : std::nullopt;
        });
    std::vector<qint64> found;
    for (const auto& r : results) {
        // Unlike scanInParts, there is no inline fallback here: one unread part fails the whole
        // call.
        if (!r)
            return std::nullopt;
        found.insert(found.end(), r->begin(), r->end());
    }
    return found;
}

// Builds "SELECT rowid, test, columns FROM table". For condition x>1 and names {a, zz}, with zz
// not a field, this gives SELECT rowid, (x>1), "a", NULL FROM "t", so value c always sits at
// column c + 2. An empty condition becomes 0 and makes every row an "other".
QString Recordset::scanSelect(const QString& condition, const QStringList& names) const
{
    QStringList columns;
    for (const QString& name : names)
        columns << (fieldIndex(name) >= 0 ? quoteIdent(m_fields[fieldIndex(name)]) : QStringLiteral("NULL"));
    const QString test = condition.trimmed().isEmpty() ? QStringLiteral("0") : QStringLiteral("(%1)").arg(condition);
    return QStringLiteral("SELECT rowid, %1%2 FROM %3")
        .arg(test, columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")),
             quoteIdent(m_table));
}

bool Recordset::scanOn(sqlite3* h, const QString& select, const QVariantList& arguments, int n, int blockRows,
                       qint64 from, qint64 to, const std::function<void(ScanBlock&&)>& handler,
                       const RowCheck* rowCheck)
{
    QString sqlText = select;
    // from > to (as in 1, 0) means no rowid bound, which is the whole table.
    if (from <= to)
        sqlText += QStringLiteral(" WHERE rowid BETWEEN %1 AND %2").arg(from).arg(to);
    const QByteArray sql = sqlText.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return false;
    }
    // Every argument is bound as text, numbered from 1; SQLITE_TRANSIENT makes the engine copy it,
    // since `text` ends with each turn of the loop.
    for (int i = 0; i < arguments.size(); ++i) {
        const QByteArray text = arguments[i].toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    ScanBlock block;
    // A block's size counts rows (hits plus others), not values.
    const auto blockSize = [&block] { return block.hits.size() + block.others.size(); };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(stmt, 0);
        // Column 1 is the condition's result: a nonzero value is a hit, and its values are never
        // read.
        if (sqlite3_column_int(stmt, 1) != 0) {
            block.hits.push_back(id);
        } else if (rowCheck) {
            // The views point into the engine's current row and last only until the next step, so
            // the row check must use them at once. Numbers are read in their text form.
            QVarLengthArray<QByteArrayView, 32> views(n);
            for (int c = 0; c < n; ++c) {
                const int type = sqlite3_column_type(stmt, c + 2);
                views[c] = (type == SQLITE_TEXT || type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                               ? QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c + 2)),
                                                sqlite3_column_bytes(stmt, c + 2))
                               : QByteArrayView(); // NULL or binary: nothing to read
            }
            if ((*rowCheck)(views.constData()))
                block.hits.push_back(id);
        } else {
            // Values are read only for the rows the condition left.
            for (int c = 0; c < n; ++c) {
                const int type = sqlite3_column_type(stmt, c + 2);
                // Values are appended n per rejected row, in the order of `others`: row k of
                // `others` owns values k*n up to k*n+n-1.
                if (type == SQLITE_TEXT || type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                    block.values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c + 2)),
                                              sqlite3_column_bytes(stmt, c + 2));
                else
                    block.values.emplace_back();
            }
            block.others.push_back(id);
        }
        // A full block goes to the handler and a fresh one starts. With blockRows 4096, rows 1 to
        // 4096 form the first block.
        if (int(blockSize()) >= blockRows) {
            handler(std::move(block));
            block = ScanBlock();
        }
    }
    sqlite3_finalize(stmt);
    // The last, partial block is handed on even after an error.
    if (blockSize() > 0)
        handler(std::move(block));
    // True only when stepping reached the end; blocks delivered before an error stay delivered.
    return rc == SQLITE_DONE;
}
} // namespace klang::jet
