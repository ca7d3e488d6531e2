/*
 * Tests for the dao layer over SQLite data files. For each DaoTest, the fixture copies four empty
 * database files into a fresh temporary folder and opens DADOS32.MDB as db, so every test starts
 * from empty tables and leaves nothing behind. The tests drive Database, Recordset and Command
 * through inserts, edits, finds, transactions, repair and compaction. They check each result both
 * through the layer and with raw SQL through scalar or count. Some tests open the same file a
 * second time, through another Database, a helper or a forked process, to check row-level writes,
 * exclusive opens and folder locks. Tests that need the file closed call db.Close() first.
 */
#include "platform/dao/Dao.h"
#include "tests/support/OtherWorkstation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

using dao::Database;
using dao::DaoDamaged;
using dao::DaoError;
using dao::DaoInUse;
using dao::FolderLock;
using dao::Recordset;
using dao::RecordsetType;

namespace {

// Folder named by a build-time macro that holds the empty databases SetUp copies. The copies let
// tests write freely without touching these files.
const QString programDir = QString::fromUtf8(ORVAN_FIXTURE_DIR);

// Treats only an invalid QVariant as Null. The tests count on the layer returning an invalid
// QVariant for SQL NULL, and read a valid QVariant of any type as a value.
bool isNull(const QVariant& v)
{
    return !v.isValid();
}

// A data folder with fresh copies of the build's empty databases.
class DaoTest : public ::testing::Test {
protected:
    // The ASSERTs stop the test before its body if the folder or a copy fails. QFile::copy does
    // not overwrite, which is fine because the folder is new for each test. Only DADOS32.MDB is
    // left open; the other three files stay closed until a test opens them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB", "LUMBRA.MDB"})
            ASSERT_TRUE(QFile::copy(QDir(programDir).filePath(name), path(name))) << name;
        db = Database::OpenDatabase(path("DADOS32.MDB"));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Inserts a bare day row whose other fields stay at their defaults. A second call with the
    // same employee and day throws DaoError, which the transaction test uses to force a failure.
    void addDay(qint64 employee, const QDate& day, qint64 company = 1)
    {
        db.Execute("INSERT INTO Banco_Horas (Cod_Empresa, Cod_Funcionario, Data) VALUES (?, ?, ?)",
                   {company, employee, day});
    }

    // Converts the first column of the first row with toLongLong, so a Null result reads as 0.
    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return db.scalar(sql, params).toLongLong();
    }

    // Declared before db, so members are destroyed in reverse order: db closes its file before the
    // temporary folder and its files are removed.
    QTemporaryDir dir;
    Database db;
};

TEST_F(DaoTest, NullZeroAndEmptyTextStayApart)
{
    struct Case {
        const char* field;
        QVariant value;
        const char* storedType;
    };
    // Row i gets the date March 1 + i, so the four rows read back at the Order By Data query in
    // the same order as the cases.
    const std::vector<Case> cases = {
        {"Jornada_Padrao", QVariant(), "null"},
        {"Jornada_Padrao", 0.0, "real"},
        {"PP_Entrada", QVariant(), "null"},
        {"PP_Entrada", QString(""), "text"},
    };
    Recordset rs = db.OpenRecordset("Banco_Horas", {}, RecordsetType::Table);
    for (int i = 0; i < int(cases.size()); ++i) {
        rs.AddNew();
        rs.SetField("Cod_Funcionario", 1);
        rs.SetField("Data", QDate(2013, 3, 1 + i));
        // Every field other than the key, the date and the case's field is left unset for the row.
        rs.SetField(cases[i].field, cases[i].value);
        rs.Update();
    }
    Recordset back = db.OpenRecordset("Select * From Banco_Horas Order By Data");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " as " + c.storedType);
        const QVariant read = back.Fields(c.field);
        // Null-ness is compared first, and value and type only for non-Null cases, since an
        // invalid QVariant has no useful type to compare.
        EXPECT_EQ(isNull(read), isNull(c.value));
        if (!isNull(c.value)) {
            EXPECT_EQ(read, c.value);
            EXPECT_EQ(read.typeId(), c.value.typeId());
        }
        // typeof shows SQLite's storage class. 0.0 must be stored as real and "" as text, not
        // merely mapped back by the layer. The row is found by its Data value, read from the set
        // in step with the cases.
        EXPECT_EQ(db.scalar(QStringLiteral("Select typeof(%1) From Banco_Horas Where Data = ?").arg(c.field),
                            {back.Fields("Data")}),
                  QString(c.storedType));
        back.MoveNext();
    }
    // Only the 0.0 row and the "" row match; the Null rows do not compare equal to 0 or ''.
    EXPECT_EQ(count("Select count(*) From Banco_Horas Where Jornada_Padrao = 0"), 1);
    EXPECT_EQ(count("Select count(*) From Banco_Horas Where PP_Entrada = ''"), 1);
}

TEST_F(DaoTest, JetTypesRoundTrip)
{
    Recordset rs = db.OpenRecordset("Funcionarios", {}, RecordsetType::Table);
    rs.AddNew();
    rs.SetField("Cod_Funcionario", 7);
    rs.SetField("Ativo", true);
    rs.SetField("Salario_Mensal", 1234.567);  // Currency keeps two places
    rs.SetField("Carga_Horaria_Mensal", 220);
    rs.Update();
    Recordset day = db.OpenRecordset("Banco_Horas", {}, RecordsetType::Table);
    day.AddNew();
    day.SetField("Cod_Funcionario", 7);
    day.SetField("Data", QDate(2013, 3, 1));
    day.SetField("Folga", true);
    day.Update();

    // Read back through a query rather than the Table set, so the values come from the stored row.
    Recordset f = db.OpenRecordset("Select * From Funcionarios Where Cod_Funcionario = ?", {7});
    EXPECT_EQ(f.Fields("Ativo").typeId(), QMetaType::Bool);
    EXPECT_TRUE(f.Fields("Ativo").toBool());
    // 1234.567 must come back as exactly the double 1234.57, so the two-place rounding happens
    // before storing.
    EXPECT_EQ(f.Fields("Salario_Mensal").toDouble(), 1234.57);
    // The LONG key reads as LongLong, while the INTEGER field Carga_Horaria_Mensal reads as Int.
    EXPECT_EQ(f.Fields("Cod_Funcionario").typeId(), QMetaType::LongLong);
    EXPECT_EQ(f.Fields("Carga_Horaria_Mensal").typeId(), QMetaType::Int);
    // SQLite reads the keyword True as 1, so this finds the stored Yes.
    EXPECT_EQ(count("Select count(*) From Funcionarios Where Ativo = True"), 1);

    Recordset b = db.OpenRecordset("Select * From Banco_Horas");
    EXPECT_EQ(b.Fields("Data"), QVariant(QDate(2013, 3, 1)));
    EXPECT_EQ(b.Fields("Folga"), QVariant(true));
    EXPECT_EQ(b.Fields("Falta"), QVariant(false));  // a Yes/No field defaults to No
    // A bare Data column comes back as a QDate. Concatenating it with '' drops the column's type
    // and yields the stored ISO text, which shows how dates sit in the file.
    EXPECT_EQ(db.scalar("Select Data From Banco_Horas"), QVariant(QDate(2013, 3, 1)));
    EXPECT_EQ(db.scalar("Select Data || '' From Banco_Horas"), QString("2013-03-01"));
    // Folga + Falta is 1 + 0 = 1, so Yes/No values are stored as the integers 1 and 0.
    EXPECT_EQ(count("Select Folga + Falta From Banco_Horas"), 1);
}

