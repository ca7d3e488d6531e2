// The register lists: reload, search, delete with its cascades and refusals.
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"
#include "registers/Empresas1.h"
#include "registers/Listas.h"
#include "tests/registers/Cadastros.h"
#include "tests/support/Pdf.h"
#include "ui_Empresas1.h"
#include "ui_ListaCadastro.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTableView>

#include <memory>

namespace {

using testing_support::Cadastros;

// The fixture adds nothing of its own, so each test here runs on the setup of Cadastros and uses
// the helpers it calls without qualification.
class Listas : public Cadastros {};

// The texts of one grid column, top to bottom.
QStringList colunaGrade(const ListaCadastro& lista, int coluna)
{
    QStringList textos;
    // This reads the grid's model and not the recordset, so the checks see the texts as the grid
    // shows them. For example, a salary of 1234.5 appears as "R$ 1.234,50" and a null salary
    // appears as an empty string.
    const QAbstractItemModel* modelo = lista.ui->TDBGridS1->model();
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        textos << modelo->index(linha, coluna).data().toString();
    return textos;
}

// Gives the code field of the recordset's current record, so it follows the recordset position.
// Grid tests check the selected row separately with currentIndex.
QString atual(ListaCadastro& lista)
{
    // The field name comes from the list's configuration, and the value is turned into text, so
    // tests compare it with strings such as "1" or "12".
    return lista.registros().Fields(lista.configuracao().campoCodigo).toString();
}

// Builds a list window by its name. Any name other than the first three gives a Feriad, so
// "Feriad" only names that last branch.
std::unique_ptr<ListaCadastro> abre(const QString& nome)
{
    std::unique_ptr<ListaCadastro> lista;
    if (nome == "Empresas")
        lista = std::make_unique<Empresas>();
    else if (nome == "Jornadas")
        lista = std::make_unique<Jornadas>();
    else if (nome == "Funcionarios")
        lista = std::make_unique<Funcionarios>();
    else
        lista = std::make_unique<Feriad>();
    // Form_Activate loads the rows, the total and the button states. Tests call it again later to
    // reload the list or to apply a code placed in the Tag.
    lista->Form_Activate();
    return lista;
}

// Runs on a database with no rows in any of the four tables.
TEST_F(Listas, EmptyTableShowsTheHintAndOnlyAddAndClose)
{
    // Each case gives the expected objectName, window title and add-button text. The add button
    // reads "&Nova" for the feminine nouns and "&Novo" for the masculine ones.
    const struct {
        const char* janela;
        const char* titulo;
        const char* inclui;
    } casos[] = {{"Empresas", "Cadastro de Empresas", "&Nova"},
                 {"Jornadas", "Cadastro de Jornadas de Trabalho", "&Nova"},
                 {"Funcionarios", "Cadastro de Funcionários", "&Novo"},
                 {"Feriad", "Cadastro de Feriados", "&Novo"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        auto lista = abre(c.janela);
        EXPECT_EQ(lista->objectName(), c.janela);
        EXPECT_EQ(lista->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(lista->ui->Inclui->text(), QString::fromUtf8(c.inclui));
        // With no rows the grid is hidden and Label1 holds the hint in its place.
        EXPECT_TRUE(lista->ui->TDBGridS1->isHidden());
        EXPECT_EQ(lista->ui->Label1->text(), QStringLiteral("Clique neste botão para Incluir !"));
        EXPECT_TRUE(lista->ui->Inclui->isEnabled());
        EXPECT_TRUE(lista->ui->Sai->isEnabled());
        // Modify, delete, search and print all need a current row, so every one of them is off
        // here.
        for (QPushButton* botao : {lista->ui->Modifica, lista->ui->Apaga, lista->ui->Procura, lista->ui->Imprime})
            EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
        // Only the holiday list is expected to own a RecalcularBH check box. For the other three
        // the pointer is null.
        EXPECT_EQ(lista->RecalcularBH != nullptr, QString(c.janela) == "Feriad");
    }
}

TEST_F(Listas, ReloadShowsEveryRowInOrderAndSelectsTheCodeInTheTag)
{
    // The companies are inserted out of order, so the name-sorted grid below proves that the list
    // sorts rather than keeps insertion order.
    empresa(3, "Cia Beta");
    empresa(1, "Alfa Ltda");
    empresa(2, "Gama S/A");
    funcionario(10, "Zélia", 1);
    funcionario(11, "Ana", 3);
    // Only Ana gets salary figures, so Zélia's money cells must come out blank and not as zero.
    db().Execute("Update Funcionarios Set Salario_Mensal = 1234.5, Carga_Horaria_Mensal = 220, Salario_Hora = 5.61 "
                 "Where Cod_Funcionario = 11;");
    feriado(1, "Aniversário", "25/01/2013");
    feriado(2, "Carnaval", "12/02/2013");
    feriado(3, "Padroeira", "05/01/2014");

    auto empresas = abre("Empresas");
    EXPECT_FALSE(empresas->ui->TDBGridS1->isHidden());
    EXPECT_EQ(colunaGrade(*empresas, 1), (QStringList{"Alfa Ltda", "Cia Beta", "Gama S/A"}));
    EXPECT_EQ(empresas->ui->Data1->text(), QStringLiteral(" Total de registros: 3"));
    // After a plain load, the current record is the first row by name, "Alfa Ltda", whose code is
    // 1.
    EXPECT_EQ(atual(*empresas), "1");
    EXPECT_TRUE(empresas->ui->Apaga->isEnabled());

    // A code in the window's Tag is selected once and the Tag cleared; a
    // code that is gone selects the first row.
    for (const auto& [tag, esperado] : {std::pair{"2", "2"}, std::pair{"99", "1"}}) {
        // Tag "2" is an existing code, so the list moves to it. Tag "99" matches no row, so the
        // list falls back to the first row, code 1.
        gui::setTag(empresas.get(), tag);
        empresas->Form_Activate();
        EXPECT_EQ(atual(*empresas), esperado);
        // The grid's selected row and the recordset position must agree, or the next modify or
        // delete would act on a row the user is not looking at.
        EXPECT_EQ(empresas->ui->TDBGridS1->currentIndex().row(), empresas->registros().position());
        // The Tag is cleared after use, so a later activation does not select the same code again.
        EXPECT_EQ(gui::tag(empresas.get()), "");
    }

    auto funcionarios = abre("Funcionarios");
    EXPECT_EQ(colunaGrade(*funcionarios, 1), (QStringList{"Ana", "Zélia"}));
    // Column 2 holds the monthly salary and column 4 the hourly rate, both in Brazilian currency
    // format. In the same order as the names, Ana's values come first and Zélia's are blank.
    EXPECT_EQ(colunaGrade(*funcionarios, 2), (QStringList{"R$ 1.234,50", ""}));
    EXPECT_EQ(colunaGrade(*funcionarios, 4), (QStringList{"R$ 5,61", ""}));
    // Column 5 holds the employee's company name: Ana works for company 3 (Cia Beta) and Zélia for
    // company 1 (Alfa Ltda).
    EXPECT_EQ(colunaGrade(*funcionarios, 5), (QStringList{"Cia Beta", "Alfa Ltda"}));

    auto feriados = abre("Feriad");
    // Holidays are listed by date. A text sort of these strings would put "05/01/2014" first, so
    // this order proves the sort is by date.
    EXPECT_EQ(colunaGrade(*feriados, 1), (QStringList{"25/01/2013", "12/02/2013", "05/01/2014"}));
    // The holiday list words its total differently from the company list, so each label is checked
    // against its own literal.
    EXPECT_EQ(feriados->ui->Data1->text(), QStringLiteral(" Total de Registros : 3"));
}

TEST_F(Listas, SearchTakesTheTextLiterallyIgnoringCaseAndAccents)
{
    empresa(1, "Açúcar União");
    empresa(2, "Cem% Tintas");
    empresa(3, "O'Brien [Filial]");
    empresa(4, "Padaria_Central");
    empresa(5, "Sao Jorge");
    empresa(6, "São Jorge Filial");
    const struct {
        const char* digitado;
        const char* encontrado;  // code of the row found, "" for none
    } casos[] = {
        {"uniao", "1"},  {"ACUCAR", "1"},   {"são", "5"},     {"%", "2"},      {"_", "4"},
        {"'", "3"},      {"[filial]", "3"}, {"*", ""},        {"?", ""},       {"#", ""},
        {"Cem%T", ""},   {"a_c", "4"},      {"o'b", "3"},     {"\"", ""},      {"filial", "3"},
    };
    // A single window serves all cases. Each case reloads the list and then moves to the last row
    // before searching.
    auto lista = abre("Empresas");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // The list is reloaded and then moved to the last row, "São Jorge Filial". Cases such as
        // "são" → 5 and "filial" → 3 then prove that the search starts from the top and not from
        // the current row.
        lista->Form_Activate();  // back on the first row
        lista->registros().MoveLast();
        // Records the current code, so a failed search can be shown to leave the current row where
        // it was.
        const QString antes = atual(*lista);
        script.clear();
        // Queues the text typed into the input box. The characters %, _, ', [ ], *, ? and # must
        // all be matched as plain text. So "Cem%T" finds nothing, while "a_c" finds
        // "Padaria_Central".
        script.input(QString::fromUtf8(c.digitado));
        lista->ui->Procura->click();
        EXPECT_EQ(script.shown()[0].text, QStringLiteral("Nome da Empresa Desejada:"));
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("Procura"));
        // A non-empty expected code means a match. A match shows only the prompt, with no further
        // message.
        if (*c.encontrado) {
            EXPECT_EQ(script.shown().size(), 1);
            EXPECT_EQ(atual(*lista), c.encontrado);
        } else {
            // A miss adds exactly one "not found" message after the prompt.
            ASSERT_EQ(script.texts().size(), 2);
            EXPECT_EQ(script.texts()[1], QStringLiteral("Desculpe, Não Encontrei ..."));
            EXPECT_EQ(atual(*lista), antes);
        }
    }
    // An empty answer does nothing.
    script.clear();
    // An empty answer ends the search after the prompt, with no "not found" message.
    script.input("");
    lista->ui->Procura->click();
    EXPECT_EQ(script.shown().size(), 1);
}

TEST_F(Listas, HolidaySearchWalksTheMatches)
{
    feriado(1, "Dia do Município", "25/01/2013");
    feriado(2, "Carnaval", "12/02/2013");
    feriado(3, "Dia da Consciência", "20/11/2013");
    auto lista = abre("Feriad");

    // No on each match, then "not found"; the last match stays current.
    script.input("dia");
    // Two No answers are queued, one for each holiday whose name contains "dia". "Carnaval" does
    // not match, so it is never offered.
    script.answer(gui::Answer::No);
    script.answer(gui::Answer::No);
    lista->ui->Procura->click();
    EXPECT_EQ(script.texts(), (QStringList{"Informe a Descrição do Feriado:", "Feriado: Dia do Município\r\rConfirma ?",
                                           "Feriado: Dia da Consciência\r\rConfirma ?", "Desculpe, Não Encontrei ..."}));
    // Each match is offered in a Yes/No/Cancel box. No goes on to the next match, and once the
    // matches run out the "not found" message follows.
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("Feriado Encontrado:"));
    EXPECT_EQ(script.shown()[1].buttons, gui::Buttons::YesNoCancel);

