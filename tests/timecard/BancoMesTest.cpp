#include "timecard/BancoMes.h"

#include "BaseDeTeste.h"

namespace {

class BancoMes : public BaseDeTeste {
protected:
    CartaoMes abre(int codFuncionario, const QString& mesRef)
    {
        CartaoMes cartao = NovoCartao(LeFuncionario(codFuncionario, banco), mesRef);
        mes = AbreCartao(cartao, banco);
        return cartao;
    }

    QVariant acumulado(const QString& campo, const QString& mes, const QString& ano, int codFuncionario = 10)
    {
        return valor(QStringLiteral("SELECT %1 FROM Acumulado WHERE Cod_Funcionario = ? AND Mes = ? AND Ano = ?")
                         .arg(campo),
                     {codFuncionario, mes, ano});
    }

    // What the card does after the user's typing and when it closes.
    void calculaEGrava(CartaoMes& cartao)
    {
        for (DiaCartao& dia : cartao.Dias)
            CalculaDia(cartao, dia);
        TotalizaMes(cartao);
        GravaMes(cartao, mes, banco);
    }

    static QString nomeDe(int medida, int slot)
    {
        return NomeMedida(static_cast<Medida>(medida)) + QString::number(slot);
    }

    MesAberto mes;
};

TEST_F(BancoMes, LeFuncionarioComEmpresaEJornada)
{
    banco.Execute(QStringLiteral("UPDATE Jornadas SET Descricao = NULL"));
    funcionario(11, QStringLiteral("Sem jornada"), 7, 0);
    funcionario(12, QStringLiteral("Jornada apagada"), 1, 99);

    const FichaFuncionario maria = LeFuncionario(10, banco);
    EXPECT_TRUE(maria.Encontrado);
    EXPECT_EQ(maria.Nome, QStringLiteral("Maria"));
    EXPECT_TRUE(maria.TemJornadaModelo);
    EXPECT_EQ(maria.DescricaoJornada, QString(""));
    EXPECT_TRUE(maria.EmpresaEncontrada);
    EXPECT_EQ(maria.CodUF, 35);
    EXPECT_EQ(maria.CodMunicipio, 3509502);
    EXPECT_TRUE(maria.ConsideraFeriados);

    const FichaFuncionario semJornada = LeFuncionario(11, banco);
    EXPECT_FALSE(semJornada.TemJornadaModelo);
    EXPECT_FALSE(semJornada.EmpresaEncontrada);  // company 7 does not exist
    EXPECT_EQ(semJornada.CodUF, 0);
    EXPECT_FALSE(semJornada.ConsideraFeriados);

    const FichaFuncionario apagada = LeFuncionario(12, banco);
    EXPECT_TRUE(apagada.TemJornadaModelo);
    EXPECT_FALSE(apagada.DescricaoJornada.has_value());

    EXPECT_FALSE(LeFuncionario(99, banco).Encontrado);
}

// November 2013: day 1 a Friday, Saturdays 2, 9, 16, 23 and 30; 15/11 is a
// national holiday (a Friday). A 0 load on Wednesdays counts as none.
TEST_F(BancoMes, CriaOMesPelaJornadaEPelosFeriados)
{
    banco.Execute(QStringLiteral("UPDATE Jornadas SET CargaDiaria4 = 0"));
    funcionario(11, QStringLiteral("Sem jornada"), 1, 0);
    empresa(2, false);
    funcionario(12, QStringLiteral("Empresa sem feriados"), 2, 1);

    const CartaoMes cartao = abre(10, QStringLiteral("11/2013"));
    ASSERT_EQ(cartao.Dias.size(), 30u);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE Cod_Funcionario = 10")).toInt(), 30);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado WHERE Cod_Funcionario = 10 AND Mes = '11' "
                                   "AND Ano = '2013' AND Cod_Empresa = 1 AND Saldo0 IS NULL AND Saldo7 IS NULL"))
                  .toInt(),
              1);

    struct Caso {
        int dia;
        const char* semana;
        int numero;
        bool folga;
        Valor padrao;
    };
    const Caso casos[] = {
        {1, "Sex", 1, false, 8}, {2, "Sab", 1, true, {}},   {3, "Dom", 2, true, {}}, {4, "Seg", 2, false, 8},
        {6, "Qua", 2, false, {}}, {15, "Sex", 3, true, {}}, {30, "Sab", 5, true, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.dia);
        const DiaCartao& dia = cartao.Dia(caso.dia);
        EXPECT_EQ(dia.Semana_Dia, QString::fromUtf8(caso.semana));
        EXPECT_EQ(dia.Semana_Nr, caso.numero);
        EXPECT_EQ(dia.Folga, caso.folga);
        EXPECT_EQ(dia.Jornada_Padrao, caso.padrao);
        const QDate data(2013, 11, caso.dia);
        EXPECT_EQ(valor(QStringLiteral("SELECT Semana_Dia || '/' || Semana_Nr || '/' || Folga || '/' || "
                                       "ifnull(Jornada_Padrao, '-') FROM Banco_Horas WHERE Cod_Funcionario = 10 AND Data = ?"),
                        {data})
                      .toString(),
                  QStringLiteral("%1/%2/%3/%4")
                      .arg(QString::fromUtf8(caso.semana))
                      .arg(caso.numero)
                      .arg(int(caso.folga))
                      .arg(caso.padrao ? QStringLiteral("8.0") : QStringLiteral("-")));
    }
    // A created day has no clock texts and no balance until it is saved.
    EXPECT_TRUE(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE PP_Entrada IS NULL AND Saldo IS NULL"))
                    .toInt()
                == 30);

    // Without a schedule only the holiday is a day off; a company that does
    // not count holidays works on them.
    const CartaoMes semJornada = abre(11, QStringLiteral("11/2013"));
    EXPECT_FALSE(semJornada.Dia(9).Folga);
    EXPECT_TRUE(semJornada.Dia(2).Folga);  // 02/11, a national holiday
    EXPECT_FALSE(semJornada.Dia(4).Jornada_Padrao);
    EXPECT_TRUE(semJornada.Dia(15).Folga);
    const CartaoMes semFeriados = abre(12, QStringLiteral("11/2013"));
    EXPECT_FALSE(semFeriados.Dia(15).Folga);
    EXPECT_EQ(semFeriados.Dia(15).Jornada_Padrao, Valor(8));

    // Opening it again creates nothing more.
    abre(10, QStringLiteral("11/2013"));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE Cod_Funcionario = 10")).toInt(), 30);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado WHERE Cod_Funcionario = 10")).toInt(), 1);
}

