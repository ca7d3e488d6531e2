// The month store: reads a month sheet from the data database and writes it
// back. Both drivers use it: the time card window a month at a time, the
// batch recalculation an employee's run at a time (LoteFuncionario). The
// store computes nothing itself: CalculaDia and TotalizaMes do every number.
//
// How the card window uses it (each step on the open BancoDados):
//
//     FichaFuncionario ficha = LeFuncionario(codFuncionario);   // panels, caption
//     CartaoMes cartao = NovoCartao(ficha, mesRef);
//     MesAberto mes = AbreCartao(cartao);                        // may create the month
//     ... show cartao, let the user edit it; on a change of day d:
//         DiaDigitado(cartao, mes, d), CalculaDia, TotalizaMes ...
//     GravaMes(cartao, mes);                                     // before a month move and on closing
//     (AlteradoEmOutraEstacao: ask, then GravaMes(cartao, mes, BancoDados, true))
//     if (TemDiasNoMes(cod, InicioDoMes(mesRef).addMonths(1)))   // on closing (Recalcula.h)
//         RecalculaCartoes("Cod_Funcionario = ?", {cod}, mesRef, this);
//
// The rule panels show cartao.RegraHE and cartao.RegraNoturna (empty: no
// rule in force); slot 0 holds the carry-over row; Dias holds every day
// (a load or adjustment of 0 comes back empty, as the card shows it).
// Every function throws dao::DaoError when the database fails. A function
// that writes runs in a transaction of its own, or inside the caller's when
// one is already open (the batch runs a whole employee in one).
#pragma once

#include "timecard/CartaoMes.h"

#include "shell/Module1.h"

#include <QString>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

// The employee with his company and work schedule, as the drivers read them.
struct FichaFuncionario {
    bool Encontrado = false;  // false: no row in Funcionarios
    int CodFuncionario = 0;
    QString Nome;
    int CodEmpresa = 0;
    // Cod_Jornada greater than 0: he follows a schedule and his loads are locked.
    bool TemJornadaModelo = false;
    // The schedule's Descricao ("" when Null); empty when the row is missing
    // although TemJornadaModelo is set (the card shows "*** ERRO ***").
    std::optional<QString> DescricaoJornada;
    bool EmpresaEncontrada = false;
    int CodUF = 0;  // 0, 0 and false when the company is missing
    int CodMunicipio = 0;
    bool ConsideraFeriados = false;
};

FichaFuncionario LeFuncionario(int codFuncionario, dao::Database& banco = BancoDados);

// An empty sheet of the month "MM/YYYY" for the employee: codes, place and
// holiday option filled, no days, no rules.
CartaoMes NovoCartao(const FichaFuncionario& ficha, const QString& mesRef);

// The month text "MM/YYYY" of a date, and the first day of a month text
// (an invalid date when the text is not a month).
QString TextoMes(const QDate& data);
QDate InicioDoMes(const QString& mesRef);

// The rules in force for the sheet's month: of the company's rules, the one
// with the latest start month that is not after MesRef (the highest ID among
// equal start months); empty when every rule starts later.
void CarregaRegras(CartaoMes& cartao, dao::Database& banco = BancoDados);

struct CriacaoDia;

// The month's record sets, kept by the driver from the opening to the save.
struct MesAberto {
    dao::Recordset RsBancoHoras;  // the month's day records, in date order
    dao::Recordset RsAcumulado;   // the month record, positioned on it
    // Card: every field of the month's records as the card last read or
    // wrote them, so that a save sees another workstation's writes.
    std::vector<QVariantList> Lido;
    // Card: the days without a stored record that the user typed on (by day
    // of the month), and how the month's creation makes a day, kept when
    // some day has no record.
    std::array<bool, 32> Digitados{};
    std::shared_ptr<const CriacaoDia> Criacao;
};

// A month cannot be created for an employee who is no longer registered
// (deleted from another workstation).
class FuncionarioNaoEncontrado : public std::exception {
public:
    const char* what() const noexcept override { return "Funcionário Não Encontrado !"; }
};

