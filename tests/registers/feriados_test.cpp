// The holiday editor: its checks, the scopes and what each stores, the
// built-in dates, and the tick of the list's RecalcularBH.
#include "registers/Feriados.h"
#include "tests/registers/Editores.h"
#include "timecard/MontaFeriados.h"
#include "ui_Feriados.h"

#include <QCheckBox>
#include <QDialog>

#include <functional>

namespace {

using FeriadosTest = testing_support::Editores;

// The holiday list as the editor sees it: its parent with a hidden RecalcularBH.
struct Lista {
    // The editor's parent carries a check box named RecalcularBH, which a successful save ticks;
    // it is hidden as the list's is.
    Lista()
    {
        recalcular->setObjectName("RecalcularBH");
        recalcular->hide();
    }
    // Declared first so it exists before recalcular is created with it as parent; the dialog then
    // owns and deletes the check box.
    QDialog janela;
    QCheckBox* recalcular = new QCheckBox(&janela);
};

TEST_F(FeriadosTest, RefusalsInOrder)
{
    // Holiday 4 exists, so the editor offers code 5 and a typed 4 collides.
    feriado(4, "Existente", "20/11/2013");
    const struct {
        const char* nome;
        std::function<void(Ui::Feriados*)> muda;
        QString mensagem;
        const char* foco;  // "" when the focus stays
    } casos[] = {
        {"code", [](auto* ui) { ui->Cod_Feriado->setText("a"); },
         "Código do Feriado Inválido. Utilize somente Números para o Código !", "Cod_Feriado"},
        {"code zero", [](auto* ui) { ui->Cod_Feriado->setText("0"); },
         "Código do Feriado Não Pode ser igual a zero ...", "Cod_Feriado"},
        {"name", [](auto* ui) { ui->Descricao->clear(); }, "Descrição do Feriado Inválida !", "Descricao"},
        {"29/02 of a common year", [](auto* ui) { ui->Data->setText("29/02/2013"); }, "Data Inválida.", "Data"},
        {"not a date", [](auto* ui) { ui->Data->setText("5/3/2014"); }, "Data Inválida.", "Data"},
        {"no scope", [](auto* ui) { ui->Municipal->setAutoExclusive(false), ui->Municipal->setChecked(false); },
         "Selecione a abrangência do feriado.", ""},
        {"state", [](auto* ui) { ui->Estadual->setChecked(true), ui->Cbo_Estado->setCurrentIndex(-1); },
         "Selecione o Estado Brasileiro", "Cbo_Estado"},
        {"municipality", [](auto* ui) { ui->Cbo_Municipio->setCurrentIndex(-1); }, "Selecione o Município do Feriado",
         "Cbo_Municipio"},
        {"Christmas typed short", [](auto* ui) { ui->Data->setText("251213"); },
         "Este Feriado já está sendo considerado pelo sistema.", ""},
        {"Independence day, fixed", [](auto* ui) { ui->Data->setText("070913"), ui->Fixo->setChecked(true); },
         "Este Feriado já está sendo considerado pelo sistema.", ""},
        {"code taken", [](auto* ui) { ui->Cod_Feriado->setText("4"); },
         "Já Existe um Feriado cadastrado com este código !", "Cod_Feriado"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        script.clear();
        Lista lista;
        Feriados janela(&lista.janela);
        mostra(&janela);
        auto* ui = janela.ui;
        EXPECT_EQ(ui->Cod_Feriado->text(), "5");
        // A valid municipal holiday in São Paulo is filled first, so each case breaks one thing
        // and its message shows which check comes first.
        ui->Descricao->setText("Aniversário");
        ui->Data->setText("25/01/2013");
        ui->Municipal->setChecked(true);
        ui->Cbo_Estado->setCurrentIndex(ui->Cbo_Estado->findText("SP"));
        ui->Cbo_Municipio->setCurrentIndex(ui->Cbo_Municipio->findText("São Paulo"));
        ui->Sai->setFocus();
        // The 'no scope' case turns off Municipal's auto-exclusivity first, since Qt ignores
        // setChecked(false) on the checked button of an auto-exclusive group.
        caso.muda(ui);
        ui->Grava->click();
        ASSERT_EQ(script.texts(), QStringList{caso.mensagem});
        EXPECT_EQ(script.shown()[0].title, "Atenção");
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Information);
        // An empty foco expects the focus on Grava, not on Sai where it was put before the save.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), *caso.foco ? caso.foco : "Grava");
        EXPECT_TRUE(janela.isVisible());
        // A refusal keeps the window open, leaves the list's box unticked and writes nothing: only
        // holiday 4 remains.
        EXPECT_FALSE(lista.recalcular->isChecked());
        EXPECT_EQ(valor("Select Count(*) From Feriados").toInt(), 1);
    }
}

TEST_F(FeriadosTest, ScopesAndWhatTheyStore)
{
    const struct {
        const char* nome;
        // Pointer to the Ui member holding the scope's radio button, applied with ->* below.
        QRadioButton* Ui::Feriados::*opcao;
        bool estado;     // Cbo_Estado enabled
        bool municipio;  // Cbo_Municipio enabled
        QVariant codUF;
        const char* uf;
        QVariant codMunicipio;
        const char* municipio_;
    } casos[] = {
        {"national", &Ui::Feriados::Nacional, false, false, QVariant(), "", QVariant(), ""},
        {"state", &Ui::Feriados::Estadual, true, false, 35, "SP", QVariant(), ""},
        {"municipal", &Ui::Feriados::Municipal, true, true, 35, "SP", 3509502, "Campinas"},
    };
    int codigo = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lista lista;
        Feriados janela(&lista.janela);
        mostra(&janela);
        auto* ui = janela.ui;
        EXPECT_TRUE(ui->Cbo_Estado->isEnabled());  // before a scope is chosen
        EXPECT_TRUE(ui->Cbo_Municipio->isEnabled());
        // A place chosen first stays chosen whatever the scope.
        ui->Cbo_Estado->setCurrentIndex(ui->Cbo_Estado->findText("SP"));
        // With SP chosen the municipality box holds two entries, Campinas among them.
        ASSERT_EQ(ui->Cbo_Municipio->count(), 2);
        ui->Cbo_Municipio->setCurrentIndex(ui->Cbo_Municipio->findText("Campinas"));
        (ui->*caso.opcao)->setChecked(true);
        EXPECT_EQ(ui->Cbo_Estado->isEnabled(), caso.estado);
        EXPECT_EQ(ui->Lbl_Estado->isEnabled(), caso.estado);
        EXPECT_EQ(ui->Cbo_Municipio->isEnabled(), caso.municipio);
        EXPECT_EQ(ui->Lbl_Municipio->isEnabled(), caso.municipio);
        EXPECT_EQ(ui->Cbo_Municipio->currentText(), "Campinas");

        ui->Descricao->setText("Feriado");
        // Typed through textEdited and left for Fixo, the two-digit year 14 comes back as 2014.
        digita(ui->Data, "05/03/14", ui->Fixo);
        EXPECT_EQ(ui->Data->text(), "05/03/2014");
        // No to the question of another holiday closes the editor.
        script.answer(gui::Answer::No);
        ui->Grava->click();
        EXPECT_FALSE(janela.isVisible());
        EXPECT_TRUE(lista.recalcular->isChecked());
        // The table starts empty, so the three saves take codes 1, 2 and 3.
        codigo = codigo + 1;

        dao::Recordset linha = BancoDados.OpenRecordset("Select * From Feriados Where Cod_Feriado = ?", {codigo},
                                                        dao::RecordsetType::Snapshot);
        ASSERT_FALSE(linha.IsEOF());
        EXPECT_EQ(linha.Fields("Data").toString(), "05/03/2014");
        EXPECT_EQ(linha.Fields("Nacional").toBool(), caso.opcao == &Ui::Feriados::Nacional);
        EXPECT_EQ(linha.Fields("Estadual").toBool(), caso.opcao == &Ui::Feriados::Estadual);
        EXPECT_EQ(linha.Fields("Municipal").toBool(), caso.opcao == &Ui::Feriados::Municipal);
        // A national holiday stores null codes but an empty, non-null UF; a state one adds only
        // SP's 35; a municipal one also stores Campinas's 3509502.
        EXPECT_EQ(linha.Fields("Cod_UF"), caso.codUF);
        EXPECT_EQ(linha.Fields("UF").toString(), caso.uf);
        EXPECT_FALSE(linha.Fields("UF").isNull());
        EXPECT_EQ(linha.Fields("Cod_Municipio"), caso.codMunicipio);
        EXPECT_EQ(linha.Fields("Municipio").toString(), caso.municipio_);
    }

