// Command: one prepared statement run many times with new values, its rows
// read as they come, for batches that go through thousands of rows.
#include "platform/dao/Internal.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dao {

using namespace detail;

namespace {

// Texts looked up by their bytes, without making a string to ask.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace

struct Command::Impl {
    std::shared_ptr<Connection> conn;  // outlives the statement below
    std::optional<Lease> statement;
    std::shared_ptr<Shape> shape;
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

    void restart()
    {
        if (started) {
            sqlite3_reset(get());
            started = false;
        }
    }

    // The shared string of a short text column of the current row; null for
    // a long text, or when too many different texts were seen to keep more.
    const QString* sharedText(int column, sqlite3_value* stored)
    {
        constexpr int shortText = 16;
        constexpr std::size_t mostTexts = 4096;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
        const int size = sqlite3_value_bytes(stored);
        if (size > shortText)
            return nullptr;
        const std::string_view key(text, std::size_t(size));
        if (lastText.empty())
            lastText.resize(shape->columns.size());
        if (const auto* last = lastText[column]; last && last->first == key)
            return &last->second;
        auto known = texts.find(key);
        if (known == texts.end()) {
            if (texts.size() >= mostTexts)
                return nullptr;
            known = texts.emplace(std::string(key), readValue(get(), column, shape->columns[column].kind).toString())
                        .first;
        }
        lastText[column] = &*known;
        return &known->second;
    }

    // The declared kind of a column of the current row, once the column and
    // the connection are known to be there.
    Kind checked(int column) const
    {
        db();
        if (column < 0 || column >= int(shape->columns.size())) [[unlikely]]
            noColumn(column);
        return shape->columns[column].kind;
    }

    [[noreturn, gnu::cold, gnu::noinline]] static void noColumn(int column)
    {
        throw DaoError(QStringLiteral("O campo %1 não existe neste conjunto de registros.").arg(column));
    }

    // The column of the current row as SQLite holds it, read with the
    // sqlite3_value functions: one call into the statement instead of one
    // per question. The connection runs without a mutex, so the value
    // needs no protection.
    sqlite3_value* stored(int column) const { return sqlite3_column_value(get(), column); }
};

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

void Command::bind(const QVariantList& params)
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.restart();
    sqlite3_clear_bindings(c.get());
    bindAll(db, c.get(), params, c.statement->sql());
}

void Command::bind(int index, const QVariant& value)
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.restart();
    bindValue(db, c.get(), index, value);
}

void Command::bindNumber(int index, std::optional<double> value)
{
    Impl& c = open(d);
    sqlite3* db = c.db();
    c.restart();
    const int rc = value ? sqlite3_bind_double(c.get(), index, *value) : sqlite3_bind_null(c.get(), index);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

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

QVariant Command::value(int column) const
{
    Impl& c = open(d);
    const Kind kind = c.checked(column);
    sqlite3_value* stored = c.stored(column);
    if (sqlite3_value_type(stored) != SQLITE_TEXT || kind == Kind::Date)
        return readValue(c.get(), column, kind);
    if (const QString* text = c.sharedText(column, stored))
        return *text;
    return readValue(c.get(), column, kind);
}

std::optional<double> Command::number(int column) const
{
    const Impl& c = open(d);
    const Kind kind = c.checked(column);
    sqlite3_value* stored = c.stored(column);
    const int type = sqlite3_value_type(stored);
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type == SQLITE_FLOAT && kind != Kind::YesNo)
        return sqlite3_value_double(stored);
    if (type == SQLITE_INTEGER && kind != Kind::YesNo && kind != Kind::Integer)
        return double(sqlite3_value_int64(stored));
    return value(column).toDouble();
}

std::optional<int> Command::whole(int column) const
{
    const Impl& c = open(d);
    const Kind kind = c.checked(column);
    sqlite3_value* stored = c.stored(column);
    const int type = sqlite3_value_type(stored);
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type == SQLITE_INTEGER && (kind == Kind::Integer || kind == Kind::Long))
        return int(sqlite3_value_int64(stored));
    return value(column).toInt();
}

QString Command::text(int column) const
{
    Impl& c = open(d);
    const Kind kind = c.checked(column);
    sqlite3_value* stored = c.stored(column);
    const int type = sqlite3_value_type(stored);
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_TEXT && kind != Kind::Date) {
        if (const QString* text = c.sharedText(column, stored))
            return *text;
    }
    return value(column).toString();
}

QDate Command::date(int column) const
{
    Impl& c = open(d);
    const Kind kind = c.checked(column);
    sqlite3_value* stored = c.stored(column);
    if (sqlite3_value_type(stored) == SQLITE_TEXT && kind == Kind::Date) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
        if (const std::optional<QDate> date = dateFromStoredIso(text, sqlite3_value_bytes(stored)))
            return *date;
    }
    return value(column).toDate();
}

qint64 Command::integer(int column) const
{
    const Impl& c = open(d);
    c.checked(column);
    return sqlite3_value_int64(c.stored(column));
}

}  // namespace dao
