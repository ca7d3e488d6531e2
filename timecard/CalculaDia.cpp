/*
 * Computes one card day from its three clock pairs and the sheet's rules: day and night hours
 * split by the night window, the night reduction and premium, the hours worked, the difference
 * against the standard load under the absence and excused rules, and the daily overtime premiums.
 * CalculaHESemana applies the same premium split to a week or month slot, at working-day rates.
 * The remaining functions read an already computed day to classify it for display.
 */
#include "timecard/CartaoMes.h"
#include "timecard/Interno.h"

#include "shell/Module1.h"

#include <cmath>

namespace {

// Gives the rule's night window only when it lies in 0 to SemJanelaNoturna - 1. A missing rule, a
// Null window or an out-of-range value all give SemJanelaNoturna.
int tipoJanela(const CartaoMes& cartao)
{
    const auto& regra = cartao.RegraNoturna;
    if (regra && regra->Horario_Noturno && *regra->Horario_Noturno >= 0
        && *regra->Horario_Noturno < SemJanelaNoturna)
        return *regra->Horario_Noturno;
    return SemJanelaNoturna;
}

// The tier tests look at the hundredth, so that float noise in a sum
// (-2.9 + 4.9 = 2.0000000000000004) does not move an hour across a tier.
bool acimaDe(double horas, double limite)
{
    return Arredonda(horas) > limite;
}

// Splits the extra hours d at 2 hours and applies the two percentages; a
// percentage that is empty leaves its premium empty.
void premioHE(double d, std::optional<int> ate2h, std::optional<int> acima, Valor& premioAte2h,
              Valor& premioAcima)
{
    // Example: d = 3.5 with 50 and 100 percent gives a = 2 and e = 1.5, so premiums of 1 and 1.5.
    // With d = 1.5, a stays 1.5 and e stays 0.
    double a = d;
    double e = 0;
    if (acimaDe(d, 2)) {
        a = 2;
        e = d - 2;
    }
    if (ate2h)
        premioAte2h = Arredonda(a * *ate2h / 100);
    // When d is at most 2 hours, e is 0, so the premium above 2 hours stays empty rather than 0.
    if (acima && acimaDe(e, 0))
        premioAcima = Arredonda(e * *acima / 100);
}

}  // namespace

void CalculaDia(const CartaoMes& cartao, DiaCartao& dia)
{
    const int tipo = tipoJanela(cartao);
    double d = 0;
    double n = 0;
    const QString* pares[3][2] = {{&dia.PP_Entrada, &dia.PP_Saida},
                                  {&dia.SP_Entrada, &dia.SP_Saida},
                                  {&dia.TP_Entrada, &dia.TP_Saida}};
    // A pair is skipped when either of its times is not read as clock minutes. The other pairs
    // still count.
    for (const auto& par : pares) {
        const auto entrada = MinutosDoRelogio(*par[0]);
        const auto saida = MinutosDoRelogio(*par[1]);
        if (!entrada || !saida)
            continue;
        const Periodo periodo = CalculaPeriodo(*entrada, *saida, tipo);
        d += periodo.diurnas;
        n += periodo.noturnas;
    }

    // Each result is reset before it is set, so a total of 0 stays empty, as the card shows it.
    dia.Jornada_Diurna.reset();
    if (d != 0)
        dia.Jornada_Diurna = Arredonda(d);
    dia.Jornada_Noturna.reset();
    if (n != 0)
        dia.Jornada_Noturna = Arredonda(n);

    // Every 7 night hours count as 8; the premium is paid on both.
    const auto& noturna = cartao.RegraNoturna;
    dia.Reducao_Ficta.reset();
    dia.Adicional_Noturno.reset();
    if (noturna && dia.Jornada_Noturna) {
        const double noturnas = *dia.Jornada_Noturna;
        if (noturna->Calcula_Reducao_Ficta)
            dia.Reducao_Ficta = Arredonda(noturnas / 7 * 8 - noturnas);
        // The premium is taken on the night hours plus the reduction. With a 20 percent premium,
        // 3.5 + 0.5 = 4 hours give 0.8.
        if (noturna->Adic_Noturno && noturna->Calcula_Adicional_Noturno && *noturna->Adic_Noturno > 0)
            dia.Adicional_Noturno =
                Arredonda((noturnas + dia.Reducao_Ficta.value_or(0)) * *noturna->Adic_Noturno / 100);
    }

    // The reduction and the premium are added into the hours worked along with the clock hours.
    double realizada = 0;
    for (const Valor* parte : {&dia.Jornada_Diurna, &dia.Jornada_Noturna, &dia.Reducao_Ficta,
                               &dia.Adicional_Noturno}) {
        if (*parte)
            realizada += **parte;
    }
    dia.Jornada_Realizada.reset();
    if (realizada != 0)
        dia.Jornada_Realizada = ValorDaCelula(realizada);

    const Valor padrao = dia.Jornada_Padrao;
    const Valor horas = dia.Jornada_Realizada;
    dia.Jornada_Diferenca.reset();
    if (dia.Falta) {
        // The whole load is missing, whatever the clock shows; no excuse.
        dia.Jornada_Diferenca = padrao ? -std::fabs(*padrao) : 0.0;
    } else {
        if (horas)
            dia.Jornada_Diferenca = padrao ? Arredonda(*horas - *padrao) : *horas;
        // Example with a load of 8: 6 clock hours give Realizada 8 and difference 0, and 9 hours
        // give difference 1. With no clock hours, Realizada takes the load, which may be empty.
        if (dia.Abonado) {
            dia.Jornada_Diferenca = 0.0;
            if (horas && padrao) {
                if (*padrao > *horas)
                    dia.Jornada_Realizada = std::fabs(*padrao);  // the shortfall is excused
                else
                    dia.Jornada_Diferenca = Arredonda(*horas - *padrao);
            } else if (horas) {
                dia.Jornada_Diferenca = *horas;
            } else {
                dia.Jornada_Realizada = padrao;
            }
        }
    }

    // Both premiums are cleared here because CalculaHEDia only ever sets them. Without this, a day
    // that drops back under its load would keep the premiums from an earlier calculation.
    dia.Adic_HE_Ate2h.reset();
    dia.Adic_HE_Acima.reset();
    CalculaHEDia(cartao, dia);
}

