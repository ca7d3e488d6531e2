// The employee editor: its checks, the hourly wage, and what a save writes
// and recalculates.
#include "registers/Funcionarios1.h"
#include "platform/sys/NumberText.h"
#include "tests/registers/Editores.h"
#include "ui_Funcionarios1.h"

#include <functional>

namespace {

using Funcionarios1Test = testing_support::Editores;

// A new employee of Alfa on Comercial, ready to be saved.
void preenche(Funcionarios1& janela)
{
    // Each combo is chosen by its text, and findText gives -1 when the text is missing, which
    // clears the selection, so the fixture's company "Alfa" and schedule "Comercial" must exist or
    // every save stops at the company or schedule check.
    janela.ui->Nome->setText("Carla");
    janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Alfa"));
    janela.ui->Cbo_Jornada->setCurrentIndex(janela.ui->Cbo_Jornada->findText("Comercial"));
}

// Each case starts from a valid form and breaks exactly one field, so the single message box tells
// which check refused the save.
TEST_F(Funcionarios1Test, RefusalsInOrder)
{
    // Employee 7, Ana, of company 1, makes code 7 and the name Ana in that company taken, and
    // makes the suggested new code 8.
    empregado(7, "Ana", 1, 1, true);
    const QString atencao = "Atenção";
    const QString obrigatorio = "Atenção: Campo Obrigatório";
    // muda breaks one field of the filled form; mensagem and titulo are the expected box; foco is
    // the objectName of the widget that must hold focus afterwards. "-0" and "007" show the code
    // is read as a number, so minus zero is zero and 007 is the taken 7; " ANA " shows the name is
    // trimmed and compared without case; "1.2345" is refused because its point is followed by four
    // digits and so is neither a thousands point nor accepted as decimal; "220,5" is refused
    // because hours must be whole.
    const struct {
        const char* nome;
        std::function<void(Ui::Funcionarios1*)> muda;
        QString mensagem;
        QString titulo;
        const char* foco;
    } casos[] = {
        {"code not a number", [](auto* ui) { ui->Cod_Funcionario->setText("1a"); },
         "Código do Funcionário Inválido. Utilize somente Números para o Código !", atencao, "Cod_Funcionario"},
        {"code zero", [](auto* ui) { ui->Cod_Funcionario->setText("-0"); },
         "Código do Funcionário Não Pode ser igual a zero ...", atencao, "Cod_Funcionario"},
        {"empty name", [](auto* ui) { ui->Nome->setText("   "); }, "Nome do Funcionário Inválido !", atencao, "Nome"},
        {"no company", [](auto* ui) { ui->Cbo_Empresa->setCurrentIndex(-1); },
         "Selecione a Empresa do Funcionário.", obrigatorio, "Cbo_Empresa"},
        {"no schedule", [](auto* ui) { ui->Cbo_Jornada->setCurrentIndex(-1); },
         "Selecione a Jornada de Trabalho do Funcionário.", obrigatorio, "Cbo_Jornada"},
        {"salary", [](auto* ui) { ui->Salario_Mensal->setText("12x"); }, "Salário Mensal inválido!", atencao,
         "Salario_Mensal"},
        {"hours", [](auto* ui) { ui->Carga_Horaria_Mensal->setText("x"); }, "Carga de Trabalho Mensal inválida!",
         atencao, "Carga_Horaria_Mensal"},
        {"salary with a stray point", [](auto* ui) { ui->Salario_Mensal->setText("1.2345"); },
         "Salário Mensal inválido!", atencao, "Salario_Mensal"},
        {"hours with decimals", [](auto* ui) { ui->Carga_Horaria_Mensal->setText("220,5"); },
         "Carga de Trabalho Mensal inválida!", atencao, "Carga_Horaria_Mensal"},
        {"code taken", [](auto* ui) { ui->Cod_Funcionario->setText("007"); },
         "Já Existe um Funcionário cadastrado com este código !", atencao, "Cod_Funcionario"},
        {"name taken in the company", [](auto* ui) { ui->Nome->setText(" ANA "); },
         "Já Existe um Funcionário cadastrado com este nome!", atencao, "Nome"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        script.clear();
        Funcionarios1 janela;
        mostra(&janela);
        // The suggestion is the highest code plus one: the only row is 7, so 8.
        EXPECT_EQ(janela.ui->Cod_Funcionario->text(), "8");
        preenche(janela);
        // Applied after preenche, so the broken value overrides the valid one.
        caso.muda(janela.ui);
        janela.ui->Grava->click();
        // ASSERT rather than EXPECT, so shown()[0] below never indexes an empty list.
        ASSERT_EQ(script.texts(), QStringList{caso.mensagem});
        EXPECT_EQ(script.shown()[0].title, caso.titulo);
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Information);
        // The refused field receives focus, ready to be corrected.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), caso.foco);
        EXPECT_TRUE(janela.isVisible());
        // A refusal writes nothing: only the seeded employee is in the table.
        EXPECT_EQ(valor("Select Count(*) From Funcionarios").toInt(), 1);
    }
    // The same name is accepted in another company.
    script.clear();
    // This answers the question asked after a successful new save.
    script.answer(gui::Answer::No);
    Funcionarios1 janela;
    mostra(&janela);
    preenche(janela);
    janela.ui->Nome->setText("Ana");
    janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Beta"));
    janela.ui->Grava->click();
    EXPECT_EQ(script.texts(), QStringList{"Deseja cadastrar outro ?"});
    // The row was saved under the suggested code 8.
    EXPECT_EQ(valor("Select Cod_Empresa From Funcionarios Where Cod_Funcionario = 8").toInt(), 2);
}

TEST_F(Funcionarios1Test, HourlyWageAndAmounts)
{
    Funcionarios1 janela;
    mostra(&janela);
    auto* ui = janela.ui;
    // With no rows the suggestion starts at 1.
    EXPECT_EQ(ui->Cod_Funcionario->text(), "1");  // empty table
    preenche(janela);

    // Leaving the salary box reformats it: the minus sign is dropped, thousands get a point and
    // two decimals follow the comma. With no hours yet there is no hourly wage.
    digita(ui->Salario_Mensal, "-1500", ui->Carga_Horaria_Mensal);
    EXPECT_EQ(ui->Salario_Mensal->text(), "1.500,00");
    EXPECT_EQ(ui->Salario_Hora->text(), "");
    // The wage follows the typing, before the box is left.
    ui->Carga_Horaria_Mensal->setText("220");
    // setText does not emit textEdited, so the signal is emitted by hand to stand for a keystroke.
    emit ui->Carga_Horaria_Mensal->textEdited("220");
    // 1500 / 220 = 6.818..., shown rounded to two places as "6,82" with a trailing space.
    EXPECT_EQ(ui->Salario_Hora->text(), "6,82 ");

    // Half an hour is not whole, so no wage is worked out and the text stays as typed.
    digita(ui->Carga_Horaria_Mensal, "0,5", ui->Salario_Mensal);
    EXPECT_EQ(ui->Carga_Horaria_Mensal->text(), "0,5");  // not whole hours: left for the save to refuse
    EXPECT_EQ(ui->Salario_Hora->text(), "");
    // "-0" is rewritten as "0"; zero hours give no wage, so there is no division by zero.
    digita(ui->Carga_Horaria_Mensal, "-0", ui->Salario_Mensal);
    EXPECT_EQ(ui->Carga_Horaria_Mensal->text(), "0");
    EXPECT_EQ(ui->Salario_Hora->text(), "");

    // A text the program rewrites is not cut by the typing limit; typing is.
    digita(ui->Salario_Mensal, "123456789,12", ui->Nome);
    EXPECT_EQ(ui->Salario_Mensal->text(), "123.456.789,12");
    ui->Salario_Mensal->setFocus();
    ui->Salario_Mensal->end(false);
    QTest::keyClick(ui->Salario_Mensal, Qt::Key_Backspace);  // a longer text can still be shortened
    EXPECT_EQ(ui->Salario_Mensal->text(), "123.456.789,1");
    ui->Salario_Mensal->clear();
    QTest::keyClicks(ui->Salario_Mensal, "1234567890123");
    // The thirteenth keystroke is dropped.
    EXPECT_EQ(ui->Salario_Mensal->text(), "123456789012");
    // Restored so the save stores the full amount checked below.
    ui->Salario_Mensal->setText("123.456.789,12");

    script.answer(gui::Answer::No);
    ui->Grava->click();
    // Zero hours count as none: the box is emptied and both the hours and the hourly wage are
    // stored as null.
    EXPECT_EQ(ui->Carga_Horaria_Mensal->text(), "");  // 0 hours are emptied
    dao::Recordset linha = BancoDados.OpenRecordset("Select * From Funcionarios", {}, dao::RecordsetType::Snapshot);
    ASSERT_FALSE(linha.IsEOF());
    EXPECT_DOUBLE_EQ(linha.Fields("Salario_Mensal").toDouble(), 123456789.12);
    EXPECT_TRUE(linha.Fields("Carga_Horaria_Mensal").isNull());
    EXPECT_TRUE(linha.Fields("Salario_Hora").isNull());
}

// Amounts typed the Brazilian way: a point before three digits groups
// thousands, the comma is the decimal mark.
TEST_F(Funcionarios1Test, TypedSalaryIsReadAsTheUserMeansIt)
{
    // armazenado is what the save stores, mostrado what the box shows after saving, porHora the
    // hourly wage at 250 hours. For example "1.500,5" reads as 1500.5, and 1500.5 / 250 = 6.002 is
    // shown "6,00"; "1.234.567" gives 4938.268, shown "4.938,27"; in "2500.5" and "7.5" the point
    // is not followed by three digits, so it is read as the decimal mark, and 7.5 / 250 = 0.03.
    const struct {
        const char* salario;
        double armazenado;
        const char* mostrado;
        const char* porHora;  // with 250 hours
    } casos[] = {
        {"2.500", 2500, "2.500,00", "10,00 "},
        {"1.600", 1600, "1.600,00", "6,40 "},
        {"1.500,5", 1500.5, "1.500,50", "6,00 "},
        {"1.234.567", 1234567, "1.234.567,00", "4.938,27 "},
        {"1.234.567,89", 1234567.89, "1.234.567,89", "4.938,27 "},
        {"2500.5", 2500.5, "2.500,50", "10,00 "},
        {"7.5", 7.5, "7,50", "0,03 "},
    };
    empregado(1, "Ana", 1, 1, false);
    // The hours are stored so that the editor loads them and every case divides by 250.
    BancoDados.Execute("Update Funcionarios Set Salario_Mensal = 1500, Carga_Horaria_Mensal = 250;");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.salario);
        script.clear();
        Funcionarios1 janela;
        // Setting the code box's tag before showing opens existing employee 1 for alteration
        // rather than a new employee.
        gui::setTag(janela.ui->Cod_Funcionario, "1");
        mostra(&janela);
        janela.ui->Salario_Mensal->setText(QString::fromUtf8(c.salario));
        janela.ui->Grava->click();
        // An alteration save shows nothing at all, not even the question asked after adding.
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(janela.ui->Salario_Mensal->text(), c.mostrado);
        EXPECT_EQ(janela.ui->Salario_Hora->text(), c.porHora);
        EXPECT_DOUBLE_EQ(valor("Select Salario_Mensal From Funcionarios").toDouble(), c.armazenado);
        // The stored hourly wage equals the rounded figure on screen, not the exact quotient:
        // 1234567.89 / 250 stores 4938.27, not 4938.27156.
        EXPECT_DOUBLE_EQ(valor("Select Salario_Hora From Funcionarios").toDouble(),
                         *sys::parseNumber(QString::fromUtf8(c.porHora)));
    }
}

