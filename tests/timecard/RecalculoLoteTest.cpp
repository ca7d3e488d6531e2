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
    QString estado(int codFuncionario = 10) { return estado(banco, codFuncionario); }
    static QString estado(dao::Database& banco, int codFuncionario)
    {
        QStringList acumulado;
        for (int k = 0; k <= 7; ++k) {
            for (Medida medida : TodasMedidas)
                acumulado << QStringLiteral("quote(%1%2)").arg(NomeMedida(medida)).arg(k);
        }
        return banco.scalar(QStringLiteral("SELECT group_concat(Data || ':' || Folga || quote(Jornada_Padrao) || "
                                    "quote(Jornada_Diurna) || quote(Jornada_Noturna) || quote(Reducao_Ficta) || "
                                    "quote(Adicional_Noturno) || quote(Jornada_Realizada) || quote(Jornada_Diferenca) || "
                                    "quote(Adic_HE_Ate2h) || quote(Adic_HE_Acima) || quote(Saldo), ' ') "
                                    "FROM (SELECT * FROM Banco_Horas WHERE Cod_Funcionario = ? ORDER BY Data)"),
                     {codFuncionario})
                   .toString()
            + QStringLiteral(" | ")
            + banco.scalar(QStringLiteral("SELECT group_concat(Mes || Ano || ':' || %1, ' ') FROM "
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
        MesAberto mes = AbreCartao(cartao, banco);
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

// The batch reads the stored days as the card does where the readers could
// drift: loads and adjustments of 0, empty and Null clock texts, a Null week
// or weekday, the first and last days of months, missing days, days the card
// typed on that had no record. Both employees, on a schedule and without
// one, on two copies of the same data: the card's saves of 01 to 03/2013 on
// one, the batch on the other. The run stops at the month without days (04)
// and writes nothing of 05.
TEST_F(RecalculoLote, LeOsDiasComoOCartaoNasLinhasDeRisco)
{
    banco.Execute(QStringLiteral("UPDATE Empresas SET Considera_Feriados = 0"));
    regraHE(1, QStringLiteral("01/2013"), BaseSemanal);
    regraNoturna(1, QStringLiteral("01/2013"));
    funcionario(11, QStringLiteral("Sem jornada"), 1, 0);
    for (const int codigo : {10, 11}) {
        for (const int mes : {1, 2, 3, 5})
            mesGravado(codigo, 2013, mes);
    }
    // Without a schedule the batch takes every day as a working day.
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Folga = 0 WHERE Cod_Funcionario = 11"));
    const char* riscos[] = {
        "Ajuste = 0, PP_Entrada = NULL, PP_Saida = NULL, SP_Entrada = '' WHERE Data = '2013-01-01'",
        "Jornada_Padrao = 0, PP_Entrada = '08:00', PP_Saida = '12:00' WHERE Data = '2013-01-05'",
        "TP_Entrada = '22:00', TP_Saida = '23:45', Ajuste = -0.5 WHERE Data = '2013-01-31'",
        "Ajuste = 1.25 WHERE Data = '2013-02-01'",
        "Semana_Nr = NULL WHERE Data = '2013-02-05'",
        "Semana_Dia = NULL, SP_Entrada = '13:00', SP_Saida = '15:00' WHERE Data = '2013-02-02'",
        "Jornada_Padrao = 0 WHERE Data = '2013-02-13' AND Cod_Funcionario = 11",
        "Jornada_Padrao = NULL, Ajuste = 0 WHERE Data = '2013-02-14' AND Cod_Funcionario = 11",
        "PP_Entrada = '', PP_Saida = '', SP_Entrada = '', SP_Saida = '', Falta = 1 WHERE Data = '2013-02-28'",
        "TP_Entrada = '22:00', TP_Saida = '23:59' WHERE Data = '2013-03-31'",
    };
    for (const char* risco : riscos)
        banco.Execute(QStringLiteral("UPDATE Banco_Horas SET ") + QLatin1String(risco));
    banco.Execute(QStringLiteral("DELETE FROM Banco_Horas WHERE Data IN ('2013-02-12', '2013-02-20', '2013-03-10', "
                                 "'2013-03-17')"));
    // Typed on the card: Tuesday 12/02 (a load of 6 typed for the one
    // without a schedule) and Sunday 10/03, a day off on the schedule.
    for (const int codigo : {10, 11}) {
        for (const auto& [mesRef, d] : {std::pair{"02/2013", 12}, std::pair{"03/2013", 10}}) {
            CartaoMes cartao = NovoCartao(LeFuncionario(codigo, banco), QString::fromLatin1(mesRef));
            MesAberto mes = AbreCartao(cartao, banco);
            DiaCartao& dia = cartao.Dia(d);
            dia.PP_Entrada = QStringLiteral("07:00");
            dia.PP_Saida = QStringLiteral("16:30");
            if (codigo == 11 && d == 12)
                dia.Jornada_Padrao = 6.0;
            ASSERT_TRUE(DiaDigitado(cartao, mes, d));
            EXPECT_FALSE(DiaDigitado(cartao, mes, d));
            CalculaDia(cartao, dia);
            TotalizaMes(cartao);
            ASSERT_EQ(GravaMes(cartao, mes, banco), Gravacao::Gravado);
        }
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Cod_Funcionario || ' ' || Data || ' ' || Semana_Dia || ' ' || "
                                   "Semana_Nr || ' ' || Folga || ' ' || ifnull(Jornada_Padrao, '-'), ', ') FROM "
                                   "(SELECT * FROM Banco_Horas WHERE Data IN ('2013-02-12', '2013-02-20', "
                                   "'2013-03-10', '2013-03-17') ORDER BY Cod_Funcionario, Data)"))
                  .toString(),
              QStringLiteral("10 2013-02-12 Ter 3 0 8.0, 10 2013-03-10 Dom 3 1 -, "
                             "11 2013-02-12 Ter 3 0 6.0, 11 2013-03-10 Dom 3 0 -"));

    const QString copia = pasta.filePath(QStringLiteral("LOTE.MDB"));
    ASSERT_TRUE(QFile::copy(banco.path(), copia));
    dao::Database lote = dao::Database::OpenDatabase(copia);
    for (const int codigo : {10, 11}) {
        for (const char* mesRef : {"01/2013", "02/2013", "03/2013"}) {
            CartaoMes cartao = NovoCartao(LeFuncionario(codigo, banco), QString::fromLatin1(mesRef));
            MesAberto mes = AbreCartao(cartao, banco);
            GravaMes(cartao, mes, banco);
        }
        const ResultadoRecalculo resultado = RecalculaMeses(PedidoRecalculo{codigo, QString()}, {}, lote);
        EXPECT_EQ(resultado.Fim, FimRecalculo::Recalculado);
        EXPECT_EQ(resultado.Meses, 3);
        EXPECT_EQ(estado(lote, codigo), estado(banco, codigo)) << codigo;
    }
    EXPECT_EQ(lote.scalar(QStringLiteral("SELECT count(*) FROM Acumulado WHERE Mes IN ('04', '05')")).toInt(), 0);
    EXPECT_EQ(lote.scalar(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE Data >= '2013-04-01' "
                                         "AND Saldo IS NOT NULL")).toInt(),
              0);
}

