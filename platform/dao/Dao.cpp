/*
 * A DAO-style data layer over SQLite: Database opens a file of this system and runs statements and
 * transactions, Recordset holds a query's rows in memory and writes edits back, and Command steps
 * one statement row by row for batches. Database, recordsets and commands share one Connection by
 * shared_ptr; Database::Close empties its handle, and the others check for that before each use.
 * Statements are leased from a per-connection cache keyed by SQL text, and each cached statement
 * carries a Shape describing its columns, valid until SQLite prepares it again. A recordset is
 * updatable when its SELECT, rewritten to carry the rowid first, draws every column from one
 * table; its writes are INSERT and UPDATE statements built per set of changed fields.
 */
#include "platform/dao/Dao.h"

#include "platform/dao/DaoSqlite.h"
#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include <unistd.h>

namespace dao {

using sqlite::Handle;
using sqlite::Statement;

// The message is kept both as the std::runtime_error text and as a QString, with the SQLite result
// code beside it.
DaoError::DaoError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

// Masked to the primary code, so extended codes of these count too; constraint failures and other
// row-level errors return false.
bool DaoError::failsEveryRow() const
{
    switch (m_code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_MISUSE:
        return true;
    default:
        return false;
    }
}

// File and reason on separate \r lines, then the advice to restore a backup.
QString damagedText(const QString& file, const QString& cause)
{
    return QStringLiteral("O arquivo %1 está danificado:\r%2\r\r"
                          "Recupere uma cópia de segurança (Sistema > Recuperar Cópia de Segurança).")
        .arg(file, cause);
}

DaoDamaged::DaoDamaged(const QString& file, const QString& cause, int code)
    : DaoError(damagedText(file, cause), code), m_file(file), m_cause(cause)
{
}

namespace {

// SQLite retries a locked file for up to this long before a statement fails with SQLITE_BUSY.
constexpr int busyTimeoutMs = 5000;
const QString noCurrentRecord = QStringLiteral("Não há registro corrente.");

struct Shape;

// An SQL text with its hash worked out once: the statement cache is asked
// for the same long texts thousands of times.
struct SqlKey {
    QString text;
    std::size_t hash = 0;

    SqlKey() = default;
    explicit SqlKey(QString sql) : text(std::move(sql)), hash(qHash(text)) {}
    // Hashes are compared first, so most different texts are told apart without comparing
    // characters; a default key has an empty text and hash 0.
    bool operator==(const SqlKey& other) const { return hash == other.hash && text == other.text; }
};
struct SqlKeyHash {
    std::size_t operator()(const SqlKey& key) const noexcept { return key.hash; }
};

// A prepared statement kept for reuse, with what a record set worked out
// about its columns (valid while SQLite has not prepared it again).
struct Cached {
    Statement statement;
    std::shared_ptr<Shape> shape;
    // Lease::shape trusts the shape only while the statement's current reprepare count still
    // equals this one.
    int prepares = 0;  // the statement's SQLITE_STMTSTATUS_REPREPARE when the shape was taken
};

// The connection a database and its record sets share; the database closes
// it, the record sets only see that it is gone.
struct Connection {
    // Declared before the handle so that, members being destroyed in reverse order, the lock
    // outlives it even when the Connection is simply destroyed.
    std::optional<FolderLock> lock;  // the folder's, held while the file is open; released last
    Handle db;
    QString path;
    bool readOnly = false;
    // Statements kept for reuse by their SQL text, all reset. A batch that
    // writes the same row shape thousands of times prepares it once.
    std::unordered_map<SqlKey, Cached, SqlKeyHash> statements;
    // Queries as rewritten to carry the rowid, by their text.
    std::unordered_map<SqlKey, SqlKey, SqlKeyHash> withRowid;

