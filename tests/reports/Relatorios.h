// A program folder with a small data database for the report tests: companies,
// employees, day records and month records written straight into the tables.
#pragma once

#include "platform/dao/Dao.h"
#include "shell/Module1.h"
#include "tests/support/ProgramFolder.h"

#include <QDate>
#include <QVariantMap>

namespace testing_support {

// Keeps a ProgramFolder with copies of LOGON32.MDB, DADOS32.MDB and TEMPO32.MDB, and holds
// DADOS32.MDB open as dados for the object's whole life. program is declared before dados, so it
// is built first and its file exists when the initializer list opens dados.
class Relatorios {
public:
    Relatorios()
        : dados(dao::Database::OpenDatabase(program.file("DADOS32.MDB")))
    {
        // Points the shared data path at the test folder, so report code that opens databases by
        // that path finds these copies.
        CaminhoDados = program.path();
        PreencheNomeMes();
    }
    // Closes this object's handle and the shared BancoDados and BancoTrabalho, then clears the
    // path, so the next test starts with nothing open.
    ~Relatorios()
    {
        dados.Close();
        BancoDados.Close();
        BancoTrabalho.Close();
        CaminhoDados.clear();
    }

    void empresa(qint64 codigo, const QString& descricao)
    {
        dados.Execute("Insert Into Empresas (Cod_Empresa, Descricao) Values (?, ?);", {codigo, descricao});
    }

    void funcionario(qint64 codigo, const QString& nome, qint64 empresa, bool ativo = true)
    {
        dados.Execute("Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Ativo) Values (?, ?, ?, ?);",
                      {codigo, nome, empresa, ativo ? 1 : 0});
    }

    // Every day of the month as the card creates it; fields adds values per day.
    void mes(qint64 funcionario, qint64 empresa, int mes, int ano,
             const std::function<QVariantMap(const QDate&)>& campos = {})
    {
        // Indexed by dayOfWeek() % 7: Qt numbers Monday 1 to Sunday 7, so Sunday gives 0 and
        // "Dom".
        static const char* dias[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
        int semana = 1;
        dao::inTransaction(dados, [&] {
            for (QDate dia(ano, mes, 1); dia.month() == mes; dia = dia.addDays(1)) {
                // Weeks start on Sunday, except day 1, which always stays in week 1: in March 2013
                // day 1 is a Friday, Sunday 3 opens week 2 and Sunday 31 opens week 6.
                if (dia.day() > 1 && dia.dayOfWeek() == Qt::Sunday)
                    ++semana;
                QVariantMap valores{{"Cod_Empresa", empresa},
                                    {"Cod_Funcionario", funcionario},
                                    {"Data", dia},
                                    {"Semana_Dia", dias[dia.dayOfWeek() % 7]},
                                    {"Semana_Nr", semana}};
                // An empty std::function skips the extras. Extra keys replace the base ones, so a
                // caller can override even Cod_Empresa or Data.
                if (campos) {
                    const QVariantMap extra = campos(dia);
                    for (auto it = extra.begin(); it != extra.end(); ++it)
                        valores[it.key()] = it.value();
                }
                insere("Banco_Horas", valores);
            }
        });
    }

    // A month record with the given measure fields ("Saldo7", "Jornada_Diurna0" ...).
    void acumulado(qint64 funcionario, qint64 empresa, const QString& mes, const QString& ano,
                   const QVariantMap& campos = {})
    {
        QVariantMap valores = campos;
        // Set after copying campos, so these four keys win over same-named entries in campos.
        valores["Cod_Funcionario"] = funcionario;
        valores["Cod_Empresa"] = empresa;
        valores["Mes"] = mes;
        valores["Ano"] = ano;
        insere("Acumulado", valores);
    }

    void insere(const QString& tabela, const QVariantMap& valores)
    {
        QStringList marcadores;
        for (int i = 0; i < valores.size(); ++i)
            marcadores << "?";
        // QVariantMap keeps its keys sorted, and keys() and values() share that order, so each
        // column matches its placeholder.
        dados.Execute(QStringLiteral("Insert Into %1 (%2) Values (%3);")
                          .arg(tabela, valores.keys().join(", "), marcadores.join(", ")),
                      valores.values());
    }

    ProgramFolder program{{QStringLiteral("LOGON32.MDB"), QStringLiteral("DADOS32.MDB"), QStringLiteral("TEMPO32.MDB")}};
    dao::Database dados;
};

}  // namespace testing_support
