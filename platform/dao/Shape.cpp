// A record set's query as the data layer sees it: whether its rows can be
// traced back to one table, the columns it reads, and the statements that
// write a row back.
#include "platform/dao/Internal.h"

namespace dao::detail {

bool startsWithWord(const QString& text, const QString& word)
{
    if (!text.startsWith(word, Qt::CaseInsensitive))
        return false;
    return text.size() == word.size() || !(text.at(word.size()).isLetterOrNumber() || text.at(word.size()) == '_');
}

namespace {

// The words of a statement outside quotes and brackets, in capitals.
QStringList wordsOf(const QString& sql)
{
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

}  // namespace

// Gives the statement an extra first column with the rowid, or an empty
// text when its rows cannot be traced back to rows of one table.
QString withRowid(const QString& sql)
{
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

namespace {

std::vector<Column> describe(sqlite3* db, sqlite3_stmt* statement, int first)
{
    std::vector<Column> columns;
    for (int i = first; i < sqlite3_column_count(statement); ++i) {
        Column column;
        column.name = QString::fromUtf8(sqlite3_column_name(statement, i));
        column.table = QString::fromUtf8(sqlite3_column_table_name(statement, i));
        column.origin = QString::fromUtf8(sqlite3_column_origin_name(statement, i));
        column.kind = kindOf(sqlite3_column_decltype(statement, i));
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

}  // namespace

// The single table every column of an updatable statement comes from.
QString baseTable(sqlite3_stmt* statement)
{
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

std::shared_ptr<Shape> Shape::of(sqlite3* db, sqlite3_stmt* statement, bool rowidFirst)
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

void Shape::index()
{
    // A name goes to its first column. A field is also known as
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
int Shape::find(const QString& name) const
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
        if (!columns[i].table.isEmpty() && (columns[i].table + '.' + columns[i].origin).toCaseFolded() == key)
            return i;
    }
    return -1;
}

// INSERT or UPDATE of the fields marked; an UPDATE takes the rowid after
// the fields.
const SqlKey& Shape::write(bool insert, const std::vector<bool>& fields)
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
    return known.emplace(fields, SqlKey(sql)).first->second;
}

// A row of the statement: the rowid, when it has one, and the fields.
Row Shape::row(sqlite3_stmt* statement) const
{
    Row row;
    if (first)
        row.rowid = sqlite3_column_int64(statement, 0);
    row.values.reserve(int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i)
        row.values.append(readValue(statement, i + first, columns[i].kind));
    return row;
}

}  // namespace dao::detail
