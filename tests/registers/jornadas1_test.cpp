// The schedule editor: its totals, the copy from the row above, its checks
// and questions, and what a save writes and recalculates.
#include "registers/Jornadas1.h"
#include "tests/registers/Editores.h"
#include "ui_Jornadas1.h"

#include <QCheckBox>
#include <QLabel>

#include <functional>

namespace {

using Jornadas1Test = testing_support::Editores;

// Fills one day's four boxes in the order first entry, first exit, second entry, second exit.
// QStringList::value returns an empty string past the end, so a shorter list clears the remaining
// boxes. Days are indexed 1 (Sunday) to 7 (Saturday).
void horario(Jornadas1& janela, int dia, const QStringList& horas)
{
    janela.JLE1[dia]->setText(horas.value(0));
    janela.JLS1[dia]->setText(horas.value(1));
    janela.JLE2[dia]->setText(horas.value(2));
    janela.JLS2[dia]->setText(horas.value(3));
}

// Monday to Friday 08:00-12:00 and 13:00-17:00, the weekend off.
void semanaComercial(Jornadas1& janela)
{
    for (int dia = 2; dia <= 6; ++dia)
        horario(janela, dia, {"08:00", "12:00", "13:00", "17:00"});
    janela.Folga[1]->setChecked(true);
    janela.Folga[7]->setChecked(true);
}

TEST_F(Jornadas1Test, DayAndWeekTotals)
{
    Jornadas1 janela;
    mostra(&janela);
    // dia is Monday's total box and semana the week's total.
    const struct {
        QStringList horas;
        const char* dia;
        const char* semana;
    } casos[] = {
        {{"08:00", "12:00", "13:00", "17:20"}, "8,33", "8,33"},
        {{"22:00", "06:00", "", ""}, "8,00", "8,00"},  // across midnight
        {{"08:00", "08:00", "", ""}, "0,00", ""},
        {{"08:00", "", "13:00", "17:00"}, "4,00", "4,00"},  // the second period alone
        {{"24:00", "12:00", "", ""}, "", ""},
        {{"08:00", "12:60", "", ""}, "", ""},
        {{"", "", "", ""}, "", ""},
    };
    // Every case rewrites Monday, so the week holds only Monday's figure.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.horas.join(' ').toStdString());
        horario(janela, 2, caso.horas);
        janela.CalculaTotais();
        EXPECT_EQ(janela.JLTD[2]->text(), caso.dia);
        EXPECT_EQ(janela.ui->JLTDSemana->text(), caso.semana);
    }
    // The week adds the figures shown: 5 x 8,33, not 5 x 8,333...
    for (int dia = 2; dia <= 6; ++dia)
        horario(janela, dia, {"08:00", "12:00", "13:00", "17:20"});
    janela.CalculaTotais();
    // 5 × 8,33 = 41,65, whereas 5 × 8.333... would round to 41,67.
    EXPECT_EQ(janela.ui->JLTDSemana->text(), "41,65");
}

TEST_F(Jornadas1Test, TypingLeavingAndTheRowAbove)
{
    Jornadas1 janela;
    mostra(&janela);
    // Leaving a box normalises it and updates the totals.
    digita(janela.JLE1[2], "730", janela.JLS1[2]);
    EXPECT_EQ(janela.JLE1[2]->text(), "07:30");
    digita(janela.JLS1[2], "1720", janela.JLE2[2]);
    EXPECT_EQ(janela.JLS1[2]->text(), "17:20");
    EXPECT_EQ(janela.JLTD[2]->text(), "9,83");
    EXPECT_EQ(janela.ui->JLTDSemana->text(), "9,83");
    digita(janela.JLE2[2], "24:00", janela.JLS2[2]);
    // The invalid entry makes the whole second period count nothing, even after its exit is filled
    // with 08:00.
    EXPECT_EQ(janela.JLE2[2]->text(), "24:00");  // kept as typed, counts nothing
    digita(janela.JLS2[2], "8", janela.ui->Descricao);
    EXPECT_EQ(janela.JLS2[2]->text(), "08:00");
    EXPECT_EQ(janela.JLTD[2]->text(), "9,83");

    // Entering an empty box of Tuesday..Saturday takes the one above.
    janela.JLE1[3]->setText("08:00");
    // The copy happens on a tab focus; setText alone copies nothing. Wednesday takes Tuesday's
    // 08:00.
    janela.JLE1[4]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(janela.JLE1[4]->text(), "08:00");
    janela.JLE1[5]->setText("09:00");
    janela.JLE1[5]->setFocus(Qt::TabFocusReason);  // not empty: kept
    EXPECT_EQ(janela.JLE1[5]->text(), "09:00");
    // Monday never takes Sunday's, nor Sunday Saturday's.
    janela.JLS1[1]->setText("12:00");
    // Monday's box is emptied so that a copy would show; it stays empty.
    janela.JLS1[2]->clear();
    janela.JLS1[2]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(janela.JLS1[2]->text(), "");
    janela.JLE2[7]->setText("13:00");
    janela.JLE2[1]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(janela.JLE2[1]->text(), "");
    // A day off is not filled: tabbing through a Saturday off under a working
    // Friday leaves it empty.
    semanaComercial(janela);
    // Saturday is off after semanaComercial and is emptied here, while Friday above it is working.
    horario(janela, 7, {});
    for (QLineEdit* caixa : {janela.JLE1[7], janela.JLS1[7], janela.JLE2[7], janela.JLS2[7]}) {
        caixa->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(caixa->text(), "");
    }
    janela.Folga[7]->setChecked(false);
    janela.JLE1[7]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(janela.JLE1[7]->text(), "08:00");  // a working Saturday still is
}

