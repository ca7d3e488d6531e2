// Recordset: a query's rows read into memory when it opens, moved over,
// searched and edited; each write goes back to its table by the rowid.
#include "platform/dao/Internal.h"

#include <algorithm>

namespace dao {

using namespace detail;

namespace {

// Thrown by every move, read or edit that needs a row at the position when there is none: BOF, EOF
// or an empty set.
const QString noCurrentRecord = QStringLiteral("Não há registro corrente.");

// None means Fields shows the stored rows. AddNew and Edit mean Fields reads the edit buffer until
// Update or CancelUpdate; any move or find drops the buffer without writing it.
enum class EditMode { None, AddNew, Edit };

}  // namespace

// Recordset holds this through its pointer d: Close resets it, and a closed set has no Impl at
// all.
struct Recordset::Impl {
    // Shared with the Database that opened the set. db() checks it before any read or write that
    // goes to the table, so a set can outlive its database but cannot use it.
    std::shared_ptr<Connection> conn;
    // Columns, base table and statement texts of the query. OpenRecordset keeps it with the
    // statement lease, so later sets opened on the same text reuse it.
    std::shared_ptr<Shape> shape;
    // Mutable because row(), a const read, replaces a written row with what the table now holds.
    mutable std::vector<Row> rows;
    // Example: with 3 rows, MoveNext from 2 gives 3, which is EOF; one more MoveNext throws.
    int pos = 0;  // -1 is BOF, rows.size() is EOF
    EditMode mode = EditMode::None;
    // One value per column while editing, with dirty marking those the INSERT or UPDATE writes;
    // both are empty outside an edit.
    QVector<QVariant> buffer;
    std::vector<bool> dirty;
    // Set by the last FindFirst or FindNext and kept until the next find.
    bool noMatch = false;
    // The rowid SQLite gave the last row this set added; 0 until an AddNew is updated.
    qint64 lastInsertId = 0;

    int count() const { return int(rows.size()); }
    bool current() const { return pos >= 0 && pos < count(); }
    const std::vector<Column>& columns() const { return shape->columns; }
    const QString& table() const { return shape->table; }

    // Uses Shape::find (exact spelling, then case-folded, then Table.Field), but an unknown name
    // is an error here instead of -1.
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

    // The table is empty when the query could not be traced to one table (a snapshot, a join, a
    // view or an expression column), so AddNew, Edit and Delete refuse such a set.
    void requireUpdatable() const
    {
        if (table().isEmpty())
            throw DaoError(QStringLiteral("Este conjunto de registros não pode ser atualizado."));
    }

    // Binds the fields being written, in column order, from index 1 on;
    // returns the next free index.
    int bindWritten(sqlite3_stmt* statement) const
    {
        // Placeholders follow the written fields only: dirty {false, true, true} binds buffer[1]
        // to ?1 and buffer[2] to ?2 and returns 3, where Update binds the rowid of an UPDATE.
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
        // When the row is gone, clearing the flag keeps the values written and stops any further
        // reread of it.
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
        // db() throws once the database is closed, so the deferred reread of a written row fails
        // then. The reread text selects _rowid_ first, which shape->row skips as the rowid of an
        // updatable shape.
        sqlite3* handle = db();
        const Lease statement = Lease::of(*conn, shape->reread);
        bindValue(handle, statement.get(), 1, rowid);
        if (!step(handle, statement.get()))
            return std::nullopt;
        return shape->row(statement.get());
    }

