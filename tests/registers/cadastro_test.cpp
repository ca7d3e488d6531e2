// The registers' store on a database of its own: what each save finds, and
// that a refused save leaves every table as it was.
#include "registers/Cadastro.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>

using testing_support::ProgramFolder;

namespace {

// Gives each test a database file of its own in a ProgramFolder, opened as banco and passed to
// every store function, so the program's BancoDados is never used.
class Cadastro : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is handed its database: the program's stays closed.
        ASSERT_FALSE(BancoDados.isOpen());
        // Two companies, so a new company named Beta hits a name in use while codes 3 and 9 stay
        // free.
        banco.Execute("Insert Into Empresas (Cod_Empresa, Descricao, Considera_Feriados) Values "
                      "(1, 'Acme', 1), (2, 'Beta', 1);");
        // Schedule 1 'Comercial' is what a new schedule collides with, by its code 1 or by its
        // name.
        banco.Execute("Insert Into Jornadas (Cod_Jornada, Descricao) Values (1, 'Comercial');");
        // Ana in company 1 is the employee whose code and, within company 1 only, whose name the
        // employee cases reuse.
        banco.Execute("Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Cod_Jornada, Ativo) Values "
                      "(1, 'Ana', 1, 1, 1);");
        // Holidays 1 and 2 make both a new code 1 and a change of holiday 1 to code 2 collide,
        // while 3 and 9 stay free.
        banco.Execute("Insert Into Feriados (Cod_Feriado, Descricao, Data, Nacional) Values "
                      "(1, 'Padroeira', '20/01/2013', 1), (2, 'Aniversário', '25/01/2013', 1);");
        // Company 1 holds month 01/2013, which refuses a new rule there; the second row is a draft
        // of month 03/2013 under CodigoEmpresaProvisorio, which WhatIsAcceptedIsWritten shows does
        // not block another draft of that month.
        banco.Execute("Insert Into Adicionais_NOT (Cod_Empresa, Inicio_Validade, Adic_Noturno) Values "
                      "(1, '01/2013', 20), (?, '03/2013', 20);",
                      {CodigoEmpresaProvisorio});
    }

    // Every row of the register tables, as text.
    QString conteudo()
    {
        // Dumps the five tables in a fixed order, one line per row with each column's text
        // followed by '|', so any insert, delete or changed value alters the result; with no Order
        // By, two dumps compare only while the database returns rows in the same order.
        QString texto;
        for (const char* tabela : {"Empresas", "Jornadas", "Funcionarios", "Feriados", "Adicionais_NOT"}) {
            for (dao::Recordset rs = banco.OpenRecordset(QStringLiteral("Select * From %1;").arg(tabela)); !rs.IsEOF();
                 rs.MoveNext()) {
                for (int i = 0; i < rs.fieldNames().size(); ++i)
                    texto += rs.Fields(i).toString() + QLatin1Char('|');
                texto += QLatin1Char('\n');
            }
        }
        return texto;
    }

    ProgramFolder program;
    // Built from program, which is declared above it and so constructed first; swapping the two
    // members would read program before it exists.
    dao::Database banco = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
};

// Only the code and the name are set, the two fields the schedule cases turn on.
DadosJornada jornada(qint64 codigo, const QString& nome)
{
    DadosJornada j;
    j.Cod_Jornada = codigo;
    j.Descricao = nome;
    return j;
}

DadosFuncionario funcionario(qint64 codigo, const QString& nome, qint64 empresa)
{
    DadosFuncionario f;
    f.Cod_Funcionario = codigo;
    f.Nome = nome;
    f.Cod_Empresa = empresa;
    return f;
}

// Description, date and scope are fixed and match no seeded holiday, so only the code decides each
// holiday case.
DadosFeriado feriado(qint64 codigo)
{
    DadosFeriado f;
    f.Cod_Feriado = codigo;
    f.Descricao = QStringLiteral("Outro");
    f.Data = QStringLiteral("26/01/2013");
    f.Nacional = true;
    return f;
}

DadosEmpresa empresa(qint64 codigo, const QString& nome)
{
    DadosEmpresa e;
    e.Cod_Empresa = codigo;
    e.Descricao = nome;
    return e;
}

// A night-work rule for Adicionais_NOT with start month inicio and Adic_Noturno 25; an empty id is
// used for a new rule, a value names the row to change.
DadosRegra regra(qint64 empresa, std::optional<qint64> id, const QString& inicio)
{
    return {QStringLiteral("Adicionais_NOT"), empresa, id,
            {{QStringLiteral("Inicio_Validade"), inicio}, {QStringLiteral("Adic_Noturno"), 25}}, {}};
}

