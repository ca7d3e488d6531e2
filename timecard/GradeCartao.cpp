/*
 * Lays out the card vertically in twips. Day rows stack from PrimeiroDia, each Saturday puts the
 * next week's total row under it, and the month row and the bottom margin come after the last day.
 */
#include "timecard/GradeCartao.h"

#include "timecard/CartaoMes.h"

namespace {

constexpr int PrimeiroDia = 690;
constexpr int AlturaDia = 270;
constexpr int AlturaSemana = 240;
constexpr int MargemInferior = 900;
constexpr int LinhaMes = 7;

}  // namespace

GradeCartao CalculaGrade(const QStringList& semanas)
{
    GradeCartao grade;
    grade.topoTotal[0] = TopoLinhaAcumulado;
    grade.visivel[0] = true;

    int y = PrimeiroDia;
    int k = 1;
    for (int i = 1; i <= 31 && i <= semanas.size(); ++i) {
        grade.topoDia[i] = y;
        y += AlturaDia;
        // A month has at most five Saturdays, so k never reaches the month row.
        if (EhSabado(semanas[i - 1]) && k < LinhaMes) {
            grade.topoTotal[k] = y;
            grade.visivel[k] = true;
            ++k;
            y += AlturaSemana;
        }
    }
    grade.topoTotal[LinhaMes] = y;
    grade.visivel[LinhaMes] = true;
    // For 30 days and four Saturdays: y = 690 + 30·270 + 4·240 = 9750, so the height is 10650.
    grade.altura = y + MargemInferior;
    return grade;
}