    // Cached statements are finalized while the handle is still open, then the handle closes, then
    // the folder lock is released; the rowid rewrites are only texts and stay.
    void close()
    {
        statements.clear();
        db.reset();
        lock.reset();
    }
};

// Both primary codes mean another connection holds the file.
bool isBusy(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

const QString closedDatabase = QStringLiteral("O banco de dados não está aberto.");

// Damage is thrown first with the file name; otherwise busy replaces SQLite's message, the
// statement is appended, and the exception class follows the code: busy or locked, read-only, or
// plain.
[[noreturn]] void fail(sqlite3* db, int rc, const QString& sql = {})
{
    // Damage says which file and why, never the statement that met it.
    if (isDamage(rc))
        throw DaoDamaged(QString::fromUtf8(sqlite3_db_filename(db, "main")), QString::fromUtf8(sqlite3_errmsg(db)),
                         rc);
    QString message = QStringLiteral("Erro no banco de dados: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    if (isBusy(rc))
        message = QStringLiteral("O banco de dados está em uso por outro usuário. (%1)")
                      .arg(QString::fromUtf8(sqlite3_errmsg(db)));
    if (!sql.isEmpty())
        message += QStringLiteral("\n") + sql.trimmed();
    if (isBusy(rc))
        throw DaoInUse(message, rc);
    if ((rc & 0xFF) == SQLITE_READONLY)
        throw DaoReadOnly(message, rc);
    throw DaoError(message, rc);
}

// Embedded double quotes are doubled: a"b becomes "a""b".
QString quoted(const QString& identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// --- Statements -----------------------------------------------------------------

bool onlySeparators(const char* tail)
{
    // True for an empty tail too; used to tell a trailing semicolon from a second statement.
    for (; *tail; ++tail) {
        if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail)))
            return false;
    }
    return true;
}

Statement prepare(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // Only the first statement is compiled; tail points past it.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        fail(db, rc, sql);
    // Text that is empty or only comments prepares without error and without a statement.
    if (!statement)
        throw DaoError(QStringLiteral("Comando SQL vazio."));
    // A second statement after the first is refused rather than silently left unrun.
    if (tail && !onlySeparators(tail))
        throw DaoError(QStringLiteral("Só um comando SQL pode ser executado de cada vez.\n") + sql.trimmed());
    return statement;
}

// Bool, Double and Float are not counted here; bindValue handles them on their own.
bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

void bindValue(sqlite3* db, sqlite3_stmt* statement, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // A batch binds numbers by the million: the commonest type first.
    if (value.typeId() == QMetaType::Double) {
        // Reads the double straight from the variant's storage, which the type test just above
        // makes valid.
        rc = sqlite3_bind_double(statement, index, *static_cast<const double*>(value.constData()));
    } else if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else if (isWholeNumber(value)) {
        // Every integer type goes to SQLite as a 64-bit integer.
        rc = sqlite3_bind_int64(statement, index, value.toLongLong());
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Booleans are stored as 1 or 0.
            rc = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QDate:
        // Only the date part is stored, as a yyyy-MM-dd text, which readValue reads back for
        // DATETIME columns; an invalid date binds NULL.
        case QMetaType::QDateTime: {
            const QDate date = value.toDate();
            if (!date.isValid()) {
                rc = sqlite3_bind_null(statement, index);
                break;
            }
            const QByteArray text = date.toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local array dies at the end
            // of the case.
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type, QString included, is bound as its text when it converts to one;
            // otherwise the error names the type.
            if (!value.canConvert<QString>())
                throw DaoError(QStringLiteral("Tipo de valor não aceito pelo banco de dados: %1")
                                   .arg(QString::fromLatin1(value.typeName())));
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // A failed bind reports without the statement text.
    if (rc != SQLITE_OK)
        fail(db, rc);
}

void bindAll(sqlite3* db, sqlite3_stmt* statement, const QVariantList& params, const QString& sql)
{
    // The count must match exactly; parameters are numbered from 1, so params[i] goes to i + 1.
    // "WHERE a = ? AND b = ?" takes exactly two values.
    if (sqlite3_bind_parameter_count(statement) != params.size())
        throw DaoError(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.\n%3")
                           .arg(sqlite3_bind_parameter_count(statement))
                           .arg(params.size())
                           .arg(sql.trimmed()));
    for (int i = 0; i < params.size(); ++i)
        bindValue(db, statement, i + 1, params[i]);
}

// Steps once; true on a row, false when done.
bool step(sqlite3* db, sqlite3_stmt* statement)
{
    // Any other code throws through fail, which never returns.
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db, rc);
}

void exec(sqlite3* db, const QString& sql)
{
    Statement statement = prepare(db, sql);
    // Runs to the end, dropping any rows the statement returns.
    while (step(db, statement.get())) {
    }
}

// A statement taken from the connection's cache (or prepared) for one use;
// it goes back to the cache, reset, when the lease ends.
class Lease {
public:
    // The entry's statement belongs to the lease until it ends; the cache does not hold it
    // meanwhile.
    Lease(Connection& conn, SqlKey sql, Cached entry) : m_conn(&conn), m_sql(std::move(sql)), m_entry(std::move(entry))
    {
    }
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) noexcept = default;
    ~Lease()
    {
        // A moved-from lease has no statement and gives nothing back.
        if (!m_entry.statement)
            return;
        // Reset and unbound before going back, so every cached statement waits with no row and no
        // values.
        sqlite3_reset(m_entry.statement.get());
        sqlite3_clear_bindings(m_entry.statement.get());
        // With the connection closed, the statement is not kept; it is released with the lease.
        if (!m_conn->db)
            return;
        constexpr std::size_t limit = 64;
        // The cache is emptied whole when it reaches 64 statements; it keeps no order of use.
        if (m_conn->statements.size() >= limit)
            m_conn->statements.clear();
        // If a lease of the same text went back first, try_emplace keeps that one and leaves this
        // entry, which is released with the lease.
        m_conn->statements.try_emplace(m_sql, std::move(m_entry));
    }

    sqlite3_stmt* get() const { return m_entry.statement.get(); }
    const QString& sql() const { return m_sql.text; }

    // What a record set knows of the columns, when it still holds: SQLite
    // prepares a statement again, at a step, after the schema changed.
    std::shared_ptr<Shape> shape() const
    {
        // After a reprepare the columns may have changed, so a stale shape gives null and the
        // caller works it out again.
        if (m_entry.shape && m_entry.prepares == reprepares())
            return m_entry.shape;
        return nullptr;
    }
    void keep(std::shared_ptr<Shape> shape)
    {
        m_entry.shape = std::move(shape);
        m_entry.prepares = reprepares();
    }

    // The cached statement of that text, if any, taken out of the cache.
    static std::optional<Lease> cached(Connection& conn, const SqlKey& sql)
    {
        // Taking the entry out of the map means no two leases share a statement; a second user of
        // the same text gets a fresh one from of.
        const auto it = conn.statements.find(sql);
        if (it == conn.statements.end())
            return std::nullopt;
        Lease lease(conn, sql, std::move(it->second));
        conn.statements.erase(it);
        return lease;
    }

    static Lease of(Connection& conn, const SqlKey& sql)
    {
        if (auto lease = cached(conn, sql))
            return std::move(*lease);
        // A new statement starts with no shape; prepare throws when the SQL does not compile.
        return Lease(conn, sql, Cached{prepare(conn.db.get(), sql.text), nullptr, 0});
    }
    static Lease of(Connection& conn, const QString& sql) { return of(conn, SqlKey(sql)); }

private:
    int reprepares() const { return sqlite3_stmt_status(get(), SQLITE_STMTSTATUS_REPREPARE, 0); }

    Connection* m_conn;
    SqlKey m_sql;
    Cached m_entry;
};

// --- Values -------------------------------------------------------------------

// The Jet type of a column, from its declared type.
enum class Kind { Other, Long, Integer, Double, Currency, YesNo, Date, Text };

// The declared type is matched by prefix, trimmed and in capitals, in this order: "integer primary
// key" gives Integer, "LONG" gives Long, "MEMO" gives Text, and "VARCHAR(10)" gives Other. An
// expression column has no declared type and gives Other.
Kind kindOf(const char* declared)
{
    if (!declared)
        return Kind::Other;
    const QString type = QString::fromLatin1(declared).trimmed().toUpper();
    if (type.startsWith(QLatin1String("YESNO")))
        return Kind::YesNo;
    if (type.startsWith(QLatin1String("DATETIME")))
        return Kind::Date;
    if (type.startsWith(QLatin1String("CURRENCY")))
        return Kind::Currency;
    if (type.startsWith(QLatin1String("LONG")))
        return Kind::Long;
    if (type.startsWith(QLatin1String("INTEGER")))
        return Kind::Integer;
    if (type.startsWith(QLatin1String("DOUBLE")))
        return Kind::Double;
    if (type.startsWith(QLatin1String("TEXT")) || type.startsWith(QLatin1String("MEMO")))
        return Kind::Text;
    return Kind::Other;
}

// A stored "yyyy-MM-dd", read without going through QString; nullopt for
// any other text, which takes the general way.
std::optional<QDate> isoDate(const char* text, int size)
{
    // Exactly 10 bytes with dashes at 4 and 7; every other byte must be a digit.
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    int part = 0;
    for (int i = 0; i < size; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // Each digit extends the current part: "2", "20", "202"... build the year before the dash
        // moves on to the month.
        parts[part] = parts[part] * 10 + (text[i] - '0');
    }
    const QDate date(parts[0], parts[1], parts[2]);
    // Year 0 and days past the month's end are refused, leaving the text to the general reading.
    if (parts[0] <= 0 || !date.isValid())
        return std::nullopt;
    return date;
}

// The column's kind is tried first and, when the stored type does not suit it, the value is read
// as SQLite stores it. A YesNo column holding 2 reads true; a Long column holding a float reads as
// a double; a Date column with text that is not an ISO date reads back as that text.
QVariant readValue(sqlite3_stmt* statement, int column, Kind kind)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL)
        return {};
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    switch (kind) {
    case Kind::YesNo:
        if (number)
            return sqlite3_column_int64(statement, column) != 0;
        break;
    case Kind::Long:
        if (type == SQLITE_INTEGER)
            return qint64(sqlite3_column_int64(statement, column));
        break;
    case Kind::Integer:
        if (type == SQLITE_INTEGER)
            return int(sqlite3_column_int64(statement, column));
        break;
    case Kind::Double:
    case Kind::Currency:
        if (number)
            return sqlite3_column_double(statement, column);
        break;
    case Kind::Date:
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            if (const std::optional<QDate> date = isoDate(text, sqlite3_column_bytes(statement, column)))
                return *date;
            const QDate date = QDate::fromString(QString::fromUtf8(text), Qt::ISODate);
            if (date.isValid())
                return date;
        }
        break;
    case Kind::Text:
    case Kind::Other:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        QString value = QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
        // SQL NULL already returned an invalid variant above, so an empty text must come back as a
        // non-null empty string to stay distinct from it.
        if (value.isNull())
            value = QLatin1String("");  // an empty text is a value, not Null
        return value;
    }
    }
}

// A value as a column of that kind stores it.
QVariant forColumn(const QVariant& value, Kind kind)
{
    // Currency doubles are rounded to two decimals: 7.126 becomes 713 / 100, that is 7.13.
    // Integers, texts and Null pass through.
    if (kind == Kind::Currency && value.isValid() && !value.isNull()) {
        const int type = value.typeId();
        if (type == QMetaType::Double || type == QMetaType::Float)
            return std::round(value.toDouble() * 100.0) / 100.0;
    }
    return value;
}