    // Altering the municipal one loads its scope and place.
    Feriados janela;
    // Code 3 is the municipal holiday saved last; this window has no Lista parent.
    gui::setTag(janela.ui->Cod_Feriado, "3");
    mostra(&janela);
    EXPECT_EQ(janela.windowTitle(), "Alteração de Feriado");
    EXPECT_TRUE(janela.ui->Municipal->isChecked());
    EXPECT_EQ(janela.ui->Cbo_Estado->currentText(), "SP");
    EXPECT_EQ(janela.ui->Cbo_Municipio->currentText(), "Campinas");
    EXPECT_TRUE(janela.ui->Cod_Feriado->isEnabled());
}

TEST_F(FeriadosTest, OneAfterAnotherKeepsScopeAndPlace)
{
    Lista lista;
    Feriados janela(&lista.janela);
    mostra(&janela);
    auto* ui = janela.ui;
    EXPECT_EQ(janela.windowTitle(), "Inclusão de Feriado");
    EXPECT_EQ(ui->Cod_Feriado->text(), "1");
    ui->Descricao->setText("Consciência Negra");
    ui->Data->setText("20/11/2013");
    ui->Fixo->setChecked(true);
    ui->Estadual->setChecked(true);
    ui->Cbo_Estado->setCurrentIndex(ui->Cbo_Estado->findText("RJ"));
    script.answer(gui::Answer::Yes);
    ui->Grava->click();
    // Yes to this question keeps the window open for the next holiday.
    ASSERT_EQ(script.texts(), QStringList{"Deseja cadastrar outro ?"});
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Question);
    EXPECT_EQ(script.shown()[0].title, "Inclusões");
    EXPECT_TRUE(janela.isVisible());
    // The next code is offered, and name and date are emptied for the second holiday.
    EXPECT_EQ(ui->Cod_Feriado->text(), "2");
    EXPECT_EQ(ui->Descricao->text(), "");
    EXPECT_EQ(ui->Data->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), ui->Descricao);

    // Good Friday is accepted although the calendar counts it too.
    script.clear();
    ui->Descricao->setText("Sexta-feira Santa");
    ui->Data->setText("29/03/2013");
    script.answer(gui::Answer::No);
    ui->Grava->click();
    EXPECT_FALSE(janela.isVisible());
    // Two fixed state holidays of RJ (33) show the second save kept the scope, state and Fixo of
    // the first.
    EXPECT_EQ(valor("Select Count(*) From Feriados Where Estadual = 1 And Cod_UF = 33 And Fixo = 1").toInt(), 2);
}