// Workstation B has November 2013 open while A adds an adjustment of 5 to
// October's last, partial week and saves October, then closes the card (the
// later months are recalculated, so B is asked and answers Yes) or moves to
// another month (nothing recalculated, B is not asked). B's save runs
// November on from October as stored when it saves, and B's closing
// recalculates December: the chain is then what a full recalculation gives.
// October: 23 working days of +0.5; November: 21; December: 22.
TEST_F(RecalculoLote, OCartaoGravaAPartirDoMesAnteriorComoEstaGuardado)
{
    banco.Execute(QStringLiteral("UPDATE Empresas SET Considera_Feriados = 0"));
    for (int mes = 10; mes <= 12; ++mes)
        mesGravado(10, 2013, mes);
    const struct {
        const char* nome;
        bool recalculaDepoisDeA;
    } casos[] = {{"A closes October", true}, {"A moves away from October", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Ajuste = NULL"));
        ASSERT_EQ(recalcula(10).Fim, FimRecalculo::Recalculado);

        dao::Database estacaoB = dao::Database::OpenDatabase(banco.path());
        CartaoMes novembro = NovoCartao(LeFuncionario(10, estacaoB), QStringLiteral("11/2013"));
        MesAberto mesB = AbreCartao(novembro, estacaoB);
        ASSERT_EQ(novembro.Acumuladores[0].Saldo, Valor(11.5));

        CartaoMes outubro = NovoCartao(LeFuncionario(10, banco), QStringLiteral("10/2013"));
        MesAberto mesA = AbreCartao(outubro, banco);
        outubro.Dia(31).Ajuste = 5.0;
        CalculaDia(outubro, outubro.Dia(31));
        TotalizaMes(outubro);
        ASSERT_EQ(GravaMes(outubro, mesA, banco), Gravacao::Gravado);
        if (caso.recalculaDepoisDeA) {
            ASSERT_EQ(RecalculaMeses(PedidoRecalculo{10, QStringLiteral("10/2013")}, {}, banco).Fim,
                      FimRecalculo::Recalculado);
        }

        Gravacao gravacao = GravaMes(novembro, mesB, estacaoB);
        if (caso.recalculaDepoisDeA) {
            EXPECT_EQ(gravacao, Gravacao::AlteradoEmOutraEstacao);
            gravacao = GravaMes(novembro, mesB, estacaoB, true);
        }
        EXPECT_EQ(gravacao, Gravacao::Gravado);
        ASSERT_EQ(RecalculaMeses(PedidoRecalculo{10, QStringLiteral("11/2013")}, {}, estacaoB).Fim,
                  FimRecalculo::Recalculado);

        // B's sheet holds what it stored: October's carried week and balance.
        EXPECT_EQ(novembro.Acumuladores[0].Jornada_Diurna, Valor(4 * 8.5));
        EXPECT_EQ(novembro.Acumuladores[0].Ajuste, Valor(5));
        EXPECT_EQ(novembro.Acumuladores[0].Saldo, Valor(16.5));
        EXPECT_EQ(novembro.Dia(1).Saldo, Valor(17));
        EXPECT_EQ(novembro.Acumuladores[7].Saldo, Valor(27));
        EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Saldo, ' ') FROM (SELECT Saldo FROM Banco_Horas "
                                       "WHERE Data IN ('2013-10-31', '2013-11-01', '2013-12-02') ORDER BY Data)"))
                      .toString(),
                  QStringLiteral("16.5 17.0 27.5"));
        EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(Mes || '=' || Saldo0, ' ') FROM "
                                       "(SELECT Mes, Saldo0 FROM Acumulado ORDER BY Mes)"))
                      .toString(),
                  QStringLiteral("10=16.5 11=27.0 12=38.0"));
        const QString gravado = estado();
        ASSERT_EQ(recalcula(10).Fim, FimRecalculo::Recalculado);
        EXPECT_EQ(estado(), gravado);
    }
}

