// The database layer of the programs, over SQLite.
//
// Files keep their .MDB names (DADOS32.MDB, LOGON32.MDB...) but hold SQLite
// databases made by the build from the schema scripts in data/. Values are
// QVariant: a Null field is an invalid QVariant, never 0 or "". A record set
// is read into memory when it opens; its writes go back row by row through
// the rowid, so no SQLite statement stays open while a window waits.
//
// Every failure throws DaoError, whose message can be shown to the user.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;

namespace dao {

class DaoError : public std::runtime_error {
public:
    // code: SQLite's result code when the failure came from it, 0 otherwise.
    explicit DaoError(const QString& message, int code = 0);
    QString message() const { return m_message; }
    int code() const { return m_code; }
    // The cause lies with the file, the disk or the connection (full,
    // read-only, in use, damaged, closed), not with the rows at hand: the
    // same work on other rows would fail alike.
    bool failsEveryRow() const;
    // The file is there and could be read, but holds no database of ours
    // (another program's database, or no database at all).
    bool notOurs() const;

private:
    QString m_message;
    int m_code = 0;
};

// Refused because another user has the file or its folder open.
class DaoInUse : public DaoError {
public:
    using DaoError::DaoError;
};

// What the user is told of a damaged file: its name, the cause, and the way
// back (restoring a backup).
QString damagedText(const QString& file, const QString& cause);
// The same without the way back, for a file that no backup holds.
QString damageText(const QString& file, const QString& cause);

// The file is damaged (or holds what none of our files holds): file() names
// it, cause() says what is wrong in a few lines; the message is damagedText.
class DaoDamaged : public DaoError {
public:
    DaoDamaged(const QString& file, const QString& cause, int code = 0);
    QString file() const { return m_file; }
    QString cause() const { return m_cause; }

private:
    QString m_file;
    QString m_cause;
};

// A write refused because the file, or its folder, cannot be written.
class DaoReadOnly : public DaoError {
public:
    using DaoError::DaoError;
};

// The lock of the databases of one folder, across processes and
// workstations. Every open database holds its folder's lock shared; an
// exclusive lock is refused (DaoInUse) while any other database of the
// folder is open, in this process too, and keeps other processes from
// opening one meanwhile. Databases this process opens in the folder while it
// holds the lock alone are part of that work and are let in.
class FolderLock {
public:
    enum class Mode { Shared, Exclusive };

    explicit FolderLock(const QString& folder, Mode mode = Mode::Exclusive);
    ~FolderLock();
    FolderLock(FolderLock&&) noexcept;
    FolderLock& operator=(FolderLock&&) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    void release();

    // True when another process holds the folder's lock alone (a backup, a
    // restore); asks without waiting and makes no lock file.
    static bool heldAloneElsewhere(const QString& folder);

    // The lock file every workstation meets in the folder.
    static const QString fileName;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

enum class RecordsetType {
    Table,    // a whole table, updatable
    Dynaset,  // a query on one table, updatable
    Snapshot  // read-only copy of any query
};

class Recordset;
class Command;

// One open database file. Move-only; closing twice is harmless.
class Database {
public:
    Database();
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file (never creates one). Fails on a missing file, a
    // file that is not one of ours, or a file locked by another program; an
    // empty file (0 bytes), or one that cannot be read as a database (cut
    // short, corrupt), is a damaged one (DaoDamaged).
    // Holds the folder's lock, shared, or alone when exclusive (DaoInUse when
    // that is refused).
    static Database OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false);

    bool isOpen() const;
    QString path() const;
    void Close();

    // Whether its writes will be refused: opened read-only, or the file or
    // its folder (where the journal goes) cannot be written.
    bool readOnly() const;

    // Runs one statement; '?' placeholders take params in order. Returns the
    // number of rows changed.
    int Execute(const QString& sql, const QVariantList& params = {});

    // sqlOrTable is either a table name (Table type) or a SELECT.
    Recordset OpenRecordset(const QString& sqlOrTable, const QVariantList& params = {},
                            RecordsetType type = RecordsetType::Dynaset);

    // Convenience: first column of the first row, or Null when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool inTransaction() const;

    sqlite3* handle() const;

private:
    friend class Command;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Runs a callable inside a transaction: commit on return, rollback on throw.
template <typename F>
void inTransaction(Database& db, F&& work)
{
    db.BeginTrans();
    try {
        work();
        db.CommitTrans();
    } catch (...) {
        if (db.inTransaction())
            db.Rollback();
        throw;
    }
}

// An in-memory record set. Positioned on the first row after opening (or at
// EOF when empty).
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;
    void Close();