// Booleans count as numbers, so true matches 1.
bool isNumber(const QVariant& value)
{
    const int type = value.typeId();
    return isWholeNumber(value) || type == QMetaType::Bool || type == QMetaType::Double || type == QMetaType::Float;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

// Whether a field holding `stored` matches the value looked for, as the
// criterion "field = value" does. Null matches nothing.
bool matches(const QVariant& stored, const QVariant& wanted)
{
    // Null on either side never matches, not even Null against Null.
    if (!stored.isValid() || stored.isNull() || !wanted.isValid() || wanted.isNull())
        return false;
    if (isText(stored) && isText(wanted))
        return compareText(stored.toString(), wanted.toString()) == 0;
    // Numbers of any type compare as doubles: an int 3 matches a double 3.0.
    if (isNumber(stored) && isNumber(wanted))
        return stored.toDouble() == wanted.toDouble();
    // A number against a text matches when the text parses to the same number; text that does not
    // parse matches nothing.
    if (isNumber(stored) && isText(wanted)) {
        const auto number = sys::parseNumber(wanted.toString());
        return number && *number == stored.toDouble();
    }
    if (isText(stored) && isNumber(wanted)) {
        const auto number = sys::parseNumber(stored.toString());
        return number && *number == wanted.toDouble();
    }
    // Other values are compared as dates when jetDateValue gives a valid value for both, and as
    // plain variants otherwise.
    const QVariant storedDate = jetDateValue(stored);
    const QVariant wantedDate = jetDateValue(wanted);
    if (storedDate.isValid() && wantedDate.isValid())
        return storedDate.toDate() == wantedDate.toDate();
    return stored == wanted;
}

// Same value, same kind of value: whether an edit changed a field.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Null equals only Null; Null against a value counts as changed.
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    // Apart from numbers, the types must agree: the text "1" against the int 1 counts as changed.
    return a.typeId() == b.typeId() && a == b;
}

// --- Queries that can be written back -----------------------------------------

bool startsWithWord(const QString& text, const QString& word)
{
    // Case-insensitive, and the word must end there: "SELECTED" does not start with SELECT, while
    // "select*" and "SELECT" do.
    if (!text.startsWith(word, Qt::CaseInsensitive))
        return false;
    return text.size() == word.size() || !(text.at(word.size()).isLetterOrNumber() || text.at(word.size()) == '_');
}

// The words of a statement outside quotes and brackets, in capitals.
QStringList wordsOf(const QString& sql)
{
    // A quote or bracket ends the current word and everything up to its closer is skipped, so
    // "SELECT a FROM [Group]" gives SELECT, A and FROM. A doubled quote closes and reopens, which
    // skips its content all the same.
    QStringList words;
    QString word;
    QChar closing;
    for (const QChar c : sql) {
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            closing = c == '[' ? QChar(']') : c;
        } else if (c.isLetterOrNumber() || c == '_') {
            word += c.toUpper();
            continue;
        }
        if (!word.isEmpty())
            words << word;
        word.clear();
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

// Gives the statement an extra first column with the rowid, or an empty
// text when its rows cannot be traced back to rows of one table.
QString withRowid(const QString& sql)
{
    // Any of these words anywhere, subqueries included, leaves the statement as it is. Otherwise
    // the rowid goes right after SELECT: "SELECT a FROM t" becomes "SELECT _rowid_ AS __dao_rowid,
    // a FROM t". Whether that rowid belongs to one table is only known after prepare, from
    // baseTable.
    const QString text = sql.trimmed();
    if (!startsWithWord(text, QStringLiteral("SELECT")))
        return {};
    const QStringList words = wordsOf(text);
    for (const char* word : {"DISTINCT", "GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "WINDOW"}) {
        if (words.contains(QLatin1String(word)))
            return {};
    }
    return text.left(6) + QStringLiteral(" _rowid_ AS __dao_rowid,") + text.mid(6);
}

struct Column {
    QString name;
    QString table;   // origin table, when the column is a table's column
    QString origin;  // its name in that table
    Kind kind = Kind::Other;
};

// Columns before first are left out, so the rowid column of a rewritten statement is not a field;
// table and origin are empty for expression columns.
std::vector<Column> describe(sqlite3* db, sqlite3_stmt* statement, int first)
{
    std::vector<Column> columns;
    for (int i = first; i < sqlite3_column_count(statement); ++i) {
        Column column;
        column.name = QString::fromUtf8(sqlite3_column_name(statement, i));
        column.table = QString::fromUtf8(sqlite3_column_table_name(statement, i));
        column.origin = QString::fromUtf8(sqlite3_column_origin_name(statement, i));
        column.kind = kindOf(sqlite3_column_decltype(statement, i));
        // Only an INTEGER column of a table is looked up: when it is the primary key with
        // AUTOINCREMENT it reads as a 64-bit Long instead of an int.
        if (column.kind == Kind::Integer && !column.table.isEmpty()) {
            // The AutoNumber is declared INTEGER but holds a Long.
            const char* declared = nullptr;
            const char* collation = nullptr;
            int notNull = 0;
            int primaryKey = 0;
            int autoIncrement = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(statement, i),
                                              sqlite3_column_table_name(statement, i),
                                              sqlite3_column_origin_name(statement, i), &declared,
                                              &collation, &notNull, &primaryKey, &autoIncrement) == SQLITE_OK
                && primaryKey && autoIncrement)
                column.kind = Kind::Long;
        }
        columns.push_back(column);
    }
    return columns;
}

// The single table every column of an updatable statement comes from.
QString baseTable(sqlite3_stmt* statement)
{
    // Column 0, the rowid, must come from a table of the main database, and at least one field
    // must follow it. Every other column must come from the same table and have an origin name;
    // anything else leaves the set read-only.
    const char* table = sqlite3_column_table_name(statement, 0);
    const char* database = sqlite3_column_database_name(statement, 0);
    if (!table || !database || qstrcmp(database, "main") != 0 || sqlite3_column_count(statement) < 2)
        return {};
    for (int i = 1; i < sqlite3_column_count(statement); ++i) {
        const char* other = sqlite3_column_table_name(statement, i);
        if (!other || qstrcmp(other, table) != 0 || !sqlite3_column_origin_name(statement, i))
            return {};
    }
    return QString::fromUtf8(table);
}

// When written is set, values are what the set sent, and the next look at the row reads it back
// from the table.
struct Row {
    qint64 rowid = 0;
    QVector<QVariant> values;
    bool written = false;  // values are what was written, until read back
};

// The columns of a statement as its record sets see them, worked out once
// per prepared statement and shared by every record set it opens.
struct Shape {
    // Filled only for a statement that carries the rowid and draws every column from one table.
    QString table;       // the table written back to; empty when read-only
    int first = 0;       // 1 when column 0 is the rowid
    std::vector<Column> columns;
    std::vector<QString> quotedOrigins;
    QHash<QString, int> byName;  // case-folded field names
    QHash<QString, int> exact;   // the names as the query spells them
    // Statements that write a row back, by the fields they set; built at
    // their first use.
    std::unordered_map<std::vector<bool>, SqlKey> updates;
    std::unordered_map<std::vector<bool>, SqlKey> inserts;
    SqlKey reread;  // the stored row by its rowid

