// The time card: opening a month, typing on it, moving between months and
// closing it, with the message service scripted.
#include "timecard/AAA_Form.h"
#include "timecard/AAA_Hunc.h"
#include "timecard/BancoMes.h"
#include "timecard/CelulaNumero.h"
#include "timecard/Recalcula.h"

#include "BancoDeTeste.h"
#include "platform/sys/NumberText.h"
#include "platform/ui/Windows.h"
#include "shell/Module1Janelas.h"
#include "ui_AAA_Form.h"
#include "ui_AAA_Hunc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testing_support::BancoDeTeste;

namespace {

enum Caixa { PP_Entrada, PP_Saida, SP_Entrada, SP_Saida, TP_Entrada, TP_Saida };

const QColor Vermelho(255, 0, 0);

class AAA_FormTest : public ::testing::Test {
protected:
    // The card of an employee on a month, loaded and shown as the selector
    // shows it.
    AAA_Form& abre(const QString& nome, const QString& mes)
    {
        cartao.reset();
        seletor = std::make_unique<AAA_Hunc>();
        seletor->ui->Cbo_Funcionario->setCurrentIndex(seletor->ui->Cbo_Funcionario->findText(nome));
        seletor->ui->Label_MesRef->setText(mes);
        cartao = std::make_unique<AAA_Form>(seletor.get());
        EXPECT_TRUE(cartao->Form_Load());
        cartao->show();
        QApplication::setActiveWindow(cartao.get());
        return *cartao;
    }

    QLineEdit* relogio(int dia, Caixa caixa) { return cartao->Linhas[dia].Relogio[caixa]; }
    QString celula(int dia, Medida medida) { return cartao->Linhas[dia].Celula[int(medida)]->text(); }
    QString total(int k, Medida medida) { return cartao->LinhasTotais[k].Tot[int(medida)]->text(); }

    // Types a text into a box and leaves it with Enter.
    void digita(QLineEdit* caixa, const QString& texto)
    {
        caixa->setFocus(Qt::TabFocusReason);
        caixa->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(caixa, Qt::Key_Delete);
        else
            QTest::keyClicks(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Return);
    }

    QVariant guardado(const QString& campo, const QString& data)
    {
        return banco.abre().scalar(
            QStringLiteral("Select %1 From Banco_Horas Where Cod_Funcionario = 10 And Data = ?;").arg(campo), {data});
    }

    BancoDeTeste banco;
    gui::Script script;
    std::unique_ptr<AAA_Hunc> seletor;
    std::unique_ptr<AAA_Form> cartao;
};

TEST_F(AAA_FormTest, ANewMonthIsCreatedLaidOutAndComputed)
{
    AAA_Form& form = abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Maria Souza"));
    EXPECT_EQ(form.ui->Painel_Mes->text(), QStringLiteral("MARÇO\n2013"));
    EXPECT_EQ(form.ui->Painel_Jornada_Modelo->text(), QStringLiteral("Comercial"));
    EXPECT_EQ(form.ui->Painel_Feriado->text(), QStringLiteral("Considerar como Folga"));
    EXPECT_EQ(form.ui->Painel_HE_Calcula->text(), QStringLiteral("Não"));
    EXPECT_EQ(form.ui->Painel_Not_Periodo->text(), QStringLiteral("Indefinido"));
    EXPECT_EQ(banco.abre().scalar(QStringLiteral("Select count(*) From Banco_Horas Where Cod_Funcionario = 10;")), 31);

    // Day 1 a Friday; Saturday 2 is a day off with its week row right under it.
    EXPECT_EQ(form.Linhas[1].Dia->text(), QStringLiteral("01"));
    EXPECT_EQ(form.Linhas[1].Semana->text(), QStringLiteral("Sex"));
    EXPECT_EQ(form.Linhas[2].Folga->text(), QStringLiteral("Sim"));
    EXPECT_EQ(form.Linhas[4].Jornada_Padrao->text(), QStringLiteral("8"));
    EXPECT_FALSE(form.Linhas[4].Jornada_Padrao->isEnabled());
    EXPECT_EQ(form.Linhas[1].Dia->y(), 690 / 15);
    EXPECT_EQ(form.LinhasTotais[1].TOT_Descricao->y(), 1230 / 15);
    EXPECT_TRUE(form.LinhasTotais[5].Tot[0]->isVisible());
    EXPECT_FALSE(form.LinhasTotais[6].TOT_Descricao->isVisible());
    EXPECT_EQ(form.LinhasTotais[7].TOT_Descricao->y(), 10260 / 15);
    EXPECT_EQ(form.height(), 11160 / 15);
    EXPECT_TRUE(form.Linhas[31].Relogio[0]->isVisible());

    // A working day without clock times needs attention; a day off does not.
    EXPECT_EQ(form.Linhas[4].Dia->palette().color(QPalette::Window), Vermelho);
    EXPECT_NE(form.Linhas[2].Dia->palette().color(QPalette::Window), Vermelho);
    EXPECT_EQ(celula(4, Medida::Saldo), QStringLiteral("0"));
    EXPECT_EQ(total(0, Medida::Saldo), QStringLiteral("0"));
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("0"));
    EXPECT_TRUE(total(7, Medida::Jornada_Padrao).isEmpty());

