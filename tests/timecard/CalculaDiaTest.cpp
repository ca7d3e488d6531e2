/*
 * Checks the day calculation against hand-worked cases. Each case turns six clock strings, a
 * standard load and the day-off, absence and excuse flags into a DiaCartao. It then runs
 * CalculaDia with a card that carries the sample night and overtime rules, and compares eight
 * measures, each either empty or a value, plus the attention mark. A second test changes one rule
 * at a time on a fixed 18:00-23:00 day with a 3 h load. A third checks the sign of the difference
 * and whether the realised hours were credited from the typed load. Running CalculaDia twice on
 * one day shows that the results depend only on the inputs.
 */
#include "timecard/CartaoMes.h"

#include "MesDeTeste.h"

#include <gtest/gtest.h>

namespace {

// Shorthand for an empty expected measure in the tables.
constexpr std::nullopt_t nada = std::nullopt;

struct Entrada {
    // An empty string is an unpunched clock.
    std::array<const char*, 6> relogio;  // PP, SP, TP entry and exit
    Valor padrao;
    bool folga = false;
    bool falta = false;
    bool abonado = false;
};

struct Esperado {
    // A nada field means the measure must come out empty, not zero.
    Valor diurna, noturna, reducao, adicional, realizada, diferenca, ate2h, acima;
};

DiaCartao monta(const Entrada& entrada)
{
    DiaCartao dia;
    dia.PP_Entrada = entrada.relogio[0];
    dia.PP_Saida = entrada.relogio[1];
    dia.SP_Entrada = entrada.relogio[2];
    dia.SP_Saida = entrada.relogio[3];
    dia.TP_Entrada = entrada.relogio[4];
    dia.TP_Saida = entrada.relogio[5];
    dia.Jornada_Padrao = entrada.padrao;
    dia.Folga = entrada.folga;
    dia.Falta = entrada.falta;
    dia.Abonado = entrada.abonado;
    return dia;
}

// The ASSERT on presence returns from confere alone on a mismatch, so the remaining measures of
// that case go unchecked while the test goes on.
void confere(const DiaCartao& dia, const Esperado& esperado)
{
    const std::pair<Medida, Valor> pares[] = {
        {Medida::Jornada_Diurna, esperado.diurna},       {Medida::Jornada_Noturna, esperado.noturna},
        {Medida::Reducao_Ficta, esperado.reducao},       {Medida::Adicional_Noturno, esperado.adicional},
        {Medida::Jornada_Realizada, esperado.realizada}, {Medida::Jornada_Diferenca, esperado.diferenca},
        {Medida::Adic_HE_Ate2h, esperado.ate2h},         {Medida::Adic_HE_Acima, esperado.acima},
    };
    for (const auto& [medida, valor] : pares) {
        // Labels any failure with the measure's name.
        SCOPED_TRACE(NomeMedida(medida).toStdString());
        ASSERT_EQ(dia[medida].has_value(), valor.has_value());
        if (valor) {
            EXPECT_DOUBLE_EQ(*dia[medida], *valor);
        }
    }
}

// Overtime uses the daily base, so each day's difference is split into tiers on its own.
CartaoMes cartaoComRegras()
{
    CartaoMes cartao;
    cartao.RegraNoturna = RegraNoturnaExemplo();
    cartao.RegraHE = RegraHEExemplo(BaseDiaria);
    return cartao;
}

struct CasoDia {
    const char* nome;
    Entrada entrada;
    Esperado esperado;
    // The expected result of PrecisaAtencao for the day.
    bool atencao;
};

// Night rule 22:00-05:00 with reduction and 20 %; overtime daily, 50/100 % on
// working days, 100/100 % on days off. Worked by hand:
TEST(CalculaDia, CasosDoDia)
{
    // Note the empty-day distinctions. A rest day without hours is all empty and unmarked, while a
    // working day without hours, a blank exit or a four-character time such as 8:00 is all empty
    // and marked. An absence without a load gives difference 0. An excused day without clocks
    // gives realised 8 but no day hours. An excused day with 10 h keeps its real hours and
    // overtime.
    const CasoDia casos[] = {
        {"8h de 8h", {{"08:00", "12:00", "13:00", "17:00", "", ""}, 8.0},
         {8.0, nada, nada, nada, 8.0, 0.0, nada, nada}, false},
        // d = 11.5 - 8 = 3.5: 2 x 50 % = 1, 1.5 x 100 % = 1.5
        {"3,5h extras", {{"08:00", "12:00", "13:00", "20:30", "", ""}, 8.0},
         {11.5, nada, nada, nada, 11.5, 3.5, 1.0, 1.5}, false},
        // exactly 2 extra hours are all in the first tier
        {"2h extras", {{"08:00", "18:00", "", "", "", ""}, 8.0},
         {10.0, nada, nada, nada, 10.0, 2.0, 1.0, nada}, false},
        {"falta de 0,75h", {{"08:00", "12:00", "13:00", "16:15", "", ""}, 8.0},
         {7.25, nada, nada, nada, 7.25, -0.75, nada, nada}, false},
        // n = 7: 7/7*8 - 7 = 1; (7 + 1) x 20 % = 1.6; 9.6 - 8 = 1.6; 1.6 x 50 % = 0.8
        {"noite inteira", {{"22:00", "05:00", "", "", "", ""}, 8.0},
         {nada, 7.0, 1.0, 1.6, 9.6, 1.6, 0.8, nada}, false},
        // no load: 4 + 1 + 0.14 + 0.23 = 5.37 is all overtime; 3.37 x 100 %
        {"sem jornada padrao", {{"18:00", "23:00", "", "", "", ""}, nada},
         {4.0, 1.0, 0.14, 0.23, 5.37, 5.37, 1.0, 3.37}, false},
        {"tres pares", {{"06:00", "10:00", "11:00", "15:00", "16:00", "17:30"}, 8.0},
         {9.5, nada, nada, nada, 9.5, 1.5, 0.75, nada}, false},
        {"falta sem horas", {{"", "", "", "", "", ""}, 8.0, false, true},
         {nada, nada, nada, nada, nada, -8.0, nada, nada}, false},
        {"falta sem jornada", {{"", "", "", "", "", ""}, nada, false, true},
         {nada, nada, nada, nada, nada, 0.0, nada, nada}, false},
        // an absence takes the whole load whatever the clock shows, and
        // outweighs the excuse
        {"falta com horas e abono", {{"08:00", "12:00", "", "", "", ""}, 8.0, false, true, true},
         {4.0, nada, nada, nada, 4.0, -8.0, nada, nada}, false},
        {"abonado com 4h", {{"08:00", "12:00", "", "", "", ""}, 8.0, false, false, true},
         {4.0, nada, nada, nada, 8.0, 0.0, nada, nada}, false},
        {"abonado com 10h", {{"08:00", "12:00", "13:00", "19:00", "", ""}, 8.0, false, false, true},
         {10.0, nada, nada, nada, 10.0, 2.0, 1.0, nada}, false},
        {"abonado sem horas", {{"", "", "", "", "", ""}, 8.0, false, false, true},
         {nada, nada, nada, nada, 8.0, 0.0, nada, nada}, false},
        {"abonado sem horas nem jornada", {{"", "", "", "", "", ""}, nada, false, false, true},
         {nada, nada, nada, nada, nada, 0.0, nada, nada}, false},
        {"abonado sem jornada", {{"08:00", "11:00", "", "", "", ""}, nada, false, false, true},
         {3.0, nada, nada, nada, 3.0, 3.0, 1.0, 1.0}, false},
        // a rest day worked takes the day-off rates: 2 x 100 % + 2 x 100 %
        {"folga trabalhada", {{"08:00", "12:00", "", "", "", ""}, nada, true},
         {4.0, nada, nada, nada, 4.0, 4.0, 2.0, 2.0}, false},
        {"folga sem horas", {{"", "", "", "", "", ""}, nada, true},
         {nada, nada, nada, nada, nada, nada, nada, nada}, false},
        {"dia util sem horas", {{"", "", "", "", "", ""}, 8.0},
         {nada, nada, nada, nada, nada, nada, nada, nada}, true},
        {"saida em branco", {{"08:00", "", "", "", "", ""}, 8.0},
         {nada, nada, nada, nada, nada, nada, nada, nada}, true},
        // a bad five-character pair counts nothing and does not mark the day
        {"hora invalida", {{"25:00", "26:00", "08:00", "12:00", "", ""}, 8.0},
         {4.0, nada, nada, nada, 4.0, -4.0, nada, nada}, false},
        {"hora mal digitada", {{"8:00", "12:00", "", "", "", ""}, 8.0},
         {nada, nada, nada, nada, nada, nada, nada, nada}, true},
    };
    // One rule set serves every case; CalculaDia takes it as a const card.
    const CartaoMes cartao = cartaoComRegras();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        DiaCartao dia = monta(caso.entrada);
        // Results are written into the same DiaCartao that holds the inputs.
        CalculaDia(cartao, dia);
        confere(dia, caso.esperado);
        EXPECT_EQ(PrecisaAtencao(dia), caso.atencao);
        // Inputs are left alone and a second run gives the same day.
        EXPECT_EQ(dia.Jornada_Padrao, caso.entrada.padrao);
        // The second run sees the outputs of the first already filled in and must not add to them.
        CalculaDia(cartao, dia);
        confere(dia, caso.esperado);
    }
}

