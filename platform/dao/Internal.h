// What the data layer's own files share and nothing outside platform/dao
// includes: the connection with its statement cache, the statement helpers,
// the field kinds of values (Long, Currency, Yes/No...), the shape of a record set's query and the
// database's Impl, which record sets and commands reach into.
#pragma once

#include "platform/dao/Dao.h"
#include "platform/dao/DaoSqlite.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dao::detail {

using sqlite::Handle;
using sqlite::Statement;

struct Shape;

// An SQL text with its hash worked out once: the statement cache is asked
// for the same long texts thousands of times.
struct SqlKey {
    QString text;
    std::size_t hash = 0;

    SqlKey() = default;
    explicit SqlKey(QString sql) : text(std::move(sql)), hash(qHash(text)) {}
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
    int prepares = 0;  // the statement's SQLITE_STMTSTATUS_REPREPARE when the shape was taken
};

// The connection a database and its record sets share; the database closes
// it, the record sets only see that it is gone.
struct Connection {
    std::optional<FolderLock> lock;  // the folder's, held while the file is open; released last
    Handle db;
    QString path;
    bool readOnly = false;
    // Statements kept for reuse by their SQL text, all reset. A batch that
    // writes the same row shape thousands of times prepares it once.
    std::unordered_map<SqlKey, Cached, SqlKeyHash> statements;
    // Queries as rewritten to carry the rowid, by their text.
    std::unordered_map<SqlKey, SqlKey, SqlKeyHash> withRowid;

    void close()
    {
        statements.clear();
        db.reset();
        lock.reset();
    }
};

inline bool isBusy(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

[[noreturn]] void fail(sqlite3* db, int rc, const QString& sql = {});
QString quoted(const QString& identifier);
// The message of a call on a closed database.
extern const QString closedDatabase;

// --- Statements (Connection.cpp, Values.cpp) ----------------------------------

bool onlySeparators(const char* tail);
Statement prepare(sqlite3* db, const QString& sql);

void bindValue(sqlite3* db, sqlite3_stmt* statement, int index, const QVariant& value);
void bindAll(sqlite3* db, sqlite3_stmt* statement, const QVariantList& params, const QString& sql);

// Steps once; true on a row, false when done.
inline bool step(sqlite3* db, sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db, rc);
}

void exec(sqlite3* db, const QString& sql);

// A statement taken from the connection's cache (or prepared) for one use;
// it goes back to the cache, reset, when the lease ends.
class Lease {
public:
    Lease(Connection& conn, SqlKey sql, Cached entry) : m_conn(&conn), m_sql(std::move(sql)), m_entry(std::move(entry))
    {
    }
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) noexcept = default;
    ~Lease()
    {
        if (!m_entry.statement)
            return;
        sqlite3_reset(m_entry.statement.get());
        sqlite3_clear_bindings(m_entry.statement.get());
        if (!m_conn->db)
            return;
        constexpr std::size_t limit = 64;
        if (m_conn->statements.size() >= limit)
            m_conn->statements.clear();
        m_conn->statements.try_emplace(m_sql, std::move(m_entry));
    }

    sqlite3_stmt* get() const { return m_entry.statement.get(); }
    const QString& sql() const { return m_sql.text; }

    // What a record set knows of the columns, when it still holds: SQLite
    // prepares a statement again, at a step, after the schema changed.
    std::shared_ptr<Shape> shape() const
    {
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
        return Lease(conn, sql, Cached{prepare(conn.db.get(), sql.text), nullptr, 0});
    }
    static Lease of(Connection& conn, const QString& sql) { return of(conn, SqlKey(sql)); }

private:
    int reprepares() const { return sqlite3_stmt_status(get(), SQLITE_STMTSTATUS_REPREPARE, 0); }

    Connection* m_conn;
    SqlKey m_sql;
    Cached m_entry;
};

// --- Values (Values.cpp) --------------------------------------------------------

// The field kind of a column, from its declared type.
enum class Kind { Other, Long, Integer, Double, Currency, YesNo, Date, Text };

Kind kindOf(const char* declared);
QVariant readValue(sqlite3_stmt* statement, int column, Kind kind);
// A stored "yyyy-MM-dd", read without going through QString; nullopt for
// any other text, which takes the general way.
std::optional<QDate> dateFromStoredIso(const char* text, int size);
QVariant forColumn(const QVariant& value, Kind kind);
bool matches(const QVariant& stored, const QVariant& wanted);
bool sameValue(const QVariant& a, const QVariant& b);

// --- Queries that can be written back (Shape.cpp) ------------------------------

bool startsWithWord(const QString& text, const QString& word);
QString withRowid(const QString& sql);
QString baseTable(sqlite3_stmt* statement);

struct Column {
    QString name;
    QString table;   // origin table, when the column is a table's column
    QString origin;  // its name in that table
    Kind kind = Kind::Other;
};

struct Row {
    qint64 rowid = 0;
    QVector<QVariant> values;
    bool written = false;  // values are what was written, until read back
};

// The columns of a statement as its record sets see them, worked out once
// per prepared statement and shared by every record set it opens.
struct Shape {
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

    static std::shared_ptr<Shape> of(sqlite3* db, sqlite3_stmt* statement, bool rowidFirst);
    void index();
    int find(const QString& name) const;
    const SqlKey& write(bool insert, const std::vector<bool>& fields);
    Row row(sqlite3_stmt* statement) const;
};

// --- Database (Database.cpp) -----------------------------------------------------

// The handle of an open connection; throws when the database was closed.
sqlite3* openHandle(const std::shared_ptr<Connection>& conn);

// --- Record sets and commands (Recordset.cpp, Command.cpp) ----------------------

// Templates, so that they need not name the private Impl.
template <typename Pointer>
auto& open(const Pointer& d)
{
    if (!d)
        throw DaoError(QStringLiteral("O conjunto de registros está fechado."));
    return *d;
}

}  // namespace dao::detail

namespace dao {

// Here because record sets (Recordset.cpp) and commands (Command.cpp) open
// on a database.
struct Database::Impl {
    std::shared_ptr<detail::Connection> conn;

    ~Impl() { close(); }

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

}  // namespace dao