    // Cancel keeps the holiday shown.
    script.clear();
    // The upper-case "DIA" finds the same two holidays, because the search ignores case.
    script.input("DIA");
    script.answer(gui::Answer::No);
    script.answer(gui::Answer::Cancel);
    lista->ui->Procura->click();
    // Cancel on the second match ends the walk. Only the prompt and the two confirmations are
    // shown, with no "not found" message, and code 3 stays current.
    EXPECT_EQ(script.texts().size(), 3);
    EXPECT_EQ(atual(*lista), "3");
}

TEST_F(Listas, DeletingACompanyTakesItsRulesEmployeesAndTheirRecordsByEmployeeCode)
{
    empresa(1, "Alfa");
    empresa(2, "Beta");
    // Company 1 gets both kinds of rule and company 2 gets only an overtime rule, so the checks
    // can tell the deleted company's rules from the kept ones.
    regraNoturna(1, "01/2013");
    regraHE(1, "01/2013");
    regraHE(2, "01/2013");
    funcionario(10, "Ana", 1);
    funcionario(20, "Bruno", 2);  // worked for Alfa until 02/2013
    dia(10, 1, QDate(2013, 1, 2));
    mes(10, 1, "01", "2013");
    // Ana's record under company 2 and Bruno's record under company 1 (set up below) show that
    // month records are deleted by employee code and not by company code.
    mes(10, 2, "12", "2012");  // a month of Ana's from before she joined Alfa
    dia(20, 2, QDate(2013, 1, 2));
    mes(20, 1, "01", "2013");
    mes(20, 2, "03", "2013");

    auto lista = abre("Empresas");
    ASSERT_EQ(atual(*lista), "1");
    // Queues Yes for the single warning shown before the delete.
    script.answer(gui::Answer::Yes);
    lista->ui->Apaga->click();
    EXPECT_EQ(script.texts(), QStringList{"Todos os funcionários e demais informações relacionadas a esta empresa "
                                          "também serão apagados.\r\rDeseja mesmo Apagar a Empresa Alfa ?"});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção !"));

    EXPECT_EQ(coluna("Select Cod_Empresa From Empresas;"), QVariantList{2});
    // Every night-work rule belonged to company 1, so none is left.
    EXPECT_EQ(conta("Select count(*) From Adicionais_NOT;"), 0);
    EXPECT_EQ(coluna("Select Cod_Empresa From Adicionais_HE;"), QVariantList{2});
    EXPECT_EQ(coluna("Select Cod_Funcionario From Funcionarios;"), QVariantList{20});
    // The day records go with the deleted employee, and Bruno's day record stays.
    EXPECT_EQ(coluna("Select Cod_Funcionario From Banco_Horas;"), QVariantList{20});
    // Bruno keeps his month records, also the one under Alfa's code; none of Ana's is left.
    EXPECT_EQ(coluna("Select Mes From Acumulado Order By Ano, Mes;"), (QVariantList{"01", "03"}));
    EXPECT_EQ(conta("Select count(*) From Acumulado Where Cod_Funcionario = 10;"), 0);

    // The last row deleted: the list reloads on its first row.
    EXPECT_EQ(atual(*lista), "2");
    // The total label is refreshed after the delete and counts the one company left.
    EXPECT_EQ(lista->ui->Data1->text(), QStringLiteral(" Total de registros: 1"));
}