TEST_F(DaoTest, WritingTheWrongTypeIsRefused)
{
    struct Case {
        const char* sql;
        QVariantList params;
    };
    // The rows cover text in a LONG key, text in a Currency field, 2 in a Yes/No field, comma
    // decimals in a Double, a day/month/year text date, an impossible ISO date and 40000 in an
    // INTEGER field. The schema must refuse every one.
    const std::vector<Case> cases = {
        {"INSERT INTO Funcionarios (Cod_Funcionario) VALUES (?)", {"abc"}},
        {"INSERT INTO Funcionarios (Cod_Funcionario, Salario_Mensal) VALUES (1, ?)", {"dez"}},
        {"INSERT INTO Funcionarios (Cod_Funcionario, Ativo) VALUES (1, ?)", {2}},
        {"INSERT INTO Banco_Horas (Jornada_Padrao) VALUES (?)", {"8,5"}},
        {"INSERT INTO Banco_Horas (Data) VALUES (?)", {"01/03/2013"}},
        {"INSERT INTO Banco_Horas (Data) VALUES (?)", {"2013-02-30"}},
        {"INSERT INTO Adicionais_HE (Adic_DU_Ate2h) VALUES (?)", {40000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_THROW(db.Execute(c.sql, c.params), DaoError);
    }
    // The sum of both counts being 0 shows that no refused statement left a row in either table.
    EXPECT_EQ(count("Select (Select count(*) From Funcionarios) + (Select count(*) From Banco_Horas)"), 0);

    // Through a record set: the error names the check and the row is not added.
    Recordset rs = db.OpenRecordset("Banco_Horas", {}, RecordsetType::Table);
    rs.AddNew();
    rs.SetField("Jornada_Padrao", "abc");
    try {
        rs.Update();
        FAIL() << "Update accepted a text in a Double field";
    } catch (const DaoError& e) {
        // The message carries SQLite's own CHECK wording, so the refusal comes from a CHECK
        // constraint in the schema.
        EXPECT_TRUE(e.message().contains("CHECK constraint failed")) << qPrintable(e.message());
    }
    // The failed AddNew row is not kept in the set, nor in the table checked below.
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(count("Select count(*) From Banco_Horas"), 0);
}

// Every column of every file has one of our types; typed columns refuse a
// text and take a value of their own type; texts compare as PTBR.
TEST_F(DaoTest, EverySchemaColumnIsTyped)
{
    // Type names the schema may use. TEXT takes any length in parentheses, and every other
    // declared type fails the check.
    static const QRegularExpression known(
        "^(LONG|INTEGER|DOUBLE|CURRENCY|YESNO|DATETIME|TEXT\\([0-9]+\\)|MEMO TEXT)$");
    // Closes the fixture's handle so each file, DADOS32.MDB included, is opened only by the loop's
    // Database.
    db.Close();
    for (const char* file : {"DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB", "LUMBRA.MDB"}) {
        Database d = Database::OpenDatabase(path(file));
        // The whole file's test writes sit in one transaction that Rollback at the end of the file
        // undoes, so no file keeps a test row.
        d.BeginTrans();
        // Skips SQLite's internal tables, whose names start with sqlite.
        Recordset tables = d.OpenRecordset(
            "Select name From sqlite_master Where type = 'table' And name Not Like 'sqlite%'", {},
            RecordsetType::Snapshot);
        for (; !tables.IsEOF(); tables.MoveNext()) {
            const QString table = tables.Fields("name").toString();
            Recordset columns = d.OpenRecordset("Select name, type, pk From pragma_table_info(?)", {table},
                                                RecordsetType::Snapshot);
            QStringList keys;
            // The first pass collects the key columns, which every test insert must fill.
            // MoveFirst then rewinds the same set for the second pass.
            for (; !columns.IsEOF(); columns.MoveNext()) {
                if (columns.Fields("pk").toInt() > 0)
                    keys << columns.Fields("name").toString();
            }
            for (columns.MoveFirst(); !columns.IsEOF(); columns.MoveNext()) {
                const QString name = columns.Fields("name").toString();
                const QString type = columns.Fields("type").toString();
                SCOPED_TRACE(QStringLiteral("%1 %2.%3 %4").arg(file, table, name, type).toStdString());
                EXPECT_TRUE(known.match(type).hasMatch());
                if (type.startsWith("TEXT") || type.startsWith("MEMO")) {
                    // Reads the column's declared collation through SQLite's C API. Text and memo
                    // columns are checked only for PTBR and are not put through the inserts.
                    const char* collation = nullptr;
                    sqlite3_table_column_metadata(d.handle(), "main", table.toUtf8().constData(),
                                                  name.toUtf8().constData(), nullptr, &collation, nullptr,
                                                  nullptr, nullptr);
                    EXPECT_STREQ(collation, "PTBR");
                    continue;
                }
                QStringList others = keys;
                others.removeAll(name);
                // For a table T with keys A and B and a column C, this gives INSERT INTO T (A, B,
                // C) VALUES (1, 1, ?). When C is itself the only key, others is empty and it gives
                // INSERT INTO T (C) VALUES (?).
                const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3?)")
                                        .arg(table, (others + QStringList{name}).join(", "),
                                             QStringLiteral("1, ").repeated(int(others.size())));
                // A DATETIME column takes ISO date text. Every other typed column takes 1, which
                // the test expects LONG, INTEGER, DOUBLE, CURRENCY and YESNO columns to accept.
                const QVariant good = type == "DATETIME" ? QVariant("2013-03-01") : QVariant(1);
                // The savepoint undoes the good insert before the next column. Without it, the
                // next insert into the same table would reuse key 1 and fail as a duplicate.
                d.Execute("SAVEPOINT coluna");
                EXPECT_THROW(d.Execute(sql, {"x"}), DaoError);
                EXPECT_NO_THROW(d.Execute(sql, {good}));
                d.Execute("ROLLBACK TO coluna");
            }
        }
        d.Rollback();
    }
}

TEST_F(DaoTest, MonthRecordHasTheEightSlotsOfEachMeasure)
{
    const QStringList measures = {"Jornada_Diurna", "Jornada_Noturna", "Reducao_Ficta", "Adicional_Noturno",
                                  "Jornada_Realizada", "Jornada_Padrao", "Jornada_Diferenca", "Adic_HE_Ate2h",
                                  "Adic_HE_Acima", "Ajuste", "Saldo"};
    Recordset rs = db.OpenRecordset("Select * From ACUMULADO");
    // 11 measures times the slots 0 to 7 make 88 fields, plus four other fields.
    EXPECT_EQ(rs.fieldNames().size(), 4 + 88);
    for (const QString& m : measures) {
        for (int k = 0; k <= 7; ++k)
            EXPECT_TRUE(rs.hasField(m + QString::number(k))) << qPrintable(m) << k;
    }
    // The empty file ships with one Sistema row whose header and footer texts are empty text, not
    // Null.
    EXPECT_EQ(count("Select count(*) From Sistema Where Cabecalho1 = '' And Rodape2 = ''"), 1);
}

TEST_F(DaoTest, TextsCompareWithoutCaseOrAccents)
{
    const QStringList names = {"Fábio", "dalva", "Zé", "Ébano", "ÁGUA", "álvaro"};
    for (int i = 0; i < names.size(); ++i)
        db.Execute("INSERT INTO Funcionarios (Cod_Funcionario, Nome) VALUES (?, ?)", {i + 1, names[i]});

    QStringList ordered;
    Recordset rs = db.OpenRecordset("Select Nome From Funcionarios Order By Nome");
    for (; !rs.IsEOF(); rs.MoveNext())
        ordered << rs.Fields("Nome").toString();
    // Case and accents are ignored when ordering. ÁGUA folds to agua and álvaro to alvaro, so g
    // before l puts ÁGUA first, and Ébano sorts as ebano between dalva and Fábio.
    EXPECT_EQ(ordered, QStringList({"ÁGUA", "álvaro", "dalva", "Ébano", "Fábio", "Zé"}));

    // Nome is declared with the PTBR collation, so = against an unaccented lower-case parameter
    // still finds the row.
    EXPECT_EQ(db.scalar("Select Nome From Funcionarios Where Nome = ?", {"agua"}), QString("ÁGUA"));
    EXPECT_EQ(db.scalar("Select Nome From Funcionarios Where Nome = ?", {"EBANO"}), QString("Ébano"));
    // The set's FindFirst uses the same comparison as the SQL collation.
    rs.FindFirst("Nome", "fabio");
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields("Nome"), QString("Fábio"));

    struct Case {
        QString a, b;
        int sign;
    };
    // Besides Latin accents, Greek capitals and small letters compare equal, and ω sorts after z.
    const std::vector<Case> cases = {
        {"ÁGUA", "agua", 0},   {"Conceição", "CONCEICAO", 0}, {"Ébano", "Dalva", 1},
        {"Ébano", "Fábio", -1}, {"", "a", -1},                {"Ana", "Ana Maria", -1},
        {"ΩMEGA", "ωmega", 0},  {"Ébano ω", "ebano Ω", 0},     {"ω", "z", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + " / " + c.b).toStdString());
        // The COLLATE on the right operand makes both comparisons use PTBR. The CASE turns the SQL
        // result into -1, 0 or 1 for comparison with compareText.
        const int sql = db.scalar("Select CASE WHEN ? < ? COLLATE PTBR THEN -1 WHEN ? = ? COLLATE PTBR THEN 0 "
                                  "ELSE 1 END",
                                  {c.a, c.b, c.a, c.b})
                            .toInt();
        const int direct = dao::compareText(c.a, c.b);
        // compareText may return any magnitude, so only its sign is compared.
        EXPECT_EQ((direct > 0) - (direct < 0), c.sign);
        EXPECT_EQ(sql, c.sign);
    }
}

