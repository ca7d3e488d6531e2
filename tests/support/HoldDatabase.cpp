// Stands for another workstation in tests: opens the database named on the
// command line as the program does, says "open", and keeps it open until its
// standard input closes. A second argument says what it does meanwhile:
// "alone" holds the database (and its folder) exclusively, as a backup or a
// restore does; "writing" is halfway through a long write, its changes
// partly in the file and the old pages in the journal, when it says "open",
// so that a test can kill it there as a crash would; "wal" is an outside
// program (a database browser) that switched the file to a write-ahead log
// and wrote to it, its changes still in the log when it says "open".
#include "platform/dao/Dao.h"
#include "platform/dao/DaoSqlite.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    const std::string mode = argc == 3 ? argv[2] : "";
    if (mode == "wal") {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(argv[1], &raw, SQLITE_OPEN_READWRITE, nullptr);
        dao::sqlite::Handle handle(raw);
        const char* const write = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                                  "INSERT INTO Temporario (Campo_Memo1) "
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                  "SELECT printf('%0500d', i) FROM n;"
                                  "UPDATE Funcionarios SET Nome = 'escrito no log';";
        if (rc != SQLITE_OK || dao::sqlite::installExtensions(raw) != SQLITE_OK
            || sqlite3_exec(raw, write, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::cout << "refused: " << sqlite3_errmsg(raw) << std::endl;
            return 1;
        }
        std::cout << "open" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    try {
        dao::Database db = dao::Database::OpenDatabase(QString::fromLocal8Bit(argv[1]), mode == "alone");
        if (mode == "writing") {
            // A small page cache spills the changes into the file before the commit.
            sqlite3* handle = db.handle();
            const char* const write = "PRAGMA cache_size = 4; BEGIN;"
                                      "INSERT INTO Temporario (Campo_Memo1) "
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                      "SELECT printf('%0500d', i) FROM n;"
                                      "UPDATE Funcionarios SET Nome = 'escrito pela metade';";
            if (sqlite3_exec(handle, write, nullptr, nullptr, nullptr) != SQLITE_OK) {
                std::cout << "refused: " << sqlite3_errmsg(handle) << std::endl;
                return 1;
            }
        }
        std::cout << "open" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const dao::DaoError& error) {
        std::cout << "refused: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