    // rowidFirst is set only for the rewritten statement; for an updatable one the reread query
    // lists the same origins in the same order as the set, with the rowid first, so row() reads it
    // like the set's own rows.
    static std::shared_ptr<Shape> of(sqlite3* db, sqlite3_stmt* statement, bool rowidFirst)
    {
        auto shape = std::make_shared<Shape>();
        shape->first = rowidFirst ? 1 : 0;
        if (rowidFirst)
            shape->table = baseTable(statement);
        shape->columns = describe(db, statement, shape->first);
        shape->index();
        if (!shape->table.isEmpty()) {
            QStringList names;
            for (const Column& column : shape->columns) {
                shape->quotedOrigins.push_back(quoted(column.origin));
                names << shape->quotedOrigins.back();
            }
            const QString list = names.join(QStringLiteral(", "));
            shape->reread =
                SqlKey(QStringLiteral("SELECT _rowid_, %1 FROM %2 WHERE _rowid_ = ?").arg(list, quoted(shape->table)));
        }
        return shape;
    }

    // byName keeps the first column of each folded name; exact maps each spelling to that same
    // column, so exact and folded lookups agree. Columns "Id" and "ID" both give 0.
    void index()
    {
        // A name goes to its first column. Jet also knows a field as
        // Table.Field, which tells apart one name coming from two tables.
        const auto add = [this](const QString& name, int i) {
            const QString key = name.toCaseFolded();
            if (!byName.contains(key))
                byName.insert(key, i);
            if (!exact.contains(name))
                exact.insert(name, byName.value(key));
        };
        for (int i = 0; i < int(columns.size()); ++i)
            add(columns[i].name, i);
    }

    // The column of a name, -1 when there is none.
    int find(const QString& name) const
    {
        // Most callers spell a name as the query does: no folding then.
        const auto same = exact.constFind(name);
        if (same != exact.constEnd())
            return same.value();
        const QString key = name.toCaseFolded();
        const auto it = byName.constFind(key);
        if (it != byName.constEnd())
            return it.value();
        // Table.Field, looked for only when asked: few callers need it.
        for (int i = 0; i < int(columns.size()); ++i) {
            // "clientes.nome" finds the column whose table is Clientes and whose origin is Nome,
            // in any case.
            if (!columns[i].table.isEmpty() && (columns[i].table + '.' + columns[i].origin).toCaseFolded() == key)
                return i;
        }
        return -1;
    }

    // INSERT or UPDATE of the fields marked; an UPDATE takes the rowid after
    // the fields.
    const SqlKey& write(bool insert, const std::vector<bool>& fields)
    {
        auto& known = insert ? inserts : updates;
        const auto it = known.find(fields);
        if (it != known.end())
            return it->second;
        QStringList names;
        for (int i = 0; i < int(columns.size()); ++i) {
            if (fields[i])
                names << quotedOrigins[i];
        }
        QString sql;
        if (insert) {
            sql = QStringLiteral("INSERT INTO ") + quoted(table);
            if (names.isEmpty())
                sql += QStringLiteral(" DEFAULT VALUES");
            else
                sql += QStringLiteral(" (%1) VALUES (%2)")
                           .arg(names.join(QStringLiteral(", ")),
                                QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        } else {
            sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE _rowid_ = ?")
                      .arg(quoted(table), names.join(QStringLiteral(" = ?, ")));
        }
        // The returned reference stays valid while more patterns are added, since unordered_map
        // does not move its elements on rehash.
        return known.emplace(fields, SqlKey(sql)).first->second;
    }

    // A row of the statement: the rowid, when it has one, and the fields.
    Row row(sqlite3_stmt* statement) const
    {
        Row row;
        // The rowid column is read separately, and fields are read from column i + first.
        if (first)
            row.rowid = sqlite3_column_int64(statement, 0);
        row.values.reserve(int(columns.size()));
        for (int i = 0; i < int(columns.size()); ++i)
            row.values.append(readValue(statement, i + first, columns[i].kind));
        return row;
    }
};

}  // namespace

// --- Database ---------------------------------------------------------------------

struct Database::Impl {
    std::shared_ptr<Connection> conn;

    // Destroying the last Database value closes the connection, rolling back any open transaction.
    ~Impl() { close(); }

    // An open transaction is rolled back before the handle closes. Recordsets and commands that
    // share the connection keep it, but find its handle empty and refuse to run.
    void close()
    {
        if (conn && conn->db) {
            if (!sqlite3_get_autocommit(conn->db.get()))
                sqlite3_exec(conn->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            conn->close();
        }
        conn.reset();
    }
};

Database::Database() = default;
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

namespace {

// A null connection or one already closed throws with SQLITE_MISUSE.
sqlite3* openHandle(const std::shared_ptr<Connection>& conn)
{
    if (!conn || !conn->db)
        throw DaoError(closedDatabase, SQLITE_MISUSE);
    return conn->db.get();
}

}  // namespace

// The steps run in order: find the file, open it, install the extensions, check for an exclusive
// holder elsewhere, check the application id, take the folder lock, then set the journal and
// locking modes. Any throw destroys the local connection, which releases its statements, handle
// and lock in that order.
Database Database::OpenDatabase(const QString& path, bool exclusive, bool readOnly)
{
    const QString real = sys::findFile(path);
    // The error names the path as given, not the one findFile worked out.
    if (real.isEmpty() || !QFileInfo(real).isFile())
        throw DaoError(QStringLiteral("O arquivo %1 não foi encontrado.").arg(path));

    auto conn = std::make_shared<Connection>();
    conn->path = real;
    conn->readOnly = readOnly;
    sqlite3* raw = nullptr;
    // No memory statistics: they take a process-wide mutex on every
    // allocation. Only possible before SQLite starts; harmless after.
    static const int noMemoryStatus = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(noMemoryStatus);
    // A connection is only ever used by the thread that opened it.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE
                      | SQLITE_OPEN_NOMUTEX;
    // SQLite can hand back a handle even when opening fails; storing it first releases it, and
    // supplies the error text, on the throw below.
    int rc = sqlite3_open_v2(real.toUtf8().constData(), &raw, flags, nullptr);
    conn->db.reset(raw);
    if (rc != SQLITE_OK)
        throw DaoError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                           .arg(real, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))),
                       rc);
    sqlite3* db = conn->db.get();
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (sqlite::installExtensions(db) != SQLITE_OK)
        fail(db, sqlite3_errcode(db));

    const QString foreign = QStringLiteral("O arquivo %1 não é um banco de dados do Orvan.").arg(real);
    const QString locked = QStringLiteral("O arquivo %1 está bloqueado por outro programa.").arg(real);
    // Without waiting out the busy timeout on a file another workstation
    // holds alone for as long as a backup takes.
    if (FolderLock::heldAloneElsewhere(QFileInfo(real).absolutePath()))
        throw DaoInUse(locked, SQLITE_BUSY);
    {
        // Reading application_id is the first read of the file: a busy file means another program
        // holds it, SQLITE_NOTADB means it is not a database, and any other id means it is not
        // this system's database.
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &probe, nullptr);
        Statement statement(probe);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(probe);
        if (isBusy(rc))
            throw DaoInUse(locked, rc);
        if ((rc & 0xFF) == SQLITE_NOTADB)
            throw DaoError(foreign, rc);
        if (rc != SQLITE_ROW)
            throw DaoError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                               .arg(real, QString::fromUtf8(sqlite3_errmsg(db))),
                           rc);
        if (sqlite3_column_int(probe, 0) != sqlite::applicationId)
            throw DaoError(foreign);
    }

    // Only a file of ours brings the folder's lock file into being.
    conn->lock.emplace(QFileInfo(real).absolutePath(),
                       exclusive ? FolderLock::Mode::Exclusive : FolderLock::Mode::Shared);

    try {
        // The data folder may be a network share: no WAL there.
        if (!readOnly)
            exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        // In exclusive locking mode SQLite keeps a lock once taken; the read, or the empty write
        // transaction, takes it now instead of at the first real statement.
        if (exclusive) {
            exec(db, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            // Take the lock now; in this mode it is kept until the close.
            if (readOnly) {
                exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            } else {
                exec(db, QStringLiteral("BEGIN EXCLUSIVE"));
                exec(db, QStringLiteral("COMMIT"));
            }
        }
    } catch (const DaoError&) {
        if (isBusy(sqlite3_extended_errcode(db)))
            throw DaoInUse(locked, sqlite3_extended_errcode(db));
        throw;
    }

    Database database;
    database.d = std::make_unique<Impl>();
    database.d->conn = std::move(conn);
    return database;
}