    bool IsEOF() const;
    bool IsBOF() const;
    int RecordCount() const;
    int position() const;  // 0-based index of the current row

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);

    // Field names of the record set, in query order (without the rowid).
    QStringList fieldNames() const;
    bool hasField(const QString& name) const;

    // Field value of the current row, by name without regard to case.
    // While editing (AddNew/Edit) it reads the edit buffer.
    QVariant Fields(const QString& name) const;
    QVariant Fields(int index) const;
    // The stored value of a field in any row (0-based), without moving; for
    // grids that show the whole record set.
    QVariant valueAt(int row, const QString& name) const;
    void SetField(const QString& name, const QVariant& value);

    // FindFirst/FindNext without a criteria text: either a field that
    // must equal a value (texts compare as the pt-BR collation does), or a
    // predicate on the record set positioned on each candidate row.
    void FindFirst(const QString& field, const QVariant& value);
    void FindNext(const QString& field, const QVariant& value);
    void FindFirst(const std::function<bool(const Recordset&)>& match);
    void FindNext(const std::function<bool(const Recordset&)>& match);
    bool NoMatch() const;

    void AddNew();
    void Edit();
    // Writes the edit buffer. After an AddNew the record set stays on the
    // new row, with its AutoNumber filled in.
    void Update();
    void CancelUpdate();
    void Delete();  // deletes the current row; the position stays on the next row

    qint64 lastInsertId() const;
    bool updatable() const;

private:
    friend class Database;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A statement a batch runs many times: prepared once (taken from the
// connection's cache and given back to it, reset, at the end), parameters
// bound by number from 1, columns read by number as a record set reads
// them. The short texts a batch reads on every row (clock times, weekday
// names) share one string each instead of being allocated again.
class Command {
public:
    Command(Database& db, const QString& sql);
    ~Command();
    Command(Command&&) noexcept;
    Command& operator=(Command&&) noexcept;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // All the parameters at once, in order; the previous run is forgotten.
    void bind(const QVariantList& params);
    // One parameter; a bind after a run starts the statement afresh and keeps
    // the other parameters as bound.
    void bind(int index, const QVariant& value);
    // A number or Null, without going through a QVariant.
    void bindNumber(int index, std::optional<double> value);
    // Steps once: true on a row, false (and ready to run again) at the end.
    bool next();
    // Runs a statement that returns no rows; the number of rows it changed.
    int execute();
    // Ends a query before its last row, so that it holds nothing meanwhile.
    void reset();

    // A column of the current row: the value, or a whole number as stored.
    QVariant value(int column) const;
    qint64 integer(int column) const;
    // The same as value(column) converted, without a QVariant on the way for
    // the usual storage: nullopt or a null text when the column is Null.
    std::optional<double> number(int column) const;
    std::optional<int> whole(int column) const;
    QString text(int column) const;
    QDate date(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// DBEngine.RepairDatabase. SQLite has nothing to mend: the whole file is
// checked and a damaged one is an error (DaoDamaged). Opening it rolls a
// crashed writer's journal back into it. Needs the folder to itself.
void RepairDatabase(const QString& path);

// DBEngine.CompactDatabase: writes a compacted copy of `from` into `to`,
// which must not exist yet; `from` is left as it was. Both the source and
// the copy are checked whole (DaoDamaged; no copy is left then). The copy is
// on the disk when this returns, and has the source's permissions. Needs
// the folder of `from` to itself.
void CompactDatabase(const QString& from, const QString& to);

// The files SQLite keeps beside a database (the one a symbolic link points
// to) and plays into it at the next open: the rollback journal of a write
// under way, and the write-ahead log an outside program may have switched
// the file to. Left by a writer that died, they belong to that file only.
QStringList journalsOf(const QString& path);

// What makes an open database unlike the one the schema script makes: a
// trigger or a view (our files hold only tables and indexes), a table or an
// index of the script that is missing or defined otherwise (constraints
// included; blanks and case aside), or another index on one of its tables.
// A table the script does not make is let be. Empty when nothing is.
QString schemaProblem(Database& db, const QString& schemaScript);

// Text comparison as the data database does it: case- and accent-insensitive.
int compareText(const QString& a, const QString& b);
// Whether text holds part anywhere, compared the same way; every character of
// part stands for itself (no pattern characters).
bool containsText(const QString& text, const QString& part);

// The statements' Val: the leading number of a text ("12abc" -> 12, "abc" -> 0).
double jetVal(const QString& text);
// The statements' DateValue for dd/MM/yyyy and ISO texts; Null when the text is not a date.
QVariant jetDateValue(const QVariant& value);

}  // namespace dao
