// The print line of the card and the statement.
#include "timecard/LinhaCartao.h"

#include "tests/timecard/MesDeTeste.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A line of 147 blanks with the given texts starting at the given columns.
QString Colunas(const std::vector<std::pair<int, QString>>& textos)
{
    // Colunas uses 1-based columns, so column 2 is index 1. The line starts as LarguraLinhaCartao
    // blanks, which gives every expected line the fixed width that the printed lines are checked
    // against.
    QString linha(LarguraLinhaCartao, QLatin1Char(' '));
    // Replacing exactly texto.size() characters overwrites instead of inserting, so the width
    // never changes. Where texts overlap, a later text overwrites an earlier one.
    for (const auto& [coluna, texto] : textos)
        linha.replace(coluna - 1, texto.size(), texto);
    return linha;
}

// A text shorter than the width is padded on the left. A longer text keeps its last characters, so
// "abcdefgh" in width 7 loses the "a". "Mês" counts as three characters, so width 4 adds one
// blank.
TEST(LinhaCartao, AlinhaDireitaPadsOrKeepsTheLastCharacters)
{
    EXPECT_EQ(AlinhaDireita("8,5", 7), QStringLiteral("    8,5"));
    EXPECT_EQ(AlinhaDireita("", 3), QStringLiteral("   "));
    EXPECT_EQ(AlinhaDireita("Sim", 3), QStringLiteral("Sim"));
    EXPECT_EQ(AlinhaDireita("abcdefgh", 7), QStringLiteral("bcdefgh"));
    EXPECT_EQ(AlinhaDireita("Mês", 4), QStringLiteral(" Mês"));
}

// A day has fixed columns: the day number at 2, the weekday at 7, and the four clock texts at 30,
// 36, 42 and 48. Numbers print with a decimal comma, so 8.5 gives "8,5" and 8 gives "8". The
// balance cell prints SaldoTexto "2,50", not Saldo 2.5.
TEST(LinhaCartao, ADayLineFromTheSheet)
{
    CartaoMes cartao = MesDeTeste(2013, 3);
    DiaCartao& dia = cartao.Dia(5);
    ASSERT_EQ(dia.Semana_Dia, QStringLiteral("Ter"));
    dia.PP_Entrada = "08:00";
    dia.PP_Saida = "12:00";
    dia.SP_Entrada = "13:00";
    dia.SP_Saida = "17:30";
    dia.Jornada_Diurna = 8.5;
    dia.Jornada_Realizada = 8.5;
    dia.Jornada_Padrao = 8;
    dia.Jornada_Diferenca = 0.5;
    dia.Saldo = 2.5;
    dia.SaldoTexto = "2,50";
    EXPECT_EQ(LinhaDia(dia), Colunas({{2, "05"}, {7, "Ter"}, {30, "08:00"}, {36, "12:00"}, {42, "13:00"},
                                      {48, "17:30"}, {70, "8,5"}, {100, "8,5"}, {110, "8"}, {115, "0,5"},
                                      {144, "2,50"}}));

    // Absent, excused, a day off, a clock text as typed, accents counted as one column.
    DiaCartao& sabado = cartao.Dia(2);
    // Folga prints "Sim" at 13, Falta prints "F" at 20 and Abonado prints "A" at 26. The TP texts
    // print exactly as stored, even "25:00" and "7", and an accented weekday still takes three
    // columns.
    sabado.Semana_Dia = "Sáb";
    sabado.Folga = true;
    sabado.Falta = true;
    sabado.Abonado = true;
    sabado.TP_Entrada = "25:00";
    sabado.TP_Saida = "7";
    EXPECT_EQ(LinhaDia(sabado), Colunas({{2, "02"}, {7, "Sáb"}, {13, "Sim"}, {20, "F"}, {26, "A"},
                                         {54, "25:00"}, {64, "7"}}));
}

// A total row is its leading blanks, then its label, then blank cells up to the full width. The
// label starts at column brancos + 1: for example 45 for the month row.
TEST(LinhaCartao, TotalRowsStartWithTheirBlanksAndAreAlways147Long)
{
    const CelulasLinha vazias;
    struct Caso {
        QString linha;
        int brancos;
        QString descricao;
    };
    const Caso casos[] = {
        {LinhaAcumulado(vazias), 4, "Acumulados da semana anterior e Saldo do mês anterior  --->  "},
        {LinhaSemana(1, vazias), 37, "Totais da 1a. Semana  --->  "},
        {LinhaSemana(5, vazias), 37, "Totais da 5a. Semana  --->  "},
        {LinhaMes(vazias), 44, "Totais do Mês  --->  "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descricao.toStdString());
        EXPECT_EQ(caso.linha.size(), LarguraLinhaCartao);
        EXPECT_EQ(caso.linha, Colunas({{caso.brancos + 1, caso.descricao}}));
    }
    // A day with no texts and no cell values prints as a line of blanks only.
    EXPECT_EQ(LinhaDia(TextosDia{}, vazias), QString(LarguraLinhaCartao, QLatin1Char(' ')));

    // Whole numbers print without decimals (176 gives "176"), while -3.25 gives "-3,25". The
    // balance cell again takes SaldoTexto rather than a number.
    Totais mes;
    mes.Jornada_Diurna = 176;
    mes.Jornada_Diferenca = -3.25;
    mes.Ajuste = -1;
    mes.SaldoTexto = "-4,25";
    EXPECT_EQ(LinhaMes(mes), Colunas({{45, "Totais do Mês  --->  "}, {70, "176"}, {113, "-3,25"}, {138, "-1"},
                                      {143, "-4,25"}}));
    // The carry-over shows its stored balance.
    Totais acumulado;
    // Saldo 12.5 prints as "12,5", right-aligned at the end of the line.
    acumulado.Saldo = 12.5;
    EXPECT_EQ(LinhaAcumulado(acumulado).right(7), QStringLiteral("   12,5"));
}

