// What the data layer and the database build tool share below the Dao.h
// API: owned SQLite handles, the stamp that marks our files, and the
// collation and the functions (Val, DateValue...) every connection must have.
#pragma once

#include <sqlite3.h>

#include <memory>

namespace dao::sqlite {

struct CloseDatabase {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Handle = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// PRAGMA application_id of every file the build makes ("ORVN"); a file
// without it is not opened.
inline constexpr int applicationId = 0x4F52564E;
// PRAGMA user_version: the schema scripts' version.
inline constexpr int schemaVersion = 1;

// Registers the PTBR collation and the functions Month, Year, DateValue,
// Val, IsNumeric and UCase. Returns an SQLite result code.
int installExtensions(sqlite3* db);

}  // namespace dao::sqlite