    // April 2013 opens after a save of March: its carry-over is March's day 31.
    form.close();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(banco.abre().scalar(QStringLiteral("Select Saldo0 From Acumulado Where Mes = '03';")), 0);
}

TEST_F(AAA_FormTest, ClockBoxesAreNormalisedPaintedAndComputed)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    struct Caso {
        QString digitado, mostrado;
        bool vermelho;
    };
    const Caso casos[] = {
        {"8", "08:00", false},   {"830", "08:30", false}, {"0830", "08:30", false}, {"17", "17:00", false},
        {"8:30", "8:30", true},  {"25:00", "25:00", true}, {"99", "99", true},      {"", "", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado.toStdString());
        digita(relogio(5, SP_Entrada), caso.digitado);
        EXPECT_EQ(relogio(5, SP_Entrada)->text(), caso.mostrado);
        EXPECT_EQ(relogio(5, SP_Entrada)->palette().color(QPalette::Base) == Vermelho, caso.vermelho);
        EXPECT_EQ(QApplication::focusWidget(), relogio(5, SP_Saida));
    }

    // Monday the 4th: 08:00-12:00 and 13:00-17:30 against a load of 8.
    for (const auto& [caixa, texto] : {std::pair{PP_Entrada, "8"}, {PP_Saida, "12"}, {SP_Entrada, "13"},
                                       {SP_Saida, "1730"}})
        digita(relogio(4, caixa), QString::fromLatin1(texto));
    EXPECT_EQ(celula(4, Medida::Jornada_Diurna), QStringLiteral("8,5"));
    EXPECT_EQ(celula(4, Medida::Jornada_Realizada), QStringLiteral("8,5"));
    EXPECT_EQ(celula(4, Medida::Jornada_Diferenca), QStringLiteral("0,5"));
    EXPECT_EQ(cartao->Linhas[4].Celula[int(Medida::Jornada_Diferenca)]->palette().color(QPalette::WindowText),
              QColor(0, 0, 255));
    EXPECT_NE(cartao->Linhas[4].Dia->palette().color(QPalette::Window), Vermelho);
    EXPECT_EQ(celula(4, Medida::Saldo), QStringLiteral("0,50"));
    EXPECT_EQ(celula(31, Medida::Saldo), QStringLiteral("0,50"));
    EXPECT_EQ(total(2, Medida::Jornada_Diurna), QStringLiteral("8,5"));
    EXPECT_EQ(total(2, Medida::Jornada_Padrao), QStringLiteral("8"));
    EXPECT_EQ(total(2, Medida::Saldo), QStringLiteral("0,50"));
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("0,50"));
    // The card shows what the engine computed on the same sheet.
    CartaoMes copia = cartao->Cartao;
    for (DiaCartao& dia : copia.Dias)
        CalculaDia(copia, dia);
    TotalizaMes(copia);
    EXPECT_EQ(copia.Acumuladores[7].SaldoTexto, total(7, Medida::Saldo));

    // An entry with no exit marks the day; an invalid pair of five
    // characters only counts nothing.
    digita(relogio(6, PP_Entrada), QStringLiteral("8"));
    EXPECT_EQ(cartao->Linhas[6].Dia->palette().color(QPalette::Window), Vermelho);
    EXPECT_EQ(QApplication::focusWidget(), relogio(6, PP_Saida));
    EXPECT_EQ(relogio(6, PP_Saida)->selectedText(), relogio(6, PP_Saida)->text());
}

TEST_F(AAA_FormTest, EnterMovesOnAsTabDoes)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    digita(relogio(4, TP_Saida), QStringLiteral("18"));
    EXPECT_EQ(QApplication::focusWidget(), relogio(5, PP_Entrada));

    // After the last clock box of the month come the adjustments, then Imprime.
    digita(relogio(31, TP_Saida), QString());
    EXPECT_EQ(QApplication::focusWidget(), cartao->Linhas[1].Ajuste);
    cartao->Linhas[31].Ajuste->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cartao->Linhas[31].Ajuste, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cartao->ui->Imprime);

    // The month buttons come first, then the absence boxes; an absent day's
    // clock boxes are skipped.
    cartao->ui->Avanca_Mes->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cartao->ui->Avanca_Mes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cartao->Linhas[1].Falta);
    cartao->Linhas[5].Falta->setChecked(true);
    digita(relogio(4, TP_Saida), QString());
    EXPECT_EQ(QApplication::focusWidget(), relogio(6, PP_Entrada));
}

