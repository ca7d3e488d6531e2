// One month of the hours bank: every day computed, then totals and balances.
#include "timecard/CartaoMes.h"

#include "tests/timecard/MesDeTeste.h"

#include <benchmark/benchmark.h>

namespace {

// 31 days with three pairs each, the last one into the night window; a load
// of 8 h on weekdays, Sundays off, an adjustment now and then. All rules on.
CartaoMes mesCheio(int base)
{
    CartaoMes cartao = MesDeTeste(2013, 3);
    cartao.RegraNoturna = RegraNoturnaExemplo();
    cartao.RegraHE = RegraHEExemplo(base);
    cartao.Acumuladores[0].Saldo = 12.5;
    for (DiaCartao& dia : cartao.Dias) {
        dia.PP_Entrada = QStringLiteral("06:00");
        dia.PP_Saida = QStringLiteral("11:00");
        dia.SP_Entrada = QStringLiteral("12:00");
        dia.SP_Saida = QStringLiteral("16:45");
        dia.TP_Entrada = QStringLiteral("21:10");
        dia.TP_Saida = QStringLiteral("23:35");
        if (dia.Data.dayOfWeek() == Qt::Sunday)
            dia.Folga = true;
        else
            dia.Jornada_Padrao = 8;
        if (dia.Data.day() % 7 == 3)
            dia.Ajuste = -0.5;
    }
    return cartao;
}

void BM_Mes(benchmark::State& state)
{
    CartaoMes cartao = mesCheio(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (DiaCartao& dia : cartao.Dias)
            CalculaDia(cartao, dia);
        TotalizaMes(cartao);
        benchmark::DoNotOptimize(cartao.Acumuladores[7].Saldo);
    }
}
BENCHMARK(BM_Mes)->ArgName("base")->Arg(BaseDiaria)->Arg(BaseSemanal)->Arg(BaseMensal)->Unit(benchmark::kMicrosecond);

}  // namespace
