// A month sheet laid out as the month opening lays it out: weekday texts and
// week numbers.
#pragma once

#include "timecard/CartaoMes.h"

#include "shell/Module1.h"

inline CartaoMes MesDeTeste(int ano, int mes)
{
    CartaoMes cartao;
    cartao.MesRef = QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano);
    for (QDate data(ano, mes, 1); data.month() == mes; data = data.addDays(1)) {
        DiaCartao dia;
        dia.Data = data;
        dia.Semana_Dia = DiaSemana(data).left(3);
        dia.Semana_Nr = SemanaDoMes(data);
        cartao.Dias.push_back(dia);
    }
    return cartao;
}

// The rules of the worked examples: night window 22:00-05:00 with the reduced
// night hour and a 20 % premium; overtime 50/100 % on working days and
// 100/100 % on days off.
inline RegraNoturna RegraNoturnaExemplo()
{
    RegraNoturna regra;
    regra.Horario_Noturno = 0;
    regra.Calcula_Reducao_Ficta = true;
    regra.Calcula_Adicional_Noturno = true;
    regra.Adic_Noturno = 20;
    return regra;
}

inline RegraHE RegraHEExemplo(int base)
{
    RegraHE regra;
    regra.Calcula_Adicional_HE = true;
    regra.Base_da_Jornada = base;
    regra.Adic_DU_Ate2h = 50;
    regra.Adic_DU_Acima = 100;
    regra.Adic_DF_Ate2h = 100;
    regra.Adic_DF_Acima = 100;
    return regra;
}