TEST_F(AAA_FormTest, AbsenceAndExcuseExcludeEachOther)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    auto& dia = cartao->Linhas[4];
    digita(relogio(4, PP_Entrada), QStringLiteral("8"));
    digita(relogio(4, PP_Saida), QStringLiteral("12"));
    dia.Abonado->setChecked(true);
    EXPECT_EQ(dia.Abonado->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(celula(4, Medida::Jornada_Realizada), QStringLiteral("8"));  // the shortfall is excused
    EXPECT_EQ(celula(4, Medida::Jornada_Diferenca), QStringLiteral("0"));

    dia.Falta->setChecked(true);
    EXPECT_FALSE(dia.Abonado->isChecked());
    EXPECT_EQ(dia.Falta->palette().color(QPalette::Window), Vermelho);
    for (QLineEdit* caixa : dia.Relogio) {
        EXPECT_TRUE(caixa->text().isEmpty());
        EXPECT_FALSE(caixa->isEnabled());
    }
    EXPECT_EQ(celula(4, Medida::Jornada_Diferenca), QStringLiteral("-8"));
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("-8,00"));

    dia.Abonado->setChecked(true);
    EXPECT_FALSE(dia.Falta->isChecked());
    EXPECT_NE(dia.Falta->palette().color(QPalette::Window), Vermelho);
    for (QLineEdit* caixa : dia.Relogio)
        EXPECT_TRUE(caixa->isEnabled());
    EXPECT_EQ(celula(4, Medida::Jornada_Realizada), QStringLiteral("8"));
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("0,00"));

    dia.Abonado->setChecked(false);
    EXPECT_EQ(celula(4, Medida::Jornada_Diferenca), QString());
    EXPECT_EQ(dia.Dia->palette().color(QPalette::Window), Vermelho);

    // Stored marks are painted and lock the boxes when the month loads.
    cartao->Linhas[6].Falta->setChecked(true);
    cartao->Linhas[7].Abonado->setChecked(true);
    cartao->close();
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    EXPECT_EQ(cartao->Linhas[6].Falta->palette().color(QPalette::Window), Vermelho);
    EXPECT_FALSE(relogio(6, PP_Entrada)->isEnabled());
    EXPECT_TRUE(cartao->Linhas[7].Abonado->isChecked());
    EXPECT_EQ(celula(6, Medida::Jornada_Diferenca), QStringLiteral("-8"));
}

TEST_F(AAA_FormTest, StandardLoadAndAdjustmentBoxes)
{
    // Ana Lima has no schedule (and a company code of five digits).
    abre(QStringLiteral("Ana Lima"), QStringLiteral("03/2013"));
    EXPECT_EQ(cartao->ui->Painel_Jornada_Modelo->text(), QStringLiteral("Indefinida"));
    EXPECT_EQ(cartao->ui->Painel_Feriado->text(), QStringLiteral("Considerar como dia Normal"));
    EXPECT_EQ(cartao->Cartao.CodEmpresa, 54321);
    QLineEdit* carga = cartao->Linhas[4].Jornada_Padrao;
    QLineEdit* ajuste = cartao->Linhas[4].Ajuste;
    EXPECT_TRUE(carga->isEnabled());

    // A text the card cannot read as a number counts nothing and is red,
    // as an invalid clock time is.
    struct Caso {
        QLineEdit* caixa;
        QString digitado, mostrado;
        Valor valor;
        bool vermelho;
    };
    const Caso casos[] = {
        {carga, "-7,5", "7,50", 7.5, false},   {carga, "7.5", "7,50", 7.5, false},
        {carga, "8", "8", 8.0, false},         {carga, "0", "", {}, false},
        {carga, "abc", "abc", {}, true},       {carga, "1.0,5", "1.0,5", {}, true},
        {carga, "0.500", "0.500", {}, true},   {carga, "", "", {}, false},
        {ajuste, "0.500", "0.500", {}, true},  {ajuste, "0,0", "", {}, false},
        {ajuste, "-1,5", "-1,50", -1.5, false}, {ajuste, "1.25", "1,25", 1.25, false},
        {ajuste, "x", "x", {}, true},          {ajuste, "2", "2", 2.0, false},
        {ajuste, "-3", "-3", -3.0, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado.toStdString());
        digita(caso.caixa, caso.digitado);
        EXPECT_EQ(caso.caixa->text(), caso.mostrado);
        const DiaCartao& dia = cartao->Cartao.Dia(4);
        EXPECT_EQ(caso.caixa == carga ? dia.Jornada_Padrao : dia.Ajuste, caso.valor);
        EXPECT_EQ(caso.caixa->palette().color(QPalette::Base) == Vermelho, caso.vermelho);
    }
    // Another month's grid starts without marks.
    digita(ajuste, QStringLiteral("0.500"));
    script.answer(gui::Answer::Yes);
    cartao->ui->Avanca_Mes->click();
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("04/2013"));
    EXPECT_NE(ajuste->palette().color(QPalette::Base), Vermelho);
    cartao->ui->Volta_Mes->click();
    digita(ajuste, QString());

    // Excused without clock times: the credited cell shows the box's text.
    digita(carga, QStringLiteral("7,5"));
    cartao->Linhas[4].Abonado->setChecked(true);
    EXPECT_EQ(celula(4, Medida::Jornada_Realizada), QStringLiteral("7,50"));
    EXPECT_EQ(total(7, Medida::Jornada_Realizada), QStringLiteral("7,5"));
}

