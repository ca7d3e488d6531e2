// Helpers shared by the engine's own files; not for the drivers.
#pragma once

#include "timecard/CartaoMes.h"

#include <QString>

#include <optional>

// The number that a cell showing x as plain decimal text (15 significant
// digits) reads back as. The engine keeps an unrounded sum that a cell shows
// in this form, so the number in the sheet is the one its text says.
double ValorDaCelula(double x);

// Minutes since 00:00 of a valid "hh:mm" text (the same test as HoraValida),
// else empty. The day calculation reads up to six per day, so no allocation.
std::optional<int> MinutosDoRelogio(const QString& hora);

// CalculaPeriodo on times already read, without touching the globals.
Periodo CalculaPeriodo(int entrada, int saida, int tipo);
