// Where the card puts its rows, for months that start and end on different
// weekdays.
#include "timecard/GradeCartao.h"

#include "shell/Module1.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// One three-letter weekday name per day of the month, the form CalculaGrade reads.
QStringList semanasDe(int ano, int mes)
{
    QStringList semanas;
    for (QDate dia(ano, mes, 1); dia.month() == mes; dia = dia.addDays(1))
        semanas << DiaSemana(dia).left(3);
    return semanas;
}

TEST(GradeCartao, MarchOf2013StartsOnAFridayWithFiveSaturdays)
{
    // Rows are 270 apart per day, and a visible week row after each Saturday adds 240. Day 31 is
    // 690 + 30 × 270 + 5 × 240 = 9990.
    const GradeCartao grade = CalculaGrade(semanasDe(2013, 3));
    EXPECT_EQ(grade.topoTotal[0], 450);
    EXPECT_EQ(grade.topoDia[1], 690);
    EXPECT_EQ(grade.topoDia[2], 960);
    const std::array<int, 6> semanas = {0, 1230, 3360, 5490, 7620, 9750};
    // Index 0 is unused; Saturdays fall on the 2nd, 9th, 16th, 23rd and 30th.
    const std::array<int, 6> sabados = {0, 2, 9, 16, 23, 30};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(grade.visivel[k]) << k;
        EXPECT_EQ(grade.topoTotal[k], semanas[k]) << k;
        // Each week row lies right under its Saturday.
        EXPECT_EQ(grade.topoTotal[k], grade.topoDia[sabados[k]] + 270) << k;
    }
    // Day 31 is a Sunday with no Saturday after it, so no sixth week row. Row 7, the month total,
    // sits 270 below day 31, and the height adds 900 more.
    EXPECT_FALSE(grade.visivel[6]);
    EXPECT_EQ(grade.topoDia[31], 9990);
    EXPECT_TRUE(grade.visivel[7]);
    EXPECT_EQ(grade.topoTotal[7], 10260);
    EXPECT_EQ(grade.altura, 11160);
}

TEST(GradeCartao, MonthsOfOtherShapes)
{
    struct Caso {
        int ano, mes;
        int ultimoDia, topoUltimoDia;
        int semanasVisiveis;
        int topoMes, altura;
    };
    const Caso casos[] = {
        // February 2015: Sunday to Saturday, four whole weeks.
        {2015, 2, 28, 8700, 4, 9210, 10110},
        // August 2015: starts on a Saturday, so week 1 is day 1 alone.
        {2015, 8, 31, 690 + 30 * 270 + 5 * 240, 5, 690 + 31 * 270 + 5 * 240, 690 + 31 * 270 + 5 * 240 + 900},
        // April 2013: 30 days from a Monday, four Saturdays.
        {2013, 4, 30, 690 + 29 * 270 + 4 * 240, 4, 690 + 30 * 270 + 4 * 240, 690 + 30 * 270 + 4 * 240 + 900},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mes);
        const GradeCartao grade = CalculaGrade(semanasDe(caso.ano, caso.mes));
        EXPECT_EQ(grade.topoDia[caso.ultimoDia], caso.topoUltimoDia);
        // Days past the month's end keep top 0.
        for (int i = caso.ultimoDia + 1; i <= 31; ++i)
            EXPECT_EQ(grade.topoDia[i], 0) << i;
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(grade.visivel[k], k <= caso.semanasVisiveis) << k;
        EXPECT_EQ(grade.topoTotal[7], caso.topoMes);
        EXPECT_EQ(grade.altura, caso.altura);
    }
    const GradeCartao fevereiro = CalculaGrade(semanasDe(2015, 2));
    // Day 28 is a Saturday at 8700, so week row 4 is 270 lower.
    EXPECT_EQ(fevereiro.topoTotal[4], 8970);
    const GradeCartao agosto = CalculaGrade(semanasDe(2015, 8));
    // Day 1 is a Saturday at 690, its week row is at 960, and day 2 follows 240 later at 1200.
    EXPECT_EQ(agosto.topoTotal[1], 960);
    EXPECT_EQ(agosto.topoDia[2], 1200);
}

TEST(GradeCartao, SaturdayIsReadInAnyCaseWithOrWithoutAccent)
{
    // sáb and SAB both close a week: day 1 at 690, week 1 at 960, day 2 at 1200, day 3 at 1470,
    // week 2 at 1740 and the month row at 1980.
    const GradeCartao grade = CalculaGrade({QStringLiteral("sáb"), QStringLiteral("Dom"), QStringLiteral("SAB")});
    EXPECT_EQ(grade.topoTotal[1], 960);
    EXPECT_EQ(grade.topoDia[2], 1200);
    EXPECT_EQ(grade.topoTotal[2], 1740);
    EXPECT_EQ(grade.topoTotal[7], 1980);
}

}  // namespace
