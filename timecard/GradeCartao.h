// Where the time card puts its rows: the tops of the day rows and of the
// total rows, and the window's height, in twips. No widgets here, so the
// positions can be checked for any month on their own.
#pragma once

#include <QStringList>

#include <array>

struct GradeCartao {
    // topoDia[i] is the top of day row i (1 to 31); 0 for a day the month has not.
    std::array<int, 32> topoDia{};
    // topoTotal[k] is the top of total row k (0 to 7); visivel[k] tells whether
    // the row is shown. Rows 0 and 7 always are; week row k only under the k-th
    // Saturday.
    std::array<int, 8> topoTotal{};
    std::array<bool, 8> visivel{};
    int altura = 0;  // the window's height
};

inline constexpr int TopoLinhaAcumulado = 450;

// semanas: the weekday caption of every day of the month, day 1 first.
GradeCartao CalculaGrade(const QStringList& semanas);