    // Called by every move, find and Delete, so leaving a row during an edit drops the edit
    // silently.
    void cancelEdit()
    {
        mode = EditMode::None;
        buffer.clear();
        dirty.clear();
    }
};

// All rows are read into memory here; the statement is stepped to its end before the set is
// returned.
Recordset Database::OpenRecordset(const QString& sqlOrTable, const QVariantList& params, RecordsetType type)
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    Connection& conn = *d->conn;
    const QString text = sqlOrTable.trimmed();
    // A bare word is a table name, but a text starting with the word SELECT is not. Example:
    // "SELECTED" counts as a table, since startsWithWord needs a word boundary after SELECT.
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
    // A Snapshot never tries the rowid rewrite, so its shape gets no table and the set is
    // read-only.
    if (type != RecordsetType::Snapshot) {
        // Remembers each text's rewrite, empty when it cannot carry a rowid. At 256 entries the
        // whole cache is dropped instead of a single entry.
        auto known = conn.withRowid.find(key);
        if (known == conn.withRowid.end()) {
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
                const QByteArray utf8 = rewritten.text.toUtf8();
                sqlite3_stmt* raw = nullptr;
                const char* tail = nullptr;
                // Prepared by hand, with its return code checked here, so a rewrite that SQLite
                // rejects only falls back to the plain query below.
                const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail);
                Statement candidate(raw);
                // A join, a view or an expression column: the plain query, read-only.
                if (rc == SQLITE_OK && candidate && (!tail || onlySeparators(tail))
                    && !baseTable(candidate.get()).isEmpty())
                    statement.emplace(conn, rewritten, Cached{std::move(candidate), nullptr, 0});
            }
        }
    }
    // The plain text: with no rowid column, the shape built below has no table.
    if (!statement)
        statement.emplace(Lease::of(conn, key));
    sqlite3_stmt* query = statement->get();
    // A text with no result columns, such as an INSERT or a CREATE, is refused before anything is
    // bound or stepped.
    if (sqlite3_column_count(query) == 0)
        throw DaoError(QStringLiteral("O comando não devolve registros.\n") + sql);
    bindAll(db, query, params, sql);
    bool more = step(db, query);
    std::shared_ptr<Shape> shape = statement->shape();
    if (!shape) {
        // The leased text differs from sql only when the rewrite with the rowid in front was used,
        // which tells Shape::of that column 0 is the rowid.
        shape = Shape::of(db, query, statement->sql() != sql);
        statement->keep(shape);
    }

    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = d->conn;
    impl->shape = std::move(shape);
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

bool Recordset::isOpen() const
{
    return d != nullptr;
}

void Recordset::Close()
{
    d.reset();
}

// An empty set is at EOF too, since pos 0 equals count 0.
bool Recordset::IsEOF() const
{
    return !d || d->pos >= d->count();
}

bool Recordset::IsBOF() const
{
    // An empty set is also at BOF, so it reports both BOF and EOF.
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

// From the last row this reaches EOF without error; only a move from EOF throws. From BOF it goes
// to row 0.
void Recordset::MoveNext()
{
    Impl& r = open(d);
    r.cancelEdit();
    if (r.pos >= r.count())
        throw DaoError(noCurrentRecord);
    ++r.pos;
}

// From row 0 this reaches BOF (-1); from EOF it goes to the last row.
void Recordset::MovePrevious()
{
    Impl& r = open(d);
    r.cancelEdit();
    if (r.pos < 0 || r.rows.empty())
        throw DaoError(noCurrentRecord);
    --r.pos;
}

// Needs a current row, and the result is clamped. Example: 5 rows at 3, Move(10) gives 5 (EOF) and
// Move(-10) gives -1 (BOF).
void Recordset::Move(int rows)
{
    Impl& r = open(d);
    r.cancelEdit();
    if (!r.current())
        throw DaoError(noCurrentRecord);
    r.pos = std::clamp(r.pos + rows, -1, r.count());
}

// Query order, without the rowid column; empty for a closed set.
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
    // During an edit the buffer is returned even with no current row, as after AddNew.
    if (r.mode != EditMode::None)
        return r.buffer[index];
    if (!r.current())
        throw DaoError(noCurrentRecord);
    return r.row(r.pos).values[index];
}

// Reads any row by its index without moving and without looking at the edit buffer.
QVariant Recordset::valueAt(int row, const QString& name) const
{
    const Impl& r = open(d);
    const int index = r.field(name);
    if (row < 0 || row >= r.count())
        throw DaoError(noCurrentRecord);
    return r.row(row).values[index];
}

