#include "timecard/CartaoMes.h"
#include "timecard/Interno.h"

#include "platform/sys/NumberText.h"
#include "shell/Module1.h"

#include <cmath>

namespace {

constexpr int SlotMes = 7;
constexpr int MedidasSomadas = NumeroMedidas - 1;  // all but Saldo

bool semanaValida(int semana)
{
    return semana >= 1 && semana <= 6;
}

bool premioPorBase(const CartaoMes& cartao, int base)
{
    return cartao.RegraHE && cartao.RegraHE->Calcula_Adicional_HE && cartao.RegraHE->Base_da_Jornada == base;
}

// A day balance is shown "0.00" after every single addition, so the number
// kept is the one that text shows.
double somaAoSaldo(double saldo, double valor)
{
    return std::round((saldo + valor) * 100) / 100;
}

// Adds the slot's premium to its balance, unrounded; false when it has none.
bool somaPremio(Totais& slot)
{
    if (!slot.Adic_HE_Ate2h && !slot.Adic_HE_Acima)
        return false;
    double saldo = *slot.Saldo;
    if (slot.Adic_HE_Ate2h)
        saldo += *slot.Adic_HE_Ate2h;
    if (slot.Adic_HE_Acima)
        saldo += *slot.Adic_HE_Acima;
    slot.Saldo = ValorDaCelula(saldo);
    slot.SaldoTexto = sys::plainNumber(saldo);
    return true;
}

}  // namespace

void LimpaTotais(CartaoMes& cartao)
{
    cartao.Acumuladores.fill(Totais{});
}

void TotalizaMes(CartaoMes& cartao)
{
    auto& acumuladores = cartao.Acumuladores;

    // Sums, exact. A day's standard load counts only with a difference.
    double somas[8][MedidasSomadas] = {};
    for (const DiaCartao& dia : cartao.Dias) {
        const int semana = dia.Semana_Nr;
        for (int m = 0; m < MedidasSomadas; ++m) {
            const Medida medida = static_cast<Medida>(m);
            const Valor& valor = dia[medida];
            if (!valor || (medida == Medida::Jornada_Padrao && !dia.Jornada_Diferenca))
                continue;
            if (semanaValida(semana))
                somas[semana][m] += *valor;
            somas[SlotMes][m] += *valor;
        }
    }
    // Day values carry at most two decimals, so a sum that is 0 at the
    // hundredth is float noise of 0 (0.1 + 0.2 - 0.3) and stays empty. The
    // sum kept is the number its cell text reads back as, for both drivers.
    for (int k = 1; k <= SlotMes; ++k) {
        acumuladores[k] = Totais{};
        for (int m = 0; m < MedidasSomadas; ++m) {
            if (Arredonda(std::fabs(somas[k][m])) != 0)
                acumuladores[k][static_cast<Medida>(m)] = ValorDaCelula(somas[k][m]);
        }
    }

    if (premioPorBase(cartao, BaseSemanal)) {
        for (int k = 1; k <= 6; ++k)
            CalculaHESemana(cartao, k);
    } else if (premioPorBase(cartao, BaseMensal)) {
        CalculaHESemana(cartao, SlotMes);
    }

    // Running balance. A day that adds nothing keeps the text it inherits.
    double saldo = ValorDaCelula(acumuladores[0].Saldo.value_or(0));
    QString texto = sys::plainNumber(saldo);
    const bool semanal = premioPorBase(cartao, BaseSemanal);
    for (DiaCartao& dia : cartao.Dias) {
        bool somou = false;
        for (const Valor* valor : {&dia.Jornada_Diferenca, &dia.Adic_HE_Ate2h, &dia.Adic_HE_Acima, &dia.Ajuste}) {
            if (*valor) {
                saldo = somaAoSaldo(saldo, **valor);
                somou = true;
            }
        }
        if (somou)
            texto = sys::fixed2(saldo);
        dia.Saldo = saldo;
        dia.SaldoTexto = texto;

        if (EhSabado(dia) && semanaValida(dia.Semana_Nr)) {
            // The week's premium enters the balance once, after its Saturday.
            Totais& semana = acumuladores[dia.Semana_Nr];
            semana.Saldo = saldo;
            semana.SaldoTexto = texto;
            if (semanal && somaPremio(semana)) {
                saldo = *semana.Saldo;
                texto = semana.SaldoTexto;
            }
        }
    }

    acumuladores[SlotMes].Saldo = saldo;
    acumuladores[SlotMes].SaldoTexto = texto;
    if (premioPorBase(cartao, BaseMensal))
        somaPremio(acumuladores[SlotMes]);
}