TEST_F(DaoTest, JetFunctionsInStatements)
{
    struct Case {
        const char* expression;
        QVariant argument;
        QVariant expected;
    };
    // Val reads the leading number, skipping blanks ("1 2" gives 12), stops at the first other
    // character and gives 0 when nothing is read. IsNumeric accepts comma decimals and dot
    // thousands. DateValue accepts day/month/year or ISO and gives Null for impossible dates. Each
    // of these functions gives Null for Null.
    const std::vector<Case> cases = {
        {"Val(?)", "12abc", 12},
        {"Val(?)", "abc", 0},
        {"Val(?)", " 3", 3},
        {"Val(?)", "1 2", 12},
        {"Val(?)", "-2.5x", -2.5},
        {"Val(?)", "03", 3},
        {"Val(?)", "1e2", 100},
        {"Val(?)", QVariant(), QVariant()},
        {"IsNumeric(?)", "3,5", 1},
        {"IsNumeric(?)", "1.234,5", 1},
        {"IsNumeric(?)", "abc", 0},
        {"IsNumeric(?)", "", 0},
        {"IsNumeric(?)", QVariant(), 0},
        {"IsNumeric(?)", 7, 1},
        {"DateValue(?)", "01/03/2013", "2013-03-01"},
        {"DateValue(?)", "1/3/2013", "2013-03-01"},
        {"DateValue(?)", "2013-03-01", "2013-03-01"},
        {"DateValue(?)", "31/02/2013", QVariant()},
        {"DateValue(?)", "abc", QVariant()},
        {"Month(?)", "2013-03-01", 3},
        {"Month(?)", "15/08/2013", 8},
        {"Month(?)", QVariant(), QVariant()},
        {"Year(?)", "2013-03-01", 2013},
        {"Year(?)", "15/08/2013", 2013},
        {"UCase(?)", "ação", "AÇÃO"},
        {"ucase(?)", QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.expression, c.argument.toString()).toStdString());
        // Each expression is run alone with its single argument bound.
        const QVariant result = db.scalar(QStringLiteral("Select ") + c.expression, {c.argument});
        // ASSERT stops the test at the first Null mismatch, since the value checks below would
        // then mean nothing.
        ASSERT_EQ(isNull(result), isNull(c.expected));
        // Text results are compared as text. Numbers are compared as doubles, so a 12 returned as
        // an integer or as a real both match.
        if (c.expected.typeId() == QMetaType::QString) {
            EXPECT_EQ(result.toString(), c.expected.toString());
        } else if (!isNull(c.expected)) {
            EXPECT_EQ(result.toDouble(), c.expected.toDouble());
        }
    }
    // The same conversions called directly from C++, with DateValue giving a QDate.
    EXPECT_EQ(dao::jetVal("12abc"), 12.0);
    EXPECT_EQ(dao::jetDateValue(QString("01/03/2013")), QVariant(QDate(2013, 3, 1)));
    EXPECT_TRUE(isNull(dao::jetDateValue(QString("31/02/2013"))));

    // As the card and the statement use them on stored rows.
    addDay(1, QDate(2013, 3, 31));
    addDay(1, QDate(2013, 3, 1));
    addDay(1, QDate(2013, 4, 1));
    // Month and Year work on the stored ISO dates, keeping March 31 and March 1 and leaving out
    // April. Order By DateValue puts March 1 first, although it was inserted after March 31.
    Recordset march = db.OpenRecordset(
        "Select * From Banco_Horas Where Cod_Funcionario = ? And Month(Data) = ? And Year(Data) = ? "
        "Order By DateValue(Data)",
        {1, 3, 2013});
    ASSERT_EQ(march.RecordCount(), 2);
    EXPECT_EQ(march.Fields("Data"), QVariant(QDate(2013, 3, 1)));
    // Mes and Ano are stored as the texts '03' and '2013'. Val turns them into 3 and 2013 to match
    // the numeric parameters.
    db.Execute("INSERT INTO Acumulado (Cod_Funcionario, Mes, Ano) VALUES (1, '03', '2013')");
    EXPECT_EQ(count("Select count(*) From Acumulado Where Val(Mes) = ? And Val(Ano) = ?", {3, 2013}), 1);
}

