#include "timecard/CartaoMes.h"

#include "MesDeTeste.h"

#include "platform/sys/NumberText.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Valores = std::initializer_list<std::pair<Medida, double>>;

void define(DiaCartao& dia, Valores valores)
{
    for (const auto& [medida, valor] : valores)
        dia[medida] = valor;
}

// Checks the ten summed measures of a slot (those not listed must be empty)
// and its balance.
void confereSlot(const Totais& slot, Valores valores, Valor saldo, const QString& saldoTexto)
{
    for (int m = 0; m < NumeroMedidas - 1; ++m) {
        const Medida medida = static_cast<Medida>(m);
        SCOPED_TRACE(NomeMedida(medida).toStdString());
        Valor esperado;
        for (const auto& [outra, valor] : valores) {
            if (outra == medida)
                esperado = valor;
        }
        ASSERT_EQ(slot[medida].has_value(), esperado.has_value());
        if (esperado) {
            EXPECT_NEAR(*slot[medida], *esperado, 1e-9);
        }
    }
    ASSERT_EQ(slot.Saldo.has_value(), saldo.has_value());
    if (saldo) {
        EXPECT_DOUBLE_EQ(*slot.Saldo, *saldo);
    }
    EXPECT_EQ(slot.SaldoTexto, saldoTexto);
}

using M = Medida;

TEST(TotalizaMes, SemanaDoMesComecaNoDomingo)
{
    struct Caso {
        int ano, mes;
        std::vector<std::pair<int, int>> semanas;  // day, week
    };
    const Caso casos[] = {
        {2013, 3, {{1, 1}, {2, 1}, {3, 2}, {9, 2}, {10, 3}, {30, 5}, {31, 6}}},  // day 1 a Friday
        {2015, 2, {{1, 1}, {7, 1}, {8, 2}, {28, 4}}},                            // day 1 a Sunday
        {2015, 8, {{1, 1}, {2, 2}, {29, 5}, {30, 6}, {31, 6}}},                  // day 1 a Saturday
        {2013, 10, {{1, 1}, {5, 1}, {6, 2}, {31, 5}}},                           // day 1 a Tuesday
    };
    for (const auto& caso : casos) {
        for (const auto& [dia, semana] : caso.semanas)
            EXPECT_EQ(SemanaDoMes(QDate(caso.ano, caso.mes, dia)), semana) << dia << "/" << caso.mes << "/" << caso.ano;
    }
}

// March 2013: day 1 a Friday; weeks 1-2, 3-9, 10-16, 17-23, 24-30 end on a
// Saturday, day 31 (a Sunday) is the trailing partial week 6. Weekly rule,
// 50/100 % on working days. Carried in: balance 10 and last month's partial
// week, which is shown but never added.
class TotalizaMesSemanalMarco2013 : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartao = MesDeTeste(2013, 3);
        cartao.RegraHE = RegraHEExemplo(BaseSemanal);
        cartao.Acumuladores[0].Jornada_Diurna = 5;
        cartao.Acumuladores[0].Jornada_Diferenca = 3;
        cartao.Acumuladores[0].Saldo = 10;
        define(cartao.Dia(1), {{M::Jornada_Diurna, 9}, {M::Jornada_Realizada, 9}, {M::Jornada_Padrao, 8},
                               {M::Jornada_Diferenca, 1}});
        define(cartao.Dia(2), {{M::Jornada_Diurna, 2.5}, {M::Jornada_Realizada, 2.5}, {M::Jornada_Diferenca, 2.5}});
        define(cartao.Dia(4), {{M::Jornada_Diurna, 7.25}, {M::Jornada_Realizada, 7.25}, {M::Jornada_Padrao, 8},
                               {M::Jornada_Diferenca, -0.75}});
        define(cartao.Dia(5), {{M::Jornada_Padrao, 8}});  // no clock times: no difference
        define(cartao.Dia(6), {{M::Ajuste, -1.5}});
        // -2.9 + 4.9 is 2.0000000000000004 in doubles: still exactly 2 extra hours
        define(cartao.Dia(11), {{M::Jornada_Diurna, 5.1}, {M::Jornada_Realizada, 5.1}, {M::Jornada_Padrao, 8},
                                {M::Jornada_Diferenca, -2.9}});
        define(cartao.Dia(12), {{M::Jornada_Diurna, 12.9}, {M::Jornada_Realizada, 12.9}, {M::Jornada_Padrao, 8},
                                {M::Jornada_Diferenca, 4.9}});
        define(cartao.Dia(18), {{M::Jornada_Diurna, 11}, {M::Jornada_Realizada, 11}, {M::Jornada_Padrao, 8},
                                {M::Jornada_Diferenca, 3}});
        define(cartao.Dia(19), {{M::Jornada_Diurna, 10}, {M::Jornada_Realizada, 10}, {M::Jornada_Padrao, 8},
                                {M::Jornada_Diferenca, 2}});
        define(cartao.Dia(25), {{M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, -8}});  // absent
        define(cartao.Dia(31), {{M::Jornada_Diurna, 4}, {M::Jornada_Realizada, 4}, {M::Jornada_Diferenca, 4}});
    }

    CartaoMes cartao;
};

