#include "timecard/CartaoMes.h"
#include "timecard/Interno.h"

#include "shell/Module1.h"

#include <algorithm>

namespace {

constexpr int MinutosDia = 24 * 60;

// Night windows of kinds 0 to 2, in minutes; the end lies on the next day.
struct Janela {
    int inicio;
    int fim;
};
constexpr Janela janelas[] = {
    {22 * 60, 29 * 60},  // 22:00 to 05:00
    {20 * 60, 28 * 60},  // 20:00 to 04:00
    {21 * 60, 29 * 60},  // 21:00 to 05:00
};

int sobreposicao(int de, int ate, int inicio, int fim)
{
    return std::max(0, std::min(ate, fim) - std::max(de, inicio));
}

int digito(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9' ? u - u'0' : -1;
}

}  // namespace

std::optional<int> MinutosDoRelogio(const QString& hora)
{
    if (hora.size() != 5 || hora.at(2) != QLatin1Char(':'))
        return std::nullopt;
    const int h1 = digito(hora.at(0));
    const int h2 = digito(hora.at(1));
    const int m1 = digito(hora.at(3));
    const int m2 = digito(hora.at(4));
    if (h1 < 0 || h2 < 0 || m1 < 0 || m2 < 0)
        return std::nullopt;
    const int hh = h1 * 10 + h2;
    const int mm = m1 * 10 + m2;
    if (hh >= 24 || mm >= 60)
        return std::nullopt;
    return hh * 60 + mm;
}

Periodo CalculaPeriodo(int entrada, int saida, int tipo)
{
    // The exit is on the next day when it comes before the entry; equal
    // times are no time at all, never 24 hours.
    if (saida < entrada)
        saida += MinutosDia;
    const int total = saida - entrada;

    // A shift may touch the night before (early-morning entry), the night of
    // its own day and, for long shifts, the next one: count all three.
    int noturnos = 0;
    if (tipo >= 0 && tipo < SemJanelaNoturna) {
        const Janela janela = janelas[tipo];
        for (int deslocamento : {-MinutosDia, 0, MinutosDia})
            noturnos += sobreposicao(entrada, saida, janela.inicio + deslocamento, janela.fim + deslocamento);
    }
    return {Arredonda((total - noturnos) / 60.0), Arredonda(noturnos / 60.0)};
}

Periodo CalculaPeriodo(const QString& entrada, const QString& saida, int tipo)
{
    Periodo periodo;
    const auto e = MinutosDoRelogio(entrada);
    const auto s = MinutosDoRelogio(saida);
    if (e && s)
        periodo = CalculaPeriodo(*e, *s, tipo);
    HorasDiurnas = periodo.diurnas;
    HorasNoturnas = periodo.noturnas;
    return periodo;
}
