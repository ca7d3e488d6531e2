// Year ranges of this edition of the program. Each window that checks a year
// or a month against a range reads it here, so a new edition changes one file.
#pragma once

// The holiday calendar has dates only for years after AnoFeriadosDepoisDe and
// before AnoFeriadosAntesDe; other years get an empty list.
inline constexpr int AnoFeriadosDepoisDe = 1963;
inline constexpr int AnoFeriadosAntesDe = 2100;

// The first month of a new card (typed in the time-card selector).
inline constexpr int AnoPrimeiroMesMinimo = 2005;
inline constexpr int AnoPrimeiroMesMaximo = 2035;

// Start months offered by the night-work and overtime rule editors:
// 01/AnoRegrasMinimo to 12/AnoRegrasMaximo.
inline constexpr int AnoRegrasMinimo = 2012;
inline constexpr int AnoRegrasMaximo = 2035;

// Years of the balances report.
inline constexpr int AnoSaldosMinimo = 2012;
inline constexpr int AnoSaldosMaximo = 2035;

// How far from today's month the card may move, in months.
inline constexpr int MesesMudancaMaximo = 24;