TEST(LinhaCartao, ANumberThatDoesNotFitIsNeverShownCut)
{
    struct Caso {
        Medida medida;
        QString texto;
        bool brancoNaCelula;
        std::vector<std::pair<int, QString>> esperado;
    };
    // A number one character too long for its cell starts one column early, in the blank column
    // before the cell. A longer number fills the cell with "#" instead of dropping digits. Text
    // that is not a number is cut from the left, as AlinhaDireita does.
    const Caso casos[] = {
        // One character too many: the blank column before the cell takes it.
        {Medida::Jornada_Realizada, "12345,67", false, {{95, "12345,67"}}},
        {Medida::Adic_HE_Ate2h, "-160,75", false, {{118, "-160,75"}}},
        {Medida::Jornada_Diurna, "-1234,5", false, {{66, "-1234,5"}}},
        {Medida::Jornada_Diurna, "-12345,5", false, {{65, "-12345,5"}}},
        // More: the cell is filled with "#".
        {Medida::Adic_HE_Ate2h, "-1160,75", false, {{119, "######"}}},
        {Medida::Saldo, "-12345,67", false, {{141, "#######"}}},
        // A text that is no number keeps its last characters.
        {Medida::Ajuste, "abcdefgh", false, {{133, "bcdefgh"}}},
        // The statement: cells 2 to 11 already hold the blank column before them.
        {Medida::Jornada_Noturna, "12345,67", true, {{73, "12345,67"}}},
        {Medida::Jornada_Noturna, "-12345,67", true, {{72, "-12345,67"}}},
        {Medida::Saldo, "-123456,78", true, {{140, "********"}}},  // the statement fills with "*"
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        CelulasLinha celulas;
        // CelulasLinha is indexed by the integer value of Medida.
        celulas[int(caso.medida)] = caso.texto;
        // The third argument says that the cells already include their leading blank column.
        // Overflow then fills with "*" instead of "#".
        const QString linha = LinhaDia(TextosDia{}, celulas, caso.brancoNaCelula);
        EXPECT_EQ(linha, Colunas(caso.esperado));
    }

    // The blank column before a cell is taken only while it is blank.
    CelulasLinha celulas;
    // "1,5" at column 70 occupies columns 70 to 72. That leaves no blank before the night cell at
    // 73, so "-12345,67" cannot borrow column 72 as it did in the cases above, and fills with "*".
    celulas[int(Medida::Jornada_Diurna)] = "1,5";
    celulas[int(Medida::Jornada_Noturna)] = "-12345,67";
    EXPECT_EQ(LinhaMes(celulas, true), Colunas({{45, "Totais do Mês  --->  "}, {70, "1,5"}, {73, "********"}}));
}

// April needs 1 carry-over row, 30 day rows, 4 week rows and 1 month row, which makes 36. The days
// 1 to 6 sit at indexes 1 to 6 and the week 1 total at 7. Each later week shifts the days by one
// more row, so day 30 ends at 34 and the month total at 35.
TEST(LinhaCartao, AMonthPrintsItsRowsInOrder)
{
    // April 2013: 30 days, Saturdays 6, 13, 20 and 27; the trailing week gets no row.
    CartaoMes cartao = MesDeTeste(2013, 4);
    // Each slot gets a distinct value, 100 + k, so a row built from the wrong accumulator would
    // not match. Slot 0 feeds the carry-over row, and slot 7 feeds the month row, which shows
    // "107".
    for (int k = 0; k < 8; ++k)
        cartao.Acumuladores[k].Jornada_Diurna = 100 + k;
    const QStringList linhas = LinhasCartao(cartao);
    ASSERT_EQ(linhas.size(), 1 + 30 + 4 + 1);
    for (const QString& linha : linhas)
        EXPECT_EQ(linha.size(), LarguraLinhaCartao);
    EXPECT_EQ(linhas[0], LinhaAcumulado(cartao.Acumuladores[0]));
    // mid(1, 2) reads columns 2 and 3, where the day number is printed.
    EXPECT_EQ(linhas[6].mid(1, 2), QStringLiteral("06"));
    EXPECT_EQ(linhas[7], LinhaSemana(1, cartao.Acumuladores[1]));
    EXPECT_EQ(linhas[8].mid(1, 2), QStringLiteral("07"));
    EXPECT_EQ(linhas[31], LinhaSemana(4, cartao.Acumuladores[4]));
    EXPECT_EQ(linhas[34].mid(1, 2), QStringLiteral("30"));
    EXPECT_EQ(linhas[35], LinhaMes(cartao.Acumuladores[7]));
    EXPECT_TRUE(linhas[35].contains("107"));
}

}  // namespace