// A file is taken for ours when each table and index of the script is there
// as the script defines it, blanks and case aside; a table the script does
// not make may be there too. Anything else is named.
TEST_F(DaoTest, SchemaProblemComparesWholeDefinitions)
{
    // Reads the schema script from the source tree, named by a build-time macro. schemaProblem
    // compares the file against this script.
    QFile scriptFile(QString::fromUtf8(ORVAN_SOURCE_DIR) + "/data/schema/DADOS32.sql");
    ASSERT_TRUE(scriptFile.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(scriptFile.readAll());
    // The stored CREATE text of Jornadas is the base for the cases that rebuild the table with
    // another definition.
    const QString jornadas = db.scalar("SELECT sql FROM sqlite_master WHERE name = 'Jornadas'").toString();
    // Each case applies its statements to a fresh copy and expects schemaProblem's message, where
    // empty text means the file is accepted. QString(jornadas) makes a copy, because replace
    // changes the string in place and jornadas is const.
    const struct {
        const char* name;
        QStringList change;
        const char* problem;  // "" when the file is still ours
    } cases[] = {
        {"as built", {}, ""},
        {"a table of a newer schema", {"CREATE TABLE Ferias (Cod_Funcionario LONG, Inicio TEXT)",
                                       "CREATE INDEX Ferias_Cod ON Ferias (Cod_Funcionario)"}, ""},
        {"same definition, other blanks and case",
         {"ALTER TABLE Jornadas RENAME TO Velha", QString(jornadas).replace("(", " (  ").replace(",", " ,\n").toLower(),
          "INSERT INTO Jornadas SELECT * FROM Velha", "DROP TABLE Velha"},
         ""},
        {"a column that replaces on conflict",
         {"ALTER TABLE Jornadas RENAME TO Velha", QString(jornadas).replace("Descricao TEXT(20)", "Descricao TEXT(20) UNIQUE ON CONFLICT REPLACE"),
          "INSERT INTO Jornadas SELECT * FROM Velha", "DROP TABLE Velha"},
         "a tabela Jornadas não tem a definição do sistema (campos, tipos ou restrições alterados)."},
        {"an index of its own", {"CREATE UNIQUE INDEX Nomes ON Funcionarios (Nome)"},
         "contém o índice Nomes, que não faz parte do sistema."},
        {"an index missing", {"DROP INDEX Banco_Horas_Funcionario_Data"},
         "falta o índice Banco_Horas_Funcionario_Data da tabela Banco_Horas."},
        {"an index defined otherwise",
         {"DROP INDEX Funcionarios_Cod_Jornada", "CREATE UNIQUE INDEX Funcionarios_Cod_Jornada ON Funcionarios (Cod_Jornada)"},
         "o índice Funcionarios_Cod_Jornada da tabela Funcionarios não tem a definição do sistema."},
        {"a trigger", {"CREATE TRIGGER Apaga AFTER DELETE ON Empresas BEGIN DELETE FROM Funcionarios; END"},
         "contém o gatilho (trigger) Apaga, que não faz parte do sistema."},
        // SQLite's statistics, beside its sequences and its indexes without text.
        {"analysed", {"ANALYZE"}, ""},
        // Names SQLite keeps for itself, which only a write to the schema table gives.
        {"an index under SQLite's prefix",
         {"CREATE UNIQUE INDEX Plantado ON Funcionarios (Nome)", "PRAGMA writable_schema = ON",
          "UPDATE sqlite_master SET name = 'sqlite_nome', sql = 'CREATE UNIQUE INDEX sqlite_nome ON Funcionarios "
          "(Nome)' WHERE name = 'Plantado'"},
         "contém o índice sqlite_nome, que não faz parte do sistema."},
        {"an index under the name of SQLite's statistics",
         {"CREATE UNIQUE INDEX Plantado ON Funcionarios (Nome)", "PRAGMA writable_schema = ON",
          "UPDATE sqlite_master SET name = 'sqlite_stat1', sql = 'CREATE UNIQUE INDEX sqlite_stat1 ON Funcionarios "
          "(Nome)' WHERE name = 'Plantado'"},
         "contém o índice sqlite_stat1, que não faz parte do sistema."},
    };
    // The conflict-replace case depends on this text. Without it, that case would rebuild the
    // table unchanged and fail for the wrong reason.
    ASSERT_NE(jornadas.indexOf("Descricao TEXT(20)"), -1) << jornadas.toStdString();
    // Closed so the file can be removed and replaced in each loop.
    db.Close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::copy does not overwrite, so the changed file from the last case is removed first.
        QFile::remove(path("DADOS32.MDB"));
        ASSERT_TRUE(QFile::copy(QDir(programDir).filePath("DADOS32.MDB"), path("DADOS32.MDB")));
        Database file = Database::OpenDatabase(path("DADOS32.MDB"));
        for (const QString& sql : c.change)
            file.Execute(sql);
        EXPECT_EQ(dao::schemaProblem(file, script), QString::fromUtf8(c.problem));
    }
}

TEST(DaoOpenTest, MissingOrForeignFilesFailAtOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString foreignDb = dir.filePath("OUTRO.MDB");
    {
        // A valid SQLite database with an unrelated table: readable, but not one of the system's
        // files.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(foreignDb.toUtf8().constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    const QString textFile = dir.filePath("TEXTO.MDB");
    const QString emptyFile = dir.filePath("VAZIO.MDB");
    // A text file and a zero-byte file, both named like data files.
    for (const auto& [file, content] :
         {std::pair{textFile, QByteArray("isto não é um banco de dados\n")}, std::pair{emptyFile, QByteArray()}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString missing = dir.filePath("FALTA.MDB");

    // Every file is tried with a read-write open and with a read-only open.
    for (const QString& file : {foreignDb, textFile, emptyFile, missing}) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 readOnly=%2").arg(file).arg(readOnly).toStdString());
            // The bytes before the open, compared afterwards to show that a failed open changes
            // nothing.
            QByteArray before;
            if (QFile f(file); f.open(QIODevice::ReadOnly))
                before = f.readAll();
            try {
                Database::OpenDatabase(file, false, readOnly);
                ADD_FAILURE() << "opened";
            } catch (const dao::DaoDamaged& e) {
                // An empty file is a damaged one; the others are not ours, or missing.
                EXPECT_EQ(file, emptyFile);
                EXPECT_EQ(e.cause(), QStringLiteral("o arquivo está vazio (0 bytes)."));
            } catch (const DaoError& e) {
                EXPECT_NE(file, emptyFile);
                // notOurs is true for the foreign database and the text file, and false for the
                // missing file.
                EXPECT_EQ(e.notOurs(), file != missing);
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(QFileInfo(file).fileName())))
                    << qPrintable(e.message());
            }
            // A failed open of a missing file must not leave a new file behind.
            if (file == missing) {
                EXPECT_FALSE(QFile::exists(file));
            } else {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), before);
            }
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // no journal, nothing created
}

TEST_F(DaoTest, RolledBackTransactionLeavesNothing)
{
    db.BeginTrans();
    EXPECT_TRUE(db.inTransaction());
    EXPECT_THROW(db.BeginTrans(), DaoError);  // no nesting
    db.Execute("INSERT INTO Empresas (Cod_Empresa, Descricao) VALUES (1, 'Um')");
    addDay(1, QDate(2013, 3, 1));
    // Rollback undoes both the company and the day row and ends the transaction.
    db.Rollback();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count("Select (Select count(*) From Empresas) + (Select count(*) From Banco_Horas)"), 0);

    // The helper: a throw rolls back and goes on up, a return commits.
    EXPECT_THROW(dao::inTransaction(db,
                                    [&] {
                                        addDay(1, QDate(2013, 3, 1));
                                        addDay(1, QDate(2013, 3, 1));  // duplicate day
                                    }),
                 DaoError);
    // The duplicate day threw inside the helper, which rolled back, so the first day is gone too
    // and no transaction stays open.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count("Select count(*) From Banco_Horas"), 0);
    // The lambda returns normally, so the helper commits and the row stays.
    dao::inTransaction(db, [&] { addDay(1, QDate(2013, 3, 2)); });
    EXPECT_EQ(count("Select count(*) From Banco_Horas"), 1);
    // With no transaction open, CommitTrans throws.
    EXPECT_THROW(db.CommitTrans(), DaoError);
}

TEST_F(DaoTest, AddNewGivesTheAutoNumberAndStaysOnTheNewRow)
{
    // A seed row, so that previous has an ID to count from. Inicio_Validade holds month/year text.
    db.Execute("INSERT INTO Adicionais_HE (Cod_Empresa, Inicio_Validade) VALUES (1, '01/2012')");
    Recordset rs = db.OpenRecordset("Select * From Adicionais_HE Where Cod_Empresa = ?", {1});
    ASSERT_TRUE(rs.updatable());
    qint64 previous = rs.Fields("ID").toLongLong();
    for (const char* start : {"01/2013", "06/2013"}) {
        rs.AddNew();
        // A new row's ID is Null until Update gives it the AutoNumber.
        EXPECT_TRUE(isNull(rs.Fields("ID")));
        rs.SetField("Cod_Empresa", 1);
        rs.SetField("inicio_validade", start);  // names without regard to case
        rs.Update();
        // After Update the set stays on the new row, which is appended as its last row.
        EXPECT_EQ(rs.position(), rs.RecordCount() - 1);
        EXPECT_EQ(rs.Fields("Inicio_Validade"), QString(start));
        EXPECT_EQ(rs.Fields("ID").toLongLong(), previous + 1);
        EXPECT_EQ(rs.lastInsertId(), previous + 1);
        EXPECT_EQ(rs.Fields("Calcula_Adicional_HE"), QVariant(false));  // the table's default, read back
        EXPECT_TRUE(isNull(rs.Fields("Adic_DU_Ate2h")));
        previous = rs.Fields("ID").toLongLong();
    }
    EXPECT_EQ(rs.RecordCount(), 3);
    // AutoNumbers are not given out again after a delete.
    rs.Delete();
    // The deleted row held ID previous, yet the next row gets previous + 1, so the deleted number
    // is not given out again. Update also works with no field set.
    rs.AddNew();
    rs.Update();
    EXPECT_EQ(rs.Fields("ID").toLongLong(), previous + 1);
}

