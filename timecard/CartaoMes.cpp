#include "timecard/CartaoMes.h"

#include "timecard/Interno.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr std::array<Valor Medidas::*, NumeroMedidas> membros = {
    &Medidas::Jornada_Diurna,    &Medidas::Jornada_Noturna,   &Medidas::Reducao_Ficta,
    &Medidas::Adicional_Noturno, &Medidas::Jornada_Realizada, &Medidas::Jornada_Padrao,
    &Medidas::Jornada_Diferenca, &Medidas::Adic_HE_Ate2h,     &Medidas::Adic_HE_Acima,
    &Medidas::Ajuste,            &Medidas::Saldo,
};

}  // namespace

QString NomeMedida(Medida medida)
{
    // Built once: the stores ask for these names for every field they write.
    static const std::array<QString, NumeroMedidas> nomes = [] {
        std::array<QString, NumeroMedidas> lista;
        for (int m = 0; m < NumeroMedidas; ++m)
            lista[m] = QString::fromLatin1(NomesMedidas[m]);
        return lista;
    }();
    return nomes[static_cast<int>(medida)];
}

Valor& Medidas::operator[](Medida medida)
{
    return this->*membros[static_cast<int>(medida)];
}

const Valor& Medidas::operator[](Medida medida) const
{
    return this->*membros[static_cast<int>(medida)];
}

int SemanaDoMes(const QDate& data)
{
    // Count whole weeks from the Sunday on or before day 1.
    const int domingoAntes = data.addDays(1 - data.day()).dayOfWeek() % 7;  // Qt: Sunday is 7
    return (data.day() - 1 + domingoAntes) / 7 + 1;
}

bool EhSabado(const DiaCartao& dia)
{
    return EhSabado(dia.Semana_Dia);
}

bool EhSabado(const QString& semana)
{
    // Most days fail on the first letter, folded as the comparison folds it.
    if (semana.size() != 3 || QChar::toCaseFolded(semana.at(0).unicode()) != u's')
        return false;
    return semana.compare(QLatin1String("SAB"), Qt::CaseInsensitive) == 0
        || semana.compare(QStringLiteral("SÁB"), Qt::CaseInsensitive) == 0;
}

double ValorDaCelula(double x)
{
    // Same digits as the plain text of the number, read back the same way.
    char texto[32];
    // A number whose shortest text has 15 digits or fewer reads back as
    // itself, and so does its 15-digit text: both lie within half a unit of
    // x's last bit. A power of two has a narrower interval below, so it takes
    // the long way; so do the infinities and NaN.
    const auto curto = std::to_chars(texto, texto + sizeof texto, x);
    int digitos = 0;
    bool significativo = false;
    for (const char* c = texto; c != curto.ptr && *c != 'e'; ++c) {
        significativo = significativo || (*c >= '1' && *c <= '9');
        digitos += significativo && *c >= '0' && *c <= '9';
    }
    int expoente = 0;
    if (digitos <= 15 && std::isfinite(x) && std::fabs(std::frexp(x, &expoente)) != 0.5)
        return x;
    const auto escrito = std::to_chars(texto, texto + sizeof texto, x, std::chars_format::general, 15);
    double lido = x;
    std::from_chars(texto, escrito.ptr, lido);
    return lido;
}