TEST_F(Listas, ADeleteThatFailsHalfwayLeavesEverything)
{
    empresa(1, "Alfa");
    regraHE(1, "01/2013");
    funcionario(10, "Ana", 1);
    mes(10, 1, "01", "2013");
    auto lista = abre("Empresas");
    // Made once the list is open: a data file holding a trigger is not opened.
    db().Execute("Create Trigger Falha Before Delete On Funcionarios Begin Select Raise(Abort, 'disco cheio'); End;");
    // Yes confirms the delete, and the trigger then aborts the employee delete partway through the
    // cascade.
    script.answer(gui::Answer::Yes);
    lista->ui->Apaga->click();
    ASSERT_FALSE(script.shown().isEmpty());
    // The failure is reported in a Critical box that carries the database's error text.
    EXPECT_EQ(script.shown().back().icon, gui::Icon::Critical);
    EXPECT_TRUE(script.shown().back().text.contains("disco cheio"));
    // The overtime rule, the month record and the company are all still present, so the whole
    // cascade is undone together and not table by table.
    EXPECT_EQ(conta("Select count(*) From Adicionais_HE;"), 1);
    EXPECT_EQ(conta("Select count(*) From Acumulado;"), 1);
    EXPECT_EQ(conta("Select count(*) From Empresas;"), 1);
    // The open recordset still holds the company, so the list stays in step with the data.
    EXPECT_EQ(lista->registros().RecordCount(), 1);
}

