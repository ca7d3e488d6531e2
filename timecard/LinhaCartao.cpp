/*
 * Builds the fixed-width print lines of the card and the statement. MontaLinha lays out every row:
 * the first 65 columns, right-aligned, then each of the eleven cells written so that it ends on
 * its fixed column. The day, carry-over, week and month builders differ only in what fills those
 * 65 columns. TextosDoDia, CelulasDoDia and CelulasDosTotais turn the sheet into the texts the
 * card shows, and LinhasCartao puts the rows in printing order.
 */
#include "timecard/LinhaCartao.h"

#include "platform/sys/NumberText.h"

namespace {

// The last column and the width of each measure's cell.
struct Celula {
    // The cell's last column counted from 1; it is also the 0-based index just past the cell.
    int fim;
    int largura;
};
// Cell 1 takes columns 66-72 (72 - 7 = 65 columns before it). Cell 2 ends at 80 with width 7, so
// it takes 74-80 and leaves column 73 blank.
constexpr std::array<Celula, NumeroMedidas> Celulas = {{
    {72, 7}, {80, 7}, {87, 6}, {94, 6}, {102, 7}, {110, 7}, {117, 6}, {124, 6}, {131, 6}, {139, 7}, {147, 7},
}};
constexpr int LarguraInicio = 65;

// An absent value gives an empty cell, never "0".
QString numero(const Valor& valor)
{
    return valor ? sys::plainNumber(*valor) : QString();
}

}  // namespace

// Example: ("12.5", 6) gives "  12.5", and ("123456", 4) gives "3456".
QString AlinhaDireita(const QString& texto, int largura)
{
    if (texto.size() >= largura)
        return texto.right(largura);
    return QString(largura - texto.size(), QLatin1Char(' ')) + texto;
}

QString MontaLinha(const QString& inicio, const CelulasLinha& celulas, bool brancoNaCelula)
{
    // The start is fitted to exactly 65 columns, then blanks pad the line to 147, so each cell can
    // be written in place with replace.
    QString linha = AlinhaDireita(inicio, LarguraInicio).leftJustified(LarguraLinhaCartao, QLatin1Char(' '));
    for (int c = 0; c < NumeroMedidas; ++c) {
        // With brancoNaCelula every cell but the first also owns the blank column before it, so
        // cell 2 becomes 8 wide and covers columns 73-80.
        const int largura = Celulas[c].largura + (brancoNaCelula && c > 0 ? 1 : 0);
        const int inicioCelula = Celulas[c].fim - largura;  // 0-based index of its first column
        const QString& texto = celulas[c];
        QString escrito;
        // A text that fits, or one that is not a number, is padded or cut on the left.
        if (texto.size() <= largura || !sys::parseNumber(texto)) {
            escrito = AlinhaDireita(texto, largura);
        } else if (texto.size() == largura + 1 && linha[inicioCelula - 1] == QLatin1Char(' ')) {
            escrito = texto;  // takes the blank column before the cell
        } else {
            escrito = QString(largura, QLatin1Char(brancoNaCelula ? '*' : '#'));
        }
        // The text is written so it always ends on the cell's last column; a spilled text starts
        // one column earlier.
        linha.replace(Celulas[c].fim - escrito.size(), escrito.size(), escrito);
    }
    return linha;
}

QString DescricaoTotais(int slot)
{
    if (slot == 0)
        return QStringLiteral("Acumulados da semana anterior e Saldo do mês anterior  --->  ");
    if (slot == 7)
        return QStringLiteral("Totais do Mês  --->  ");
    return QStringLiteral("Totais da %1a. Semana  --->  ").arg(slot);
}

QString LinhaDia(const TextosDia& dia, const CelulasLinha& celulas, bool brancoNaCelula)
{
    const QString branco(QLatin1Char(' '));
    // With each clock text at most 5 characters this is exactly 65 columns: 29 before the clocks
    // and 6 for each of the six clocks, each text plus its blank.
    QString inicio = branco + AlinhaDireita(dia.Dia, 2) + QString(3, QLatin1Char(' ')) + AlinhaDireita(dia.Semana, 3)
                     + QString(3, QLatin1Char(' ')) + AlinhaDireita(dia.Folga, 3) + QString(4, QLatin1Char(' '))
                     + (dia.Falta ? QStringLiteral("F") : branco) + QString(5, QLatin1Char(' '))
                     + (dia.Abonado ? QStringLiteral("A") : branco) + QString(3, QLatin1Char(' '));
    for (const QString* relogio :
         {&dia.PP_Entrada, &dia.PP_Saida, &dia.SP_Entrada, &dia.SP_Saida, &dia.TP_Entrada, &dia.TP_Saida})
        inicio += AlinhaDireita(*relogio, 5) + branco;
    return MontaLinha(inicio, celulas, brancoNaCelula);
}