// A creation or a save that fails part-way leaves the month as it was.
TEST_F(BancoMes, CriacaoEGravacaoSaoInteiras)
{
    banco.Execute(QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON Banco_Horas WHEN new.Data = '2013-11-15' "
                                 "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    EXPECT_THROW(abre(10, QStringLiteral("11/2013")), dao::DaoError);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado")).toInt(), 0);
    EXPECT_FALSE(banco.inTransaction());

    banco.Execute(QStringLiteral("DROP TRIGGER falha"));
    CartaoMes cartao = abre(10, QStringLiteral("11/2013"));
    for (DiaCartao& dia : cartao.Dias)
        dia.PP_Entrada = QStringLiteral("08:00");
    banco.Execute(QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE ON Acumulado "
                                 "BEGIN SELECT RAISE(ABORT, 'registro bloqueado'); END"));
    EXPECT_THROW(GravaMes(cartao, mes, banco), dao::DaoError);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE PP_Entrada IS NOT NULL")).toInt(), 0);

    // Saving again once the cause is gone stores the month.
    banco.Execute(QStringLiteral("DROP TRIGGER falha"));
    GravaMes(cartao, mes, banco);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE PP_Entrada = '08:00'")).toInt(), 30);
}

TEST_F(BancoMes, RegraEmVigorPeloMesDeInicio)
{
    regraHE(1, QStringLiteral("12/2012"), BaseDiaria, 10);
    regraHE(1, QStringLiteral("05/2013"), BaseDiaria, 20);
    regraHE(1, QStringLiteral("05/2013"), BaseDiaria, 30);  // same start, higher ID: wins
    regraHE(2, QStringLiteral("01/2010"), BaseDiaria, 40);  // another company
    regraNoturna(1, QStringLiteral("03/2013"));

    const struct {
        const char* mes;
        std::optional<int> ate2h;
        bool noturna;
    } casos[] = {
        {"11/2012", {}, false}, {"12/2012", 10, false}, {"04/2013", 10, true}, {"05/2013", 30, true}, {"01/2020", 30, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mes);
        CartaoMes cartao = NovoCartao(LeFuncionario(10, banco), QString::fromLatin1(caso.mes));
        CarregaRegras(cartao, banco);
        EXPECT_EQ(cartao.RegraHE.has_value(), caso.ate2h.has_value());
        if (cartao.RegraHE) {
            EXPECT_EQ(cartao.RegraHE->Adic_DU_Ate2h, caso.ate2h);
        }
        EXPECT_EQ(cartao.RegraNoturna.has_value(), caso.noturna);
    }
}