TEST_F(Jornadas1Test, RefusalsInOrder)
{
    // The taken-code and taken-name checks come after a confirmation question, so those cases need
    // one Yes first, and the box count is perguntas + 1.
    const struct {
        const char* nome;
        std::function<void(Jornadas1&)> muda;
        QString mensagem;
        const char* foco;
        int perguntas;  // scripted Yes answers needed before the refusal
    } casos[] = {
        {"code", [](Jornadas1& j) { j.ui->Cod_Jornada->setText("x1"); },
         "Código da Jornada Inválido. Utilize Números para o Código !", "Cod_Jornada", 0},
        {"code with decimals", [](Jornadas1& j) { j.ui->Cod_Jornada->setText("3,5"); },
         "Código da Jornada Inválido. Utilize Números para o Código !", "Cod_Jornada", 0},
        {"code zero", [](Jornadas1& j) { j.ui->Cod_Jornada->setText("-0"); },
         "Código da Jornada Não Pode ser igual a zero ...", "Cod_Jornada", 0},
        {"name", [](Jornadas1& j) { j.ui->Descricao->setText(" "); }, "Descrição da Jornada Inválida !", "Descricao", 0},
        {"24:00", [](Jornadas1& j) { j.JLS1[4]->setText("24:00"); }, "Hora Inválida !", "JLS1(4)", 0},
        {"Sunday first",
         [](Jornadas1& j) {
             // Monday's and Sunday's times are both invalid, and focus goes to Sunday's second
             // entry: days are checked from Sunday on, before Monday's first column.
             j.JLE1[2]->setText("25:00");
             j.JLE2[1]->setText("12:60");
         },
         "Hora Inválida !", "JLE2(1)", 0},
        {"time on a day off", [](Jornadas1& j) { j.Folga[3]->setChecked(true); },
         "Não pode haver Jornada no dia de Folga.", "JLE1(3)", 0},
        {"day off with an invalid time only", [](Jornadas1& j) { j.JLS2[7]->setText("99"); }, "Hora Inválida !",
         "JLS2(7)", 0},
        {"code taken", [](Jornadas1& j) { j.ui->Cod_Jornada->setText("2"); },
         "Já Existe um tipo de Jornada cadastrado com este código !", "Cod_Jornada", 1},
        {"name taken", [](Jornadas1& j) { j.ui->Descricao->setText("COMERCIAL"); },
         "Já Existe uma Jornada cadastrada com este nome !", "Descricao", 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        script.clear();
        for (int i = 0; i < caso.perguntas; ++i)
            script.answer(gui::Answer::Yes);
        Jornadas1 janela;
        mostra(&janela);
        // Schedules 1 and 2 are seeded, so the suggestion is 3; "COMERCIAL" matches the seeded
        // "Comercial" regardless of case.
        EXPECT_EQ(janela.ui->Cod_Jornada->text(), "3");
        janela.ui->Descricao->setText("Nova");
        semanaComercial(janela);
        caso.muda(janela);
        janela.ui->Grava->click();
        // ASSERT so that last() below is never taken on the wrong list.
        ASSERT_EQ(script.texts().size(), caso.perguntas + 1);
        EXPECT_EQ(script.texts().last(), caso.mensagem);
        EXPECT_EQ(script.shown().last().title, "Atenção");
        EXPECT_EQ(script.shown().last().icon, gui::Icon::Information);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), caso.foco);
        EXPECT_TRUE(janela.isVisible());
        EXPECT_EQ(valor("Select Count(*) From Jornadas").toInt(), 2);
    }
}