QString LinhaAcumulado(const CelulasLinha& celulas, bool brancoNaCelula)
{
    return MontaLinha(DescricaoTotais(0), celulas, brancoNaCelula);
}

QString LinhaSemana(int semana, const CelulasLinha& celulas, bool brancoNaCelula)
{
    return MontaLinha(DescricaoTotais(semana), celulas, brancoNaCelula);
}

QString LinhaMes(const CelulasLinha& celulas, bool brancoNaCelula)
{
    return MontaLinha(DescricaoTotais(7), celulas, brancoNaCelula);
}

TextosDia TextosDoDia(const DiaCartao& dia)
{
    TextosDia textos;
    // Always two digits, so day 5 shows as "05".
    textos.Dia = QStringLiteral("%1").arg(dia.Data.day(), 2, 10, QLatin1Char('0'));
    textos.Semana = dia.Semana_Dia;
    textos.Folga = dia.Folga ? QStringLiteral("Sim") : QString();
    textos.Falta = dia.Falta;
    textos.Abonado = dia.Abonado;
    textos.PP_Entrada = dia.PP_Entrada;
    textos.PP_Saida = dia.PP_Saida;
    textos.SP_Entrada = dia.SP_Entrada;
    textos.SP_Saida = dia.SP_Saida;
    textos.TP_Entrada = dia.TP_Entrada;
    textos.TP_Saida = dia.TP_Saida;
    return textos;
}

CelulasLinha CelulasDoDia(const DiaCartao& dia)
{
    CelulasLinha celulas;
    for (int m = 0; m < NumeroMedidas; ++m)
        celulas[m] = numero(dia[static_cast<Medida>(m)]);
    // The balance cell takes SaldoTexto instead of the Saldo number, because that text can be the
    // one inherited from the day before.
    celulas[int(Medida::Saldo)] = dia.SaldoTexto;
    return celulas;
}

CelulasLinha CelulasDosTotais(const Totais& totais, int slot)
{
    CelulasLinha celulas;
    for (int m = 0; m < NumeroMedidas; ++m)
        celulas[m] = numero(totais[static_cast<Medida>(m)]);
    // The carry-over shows its stored balance; the other rows the text the
    // running balance wrote (empty for a week that does not end on a Saturday).
    if (slot != 0 || !totais.SaldoTexto.isEmpty())
        celulas[int(Medida::Saldo)] = totais.SaldoTexto;
    return celulas;
}

QString LinhaDia(const DiaCartao& dia)
{
    return LinhaDia(TextosDoDia(dia), CelulasDoDia(dia));
}

QString LinhaAcumulado(const Totais& totais)
{
    return LinhaAcumulado(CelulasDosTotais(totais, 0));
}

QString LinhaSemana(int semana, const Totais& totais)
{
    return LinhaSemana(semana, CelulasDosTotais(totais, semana));
}

QString LinhaMes(const Totais& totais)
{
    return LinhaMes(CelulasDosTotais(totais, 7));
}

TextosCartao TextosDoCartao(const CartaoMes& cartao)
{
    TextosCartao textos;
    for (const DiaCartao& dia : cartao.Dias)
        textos.dias.push_back({TextosDoDia(dia), CelulasDoDia(dia)});
    // All eight slots get a caption and cells, even week slots the month never reaches;
    // LinhasCartao uses only the slots its Saturdays close.
    for (int k = 0; k < 8; ++k) {
        textos.descricoes[k] = DescricaoTotais(k);
        textos.totais[k] = CelulasDosTotais(cartao.Acumuladores[k], k);
    }
    return textos;
}

QStringList LinhasCartao(const TextosCartao& cartao)
{
    QStringList linhas;
    // The carry-over row always comes first and the month row always comes last, whatever the days
    // are.
    linhas << MontaLinha(cartao.descricoes[0], cartao.totais[0]);
    int semana = 0;
    for (const TextosCartao::Dia& dia : cartao.dias) {
        linhas << LinhaDia(dia.textos, dia.celulas);
        // The k-th Saturday closes week k; a month has at most five.
        if (EhSabado(dia.textos.Semana) && semana < 6) {
            ++semana;
            linhas << MontaLinha(cartao.descricoes[semana], cartao.totais[semana]);
        }
    }
    linhas << MontaLinha(cartao.descricoes[7], cartao.totais[7]);
    return linhas;
}

QStringList LinhasCartao(const CartaoMes& cartao)
{
    return LinhasCartao(TextosDoCartao(cartao));
}