void Recordset::SetField(const QString& name, const QVariant& value)
{
    Impl& r = open(d);
    const int index = r.field(name);
    if (r.mode == EditMode::None)
        throw DaoError(QStringLiteral("Use AddNew ou Edit antes de alterar o campo %1.").arg(name));
    // The value is stored as the column's kind stores it before comparing. Example: 10.004 into a
    // Currency field holding 10.0 rounds to 10.0, so it is no change.
    const QVariant stored = forColumn(value, r.columns()[index].kind);
    r.buffer[index] = stored;
    // In AddNew every field set is written, even with its default. The short circuit matters: in
    // AddNew pos need not be a row.
    r.dirty[index] = r.mode == EditMode::AddNew || !sameValue(stored, r.row(r.pos).values[index]);
}

void Recordset::FindFirst(const QString& field, const QVariant& value)
{
    const int index = open(d).field(field);
    // findFrom moves pos to each candidate before calling this, so it reads the candidate's value.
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
    // Moves pos across the rows so that the predicate sees each candidate as the current record.
    // max keeps FindNext from BOF at row 0.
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
    // From EOF, pos + 1 passes count, so nothing is searched and noMatch is set.
    findFrom(*this, r, r.pos + 1, match);
}

bool Recordset::NoMatch() const
{
    return d && d->noMatch;
}

void Recordset::AddNew()
{
    Impl& r = open(d);
    r.requireUpdatable();
    // Called only for its check, so a closed database is reported when the edit starts.
    r.db();
    r.mode = EditMode::AddNew;
    // The position is kept; Update appends the new row and moves to it.
    r.buffer.clear();
    // Yes/No fields start as No, the others as Null, as the table's defaults.
    for (const Column& column : r.columns())
        r.buffer << (column.kind == Kind::YesNo ? QVariant(false) : QVariant());
    r.dirty.assign(r.columns().size(), false);
}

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

// The buffer becomes the row in memory, marked written, so its next read fetches what the table
// holds. An AddNew with no field set writes DEFAULT VALUES (see Shape::write).
void Recordset::Update()
{
    Impl& r = open(d);
    if (r.mode == EditMode::None)
        throw DaoError(QStringLiteral("Update sem AddNew ou Edit."));
    sqlite3* db = r.db();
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
        r.rows.push_back(std::move(written));
        // The new row goes to the end of the set and becomes current, whatever order the query
        // had.
        r.pos = r.count() - 1;
    } else {
        written.rowid = r.rows[r.pos].rowid;
        // With nothing changed no UPDATE runs, but the row is still marked written and is reread
        // on its next read.
        if (std::find(r.dirty.begin(), r.dirty.end(), true) != r.dirty.end()) {
            const Lease statement = Lease::of(*r.conn, r.shape->write(false, r.dirty));
            // bindWritten returns the index after the last field, where the rowid of the WHERE
            // goes.
            bindValue(db, statement.get(), r.bindWritten(statement.get()), written.rowid);
            step(db, statement.get());
            // No change means no row has that rowid any more. The throw comes before cancelEdit,
            // so the edit and its buffer remain.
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

void Recordset::Delete()
{
    Impl& r = open(d);
    r.requireUpdatable();
    sqlite3* db = r.db();
    r.cancelEdit();
    if (!r.current())
        throw DaoError(noCurrentRecord);
    // Prepared on each call, not taken from the statement cache.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(quoted(r.table()));
    Statement statement = prepare(db, sql);
    bindValue(db, statement.get(), 1, r.rows[r.pos].rowid);
    step(db, statement.get());
    // After the erase, pos points at the next row, or at EOF when the last row was deleted.
    r.rows.erase(r.rows.begin() + r.pos);
}

qint64 Recordset::lastInsertId() const
{
    return d ? d->lastInsertId : 0;
}

bool Recordset::updatable() const
{
    return d && !d->table().isEmpty();
}

}  // namespace dao