// The carry-over of October 2013 (ends on a Thursday) and of November 2013
// (ends on a Saturday).
TEST_F(BancoMes, TransportaOMesAnterior)
{
    banco.Execute(QStringLiteral("INSERT INTO Acumulado (Cod_Empresa, Cod_Funcionario, Mes, Ano, Jornada_Diurna0, "
                                 "Jornada_Diferenca0, Saldo0) VALUES (1, 10, '10', '2013', 17.5, 1.5, 4.25)"));
    mesGravado(10, 2013, 11);
    CartaoMes novembro = abre(10, QStringLiteral("11/2013"));
    EXPECT_EQ(novembro.Acumuladores[0].Jornada_Diurna, Valor(17.5));
    EXPECT_EQ(novembro.Acumuladores[0].Jornada_Diferenca, Valor(1.5));
    EXPECT_FALSE(novembro.Acumuladores[0].Jornada_Noturna);
    EXPECT_EQ(novembro.Acumuladores[0].Saldo, Valor(4.25));
    // The carried week is shown, never summed; the balance starts from it.
    EXPECT_EQ(novembro.Acumuladores[7].Jornada_Diurna, Valor(21 * 8.5));
    EXPECT_EQ(novembro.Dia(1).Saldo, Valor(4.75));
    GravaMes(novembro, mes, banco);

    // November ends on a Saturday: only its closing balance goes on.
    const CartaoMes dezembro = abre(10, QStringLiteral("12/2013"));
    for (int m = 0; m < NumeroMedidas - 1; ++m)
        EXPECT_FALSE(dezembro.Acumuladores[0][static_cast<Medida>(m)]) << m;
    EXPECT_EQ(dezembro.Acumuladores[0].Saldo, Valor(4.25 + 21 * 0.5));

    // No previous record, or one never saved: the balance starts at 0. A
    // previous month without days is a gap: what lies before it is not
    // carried, nor made.
    mesGravado(10, 2013, 8);
    const CartaoMes outubro = abre(10, QStringLiteral("10/2013"));
    EXPECT_EQ(outubro.Acumuladores[0].Saldo, Valor(0));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado WHERE Mes = '08'")).toInt(), 0);
    const CartaoMes janeiro = abre(10, QStringLiteral("01/2014"));  // December's record has no balance yet
    EXPECT_EQ(janeiro.Acumuladores[0].Saldo, Valor(0));
}

