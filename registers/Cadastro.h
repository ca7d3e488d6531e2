// The registers' store: what the register editors and lists write, with the
// checks that must see the data as it is at the write. The windows read
// their controls into the structs below, call these functions inside
// ExecutaNosDados (which says why the data refused a write) and show the
// message for the result.
//
// Every function throws dao::DaoError when the database fails. A function
// that writes runs in a transaction of its own: all or nothing, and a code
// or name taken meanwhile by another workstation is seen by its checks.
#pragma once

#include "platform/dao/Dao.h"
#include "shell/Module1.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <optional>

// What a save found. Gravado: written; otherwise nothing was written.
enum class ResultadoCadastro {
    Gravado,
    CodigoRepetido,  // a new row (or an altered code) takes a code in use
    NomeRepetido,    // a new row takes a name in use
    MesRepetido,     // a new rule takes a start month the company has
    Sumiu,           // the row being altered is gone
};

// The company code under which the rules of a company being created wait.
inline constexpr qint64 CodigoEmpresaProvisorio = 9999999;

// The stored row of a register by its code, for an editor to show.
dao::Recordset LeCadastro(const QString& tabela, const QString& campoCodigo, qint64 codigo,
                          dao::Database& banco = BancoDados);

// The rules of a company in the order of their start month (year, then
// month); under CodigoEmpresaProvisorio only those whose ID is in `rascunho`
// (the drafts of this creation).
dao::Recordset AbreRegras(const QString& tabela, qint64 empresa, const QList<qint64>& rascunho,
                          dao::Database& banco = BancoDados);

// --- Work schedules -----------------------------------------------------------

struct DiaJornada {
    bool Folga = false;
    QString JLE1, JLS1, JLE2, JLS2;
    QVariant CargaDiaria;  // Null when the day has no load
};

struct DadosJornada {
    qint64 Cod_Jornada = 0;
    QString Descricao;
    std::array<DiaJornada, 8> Dias;  // by weekday number, 1 (Sunday) to 7; 0 unused
    QVariant CargaSemanal;           // Null when the week has no load
};

// A new schedule is refused when its code or its name is in use; the name is
// copied into the employees who follow the schedule.
ResultadoCadastro GravaJornada(const DadosJornada& jornada, bool alteracao, dao::Database& banco = BancoDados);

// The name of one employee who follows the schedule, if any does.
std::optional<QString> FuncionarioNaJornada(const QVariant& codJornada, dao::Database& banco = BancoDados);

// --- Employees ----------------------------------------------------------------

struct DadosFuncionario {
    qint64 Cod_Funcionario = 0;
    QString Nome;
    qint64 Cod_Empresa = 0;
    QString Empresa;
    qint64 Cod_Jornada = 0;
    QString Jornada;
    QVariant Salario_Mensal;  // Null when not given
    QVariant Carga_Horaria_Mensal;
    QVariant Salario_Hora;
    bool Ativo = false;
};

// A new employee is refused when his code, or his name in the same company,
// is in use. Altered, his day records follow his company.
ResultadoCadastro GravaFuncionario(const DadosFuncionario& funcionario, bool alteracao,
                                   dao::Database& banco = BancoDados);

// --- Holidays -----------------------------------------------------------------

struct DadosFeriado {
    qint64 Cod_Feriado = 0;
    QString Descricao;
    QString Data;  // dd/mm/yyyy
    bool Fixo = false;
    bool Nacional = false;
    bool Estadual = false;
    bool Municipal = false;
    qint64 Cod_UF = 0;  // stored for a state or municipal holiday
    QString UF;
    qint64 Cod_Municipio = 0;  // stored for a municipal holiday
    QString Municipio;
};

// `original` is the stored code of the holiday altered (empty for a new
// one). The code is the holiday's key: an altered one must not take
// another's.
ResultadoCadastro GravaFeriado(const DadosFeriado& feriado, std::optional<qint64> original,
                               dao::Database& banco = BancoDados);

// --- Companies and their rules --------------------------------------------------

struct DadosEmpresa {
    qint64 Cod_Empresa = 0;
    QString Descricao;
    bool Considera_Feriados = false;
    QVariant Cod_UF;
    QString UF;
    QVariant Cod_Municipio;
    QString Municipio;
    // A new company: the rules added while creating it, waiting under
    // CodigoEmpresaProvisorio, which take its code.
    QList<qint64> RascunhoHE, RascunhoNOT;
};

// A new company is refused when its code or its name is in use. Altered, its
// name is copied into its employees, and `recalcular` says whether a change
// (holidays considered, state, municipality) calls for recalculating its
// employees' cards.
ResultadoCadastro GravaEmpresa(const DadosEmpresa& empresa, bool alteracao, bool& recalcular,
                               dao::Database& banco = BancoDados);

// The drafts of a creation given up: the rules waiting under
// CodigoEmpresaProvisorio whose IDs are listed.
void DescartaRascunhos(const QList<qint64>& rascunhoHE, const QList<qint64>& rascunhoNOT,
                       dao::Database& banco = BancoDados);

struct DadosRegra {
    QString Tabela;            // Adicionais_NOT or Adicionais_HE
    qint64 Empresa = 0;        // the company code, or CodigoEmpresaProvisorio
    std::optional<qint64> ID;  // the rule altered; empty for a new one
    QVariantMap Campos;        // the rule's fields, without Cod_Empresa
    QList<qint64> Rascunho;    // under CodigoEmpresaProvisorio, the drafts of this creation
};

// A new rule is refused when the company has one starting in the same month;
// `incluida` receives the ID of a rule added.
ResultadoCadastro GravaRegra(const DadosRegra& regra, qint64& incluida, dao::Database& banco = BancoDados);

void ApagaRegraEmpresa(const QString& tabela, qint64 id, dao::Database& banco = BancoDados);

// --- The lists' deletes -----------------------------------------------------------

// Each deletes the current row of a list's record set (opened on banco), with
// what depends on it, in one transaction; the record set stays on the next row.
// A company takes its rules, its employees and their day and month records
// (the month records an employee who moved away keeps under this company's
// code stay his); an employee his day and month records.
void ApagaEmpresa(dao::Recordset& lista, dao::Database& banco = BancoDados);
void ApagaFuncionario(dao::Recordset& lista, dao::Database& banco = BancoDados);
void ApagaJornada(dao::Recordset& lista, dao::Database& banco = BancoDados);
void ApagaFeriado(dao::Recordset& lista, dao::Database& banco = BancoDados);