// Opens the sheet's month (CodFuncionario, CodEmpresa, CodUF, CodMunicipio,
// ConsideraFeriados and MesRef set):
// - slot 0 := the previous month's carry-over (its balance 0 when the
//   previous month has neither a month record nor day records). Previous
//   months with day records and no month record are first made and computed
//   as the batch does, from the last month that has its record, in one
//   transaction (FuncionarioNaoEncontrado when the employee is gone);
// - the month record, created when missing;
// - Dias := one row per calendar day with the stored inputs (a day without
//   a record keeps only its date, weekday and week). A standard load or an
//   adjustment of 0 is read as none.
// An existing month is only read, without the write lock, so that another
// workstation's write does not keep it from being seen (a missing month
// record is then made by the first save). A month without day records gets
// them created from the schedule and the holiday calendar, in one
// transaction with the month record, which first checks that the employee
// is still registered (FuncionarioNaoEncontrado). Nothing is computed: the
// days and slots 1 to 7 are left to CalculaDia and TotalizaMes.
MesAberto AbreMes(CartaoMes& cartao, dao::Database& banco = BancoDados);

// A day without a stored record that the user typed on (a clock text, a
// tick, a load or an adjustment in the sheet): it takes the day off and the
// standard load that the month's creation gives it (a load typed for an
// employee without a schedule stays, except on a holiday, which has none)
// and the next save makes its record, so that the totals count only what
// is stored. True when this call made it so; the card then shows the day
// off and the load again. Day records stored or typed on already are left
// alone.
bool DiaDigitado(CartaoMes& cartao, MesAberto& mes, int dia);

// The whole opening of a month as the card runs it: LimpaTotais,
// CarregaRegras, AbreMes, CalculaDia on every day, TotalizaMes.
MesAberto AbreCartao(CartaoMes& cartao, dao::Database& banco = BancoDados);

enum class Gravacao {
    Gravado,
    AlteradoEmOutraEstacao,  // the stored month is no longer what the card read; nothing written
};

// The card's save, in one transaction: every field of every day record
// (inputs, computed values and balance) and all 88 measure fields of the
// month record, slot 0 holding the trailing partial week and Saldo0 the
// closing balance; records gone meanwhile, and those of the days typed on
// that had none (DiaDigitado), are made as the month's creation makes them
// (FuncionarioNaoEncontrado when the employee is gone too). Absent values
// are stored as Null; clock texts exactly as the sheet holds them. When the
// stored month changed since the card read it, nothing is written unless
// mesmoAlterado, and then the card's month is written whole over it. The
// balances are those of the previous month's record as stored at the save
// (slot 0 read again, previous months left without a record made as
// AbreMes makes them, TotalizaMes run again); once saved the sheet holds
// them, as stored.
Gravacao GravaMes(CartaoMes& cartao, MesAberto& mes, dao::Database& banco = BancoDados,
                  bool mesmoAlterado = false);

// The batch's store for one employee's run, inside the caller's transaction:
// his day records from the first month on are read in one query, the
// schedule, the holidays of each year and the rule tables once. A month
// opens as AbreCartao opens it, except that no record is created and each
// day's Folga and Jornada_Padrao are derived again, and a previous month that
// ends on a Saturday carries over only its balance. Of each day record the
// day off, the standard load, the computed values and the balance are
// stored (what the user typed stays as stored), by its rowid and only when
// something changed; the month record as GravaMes writes it, with one
// INSERT or UPDATE. The card's opening and save run it over the previous
// months that have day records and no month record.
class LoteFuncionario {
public:
    LoteFuncionario(const FichaFuncionario& ficha, const QDate& primeiroMes, dao::Database& banco = BancoDados);
    ~LoteFuncionario();
    LoteFuncionario(const LoteFuncionario&) = delete;
    LoteFuncionario& operator=(const LoteFuncionario&) = delete;

    // True when he has day records in the month of data (from the first
    // month on, as they were read).
    bool TemDias(const QDate& data) const;

    // The carry-over, the rules and the days with the day off and load
    // derived again (schedule when he has one; holidays when the company
    // counts them); nothing computed.
    void AbreMes(CartaoMes& cartao);
    // As AbreCartao: AbreMes, then CalculaDia on every day and TotalizaMes.
    void AbreCartao(CartaoMes& cartao);
    // Stores the computed sheet.
    void GravaSaldos(const CartaoMes& cartao);
    // AbreCartao and GravaSaldos of the month "MM/YYYY" (from the first
    // month on), carrying the previous month's record as stored now.
    void RecalculaMes(const QString& mesRef);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True when the employee has at least one day record in the month of data.
bool TemDiasNoMes(int codFuncionario, const QDate& data, dao::Database& banco = BancoDados);
