#include "timecard/RecalculoLote.h"

#include "timecard/BancoMes.h"

#include "BaseDeTeste.h"

namespace {

class RecalculoLote : public BaseDeTeste {
protected:
    ResultadoRecalculo recalcula(int codFuncionario, const QString& referencia = QString())
    {
        return RecalculaMeses(PedidoRecalculo{codFuncionario, referencia}, {}, banco);
    }

    // Every stored value a recalculation may write, as one text per table.
    QString estado(int codFuncionario = 10)
    {
        QStringList acumulado;
        for (int k = 0; k <= 7; ++k) {
            for (Medida medida : TodasMedidas)
                acumulado << QStringLiteral("quote(%1%2)").arg(NomeMedida(medida)).arg(k);
        }
        return valor(QStringLiteral("SELECT group_concat(Data || ':' || Folga || quote(Jornada_Padrao) || "
                                    "quote(Jornada_Diurna) || quote(Jornada_Noturna) || quote(Reducao_Ficta) || "
                                    "quote(Adicional_Noturno) || quote(Jornada_Realizada) || quote(Jornada_Diferenca) || "
                                    "quote(Adic_HE_Ate2h) || quote(Adic_HE_Acima) || quote(Saldo), ' ') "
                                    "FROM (SELECT * FROM Banco_Horas WHERE Cod_Funcionario = ? ORDER BY Data)"),
                     {codFuncionario})
                   .toString()
            + QStringLiteral(" | ")
            + valor(QStringLiteral("SELECT group_concat(Mes || Ano || ':' || %1, ' ') FROM "
                                   "(SELECT * FROM Acumulado WHERE Cod_Funcionario = ? ORDER BY Ano, Mes)")
                        .arg(acumulado.join(QStringLiteral(" || ','|| "))),
                    {codFuncionario})
                  .toString();
    }

    void apagaCalculos()
    {
        banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Jornada_Diurna = NULL, Jornada_Noturna = NULL, "
                                     "Reducao_Ficta = NULL, Adicional_Noturno = NULL, Jornada_Realizada = NULL, "
                                     "Jornada_Diferenca = NULL, Adic_HE_Ate2h = NULL, Adic_HE_Acima = NULL, Saldo = NULL"));
        banco.Execute(QStringLiteral("DELETE FROM Acumulado"));
    }

    int comSaldo(const QString& inicio, const QString& fim)
    {
        return valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE Saldo IS NOT NULL AND Data BETWEEN ? AND ?"),
                     {inicio, fim})
            .toInt();
    }
};

TEST(PedidoRecalculo, SoAceitaCodigoInteiroEMesOuNada)
{
    const struct {
        const char* funcionario;
        const char* referencia;
        bool valido;
    } casos[] = {
        {"12", "", true},     {"12", "05/2013", true}, {"0012", "12/2013", true}, {"abc", "", false},
        {"", "", false},      {"12,5", "", false},     {"12", "5/2013", false},   {"12", "13/2013", false},
        {"12", "05-2013", false},
    };
    for (const auto& caso : casos) {
        const auto pedido = LePedidoRecalculo(QString::fromLatin1(caso.funcionario), QString::fromLatin1(caso.referencia));
        EXPECT_EQ(pedido.has_value(), caso.valido) << caso.funcionario << " " << caso.referencia;
    }
    EXPECT_EQ(LePedidoRecalculo(QStringLiteral("0012"), QString())->CodFuncionario, 12);
}

// The batch stores the same numbers as the card's saves of the same months,
// the week and month totals included.
TEST_F(RecalculoLote, GravaOsMesmosNumerosQueOCartao)
{
    banco.Execute(QStringLiteral("UPDATE Empresas SET Considera_Feriados = 0"));
    regraHE(1, QStringLiteral("01/2013"), BaseSemanal);
    regraNoturna(1, QStringLiteral("01/2013"));
    regraHE(1, QStringLiteral("03/2013"), BaseMensal);
    for (int mes = 1; mes <= 3; ++mes)
        mesGravado(10, 2013, mes);
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET TP_Entrada = '22:00', TP_Saida = '23:45' "
                                 "WHERE Data IN ('2013-01-08', '2013-02-14', '2013-03-31')"));
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Ajuste = -1.25 WHERE Data = '2013-02-05'"));
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Falta = 1 WHERE Data = '2013-03-12'"));
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Abonado = 1, PP_Entrada = '', PP_Saida = '' "
                                 "WHERE Data = '2013-01-22'"));

    for (const char* mesRef : {"01/2013", "02/2013", "03/2013"}) {
        CartaoMes cartao = NovoCartao(LeFuncionario(10, banco), QString::fromLatin1(mesRef));
        MesAberto mes = AbreCartao(cartao, Driver::Cartao, banco);
        GravaMes(cartao, mes, banco);
    }
    const QString doCartao = estado();
    ASSERT_EQ(comSaldo("2013-01-01", "2013-03-31"), 90);

    apagaCalculos();
    const ResultadoRecalculo resultado = recalcula(10);
    EXPECT_EQ(resultado.Fim, FimRecalculo::Recalculado);
    EXPECT_EQ(resultado.Nome, QStringLiteral("Maria"));
    EXPECT_EQ(resultado.Meses, 3);
    EXPECT_EQ(estado(), doCartao);
}