// A month missing some day records (old data, an interrupted creation):
// typing on such a day gives it the day off and the load of the schedule at
// once, and the save its record, so the stored days add up to the stored
// month; passing through a day without typing leaves it without one.
TEST_F(AAA_FormTest, TypingOnADayWithoutARecordGivesItOne)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    cartao->close();
    banco.abre().Execute(QStringLiteral("Delete From Banco_Horas Where Data In ('2013-03-05', '2013-03-06', '2013-03-09');"));
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    EXPECT_TRUE(cartao->Linhas[5].Jornada_Padrao->text().isEmpty());

    // Tuesday the 5th, 08:00-17:00 against the schedule's 8 hours.
    digita(relogio(5, PP_Entrada), QStringLiteral("8"));
    EXPECT_EQ(cartao->Linhas[5].Jornada_Padrao->text(), QStringLiteral("8"));
    digita(relogio(5, PP_Saida), QStringLiteral("17"));
    EXPECT_EQ(celula(5, Medida::Jornada_Diferenca), QStringLiteral("1"));
    // Saturday the 9th is a day off on the schedule: its overtime is all at 100 %.
    digita(relogio(9, PP_Entrada), QStringLiteral("8"));
    digita(relogio(9, PP_Saida), QStringLiteral("10"));
    EXPECT_EQ(cartao->Linhas[9].Folga->text(), QStringLiteral("Sim"));
    EXPECT_EQ(celula(9, Medida::Jornada_Diferenca), QStringLiteral("2"));
    // Wednesday the 6th: through its boxes without typing.
    for (QLineEdit* caixa : cartao->Linhas[6].Relogio)
        digita(caixa, QString());
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("3,00"));
    cartao->close();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();

    dao::Database dados = banco.abre();
    EXPECT_EQ(dados.scalar(QStringLiteral(
                  "Select group_concat(Data || ' ' || Semana_Dia || ' ' || Semana_Nr || ' ' || Folga || ' ' || "
                  "ifnull(Jornada_Padrao, '-') || ' ' || PP_Entrada || ' ' || TP_Saida || ' ' || Saldo, ', ') "
                  "From (Select * From Banco_Horas Where Data In ('2013-03-05', '2013-03-06', '2013-03-09') "
                  "Order By Data);")),
              QStringLiteral("2013-03-05 Ter 2 0 8.0 08:00  1.0, 2013-03-09 Sab 2 1 - 08:00  3.0"));
    // The statement's days add up to its month totals.
    for (const char* medida : {"Jornada_Diurna", "Jornada_Realizada", "Jornada_Diferenca"}) {
        SCOPED_TRACE(medida);
        EXPECT_EQ(dados.scalar(QStringLiteral("Select total(%1) From Banco_Horas Where Data Like '2013-03-%';")
                                   .arg(QLatin1String(medida)))
                      .toDouble(),
                  dados.scalar(QStringLiteral("Select %1 From Acumulado Where Mes = '03';").arg(QLatin1String(medida) + '7'))
                      .toDouble());
    }
    EXPECT_EQ(dados.scalar(QStringLiteral("Select Jornada_Realizada7 From Acumulado Where Mes = '03';")).toDouble(), 11);

    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    EXPECT_EQ(relogio(5, PP_Saida)->text(), QStringLiteral("17:00"));
    EXPECT_EQ(cartao->Linhas[9].Folga->text(), QStringLiteral("Sim"));
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("3,00"));
}

TEST_F(AAA_FormTest, MovingToAnotherMonthSavesTheMonthShown)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    digita(relogio(4, PP_Entrada), QStringLiteral("8"));
    digita(relogio(4, PP_Saida), QStringLiteral("25:00"));

    script.answer(gui::Answer::No);
    cartao->ui->Avanca_Mes->click();
    ASSERT_EQ(script.texts(),
              QStringList{"Ainda não existe esse mês no Banco de Horas.\r\rDeseja criar ABRIL de 2013?"});
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("03/2013"));
    EXPECT_EQ(guardado(QStringLiteral("PP_Entrada"), QStringLiteral("2013-03-04")), QVariant());

    script.clear();
    script.answer(gui::Answer::Yes);
    cartao->ui->Avanca_Mes->click();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("04/2013"));
    EXPECT_EQ(cartao->ui->Painel_Mes->text(), QStringLiteral("ABRIL\n2013"));
    EXPECT_EQ(guardado(QStringLiteral("PP_Entrada"), QStringLiteral("2013-03-04")), QStringLiteral("08:00"));
    EXPECT_EQ(guardado(QStringLiteral("PP_Saida"), QStringLiteral("2013-03-04")), QStringLiteral("25:00"));
    EXPECT_FALSE(gui::hourglassShown());
    // April shows March's last day (a Sunday, week 6) in its carry-over row.
    EXPECT_EQ(total(0, Medida::Saldo), QStringLiteral("0"));
    EXPECT_TRUE(cartao->Linhas[30].Dia->isVisible());
    EXPECT_FALSE(cartao->Linhas[31].Dia->isVisible());

    // Back to March: it has day records, so no question; the stored invalid
    // time is back in its box, red.
    script.clear();
    cartao->ui->Volta_Mes->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(relogio(4, PP_Saida)->text(), QStringLiteral("25:00"));
    EXPECT_EQ(relogio(4, PP_Saida)->palette().color(QPalette::Base), Vermelho);
}

TEST_F(AAA_FormTest, MovesStayWithin24MonthsOfTodayAndAskNothingBeyond)
{
    // Today is 20/04/2013.
    abre(QStringLiteral("Maria Souza"), QStringLiteral("04/2015"));
    cartao->ui->Avanca_Mes->click();
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("04/2015"));
    EXPECT_TRUE(script.texts().isEmpty());

    script.answer(gui::Answer::Yes);
    cartao->ui->Volta_Mes->click();
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("03/2015"));
    cartao->close();

    abre(QStringLiteral("Maria Souza"), QStringLiteral("04/2011"));
    cartao->ui->Volta_Mes->click();
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("04/2011"));
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_EQ(script.shown().size(), 1);
}