bool Database::isOpen() const
{
    return d && d->conn && d->conn->db;
}

QString Database::path() const
{
    return isOpen() ? d->conn->path : QString();
}

// The rollback journal is made beside the file, so a folder without write permission also makes
// the database read-only, as does SQLite itself or opening it so.
bool Database::readOnly() const
{
    if (!isOpen())
        return false;
    const QString folder = QFileInfo(d->conn->path).absolutePath();
    return d->conn->readOnly || sqlite3_db_readonly(d->conn->db.get(), "main") == 1
           || ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
}

// Closes the shared connection; recordsets and commands made from it then refuse to run.
void Database::Close()
{
    if (d)
        d->close();
}

sqlite3* Database::handle() const
{
    return isOpen() ? d->conn->db.get() : nullptr;
}

// Prepared anew each time, not taken from the cache. A statement that returns columns is refused,
// and the result is sqlite3_changes, the row count of the most recent INSERT, UPDATE or DELETE.
int Database::Execute(const QString& sql, const QVariantList& params)
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    Statement statement = prepare(db, sql);
    if (sqlite3_column_count(statement.get()) > 0)
        throw DaoError(QStringLiteral("Uma consulta de seleção não pode ser executada.\n") + sql.trimmed());
    bindAll(db, statement.get(), params, sql);
    while (step(db, statement.get())) {
    }
    return sqlite3_changes(db);
}

// First column of the first row, read by its declared type; no row, or no columns, gives an
// invalid variant. The lease returns its statement to the cache, reset, when the function returns.
QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    const Lease statement = Lease::of(*d->conn, sql);
    bindAll(db, statement.get(), params, sql);
    if (!step(db, statement.get()) || sqlite3_column_count(statement.get()) == 0)
        return {};
    return readValue(statement.get(), 0, kindOf(sqlite3_column_decltype(statement.get(), 0)));
}

// Transactions do not nest: a second BeginTrans throws. A read-only connection uses a plain BEGIN,
// which takes no write lock.
void Database::BeginTrans()
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    if (!sqlite3_get_autocommit(db))
        throw DaoError(QStringLiteral("Já existe uma transação em andamento."));
    // IMMEDIATE: a second writer waits for the lock here, not halfway through.
    exec(db, d->conn->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
}

// Commit and Rollback both throw when no transaction is open.
void Database::CommitTrans()
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    if (sqlite3_get_autocommit(db))
        throw DaoError(QStringLiteral("Não há transação em andamento."));
    exec(db, QStringLiteral("COMMIT"));
}

void Database::Rollback()
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    if (sqlite3_get_autocommit(db))
        throw DaoError(QStringLiteral("Não há transação em andamento."));
    exec(db, QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return isOpen() && !sqlite3_get_autocommit(d->conn->db.get());
}

// --- Repair and compaction ---------------------------------------------------

namespace {

// What SQLite's integrity check finds wrong; empty when the file is whole.
QStringList integrityProblems(sqlite3* db)
{
    // A whole file gives one "ok" row, which is skipped; every other row is one problem.
    Statement statement = prepare(db, QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    while (step(db, statement.get())) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems;
}

// A few lines are enough to tell what is wrong; SQLite may list hundreds.
[[noreturn]] void damaged(const QString& path, const QStringList& problems)
{
    // Five problems give the first three lines and "(e mais 2 problema(s))"; the code is
    // SQLITE_CORRUPT.
    constexpr int shown = 3;
    QString cause = problems.mid(0, shown).join(QLatin1Char('\n'));
    if (problems.size() > shown)
        cause += QStringLiteral("\n(e mais %1 problema(s))").arg(problems.size() - shown);
    throw DaoDamaged(path, cause, SQLITE_CORRUPT);
}

void checkWhole(Database& database)
{
    const QStringList problems = integrityProblems(database.handle());
    if (!problems.isEmpty())
        damaged(database.path(), problems);
}

// Checks a file without opening it as a database of a folder: no lock file
// is made beside it.
void checkWhole(const QString& path)
{
    // Opened read-only and directly, with no busy timeout; the handle is released on every path
    // out.
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK)
        throw DaoError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                           .arg(path, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))),
                       rc);
    if (sqlite::installExtensions(db.get()) != SQLITE_OK)
        fail(db.get(), sqlite3_errcode(db.get()));
    const QStringList problems = integrityProblems(db.get());
    if (!problems.isEmpty())
        damaged(path, problems);
}

}  // namespace

// Opens exclusively and runs only the integrity check: damage throws DaoDamaged, and nothing in
// the file is changed.
void RepairDatabase(const QString& path)
{
    Database database = Database::OpenDatabase(path, true);
    checkWhole(database);
}

// The source is opened exclusively, the target must not exist, and the source must pass the
// integrity check before VACUUM INTO writes the copy. The copy is then synced, given the source's
// permissions and checked itself; any failure closes the source and removes the copy before the
// error passes on.
void CompactDatabase(const QString& from, const QString& to)
{
    Database database = Database::OpenDatabase(from, true);
    if (QFileInfo::exists(to) || sys::fileExists(to))
        throw DaoError(QStringLiteral("O arquivo %1 já existe.").arg(to));
    // VACUUM INTO copies what it can reach: a damaged original would lose
    // rows without a word.
    checkWhole(database);
    const auto discard = [&to] { QFile::remove(to); };
    try {
        database.Execute(QStringLiteral("VACUUM INTO ?"), {to});
        // SQLite does not sync the copy it writes.
        QFile copy(to);
        // The copy is opened only to get a descriptor to sync.
        if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0)
            throw DaoError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(to));
        copy.setPermissions(QFile::permissions(database.path()));
        copy.close();
        checkWhole(to);
    } catch (...) {
        // The source is closed before the copy is removed.
        database.Close();
        discard();
        throw;
    }
    database.Close();
}

// The name SQLite gives the rollback journal of a database file.
QString journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

