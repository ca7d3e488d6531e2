/*
 * Checks CalculaPeriodo, which splits one entry-exit pair into day and night hours for a given
 * window type. The cases show type 0 as 22:00-05:00, type 1 as 20:00-04:00, type 2 as 21:00-05:00
 * and type 3 as no night at all. An exit earlier than the entry runs into the next day, and equal
 * times give nothing. The results are also left in the globals HorasDiurnas and HorasNoturnas, and
 * any invalid text counts zero in both.
 */
#include "timecard/CartaoMes.h"

#include "shell/Module1.h"

#include <gtest/gtest.h>

namespace {

// Hours are decimals rounded to two places; 7 minutes is 0.1166..., which gives 0.12.
struct CasoPeriodo {
    const char* entrada;
    const char* saida;
    int tipo;
    double diurnas;
    double noturnas;
};

TEST(CalculaPeriodo, DivideEntreDiaENoite)
{
    const CasoPeriodo casos[] = {
        {"08:00", "17:00", 0, 9, 0},
        {"18:00", "23:00", 0, 4, 1},
        {"17:00", "22:00", 0, 5, 0},
        {"22:00", "05:00", 0, 0, 7},
        {"20:00", "06:00", 0, 3, 7},
        {"21:00", "03:00", 0, 1, 5},
        {"23:30", "00:10", 0, 0, 0.67},  // 40 min
        {"02:00", "10:00", 0, 5, 3},     // early-morning entry: 02:00-05:00 is night
        {"05:00", "13:00", 0, 8, 0},     // starts at the window's end
        {"19:00", "04:00", 1, 1, 8},
        {"04:30", "12:00", 1, 7.5, 0},
        {"21:00", "05:00", 2, 0, 8},
        {"20:00", "05:00", 2, 1, 8},
        {"22:00", "05:00", 3, 7, 0},
        {"03:00", "02:00", 3, 23, 0},
        {"08:10", "08:17", 0, 0.12, 0},  // 7 min
        {"00:00", "00:00", 0, 0, 0},     // equal times: nothing, never 24 h
        {"17:00", "17:00", 0, 0, 0},
        {"23:00", "23:00", 3, 0, 0},
        // Long shifts touch two night windows.
        {"04:00", "23:00", 0, 17, 2},    // 04-05 and 22-23
        {"02:00", "01:00", 0, 17, 6},    // 02-05 and 22-01
        {"04:00", "23:00", 1, 16, 3},    // 04:00 is the window's end; 20-23
        {"23:59", "23:58", 1, 16, 7.98}, // 23:59-04:00 and 20:00-23:58 next day
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.entrada) + "-" + caso.saida + " tipo " + std::to_string(caso.tipo));
        const Periodo periodo = CalculaPeriodo(caso.entrada, caso.saida, caso.tipo);
        EXPECT_DOUBLE_EQ(periodo.diurnas, caso.diurnas);
        EXPECT_DOUBLE_EQ(periodo.noturnas, caso.noturnas);
        // The shared globals carry the same results.
        EXPECT_EQ(HorasDiurnas, periodo.diurnas);
        EXPECT_EQ(HorasNoturnas, periodo.noturnas);
    }
}

TEST(CalculaPeriodo, HoraInvalidaNaoContaNada)
{
    // Empty, hour 24 or 25, a one-digit hour, minute 60, a wrong separator, a letter, leading or
    // trailing spaces and non-ASCII digits are all rejected.
    const char* textos[] = {"", "25:00", "24:00", "8:00", "12:60", "08-00", "0a:00", " 8:00", "08:00 ", "٠٨:٠٠"};
    for (const char* texto : textos) {
        SCOPED_TRACE(texto);
        ASSERT_FALSE(HoraValida(QString::fromUtf8(texto)));
        for (int tipo : {0, 3}) {
            // The globals are preset to 99 so the test shows they are reset to 0, not just left
            // alone.
            HorasDiurnas = HorasNoturnas = 99;
            const Periodo comoEntrada = CalculaPeriodo(QString::fromUtf8(texto), "05:00", tipo);
            EXPECT_EQ(comoEntrada.diurnas, 0);
            EXPECT_EQ(comoEntrada.noturnas, 0);
            EXPECT_EQ(HorasDiurnas, 0);
            EXPECT_EQ(HorasNoturnas, 0);
            // An invalid exit against a valid entry also counts nothing.
            const Periodo comoSaida = CalculaPeriodo("22:00", QString::fromUtf8(texto), tipo);
            EXPECT_EQ(comoSaida.diurnas + comoSaida.noturnas, 0);
        }
    }
}

TEST(CalculaPeriodo, AceitaAsMesmasHorasQueHoraValida)
{
    for (int h = 0; h < 24; ++h) {
        // Minutes step by 7, so 0 to 56 are sampled.
        for (int m = 0; m < 60; m += 7) {
            const QString hora = QString("%1:%2").arg(h, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0'));
            ASSERT_TRUE(HoraValida(hora));
            // Type 3 has no night window, so every valid entry yields day hours. The exit is 12:00
            // except when the entry is 12:00 itself, since equal times would count zero. Entries
            // after 12:00 run past midnight to 12:00 the next day.
            const Periodo periodo = CalculaPeriodo(hora, hora == "12:00" ? "13:00" : "12:00", 3);
            EXPECT_GT(periodo.diurnas, 0) << hora.toStdString();
        }
    }
}

}  // namespace