TEST_F(AAA_FormTest, ClosingSavesTheBoxStillBeingTyped)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    relogio(4, PP_Entrada)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(relogio(4, PP_Entrada), QStringLiteral("745"));
    cartao->close();
    EXPECT_FALSE(cartao->isVisible());
    EXPECT_EQ(guardado(QStringLiteral("PP_Entrada"), QStringLiteral("2013-03-04")), QStringLiteral("07:45"));
    // Esc does not close the card.
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    QTest::keyClick(relogio(4, PP_Saida), Qt::Key_Escape);
    EXPECT_TRUE(cartao->isVisible());
}

TEST_F(AAA_FormTest, ClosingRecalculatesTheLaterMonthsWhenTheNextOneExists)
{
    QStringList pedidos;
    DefineExecutorRecalculo([&](int codigo, const QString& referencia) {
        pedidos << QStringLiteral("%1 %2").arg(codigo).arg(referencia);
    });
    abre(QStringLiteral("Maria Souza"), QStringLiteral("04/2013"));
    cartao->close();
    EXPECT_TRUE(pedidos.isEmpty());  // May has no day records
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    cartao->close();
    EXPECT_EQ(pedidos, QStringList{"10 03/2013"});
    DefineExecutorRecalculo({});

    // With the real window: April carries the balance March closes with.
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    for (const auto& [caixa, texto] : {std::pair{PP_Entrada, "8"}, {PP_Saida, "12"}, {SP_Entrada, "13"},
                                       {SP_Saida, "19"}})
        digita(relogio(4, caixa), QString::fromLatin1(texto));
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("2,00"));
    cartao->close();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    dao::Database dados = banco.abre();
    EXPECT_EQ(dados.scalar(QStringLiteral("Select Saldo0 From Acumulado Where Mes = '04' And Ano = '2013';")), 2);
    EXPECT_EQ(dados.scalar(QStringLiteral("Select Saldo From Banco_Horas Where Data = '2013-04-30';")), 2);
}

TEST_F(AAA_FormTest, AnEmployeeDeletedMeanwhileGetsAMessageAndNoCard)
{
    AAA_Hunc seletor;
    seletor.ui->Cbo_Funcionario->setCurrentIndex(seletor.ui->Cbo_Funcionario->findText(QStringLiteral("Ana Lima")));
    banco.abre().Execute(QStringLiteral("Delete From Funcionarios Where Cod_Funcionario = 11;"));
    script.answer(gui::Answer::Yes);
    script.input(QStringLiteral("03/2013"));
    seletor.ui->Abrir->click();
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].text, QStringLiteral("Funcionário Não Encontrado !"));
    EXPECT_EQ(script.shown()[2].title, QStringLiteral("ERRO"));
    EXPECT_EQ(script.shown()[2].icon, gui::Icon::Critical);
    EXPECT_EQ(banco.abre().scalar(QStringLiteral("Select count(*) From Banco_Horas;")), 0);
    EXPECT_FALSE(gui::hourglassShown());
}

// The selector's card for a month, loaded as the selector does; false when
// the card does not open.
bool carrega(AAA_Hunc& seletor, std::unique_ptr<AAA_Form>& cartao, const QString& mes)
{
    seletor.ui->Cbo_Funcionario->setCurrentIndex(seletor.ui->Cbo_Funcionario->findText(QStringLiteral("Maria Souza")));
    seletor.ui->Label_MesRef->setText(mes);
    cartao = std::make_unique<AAA_Form>(&seletor);
    return cartao->Form_Load();
}

// Another workstation holding the write lock: a stored month opens to be
// seen, a new one is refused with the in-use message, and a save refused
// keeps the card open with its typing (the question to drop it defaults to
// No). Never the end of the program.
TEST_F(AAA_FormTest, UnderAnotherWorkstationsWriteLock)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    cartao->close();
    dao::Database outra = banco.abre();
    outra.BeginTrans();

    const QString emUso = QStringLiteral("Verifique se algum usuário está usando o Programa ...");
    EXPECT_FALSE(carrega(*seletor, cartao, QStringLiteral("04/2013")));
    EXPECT_EQ(script.texts(), QStringList{emUso});
    EXPECT_FALSE(gui::hourglassShown());

    script.clear();
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    EXPECT_TRUE(script.texts().isEmpty());
    digita(relogio(4, PP_Entrada), QStringLiteral("8"));
    script.answer(gui::Answer::No);
    cartao->close();
    ASSERT_EQ(script.texts(), (QStringList{emUso, "Fechar o cartão sem gravar?"}));
    EXPECT_EQ(script.shown()[1].defaultButton, gui::Answer::No);
    EXPECT_TRUE(cartao->isVisible());
    EXPECT_EQ(relogio(4, PP_Entrada)->text(), QStringLiteral("08:00"));

    // Once the other workstation is done, the close stores the typing.
    outra.Rollback();
    script.clear();
    cartao->close();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_FALSE(cartao->isVisible());
    EXPECT_EQ(guardado(QStringLiteral("PP_Entrada"), QStringLiteral("2013-03-04")), QStringLiteral("08:00"));
}

