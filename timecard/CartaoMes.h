// The month sheet of one employee and the calculation engine that works on it.
//
// Both drivers (the time card window and the batch recalculation) fill a
// CartaoMes, call CalculaDia for each day and then TotalizaMes, and render or
// store what these leave in the sheet. An absent value is an empty optional,
// never 0. Plain C++ and Qt Core: no widgets here.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A measure: empty, or a decimal number of hours (8h30 is 8.5).
using Valor = std::optional<double>;

// The eleven measures, in the order of the month record's fields, the total
// rows and the numeric columns of the print line.
enum class Medida : int {
    Jornada_Diurna,
    Jornada_Noturna,
    Reducao_Ficta,
    Adicional_Noturno,
    Jornada_Realizada,
    Jornada_Padrao,
    Jornada_Diferenca,
    Adic_HE_Ate2h,
    Adic_HE_Acima,
    Ajuste,
    Saldo,
};
inline constexpr int NumeroMedidas = 11;

inline constexpr std::array<Medida, NumeroMedidas> TodasMedidas = {
    Medida::Jornada_Diurna,    Medida::Jornada_Noturna, Medida::Reducao_Ficta,
    Medida::Adicional_Noturno, Medida::Jornada_Realizada, Medida::Jornada_Padrao,
    Medida::Jornada_Diferenca, Medida::Adic_HE_Ate2h,    Medida::Adic_HE_Acima,
    Medida::Ajuste,            Medida::Saldo,
};

// Field names, for building names such as "Saldo" + slot digit.
inline constexpr std::array<const char*, NumeroMedidas> NomesMedidas = {
    "Jornada_Diurna",    "Jornada_Noturna",   "Reducao_Ficta", "Adicional_Noturno",
    "Jornada_Realizada", "Jornada_Padrao",    "Jornada_Diferenca", "Adic_HE_Ate2h",
    "Adic_HE_Acima",     "Ajuste",            "Saldo",
};
QString NomeMedida(Medida medida);

// The eleven measures as named members, also reachable by Medida.
struct Medidas {
    Valor Jornada_Diurna;
    Valor Jornada_Noturna;
    Valor Reducao_Ficta;
    Valor Adicional_Noturno;
    Valor Jornada_Realizada;
    Valor Jornada_Padrao;
    Valor Jornada_Diferenca;
    Valor Adic_HE_Ate2h;
    Valor Adic_HE_Acima;
    Valor Ajuste;
    Valor Saldo;

    Valor& operator[](Medida medida);
    const Valor& operator[](Medida medida) const;
};

// One day of the month, named as the fields of Banco_Horas. Inputs: Data,
// Semana_Dia, Semana_Nr, Folga, Falta, Abonado, the six clock texts,
// Jornada_Padrao and Ajuste. CalculaDia writes the eight computed measures,
// TotalizaMes the balance.
struct DiaCartao : Medidas {
    QDate Data;
    QString Semana_Dia;  // "Dom".."Sab"
    int Semana_Nr = 1;   // 1 to 6
    bool Folga = false;
    bool Falta = false;
    bool Abonado = false;
    QString PP_Entrada, PP_Saida;
    QString SP_Entrada, SP_Saida;
    QString TP_Entrada, TP_Saida;

    // The balance as the card shows it: the text inherited from the day
    // before when the day adds nothing, else the balance in "0.00".
    QString SaldoTexto;
};

// One total slot: 0 the carry-over of the previous month, 1 to 6 the weeks,
// 7 the month. A summed measure is empty when its sum is 0. The balance of a
// week slot has a value only when the week ends on a Saturday.
struct Totais : Medidas {
    // Slots 1 to 7: the balance text of the total row (empty for a week that
    // does not end on a Saturday). Slot 0 shows its stored Saldo as plain text.
    QString SaldoTexto;
};

// A row of Adicionais_NOT: the night-work rule in force for the month.
struct RegraNoturna {
    int ID = 0;
    int Cod_Empresa = 0;
    QString Inicio_Validade;                // "MM/YYYY"
    std::optional<int> Horario_Noturno;     // 0 22-05h, 1 20-04h, 2 21-05h
    QString Horario_Noturno_Descricao;
    bool Calcula_Reducao_Ficta = false;
    bool Calcula_Adicional_Noturno = false;
    std::optional<int> Adic_Noturno;        // whole percent
};