TEST_F(Listas, DeletingAnEmployeeTakesHisRecordsAndMovesToTheNextRow)
{
    empresa(1, "Alfa");
    funcionario(10, "Ana", 1);
    funcionario(11, "Beto", 1);
    funcionario(12, "Caio", 1);
    dia(11, 1, QDate(2013, 1, 2));
    mes(11, 1, "01", "2013");
    dia(12, 1, QDate(2013, 1, 2));

    auto lista = abre("Funcionarios");
    // Selecting grid row 1 moves the recordset to Beto, code 11, the second name in sorted order.
    // The ASSERT below confirms this.
    lista->ui->TDBGridS1->setCurrentIndex(lista->ui->TDBGridS1->model()->index(1, 0));
    ASSERT_EQ(atual(*lista), "11");
    // No on the confirmation must leave all three employees in place.
    script.answer(gui::Answer::No);
    lista->ui->Apaga->click();
    EXPECT_EQ(conta("Select count(*) From Funcionarios;"), 3);

    script.answer(gui::Answer::Yes);
    lista->ui->Apaga->click();
    // The box from the earlier No is still recorded, because script was not cleared, so this
    // second delete's text is at index 1. The name is shown in upper case.
    EXPECT_EQ(script.texts()[1], QStringLiteral("Todos os registros do cartão de ponto deste funcionário também "
                                                "serão deletados.\r\rDeseja mesmo Apagar o Funcionário BETO ?"));
    EXPECT_EQ(script.shown()[1].defaultButton, gui::Answer::No);  // Enter deletes nothing
    EXPECT_EQ(coluna("Select Cod_Funcionario From Funcionarios;"), (QVariantList{10, 12}));
    // Beto's day record is gone and Caio's remains.
    EXPECT_EQ(coluna("Select Cod_Funcionario From Banco_Horas;"), QVariantList{12});
    EXPECT_EQ(conta("Select count(*) From Acumulado;"), 0);
    // After the delete the next row, Caio, becomes current and now sits at row 1 of the grid.
    EXPECT_EQ(atual(*lista), "12");
    EXPECT_EQ(lista->ui->TDBGridS1->currentIndex().row(), 1);
}