TEST_F(TotalizaMesSemanalMarco2013, TotaisPremiosESaldos)
{
    TotalizaMes(cartao);
    TotalizaMes(cartao);  // a second run changes nothing

    const auto& slot = cartao.Acumuladores;
    // Week 1: difference 3.5 -> 2 x 50 % = 1 and 1.5 x 100 % = 1.5;
    // balance 10 + 1 + 2.5 = 13.5 at Saturday, + 2.5 premium = 16.
    confereSlot(slot[1], {{M::Jornada_Diurna, 11.5}, {M::Jornada_Realizada, 11.5}, {M::Jornada_Padrao, 8},
                          {M::Jornada_Diferenca, 3.5}, {M::Adic_HE_Ate2h, 1}, {M::Adic_HE_Acima, 1.5}},
                16.0, "16");
    // Week 2: -0.75 gets no premium; 16 - 0.75 - 1.5 = 13.75. Day 5's load
    // has no difference and is left out.
    confereSlot(slot[2], {{M::Jornada_Diurna, 7.25}, {M::Jornada_Realizada, 7.25}, {M::Jornada_Padrao, 8},
                          {M::Jornada_Diferenca, -0.75}, {M::Ajuste, -1.5}},
                13.75, "13,75");
    // Week 3: 2 extra hours: 2 x 50 % = 1, nothing beyond; 13.75 + 2 + 1.
    confereSlot(slot[3], {{M::Jornada_Diurna, 18}, {M::Jornada_Realizada, 18}, {M::Jornada_Padrao, 16},
                          {M::Jornada_Diferenca, 2}, {M::Adic_HE_Ate2h, 1}},
                16.75, "16,75");
    // Week 4: 5 extra hours over two days: 2 x 50 % = 1 and 3 x 100 % = 3;
    // 16.75 + 5 = 21.75, + 4 = 25.75.
    confereSlot(slot[4], {{M::Jornada_Diurna, 21}, {M::Jornada_Realizada, 21}, {M::Jornada_Padrao, 16},
                          {M::Jornada_Diferenca, 5}, {M::Adic_HE_Ate2h, 1}, {M::Adic_HE_Acima, 3}},
                25.75, "25,75");
    confereSlot(slot[5], {{M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, -8}}, 17.75, "17,75");
    // Day 31 alone: its premium (1 + 2) stays in its slot, out of any balance.
    confereSlot(slot[6], {{M::Jornada_Diurna, 4}, {M::Jornada_Realizada, 4}, {M::Jornada_Diferenca, 4},
                          {M::Adic_HE_Ate2h, 1}, {M::Adic_HE_Acima, 2}},
                std::nullopt, "");
    // Month: the week premiums are not summed here; 17.75 + 4 = 21.75.
    confereSlot(slot[7], {{M::Jornada_Diurna, 61.75}, {M::Jornada_Realizada, 61.75}, {M::Jornada_Padrao, 56},
                          {M::Jornada_Diferenca, 5.75}, {M::Ajuste, -1.5}},
                21.75, "21,75");
    // The carry-over row is read, never written.
    confereSlot(slot[0], {{M::Jornada_Diurna, 5}, {M::Jornada_Diferenca, 3}}, 10.0, "");

    // A day that adds nothing shows the text it inherits, also the plain
    // text of a week balance with its premium.
    const std::pair<int, const char*> textos[] = {
        {1, "11,00"}, {2, "13,50"}, {3, "16"}, {5, "15,25"}, {9, "13,75"}, {10, "13,75"},
        {11, "10,85"}, {16, "15,75"}, {17, "16,75"}, {23, "21,75"}, {24, "25,75"}, {31, "21,75"},
    };
    for (const auto& [dia, texto] : textos) {
        SCOPED_TRACE(dia);
        EXPECT_EQ(cartao.Dia(dia).SaldoTexto, texto);
        EXPECT_DOUBLE_EQ(*cartao.Dia(dia).Saldo, sys::parseNumber(texto).value());
    }
}

