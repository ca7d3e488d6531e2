// The small fixture of the store and batch tests, on a copy of the empty
// data database: company 1 (state 35, municipality 3509502), a Monday-to-Friday
// 8-hour schedule 1 with Saturdays and Sundays off, and employee 10 on it.
#pragma once

#include "platform/dao/Dao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A copy of the program folder's empty data database.
class BancoVazio : public ::testing::Test {
protected:
    // Copies the empty database into a fresh temporary folder, so each test writes to its own
    // file. A failed ASSERT here returns from SetUp before banco is opened, and gtest then skips
    // the test body.
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        const QString copia = pasta.filePath(QStringLiteral("DADOS32.MDB"));
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(ORVAN_FIXTURE_DIR)).filePath(QStringLiteral("DADOS32.MDB")), copia));
        // QFile::copy carries over the source file's permissions, so the copy is made readable and
        // writable by its owner before the inserts run.
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        banco = dao::Database::OpenDatabase(copia);
    }

    // pasta is declared before banco, so banco is destroyed first and the database is closed
    // before the temporary folder is removed.
    QTemporaryDir pasta;
    dao::Database banco;
};

class BaseDeTeste : public BancoVazio {
protected:
    // The base copy must exist before the inserts, and employee 10 refers to company 1 and
    // schedule 1, so those two are inserted first.
    void SetUp() override
    {
        BancoVazio::SetUp();
        empresa(1, true);
        // The list starts on Sunday, so Sunday and Saturday are Null (days off) and Monday to
        // Friday carry 8.
        jornada(1, {QVariant(), 8, 8, 8, 8, 8, QVariant()});
        funcionario(10, QStringLiteral("Maria"), 1, 1);
    }

    void empresa(int codigo, bool consideraFeriados, int codUF = 35, int codMunicipio = 3509502)
    {
        // consideraFeriados is stored as 0 or 1.
        banco.Execute(QStringLiteral("INSERT INTO Empresas (Cod_Empresa, Descricao, Considera_Feriados, Cod_UF, "
                                     "Cod_Municipio) VALUES (?, ?, ?, ?, ?)"),
                      {codigo, QStringLiteral("Empresa %1").arg(codigo), int(consideraFeriados), codUF, codMunicipio});
    }

    // Loads Sunday to Saturday; a Null load is a day off.
    void jornada(int codigo, const QVariantList& cargas)
    {
        // Builds code, description, seven Folga flags and seven loads, matching the 16
        // placeholders. This holds only when cargas has exactly seven entries; {Null, 8, 8, 8, 8,
        // 8, Null} gives Folga 1, 0, 0, 0, 0, 0, 1.
        QVariantList valores{codigo, QStringLiteral("Jornada %1").arg(codigo)};
        for (const QVariant& carga : cargas)
            valores << int(carga.isNull());
        valores << cargas;
        banco.Execute(QStringLiteral("INSERT INTO Jornadas (Cod_Jornada, Descricao, Folga1, Folga2, Folga3, Folga4, "
                                     "Folga5, Folga6, Folga7, CargaDiaria1, CargaDiaria2, CargaDiaria3, CargaDiaria4, "
                                     "CargaDiaria5, CargaDiaria6, CargaDiaria7) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      valores);
    }

    void funcionario(int codigo, const QString& nome, int codEmpresa, int codJornada)
    {
        banco.Execute(QStringLiteral("INSERT INTO Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Cod_Jornada, Ativo) "
                                     "VALUES (?, ?, ?, ?, 1)"),
                      {codigo, nome, codEmpresa, codJornada});
    }

    void feriado(int codigo, const QString& data)
    {
        // Every holiday is inserted as not fixed and national; the date is stored as the text
        // given.
        banco.Execute(QStringLiteral("INSERT INTO Feriados (Cod_Feriado, Descricao, Data, Fixo, Nacional) "
                                     "VALUES (?, ?, ?, 0, 1)"),
                      {codigo, QStringLiteral("Feriado %1").arg(codigo), data});
    }

    // The overtime rule of a company: 50/100 % on working days, 100 % on days off.
    void regraHE(int codEmpresa, const QString& inicio, int base, int ate2h = 50)
    {
        // Only the working-day first tier varies (ate2h); the working-day rate above 2 h and both
        // day-off rates are fixed at 100.
        banco.Execute(QStringLiteral("INSERT INTO Adicionais_HE (Cod_Empresa, Inicio_Validade, Calcula_Adicional_HE, "
                                     "Adic_DU_Ate2h, Adic_DU_Acima, Adic_DF_Ate2h, Adic_DF_Acima, Base_da_Jornada) "
                                     "VALUES (?, ?, 1, ?, 100, 100, 100, ?)"),
                      {codEmpresa, inicio, ate2h, base});
    }

    // The night rule 22:00-05:00 with the reduced hour and a 20 % premium.
    void regraNoturna(int codEmpresa, const QString& inicio)
    {
        banco.Execute(QStringLiteral("INSERT INTO Adicionais_NOT (Cod_Empresa, Inicio_Validade, Horario_Noturno, "
                                     "Horario_Noturno_Descricao, Calcula_Reducao_Ficta, Calcula_Adicional_Noturno, "
                                     "Adic_Noturno) VALUES (?, ?, 0, '22:00 - 05:00', 1, 1, 20)"),
                      {codEmpresa, inicio});
    }

    // A stored day as the card leaves it: clocks 08:00-12:00 and 13:00-17:30
    // on working days (Monday to Friday, load 8), nothing on weekends.
    void diaGravado(int codFuncionario, const QDate& data, const QString& saida = QStringLiteral("17:30"))
    {
        // Qt numbers weekdays 1 (Monday) to 7 (Sunday), so util means Monday to Friday and dias is
        // indexed with dayOfWeek() - 1.
        const bool util = data.dayOfWeek() <= 5;
        const QString dias[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
        // inicio is the weekday of the 1st counted from Sunday = 0 (7 % 7), so Semana_Nr starts a
        // new week on each Sunday. For April 2013 (1st a Monday, inicio 1), the 6th gives (5 + 1)
        // / 7 + 1 = 1 and Sunday the 7th gives (6 + 1) / 7 + 1 = 2.
        const int inicio = QDate(data.year(), data.month(), 1).dayOfWeek() % 7;
        banco.Execute(QStringLiteral("INSERT INTO Banco_Horas (Cod_Empresa, Cod_Funcionario, Data, Semana_Dia, "
                                     "Semana_Nr, Folga, PP_Entrada, PP_Saida, SP_Entrada, SP_Saida, TP_Entrada, "
                                     "TP_Saida, Jornada_Padrao) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?)"),
                      {codFuncionario, data, dias[data.dayOfWeek() - 1], (data.day() - 1 + inicio) / 7 + 1,
                       int(!util), util ? "08:00" : "", util ? "12:00" : "", util ? "13:00" : "",
                       util ? saida : QString(""), util ? QVariant(8) : QVariant()});
    }

    void mesGravado(int codFuncionario, int ano, int mes)
    {
        // The loop stops when addDays moves into the next month, so every day of the month gets
        // one row.
        for (QDate data(ano, mes, 1); data.month() == mes; data = data.addDays(1))
            diaGravado(codFuncionario, data);
    }

    // Returns the single value of the query through banco.scalar.
    QVariant valor(const QString& sql, const QVariantList& parametros = {})
    {
        return banco.scalar(sql, parametros);
    }
};