// Every case runs on the same seeded data and its dump is compared with the one taken before the
// first case, so a refused save that wrote anything is caught there and would also disturb the
// later cases.
TEST_F(Cadastro, EachSaveFindsWhatTheDataHoldsAndARefusalWritesNothing)
{
    using R = ResultadoCadastro;
    bool recalcular = false;
    qint64 incluida = 0;
    const struct {
        const char* caso;
        std::function<R()> grava;
        R esperado;
    } casos[] = {
        {"jornada nova com código em uso", [&] { return GravaJornada(jornada(1, "Noturna"), false, banco); },
         R::CodigoRepetido},
        {"jornada nova com nome em uso", [&] { return GravaJornada(jornada(2, "Comercial"), false, banco); },
         R::NomeRepetido},
        {"jornada alterada que sumiu", [&] { return GravaJornada(jornada(9, "Noturna"), true, banco); }, R::Sumiu},
        {"funcionário novo com código em uso",
         [&] { return GravaFuncionario(funcionario(1, "Bia", 1), false, banco); }, R::CodigoRepetido},
        {"funcionário novo com nome em uso na empresa",
         [&] { return GravaFuncionario(funcionario(2, "Ana", 1), false, banco); }, R::NomeRepetido},
        {"funcionário alterado que sumiu", [&] { return GravaFuncionario(funcionario(9, "Ana", 1), true, banco); },
         R::Sumiu},
        {"feriado novo com código em uso", [&] { return GravaFeriado(feriado(1), std::nullopt, banco); },
         R::CodigoRepetido},
        {"feriado alterado para o código de outro", [&] { return GravaFeriado(feriado(2), 1, banco); },
         R::CodigoRepetido},
        {"feriado alterado que sumiu", [&] { return GravaFeriado(feriado(9), 9, banco); }, R::Sumiu},
        {"empresa nova com código em uso",
         [&] { return GravaEmpresa(empresa(1, "Gama"), false, recalcular, banco); }, R::CodigoRepetido},
        {"empresa nova com nome em uso",
         [&] { return GravaEmpresa(empresa(3, "Beta"), false, recalcular, banco); }, R::NomeRepetido},
        {"empresa alterada que sumiu", [&] { return GravaEmpresa(empresa(9, "Gama"), true, recalcular, banco); },
         R::Sumiu},
        {"regra nova num mês que a empresa tem",
         [&] { return GravaRegra(regra(1, std::nullopt, "01/2013"), incluida, banco); }, R::MesRepetido},
        {"regra alterada que sumiu", [&] { return GravaRegra(regra(1, 999, "02/2013"), incluida, banco); },
         R::Sumiu},
    };
    const QString antes = conteudo();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(c.grava(), c.esperado);
        EXPECT_EQ(conteudo(), antes);
    }
    // A refused GravaRegra leaves the out-parameter for the new row's ID at 0.
    EXPECT_EQ(incluida, 0);
}

TEST_F(Cadastro, WhatIsAcceptedIsWritten)
{
    // A name in use in another company, a holiday that takes a free code, a
    // month only another creation's draft has.
    EXPECT_EQ(GravaFuncionario(funcionario(2, "Ana", 2), false, banco), ResultadoCadastro::Gravado);
    // Name uniqueness is per company: Ana already exists in company 1, yet employee 2 named Ana is
    // stored under company 2.
    EXPECT_EQ(banco.scalar("Select Cod_Empresa From Funcionarios Where Cod_Funcionario = 2;").toInt(), 2);

    // Passing 1 as the original code makes this a change of holiday 1 to the free code 3, so row 1
    // disappears instead of a second row being added.
    EXPECT_EQ(GravaFeriado(feriado(3), 1, banco), ResultadoCadastro::Gravado);
    EXPECT_EQ(banco.scalar("Select Descricao From Feriados Where Cod_Feriado = 3;").toString(), "Outro");
    EXPECT_TRUE(banco.scalar("Select 1 From Feriados Where Cod_Feriado = 1;").isNull());

    qint64 incluida = 0;
    // The seeded 03/2013 draft under the same provisional code does not block this one; incluida
    // receives the new row's ID, read back below with the 25 that regra() sets.
    EXPECT_EQ(GravaRegra(regra(CodigoEmpresaProvisorio, std::nullopt, "03/2013"), incluida, banco),
              ResultadoCadastro::Gravado);
    EXPECT_NE(incluida, 0);
    EXPECT_EQ(banco.scalar("Select Adic_Noturno From Adicionais_NOT Where ID = ?;", {incluida}).toInt(), 25);

    // An altered schedule's name is copied into its employees.
    EXPECT_EQ(GravaJornada(jornada(1, "Comercial 44h"), true, banco), ResultadoCadastro::Gravado);
    // Funcionarios keeps the schedule's name as text in its Jornada column, which this save
    // rewrites for Ana.
    EXPECT_EQ(banco.scalar("Select Jornada From Funcionarios Where Cod_Funcionario = 1;").toString(),
              "Comercial 44h");
}

}  // namespace