TEST_F(Listas, AScheduleInUseIsNotDeleted)
{
    empresa(1, "Alfa");
    jornada(1, "Comercial");
    jornada(2, "Noturna");
    // João and Maria both use schedule 1, and schedule 2 is used by no one.
    funcionario(10, "João", 1, 1);
    funcionario(11, "Maria", 1, 1);

    auto lista = abre("Jornadas");
    ASSERT_EQ(atual(*lista), "1");
    // No answer is queued, because a schedule in use is refused before any confirmation is asked.
    // The test asserts that exactly one box appears.
    lista->ui->Apaga->click();
    ASSERT_EQ(script.shown().size(), 1);
    // The refusal names one employee who uses the schedule, in upper case.
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Atenção: A operação não pode ser realizada, pois JOÃO e talvez "
                                                     "outros funcionários, estão utilizando essa jornada no Banco de "
                                                     "Horas."));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção: OPERAÇÃO NÃO EFETUADA!"));
    EXPECT_EQ(conta("Select count(*) From Jornadas;"), 2);

    // Moves to schedule 2, "Noturna", which no employee uses, so it can be deleted.
    lista->registros().MoveLast();
    script.clear();
    script.answer(gui::Answer::Yes);
    lista->ui->Apaga->click();
    // An unused schedule needs only the one confirmation.
    EXPECT_EQ(script.texts(), QStringList{"Deseja mesmo Apagar a Jornada NOTURNA ?"});
    EXPECT_EQ(coluna("Select Cod_Jornada From Jornadas;"), QVariantList{1});
}