namespace {

struct TableColumns {
    QString name;
    QStringList columns;
};
// The tables of a database by their case-folded names.
using Columns = QHash<QString, TableColumns>;

// A NULL text gives a null QString.
QString textAt(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

Columns columnsOf(sqlite3* db)
{
    Columns columns;
    Statement tables =
        prepare(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (step(db, tables.get())) {
        TableColumns table{textAt(tables.get(), 0), {}};
        Statement info = prepare(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        bindValue(db, info.get(), 1, table.name);
        while (step(db, info.get()))
            table.columns << textAt(info.get(), 0);
        columns.insert(table.name.toCaseFolded(), table);
    }
    return columns;
}

// The tables a script makes, worked out once per script.
const Columns& scriptColumns(const QString& script)
{
    // Each script is run once per process in an in-memory database with the same extensions, and
    // its tables are kept by the script text; a failing script throws through fail.
    static QHash<QString, Columns> known;
    const auto it = known.constFind(script);
    if (it != known.constEnd())
        return it.value();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK || sqlite::installExtensions(db.get()) != SQLITE_OK)
        throw DaoError(QStringLiteral("Não foi possível ler o esquema do banco de dados."), rc);
    rc = sqlite3_exec(db.get(), script.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(db.get(), rc);
    return *known.insert(script, columnsOf(db.get()));
}

}  // namespace

// The first problem found, as a sentence; empty when the file matches. Any trigger, view or other
// object that is not a table or index is reported first, the first by type and name. Then each
// expected table, in sorted order, must exist and hold its columns, compared without case; extra
// tables and columns in the file are accepted.
QString schemaProblem(Database& database, const QString& schemaScript)
{
    sqlite3* db = database.handle();
    if (!db)
        throw DaoError(closedDatabase, SQLITE_MISUSE);
    {
        Statement foreign = prepare(db, QStringLiteral("SELECT type, name FROM sqlite_master "
                                                       "WHERE type NOT IN ('table', 'index') ORDER BY type, name"));
        if (step(db, foreign.get())) {
            const QString type = textAt(foreign.get(), 0);
            const QString name = textAt(foreign.get(), 1);
            if (type == QLatin1String("trigger"))
                return QStringLiteral("contém o gatilho (trigger) %1, que não faz parte do sistema.").arg(name);
            if (type == QLatin1String("view"))
                return QStringLiteral("contém a consulta (view) %1, que não faz parte do sistema.").arg(name);
            return QStringLiteral("contém o objeto %1 (%2), que não faz parte do sistema.").arg(name, type);
        }
    }
    const Columns& expected = scriptColumns(schemaScript);
    const Columns present = columnsOf(db);
    QStringList tables = expected.keys();
    tables.sort();
    for (const QString& key : tables) {
        const TableColumns& table = expected.value(key);
        const auto it = present.constFind(key);
        if (it == present.constEnd())
            return QStringLiteral("falta a tabela %1.").arg(table.name);
        QStringList missing;
        for (const QString& column : table.columns) {
            if (!it->columns.contains(column, Qt::CaseInsensitive))
                missing << column;
        }
        if (!missing.isEmpty())
            return QStringLiteral("faltam na tabela %1 os campos %2.").arg(table.name, missing.join(QStringLiteral(", ")));
    }
    return {};
}

// --- Recordset ----------------------------------------------------------------

namespace {

enum class EditMode { None, AddNew, Edit };

}  // namespace

struct Recordset::Impl {
    std::shared_ptr<Connection> conn;
    std::shared_ptr<Shape> shape;
    mutable std::vector<Row> rows;
    // Every row is read at open; pos runs from -1 to count, and only 0 to count - 1 has a current
    // row.
    int pos = 0;  // -1 is BOF, rows.size() is EOF
    EditMode mode = EditMode::None;
    QVector<QVariant> buffer;
    std::vector<bool> dirty;
    bool noMatch = false;
    qint64 lastInsertId = 0;

    int count() const { return int(rows.size()); }
    bool current() const { return pos >= 0 && pos < count(); }
    const std::vector<Column>& columns() const { return shape->columns; }
    const QString& table() const { return shape->table; }

    int field(const QString& name) const
    {
        const int i = shape->find(name);
        if (i < 0)
            throw DaoError(QStringLiteral("O campo %1 não existe neste conjunto de registros.").arg(name));
        return i;
    }

    sqlite3* db() const
    {
        if (!conn || !conn->db)
            throw DaoError(QStringLiteral("O banco de dados deste conjunto de registros foi fechado."), SQLITE_MISUSE);
        return conn->db.get();
    }

    void requireUpdatable() const
    {
        if (table().isEmpty())
            throw DaoError(QStringLiteral("Este conjunto de registros não pode ser atualizado."));
    }

    // Binds the fields being written, in column order, from index 1 on;
    // returns the next free index.
    int bindWritten(sqlite3_stmt* statement) const
    {
        int index = 1;
        for (int i = 0; i < int(buffer.size()); ++i) {
            if (dirty[i])
                bindValue(conn->db.get(), statement, index++, buffer[i]);
        }
        return index;
    }

    // A row as the table holds it. A written row is read back when it is
    // next looked at, not at the write: a batch that writes each row once
    // never reads it again. A row gone meanwhile keeps the values written;
    // any other failure of the read is the caller's.
    const Row& row(int i) const
    {
        Row& row = rows[i];
        if (row.written) {
            if (std::optional<Row> stored = reread(row.rowid))
                row = std::move(*stored);
            else
                row.written = false;
        }
        return row;
    }

    // Reads the stored row back, so the set shows what the table holds;
    // nothing when the row is no longer there.
    std::optional<Row> reread(qint64 rowid) const
    {
        sqlite3* handle = db();
        const Lease statement = Lease::of(*conn, shape->reread);
        bindValue(handle, statement.get(), 1, rowid);
        if (!step(handle, statement.get()))
            return std::nullopt;
        return shape->row(statement.get());
    }

    void cancelEdit()
    {
        mode = EditMode::None;
        buffer.clear();
        dirty.clear();
    }
};

// Text with no spaces that does not start with SELECT is a table name; surrounding brackets are
// dropped and the name quoted, so "[Clientes]" becomes SELECT * FROM "Clientes".
Recordset Database::OpenRecordset(const QString& sqlOrTable, const QVariantList& params, RecordsetType type)
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    Connection& conn = *d->conn;
    const QString text = sqlOrTable.trimmed();
    const bool isTable = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })
                         && !startsWithWord(text, QStringLiteral("SELECT"));
    QString sql = text;
    if (isTable) {
        QString name = text;
        if (name.startsWith('[') && name.endsWith(']'))
            name = name.mid(1, name.size() - 2);
        sql = QStringLiteral("SELECT * FROM ") + quoted(name);
    }

    const SqlKey key(sql);
    std::optional<Lease> statement;
    // A snapshot is never rewritten, so its shape has no table and it cannot be written back.
    if (type != RecordsetType::Snapshot) {
        auto known = conn.withRowid.find(key);
        if (known == conn.withRowid.end()) {
            // Both results are kept, empty ones too, so a text that cannot be rewritten is not
            // scanned again; at 256 entries the whole map is emptied.
            constexpr std::size_t limit = 256;
            if (conn.withRowid.size() >= limit)
                conn.withRowid.clear();
            known = conn.withRowid.emplace(key, SqlKey(withRowid(sql))).first;
        }
        const SqlKey rewritten = known->second;
        if (!rewritten.text.isEmpty()) {
            // Only a rewritten statement that writes back is ever cached.
            statement = Lease::cached(conn, rewritten);
            if (!statement) {
                // Prepared by hand because failing here must not throw: the plain query is used
                // instead.
                const QByteArray utf8 = rewritten.text.toUtf8();
                sqlite3_stmt* raw = nullptr;
                const char* tail = nullptr;
                const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail);
                Statement candidate(raw);
                // A join, a view or an expression column: the plain query, read-only.
                if (rc == SQLITE_OK && candidate && (!tail || onlySeparators(tail))
                    && !baseTable(candidate.get()).isEmpty())
                    statement.emplace(conn, rewritten, Cached{std::move(candidate), nullptr, 0});
            }
        }
    }
    // The plain query, from the cache or prepared; errors in it throw here.
    if (!statement)
        statement.emplace(Lease::of(conn, key));
    sqlite3_stmt* query = statement->get();
    // Checked before binding and stepping, so a statement that returns no rows never runs.
    if (sqlite3_column_count(query) == 0)
        throw DaoError(QStringLiteral("O comando não devolve registros.\n") + sql);
    bindAll(db, query, params, sql);
    bool more = step(db, query);
    // The shape is asked for after the first step because SQLite reprepares at a step, and the
    // reprepare count must include that one.
    std::shared_ptr<Shape> shape = statement->shape();
    if (!shape) {
        // The lease's SQL differs from the plain text only when it is the rewritten, updatable
        // statement.
        shape = Shape::of(db, query, statement->sql() != sql);
        statement->keep(shape);
    }

    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = d->conn;
    impl->shape = std::move(shape);
    // All rows are read now; the lease then returns its statement to the cache, and the set keeps
    // only its rows and the shape.
    for (; more; more = step(db, query))
        impl->rows.push_back(impl->shape->row(query));
    Recordset recordset;
    recordset.d = std::move(impl);
    return recordset;
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

