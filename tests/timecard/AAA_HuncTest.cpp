// The time-card selector: its lists, its checks and the first month of a new
// card.
#include "timecard/AAA_Form.h"
#include "timecard/AAA_Hunc.h"
#include "timecard/Edicao.h"

#include "BancoDeTeste.h"
#include "JanelaModal.h"
#include "platform/ui/Windows.h"
#include "ui_AAA_Hunc.h"

#include <QApplication>

#include <gtest/gtest.h>

using testing_support::BancoDeTeste;

namespace {

// Collects every item text of the combo in display order, so a whole list can be checked with one
// comparison; an empty combo gives an empty list.
QStringList itens(const QComboBox* combo)
{
    QStringList textos;
    for (int i = 0; i < combo->count(); ++i)
        textos << combo->itemText(i);
    return textos;
}

// Selects by exact display text, so a namesake must be given with its "(cód. N)" suffix. findText
// gives -1 when the text is absent, and the assertion then fails and prints the name looked for.
void selecionaFuncionario(AAA_Hunc& seletor, const QString& nome)
{
    seletor.ui->Cbo_Funcionario->setCurrentIndex(seletor.ui->Cbo_Funcionario->findText(nome));
    ASSERT_GE(seletor.ui->Cbo_Funcionario->currentIndex(), 0) << nome.toStdString();
}

// banco is built before each test. It sets the data folder, fixes today at 20/04/2013 and fills
// the register, and its destructor closes the shared BancoDados. script queues the answers and
// typed inputs the dialogs receive, and records each dialog shown, which the tests read back.
class AAA_HuncTest : public ::testing::Test {
protected:
    BancoDeTeste banco;
    gui::Script script;
};

// Companies follow the "*** TODAS ***" entry in name order, and employees are listed by name.
// Carlos Dias (12) is absent because he is inactive. No employee is preselected.
TEST_F(AAA_HuncTest, ListsActiveEmployeesOfAllCompaniesOrOfTheChosenOne)
{
    AAA_Hunc seletor;
    seletor.show();
    EXPECT_EQ(seletor.windowTitle(), QStringLiteral("Banco de Horas - Cartão de Ponto"));
    EXPECT_TRUE(BancoDados.isOpen());
    EXPECT_EQ(itens(seletor.ui->Cbo_Empresa), (QStringList{"*** TODAS ***", "Auto Peças", "Padaria Central"}));
    EXPECT_EQ(seletor.ui->Cbo_Empresa->currentIndex(), 0);
    EXPECT_EQ(itens(seletor.ui->Cbo_Funcionario), (QStringList{"Ana Lima", "Bruno Alves", "Maria Souza"}));
    EXPECT_EQ(seletor.ui->Cbo_Funcionario->currentIndex(), -1);

    // Index 2 is "Padaria Central", company 1. Of its employees, 10 is active and 12 is not, so
    // only Maria Souza remains.
    seletor.ui->Cbo_Empresa->setCurrentIndex(2);
    EXPECT_EQ(itens(seletor.ui->Cbo_Funcionario), QStringList{"Maria Souza"});
    EXPECT_EQ(seletor.ui->Cbo_Funcionario->currentIndex(), -1);
    EXPECT_FALSE(gui::hourglassShown());

    // Leaving the selector closes the shared database connection.
    seletor.ui->Sai->click();
    EXPECT_FALSE(BancoDados.isOpen());
}

// Two employees of one name: each shows his code, and "ABRIR" opens the
// chosen one's card.
TEST_F(AAA_HuncTest, NamesakesShowTheirCodes)
{
    // Employee 14 is active in company 54321, and employee 15 is inactive in company 1. Across all
    // companies two active "Maria Souza" rows remain, 10 and 14, so each gets its code.
    banco.abre().Execute(QStringLiteral("Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Cod_Jornada, "
                                        "Ativo) Values (14, 'Maria Souza', 54321, 0, 1), (15, 'Maria Souza', 1, 1, 0);"));
    AAA_Hunc seletor;
    EXPECT_EQ(itens(seletor.ui->Cbo_Funcionario),
              (QStringList{"Ana Lima", "Bruno Alves", "Maria Souza (cód. 10)", "Maria Souza (cód. 14)"}));
    // Within one company (the inactive namesake is not listed) the name stands alone.
    seletor.ui->Cbo_Empresa->setCurrentIndex(2);
    EXPECT_EQ(itens(seletor.ui->Cbo_Funcionario), QStringList{"Maria Souza"});

    seletor.ui->Cbo_Empresa->setCurrentIndex(0);
    selecionaFuncionario(seletor, QStringLiteral("Maria Souza (cód. 14)"));
    // Employee 14 has no day records, so opening asks whether to create a card (Yes) and for its
    // first month (03/2013). The callback captures the card that is opened.
    script.answer(gui::Answer::Yes);
    script.input(QStringLiteral("03/2013"));
    int codigo = 0;
    QString titulo;
    testing_support::aoAbrirCartao([&](AAA_Form& cartao) {
        codigo = cartao.Cartao.CodFuncionario;
        titulo = cartao.windowTitle();
    });
    seletor.ui->Abrir->click();
    // Code 14 shows that the suffixed entry picked the row itself and not the first employee of
    // that name.
    EXPECT_EQ(codigo, 14);
    EXPECT_EQ(titulo, QStringLiteral("Maria Souza (cód. 14)"));
}

// With Empresas emptied, only the "all" entry is offered, yet employees whose companies are gone
// are still listed.
TEST_F(AAA_HuncTest, WithoutCompaniesAllActiveEmployeesAreListed)
{
    banco.abre().Execute(QStringLiteral("Delete From Empresas;"));
    AAA_Hunc seletor;
    EXPECT_EQ(itens(seletor.ui->Cbo_Empresa), QStringList{"*** TODAS ***"});
    EXPECT_EQ(itens(seletor.ui->Cbo_Funcionario), (QStringList{"Ana Lima", "Bruno Alves", "Maria Souza"}));
}

// With no employee selected (index -1), opening is refused with an information box, and focus goes
// back to the employee combo.
TEST_F(AAA_HuncTest, AnEmployeeMustBeChosen)
{
    AAA_Hunc seletor;
    seletor.show();
    seletor.ui->Abrir->click();
    ASSERT_EQ(script.texts(), QStringList{"Selecione o Funcionário."});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção: Campo Obrigatório"));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Information);
    EXPECT_EQ(seletor.focusWidget(), seletor.ui->Cbo_Funcionario);
}

// Employee 10 has records on 31/01 and 15/04/2013. The June record belongs to employee 11 and is
// ignored. The latest of 10's is 15/04, so the card opens on 04/2013 without asking anything.
TEST_F(AAA_HuncTest, OpensOnTheMonthOfTheLatestDayRecord)
{
    {
        dao::Database dados = banco.abre();
        dados.Execute(QStringLiteral("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data, Semana_Dia, "
                                     "Semana_Nr) Values (1, 10, '2013-01-31', 'Qui', 5), (1, 10, '2013-04-15', "
                                     "'Seg', 3), (1, 11, '2013-06-01', 'Sab', 1);"));
    }
    AAA_Hunc seletor;
    selecionaFuncionario(seletor, QStringLiteral("Maria Souza"));
    QString mesDoCartao;
    bool ampulheta = true;
    testing_support::aoAbrirCartao([&](AAA_Form& cartao) {
        mesDoCartao = cartao.Cartao.MesRef;
        ampulheta = gui::hourglassShown();
    });
    seletor.ui->Abrir->click();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    // The flag is read inside the callback, so the hourglass is already gone by the time the card
    // is activated.
    EXPECT_FALSE(ampulheta);  // the card's activation
    EXPECT_EQ(seletor.ui->Label_MesRef->text(), QStringLiteral("04/2013"));
    EXPECT_EQ(mesDoCartao, QStringLiteral("04/2013"));
    EXPECT_EQ(seletor.ui->Cbo_Funcionario->currentText(), QStringLiteral("Maria Souza"));
    EXPECT_FALSE(gui::hourglassShown());
}

// Surrounding spaces are trimmed. Otherwise the text must be a two-digit month from 01 to 12, a
// slash and four digits within the allowed years. One-digit months, other separators, signs,
// letters and inner spaces are all refused.
TEST_F(AAA_HuncTest, FirstMonthOfANewCard)
{
    struct Caso {
        QString digitado;
        QString mes;  // empty: refused
    };
    // The first and last accepted months sit at the edges of the year range. The month just before
    // and just after them are refused in the cases below.
    const QString minimo = QStringLiteral("01/%1").arg(AnoPrimeiroMesMinimo);
    const QString maximo = QStringLiteral("12/%1").arg(AnoPrimeiroMesMaximo);
    const Caso casos[] = {
        {QStringLiteral(" 05/2013 "), QStringLiteral("05/2013")},
        {minimo, minimo},
        {maximo, maximo},
        {QStringLiteral("5/2013"), {}},
        {QStringLiteral("13/2013"), {}},
        {QStringLiteral("00/2013"), {}},
        {QStringLiteral("05-2013"), {}},
        {QStringLiteral("12/%1").arg(AnoPrimeiroMesMinimo - 1), {}},
        {QStringLiteral("01/%1").arg(AnoPrimeiroMesMaximo + 1), {}},
        {QStringLiteral("5./2013"), {}},
        {QStringLiteral("+5/2013"), {}},
        {QStringLiteral("5 /2013"), {}},
        {QStringLiteral("05/2o13"), {}},
        {QString(), {}},  // the input box cancelled
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado.toStdString());
        // Each case is a new employee without day records.
        AAA_Hunc seletor;
        selecionaFuncionario(seletor, QStringLiteral("Ana Lima"));
        // Clearing drops the dialogs recorded in earlier cases, so index 0 is this case's
        // question.
        script.clear();
        script.answer(gui::Answer::Yes);
        script.input(caso.digitado);
        QString mesDoCartao;
        // Only accepted cases register the callback that reads the opened card's month.
        if (!caso.mes.isEmpty())
            testing_support::aoAbrirCartao([&](AAA_Form& cartao) { mesDoCartao = cartao.Cartao.MesRef; });
        seletor.ui->Abrir->click();

        ASSERT_GE(script.shown().size(), 2);
        EXPECT_EQ(script.shown()[0].text,
                  QStringLiteral("Não existe Banco de Horas para esse funcionário.\r\rDeseja criar um novo?"));
        EXPECT_EQ(script.shown()[0].buttons, gui::Buttons::YesNo);
        EXPECT_EQ(script.shown()[1].text,
                  QStringLiteral("Informe o mes e ano do 1o. Cartão de Ponto (MM/AAAA):"));
        EXPECT_EQ(script.shown()[1].title, QStringLiteral("Novo Mês"));
        // The proposed month is that of the date the fixture sets as today.
        EXPECT_EQ(script.shown()[1].detail, QStringLiteral("04/2013"));
        if (caso.mes.isEmpty()) {
            ASSERT_EQ(script.shown().size(), 3);
            EXPECT_EQ(script.shown()[2].text, QStringLiteral("Data Inválida"));
            EXPECT_EQ(script.shown()[2].title, QStringLiteral("Atenção"));
            EXPECT_TRUE(seletor.ui->Label_MesRef->text().isEmpty());
        } else {
            EXPECT_EQ(script.shown().size(), 2);
            EXPECT_EQ(seletor.ui->Label_MesRef->text(), caso.mes);
            EXPECT_EQ(mesDoCartao, caso.mes);
        }
        // Deleting both tables makes every case start with Ana having no records, so she is asked
        // about a new card again.
        seletor.close();
        // The new month stays for the next case's employee only if it was opened.
        dao::Database dados = banco.abre();
        dados.Execute(QStringLiteral("Delete From Banco_Horas;"));
        dados.Execute(QStringLiteral("Delete From Acumulado;"));
    }
}

// After No, nothing more is asked and no month is shown. unanswered() being 0 shows the queued No
// was used.
TEST_F(AAA_HuncTest, NoNewCardWhenTheUserDeclines)
{
    AAA_Hunc seletor;
    selecionaFuncionario(seletor, QStringLiteral("Ana Lima"));
    script.answer(gui::Answer::No);
    seletor.ui->Abrir->click();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(seletor.ui->Label_MesRef->text().isEmpty());
    EXPECT_EQ(script.unanswered(), 0);
}

}  // namespace