// March 2013: day 1 a Friday, day 31 a Sunday alone in week 6.
TEST_F(BancoMes, GravaMesEReabreOMesmoCartao)
{
    regraHE(1, QStringLiteral("01/2013"), BaseSemanal);
    regraNoturna(1, QStringLiteral("01/2013"));
    CartaoMes cartao = abre(10, QStringLiteral("03/2013"));
    // What the user types on the card.
    for (DiaCartao& dia : cartao.Dias) {
        if (!dia.Folga) {
            dia.PP_Entrada = QStringLiteral("08:00");
            dia.PP_Saida = QStringLiteral("12:00");
            dia.SP_Entrada = QStringLiteral("13:00");
            dia.SP_Saida = QStringLiteral("18:00");
        }
    }
    cartao.Dia(5).TP_Entrada = QStringLiteral("22:00");
    cartao.Dia(5).TP_Saida = QStringLiteral("23:30");
    cartao.Dia(6).PP_Saida = QStringLiteral("25:99");  // invalid: stored as typed
    cartao.Dia(6).Ajuste = -0.5;
    cartao.Dia(7).Falta = true;
    cartao.Dia(8).Abonado = true;
    cartao.Dia(31).PP_Entrada = QStringLiteral("09:00");
    cartao.Dia(31).PP_Saida = QStringLiteral("11:15");
    calculaEGrava(cartao);

    EXPECT_EQ(valor(QStringLiteral("SELECT PP_Saida || '|' || TP_Entrada || '|' || Ajuste FROM Banco_Horas "
                                   "WHERE Data = '2013-03-06'"))
                  .toString(),
              QStringLiteral("25:99||-0.5"));

    const CartaoMes reaberto = abre(10, QStringLiteral("03/2013"));
    ASSERT_EQ(reaberto.Dias.size(), cartao.Dias.size());
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        const DiaCartao& a = cartao.Dia(d);
        const DiaCartao& b = reaberto.Dia(d);
        EXPECT_EQ(std::tie(a.Folga, a.Falta, a.Abonado, a.PP_Entrada, a.PP_Saida, a.SP_Entrada, a.SP_Saida,
                           a.TP_Entrada, a.TP_Saida),
                  std::tie(b.Folga, b.Falta, b.Abonado, b.PP_Entrada, b.PP_Saida, b.SP_Entrada, b.SP_Saida,
                           b.TP_Entrada, b.TP_Saida));
        for (Medida medida : TodasMedidas)
            EXPECT_EQ(a[medida], b[medida]) << NomeMedida(medida).toStdString();
    }
    for (int k = 1; k <= 7; ++k) {
        for (Medida medida : TodasMedidas)
            EXPECT_EQ(cartao.Acumuladores[k][medida], reaberto.Acumuladores[k][medida]) << k;
    }

    // Slots 1 to 5 the weeks, slot 6 empty, slot 0 the totals of day 31.
    EXPECT_EQ(acumulado(QStringLiteral("Jornada_Diurna1"), "03", "2013"), QVariant(9.0));
    EXPECT_EQ(acumulado(QStringLiteral("Jornada_Noturna2"), "03", "2013"), QVariant(1.5));
    EXPECT_TRUE(acumulado(QStringLiteral("Jornada_Noturna3"), "03", "2013").isNull());  // none that week
    EXPECT_TRUE(acumulado(QStringLiteral("Jornada_Diurna6"), "03", "2013").isNull());
    EXPECT_TRUE(acumulado(QStringLiteral("Saldo6"), "03", "2013").isNull());
    EXPECT_EQ(acumulado(QStringLiteral("Jornada_Diurna0"), "03", "2013"), QVariant(2.25));
    EXPECT_EQ(acumulado(QStringLiteral("Saldo5"), "03", "2013").toDouble(), *cartao.Acumuladores[5].Saldo);
    EXPECT_EQ(acumulado(QStringLiteral("Saldo0"), "03", "2013").toDouble(), *cartao.Acumuladores[7].Saldo);
    EXPECT_EQ(acumulado(QStringLiteral("Saldo7"), "03", "2013").toDouble(), *cartao.Acumuladores[7].Saldo);
}

// February 2015 ends on a Saturday: nothing is carried but the balance.
TEST_F(BancoMes, MesQueTerminaNoSabadoNaoTemSemanaParcial)
{
    CartaoMes cartao = abre(10, QStringLiteral("02/2015"));
    cartao.Dia(2).PP_Entrada = QStringLiteral("08:00");
    cartao.Dia(2).PP_Saida = QStringLiteral("19:00");
    calculaEGrava(cartao);
    for (int m = 0; m < NumeroMedidas - 1; ++m)
        EXPECT_TRUE(acumulado(nomeDe(m, 0), "02", "2015").isNull()) << m;
    EXPECT_EQ(acumulado(QStringLiteral("Saldo0"), "02", "2015"), acumulado(QStringLiteral("Saldo7"), "02", "2015"));
    EXPECT_FALSE(acumulado(QStringLiteral("Saldo4"), "02", "2015").isNull());
}

// Another workstation holding the write lock: a stored month is read all the
// same; creating one waits for the lock and is refused as "in use".
TEST_F(BancoMes, UmMesGuardadoAbreSemTravaDeEscrita)
{
    abre(10, QStringLiteral("03/2013"));
    dao::Database outra = dao::Database::OpenDatabase(banco.path());
    outra.BeginTrans();
    const CartaoMes marco = abre(10, QStringLiteral("03/2013"));
    EXPECT_EQ(marco.Dias.size(), 31u);
    EXPECT_THROW(abre(10, QStringLiteral("04/2013")), dao::DaoInUse);
    outra.Rollback();
    EXPECT_FALSE(banco.inTransaction());
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE Data >= '2013-04-01'")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado WHERE Mes = '04'")).toInt(), 0);
}