TEST_F(Listas, ClosingTheHolidayListAfterADeleteRecalculatesEveryEmployee)
{
    empresa(1, "Alfa");
    empresa(2, "Beta");
    funcionario(10, "Zeca", 1);
    funcionario(11, "Ana", 2);
    funcionario(12, "Maria", 1);
    // Maria is made inactive. She still shows up in the recalculation below.
    db().Execute("Update Funcionarios Set Ativo = 0 Where Cod_Funcionario = 12;");
    feriado(1, "Carnaval", "12/02/2013");

    // Without a save or a delete nothing is recalculated.
    abre("Feriad")->ui->Sai->click();
    // Closing without a save or a delete shows nothing and recalculates nothing.
    EXPECT_TRUE(recalculados.isEmpty());
    EXPECT_TRUE(script.texts().isEmpty());

    auto lista = abre("Feriad");
    script.answer(gui::Answer::Yes);
    lista->ui->Apaga->click();
    EXPECT_EQ(script.texts(),
              QStringList{"Feriado : Carnaval\rData : 12/02/2013\r\rConfirma o cancelamento ?"});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção: Apagando Feriado"));
    // The delete sets the RecalcularBH box, which marks a recalculation to be done when the list
    // closes.
    EXPECT_TRUE(lista->RecalcularBH->isChecked());
    // The only holiday is gone, so the list falls back to its empty state.
    EXPECT_TRUE(lista->ui->TDBGridS1->isHidden());
    // The recalculation waits until the window is closed.
    EXPECT_TRUE(recalculados.isEmpty());

    script.clear();
    lista->ui->Sai->click();
    EXPECT_EQ(script.texts(), QStringList{"Devido a alteração realizada os cartões de ponto serão recalculados."});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("ATENÇÃO"));
    // The employees are recalculated in name order (Ana, Maria, Zeca) across both companies, and
    // the inactive Maria is included.
    EXPECT_EQ(recalculados, (QList<int>{11, 12, 10}));
    // After closing, the delete button's Tag holds "*".
    EXPECT_EQ(gui::tag(lista->ui->Apaga), "*");
    lista->Form_Activate();  // guarded: the closed list does not reload
}