// A data file that cannot be written: the card says so when it opens, a new
// month is refused as read-only, and the close lets the typing go only when
// the user says so.
TEST_F(AAA_FormTest, OnAReadOnlyDataFile)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    cartao->close();
    BancoDados = dao::Database::OpenDatabase(CaminhoNoDados(ArquivoDados), false, true);

    EXPECT_FALSE(carrega(*seletor, cartao, QStringLiteral("04/2013")));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.startsWith("O arquivo de dados está somente para leitura: nada foi gravado."));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);

    script.clear();
    ASSERT_TRUE(carrega(*seletor, cartao, QStringLiteral("03/2013")));
    EXPECT_EQ(script.texts(),
              QStringList{"O arquivo de dados está somente para leitura: o que for digitado não poderá ser gravado."});
    cartao->show();
    digita(relogio(4, PP_Entrada), QStringLiteral("8"));
    script.clear();
    script.answer(gui::Answer::Yes);
    cartao->close();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[0].text.startsWith("O arquivo de dados está somente para leitura"));
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("Fechar o cartão sem gravar?"));
    EXPECT_FALSE(cartao->isVisible());
    EXPECT_EQ(guardado(QStringLiteral("PP_Entrada"), QStringLiteral("2013-03-04")), QStringLiteral(""));
}

// The month recalculated on another workstation after the card read it: the
// save asks first; No keeps the card and writes nothing, Yes writes the
// card's month whole.
TEST_F(AAA_FormTest, ASaveOverAMonthChangedElsewhereAsksFirst)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    digita(relogio(12, PP_Entrada), QStringLiteral("8"));
    digita(relogio(12, PP_Saida), QStringLiteral("17"));
    banco.abre().Execute(QStringLiteral("Update Banco_Horas Set Jornada_Padrao = 7, Jornada_Realizada = 12.36, "
                                        "Jornada_Diferenca = 5.36, Saldo = -520 Where Data = '2013-03-12';"));
    const QString pergunta = QStringLiteral(
        "O mês foi alterado em outra estação depois de aberto.\r\rSe gravar, o que a outra estação mudou neste mês, "
        "inclusive as cargas novas de um Modelo de Jornada alterado, será substituído pelo que este cartão mostra."
        "\r\rGravar mesmo assim?");

    script.answer(gui::Answer::No);
    script.answer(gui::Answer::No);
    cartao->close();
    ASSERT_EQ(script.texts(), (QStringList{pergunta, "Fechar o cartão sem gravar?"}));
    EXPECT_EQ(script.shown()[0].defaultButton, gui::Answer::No);
    EXPECT_TRUE(cartao->isVisible());
    EXPECT_EQ(relogio(12, PP_Entrada)->text(), QStringLiteral("08:00"));
    EXPECT_EQ(guardado(QStringLiteral("PP_Entrada"), QStringLiteral("2013-03-12")), QVariant());
    EXPECT_EQ(guardado(QStringLiteral("Jornada_Padrao"), QStringLiteral("2013-03-12")), 7);

    script.clear();
    script.answer(gui::Answer::Yes);
    cartao->close();
    EXPECT_EQ(script.texts(), QStringList{pergunta});
    EXPECT_FALSE(cartao->isVisible());
    EXPECT_EQ(guardado(QStringLiteral("PP_Entrada"), QStringLiteral("2013-03-12")), QStringLiteral("08:00"));
    EXPECT_EQ(guardado(QStringLiteral("Jornada_Padrao"), QStringLiteral("2013-03-12")), 8);
    EXPECT_EQ(guardado(QStringLiteral("Jornada_Realizada"), QStringLiteral("2013-03-12")), 9);
    EXPECT_EQ(guardado(QStringLiteral("Jornada_Diferenca"), QStringLiteral("2013-03-12")), 1);
    EXPECT_EQ(guardado(QStringLiteral("Saldo"), QStringLiteral("2013-03-12")), 1);
}

// Moving to a new month after the employee was deleted elsewhere: no month
// is made for him and the card stays on its month.
TEST_F(AAA_FormTest, NoNewMonthForAnEmployeeDeletedElsewhere)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    banco.abre().Execute(QStringLiteral("Delete From Funcionarios Where Cod_Funcionario = 10;"));
    script.answer(gui::Answer::Yes);
    cartao->ui->Avanca_Mes->click();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("Funcionário Não Encontrado !"));
    EXPECT_EQ(script.shown()[1].icon, gui::Icon::Critical);
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("03/2013"));
    EXPECT_EQ(cartao->ui->Painel_Mes->text(), QStringLiteral("MARÇO\n2013"));
    EXPECT_TRUE(cartao->Linhas[31].Dia->isVisible());
    EXPECT_EQ(banco.abre().scalar(QStringLiteral("Select count(*) From Banco_Horas Where Data >= '2013-04-01';")), 0);
    EXPECT_EQ(banco.abre().scalar(QStringLiteral("Select count(*) From Acumulado Where Mes = '04';")), 0);
    EXPECT_FALSE(gui::hourglassShown());
}