TEST_F(DaoTest, EditWritesOnlyItsRowAndTheChangedFields)
{
    // Inserted in reverse order, so the order of the set comes from Order By, not from insertion.
    for (int day = 3; day >= 1; --day)
        addDay(7, QDate(2013, 3, day));
    Recordset rs = db.OpenRecordset("Select * From Banco_Horas Where Cod_Funcionario = ? Order By DateValue(Data)",
                                    {7});
    // Now on March 2, the row the other connection changes.
    rs.MoveNext();
    // Another workstation writes another field of the same row meanwhile.
    Database other = Database::OpenDatabase(path("DADOS32.MDB"));
    // Changes a field of the row after the set read it; the set still holds the old value.
    other.Execute("UPDATE Banco_Horas SET PP_Entrada = '08:00' WHERE Data = '2013-03-02'");

    rs.Edit();
    rs.SetField("Ajuste", 1.5);
    EXPECT_EQ(rs.Fields("Ajuste"), QVariant(1.5));  // the edit buffer
    // Update writes only Ajuste and then reads the row back. Both Ajuste and the other
    // connection's PP_Entrada show, and position stays 1.
    rs.Update();
    EXPECT_EQ(rs.position(), 1);
    EXPECT_EQ(rs.Fields("PP_Entrada"), QString("08:00"));  // read back from the table
    EXPECT_EQ(count("Select count(*) From Banco_Horas Where Ajuste = 1.5 And PP_Entrada = '08:00' "
                    "And Data = '2013-03-02'"),
              1);
    EXPECT_EQ(count("Select count(*) From Banco_Horas Where Ajuste Is Null"), 2);

    // CancelUpdate and a move both drop the edit.
    rs.Edit();
    rs.SetField("Ajuste", 9.0);
    // CancelUpdate drops the pending value and the edit mode.
    rs.CancelUpdate();
    rs.Edit();
    rs.SetField("Ajuste", 9.0);
    // Moving drops the pending edit, so the Update after it has nothing to write and throws.
    rs.MoveFirst();
    EXPECT_THROW(rs.Update(), DaoError);
    EXPECT_EQ(count("Select count(*) From Banco_Horas Where Ajuste = 9"), 0);
}

// A written row shows the table's values when next read; one deleted by
// another workstation meanwhile keeps what was written.
TEST_F(DaoTest, WrittenRowsShowTheStoredValues)
{
    addDay(7, QDate(2013, 3, 1));
    addDay(7, QDate(2013, 3, 2));
    Recordset rs = db.OpenRecordset("SELECT * FROM Banco_Horas ORDER BY Data");
    rs.Edit();
    // The text "3" goes into a numeric column and comes back, read from the table, as the Int 3.
    rs.SetField("Semana_Nr", QString("3"));  // stored as a number
    rs.Update();
    EXPECT_EQ(rs.Fields("Semana_Nr"), QVariant(3));
    EXPECT_EQ(rs.Fields("Semana_Nr").typeId(), QMetaType::Int);

    rs.MoveNext();
    rs.Edit();
    rs.SetField("Ajuste", 2.5);
    rs.Update();
    Database other = Database::OpenDatabase(path("DADOS32.MDB"));
    // Another connection deletes the row just written.
    other.Execute("DELETE FROM Banco_Horas WHERE Data = '2013-03-02'");
    // With the row gone, the set keeps the values it wrote, so the earlier read-back does not
    // fail.
    EXPECT_EQ(rs.Fields("Ajuste"), QVariant(2.5));
    // valueAt reads row 1 by index without moving the set.
    EXPECT_EQ(rs.valueAt(1, "Data"), QVariant(QDate(2013, 3, 2)));
    rs.Edit();
    rs.SetField("Ajuste", 3.0);
    // An edit of a row no longer in the table fails at Update.
    EXPECT_THROW(rs.Update(), DaoError);
}

TEST_F(DaoTest, DeleteRemovesTheCurrentRowFromTableAndSet)
{
    for (int day = 1; day <= 3; ++day)
        addDay(7, QDate(2013, 3, day));
    Recordset rs = db.OpenRecordset("Select * From Banco_Horas Order By Data");
    rs.MoveNext();
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields("Data"), QVariant(QDate(2013, 3, 3)));  // on the next row
    EXPECT_EQ(count("Select count(*) From Banco_Horas Where Data = '2013-03-02'"), 0);
    rs.Delete();
    // Deleting the last row leaves no next row, so the set is at EOF.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(count("Select count(*) From Banco_Horas"), 1);
}

TEST_F(DaoTest, FindAndPosition)
{
    const QStringList names = {"Ana", "Bia", "Ana", "Caio"};
    for (int i = 0; i < names.size(); ++i)
        db.Execute("INSERT INTO Funcionarios (Cod_Funcionario, Nome, Cod_Jornada) VALUES (?, ?, ?)",
                   {i + 1, names[i], i == 3 ? QVariant() : QVariant(i)});
    Recordset rs = db.OpenRecordset("Select * From Funcionarios Order By Cod_Funcionario");
    // The search ignores case, so "ANA" finds row 0 and FindNext finds the next Ana at row 2.
    rs.FindFirst("Nome", "ANA");
    EXPECT_EQ(rs.position(), 0);
    rs.FindNext("Nome", "ana");
    EXPECT_EQ(rs.position(), 2);
    rs.FindNext("Nome", "Ana");
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.position(), 2);  // stays where it was
    rs.FindFirst("Cod_Jornada", QVariant());  // Null matches nothing
    EXPECT_TRUE(rs.NoMatch());
    // 1.0 matches the stored integer 1, in row 1.
    rs.FindFirst("Cod_Jornada", 1.0);  // numbers compare as numbers
    EXPECT_EQ(rs.position(), 1);
    // The predicate form tests each row and stops at the first where it returns true: Caio,
    // employee 4.
    rs.FindFirst([](const Recordset& r) { return r.Fields("Nome").toString().startsWith("C"); });
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields("Cod_Funcionario").toInt(), 4);

    rs.MoveLast();
    // MoveNext past the last row reaches EOF, where reading a field, another MoveNext or Edit
    // throws.
    rs.MoveNext();
    ASSERT_TRUE(rs.IsEOF());
    try {
        rs.Fields("Nome");
        FAIL() << "read a field at EOF";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.message(), QString("Não há registro corrente."));
    }
    EXPECT_THROW(rs.MoveNext(), DaoError);
    EXPECT_THROW(rs.Edit(), DaoError);
    EXPECT_THROW(rs.Fields("NaoExiste"), DaoError);

    // A set with no rows is at BOF and EOF at once.
    Recordset empty = db.OpenRecordset("Select * From Funcionarios Where Cod_Funcionario = 99");
    EXPECT_TRUE(empty.IsEOF());
    EXPECT_TRUE(empty.IsBOF());
    EXPECT_EQ(empty.RecordCount(), 0);
}