// The employee's former company deleted with its month records, his day
// records kept: the card carries what the batch makes of the months left
// without a record, gone before it opened or (another workstation) before
// it saves, one month or two, and the stored chain is then what a full
// recalculation gives. September to December 2026, with an adjustment on
// Monday 30/11, alone in November's last week.
TEST_F(RecalculoLote, OCartaoCarregaOQueOLoteFazDosMesesSemRegistro)
{
    banco.Execute(QStringLiteral("UPDATE Empresas SET Considera_Feriados = 0"));
    for (int mes = 9; mes <= 12; ++mes)
        mesGravado(10, 2026, mes);
    banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Ajuste = 1.5 WHERE Data = '2026-11-30'"));
    const struct {
        const char* apagados;
        bool antesDeAbrir;
    } casos[] = {
        {"Mes = '11'", true},
        {"Mes IN ('10', '11')", true},
        {"Mes = '11'", false},
        {"Mes IN ('10', '11')", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.apagados << (caso.antesDeAbrir ? " before" : " after") << " opening");
        banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Ajuste = NULL WHERE Data = '2026-12-01'"));
        banco.Execute(QStringLiteral("DELETE FROM Acumulado"));
        ASSERT_EQ(recalcula(10).Fim, FimRecalculo::Recalculado);
        const double saldoNovembro = valor(QStringLiteral("SELECT Saldo0 FROM Acumulado WHERE Mes = '11'")).toDouble();
        const QString apaga = QStringLiteral("DELETE FROM Acumulado WHERE ") + QLatin1String(caso.apagados);

        if (caso.antesDeAbrir)
            banco.Execute(apaga);
        dao::Database estacaoB = dao::Database::OpenDatabase(banco.path());
        CartaoMes dezembro = NovoCartao(LeFuncionario(10, estacaoB), QStringLiteral("12/2026"));
        MesAberto mes = AbreCartao(dezembro, estacaoB);
        EXPECT_EQ(dezembro.Acumuladores[0].Saldo, Valor(saldoNovembro));
        dezembro.Dia(1).Ajuste = -2.0;
        CalculaDia(dezembro, dezembro.Dia(1));
        TotalizaMes(dezembro);
        if (!caso.antesDeAbrir) {
            banco.Execute(apaga);
            // A save that fails makes none of the previous months either.
            const QString antes = estado();
            banco.Execute(QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE ON Banco_Horas "
                                         "WHEN new.Data = '2026-12-01' BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
            EXPECT_THROW(GravaMes(dezembro, mes, estacaoB), dao::DaoError);
            EXPECT_EQ(estado(), antes);
            banco.Execute(QStringLiteral("DROP TRIGGER falha"));
        }
        ASSERT_EQ(GravaMes(dezembro, mes, estacaoB), Gravacao::Gravado);

        EXPECT_EQ(dezembro.Acumuladores[0].Saldo, Valor(saldoNovembro));
        EXPECT_EQ(dezembro.Acumuladores[0].Jornada_Diurna, Valor(8.5));
        EXPECT_EQ(dezembro.Acumuladores[0].Ajuste, Valor(1.5));
        EXPECT_EQ(dezembro.Dia(1).Saldo, Valor(saldoNovembro + 0.5 - 2));
        const QString gravado = estado();
        ASSERT_EQ(recalcula(10).Fim, FimRecalculo::Recalculado);
        EXPECT_EQ(estado(), gravado);
    }
}

// Whichever write fails (a day, a new month record, a month record already
// stored), every month of the employee stays as it was.
TEST_F(RecalculoLote, FalhaEmQualquerGravacaoDesfazOFuncionario)
{
    for (int mes = 1; mes <= 3; ++mes)
        mesGravado(10, 2013, mes);
    const struct {
        const char* gatilho;
        bool recalculadoAntes;
        const char* mesRef;
    } casos[] = {
        {"BEFORE UPDATE ON Banco_Horas WHEN new.Data = '2013-02-15'", false, "02/2013"},
        {"BEFORE INSERT ON Acumulado WHEN new.Mes = '03'", false, "03/2013"},
        {"BEFORE UPDATE ON Banco_Horas WHEN new.Data = '2013-03-31'", true, "03/2013"},
        {"BEFORE UPDATE ON Acumulado WHEN new.Mes = '02'", true, "02/2013"},
    };
    for (const auto& caso : casos) {
        apagaCalculos();
        if (caso.recalculadoAntes) {
            ASSERT_EQ(recalcula(10).Fim, FimRecalculo::Recalculado);
            banco.Execute(QStringLiteral("UPDATE Jornadas SET CargaDiaria2 = 6"));  // every Monday changes
        }
        const QString antes = estado();
        const int registros = valor(QStringLiteral("SELECT count(*) FROM Acumulado")).toInt();
        banco.Execute(QStringLiteral("CREATE TRIGGER falha %1 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")
                          .arg(QLatin1String(caso.gatilho)));

        const ResultadoRecalculo resultado = recalcula(10);
        EXPECT_EQ(resultado.Fim, FimRecalculo::Falhou) << caso.gatilho;
        EXPECT_EQ(resultado.MesRef, QString::fromLatin1(caso.mesRef)) << caso.gatilho;
        EXPECT_TRUE(resultado.Erro.contains(QStringLiteral("disco cheio"))) << caso.gatilho;
        EXPECT_EQ(estado(), antes) << caso.gatilho;
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado")).toInt(), registros) << caso.gatilho;
        EXPECT_FALSE(banco.inTransaction());
        banco.Execute(QStringLiteral("DROP TRIGGER falha"));
        banco.Execute(QStringLiteral("UPDATE Jornadas SET CargaDiaria2 = 8"));
    }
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