TEST_F(Listas, EachListPrintsItsRows)
{
    empresa(1, "Açúcar União");
    empresa(2, "O'Brien Tintas");
    jornada(1, "Comercial");
    funcionario(10, "José da Silva", 1, 1);
    db().Execute("Update Funcionarios Set Salario_Mensal = 2200, Carga_Horaria_Mensal = 220, Salario_Hora = 10 "
                 "Where Cod_Funcionario = 10;");
    feriado(7, "Aniversário da Cidade", "25/01/2013");
    const struct {
        const char* janela;
        const char* modelo;
        const char* titulo;
        QStringList linhas;  // what the printed rows hold, blanks squeezed
    } casos[] = {
        {"Empresas", "Empresas.rpt", "Cadastro de Empresas", {"1 Açúcar União", "2 O'Brien Tintas"}},
        {"Jornadas", "Jornadas.rpt", "Jornadas de Trabalho", {"1 Comercial 40,00 8,00"}},
        {"Funcionarios", "Funcionarios.rpt", "Cadastro de Funcionários",
         {"10 José da Silva 2.200,00 220 10,00 Açúcar União"}},
        {"Feriad", "Feriados.rpt", "Cadastro de Feriados", {"7 25/01/2013 Aniversário da Cidade SP São Paulo"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        // The report layout file is copied into the program folder before the list prints.
        testing_support::ProgramFolder::copyFromBuild(c.modelo, program.path());
        // The capture is created before the click so that the printed document is collected in it.
        report::Capture capture;
        auto lista = abre(c.janela);
        lista->ui->Imprime->click();
        // A successful print shows no message box. Any text that does appear is written out in the
        // failure message.
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join("|").toStdString();
        ASSERT_EQ(capture.documents().size(), 1u);
        EXPECT_EQ(capture.documents()[0].title, QString::fromUtf8(c.titulo));
        const QString pdf = program.file(QStringLiteral("lista.pdf"));
        // The captured document is written to a PDF, and its text lines are read back to check
        // what was printed.
        ASSERT_TRUE(report::writePdf(capture.documents()[0], pdf));
        QStringList texto;
        for (const QString& linha : testing_support::pdfLines(pdf))
            texto << linha.simplified();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.titulo))) << texto.join("|").toStdString();
        for (const QString& linha : c.linhas)
            EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << " in " << texto.join("|").toStdString();
        // The busy cursor must be gone once printing ends.
        EXPECT_FALSE(gui::hourglassShown());
    }
}

// Every column of a grid shows without the scroll bar, its heading whole
// (on one or two lines) and, but for the names, every value whole.
void cabeNaJanela(QTableView* grade)
{
    // The window is shown and pending events are processed so the grid lays out and sizes its
    // columns before anything is measured.
    grade->window()->show();
    QApplication::processEvents();
    // A maximum of 0 means the horizontal scroll bar has nothing to scroll, so every column fits
    // in the window.
    EXPECT_EQ(grade->horizontalScrollBar()->maximum(), 0);
    // Headings are measured in bold, the widest form they can take in the header.
    QFont negrito = grade->horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics titulo(negrito);
    const QFontMetrics celula(grade->font());
    const QAbstractItemModel* modelo = grade->model();
    for (int c = 0; c < modelo->columnCount(); ++c) {
        // A heading may be split over two lines by '\n', and each line must fit on its own, with
        // an 8-pixel margin.
        for (const QString& linha : modelo->headerData(c, Qt::Horizontal).toString().split('\n'))
            EXPECT_LE(titulo.horizontalAdvance(linha) + 8, grade->columnWidth(c)) << linha.toStdString();
        for (int r = 0; r < modelo->rowCount(); ++r) {
            const QModelIndex indice = modelo->index(r, c);
            // Left-aligned cells are the name columns, which may be cut off. Every other value
            // must fit whole.
            if (indice.data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft)
                continue;  // a name may be cut; its tooltip shows it whole
            const QString texto = indice.data().toString();
            EXPECT_LE(celula.horizontalAdvance(texto) + 8, grade->columnWidth(c)) << texto.toStdString();
        }
    }
}