// Months 01, 02 and 04/2013, stored April first: an empty reference starts at
// the earliest day, the run stops at the gap of March.
TEST_F(RecalculoLote, ComecaNoPrimeiroDiaEParaNoPrimeiroMesSemDias)
{
    mesGravado(10, 2013, 4);
    mesGravado(10, 2013, 1);
    mesGravado(10, 2013, 2);

    EXPECT_EQ(recalcula(10, QStringLiteral("04/2013")).Fim, FimRecalculo::SemMeses);
    EXPECT_EQ(recalcula(10, QStringLiteral("02/2013")).Fim, FimRecalculo::SemMeses);
    EXPECT_EQ(recalcula(11).Fim, FimRecalculo::SemMeses);  // no day records at all
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado")).toInt(), 0);

    const ResultadoRecalculo resultado = recalcula(10);
    EXPECT_EQ(resultado.Fim, FimRecalculo::Recalculado);
    EXPECT_EQ(resultado.Meses, 2);
    EXPECT_EQ(resultado.MesRef, QStringLiteral("02/2013"));
    EXPECT_EQ(comSaldo("2013-01-01", "2013-02-28"), 59);
    EXPECT_EQ(comSaldo("2013-04-01", "2013-04-30"), 0);
    // Missing month records are created, with every slot written.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado WHERE Cod_Empresa = 1 AND Saldo7 IS NOT NULL "
                                   "AND Jornada_Diurna1 IS NOT NULL")).toInt(),
              2);
    // February carries January's closing balance.
    EXPECT_EQ(valor(QStringLiteral("SELECT Saldo FROM Banco_Horas WHERE Data = '2013-02-01'")).toDouble(),
              valor(QStringLiteral("SELECT Saldo0 FROM Acumulado WHERE Mes = '01'")).toDouble() + 0.5);

    // From a month on: the run starts at the month after it.
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Saldo = NULL"));
    const ResultadoRecalculo seguinte = recalcula(10, QStringLiteral("01/2013"));
    EXPECT_EQ(seguinte.Meses, 1);
    EXPECT_EQ(comSaldo("2013-01-01", "2013-01-31"), 0);
    EXPECT_EQ(comSaldo("2013-02-01", "2013-02-28"), 28);
}

// A failure in the middle of a run leaves every month of the employee as it
// was, and names the employee and the month.
TEST_F(RecalculoLote, FalhaNoMeioDesfazTodosOsMeses)
{
    for (int mes = 1; mes <= 3; ++mes)
        mesGravado(10, 2013, mes);
    recalcula(10);
    banco.Execute(QStringLiteral("UPDATE Jornadas SET CargaDiaria2 = 6"));  // so that every Monday changes
    const QString antes = estado();
    banco.Execute(QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE ON Acumulado WHEN new.Mes = '02' "
                                 "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));

    const ResultadoRecalculo resultado = recalcula(10);
    EXPECT_EQ(resultado.Fim, FimRecalculo::Falhou);
    EXPECT_EQ(resultado.Nome, QStringLiteral("Maria"));
    EXPECT_EQ(resultado.MesRef, QStringLiteral("02/2013"));
    EXPECT_TRUE(resultado.Erro.contains(QStringLiteral("disco cheio"))) << resultado.Erro.toStdString();
    EXPECT_EQ(estado(), antes);
    EXPECT_FALSE(banco.inTransaction());

    banco.Execute(QStringLiteral("DROP TRIGGER falha"));
    EXPECT_EQ(recalcula(10).Fim, FimRecalculo::Recalculado);
    EXPECT_NE(estado(), antes);
}

// The day off and the load are derived again: from the schedule when he has
// one, else the holidays decide the day off and the typed load stays.
TEST_F(RecalculoLote, DerivaFolgaECargaDeNovo)
{
    funcionario(11, QStringLiteral("Sem jornada"), 1, 0);
    mesGravado(10, 2013, 11);
    mesGravado(11, 2013, 11);
    feriado(1, QStringLiteral("20/11/2013"));
    const QString folgaECarga =
        QStringLiteral("SELECT Folga || '/' || ifnull(Jornada_Padrao, '-') FROM Banco_Horas WHERE Cod_Funcionario = ? "
                       "AND Data = ?");
    // A load typed on the card, a stale day off, a load of 0.
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Jornada_Padrao = 6 WHERE Data = '2013-11-21'"));
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Folga = 1 WHERE Data = '2013-11-22'"));
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Jornada_Padrao = 0 WHERE Data = '2013-11-25'"));

    recalcula(10);
    recalcula(11);
    const struct {
        int funcionario;
        const char* data;
        const char* esperado;
    } casos[] = {
        {10, "2013-11-15", "1/-"},   {10, "2013-11-20", "1/-"},   {10, "2013-11-21", "0/8.0"},
        {10, "2013-11-22", "0/8.0"}, {10, "2013-11-23", "1/-"},   {11, "2013-11-15", "1/-"},
        {11, "2013-11-20", "1/-"},   {11, "2013-11-21", "0/6.0"}, {11, "2013-11-22", "0/8.0"},
        {11, "2013-11-23", "0/-"},   {11, "2013-11-25", "0/-"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(valor(folgaECarga, {caso.funcionario, QString::fromLatin1(caso.data)}).toString(),
                  QString::fromLatin1(caso.esperado))
            << caso.funcionario << " " << caso.data;

    // The holiday deleted and the company no longer counting holidays: no
    // stale day off stays.
    banco.Execute(QStringLiteral("DELETE FROM Feriados"));
    recalcula(11);
    EXPECT_EQ(valor(folgaECarga, {11, QStringLiteral("2013-11-20")}).toString(), QStringLiteral("0/-"));
    banco.Execute(QStringLiteral("UPDATE Empresas SET Considera_Feriados = 0"));
    recalcula(11);
    EXPECT_EQ(valor(folgaECarga, {11, QStringLiteral("2013-11-15")}).toString(), QStringLiteral("0/-"));
}

}  // namespace