// February saved on another workstation while March is open: the save runs
// March on from February as stored then, and a card that stays on its month
// (the next month refused: the employee was deleted meanwhile) shows what it
// stored.
TEST_F(AAA_FormTest, AfterASaveTheCardShowsTheBalanceItStored)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    digita(relogio(4, PP_Entrada), QStringLiteral("8"));
    digita(relogio(4, PP_Saida), QStringLiteral("17"));
    EXPECT_EQ(total(0, Medida::Saldo), QStringLiteral("0"));
    EXPECT_EQ(celula(4, Medida::Saldo), QStringLiteral("1,00"));
    dao::Database outra = banco.abre();
    outra.Execute(QStringLiteral("Insert Into Acumulado (Cod_Empresa, Cod_Funcionario, Mes, Ano, Jornada_Diurna0, "
                                 "Saldo0) Values (1, 10, '02', '2013', 17.5, 4.25);"));
    outra.Execute(QStringLiteral("Delete From Funcionarios Where Cod_Funcionario = 10;"));

    script.answer(gui::Answer::Yes);
    cartao->ui->Avanca_Mes->click();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("Funcionário Não Encontrado !"));
    EXPECT_EQ(cartao->Cartao.MesRef, QStringLiteral("03/2013"));
    EXPECT_EQ(total(0, Medida::Jornada_Diurna), QStringLiteral("17,5"));
    EXPECT_EQ(total(0, Medida::Saldo), QStringLiteral("4,25"));
    EXPECT_EQ(celula(1, Medida::Saldo), QStringLiteral("4,25"));
    EXPECT_EQ(celula(4, Medida::Saldo), QStringLiteral("5,25"));
    EXPECT_EQ(total(7, Medida::Saldo), QStringLiteral("5,25"));
    EXPECT_EQ(guardado(QStringLiteral("Saldo"), QStringLiteral("2013-03-04")), 5.25);
    EXPECT_EQ(outra.scalar(QStringLiteral("Select Saldo0 From Acumulado Where Mes = '03';")), 5.25);
}

// A value wider than its cell shows the overflow mark, never a cut number;
// the cell keeps the value for the print.
TEST_F(AAA_FormTest, WideValuesShowTheOverflowMark)
{
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    const auto mostrado = [](QLabel* celula) { return static_cast<CelulaNumero*>(celula)->TextoMostrado(); };
    struct Caso {
        const char* ajuste;
        bool cabe;
    };
    for (const Caso caso : {Caso{"-12345", false}, Caso{"999999", false}, Caso{"-1,5", true}}) {
        SCOPED_TRACE(caso.ajuste);
        digita(cartao->Linhas[4].Ajuste, QString::fromLatin1(caso.ajuste));
        for (QLabel* celula : {cartao->Linhas[4].Celula[int(Medida::Saldo)],
                               cartao->Linhas[31].Celula[int(Medida::Saldo)],
                               cartao->LinhasTotais[7].Tot[int(Medida::Saldo)]}) {
            SCOPED_TRACE(celula->objectName().toStdString());
            if (caso.cabe) {
                EXPECT_EQ(mostrado(celula), celula->text());
            } else {
                EXPECT_FALSE(mostrado(celula).isEmpty());
                EXPECT_EQ(mostrado(celula), QString(mostrado(celula).size(), QLatin1Char('#')));
                EXPECT_TRUE(sys::parseNumber(celula->text()));
            }
        }
    }
    EXPECT_EQ(cartao->Linhas[4].Celula[int(Medida::Saldo)]->text(), QStringLiteral("-1,50"));
}