TEST_F(Funcionarios1Test, NewEmployeesOneAfterAnother)
{
    // Employee 2 already exists, so the code suggested after saving 1 is taken, and the last save
    // is refused.
    empregado(2, "Bruno", 1, 1, true);
    Funcionarios1 janela;
    mostra(&janela);
    auto* ui = janela.ui;
    EXPECT_EQ(janela.windowTitle(), "Inclusão de Funcionário");
    preenche(janela);
    // Typed over the suggested 3 so that the next suggestion, 2, collides.
    ui->Cod_Funcionario->setText("1");
    // Item 0 is the undefined schedule: it is stored as code 0 with the name "*** Indefinida ***".
    ui->Cbo_Jornada->setCurrentIndex(0);
    ui->Salario_Mensal->setText("2200");
    ui->Carga_Horaria_Mensal->setText("220");
    ui->Chk_Ativo->setChecked(false);
    // Yes keeps the window open for the next employee.
    script.answer(gui::Answer::Yes);
    ui->Grava->click();
    ASSERT_EQ(script.texts(), QStringList{"Deseja cadastrar outro ?"});
    EXPECT_EQ(script.shown()[0].title, "Inclusões");
    EXPECT_EQ(script.shown()[0].buttons, gui::Buttons::YesNo);

    dao::Recordset linha =
        BancoDados.OpenRecordset("Select * From Funcionarios Where Cod_Funcionario = 1", {}, dao::RecordsetType::Snapshot);
    ASSERT_FALSE(linha.IsEOF());
    EXPECT_EQ(linha.Fields("Nome").toString(), "Carla");
    EXPECT_EQ(linha.Fields("Cod_Empresa").toInt(), 1);
    // The company's and the schedule's names are copied into the employee row next to their codes.
    EXPECT_EQ(linha.Fields("Empresa").toString(), "Alfa");
    EXPECT_EQ(linha.Fields("Cod_Jornada").toInt(), 0);
    EXPECT_EQ(linha.Fields("Jornada").toString(), "*** Indefinida ***");
    EXPECT_DOUBLE_EQ(linha.Fields("Salario_Mensal").toDouble(), 2200);
    EXPECT_EQ(linha.Fields("Carga_Horaria_Mensal").toInt(), 220);
    // 2200 / 220 = 10.
    EXPECT_DOUBLE_EQ(linha.Fields("Salario_Hora").toDouble(), 10);
    EXPECT_FALSE(linha.Fields("Ativo").toBool());
    // Adding an employee recalculates no time card.
    EXPECT_TRUE(recalculados.isEmpty());

    // The next one: code + 1 (taken), the name emptied, the rest kept.
    EXPECT_TRUE(janela.isVisible());
    // The next suggestion is the last code plus one without looking at the table, which is why the
    // taken 2 is offered.
    EXPECT_EQ(ui->Cod_Funcionario->text(), "2");
    EXPECT_EQ(ui->Nome->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), ui->Nome);
    EXPECT_EQ(ui->Cbo_Empresa->currentText(), "Alfa");
    EXPECT_EQ(ui->Cbo_Jornada->currentIndex(), 0);
    EXPECT_EQ(ui->Salario_Mensal->text(), "2.200,00");
    EXPECT_EQ(ui->Salario_Hora->text(), "10,00 ");
    EXPECT_FALSE(ui->Chk_Ativo->isChecked());
    script.clear();
    ui->Nome->setText("Davi");
    ui->Grava->click();
    // The taken code is caught at save time.
    EXPECT_EQ(script.texts(), QStringList{"Já Existe um Funcionário cadastrado com este código !"});
}