TEST_F(Listas, EveryColumnFitsItsWindow)
{
    // The long texts and the large numbers set up below are the widest values each column has to
    // hold.
    const QString longo = QStringLiteral("Comércio de Materiais de Construção Ltda");  // 40 characters
    empresa(1, longo);
    jornada(1, "Comercial Sábado 4h");
    db().Execute("Update Jornadas Set CargaSemanal = 166.25, CargaDiaria1 = 10.75, CargaDiaria7 = 12.5, "
                 "CargaDiaria3 = 23.98, CargaDiaria4 = 8.33, CargaDiaria5 = 8.33, CargaDiaria6 = 8.33;");
    funcionario(1, "MARIA APARECIDA DOS SANTOS FERREIRA LIMA", 1, 1);
    funcionario(2, "Bruno", 1, 1);
    // A nine-digit salary and a six-digit hourly rate give the widest money texts.
    db().Execute("Update Funcionarios Set Salario_Mensal = 123456789.12, Carga_Horaria_Mensal = 220, "
                 "Salario_Hora = 561167.22 Where Cod_Funcionario = 1;");
    // A five-digit code and a long description give the widest holiday row.
    feriado(99999, "Aniversário da Cidade de São José dos Campos", "27/07/2013");
    for (const char* nome : {"Empresas", "Jornadas", "Funcionarios", "Feriad"}) {
        SCOPED_TRACE(nome);
        auto lista = abre(nome);
        cabeNaJanela(lista->ui->TDBGridS1);
    }
    // The rule grids of the company editor.
    regraNoturna(1, "01/2013");
    regraHE(1, "01/2013");
    Empresas1 editor;
    // The code in Cod_Empresa's Tag makes the editor open company 1, which has the two rules
    // created above.
    gui::setTag(editor.ui->Cod_Empresa, "1");
    editor.Form_Activate();
    for (QTableView* grade : {editor.ui->NOT_TDBGrid, editor.ui->HE_TDBGrid}) {
        SCOPED_TRACE(grade->objectName().toStdString());
        // Each rule grid sits on its own tab. Switching to that tab makes the grid visible before
        // it is measured.
        editor.ui->SSTab->setCurrentWidget(grade->parentWidget());
        cabeNaJanela(grade);
    }
}

TEST_F(Listas, TheCompanyListOpensItsEditorAndSelectsTheRowAfterwards)
{
    empresa(1, "Alfa");
    empresa(2, "Beta");
    empresa(3, "Gama");
    auto lista = abre("Empresas");
    // MoveFirst followed by Move(1) selects the second row, Beta, whose code is 2.
    lista->registros().MoveFirst();
    lista->registros().Move(1);

    // Open: the editor gets the code in its code box's Tag; the saved row is selected again.
    QString tagVisto;
    // The button click below blocks while the modal editor runs. This timer runs inside that
    // editor's event loop and drives the editor.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<Empresas1*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        tagVisto = gui::tag(editor->ui->Cod_Empresa);
        // Renaming Beta to Zeta moves it to the end of the name order. The row it moves to is then
        // checked to be the selected one.
        editor->ui->Descricao->setText("Zeta");
        editor->ui->Grava->click();
    });
    lista->ui->Modifica->click();
    EXPECT_EQ(tagVisto, "2");
    EXPECT_EQ(colunaGrade(*lista, 1), (QStringList{"Alfa", "Gama", "Zeta"}));
    EXPECT_EQ(atual(*lista), "2");
    // The saved company is now at grid row 2, and both the recordset and the grid point to it.
    EXPECT_EQ(lista->ui->TDBGridS1->currentIndex().row(), 2);

    // Add: a fresh editor with an empty Tag; the first row afterwards.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<Empresas1*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        tagVisto = gui::tag(editor->ui->Cod_Empresa);
        editor->ui->Descricao->setText("Delta");
        editor->ui->Cbo_Estado->setCurrentIndex(editor->ui->Cbo_Estado->findText("SP"));
        editor->ui->Cbo_Municipio->setCurrentIndex(0);
        editor->ui->Grava->click();
    });
    lista->ui->Inclui->click();
    // An empty Tag tells the editor it is creating a new company.
    EXPECT_EQ(tagVisto, "");
    EXPECT_EQ(colunaGrade(*lista, 1), (QStringList{"Alfa", "Delta", "Gama", "Zeta"}));
    // After an add, the list selects its first row rather than the new company.
    EXPECT_EQ(atual(*lista), "1");
    // With codes 1 to 3 already taken, the new company is stored as code 4.
    EXPECT_EQ(db().scalar("Select Cod_Empresa From Empresas Where Descricao = 'Delta';").toInt(), 4);
    // The busy cursor must be cleared after the editor closes.
    EXPECT_FALSE(gui::hourglassShown());
}

}  // namespace
