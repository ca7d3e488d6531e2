// orvan_mkdb <schema.sql> <out.MDB>
//
// Builds one empty database file of the program folder from its schema
// script: a new file, the script run on a connection that has the PTBR
// collation and the functions the statements use (Val, DateValue...), and the stamp that OpenDatabase checks.
// The file is written under a temporary name and renamed at the end, so a
// failed script leaves no half-made database behind.
#include "platform/dao/DaoSqlite.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

using dao::sqlite::Handle;
using dao::sqlite::Statement;

int lineAt(const QByteArray& script, const char* position)
{
    return 1 + int(std::count(script.constData(), position, '\n'));
}

bool blank(const char* text)
{
    for (; *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    }
    return true;
}

// Runs every statement of the script; on failure names its line.
bool runScript(sqlite3* db, const QByteArray& script, const QString& name)
{
    const char* next = script.constData();
    while (*next && !blank(next)) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, next, -1, &raw, &tail);
        Statement statement(raw);
        if (rc == SQLITE_OK && statement) {
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "orvan_mkdb: %s:%d: %s\n", qPrintable(name), lineAt(script, next),
                         sqlite3_errmsg(db));
            return false;
        }
        next = tail;
    }
    return true;
}

bool run(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "orvan_mkdb: %s: %s\n", sql, sqlite3_errmsg(db));
    return false;
}

bool build(const QString& schemaPath, const QString& outPath)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orvan_mkdb: cannot read %s\n", qPrintable(schemaPath));
        return false;
    }
    const QByteArray script = schema.readAll();

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(outPath.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "orvan_mkdb: cannot create %s: %s\n", qPrintable(outPath),
                     raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return false;
    }
    if (dao::sqlite::installExtensions(db.get()) != SQLITE_OK) {
        std::fprintf(stderr, "orvan_mkdb: %s\n", sqlite3_errmsg(db.get()));
        return false;
    }
    const QByteArray stamp = QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                                 .arg(dao::sqlite::applicationId)
                                 .arg(dao::sqlite::schemaVersion)
                                 .toUtf8();
    return run(db.get(), "PRAGMA journal_mode = DELETE; BEGIN;")
        && runScript(db.get(), script, schemaPath)
        && run(db.get(), stamp.constData())
        && run(db.get(), "COMMIT;");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvan_mkdb <schema.sql> <out.MDB>\n");
        return 2;
    }
    const QString schemaPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    if (QFile::exists(outPath)) {
        std::fprintf(stderr, "orvan_mkdb: %s already exists\n", qPrintable(outPath));
        return 1;
    }
    const QString temporary = outPath + QStringLiteral(".tmp");
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    if (!build(schemaPath, temporary) || !QFile::rename(temporary, outPath)) {
        QFile::remove(temporary);
        std::fprintf(stderr, "orvan_mkdb: %s not made\n", qPrintable(outPath));
        return 1;
    }
    return 0;
}