TEST_F(TotalizaMesSemanalMarco2013, LimpaTotaisEsvaziaTudo)
{
    TotalizaMes(cartao);
    LimpaTotais(cartao);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        confereSlot(cartao.Acumuladores[k], {}, std::nullopt, "");
    }
}

// February 2015: day 1 a Sunday, day 28 a Saturday, so no trailing week.
// Monthly rule, 50 % up to 2 hours and 60 % beyond on working days. The
// month opens with a negative balance.
TEST(TotalizaMes, MensalFevereiro2015)
{
    CartaoMes cartao = MesDeTeste(2015, 2);
    RegraHE regra = RegraHEExemplo(BaseMensal);
    regra.Adic_DU_Acima = 60;
    cartao.RegraHE = regra;
    cartao.Acumuladores[0].Saldo = -3.25;
    define(cartao.Dia(2), {{M::Jornada_Realizada, 9.5}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, 1.5}});
    define(cartao.Dia(9), {{M::Jornada_Realizada, 10.25}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, 2.25}});
    define(cartao.Dia(16), {{M::Jornada_Realizada, 7}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, -1},
                            {M::Ajuste, 0.25}});
    define(cartao.Dia(23), {{M::Jornada_Realizada, 10}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, 2}});

    TotalizaMes(cartao);

    const auto& slot = cartao.Acumuladores;
    // Weeks get no premium under a monthly rule, not even week 4's 2 hours.
    confereSlot(slot[1], {{M::Jornada_Realizada, 9.5}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, 1.5}}, -1.75,
                "-1,75");
    confereSlot(slot[2], {{M::Jornada_Realizada, 10.25}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, 2.25}}, 0.5,
                "0,50");
    // -1 then +0.25, rounded after each: 0.5 - 1 + 0.25 = -0.25
    confereSlot(slot[3], {{M::Jornada_Realizada, 7}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, -1},
                          {M::Ajuste, 0.25}},
                -0.25, "-0,25");
    confereSlot(slot[4], {{M::Jornada_Realizada, 10}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, 2}}, 1.75,
                "1,75");
    confereSlot(slot[5], {}, std::nullopt, "");
    confereSlot(slot[6], {}, std::nullopt, "");
    // Month difference 4.75: 2 x 50 % = 1 and 2.75 x 60 % = 1.65;
    // closing balance 1.75 + 1 + 1.65 = 4.4, in plain text.
    confereSlot(slot[7], {{M::Jornada_Realizada, 36.75}, {M::Jornada_Padrao, 32}, {M::Jornada_Diferenca, 4.75},
                          {M::Ajuste, 0.25}, {M::Adic_HE_Ate2h, 1}, {M::Adic_HE_Acima, 1.65}},
                4.4, "4,4");

    EXPECT_EQ(cartao.Dia(1).SaldoTexto, "-3,25");  // the opening balance as it stands
    EXPECT_EQ(cartao.Dia(28).SaldoTexto, "1,75");
}