TEST_F(Funcionarios1Test, AlterationMovesTheDaysAndRecalculatesTheActive)
{
    empregado(5, "Ana", 1, 1, true);
    // Two days of employee 5 in company 1, plus one day of employee 6 that must never move.
    BancoDados.Execute("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data) Values "
                       "(1, 5, '2013-03-01'), (1, 5, '2013-03-02'), (1, 6, '2013-03-01');");
    BancoDados.Execute("Insert Into Acumulado (Cod_Empresa, Cod_Funcionario, Mes, Ano) Values (1, 5, '03', '2013');");
    // 1234.5 / 200 = 6.1725, shown "6,17".
    BancoDados.Execute("Update Funcionarios Set Salario_Mensal = 1234.5, Carga_Horaria_Mensal = 200 "
                       "Where Cod_Funcionario = 5;");

    // Both passes use the same database: the first moves employee 5 to Beta, the second back to
    // Alfa, and each time his days follow him.
    for (const bool ativo : {true, false}) {
        SCOPED_TRACE(ativo ? "active" : "inactive");
        recalculados.clear();
        script.clear();
        Funcionarios1 janela;
        gui::setTag(janela.ui->Cod_Funcionario, "5");
        mostra(&janela);
        auto* ui = janela.ui;
        EXPECT_EQ(janela.windowTitle(), "Alteração de Funcionario");
        // The code cannot be changed in an alteration.
        EXPECT_FALSE(ui->Cod_Funcionario->isEnabled());
        EXPECT_EQ(ui->Nome->text(), "Ana");
        EXPECT_EQ(ui->Cbo_Jornada->currentText(), "Comercial");
        EXPECT_EQ(ui->Salario_Mensal->text(), "1.234,50");
        EXPECT_EQ(ui->Carga_Horaria_Mensal->text(), "200");
        EXPECT_EQ(ui->Salario_Hora->text(), "6,17 ");

        const char* destino = ativo ? "Beta" : "Alfa";
        ui->Cbo_Empresa->setCurrentIndex(ui->Cbo_Empresa->findText(destino));
        ui->Chk_Ativo->setChecked(ativo);
        ui->Grava->click();
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_FALSE(janela.isVisible());
        // A saved alteration closes the dialog as accepted without asking anything.
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        const int empresa = ativo ? 2 : 1;
        EXPECT_EQ(valor("Select Count(*) From Banco_Horas Where Cod_Funcionario = 5 And Cod_Empresa = ?", {empresa})
                      .toInt(),
                  2);
        // Only employee 5's days move; employee 6's stay in company 1.
        EXPECT_EQ(valor("Select Cod_Empresa From Banco_Horas Where Cod_Funcionario = 6").toInt(), 1);
        EXPECT_EQ(valor("Select Cod_Empresa From Acumulado").toInt(), 1);  // month records keep theirs
        EXPECT_EQ(valor("Select Empresa From Funcionarios Where Cod_Funcionario = 5").toString(), destino);
        // Only an active employee's card is recalculated after an alteration.
        EXPECT_EQ(recalculados, ativo ? QList<int>{5} : QList<int>{});
    }
}