TEST(CalculaDia, RegrasEmVigor)
{
    // 18:00-22:00 is 4 day hours and 22:00-23:00 is 1 night hour, against a 3 h load.
    const Entrada noite{{"18:00", "23:00", "", "", "", ""}, 3.0};
    // Both optional rules are emptied: no night split, no reduction and no premiums, so the 5
    // clock hours count as day hours.
    const auto semRegra = [](CartaoMes& c) { c.RegraNoturna.reset(); c.RegraHE.reset(); };
    struct CasoRegra {
        const char* nome;
        void (*ajusta)(CartaoMes&);
        Esperado esperado;
    };
    // Each case is one rule change from the baseline "todas".
    const CasoRegra casos[] = {
        // 5.37 - 3 = 2.37: 2 x 50 % = 1; 0.37 x 100 %
        {"todas", [](CartaoMes&) {}, {4.0, 1.0, 0.14, 0.23, 5.37, 2.37, 1.0, 0.37}},
        {"sem regras", semRegra, {5.0, nada, nada, nada, 5.0, 2.0, nada, nada}},
        // the split stays; only the reduction and the premium go
        {"noturna sem calculos",
         [](CartaoMes& c) {
             // These flags sit inside the optional rule, so the lambda relies on cartaoComRegras
             // having set it.
             c.RegraNoturna->Calcula_Reducao_Ficta = false;
             c.RegraNoturna->Calcula_Adicional_Noturno = false;
         },
         {4.0, 1.0, nada, nada, 5.0, 2.0, 1.0, nada}},
        // premium on the night hours alone: 1 x 20 %
        {"sem reducao", [](CartaoMes& c) { c.RegraNoturna->Calcula_Reducao_Ficta = false; },
         {4.0, 1.0, nada, 0.2, 5.2, 2.2, 1.0, 0.2}},
        {"adicional vazio", [](CartaoMes& c) { c.RegraNoturna->Adic_Noturno.reset(); },
         {4.0, 1.0, 0.14, nada, 5.14, 2.14, 1.0, 0.14}},
        {"adicional zero", [](CartaoMes& c) { c.RegraNoturna->Adic_Noturno = 0; },
         {4.0, 1.0, 0.14, nada, 5.14, 2.14, 1.0, 0.14}},
        // window 20:00-04:00: 3 night hours; 3/7*8 - 3 = 0.43; 3.43 x 20 % = 0.69
        {"janela 20h", [](CartaoMes& c) { c.RegraNoturna->Horario_Noturno = 1; },
         {2.0, 3.0, 0.43, 0.69, 6.12, 3.12, 1.0, 1.12}},
        {"base semanal", [](CartaoMes& c) { c.RegraHE->Base_da_Jornada = BaseSemanal; },
         {4.0, 1.0, 0.14, 0.23, 5.37, 2.37, nada, nada}},
        {"base mensal", [](CartaoMes& c) { c.RegraHE->Base_da_Jornada = BaseMensal; },
         {4.0, 1.0, 0.14, 0.23, 5.37, 2.37, nada, nada}},
        {"base vazia", [](CartaoMes& c) { c.RegraHE->Base_da_Jornada.reset(); },
         {4.0, 1.0, 0.14, 0.23, 5.37, 2.37, nada, nada}},
        {"nao calcula HE", [](CartaoMes& c) { c.RegraHE->Calcula_Adicional_HE = false; },
         {4.0, 1.0, 0.14, 0.23, 5.37, 2.37, nada, nada}},
        // an empty percentage leaves its own premium empty
        {"percentual vazio", [](CartaoMes& c) { c.RegraHE->Adic_DU_Acima.reset(); },
         {4.0, 1.0, 0.14, 0.23, 5.37, 2.37, 1.0, nada}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh card for each case, so one adjustment never carries into the next.
        CartaoMes cartao = cartaoComRegras();
        caso.ajusta(cartao);
        DiaCartao dia = monta(noite);
        CalculaDia(cartao, dia);
        confere(dia, caso.esperado);
    }
}

TEST(CalculaDia, MarcasDoCartao)
{
    const CartaoMes cartao = cartaoComRegras();
    // Against a load of 8, 10 h, 8 h and 7 h give positive, zero and negative; a working day
    // without clocks gives Vazia.
    const std::pair<Entrada, SinalDiferenca> casos[] = {
        {{{"08:00", "18:00", "", "", "", ""}, 8.0}, SinalDiferenca::Positiva},
        {{{"08:00", "16:00", "", "", "", ""}, 8.0}, SinalDiferenca::Zero},
        {{{"08:00", "15:00", "", "", "", ""}, 8.0}, SinalDiferenca::Negativa},
        {{{"", "", "", "", "", ""}, 8.0}, SinalDiferenca::Vazia},
    };
    for (const auto& [entrada, sinal] : casos) {
        DiaCartao dia = monta(entrada);
        CalculaDia(cartao, dia);
        EXPECT_EQ(SinalDaDiferenca(dia), sinal);
    }

    // Only the excused day without clock hours credits the typed load.
    DiaCartao abonado = monta({{"", "", "", "", "", ""}, 7.5, false, false, true});
    // An excused day with a 7.5 load and no clocks takes its realised hours from that load.
    CalculaDia(cartao, abonado);
    EXPECT_TRUE(RealizadaCopiadaDoPadrao(abonado));
    // Once a clock pair is filled, the realised hours come from the clocks (4 h), and a rerun
    // clears the copied-load mark.
    abonado.PP_Entrada = "08:00";
    abonado.PP_Saida = "12:00";
    CalculaDia(cartao, abonado);
    EXPECT_FALSE(RealizadaCopiadaDoPadrao(abonado));
}

}  // namespace