namespace {

// Templates, so that they need not name the private Impl.
template <typename Pointer>
auto& open(const Pointer& d)
{
    // Shared by Recordset and Command: a closed set or command throws instead of being used.
    if (!d)
        throw DaoError(QStringLiteral("O conjunto de registros está fechado."));
    return *d;
}

}  // namespace

bool Recordset::isOpen() const
{
    return d != nullptr;
}

void Recordset::Close()
{
    d.reset();
}

bool Recordset::EOF() const
{
    // A closed set counts as both EOF and BOF.
    return !d || d->pos >= d->count();
}

bool Recordset::BOF() const
{
    // An empty set is BOF as well as EOF.
    return !d || d->pos < 0 || d->rows.empty();
}

int Recordset::RecordCount() const
{
    return d ? d->count() : 0;
}

int Recordset::position() const
{
    return d ? d->pos : -1;
}

void Recordset::MoveFirst()
{
    Impl& r = open(d);
    // Moving drops a pending AddNew or Edit without writing it.
    r.cancelEdit();
    if (r.rows.empty())
        throw DaoError(noCurrentRecord);
    r.pos = 0;
}

void Recordset::MoveLast()
{
    Impl& r = open(d);
    r.cancelEdit();
    if (r.rows.empty())
        throw DaoError(noCurrentRecord);
    r.pos = r.count() - 1;
}

void Recordset::MoveNext()
{
    Impl& r = open(d);
    r.cancelEdit();
    // From the last row MoveNext reaches EOF, and from BOF the first row; only at EOF does it
    // throw.
    if (r.pos >= r.count())
        throw DaoError(noCurrentRecord);
    ++r.pos;
}

void Recordset::MovePrevious()
{
    Impl& r = open(d);
    r.cancelEdit();
    // From the first row MovePrevious reaches BOF; at BOF, or on an empty set, it throws.
    if (r.pos < 0 || r.rows.empty())
        throw DaoError(noCurrentRecord);
    --r.pos;
}

void Recordset::Move(int rows)
{
    Impl& r = open(d);
    r.cancelEdit();
    if (!r.current())
        throw DaoError(noCurrentRecord);
    // Clamped between BOF and EOF: with 5 rows at 1, Move(10) gives 5 (EOF) and Move(-10) gives -1
    // (BOF).
    r.pos = std::clamp(r.pos + rows, -1, r.count());
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    if (d) {
        for (const Column& column : d->columns())
            names << column.name;
    }
    return names;
}

bool Recordset::hasField(const QString& name) const
{
    // A closed set has no fields.
    return d && d->shape->find(name) >= 0;
}

QVariant Recordset::Fields(const QString& name) const
{
    return Fields(open(d).field(name));
}

QVariant Recordset::Fields(int index) const
{
    const Impl& r = open(d);
    if (index < 0 || index >= int(r.columns().size()))
        throw DaoError(QStringLiteral("O campo %1 não existe neste conjunto de registros.").arg(index));
    // During AddNew or Edit the buffer is read, so a field set but not yet written already shows,
    // even with no current row.
    if (r.mode != EditMode::None)
        return r.buffer[index];
    if (!r.current())
        throw DaoError(noCurrentRecord);
    return r.row(r.pos).values[index];
}

// Reads any row without moving and without the edit buffer; a written row is read back first.
QVariant Recordset::valueAt(int row, const QString& name) const
{
    const Impl& r = open(d);
    const int index = r.field(name);
    if (row < 0 || row >= r.count())
        throw DaoError(noCurrentRecord);
    return r.row(row).values[index];
}

// During Edit a field is dirty only when it differs from the stored row, so setting it back to
// what it was clears it. During AddNew every field set is written, Null included.
void Recordset::SetField(const QString& name, const QVariant& value)
{
    Impl& r = open(d);
    const int index = r.field(name);
    if (r.mode == EditMode::None)
        throw DaoError(QStringLiteral("Use AddNew ou Edit antes de alterar o campo %1.").arg(name));
    const QVariant stored = forColumn(value, r.columns()[index].kind);
    r.buffer[index] = stored;
    r.dirty[index] = r.mode == EditMode::AddNew || !sameValue(stored, r.row(r.pos).values[index]);
}

// The field is resolved once, before the search; the predicate reads whichever row findFrom has
// made current.
void Recordset::FindFirst(const QString& field, const QVariant& value)
{
    const int index = open(d).field(field);
    FindFirst([index, value](const Recordset& rs) { return matches(rs.d->row(rs.d->pos).values[index], value); });
}

void Recordset::FindNext(const QString& field, const QVariant& value)
{
    const int index = open(d).field(field);
    FindNext([index, value](const Recordset& rs) { return matches(rs.d->row(rs.d->pos).values[index], value); });
}

namespace {

// Looks from row `from` on; stays where it was when nothing matches.
template <typename Impl>
void findFrom(Recordset& rs, Impl& r, int from, const std::function<bool(const Recordset&)>& match)
{
    // Each candidate is made the current row while the predicate runs. With no match the position
    // goes back to where it was and NoMatch is set; from is raised to 0, so FindNext from BOF
    // starts at the first row.
    r.cancelEdit();
    const int start = r.pos;
    for (int i = std::max(from, 0); i < r.count(); ++i) {
        r.pos = i;
        if (match(rs)) {
            r.noMatch = false;
            return;
        }
    }
    r.pos = start;
    r.noMatch = true;
}

}  // namespace

void Recordset::FindFirst(const std::function<bool(const Recordset&)>& match)
{
    findFrom(*this, open(d), 0, match);
}

void Recordset::FindNext(const std::function<bool(const Recordset&)>& match)
{
    Impl& r = open(d);
    // At EOF, or on the last row, nothing is looked at and NoMatch is set.
    findFrom(*this, r, r.pos + 1, match);
}

bool Recordset::NoMatch() const
{
    return d && d->noMatch;
}

// Refused on a read-only set or a closed database, before the edit buffer is touched.
void Recordset::AddNew()
{
    Impl& r = open(d);
    r.requireUpdatable();
    r.db();
    r.mode = EditMode::AddNew;
    r.buffer.clear();
    // Yes/No fields start as No, the others as Null, as the table's defaults.
    for (const Column& column : r.columns())
        r.buffer << (column.kind == Kind::YesNo ? QVariant(false) : QVariant());
    r.dirty.assign(r.columns().size(), false);
}

// The buffer starts from the current row as the table holds it, so only fields set afterwards can
// be dirty.
void Recordset::Edit()
{
    Impl& r = open(d);
    r.requireUpdatable();
    r.db();
    if (!r.current())
        throw DaoError(noCurrentRecord);
    r.mode = EditMode::Edit;
    r.buffer = r.row(r.pos).values;
    r.dirty.assign(r.columns().size(), false);
}

