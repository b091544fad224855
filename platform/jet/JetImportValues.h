#pragma once

// The reading of a Jet file's values for its conversion: each row's values out of libmdb's
// pages, bound to the new file's insert statement, and the SQLite type of each Jet column.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <climits>
#include <optional>
#include <sqlite3.h>
#include <vector>

#include <mdbtools.h>

namespace klang::jet {

// Column types of newer Access versions that libmdb does not name.
constexpr int kBigInt = 0x13;            // "Large Number": a 64-bit integer
constexpr int kExtendedDateTime = 0x14;  // "Date/Time Extended": stored as ASCII text

// Whether the type is one this reader copies as what it means (the rest: bytes as they are).
bool knownType(int type);

// The SQLite type a Jet column becomes: the types the Jet layer maps the same Jet types to.
// Currency and Decimal get none: a column without affinity keeps the exact value it is given.
const char* sqliteType(int jetType);

// The text of a decimal number held as a magnitude of up to 128 bits (words, most significant
// first) with `scale` digits after the point, every digit kept.
QString decimalText(bool negative, const quint32 (&words)[4], int scale);

// A "Date/Time Extended" value's text: its ASCII digits up to the NUL Access ends it with.
QString extendedDateText(const unsigned char* p, size_t n);

// A calculated column's value as Access stores it: 16 zero bytes, the value's length (32 bits),
// the value in the column's result type, then padding. Yes/No is one byte (non-zero: Yes),
// Decimal the 16 bytes of a variant's decimal (scale, sign, 96-bit magnitude), text Jet 4
// text. A Memo result is a long value whose bytes have this form. An invalid QVariant is NULL;
// nullopt: the bytes are not of this form or the type is none a calculation yields.
std::optional<QVariant> calculatedValue(int resultType, const unsigned char* p, size_t n);

// One table's copy: reads each row's values out of libmdb's page buffer, checking every
// offset against the page, and binds them to the insert statement.
class TableCopy
{
public:
    TableCopy(MdbHandle* mdb, GPtrArray* columns, qint64 pageCount);

    // The column whose values are attachments as Access packs them: copied as the files' bytes.
    void setAttachmentColumn(unsigned column) { m_attachmentColumn = column; }
    // Attachments that could not be unpacked and were copied as stored.
    qint64 packedAttachments() const { return m_packedAttachments; }
    // A calculated column: its values are read as resultType after the head Access puts in
    // front of them (see calculatedValue).
    void setCalculated(unsigned column, int resultType);
    // Bytes of values read so far (a long value's pages counted whole).
    qint64 bytesRead() const { return m_bytes; }
    // Values of calculated columns that did not read as their type and were left empty.
    qint64 unreadableCalculated(unsigned column) const;

    // Jet 3 values whose bytes have no character in the file's code page (libmdb's "?").
    qint64 lostCharacters(unsigned column) const;

    // Finds the null mask of the row libmdb's fetch has just read (row `row` of the page in its
    // buffer): a value of no bytes is an empty text or binary value where the mask says it is
    // there, NULL where it does not.
    void startRow(int row);

    // Binds the current row's value of column i (1-based parameter i + 1). False when the
    // value cannot be read (a damaged page); why says what.
    bool bind(sqlite3_stmt* stmt, unsigned i, QString* why);

private:
    bool bindCalculated(sqlite3_stmt* stmt, unsigned i, const unsigned char* p, int len);
    static bool bindVariant(sqlite3_stmt* stmt, int param, const QVariant& v);
    QString text(const unsigned char* p, size_t n, unsigned column);
    bool present(const MdbColumn* col) const;
    // The bytes of a Memo or OLE value: inline, on one other page, or on a chain of pages.
    // The chain is followed at most once per page of the file and must add up to the length
    // the value announces, so a damaged chain is reported, never copied in part.
    bool longValue(const unsigned char* p, int len, QByteArray* out, QString* why);

    MdbHandle* m_mdb;
    GPtrArray* m_columns;
    qint64 m_pageCount;
    int m_pageSize;
    bool m_jet3;
    std::vector<char> m_textBuffer;
    std::vector<int> m_calculated;        // per column: its result type, 0 when not calculated
    std::vector<qint64> m_unreadable;     // per column: calculated values left empty
    std::vector<qint64> m_lost;           // per column: Jet 3 values with characters lost
    bool m_windows1252 = false;           // Jet 3 text in Windows-1252, decoded here
    int m_nullMask = -1;                  // the current row's null mask in the page, -1: unknown
    int m_maskBytes = 0;
    unsigned m_rowVariable = 0;           // variable-length columns the current row holds
    unsigned m_attachmentColumn = UINT_MAX;
    qint64 m_packedAttachments = 0;
    qint64 m_bytes = 0;
};

} // namespace klang::jet
