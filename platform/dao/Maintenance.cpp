// Repair and compaction of a database file, each with the folder to itself,
// and the checks of a file: whole (SQLite's integrity check) and holding
// the tables its schema script makes. Also where a file's journal lies.
#include "platform/dao/Internal.h"

#include "platform/sys/Sys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace dao {

using namespace detail;

namespace {

// What SQLite's integrity check finds wrong; empty when the file is whole.
QStringList integrityProblems(sqlite3* db)
{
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

void RepairDatabase(const QString& path)
{
    Database database = Database::OpenDatabase(path, true);
    checkWhole(database);
}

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
        if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0)
            throw DaoError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(to));
        copy.setPermissions(QFile::permissions(database.path()));
        copy.close();
        checkWhole(to);
    } catch (...) {
        database.Close();
        discard();
        throw;
    }
    database.Close();
}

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

}  // namespace dao
