// The print line: one 147-character line per printed row of the time card and
// of the statement, written alone into Temporario.Campo_Memo1. Columns are
// counted in characters from 1:
//
//   1-65    the day part (LinhaDia) or the row's description, right-aligned
//           in 65 (LinhaAcumulado, LinhaSemana, LinhaMes)
//   66-147  the eleven measures, in the order of Medida, each right-aligned
//           in its cell and followed by one blank column (but the last);
//           the cells end at columns 72, 80, 87, 94, 102, 110, 117, 124,
//           131, 139 and 147.
//
// The lines are built from texts (what a card cell shows, or a stored value
// the statement formats) and, for the card, straight from the engine's sheet.
#pragma once

#include "timecard/CartaoMes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

inline constexpr int LarguraLinhaCartao = 147;

// The last n characters of n blanks followed by the text: a shorter text is
// padded on the left, a longer one keeps its last n characters.
QString AlinhaDireita(const QString& texto, int largura);

// The eleven cell texts of a row, in the order of Medida.
using CelulasLinha = std::array<QString, NumeroMedidas>;

// The line from its first 65 columns (the day part or the description) and
// the eleven cell texts. A text that reads as a number and does not fit its
// cell takes the blank column before it; when it still does not fit, the cell
// is filled with "#": a number is never shown cut. Other texts are cut as
// AlinhaDireita cuts them. With brancoNaCelula (the statement) cells 2 to 11
// are right-aligned into their width plus the blank column before them, and a
// number that still does not fit fills its cell with "*".
QString MontaLinha(const QString& inicio, const CelulasLinha& celulas, bool brancoNaCelula = false);

// The day part of a day row, as the card shows it.
struct TextosDia {
    QString Dia;     // "01".."31"
    QString Semana;  // "Dom".."Sab"
    QString Folga;   // "Sim" or empty
    bool Falta = false;
    bool Abonado = false;
    QString PP_Entrada, PP_Saida, SP_Entrada, SP_Saida, TP_Entrada, TP_Saida;
};

// The fixed description of total slot 0 (carry-over), 1 to 6 (weeks) or 7 (month).
QString DescricaoTotais(int slot);

// The four kinds of line from texts.
QString LinhaDia(const TextosDia& dia, const CelulasLinha& celulas, bool brancoNaCelula = false);
QString LinhaAcumulado(const CelulasLinha& celulas, bool brancoNaCelula = false);
QString LinhaSemana(int semana, const CelulasLinha& celulas, bool brancoNaCelula = false);
QString LinhaMes(const CelulasLinha& celulas, bool brancoNaCelula = false);

// What the card shows of the sheet: the day part of a day, and the cells of a
// day and of total slot k (numbers as plain decimal text, absent ones empty,
// the balances as the running balance wrote them).
TextosDia TextosDoDia(const DiaCartao& dia);
CelulasLinha CelulasDoDia(const DiaCartao& dia);
CelulasLinha CelulasDosTotais(const Totais& totais, int slot);

// The same lines straight from the sheet.
QString LinhaDia(const DiaCartao& dia);
QString LinhaAcumulado(const Totais& totais);
QString LinhaSemana(int semana, const Totais& totais);
QString LinhaMes(const Totais& totais);

// What the card shows, row by row, as texts.
struct TextosCartao {
    struct Dia {
        TextosDia textos;
        CelulasLinha celulas;
    };
    std::vector<Dia> dias;                 // day 1 first
    std::array<QString, 8> descricoes;     // the captions of total rows 0 to 7
    std::array<CelulasLinha, 8> totais;    // the cells of total rows 0 to 7
};

// The sheet as the card shows it.
TextosCartao TextosDoCartao(const CartaoMes& cartao);

// Every line of the card in printing order: the carry-over, each day followed
// by the week row when it is a Saturday (the k-th Saturday closes week k),
// and the month last.
QStringList LinhasCartao(const TextosCartao& cartao);
QStringList LinhasCartao(const CartaoMes& cartao);
