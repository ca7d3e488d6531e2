// A data folder with the register tables, for the register windows' tests.
#pragma once

#include "platform/dao/Dao.h"
#include "platform/ui/Messages.h"
#include "shell/Module1.h"
#include "tests/support/ProgramFolder.h"
#include "timecard/Recalcula.h"

#include <QDate>

#include <gtest/gtest.h>

namespace testing_support {

// Fixture that opens the program folder's database as the global BancoDados and records
// recalculation requests instead of running them. Its static helpers insert rows and read results
// back.
class Cadastros : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data path is set before the database is opened, and both globals are reset in
        // TearDown.
        CaminhoDados = program.path();
        BancoDados = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
        // A recorder in place of Recalcula: the employees, in the order run.
        DefineExecutorRecalculo([this](int codigo, const QString& referencia) {
            recalculados << codigo;
            // Every recalculation these tests trigger is expected to have an empty reference.
            EXPECT_EQ(referencia, QString());
        });
        db().Execute("Insert Into Municipios (Cod_Municipio, UF, Descricao) Values "
                     "(3550308, 'SP', 'São Paulo'), (3509502, 'SP', 'Campinas'), (3304557, 'RJ', 'Rio de Janeiro');");
    }
    void TearDown() override
    {
        // The recorder captures this, so it is removed before the fixture goes away.
        DefineExecutorRecalculo({});
        BancoDados.Close();
        CaminhoDados.clear();
    }

    // Static so that the static helpers can reach the shared global database.
    static dao::Database& db() { return BancoDados; }

    static void empresa(qint64 codigo, const QString& nome, bool consideraFeriados = true, qint64 codUf = 35,
                        qint64 codMunicipio = 3550308)
    {
        // UF is always 'SP' and Municipio is always 'São Paulo', whatever codUf and codMunicipio
        // are passed.
        db().Execute("Insert Into Empresas (Cod_Empresa, Descricao, Considera_Feriados, Cod_UF, UF, Cod_Municipio, "
                     "Municipio) Values (?, ?, ?, ?, 'SP', ?, 'São Paulo');",
                     {codigo, nome, consideraFeriados, codUf, codMunicipio});
    }
    static void funcionario(qint64 codigo, const QString& nome, qint64 empresa, qint64 jornada = 0)
    {
        // The Empresa name comes from a subquery on Empresas, so the company must be inserted
        // first or the column is NULL. Jornada text stays empty and Ativo is 1.
        db().Execute("Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Empresa, Cod_Jornada, Jornada, "
                     "Ativo) Values (?, ?, ?, (Select Descricao From Empresas Where Cod_Empresa = ?), ?, '', 1);",
                     {codigo, nome, empresa, empresa, jornada});
    }
    static void dia(qint64 funcionario, qint64 empresa, const QDate& data)
    {
        db().Execute("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data) Values (?, ?, ?);",
                     {empresa, funcionario, data});
    }
    static void mes(qint64 funcionario, qint64 empresa, const QString& mes, const QString& ano)
    {
        db().Execute("Insert Into Acumulado (Cod_Empresa, Cod_Funcionario, Mes, Ano) Values (?, ?, ?, ?);",
                     {empresa, funcionario, mes, ano});
    }
    static qint64 regraNoturna(qint64 empresa, const QString& inicio)
    {
        db().Execute("Insert Into Adicionais_NOT (Cod_Empresa, Inicio_Validade, Horario_Noturno, "
                     "Horario_Noturno_Descricao, Calcula_Reducao_Ficta, Calcula_Adicional_Noturno, Adic_Noturno) "
                     "Values (?, ?, 0, '22:00 às 05:00', 1, 1, 20);",
                     {empresa, inicio});
        // Returns the rowid of the rule just inserted. last_insert_rowid is SQLite's
        // per-connection value, so it must be read right after the insert.
        return db().scalar("Select last_insert_rowid();").toLongLong();
    }
    static qint64 regraHE(qint64 empresa, const QString& inicio)
    {
        db().Execute("Insert Into Adicionais_HE (Cod_Empresa, Inicio_Validade, Calcula_Adicional_HE, Adic_DU_Ate2h, "
                     "Adic_DU_Acima, Adic_DF_Ate2h, Adic_DF_Acima, Base_da_Jornada, Base_da_Jornada_Descricao) "
                     "Values (?, ?, 1, 50, 60, 100, 100, 0, 'Diária');",
                     {empresa, inicio});
        return db().scalar("Select last_insert_rowid();").toLongLong();
    }
    static void jornada(qint64 codigo, const QString& nome)
    {
        // Every schedule gets an 8-hour daily load and a 40-hour weekly load.
        db().Execute("Insert Into Jornadas (Cod_Jornada, Descricao, CargaDiaria2, CargaSemanal) Values (?, ?, 8, 40);",
                     {codigo, nome});
    }
    static void feriado(qint64 codigo, const QString& nome, const QString& data)
    {
        // A fixed municipal holiday in São Paulo (UF code 35, municipality 3550308).
        db().Execute("Insert Into Feriados (Cod_Feriado, Descricao, Data, Fixo, Municipal, Cod_UF, UF, "
                     "Cod_Municipio, Municipio) Values (?, ?, ?, 1, 1, 35, 'SP', 3550308, 'São Paulo');",
                     {codigo, nome, data});
    }
    // The first column of every row of a query, in its order.
    static QVariantList coluna(const QString& sql, const QVariantList& parametros = {})
    {
        QVariantList valores;
        // A snapshot recordset is read row by row until EOF; an empty result gives an empty list.
        for (dao::Recordset rs = db().OpenRecordset(sql, parametros, dao::RecordsetType::Snapshot); !rs.IsEOF();
             rs.MoveNext())
            valores << rs.Fields(0);
        return valores;
    }
    static int conta(const QString& sql, const QVariantList& parametros = {})
    {
        // The first column of the first row as an int; a NULL result or no rows gives 0.
        return db().scalar(sql, parametros).toInt();
    }

    ProgramFolder program;
    gui::Script script;
    QList<int> recalculados;
};

}  // namespace testing_support
