/*
 * Implements the Jet expression functions as SQLite scalar functions. Each callback reads its
 * arguments as UTF-8 through argText and writes text back through resultText. Most of them return
 * Null as soon as any argument is Null; Nz, IIf and Klartext check only the arguments they need.
 * registerJetFunctions binds each entry of a static table to a name and an argument count, so one
 * callback can serve several arities (mid with 2 or 3 arguments) and aliases (jet_left). Klartext
 * and KlartextWie read two process-wide atomic hooks that the program may set; while these are
 * unset, they fall back to the raw value and a plain LIKE match.
 */
#include "platform/jet/JetFunctions.h"

#include "platform/jet/JetLike.h"

#include <QString>
#include <atomic>
#include <sqlite3.h>

namespace klang::jet {

namespace {

QString argText(sqlite3_value* v)
{
    // The text is fetched before sqlite3_value_bytes is called, so the byte count is that of the
    // UTF-8 form; a null pointer is read as an empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(t ? t : "", sqlite3_value_bytes(v));
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8 is destroyed
    // when this function returns.
    sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void fnUCase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

void fnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // The length is QString's size, which is counted in UTF-16 units.
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // A negative count is refused with Jet's error text, while a count past the end gives the
    // whole text, as QString::left does: Left("Abc", 5) is "Abc".
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Ungültiger Prozeduraufruf oder ungültiges Argument", -1);
    resultText(ctx, argText(argv[0]).left(qsizetype(n)));
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_error(ctx, "Ungültiger Prozeduraufruf oder ungültiges Argument", -1);
    resultText(ctx, argText(argv[0]).right(qsizetype(n)));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 start = sqlite3_value_int64(argv[1]);
    // Without a third argument, len is -1, which QString::mid reads as "to the end". The start is
    // shifted from 1-based to 0-based, so Mid("Klang", 2, 3) gives "lan".
    const qint64 len = argc > 2 ? sqlite3_value_int64(argv[2]) : -1;
    if (start < 1 || (argc > 2 && len < 0))
        return sqlite3_result_error(ctx, "Ungültiger Prozeduraufruf oder ungültiges Argument", -1);
    resultText(ctx, argText(argv[0]).mid(qsizetype(start - 1), qsizetype(len)));
}

// InStr([start,] text, sought): 1-based position, 0 when absent; compares without case.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    qint64 start = 1;
    int first = 0;
    // With three arguments, the first one is the start, and the text and the sought string move
    // one place to the right.
    if (argc == 3) {
        start = sqlite3_value_int64(argv[0]);
        first = 1;
    }
    if (start < 1)
        return sqlite3_result_error(ctx, "Ungültiger Prozeduraufruf oder ungültiges Argument", -1);
    const QString text = argText(argv[first]);
    const QString sought = argText(argv[first + 1]);
    // The start may be at most one past the end: for "abc", a start of 4 still searches (and finds
    // an empty sought string), while 5 gives 0.
    if (start > text.size() + 1)
        return sqlite3_result_int(ctx, 0);
    const qsizetype at = text.indexOf(sought, qsizetype(start - 1), Qt::CaseInsensitive);
    // The 0-based index is turned back into a 1-based position: InStr("Schallplatte", "PLATTE")
    // finds index 6 and returns 7.
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Only the first argument decides. A non-Null value passes through with its own type, and a
    // Null value with no fallback gives empty text.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Null counts as false. Any other value is compared as a number with 0, so text without a
    // leading number is false. SQLite has already evaluated both branches before this call.
    const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

// Val: the number at the start of a text (blanks ignored), 0 when there is none.
void fnVal(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QString s = argText(argv[0]);
    // Blanks and tabs are removed everywhere, so "1 2" reads as 12. A sign is allowed only at the
    // start, and only the first dot counts: "-3.5.1x" reads as -3.5.
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        ++i;
    bool dot = false;
    while (i < s.size() && (s[i].isDigit() || (s[i] == QLatin1Char('.') && !dot))) {
        dot = dot || s[i] == QLatin1Char('.');
        ++i;
    }
    bool ok = false;
    const double v = s.left(i).toDouble(&ok);
    sqlite3_result_double(ctx, ok ? v : 0.0);
}

// One registration entry: the SQL name, the exact number of arguments, and the callback.
struct Def
{
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// The hook is atomic because statements on several threads load it on every call.
std::atomic<KlartextFunktion> klartextFunktion{nullptr};

void fnKlartext(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Without a second argument, the length is -1 and the text stays uncut; without a hook, the
    // raw value is cut with left.
    const qsizetype laenge = argc > 1 ? qsizetype(sqlite3_value_int64(argv[1])) : -1;
    const QString wert = argText(argv[0]);
    const KlartextFunktion f = klartextFunktion.load();
    resultText(ctx, f ? f(wert, laenge) : (laenge >= 0 ? wert.left(laenge) : wert));
}

std::atomic<KlartextMusterFabrik> klartextMusterFabrik{nullptr};

// Without a matcher of the program's: the pattern against the value's Klartext.
class KlartextUeberFunktion : public KlartextMuster
{
public:
    explicit KlartextUeberFunktion(const QString& muster) : m_like(muster) {}
    bool passt(std::string_view utf8Wert) const override
    {
        const KlartextFunktion f = klartextFunktion.load();
        if (!f)
            return m_like.matchesUtf8(utf8Wert);
        // The value is decoded to a QString only when a hook exists; otherwise the UTF-8 bytes are
        // matched directly.
        return m_like.matches(f(QString::fromUtf8(utf8Wert.data(), qsizetype(utf8Wert.size())), -1));
    }

private:
    LikePattern m_like;
};

void fnKlartextWie(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view wert(t ? t : "", std::size_t(sqlite3_value_bytes(argv[0])));
    // The pattern is prepared once and kept with the statement while it stays the same.
    auto* muster = static_cast<KlartextMuster*>(sqlite3_get_auxdata(ctx, 1));
    if (!muster) {
        const QString text = argText(argv[1]);
        const KlartextMusterFabrik fabrik = klartextMusterFabrik.load();
        std::unique_ptr<KlartextMuster> neu = fabrik ? fabrik(text) : nullptr;
        if (!neu)
            neu = std::make_unique<KlartextUeberFunktion>(text);
        // The match is computed before ownership passes to SQLite, because neu must not be used
        // once it has been released.
        const bool passt = neu->passt(wert);
        // SQLite may free it at once (a pattern that is no constant).
        sqlite3_set_auxdata(ctx, 1, neu.release(), [](void* v) { delete static_cast<KlartextMuster*>(v); });
        return sqlite3_result_int(ctx, passt);
    }
    sqlite3_result_int(ctx, muster->passt(wert));
}

} // namespace

void setKlartextFunktion(KlartextFunktion funktion)
{
    klartextFunktion.store(funktion);
}

void setKlartextMusterFabrik(KlartextMusterFabrik fabrik)
{
    klartextMusterFabrik.store(fabrik);
}

void registerJetFunctions(sqlite3* db)
{
    // Each arity is registered separately with the same callback; a call with any other number of
    // arguments is not found by SQLite.
    static const Def defs[] = {
        {"klartext", 1, fnKlartext}, {"klartext", 2, fnKlartext}, {"klartextwie", 2, fnKlartextWie},
        {"ucase", 1, fnUCase}, {"lcase", 1, fnLCase}, {"len", 1, fnLen},
        {"left", 2, fnLeft},   {"jet_left", 2, fnLeft}, {"right", 2, fnRight}, {"jet_right", 2, fnRight},
        {"mid", 2, fnMid},     {"mid", 3, fnMid},     {"instr", 2, fnInStr}, {"instr", 3, fnInStr},
        {"nz", 1, fnNz},       {"nz", 2, fnNz},       {"iif", 3, fnIIf},     {"val", 1, fnVal},
    };
    for (const Def& def : defs)
        sqlite3_create_function_v2(db, def.name, def.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, def.fn,
                                   nullptr, nullptr, nullptr);
}

} // namespace klang::jet
