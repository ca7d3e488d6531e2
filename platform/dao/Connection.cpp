// The connection's statements: preparing and running them, and the errors
// they throw. The connection itself and its statement cache are in
// Internal.h, where every file of the data layer sees them.
#include "platform/dao/Internal.h"

#include <cctype>

namespace dao {

// The message is kept both as the std::runtime_error text and as a QString, with the SQLite result
// code beside it.
DaoError::DaoError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

// The low byte is SQLite's primary code, so every extended code of the listed ones counts too; a
// constraint failure, for example, returns false.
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

// True only for a file SQLite does not recognize as a database, under any extended code.
bool DaoError::notOurs() const
{
    return (m_code & 0xFF) == SQLITE_NOTADB;
}

QString damageText(const QString& file, const QString& cause)
{
    return QStringLiteral("O arquivo %1 está danificado:\r%2").arg(file, cause);
}

// The damage text followed by the advice to restore a backup; \r separates the lines.
QString damagedText(const QString& file, const QString& cause)
{
    return damageText(file, cause) +
           QStringLiteral("\r\rRecupere uma cópia de segurança (Sistema > Recuperar Cópia de Segurança).");
}

DaoDamaged::DaoDamaged(const QString& file, const QString& cause, int code)
    : DaoError(damagedText(file, cause), code), m_file(file), m_cause(cause)
{
}

namespace detail {

namespace {

bool isDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Why SQLite refused a write as read-only, in the user's words.
QString readOnlyCause(int rc)
{
    // Only the exact extended code SQLITE_READONLY_DBMOVED gets the moved-file text; every other
    // read-only code gets the permission text.
    if (rc == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("O arquivo foi movido ou apagado depois de aberto.");
    return QStringLiteral("O arquivo, ou a pasta onde ele está, não permite gravação.");
}

}  // namespace

const QString closedDatabase = QStringLiteral("O banco de dados não está aberto.");

// Damage is thrown first, with the file name and SQLite's reason. Otherwise the generic text is
// replaced for read-only and then, in turn, for busy; the statement is appended; and the exception
// class follows the code: busy or locked, read-only, or plain.
[[noreturn]] void fail(sqlite3* db, int rc, const QString& sql)
{
    // Damage says which file and why, never the statement that met it.
    if (isDamage(rc))
        throw DaoDamaged(QString::fromUtf8(sqlite3_db_filename(db, "main")), QString::fromUtf8(sqlite3_errmsg(db)),
                         rc);
    QString message = QStringLiteral("Erro no banco de dados: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    if ((rc & 0xFF) == SQLITE_READONLY)
        message = readOnlyCause(rc);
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

// True for an empty tail as well.
bool onlySeparators(const char* tail)
{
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
    // SQLite compiles only the first statement of the text; tail points just past it.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        fail(db, rc, sql);
    // Text that holds only spaces or comments prepares with SQLITE_OK and no statement.
    if (!statement)
        throw DaoError(QStringLiteral("Comando SQL vazio."));
    // Anything but semicolons and spaces after the first statement means a second statement, which
    // is refused rather than silently left unrun.
    if (tail && !onlySeparators(tail))
        throw DaoError(QStringLiteral("Só um comando SQL pode ser executado de cada vez.\n") + sql.trimmed());
    return statement;
}

// Steps to the end, dropping any rows the statement returns.
void exec(sqlite3* db, const QString& sql)
{
    Statement statement = prepare(db, sql);
    while (step(db, statement.get())) {
    }
}

}  // namespace detail
}  // namespace dao
