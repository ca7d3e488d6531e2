// Database: opening a file of ours with its folder's lock, running
// statements and transactions. Its record sets open in Recordset.cpp.
#include "platform/dao/Internal.h"

#include "platform/sys/Sys.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace dao {

using namespace detail;

namespace {

constexpr int busyTimeoutMs = 5000;

}  // namespace

Database::Database() = default;
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

namespace detail {

sqlite3* openHandle(const std::shared_ptr<Connection>& conn)
{
    if (!conn || !conn->db)
        throw DaoError(closedDatabase, SQLITE_MISUSE);
    return conn->db.get();
}

}  // namespace detail

Database Database::OpenDatabase(const QString& path, bool exclusive, bool readOnly)
{
    const QString real = sys::findFile(path);
    if (real.isEmpty() || !QFileInfo(real).isFile())
        throw DaoError(QStringLiteral("O arquivo %1 não foi encontrado.").arg(path));
    // What a copy cut off at its start or a crash on creation leaves; SQLite
    // would take it for a new, empty database.
    if (QFileInfo(real).size() == 0)
        throw DaoDamaged(real, QStringLiteral("o arquivo está vazio (0 bytes)."), SQLITE_NOTADB);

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
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &probe, nullptr);
        Statement statement(probe);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(probe);
        if (isBusy(rc))
            throw DaoInUse(locked, rc);
        if ((rc & 0xFF) == SQLITE_NOTADB)
            throw DaoError(foreign, rc);
        // Found but unreadable: a copy cut short, or a header that claims
        // more pages than the file holds. Damaged, not missing.
        if ((rc & 0xFF) == SQLITE_CORRUPT)
            throw DaoDamaged(real, QStringLiteral("o arquivo está incompleto ou corrompido e não pode ser lido."), rc);
        if (rc != SQLITE_ROW)
            throw DaoError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                               .arg(real, QString::fromUtf8(sqlite3_errmsg(db))),
                           rc);
        if (sqlite3_column_int(probe, 0) != sqlite::applicationId)
            throw DaoError(foreign, SQLITE_NOTADB);
    }

    // Only a file of ours brings the folder's lock file into being.
    conn->lock.emplace(QFileInfo(real).absolutePath(),
                       exclusive ? FolderLock::Mode::Exclusive : FolderLock::Mode::Shared);

    try {
        // The data folder may be a network share: no WAL there.
        if (!readOnly)
            exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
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

bool Database::readOnly() const
{
    if (!isOpen())
        return false;
    const QString folder = QFileInfo(d->conn->path).absolutePath();
    return d->conn->readOnly || sqlite3_db_readonly(d->conn->db.get(), "main") == 1
           || ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
}

void Database::Close()
{
    if (d)
        d->close();
}

sqlite3* Database::handle() const
{
    return isOpen() ? d->conn->db.get() : nullptr;
}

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

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    const Lease statement = Lease::of(*d->conn, sql);
    bindAll(db, statement.get(), params, sql);
    if (!step(db, statement.get()) || sqlite3_column_count(statement.get()) == 0)
        return {};
    return readValue(statement.get(), 0, kindOf(sqlite3_column_decltype(statement.get(), 0)));
}

void Database::BeginTrans()
{
    sqlite3* db = openHandle(d ? d->conn : nullptr);
    if (!sqlite3_get_autocommit(db))
        throw DaoError(QStringLiteral("Já existe uma transação em andamento."));
    // IMMEDIATE: a second writer waits for the lock here, not halfway through.
    exec(db, d->conn->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
}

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

}  // namespace dao