TEST_F(FeriadosTest, AlteredCodeMustBeFree)
{
    feriado(4, "Existente", "20/11/2013");
    feriado(6, "Existente", "09/07/2013");
    // Both passes open holiday 4: 6 is taken and refused, while 8 is free and moves holiday 4
    // there, leaving codes 6 and 8.
    for (const char* novo : {"6", "8"}) {
        SCOPED_TRACE(novo);
        script.clear();
        Lista lista;
        Feriados janela(&lista.janela);
        gui::setTag(janela.ui->Cod_Feriado, "4");
        mostra(&janela);
        EXPECT_TRUE(janela.ui->Municipal->isChecked());
        EXPECT_EQ(janela.ui->Cbo_Municipio->currentText(), "São Paulo");
        janela.ui->Cod_Feriado->setText(novo);
        janela.ui->Grava->click();
        if (QString(novo) == "6") {
            EXPECT_EQ(script.texts(), QStringList{"Já Existe um Feriado cadastrado com este código !"});
            EXPECT_EQ(valor("Select Data From Feriados Where Cod_Feriado = 6").toString(), "09/07/2013");
            EXPECT_FALSE(lista.recalcular->isChecked());
        } else {
            EXPECT_TRUE(script.texts().isEmpty());  // no question when altering
            EXPECT_FALSE(janela.isVisible());
            EXPECT_TRUE(lista.recalcular->isChecked());
        }
    }
    EXPECT_EQ(valor("Select Group_Concat(Cod_Feriado) From (Select Cod_Feriado From Feriados Order By 1)").toString(),
              "6,8");
}

TEST_F(FeriadosTest, FixedLeapDayCountsInLeapYearsOnly)
{
    Lista lista;
    Feriados janela(&lista.janela);
    mostra(&janela);
    janela.ui->Descricao->setText("Bissexto");
    janela.ui->Data->setText("29/02/2012");
    janela.ui->Fixo->setChecked(true);
    janela.ui->Nacional->setChecked(true);
    script.answer(gui::Answer::No);
    janela.ui->Grava->click();
    EXPECT_EQ(valor("Select Data From Feriados").toString(), "29/02/2012");

    // 35 and 3550308 are the state and municipality of company Alfa in the fixture; the fixed
    // 29/02 appears in the leap year 2016.
    EXPECT_TRUE(MontaFeriados("2016", 35, 3550308).contains("29/02/2016"));
    const QStringList comum = MontaFeriados("2013", 35, 3550308);
    EXPECT_EQ(comum.size(), 11);  // the eight days, Good Friday, Corpus Christi and the end mark
    EXPECT_FALSE(comum.contains("29/02/2013"));
}

TEST_F(FeriadosTest, MissingHolidayClosesTheWindow)
{
    Feriados janela;
    gui::setTag(janela.ui->Cod_Feriado, "9");
    // Showing the window loads code 9, which does not exist, so the error comes at once.
    janela.show();
    ASSERT_EQ(script.texts(), QStringList{"Feriado Não Encontrado !"});
    EXPECT_EQ(script.shown()[0].title, "ERRO");
    // The window closes later, through the event loop, so the test waits up to about one second
    // for it.
    for (int i = 0; i < 100 && janela.isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(janela.isVisible());
}

}  // namespace
