// The card's Imprime button prints what the card shows.
#include "timecard/AAA_Form.h"
#include "timecard/AAA_Hunc.h"
#include "timecard/LinhaCartao.h"

#include "BancoDeTeste.h"
#include "JanelaModal.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"
#include "ui_AAA_Form.h"
#include "ui_AAA_Hunc.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>


using testing_support::BancoDeTeste;
using testing_support::ProgramFolder;

namespace {

TEST(AAA_FormImprime, PrintsTheCardAsItShowsItUnsavedChangesIncluded)
{
    BancoDeTeste banco;
    ProgramFolder::copyFromBuild("Cartao.rpt", banco.pasta.path());
    // One stored April day means the month exists, so opening asks nothing and the print question
    // is the only message, as the check below requires.
    banco.abre().Execute(QStringLiteral("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data, Semana_Dia, "
                                        "Semana_Nr) Values (1, 10, '2013-04-15', 'Seg', 3);"));
    gui::Script script;
    // Collects the printed documents, so the checks can read the pages' texts.
    report::Capture capture;

    AAA_Hunc seletor;
    seletor.ui->Cbo_Funcionario->setCurrentIndex(seletor.ui->Cbo_Funcionario->findText("Maria Souza"));
    QStringList esperadas;
    // Runs when the card opens during the Abrir click below, so everything it records is ready
    // once that click returns.
    testing_support::aoAbrirCartao([&](AAA_Form& cartao) {
        // Typed, not yet left: the card shows it, so the print has it.
        cartao.Linhas[2].Relogio[0]->setText("08:00");
        cartao.Linhas[2].Relogio[1]->setText("25:00");
        script.answer(gui::Answer::Yes);
        cartao.ui->Imprime->click();
        // The expected lines come from the card's own print texts, so the page is checked against
        // what the card holds.
        esperadas = LinhasCartao(cartao.TextosImpressao());
    });
    seletor.ui->Abrir->click();

    ASSERT_EQ(script.texts(), QStringList{"Deseja imprimir o cartão de ponto?"});
    ASSERT_EQ(capture.documents().size(), 1u);
    const report::Document& doc = capture.documents()[0];
    EXPECT_EQ(doc.title, QStringLiteral("Cartão de Ponto"));
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList textos = doc.pages[0].texts();
    EXPECT_TRUE(textos.contains(QStringLiteral("Maria Souza  #  MÊS: 04/2013")));
    EXPECT_TRUE(textos.contains(QStringLiteral("*** TODAS ***")));

    // April 2013: the carry-over, 30 days, four Saturdays and the month.
    ASSERT_EQ(esperadas.size(), 36);
    const qsizetype primeira = textos.indexOf(esperadas[0]);
    ASSERT_GE(primeira, 0);
    // The card's lines must appear on the page as one unbroken run, in order.
    EXPECT_EQ(textos.mid(primeira, esperadas.size()), esperadas);
    EXPECT_TRUE(esperadas[0].startsWith(QStringLiteral("    Acumulados da semana anterior")));
    EXPECT_EQ(esperadas[2].left(40), QStringLiteral(" 02   Ter") + QString(20, QLatin1Char(' ')) + "08:00 25:00");
    // Index 7 follows days 1 to 6; Saturday the 6th closes the first week.
    EXPECT_EQ(esperadas[7].trimmed().left(20), QStringLiteral("Totais da 1a. Semana"));
    EXPECT_EQ(esperadas[35].left(65).trimmed(), QStringLiteral("Totais do Mês  --->"));

    // No TEMPO0 work files may be left in the data folder after printing.
    EXPECT_TRUE(QDir(banco.pasta.path()).entryList({"TEMPO0*.MDB"}, QDir::Files).isEmpty());
    EXPECT_FALSE(gui::hourglassShown());
}

}  // namespace