void Recordset::Update()
{
    Impl& r = open(d);
    if (r.mode == EditMode::None)
        throw DaoError(QStringLiteral("Update sem AddNew ou Edit."));
    sqlite3* db = r.db();
    // The row kept in the set is the buffer, marked to be read back when next looked at.
    Row written;
    written.values = r.buffer;
    written.written = true;
    if (r.mode == EditMode::AddNew) {
        {
            const Lease statement = Lease::of(*r.conn, r.shape->write(true, r.dirty));
            r.bindWritten(statement.get());
            step(db, statement.get());
        }
        written.rowid = sqlite3_last_insert_rowid(db);
        r.lastInsertId = written.rowid;
        // The new row goes at the end of the set and becomes current, whatever order the query
        // had.
        r.rows.push_back(std::move(written));
        r.pos = r.count() - 1;
    } else {
        written.rowid = r.rows[r.pos].rowid;
        // With no field changed nothing is sent, but the row is still marked to be read back.
        if (std::find(r.dirty.begin(), r.dirty.end(), true) != r.dirty.end()) {
            const Lease statement = Lease::of(*r.conn, r.shape->write(false, r.dirty));
            bindValue(db, statement.get(), r.bindWritten(statement.get()), written.rowid);
            step(db, statement.get());
            // No row changed means the rowid is gone; the throw leaves the edit open, so
            // CancelUpdate or another move ends it.
            if (sqlite3_changes(db) == 0)
                throw DaoError(QStringLiteral("O registro foi excluído por outro usuário."));
        }
        r.rows[r.pos] = std::move(written);
    }
    r.cancelEdit();
}

void Recordset::CancelUpdate()
{
    Impl& r = open(d);
    if (r.mode == EditMode::None)
        throw DaoError(QStringLiteral("CancelUpdate sem AddNew ou Edit."));
    r.cancelEdit();
}

// The DELETE is prepared anew each time. The row leaves the set and pos stays, so the next row
// becomes current, or EOF after the last.
void Recordset::Delete()
{
    Impl& r = open(d);
    r.requireUpdatable();
    sqlite3* db = r.db();
    r.cancelEdit();
    if (!r.current())
        throw DaoError(noCurrentRecord);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(quoted(r.table()));
    Statement statement = prepare(db, sql);
    bindValue(db, statement.get(), 1, r.rows[r.pos].rowid);
    step(db, statement.get());
    r.rows.erase(r.rows.begin() + r.pos);
}

// --- Command ------------------------------------------------------------------

namespace {

// Texts looked up by their bytes, without making a string to ask.
struct TextHash {
    using is_transparent = void;
    // With is_transparent and std::equal_to<>, find takes a string_view without building a
    // std::string.
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace

struct Command::Impl {
    std::shared_ptr<Connection> conn;  // outlives the statement below
    // Optional so the lease is made in the constructor body, after conn is set.
    std::optional<Lease> statement;
    std::shared_ptr<Shape> shape;
    // A statement not stepped since its last reset needs no reset before new bindings.
    bool started = false;  // stepped since the last reset
    using Texts = std::unordered_map<std::string, QString, TextHash, std::equal_to<>>;
    Texts texts;
    // By column, the text read last: a column mostly repeats it row after row.
    std::vector<const Texts::value_type*> lastText;

    sqlite3_stmt* get() const { return statement->get(); }

    sqlite3* db() const
    {
        if (!conn->db)
            throw DaoError(QStringLiteral("O banco de dados deste comando foi fechado."));
        return conn->db.get();
    }

    // sqlite3_reset leaves the bindings, so a statement can be run again with the same values.
    void restart()
    {
        if (started) {
            sqlite3_reset(get());
            started = false;
        }
    }

    void checkColumn(int column) const
    {
        if (column < 0 || column >= int(shape->columns.size()))
            throw DaoError(QStringLiteral("O campo %1 não existe neste conjunto de registros.").arg(column));
    }
};

// A closed database throws before the connection is touched. The statement is leased for the
// command's whole life and goes back to the cache when the command is destroyed; its shape never
// carries a rowid, so it is taken from the lease when still valid.
Command::Command(Database& db, const QString& sql)
    : d(std::make_unique<Impl>())
{
    sqlite3* handle = openHandle(db.d ? db.d->conn : nullptr);
    d->conn = db.d->conn;
    d->statement.emplace(Lease::of(*d->conn, sql));
    d->shape = d->statement->shape();
    if (!d->shape) {
        d->shape = Shape::of(handle, d->get(), false);
        d->statement->keep(d->shape);
    }
}

Command::~Command() = default;
Command::Command(Command&&) noexcept = default;
Command& Command::operator=(Command&&) noexcept = default;

// All bindings are cleared first, and the list must match the parameter count exactly.
void Command::bind(const QVariantList& params)
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.restart();
    sqlite3_clear_bindings(c.get());
    bindAll(db, c.get(), params, c.statement->sql());
}

// Only this parameter changes; the others keep their earlier values.
void Command::bind(int index, const QVariant& value)
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.restart();
    bindValue(db, c.get(), index, value);
}

// Binds straight from a double, without a QVariant; nullopt binds NULL.
void Command::bindNumber(int index, std::optional<double> value)
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.restart();
    const int rc = value ? sqlite3_bind_double(c.get(), index, *value) : sqlite3_bind_null(c.get(), index);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

// The first call runs the statement; after the last row it is reset, so the next call runs it
// again with the same bindings.
bool Command::next()
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.started = true;
    if (step(db, c.get()))
        return true;
    c.restart();
    return false;
}

// Reset first, run to the end, reset again; the result is sqlite3_changes for this run.
int Command::execute()
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.restart();
    c.started = true;
    while (step(db, c.get())) {
    }
    c.restart();
    return sqlite3_changes(db);
}

void Command::reset()
{
    open(d).restart();
}

// Only short texts of columns that are not dates are shared: 16 bytes or fewer, and at most 4096
// different texts per command. A column repeating the same text row after row returns the stored
// QString through lastText without decoding it; longer or further texts are decoded each time.
QVariant Command::value(int column) const
{
    Impl& c = open(d);
    c.db();
    c.checkColumn(column);
    const Kind kind = c.shape->columns[column].kind;
    if (sqlite3_column_type(c.get(), column) != SQLITE_TEXT || kind == Kind::Date)
        return readValue(c.get(), column, kind);
    constexpr int shortText = 16;
    constexpr std::size_t mostTexts = 4096;
    const int size = sqlite3_column_bytes(c.get(), column);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(c.get(), column));
    if (size > shortText)
        return readValue(c.get(), column, kind);
    const std::string_view key(text, std::size_t(size));
    if (c.lastText.empty())
        c.lastText.resize(c.shape->columns.size());
    if (const auto* last = c.lastText[column]; last && last->first == key)
        return last->second;
    auto known = c.texts.find(key);
    if (known == c.texts.end()) {
        if (c.texts.size() >= mostTexts)
            return readValue(c.get(), column, kind);
        // readValue gives the text of a text column, kept as a QString under its bytes.
        known = c.texts.emplace(std::string(key), readValue(c.get(), column, kind).toString()).first;
    }
    c.lastText[column] = &*known;
    return known->second;
}

// Returns SQLite's own conversion of the column to a 64-bit integer: NULL gives 0.
qint64 Command::integer(int column) const
{
    const Impl& c = open(d);
    c.db();
    c.checkColumn(column);
    return sqlite3_column_int64(c.get(), column);
}

qint64 Recordset::lastInsertId() const
{
    // 0 on a closed set or before any AddNew was written.
    return d ? d->lastInsertId : 0;
}

bool Recordset::updatable() const
{
    // False on a closed set as on a read-only one.
    return d && !d->table().isEmpty();
}

}  // namespace dao