// An employee deleted on another workstation gets no month: the creation
// checks, under its lock, that he is still there.
TEST_F(BancoMes, MesNovoDeFuncionarioApagadoNaoECriado)
{
    CartaoMes cartao = NovoCartao(LeFuncionario(10, banco), QStringLiteral("03/2013"));
    banco.Execute(QStringLiteral("DELETE FROM Funcionarios WHERE Cod_Funcionario = 10"));
    EXPECT_THROW(AbreCartao(cartao, banco), FuncionarioNaoEncontrado);
    EXPECT_FALSE(banco.inTransaction());
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Acumulado")).toInt(), 0);
}

// A save over a month that another workstation changed after the card read
// it writes nothing unless told to, and then writes the card's month whole:
// never a row half one version and half the other.
TEST_F(BancoMes, GravaMesSobreMesAlteradoEmOutraEstacao)
{
    struct Caso {
        const char* nome;
        const char* alteracao;  // what the other workstation did
    };
    const Caso casos[] = {
        {"a day recalculated",
         "UPDATE Banco_Horas SET Jornada_Padrao = 7, Jornada_Realizada = 12.36, Jornada_Diferenca = 5.36, "
         "Saldo = -520 WHERE Data = '2013-03-12'"},
        {"the month record saved", "UPDATE Acumulado SET Saldo0 = 99, Jornada_Diurna1 = 1"},
        {"a day deleted", "DELETE FROM Banco_Horas WHERE Data = '2013-03-12'"},
        {"the month record deleted", "DELETE FROM Acumulado"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        banco.Execute(QStringLiteral("DELETE FROM Banco_Horas"));
        banco.Execute(QStringLiteral("DELETE FROM Acumulado"));
        CartaoMes cartao = abre(10, QStringLiteral("03/2013"));
        cartao.Dia(12).PP_Entrada = QStringLiteral("08:00");
        cartao.Dia(12).PP_Saida = QStringLiteral("17:00");
        for (DiaCartao& dia : cartao.Dias)
            CalculaDia(cartao, dia);
        TotalizaMes(cartao);

        dao::Database outra = dao::Database::OpenDatabase(banco.path());
        outra.Execute(QString::fromUtf8(caso.alteracao));
        const QVariant antes = valor(QStringLiteral("SELECT group_concat(coalesce(PP_Entrada, '') || Saldo) "
                                                    "FROM Banco_Horas"));
        EXPECT_EQ(GravaMes(cartao, mes, banco), Gravacao::AlteradoEmOutraEstacao);
        EXPECT_EQ(valor(QStringLiteral("SELECT group_concat(coalesce(PP_Entrada, '') || Saldo) FROM Banco_Horas")),
                  antes);

        EXPECT_EQ(GravaMes(cartao, mes, banco, true), Gravacao::Gravado);
        const DiaCartao& doze = cartao.Dia(12);
        EXPECT_EQ(valor(QStringLiteral("SELECT PP_Entrada || '|' || PP_Saida || printf('|%g|%g|%g|%g', Jornada_Realizada, "
                                       "Jornada_Padrao, Jornada_Diferenca, Saldo) "
                                       "FROM Banco_Horas WHERE Data = '2013-03-12'"))
                      .toString(),
                  QStringLiteral("08:00|17:00|%1|%2|%3|%4")
                      .arg(*doze.Jornada_Realizada)
                      .arg(*doze.Jornada_Padrao)
                      .arg(*doze.Jornada_Diferenca)
                      .arg(*doze.Saldo));
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas")).toInt(), 31);
        EXPECT_EQ(acumulado(QStringLiteral("Saldo0"), QStringLiteral("03"), QStringLiteral("2013")),
                  QVariant(*cartao.Acumuladores[7].Saldo));
        EXPECT_EQ(acumulado(QStringLiteral("Jornada_Diurna1"), QStringLiteral("03"), QStringLiteral("2013")), QVariant());
        // The card now holds what is stored: the next save asks nothing.
        EXPECT_EQ(GravaMes(cartao, mes, banco), Gravacao::Gravado);
    }

    // The employee gone with his month: nothing is made again for him.
    CartaoMes cartao = abre(10, QStringLiteral("03/2013"));
    banco.Execute(QStringLiteral("DELETE FROM Banco_Horas"));
    banco.Execute(QStringLiteral("DELETE FROM Funcionarios"));
    EXPECT_EQ(GravaMes(cartao, mes, banco), Gravacao::AlteradoEmOutraEstacao);
    EXPECT_THROW(GravaMes(cartao, mes, banco, true), FuncionarioNaoEncontrado);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM Banco_Horas")).toInt(), 0);
}

}  // namespace