TEST_F(Funcionarios1Test, FailedSaveLeavesTheDaysWhereTheyWere)
{
    empregado(5, "Ana", 1, 1, false);
    BancoDados.Execute("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data) Values (1, 5, '2013-03-01');");
    // The trigger aborts every update of Funcionarios, so the employee save fails at the database.
    BancoDados.Execute("Create Trigger Falha Before Update On Funcionarios Begin Select Raise(Abort, 'falha'); End;");
    Funcionarios1 janela;
    gui::setTag(janela.ui->Cod_Funcionario, "5");
    mostra(&janela);
    janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Beta"));
    janela.ui->Grava->click();
    ASSERT_FALSE(script.shown().isEmpty());
    EXPECT_EQ(script.shown().back().icon, gui::Icon::Critical);
    // The database's message is passed on in a critical box.
    EXPECT_TRUE(script.shown().back().text.contains("falha"));
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.ui->Cbo_Empresa->currentText(), "Beta");
    EXPECT_EQ(valor("Select Cod_Empresa From Banco_Horas").toInt(), 1);
    EXPECT_FALSE(BancoDados.inTransaction());
}

TEST_F(Funcionarios1Test, MissingEmployeeClosesTheWindow)
{
    // Schedule 7 does not exist, so the editor still opens, just with no schedule selected.
    empregado(5, "Ana", 1, 7, true);  // a schedule that is gone
    Funcionarios1 janela;
    gui::setTag(janela.ui->Cod_Funcionario, "5");
    mostra(&janela);
    EXPECT_EQ(janela.ui->Cbo_Jornada->currentIndex(), -1);

    Funcionarios1 sumiu;
    // No employee 9 exists.
    gui::setTag(sumiu.ui->Cod_Funcionario, "9");
    script.clear();
    // show is used rather than mostra, because this window is expected to close itself.
    sumiu.show();
    ASSERT_EQ(script.texts(), QStringList{"Funcionário Não Encontrado !"});
    EXPECT_EQ(script.shown()[0].title, "ERRO");
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    // The window closes through a later step of the event loop, so this waits up to about a
    // second, 100 × 10 ms.
    for (int i = 0; i < 100 && sumiu.isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(sumiu.isVisible());
}

}  // namespace