// A data file that cannot be written says so before a write, and a write
// is refused as read-only, not as any other error.
TEST_F(DaoTest, AReadOnlyFileSaysSoAndRefusesWritesAsReadOnly)
{
    EXPECT_FALSE(db.readOnly());
    db.Close();
    // After Close, readOnly still reports false.
    EXPECT_FALSE(db.readOnly());
    // The third argument true opens the file read-only.
    Database leitura = Database::OpenDatabase(path("DADOS32.MDB"), false, true);
    EXPECT_TRUE(leitura.readOnly());
    // The write fails with DaoReadOnly, the subclass kept for this case, and the count shows
    // nothing was added.
    EXPECT_THROW(leitura.Execute("INSERT INTO Jornadas (Cod_Jornada, Descricao) VALUES (3, 'Comercial')"),
                 dao::DaoReadOnly);
    EXPECT_EQ(leitura.scalar("SELECT count(*) FROM Jornadas").toInt(), 0);
}

TEST_F(DaoTest, ReadOnlySetsRefuseWrites)
{
    db.Execute("INSERT INTO Jornadas (Cod_Jornada, Descricao) VALUES (3, 'Comercial')");
    db.Execute("INSERT INTO Funcionarios (Cod_Funcionario, Nome, Cod_Jornada) VALUES (1, 'Ana', 3)");
    struct Case {
        const char* sql;
        RecordsetType type;
    };
    // A join, a cross product, an aggregate, a GROUP BY and a DISTINCT give sets that cannot be
    // written. So does a table name opened as a Snapshot.
    const std::vector<Case> cases = {
        {"Select Funcionarios.Cod_Jornada, Jornadas.* From Funcionarios Inner Join Jornadas "
         "On Funcionarios.Cod_Jornada = Jornadas.Cod_Jornada Where Funcionarios.Cod_Funcionario = 1",
         RecordsetType::Dynaset},
        {"Select Nome, Descricao From Funcionarios, Jornadas", RecordsetType::Dynaset},
        {"Select count(*) As n From Funcionarios", RecordsetType::Dynaset},
        {"Select Cod_Jornada From Funcionarios Group By Cod_Jornada", RecordsetType::Dynaset},
        {"Select Distinct Nome From Funcionarios", RecordsetType::Dynaset},
        {"Funcionarios", RecordsetType::Snapshot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Recordset rs = db.OpenRecordset(c.sql, {}, c.type);
        // Each query sees the single employee and day prepared above, so a current row exists and
        // the refusals come from the set being read-only.
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_FALSE(rs.updatable());
        EXPECT_THROW(rs.Edit(), DaoError);
        EXPECT_THROW(rs.AddNew(), DaoError);
        EXPECT_THROW(rs.Delete(), DaoError);
        EXPECT_THROW(rs.SetField(rs.fieldNames().first(), 5), DaoError);
    }
    // The join opened with the default type can still be read, and qualified names such as
    // Jornadas.Cod_Jornada pick one of the two same-named columns.
    Recordset join = db.OpenRecordset(cases[0].sql);
    EXPECT_EQ(join.Fields("Descricao"), QString("Comercial"));
    EXPECT_EQ(join.Fields("Jornadas.Cod_Jornada").toInt(), 3);
    // A single-table query, even of one column, gives a set that can be written.
    EXPECT_TRUE(db.OpenRecordset("Select Nome From Funcionarios Where Cod_Funcionario = 1").updatable());
    EXPECT_EQ(count("Select count(*) From Funcionarios"), 1);
}

TEST_F(DaoTest, UniqueKeysRefuseDuplicates)
{
    struct Case {
        const char* sql;
        QVariantList first, duplicate, other;
    };
    const std::vector<Case> cases = {
        {"INSERT INTO Banco_Horas (Cod_Funcionario, Data) VALUES (?, ?)",
         {1, QDate(2013, 3, 1)}, {1, QDate(2013, 3, 1)}, {2, QDate(2013, 3, 1)}},
        {"INSERT INTO Acumulado (Cod_Funcionario, Mes, Ano) VALUES (?, ?, ?)",
         {1, "03", "2013"}, {1, "03", "2013"}, {1, "04", "2013"}},
        {"INSERT INTO Funcionarios (Cod_Funcionario) VALUES (?)", {1}, {1}, {2}},
        {"INSERT INTO Municipios (Cod_Municipio, UF) VALUES (?, ?)",
         {1100015, "RO"}, {1100015, "RO"}, {1100023, "RO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case inserts a row, then its duplicate, then a row differing in one key part, which
        // must go in.
        db.Execute(c.sql, c.first);
        try {
            db.Execute(c.sql, c.duplicate);
            ADD_FAILURE() << "duplicate accepted";
        } catch (const DaoError& e) {
            EXPECT_TRUE(e.message().contains("UNIQUE")) << qPrintable(e.message());
        }
        // Execute returns the number of rows changed.
        EXPECT_EQ(db.Execute(c.sql, c.other), 1);
    }
}

TEST_F(DaoTest, DatabasesAreIndependentAndMoveOnly)
{
    Database work = Database::OpenDatabase(path("TEMPO32.MDB"));
    // TEMPO32.MDB has its own Temporario table. The insert there adds nothing to DADOS32.MDB's two
    // rows, whose memo stays Null.
    work.Execute("INSERT INTO Temporario (Campo_Memo1) VALUES (?)", {"0123"});
    db.Execute("INSERT INTO Temporario (Campo_Texto13) VALUES (?)", {"Ana"});
    db.Execute("INSERT INTO Temporario (Campo_Texto13) VALUES (?)", {"Bia"});
    EXPECT_EQ(work.scalar("Select Campo_Memo1 From Temporario"), QString("0123"));  // a memo of digits stays text
    EXPECT_EQ(count("Select count(*) From Temporario Where Campo_Memo1 Is Null"), 2);

    Recordset rs = db.OpenRecordset("Temporario", {}, RecordsetType::Table);
    // The move leaves db closed, while the Table set opened before keeps working through the moved
    // Database.
    Database moved = std::move(db);
    EXPECT_FALSE(db.isOpen());
    EXPECT_THROW(db.Execute("DELETE FROM Temporario"), DaoError);
    rs.Edit();  // the record set goes on with the moved database
    rs.SetField("Campo_Texto1", "x");
    rs.Update();
    moved.Close();
    moved.Close();  // harmless
    // Once the file is closed, Edit throws.
    EXPECT_THROW(rs.Edit(), DaoError);
    // A written row is read back from the file, which is closed now; what was
    // read stays readable.
    EXPECT_THROW(rs.Fields("Campo_Texto13"), DaoError);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("Campo_Texto13"), QString("Bia"));
    EXPECT_THROW(moved.OpenRecordset("Temporario"), DaoError);
}

TEST_F(DaoTest, ExclusiveOpenKeepsOthersOut)
{
    db.Close();
    // The second argument true opens the file for this handle alone.
    Database holder = Database::OpenDatabase(path("LOGON32.MDB"), true);
    holder.Execute("INSERT INTO Configuracao (Caminho) VALUES ('C:\\ORVAN')");
    // While holder has the file, a shared open is refused.
    EXPECT_THROW(Database::OpenDatabase(path("LOGON32.MDB")), DaoError);
    holder.Close();
    // After holder closes, a shared open sees the row holder wrote.
    Database after = Database::OpenDatabase(path("LOGON32.MDB"));
    EXPECT_EQ(after.scalar("Select Caminho From Configuracao"), QString("C:\\ORVAN"));
}

TEST_F(DaoTest, FolderLockIsRefusedWhileADatabaseOfTheFolderIsOpen)
{
    // This process's own open database counts.
    EXPECT_THROW(FolderLock{dir.path()}, DaoInUse);
    db.Close();

    {
        // A helper from the test support code that holds DADOS32.MDB open for the length of this
        // block.
        testing_support::OtherWorkstation other(path("DADOS32.MDB"));
        EXPECT_THROW(FolderLock{dir.path()}, DaoInUse);
        // Repair and compaction also need the whole folder free, even for a file the helper does
        // not hold; the refused compaction creates no output file.
        EXPECT_THROW(dao::RepairDatabase(path("TEMPO32.MDB")), DaoInUse);
        EXPECT_THROW(dao::CompactDatabase(path("DADOS32.MDB"), path("DADOSNEW.MDB")), DaoInUse);
        EXPECT_FALSE(QFile::exists(path("DADOSNEW.MDB")));
        // Sharing is the norm.
        EXPECT_NO_THROW(Database::OpenDatabase(path("LOGON32.MDB")));
    }

    // Taken once nothing in the folder is open.
    FolderLock lock(dir.path());
    // The holder's own work opens databases of the folder; others stay out.
    Database mine = Database::OpenDatabase(path("LOGON32.MDB"));
    // While the lock is held, the helper's open throws std::runtime_error.
    EXPECT_THROW(testing_support::OtherWorkstation{path("DADOS32.MDB")}, std::runtime_error);
    mine.Close();
    lock.release();
    // After release, the helper can open the file again.
    EXPECT_NO_THROW(testing_support::OtherWorkstation{path("DADOS32.MDB")});
}

// A folder where the lock file cannot be made says why, in Portuguese.
TEST(DaoLockTest, AFolderThatRefusesTheLockFileSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder keeps read and list rights for everyone but loses all write rights, so the lock
    // file cannot be created.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    int canal[2];
    // The pipe carries the child's error message to the parent.
    ASSERT_EQ(::pipe(canal), 0);
    // fork keeps the change of user to the child; the parent keeps its rights and can restore the
    // folder at the end.
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // Root writes anywhere: the folder is tried as nobody.
        ::close(canal[0]);
        // Exit codes tell the parent what happened: 0 message sent, 1 lock taken, 2 change of user
        // failed, 3 short write.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        try {
            FolderLock lock(dir.path());
        } catch (const DaoError& erro) {
            const QByteArray texto = erro.message().toUtf8();
            ::_exit(::write(canal[1], texto.constData(), size_t(texto.size())) == texto.size() ? 0 : 3);
        }
        ::_exit(1);
    }
    ::close(canal[1]);
    QByteArray texto;
    char bloco[512];
    // Reads until end of file. It comes when the child exits, because the parent closed its own
    // write end just before.
    for (ssize_t lido; (lido = ::read(canal[0], bloco, sizeof bloco)) > 0;)
        texto.append(bloco, lido);
    ::close(canal[0]);
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFEXITED(estado));
    // Only status 0 means the whole message reached the pipe.
    ASSERT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(QString::fromUtf8(texto), QStringLiteral("Não foi possível criar o arquivo de bloqueio %1: "
                                                       "não há permissão para gravar na pasta")
                                            .arg(QDir(dir.path()).filePath(FolderLock::fileName)));
    // Gives the owner write rights again so QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(DaoTest, RepairChecksTheWholeFile)
{
    // 2000 rows in one transaction make the file large enough for the size check below.
    dao::inTransaction(db, [&] {
        for (int i = 0; i < 2000; ++i)
            addDay(1, QDate(2013, 1, 1).addDays(i));
    });
    db.Close();
    EXPECT_NO_THROW(dao::RepairDatabase(path("DADOS32.MDB")));

    // Garbage in the middle of the file, past the header the open reads.
    QFile file(path("DADOS32.MDB"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The midpoint is rounded down to a multiple of 4096. For a 200,000-byte file, 100,000 / 4096
    // = 24, giving offset 98,304.
    ASSERT_GT(file.size(), 16 * 4096);
    file.seek(file.size() / 2 / 4096 * 4096);
    // Overwrites 4096 bytes there with one repeated byte.
    file.write(QByteArray(4096, '\x5A'));
    file.close();
    // Named, said to be damaged, in a few lines however much SQLite lists.
    try {
        dao::RepairDatabase(path("DADOS32.MDB"));
        ADD_FAILURE() << "a damaged file passed the repair";
    } catch (const DaoDamaged& error) {
        EXPECT_EQ(error.file(), path("DADOS32.MDB"));
        EXPECT_TRUE(error.message().startsWith(QString("O arquivo %1 está danificado:").arg(path("DADOS32.MDB"))));
        // The message has at most eight line breaks, however many problems SQLite lists.
        EXPECT_LE(error.message().count('\r') + error.message().count('\n'), 8) << error.what();
    }
    // Neither is it compacted: VACUUM INTO would copy only what it reaches.
    EXPECT_THROW(dao::CompactDatabase(path("DADOS32.MDB"), path("DADOSNEW.MDB")), DaoDamaged);
    // The refused compaction leaves no partial target behind.
    EXPECT_FALSE(QFile::exists(path("DADOSNEW.MDB")));
    // Met while reading, the damage names the file, not the statement.
    Database damaged = Database::OpenDatabase(path("DADOS32.MDB"));
    bool met = false;
    // A full scan of the table and reads forced through two indexes. At least one must meet the
    // damage, which met records.
    for (const char* sql : {"SELECT sum(length(PP_Entrada) + Cod_Funcionario) FROM Banco_Horas",
                            "SELECT count(*) FROM Banco_Horas INDEXED BY Banco_Horas_Funcionario_Data "
                            "WHERE Cod_Funcionario > 0",
                            "SELECT count(*) FROM Banco_Horas INDEXED BY Banco_Horas_Cod_Empresa "
                            "WHERE Cod_Empresa IS NULL OR Cod_Empresa IS NOT NULL"}) {
        try {
            damaged.scalar(sql);
        } catch (const DaoDamaged& error) {
            met = true;
            EXPECT_EQ(error.file(), path("DADOS32.MDB"));
            EXPECT_FALSE(error.message().contains("SELECT")) << error.what();
        } catch (const DaoError& error) {
            ADD_FAILURE() << "not reported as damage: " << error.what();
        }
    }
    EXPECT_TRUE(met);
    // Repairing a file that does not exist throws DaoError.
    EXPECT_THROW(dao::RepairDatabase(path("NADA32.MDB")), DaoError);
}

TEST_F(DaoTest, CompactionWritesANewFileAndLeavesTheOriginal)
{
    dao::inTransaction(db, [&] {
        for (int i = 0; i < 500; ++i)
            addDay(1, QDate(2013, 1, 1).addDays(i));
    });
    // 500 days from January 1, 2013, minus those from March 1, leave January's 31 and February's
    // 28, that is 59 rows.
    db.Execute("DELETE FROM Banco_Horas WHERE Data >= ?", {QDate(2013, 3, 1)});
    db.Close();
    // The original's bytes, for checking that compaction does not change it.
    const QByteArray before = [&] {
        QFile f(path("DADOS32.MDB"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    dao::CompactDatabase(path("DADOS32.MDB"), path("DADOSNEW.MDB"));
    QFile original(path("DADOS32.MDB"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    // The new file is smaller, without the space the deleted rows took.
    EXPECT_LT(QFileInfo(path("DADOSNEW.MDB")).size(), before.size());
    Database copy = Database::OpenDatabase(path("DADOSNEW.MDB"));
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM Banco_Horas").toLongLong(), 59);
    // The copy is one of ours, with the pt-BR text order.
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM Funcionarios WHERE Nome = ?", {"x"}).toLongLong(), 0);
    copy.Close();

    // A target that exists is an error and stays as it was.
    ASSERT_TRUE(QFile::copy(path("LOGON32.MDB"), path("TEMPONEW.MDB")));
    // The target already exists as a copy of LOGON32.MDB. The refused compaction must leave its
    // size unchanged.
    const qint64 size = QFileInfo(path("TEMPONEW.MDB")).size();
    EXPECT_THROW(dao::CompactDatabase(path("TEMPO32.MDB"), path("TEMPONEW.MDB")), DaoError);
    EXPECT_EQ(QFileInfo(path("TEMPONEW.MDB")).size(), size);
}

}  // namespace

namespace {

// Statements are reused between calls; each use still sees the table as it is
// now, its own parameters, and a changed schema.
TEST_F(DaoTest, ReusedStatementsSeeTheCurrentData)
{
    const QString byEmployee = "SELECT count(*) FROM Banco_Horas WHERE Cod_Funcionario = ?";
    addDay(7, QDate(2013, 3, 1));
    // The same SQL text with a new parameter each time sees only the rows it should, including one
    // added after the last run.
    EXPECT_EQ(count(byEmployee, {7}), 1);
    EXPECT_EQ(count(byEmployee, {8}), 0);
    addDay(7, QDate(2013, 3, 2));
    EXPECT_EQ(count(byEmployee, {7}), 2);

    for (const int day : {1, 2}) {
        // Each pass opens a set with the same SQL and a different date, then edits through it.
        Recordset rs = db.OpenRecordset("SELECT * FROM Banco_Horas WHERE Data = ?", {QDate(2013, 3, day)});
        ASSERT_EQ(rs.RecordCount(), 1);
        rs.Edit();
        rs.SetField("Saldo", day * 1.5);
        rs.Update();
        EXPECT_EQ(rs.Fields("Saldo").toDouble(), day * 1.5);
    }
    // The two saved values, 1.5 and 3.0, sum to 4.5.
    EXPECT_EQ(db.scalar("SELECT sum(Saldo) FROM Banco_Horas").toDouble(), 4.5);

    const QString everything = "SELECT * FROM Sistema";
    EXPECT_FALSE(db.OpenRecordset(everything).hasField("Extra"));
    // The schema changes after SELECT * FROM Sistema was already run. The next open must list the
    // new column and be able to write it.
    db.Execute("ALTER TABLE Sistema ADD COLUMN Extra TEXT");
    Recordset sistema = db.OpenRecordset(everything);
    EXPECT_TRUE(sistema.hasField("Extra"));
    sistema.AddNew();
    sistema.SetField("Extra", "x");
    sistema.Update();
    EXPECT_EQ(sistema.Fields("Extra"), QString("x"));

    db.Close();
    // Reopening after Close replaces db by move assignment, and the same query runs against the
    // new handle.
    db = Database::OpenDatabase(path("DADOS32.MDB"));
    EXPECT_EQ(count(byEmployee, {7}), 2);
}

// A command reads every column as a record set of the same query does
// (Null, empty text, 0, dates, Yes/No), runs again with other parameters,
// and may outlive its database.
TEST_F(DaoTest, CommandsReadAsRecordSetsAndRunAgain)
{
    // The two rows between them hold Null, empty text, 0, a negative real, dates, Yes and No.
    db.Execute("INSERT INTO Banco_Horas (Cod_Funcionario, Data, Semana_Dia, Folga, PP_Entrada, PP_Saida, "
               "Jornada_Padrao, Ajuste, Semana_Nr) VALUES (7, '2013-03-01', 'Sex', 1, '08:00', '', 0, NULL, 1)");
    db.Execute("INSERT INTO Banco_Horas (Cod_Funcionario, Data, Semana_Dia, Folga, PP_Entrada, PP_Saida, "
               "Jornada_Padrao, Ajuste) VALUES (7, '2013-03-02', 'Sab', 0, '08:00', NULL, 8.5, -1.25)");
    const QString sql = "SELECT Data, Semana_Dia, Folga, PP_Entrada, PP_Saida, Jornada_Padrao, Ajuste, Semana_Nr "
                        "FROM Banco_Horas WHERE Cod_Funcionario = ? ORDER BY Data";
    Recordset rs = db.OpenRecordset(sql, {7}, RecordsetType::Snapshot);
    // A Command over the same SQL as the Snapshot set, so every column can be compared one to one.
    dao::Command command(db, sql);
    for (int run = 0; run < 2; ++run) {
        // bind starts a new run with its parameters, so the loop reads the same two rows twice.
        command.bind({7});
        rs.MoveFirst();
        int rows = 0;
        while (command.next()) {
            for (int column = 0; column < 8; ++column) {
                SCOPED_TRACE(rs.fieldNames().at(column).toStdString() + " of row " + std::to_string(rows));
                const QVariant expected = rs.Fields(column);
                const QVariant read = command.value(column);
                EXPECT_EQ(isNull(read), isNull(expected));
                EXPECT_EQ(read.typeId(), expected.typeId());
                EXPECT_EQ(read, expected);
                // The typed reads convert exactly as the value would be.
                const bool none = isNull(expected);
                // The typed reads give nullopt or Null text for Null and otherwise the QVariant
                // conversion of the same value. date gives the default QDate for Null or non-date
                // columns, as toDate does.
                EXPECT_EQ(command.number(column), none ? std::nullopt : std::optional(expected.toDouble()));
                EXPECT_EQ(command.whole(column), none ? std::nullopt : std::optional(expected.toInt()));
                EXPECT_EQ(command.text(column), none ? QString() : expected.toString());
                EXPECT_EQ(command.text(column).isNull(), none);
                EXPECT_EQ(command.date(column), expected.toDate());
            }
            rs.MoveNext();
            ++rows;
        }
        EXPECT_EQ(rows, 2);
    }
    command.bind({8});
    EXPECT_FALSE(command.next());
    // Two values for a query with one parameter are refused.
    EXPECT_THROW(command.bind({7, 8}), DaoError);

    // Stopped after its first row, the query lets a write go through.
    command.bind({7});
    ASSERT_TRUE(command.next());
    // reset ends the read that stopped after its first row, so the UPDATE below can write.
    command.reset();
    dao::Command update(db, "UPDATE Banco_Horas SET Saldo = ? WHERE Data = ?");
    for (const int day : {1, 2, 3}) {
        // Parameters bound by 1-based position; day 3 has no row, so execute reports 0 rows
        // changed.
        update.bind(1, day * 0.5);
        update.bind(2, QDate(2013, 3, day));
        EXPECT_EQ(update.execute(), day <= 2 ? 1 : 0);
    }
    // Day 1 gets 0.5 and day 2 gets 1.0, for a sum of 1.5.
    EXPECT_EQ(db.scalar("SELECT sum(Saldo) FROM Banco_Horas").toDouble(), 1.5);
    // A number bound directly is stored as a real, none as Null.
    for (const auto& [day, saldo] : {std::pair{1, std::optional<double>(2.0)}, std::pair{2, std::optional<double>()}}) {
        // bindNumber binds a set optional as a real and an empty one as Null.
        update.bindNumber(1, saldo);
        update.bind(2, QDate(2013, 3, day));
        EXPECT_EQ(update.execute(), 1);
    }
    // typeof and quote show what is stored, in date order: real 2.0 for day 1 and NULL for day 2.
    EXPECT_EQ(db.scalar("SELECT group_concat(t, ' ') FROM (SELECT typeof(Saldo) || ':' || quote(Saldo) AS t "
                        "FROM Banco_Horas ORDER BY Data)").toString(),
              "real:2.0 null:NULL");

    db.Close();
    // After the database closes, the command can no longer run and throws.
    EXPECT_THROW(update.execute(), DaoError);
}

}  // namespace
