// The batch recalculation of one employee's stored months, without a
// window: the window Recalcula drives it and shows its progress.
#pragma once

#include "shell/Module1.h"

#include <QString>

#include <functional>
#include <optional>

// The two inputs of a run as the window's labels carry them: the employee
// code and an empty reference or a month "MM/YYYY". Empty when either is
// not valid (a code that is not a whole number, a reference that is not
// empty and not a month).
struct PedidoRecalculo {
    int CodFuncionario = 0;
    QString Referencia;
};
std::optional<PedidoRecalculo> LePedidoRecalculo(const QString& funcionario, const QString& referencia);

enum class FimRecalculo {
    SemMeses,     // nothing to do: no day records where the run would start
    Recalculado,  // every month from the start to the first gap
    Falhou,       // nothing written: every month of the employee is as it was
};

struct ResultadoRecalculo {
    FimRecalculo Fim = FimRecalculo::SemMeses;
    QString Nome;    // the employee's name (empty when not reached)
    QString MesRef;  // the last month worked on, "MM/YYYY"
    int Meses = 0;   // months recalculated
    QString Erro;    // the database's message when the run failed
    // The cause lies with the file or the disk (full, read-only, in use,
    // damaged): every other employee would fail alike.
    bool ErroGeral = false;
};

// What a run shows while it works: the employee's name once, then each month
// before it is computed.
struct AcompanhaRecalculo {
    std::function<void(const QString& nome)> funcionario;
    std::function<void(const QString& mesRef)> mes;
};

// Recalculates the employee's months from the month after the reference (an
// empty reference: from the month of his earliest day record) up to the
// first month without day records, carrying each closing balance into the
// next month. Each month is opened and stored by the batch form of the month
// store. The whole run is one transaction: a failure rolls every month of the
// employee back and is returned, never thrown. The database must not be in a
// transaction already.
ResultadoRecalculo RecalculaMeses(const PedidoRecalculo& pedido, const AcompanhaRecalculo& acompanha = {},
                                  dao::Database& banco = BancoDados);
