// The holiday calendar of one year for one place.
#pragma once

#include "shell/Module1.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A row of Feriados as the calendar reads it; an empty optional is Null.
struct Feriado {
    bool Nacional = false;
    bool Estadual = false;
    bool Municipal = false;
    std::optional<int> Cod_UF;
    std::optional<int> Cod_Municipio;
    bool Fixo = false;
    std::optional<QString> Data;  // "dd/mm/yyyy"
};

// True when the calendar has dates for the year (its leading number).
bool AnoTemFeriados(const QString& ano);

// The holiday dates "dd/mm/yyyy" of the year: the eight fixed national days,
// Good Friday, Corpus Christi, then one entry per applying row in the given
// order; the last entry is always the empty text. A year outside the
// calendar's range gives the empty text alone. A date that is not a valid
// day (a fixed 29/02 in a common year) is left out.
QStringList MontaFeriados(const QString& ano, int codUF, int codMunicipio, const std::vector<Feriado>& feriados);

// The same over the rows of Feriados in the database; also leaves the list
// in ListaFeriados.
QStringList MontaFeriados(const QString& ano, int codUF, int codMunicipio, dao::Database& banco = BancoDados);