TEST_F(AAA_FormTest, ScreenshotOfAFilledCard)
{
    {
        dao::Database dados = banco.abre();
        dados.Execute(QStringLiteral("Insert Into Adicionais_HE (Cod_Empresa, Inicio_Validade, Calcula_Adicional_HE, "
                                     "Adic_DU_Ate2h, Adic_DU_Acima, Adic_DF_Ate2h, Adic_DF_Acima, Base_da_Jornada) "
                                     "Values (1, '01/2013', 1, 50, 100, 100, 100, 0);"));
        dados.Execute(QStringLiteral("Insert Into Adicionais_NOT (Cod_Empresa, Inicio_Validade, Horario_Noturno, "
                                     "Horario_Noturno_Descricao, Calcula_Reducao_Ficta, Calcula_Adicional_Noturno, "
                                     "Adic_Noturno) Values (1, '01/2013', 0, '22:00 - 05:00', 1, 1, 20);"));
    }
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    EXPECT_EQ(cartao->ui->Painel_HE_Base->text(), QStringLiteral("H.Extras Diárias"));
    EXPECT_EQ(cartao->ui->Painel_HE_Ate2h_DU->text(), QStringLiteral("50%"));
    EXPECT_EQ(cartao->ui->Painel_Not_Adicional->text(), QStringLiteral("20%"));
    const QStringList horarios[] = {{"08:00", "12:00", "13:00", "17:00"},
                                    {"08:00", "12:00", "13:00", "19:30"},
                                    {"07:45", "12:00", "13:00", "16:15"},
                                    {"22:00", "05:00"}};
    int n = 0;
    for (int dia = 1; dia <= 31; ++dia) {
        if (!cartao->Linhas[dia].Folga->text().isEmpty())
            continue;
        if (dia == 12) {
            cartao->Linhas[dia].Falta->setChecked(true);
            continue;
        }
        if (dia == 19) {
            cartao->Linhas[dia].Abonado->setChecked(true);
            continue;
        }
        const QStringList& horario = horarios[n++ % 4];
        for (int c = 0; c < horario.size(); ++c)
            digita(relogio(dia, Caixa(c)), horario[c]);
    }
    digita(relogio(27, TP_Entrada), QStringLiteral("25:00"));
    digita(cartao->Linhas[28].Ajuste, QStringLiteral("-1,5"));

    const QString pasta = QStringLiteral(ORVAN_TEST_ARTIFACTS);
    QDir().mkpath(pasta);
    EXPECT_TRUE(cartao->grab().save(QDir(pasta).filePath(QStringLiteral("cartao_marco_2013.png"))));
    EXPECT_FALSE(total(7, Medida::Saldo).isEmpty());

    // Saved and opened again, every cell shows the month worked out by hand.
    // Working days carry a load of 8; Good Friday (29) is a day off.
    //   A 08:00-12:00, 13:00-17:00: 8 day hours, difference 0.
    //   B 08:00-12:00, 13:00-19:30: 10,5 day hours, +2,5: 2 h at 50 % = 1 and 0,5 h at 100 % = 0,5.
    //   C 07:45-12:00, 13:00-16:15: 4,25 + 3,25 = 7,5 day hours, -0,5.
    //   D 22:00-05:00: 7 night hours, reduced hour 7 / 7 x 8 - 7 = 1, premium (7 + 1) x 20 % = 1,6;
    //     credited 7 + 1 + 1,6 = 9,6, +1,6 at 50 % = 0,8.
    //   Absent: -8. Excused without clock times: credited the load, difference 0.
    // Order: day, night, reduced hour, night premium, credited, difference, up to 2 h, beyond, balance.
    cartao->close();
    abre(QStringLiteral("Maria Souza"), QStringLiteral("03/2013"));
    const QStringList A{"8", "", "", "", "8", "0", "", ""}, B{"10,5", "", "", "", "10,5", "2,5", "1", "0,5"},
        C{"7,5", "", "", "", "7,5", "-0,5", "", ""}, D{"", "7", "1", "1,6", "9,6", "1,6", "0,8", ""},
        falta{"", "", "", "", "", "-8", "", ""}, abono{"", "", "", "", "8", "0", "", ""},
        folga{"", "", "", "", "", "", "", ""};
    const struct {
        QStringList celulas;
        const char* saldo;
    } dias[] = {
        {},
        // Friday 1 and Saturday 2
        {A, "0,00"}, {folga, "0,00"},
        // Sunday 3 to Saturday 9
        {folga, "0,00"}, {B, "4,00"}, {C, "3,50"}, {D, "5,90"}, {A, "5,90"}, {B, "9,90"}, {folga, "9,90"},
        // 10 to 16
        {folga, "9,90"}, {C, "9,40"}, {falta, "1,40"}, {D, "3,80"}, {A, "3,80"}, {B, "7,80"}, {folga, "7,80"},
        // 17 to 23
        {folga, "7,80"}, {C, "7,30"}, {abono, "7,30"}, {D, "9,70"}, {A, "9,70"}, {B, "13,70"}, {folga, "13,70"},
        // 24 to 30, the adjustment of -1,5 on the 28th
        {folga, "13,70"}, {C, "13,20"}, {D, "15,60"}, {A, "15,60"}, {B, "18,10"}, {folga, "18,10"}, {folga, "18,10"},
        // Sunday 31
        {folga, "18,10"},
    };
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        QStringList celulas;
        for (Medida medida : {Medida::Jornada_Diurna, Medida::Jornada_Noturna, Medida::Reducao_Ficta,
                              Medida::Adicional_Noturno, Medida::Jornada_Realizada, Medida::Jornada_Diferenca,
                              Medida::Adic_HE_Ate2h, Medida::Adic_HE_Acima, Medida::Saldo})
            celulas << celula(d, medida);
        EXPECT_EQ(celulas, QStringList(dias[d].celulas) << dias[d].saldo);
    }
    // Weeks 1 to 6 (the 31st alone, carried over) and the month, in the order of the measures.
    const QStringList totais[] = {
        {},
        {"8", "", "", "", "8", "8", "", "", "", "", "0,00"},
        {"36,5", "7", "1", "1,6", "46,1", "40", "6,1", "2,8", "1", "", "9,90"},
        {"26", "7", "1", "1,6", "35,6", "40", "-4,4", "1,8", "0,5", "", "7,80"},
        {"26", "7", "1", "1,6", "43,6", "40", "3,6", "1,8", "0,5", "", "13,70"},
        {"26", "7", "1", "1,6", "35,6", "32", "3,6", "1,8", "0,5", "-1,5", "18,10"},
        {"", "", "", "", "", "", "", "", "", "", ""},
        {"122,5", "28", "4", "6,4", "168,9", "160", "8,9", "8,2", "2,5", "-1,5", "18,10"},
    };
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        QStringList celulas;
        for (Medida medida : TodasMedidas)
            celulas << total(k, medida);
        EXPECT_EQ(celulas, totais[k]);
    }
    EXPECT_EQ(relogio(27, TP_Entrada)->text(), QStringLiteral("25:00"));
    EXPECT_EQ(cartao->Linhas[28].Ajuste->text(), QStringLiteral("-1,5"));
}

}  // namespace