void CalculaHEDia(const CartaoMes& cartao, DiaCartao& dia)
{
    const auto& regra = cartao.RegraHE;
    // Only a rule on a daily base that computes premiums pays them per day. Under any other base
    // the day's premiums stay empty.
    if (!regra || regra->Base_da_Jornada != BaseDiaria || !regra->Calcula_Adicional_HE)
        return;
    if (!dia.Jornada_Diferenca || !acimaDe(*dia.Jornada_Diferenca, 0))
        return;
    // A day off takes the day-off percentages, and any other day takes the working-day ones.
    if (dia.Folga)
        premioHE(*dia.Jornada_Diferenca, regra->Adic_DF_Ate2h, regra->Adic_DF_Acima, dia.Adic_HE_Ate2h,
                 dia.Adic_HE_Acima);
    else
        premioHE(*dia.Jornada_Diferenca, regra->Adic_DU_Ate2h, regra->Adic_DU_Acima, dia.Adic_HE_Ate2h,
                 dia.Adic_HE_Acima);
}

void CalculaHESemana(CartaoMes& cartao, int k)
{
    // at() throws std::out_of_range when k is outside the slots.
    Totais& slot = cartao.Acumuladores.at(k);
    const auto& regra = cartao.RegraHE;
    if (!regra || !slot.Jornada_Diferenca || !acimaDe(*slot.Jornada_Diferenca, 0))
        return;
    // A week or the month always takes the working-day percentages.
    premioHE(*slot.Jornada_Diferenca, regra->Adic_DU_Ate2h, regra->Adic_DU_Acima, slot.Adic_HE_Ate2h,
             slot.Adic_HE_Acima);
}

SinalDiferenca SinalDaDiferenca(const DiaCartao& dia)
{
    if (!dia.Jornada_Diferenca)
        return SinalDiferenca::Vazia;
    if (*dia.Jornada_Diferenca > 0)
        return SinalDiferenca::Positiva;
    if (*dia.Jornada_Diferenca < 0)
        return SinalDiferenca::Negativa;
    return SinalDiferenca::Zero;
}

bool PrecisaAtencao(const DiaCartao& dia)
{
    const bool semRelogio = dia.PP_Entrada.isEmpty() && dia.PP_Saida.isEmpty() && dia.SP_Entrada.isEmpty()
        && dia.SP_Saida.isEmpty() && dia.TP_Entrada.isEmpty() && dia.TP_Saida.isEmpty();
    // A working day that has no clock text at all (no day off, absence or excuse) needs attention.
    if (!dia.Folga && !dia.Falta && !dia.Abonado && semRelogio)
        return true;
    // A pair with one time missing, or a text that is not five characters.
    return dia.PP_Entrada.size() != dia.PP_Saida.size() || dia.SP_Entrada.size() != dia.SP_Saida.size()
        || dia.TP_Entrada.size() != dia.TP_Saida.size();
}

bool RealizadaCopiadaDoPadrao(const DiaCartao& dia)
{
    // Only the excused rule credits hours on a day whose clock gave none.
    return dia.Abonado && !dia.Falta && !dia.Jornada_Diurna && !dia.Jornada_Noturna
        && dia.Jornada_Realizada.has_value();
}