// A row of Adicionais_HE: the overtime rule in force for the month.
struct RegraHE {
    int ID = 0;
    int Cod_Empresa = 0;
    QString Inicio_Validade;                // "MM/YYYY"
    bool Calcula_Adicional_HE = false;
    std::optional<int> Adic_DU_Ate2h;       // whole percents: working days
    std::optional<int> Adic_DU_Acima;
    std::optional<int> Adic_DF_Ate2h;       // days off
    std::optional<int> Adic_DF_Acima;
    std::optional<int> Base_da_Jornada;     // 0 daily, 1 weekly, 2 monthly
    QString Base_da_Jornada_Descricao;
};

enum BaseDaJornada : int { BaseDiaria = 0, BaseSemanal = 1, BaseMensal = 2 };

// The month sheet of one employee.
struct CartaoMes {
    int CodFuncionario = 0;
    int CodEmpresa = 0;
    int CodUF = 0;
    int CodMunicipio = 0;
    bool ConsideraFeriados = false;
    QString MesRef;  // "MM/YYYY"

    // Day 1 to N of the month, in date order: day d is Dias[d - 1].
    std::vector<DiaCartao> Dias;
    std::array<Totais, 8> Acumuladores;

    std::optional<::RegraNoturna> RegraNoturna;  // empty: no rule in force
    std::optional<::RegraHE> RegraHE;

    DiaCartao& Dia(int dia) { return Dias.at(dia - 1); }
    const DiaCartao& Dia(int dia) const { return Dias.at(dia - 1); }
};

// --- Day and night split ----------------------------------------------------

// Night window kinds: the values of Horario_Noturno, and 3 for none.
inline constexpr int SemJanelaNoturna = 3;

struct Periodo {
    double diurnas = 0;
    double noturnas = 0;
};

// Splits one clock pair into day and night hours, each rounded to the
// hundredth. Both are 0 when either text is not a valid time. Also leaves
// the results in HorasDiurnas and HorasNoturnas for callers that read them.
Periodo CalculaPeriodo(const QString& entrada, const QString& saida, int tipo);

// --- Day calculation --------------------------------------------------------

// Recomputes the eight computed measures of the day (the daily overtime
// premium included) from its inputs and the sheet's rules.
void CalculaDia(const CartaoMes& cartao, DiaCartao& dia);
// The daily overtime premium; the last step of CalculaDia.
void CalculaHEDia(const CartaoMes& cartao, DiaCartao& dia);
// The premium of slot k (1 to 7) from its difference total; TotalizaMes calls
// it under a weekly or monthly rule.
void CalculaHESemana(CartaoMes& cartao, int k);

// How the card colours the day's difference: Vazia leaves the colour as it was.
enum class SinalDiferenca { Vazia, Positiva, Negativa, Zero };
SinalDiferenca SinalDaDiferenca(const DiaCartao& dia);

// The card's red day marker: a working day with no clock time and no absence
// or excuse, or a pair whose entry and exit texts differ in length.
bool PrecisaAtencao(const DiaCartao& dia);

// True when the excused rule copied the standard load into Jornada_Realizada
// (the card then shows the standard-load box's text in that cell).
bool RealizadaCopiadaDoPadrao(const DiaCartao& dia);

// --- Totals, premiums and running balance ------------------------------------

// Empties every measure and text of slots 0 to 7.
void LimpaTotais(CartaoMes& cartao);

// Week and month totals, weekly or monthly premiums, every day balance, the
// balances of the weeks that end on a Saturday and the closing balance (slot
// 7). Reads the days, slot 0 and the overtime rule; may run any number of times.
void TotalizaMes(CartaoMes& cartao);

// Week of the month of a day: day 1 is in week 1 and every Sunday other than
// day 1 starts the next week (1 to 6).
int SemanaDoMes(const QDate& data);

// True when the weekday text is Saturday ("Sab" or "Sáb" in any case).
bool EhSabado(const DiaCartao& dia);
bool EhSabado(const QString& semana);