TEST_F(Jornadas1Test, QuestionsBeforeSaving)
{
    Jornadas1 janela;
    mostra(&janela);
    janela.ui->Descricao->setText("Sem folga");
    // With two values per day only the first period is filled, 4 hours each day, and no day is
    // off.
    for (int dia = 1; dia <= 7; ++dia)
        horario(janela, dia, {"08:00", "12:00"});

    // No to the day-off question stops the save before any other question.
    script.answer(gui::Answer::No);
    janela.ui->Grava->click();
    ASSERT_EQ(script.texts(), QStringList{"Não foi marcado nenhum dia de folga para o funcionário na semana. "
                                          "Continua mesmo assim?"});
    EXPECT_EQ(script.shown()[0].title, "Descanso Semanal");
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Question);

    script.clear();
    script.answer(gui::Answer::Yes);
    // Yes to the day-off question, then No to the confirmation: still nothing is written.
    script.answer(gui::Answer::No);
    janela.ui->Grava->click();
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(script.texts()[1], "Confirma os dados?");
    EXPECT_EQ(script.shown()[1].title, "ATENÇÃO");
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(valor("Select Count(*) From Jornadas").toInt(), 2);

    script.clear();
    script.answer(gui::Answer::Yes);
    script.answer(gui::Answer::Yes);
    janela.ui->Grava->click();
    EXPECT_FALSE(janela.isVisible());
    // 7 days × 4 hours = 28.
    EXPECT_DOUBLE_EQ(valor("Select CargaSemanal From Jornadas Where Cod_Jornada = 3").toDouble(), 28);
    EXPECT_TRUE(recalculados.isEmpty());  // a new schedule has no employees
}

TEST_F(Jornadas1Test, AlterationStoresRefreshesAndRecalculates)
{
    // Employees 3 and 4 are on schedule 1, 3 inactive and 4 active; employee 5 is on schedule 2.
    empregado(3, "Zeca", 1, 1, false);
    empregado(4, "Ana", 2, 1, true);
    empregado(5, "Bia", 1, 2, true);
    Jornadas1 janela;
    gui::setTag(janela.ui->Cod_Jornada, "1");
    mostra(&janela);
    EXPECT_EQ(janela.windowTitle(), "Alteração de Jornada de Trabalho");
    EXPECT_FALSE(janela.ui->Cod_Jornada->isEnabled());
    EXPECT_TRUE(janela.Folga[1]->isChecked());
    EXPECT_FALSE(janela.Folga[2]->isChecked());

    // The apostrophe checks that the name is written into SQL intact.
    janela.ui->Descricao->setText("D'Ávila");
    horario(janela, 2, {"08:00", "12:00", "13:00", "17:20"});
    // A Wednesday period of zero length.
    horario(janela, 4, {"08:00", "08:00"});
    script.answer(gui::Answer::Yes);
    janela.ui->Grava->click();
    // An alteration asks one question naming the recalculation; the weekend is off, so there is no
    // day-off question.
    ASSERT_EQ(script.texts(), QStringList{"Confirma os dados e o RECÁLCULO de todos os Cartões de Ponto?"});
    EXPECT_FALSE(janela.isVisible());
    // The window's tag becomes "*" after a saved alteration.
    EXPECT_EQ(gui::tag(&janela), "*");

    dao::Recordset linha =
        BancoDados.OpenRecordset("Select * From Jornadas Where Cod_Jornada = 1", {}, dao::RecordsetType::Snapshot);
    EXPECT_EQ(linha.Fields("Descricao").toString(), "D'Ávila");
    EXPECT_TRUE(linha.Fields("Folga1").toBool());
    EXPECT_TRUE(linha.Fields("Folga7").toBool());
    EXPECT_EQ(linha.Fields("JLS2_2").toString(), "17:20");
    EXPECT_EQ(linha.Fields("JLE1_3").toString(), "");
    // An empty time is stored as an empty string, not null.
    EXPECT_FALSE(linha.Fields("JLE1_3").isNull());
    EXPECT_DOUBLE_EQ(linha.Fields("CargaDiaria2").toDouble(), 8.33);
    EXPECT_TRUE(linha.Fields("CargaDiaria3").isNull());
    EXPECT_FALSE(linha.Fields("CargaDiaria4").isNull());
    // A day with no period stores a null total, a zero-length period stores 0, and the week is
    // 8.33 + 0.
    EXPECT_DOUBLE_EQ(linha.Fields("CargaDiaria4").toDouble(), 0);
    EXPECT_DOUBLE_EQ(linha.Fields("CargaSemanal").toDouble(), 8.33);
    // The new name is copied to both employees on schedule 1; employee 5, on schedule 2, keeps
    // "Noturna".
    EXPECT_EQ(valor("Select Count(*) From Funcionarios Where Jornada = ?", {"D'Ávila"}).toInt(), 2);
    EXPECT_EQ(valor("Select Jornada From Funcionarios Where Cod_Funcionario = 5").toString(), "Noturna");
    // Every employee on the schedule, inactive too, in the order of Nome.
    EXPECT_EQ(recalculados, (QList<int>{4, 3}));
}

