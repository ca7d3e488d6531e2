// Repair and compaction of a database file, each with the folder to itself,
// and the checks of a file: whole (SQLite's integrity check) and holding
// the tables and indexes its schema script makes. Also where a file's
// journals lie.
#include "platform/dao/Internal.h"

#include "platform/sys/Sys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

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

QStringList journalsOf(const QString& path)
{
    // SQLite follows a link to the file and keeps these beside it.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString file = real.isEmpty() ? path : real;
    // The log's index (-shm) is not played into the file, and SQLite makes
    // it again when it finds it stale.
    return {file + QStringLiteral("-journal"), file + QStringLiteral("-wal")};
}

namespace {

// A table or an index as the database defines it.
struct Definition {
    QString type;
    QString name;
    QString table;  // the table an index is on; a table's own name
    QString sql;    // blanks and case aside
    QStringList columns;
};
// By their case-folded names.
using Definitions = QHash<QString, Definition>;

QString textAt(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// One blank where there are any, none beside punctuation, and one case:
// "Nome TEXT (40)" and "nome text(40)" are one definition.
QString normalised(const QString& sql)
{
    QString text = sql.simplified().toCaseFolded();
    static const QRegularExpression beside(QStringLiteral(" ?([(),;]) ?"));
    text.replace(beside, QStringLiteral("\\1"));
    return text;
}

Definitions definitionsOf(sqlite3* db)
{
    Definitions definitions;
    // Indexes SQLite makes for a table's own constraints have no text: the
    // table's text holds those constraints. The only objects of SQLite's own
    // that have text are these tables, by their exact names. A name that
    // merely starts with SQLite's prefix proves nothing: a write to the
    // schema table gives an index any name.
    Statement objects = prepare(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                   "WHERE type IN ('table', 'index') AND sql IS NOT NULL "
                                                   "AND NOT (type = 'table' AND name IN ('sqlite_sequence', "
                                                   "'sqlite_stat1', 'sqlite_stat2', 'sqlite_stat3', 'sqlite_stat4'))"));
    while (step(db, objects.get())) {
        Definition definition{textAt(objects.get(), 0), textAt(objects.get(), 1), textAt(objects.get(), 2),
                              normalised(textAt(objects.get(), 3)), {}};
        if (definition.type == QLatin1String("table")) {
            Statement info = prepare(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
            bindValue(db, info.get(), 1, definition.name);
            while (step(db, info.get()))
                definition.columns << textAt(info.get(), 0);
        }
        definitions.insert(definition.name.toCaseFolded(), definition);
    }
    return definitions;
}

// The tables and indexes a script makes, worked out once per script.
const Definitions& scriptDefinitions(const QString& script)
{
    static QHash<QString, Definitions> known;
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
    return *known.insert(script, definitionsOf(db.get()));
}

QString tableProblem(const Definition& expected, const Definition* present)
{
    if (!present || present->type != expected.type)
        return QStringLiteral("falta a tabela %1.").arg(expected.name);
    QStringList missing;
    for (const QString& column : expected.columns) {
        if (!present->columns.contains(column, Qt::CaseInsensitive))
            missing << column;
    }
    if (!missing.isEmpty())
        return QStringLiteral("faltam na tabela %1 os campos %2.").arg(expected.name, missing.join(QStringLiteral(", ")));
    if (present->sql != expected.sql)
        return QStringLiteral("a tabela %1 não tem a definição do sistema (campos, tipos ou restrições alterados).")
            .arg(expected.name);
    return {};
}

QString indexProblem(const Definition& expected, const Definition* present)
{
    if (!present || present->type != expected.type)
        return QStringLiteral("falta o índice %1 da tabela %2.").arg(expected.name, expected.table);
    if (present->sql != expected.sql)
        return QStringLiteral("o índice %1 da tabela %2 não tem a definição do sistema.").arg(expected.name, expected.table);
    return {};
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
    const Definitions& expected = scriptDefinitions(schemaScript);
    const Definitions present = definitionsOf(db);
    QStringList names = expected.keys();
    names.sort();
    // Tables first: a table that is missing says more than its indexes.
    for (const bool tables : {true, false}) {
        for (const QString& key : names) {
            const Definition definition = expected.value(key);
            if ((definition.type == QLatin1String("table")) != tables)
                continue;
            const auto it = present.constFind(key);
            const Definition* found = it == present.constEnd() ? nullptr : &*it;
            const QString problem = tables ? tableProblem(definition, found) : indexProblem(definition, found);
            if (!problem.isEmpty())
                return problem;
        }
    }
    // An index of its own on one of our tables changes what a write does (a
    // unique one refuses rows the system takes).
    QStringList extra;
    for (const Definition& definition : present) {
        if (definition.type == QLatin1String("index") && !expected.contains(definition.name.toCaseFolded()) &&
            expected.contains(definition.table.toCaseFolded()))
            extra << definition.name;
    }
    if (!extra.isEmpty()) {
        extra.sort();
        return QStringLiteral("contém o índice %1, que não faz parte do sistema.").arg(extra.first());
    }
    return {};
}

}  // namespace dao