// October 2013 from the clock times: day 1 a Tuesday, Saturdays 5, 12, 19
// and 26, days 27-31 the trailing week. Daily rule and night rule of the
// worked examples; no balance carried in.
TEST(TotalizaMes, DiariaOutubro2013)
{
    CartaoMes cartao = MesDeTeste(2013, 10);
    cartao.RegraNoturna = RegraNoturnaExemplo();
    cartao.RegraHE = RegraHEExemplo(BaseDiaria);
    auto& d2 = cartao.Dia(2);
    d2.PP_Entrada = "08:00", d2.PP_Saida = "12:00", d2.SP_Entrada = "13:00", d2.SP_Saida = "20:30";
    d2.Jornada_Padrao = 8;
    auto& d5 = cartao.Dia(5);
    d5.Folga = true;
    d5.PP_Entrada = "08:00", d5.PP_Saida = "12:00";
    auto& d8 = cartao.Dia(8);
    d8.PP_Entrada = "22:00", d8.PP_Saida = "05:00";
    d8.Jornada_Padrao = 8;
    cartao.Dia(9).Jornada_Padrao = 8;
    auto& d31 = cartao.Dia(31);
    d31.Falta = true;
    d31.Jornada_Padrao = 8;
    for (DiaCartao& dia : cartao.Dias)
        CalculaDia(cartao, dia);

    TotalizaMes(cartao);

    const auto& slot = cartao.Acumuladores;
    // Day 2: 11.5 h, difference 3.5, premiums 1 + 1.5: 0 + 3.5 + 1 + 1.5 = 6.
    // Day 5, a day off: 4 h, all extra at 100 %: 2 + 2; 6 + 4 + 2 + 2 = 14.
    confereSlot(slot[1], {{M::Jornada_Diurna, 15.5}, {M::Jornada_Realizada, 15.5}, {M::Jornada_Padrao, 8},
                          {M::Jornada_Diferenca, 7.5}, {M::Adic_HE_Ate2h, 3}, {M::Adic_HE_Acima, 3.5}},
                14.0, "14,00");
    // Day 8: 7 night hours, 1 reduction, 1.6 premium: 9.6 credited, 1.6
    // extra, 0.8 premium; 14 + 1.6 + 0.8 = 16.4. Day 9 has no difference.
    confereSlot(slot[2], {{M::Jornada_Noturna, 7}, {M::Reducao_Ficta, 1}, {M::Adicional_Noturno, 1.6},
                          {M::Jornada_Realizada, 9.6}, {M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, 1.6},
                          {M::Adic_HE_Ate2h, 0.8}},
                16.4, "16,40");
    confereSlot(slot[3], {}, 16.4, "16,40");
    confereSlot(slot[4], {}, 16.4, "16,40");
    confereSlot(slot[5], {{M::Jornada_Padrao, 8}, {M::Jornada_Diferenca, -8}}, std::nullopt, "");
    // Day 31 absent: 16.4 - 8 = 8.4.
    confereSlot(slot[7], {{M::Jornada_Diurna, 15.5}, {M::Jornada_Noturna, 7}, {M::Reducao_Ficta, 1},
                          {M::Adicional_Noturno, 1.6}, {M::Jornada_Realizada, 25.1}, {M::Jornada_Padrao, 24},
                          {M::Jornada_Diferenca, 1.1}, {M::Adic_HE_Ate2h, 3.8}, {M::Adic_HE_Acima, 3.5}},
                8.4, "8,40");

    // Before the first day that adds anything the balance shows "0".
    EXPECT_EQ(cartao.Dia(1).SaldoTexto, "0");
    EXPECT_EQ(cartao.Dia(1).Saldo, 0.0);
    EXPECT_EQ(cartao.Dia(2).SaldoTexto, "6,00");
    EXPECT_EQ(cartao.Dia(9).SaldoTexto, "16,40");
    EXPECT_EQ(cartao.Dia(31).SaldoTexto, "8,40");
}