TEST_F(Jornadas1Test, FailedSaveWritesNothing)
{
    empregado(3, "Zeca", 1, 1, true);
    BancoDados.Execute("Create Trigger Falha Before Update On Funcionarios Begin Select Raise(Abort, 'falha'); End;");
    Jornadas1 janela;
    gui::setTag(janela.ui->Cod_Jornada, "1");
    mostra(&janela);
    janela.ui->Descricao->setText("Outra");
    script.answer(gui::Answer::Yes);
    janela.ui->Grava->click();
    // Said, not fatal: the window stays with what was typed.
    ASSERT_FALSE(script.shown().isEmpty());
    EXPECT_EQ(script.shown().back().icon, gui::Icon::Critical);
    EXPECT_TRUE(script.shown().back().text.contains("falha"));
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.ui->Descricao->text(), "Outra");
    EXPECT_EQ(valor("Select Descricao From Jornadas Where Cod_Jornada = 1").toString(), "Comercial");
    EXPECT_TRUE(recalculados.isEmpty());
    // The busy cursor is taken down again after the failure.
    EXPECT_FALSE(gui::hourglassShown());
}

// Another workstation writing: the save waits its turn, then says the data
// are in use; the window keeps what was typed and saves once it is free.
TEST_F(Jornadas1Test, SaveUnderAnotherWorkstationsWriteLock)
{
    empregado(3, "Zeca", 1, 1, true);
    Jornadas1 janela;
    gui::setTag(janela.ui->Cod_Jornada, "1");
    mostra(&janela);
    janela.ui->Descricao->setText("Outra");
    // A second connection to the same database file opens a transaction and plays the other
    // workstation.
    dao::Database outra = dao::Database::OpenDatabase(BancoDados.path());
    outra.BeginTrans();
    script.answer(gui::Answer::Yes);
    janela.ui->Grava->click();
    EXPECT_EQ(script.texts().back(), "Verifique se algum usuário está usando o Programa ...");
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.ui->Descricao->text(), "Outra");
    // The failed attempt leaves no transaction open and no busy cursor.
    EXPECT_FALSE(BancoDados.inTransaction());
    EXPECT_FALSE(gui::hourglassShown());

    // Once the other connection lets go, the same save goes through.
    outra.Rollback();
    script.answer(gui::Answer::Yes);
    janela.ui->Grava->click();
    EXPECT_EQ(valor("Select Descricao From Jornadas Where Cod_Jornada = 1").toString(), "Outra");
}

TEST_F(Jornadas1Test, AScheduleNotFoundIsReportedAndClosesTheWindow)
{
    empregado(5, "Bia", 1, 2, true);
    const struct {
        const char* quando;
        const char* codigo;
        bool apagaAntesDeGravar;  // another workstation deletes it while the window is open
        QStringList mensagens;
    } casos[] = {
        {"opening", "9", false, {"Tipo de Jornada Não Encontrada !"}},
        {"saving", "2", true,
         {"Confirma os dados e o RECÁLCULO de todos os Cartões de Ponto?", "Tipo de Jornada Não Encontrada !"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quando);
        script.clear();
        Jornadas1 janela;
        gui::setTag(janela.ui->Cod_Jornada, caso.codigo);
        // show rather than mostra, because the window may close itself.
        janela.show();
        if (caso.apagaAntesDeGravar) {
            // Deleted after the window has loaded schedule 2, so the save finds it gone.
            BancoDados.Execute("Delete From Jornadas Where Cod_Jornada = 2;");
            janela.ui->Descricao->setText("Outra");
            script.answer(gui::Answer::Yes);
            janela.ui->Grava->click();
        }
        ASSERT_EQ(script.texts(), caso.mensagens);
        EXPECT_EQ(script.shown().last().title, "ERRO");
        EXPECT_EQ(script.shown().last().icon, gui::Icon::Critical);
        // The window closes through a later step of the event loop; this waits up to about a
        // second.
        for (int i = 0; i < 100 && janela.isVisible(); ++i)
            QTest::qWait(10);
        EXPECT_FALSE(janela.isVisible());
        // A window closed for a missing schedule reports Rejected.
        EXPECT_EQ(janela.result(), QDialog::Rejected);
    }
    // Nothing was written: no schedule came back, the name copy stands, no card was recalculated.
    EXPECT_EQ(valor("Select Count(*) From Jornadas").toInt(), 1);
    EXPECT_EQ(valor("Select Jornada From Funcionarios Where Cod_Funcionario = 5").toString(), "Noturna");
    EXPECT_TRUE(recalculados.isEmpty());
}

}  // namespace