// Without a premium that counts by slot, the balance holds the differences
// and adjustments only and no slot gets a premium.
TEST(TotalizaMes, SemPremioPorSlot)
{
    struct Caso {
        const char* nome;
        std::optional<RegraHE> regra;
    };
    RegraHE semanalDesligada = RegraHEExemplo(BaseSemanal);
    semanalDesligada.Calcula_Adicional_HE = false;
    RegraHE mensalDesligada = RegraHEExemplo(BaseMensal);
    mensalDesligada.Calcula_Adicional_HE = false;
    RegraHE baseVazia = RegraHEExemplo(BaseSemanal);
    baseVazia.Base_da_Jornada.reset();
    const Caso casos[] = {
        {"sem regra", std::nullopt},
        {"semanal desligada", semanalDesligada},
        {"mensal desligada", mensalDesligada},
        {"base vazia", baseVazia},
        {"base desconhecida", RegraHEExemplo(3)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CartaoMes cartao = MesDeTeste(2015, 2);
        cartao.RegraHE = caso.regra;
        define(cartao.Dia(3), {{M::Jornada_Diferenca, 3.5}});
        define(cartao.Dia(4), {{M::Ajuste, -1}});
        TotalizaMes(cartao);
        confereSlot(cartao.Acumuladores[1], {{M::Jornada_Diferenca, 3.5}, {M::Ajuste, -1}}, 2.5, "2,50");
        confereSlot(cartao.Acumuladores[7], {{M::Jornada_Diferenca, 3.5}, {M::Ajuste, -1}}, 2.5, "2,50");
    }
}

// Day values carry two decimals, but their sums in doubles do not come out
// exact: 0.1 + 0.2 - 0.3 is 5.55e-17 and 0.1 + 0.2 is 0.30000000000000004.
// February 2015 (Saturdays 7 and 14), weekly rule, opening balance 0.
TEST(TotalizaMes, RuidoDasSomasNaoViraValor)
{
    CartaoMes cartao = MesDeTeste(2015, 2);
    cartao.RegraHE = RegraHEExemplo(BaseSemanal);
    define(cartao.Dia(2), {{M::Jornada_Diferenca, 0.1}});
    define(cartao.Dia(3), {{M::Jornada_Diferenca, 0.2}});
    define(cartao.Dia(4), {{M::Jornada_Diferenca, -0.3}});
    define(cartao.Dia(9), {{M::Ajuste, 0.1}});
    define(cartao.Dia(10), {{M::Ajuste, 0.2}});

    TotalizaMes(cartao);

    const auto& slot = cartao.Acumuladores;
    // Week 1: 0.10 + 0.20 - 0.30 = 0, so the total is empty and there is no
    // premium; balance 0 -> 0.10 -> 0.30 -> 0.00.
    confereSlot(slot[1], {}, 0.0, "0,00");
    // Week 2: adjustments 0.10 + 0.20 = 0.30; 0.00 + 0.30 at Saturday 14.
    confereSlot(slot[2], {{M::Ajuste, 0.3}}, 0.3, "0,30");
    confereSlot(slot[7], {{M::Ajuste, 0.3}}, 0.3, "0,30");
    // The total is the number its text "0,3" reads back as, for both drivers.
    EXPECT_EQ(*slot[2].Ajuste, 0.3);
    EXPECT_EQ(*slot[7].Ajuste, 0.3);
    EXPECT_EQ(cartao.Dia(4).SaldoTexto, "0,00");
    EXPECT_EQ(cartao.Dia(10).SaldoTexto, "0,30");
}

TEST(TotalizaMes, SabadoEmQualquerCaixa)
{
    struct Caso {
        const char* texto;
        bool sabado;
    };
    const Caso casos[] = {{"Sab", true},  {"SAB", true},  {"sab", true},   {"Sáb", true}, {"SÁB", true},
                          {"sáb", true},  {"Sex", false}, {"Dom", false},  {"", false},   {"Sa", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        DiaCartao dia;
        dia.Semana_Dia = QString::fromUtf8(caso.texto);
        EXPECT_EQ(EhSabado(dia), caso.sabado);
    }

    // A week whose Saturday is spelt "SÁB" gets its balance: March 2013,
    // day 2 is the Saturday of week 1; 0 + 1.5 = 1.5.
    CartaoMes cartao = MesDeTeste(2013, 3);
    cartao.Dia(1).Jornada_Diferenca = 1.5;
    cartao.Dia(2).Semana_Dia = QStringLiteral("SÁB");
    TotalizaMes(cartao);
    confereSlot(cartao.Acumuladores[1], {{M::Jornada_Diferenca, 1.5}}, 1.5, "1,50");
}

}  // namespace
