// The company editor: its checks in order, the copies of the name, the rules
// made before the company exists, and what the user typed.
#include "platform/ui/Windows.h"
#include "registers/Empresas1.h"
#include "registers/Empresas2.h"
#include "registers/EditorRegra.h"
#include "tests/registers/Cadastros.h"
#include "ui_Empresas1.h"
#include "ui_Empresas2.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace {

using testing_support::Cadastros;

// Adds helpers that drive the modal rule editor Empresas2 from inside an Empresas1, and one that
// fills the fields every company save requires.
class Empresas1Test : public Cadastros {
protected:
    // Runs `acao` (which opens a rule editor modally) and, inside the editor,
    // `naJanela`.
    static void naRegra(const std::function<void()>& acao, const std::function<void(Empresas2&)>& naJanela)
    {
        // Set inside the timer's lambda; if the assertion on the window fails it returns from the
        // lambda only, and visto stays false for the check at the end.
        bool visto = false;
        // A zero-delay timer fires only once an event loop spins, which happens inside the modal
        // loop that acao() starts; running naJanela directly would come too late, as acao() blocks
        // until the rule editor closes.
        QTimer::singleShot(0, [&] {
            auto* janela = qobject_cast<Empresas2*>(QApplication::activeModalWidget());
            ASSERT_NE(janela, nullptr);
            visto = true;
            naJanela(*janela);
            // Closes the editor with Abandona when naJanela left it open, so the modal loop ends
            // and acao() returns.
            if (janela->isVisible())
                janela->ui->Abandona->click();
        });
        acao();
        EXPECT_TRUE(visto);
    }
    // A night-work rule saved in the editor for start month `mes`.
    void gravaRegra(Empresas1& editor, const char* mes)
    {
        naRegra([&] { editor.ui->NOT_Novo->click(); },
                [&](Empresas2& regra) {
                    // The start month is picked by its displayed text, such as 03/2012.
                    regra.ui->Cbo_Validade->setCurrentIndex(regra.ui->Cbo_Validade->findText(mes));
                    // The Yes is queued before the click because the save asks for it while it
                    // runs.
                    script.answer(gui::Answer::Yes);
                    regra.ui->Grava->click();
                });
    }
    static void preenche(Empresas1& editor, const QString& nome, const char* uf = "SP",
                         const char* municipio = "Campinas")
    {
        editor.ui->Descricao->setText(nome);
        editor.ui->Cbo_Estado->setCurrentIndex(editor.ui->Cbo_Estado->findText(uf));
        // Searched by UTF-8 text, as municipality names such as São Paulo carry accents.
        editor.ui->Cbo_Municipio->setCurrentIndex(editor.ui->Cbo_Municipio->findText(QString::fromUtf8(municipio)));
    }
};

// Each row breaks one field of an otherwise valid company, so the single message it expects shows
// which check runs first; codigoDepois is what the code box holds after the attempt.
TEST_F(Empresas1Test, SaveChecksRunInOrder)
{
    empresa(1, "Alfa");
    const QString invalido = QStringLiteral("Código da Empresa Inválido. Utilize apenas Números para o Código !");
    const struct {
        const char* codigo;
        const char* nome;
        const char* uf;
        const char* municipio;
        int feriados;
        QString mensagem;  // "" when saved
        const char* codigoDepois;
    } casos[] = {
        {"9999999", "Nova", "SP", "Campinas", 0,
         "Código da Empresa Inválido! Código reservado para uso interno do sistema.", "9999999"},
        {"12a", "Nova", "SP", "Campinas", 0, invalido, "12a"},
        {"1e3", "Nova", "SP", "Campinas", 0, invalido, "1e3"},
        {"100000", "Nova", "SP", "Campinas", 0, invalido, "100000"},
        {"0", "Nova", "SP", "Campinas", 0, "Código da Empresa Não Pode ser igual a zero ...", "0"},
        {" -7 ", "  ", "SP", "Campinas", 0, "Nome da Empresa Inválido !", "7"},
        {"12.9", "Nova", "SP", "Campinas", 0, invalido, "12.9"},
        {"12,0", "Nova", "SP", "Campinas", 0, invalido, "12,0"},
        {"12", "Nova", "", "", 0, "Selecione o Estado Brasileiro da Empresa.", "12"},
        {"12", "Nova", "SP", "", 0, "Selecione o Município da Empresa", "12"},
        {"12", "Nova", "SP", "Campinas", -1, "Opção para considerar feriados com folga Inválida !", "12"},
        {"-1", "Nova", "SP", "Campinas", 0, "Já Existe uma Empresa cadastrada com este código !", "1"},
        {"12", " alfa ", "SP", "Campinas", 0, "Já Existe uma Empresa cadastrada com este nome !", "12"},
        {"-3", "O'Neil Tintas", "RJ", "Rio de Janeiro", 1, "", "3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        script.clear();
        // A fresh editor per case, with script cleared above, so texts() holds only this case's
        // message.
        Empresas1 editor;
        editor.Form_Activate();
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Inclusão de Empresa"));
        // The code offered is one past the company 1 seeded above.
        EXPECT_EQ(editor.ui->Cod_Empresa->text(), "2");
        editor.ui->Cod_Empresa->setText(c.codigo);
        preenche(editor, QString::fromUtf8(c.nome), c.uf, c.municipio);
        editor.ui->Cbo_Considera_Feriados->setCurrentIndex(c.feriados);
        editor.ui->Grava->click();
        // The save rewrites the box first: ' -7 ' becomes '7' before the blank name is refused,
        // and '-1' becomes '1', which then collides with company 1; refused formats such as '12.9'
        // stay as typed.
        EXPECT_EQ(editor.ui->Cod_Empresa->text(), c.codigoDepois);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(script.texts(), QStringList{c.mensagem});
            EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));
            // A refused save leaves only the seeded Alfa.
            EXPECT_EQ(conta("Select count(*) From Empresas;"), 1);
            continue;
        }
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        // Only the last case saves: '-3' is stored as code 3, the apostrophe in the name survives,
        // and combo index 1 stores Considera_Feriados as false.
        dao::Recordset nova = db().OpenRecordset("Select * From Empresas Where Cod_Empresa = 3;", {},
                                                 dao::RecordsetType::Snapshot);
        ASSERT_FALSE(nova.IsEOF());
        EXPECT_EQ(nova.Fields("Descricao").toString(), "O'Neil Tintas");
        EXPECT_EQ(nova.Fields("Considera_Feriados").toBool(), false);
        EXPECT_EQ(nova.Fields("Cod_UF").toLongLong(), 33);
        EXPECT_EQ(nova.Fields("UF").toString(), "RJ");
        EXPECT_EQ(nova.Fields("Cod_Municipio").toLongLong(), 3304557);
        EXPECT_EQ(nova.Fields("Municipio").toString(), "Rio de Janeiro");
    }
}

TEST_F(Empresas1Test, ACodeTakenByAnotherWorkstationMeanwhileIsRefused)
{
    // The table is empty, so the editor offers code 1.
    Empresas1 editor;
    editor.Form_Activate();
    ASSERT_EQ(editor.ui->Cod_Empresa->text(), "1");
    {
        // A second connection inserts code 1 after the editor offered it, and the block closes it
        // before the save; the refusal shows the duplicate check reads the table at save time.
        dao::Database outra = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
        outra.Execute("Insert Into Empresas (Cod_Empresa, Descricao, Considera_Feriados) Values (1, 'Outra', 0);");
    }
    preenche(editor, "Nova");
    editor.ui->Grava->click();
    EXPECT_EQ(script.texts(), QStringList{"Já Existe uma Empresa cadastrada com este código !"});
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(coluna("Select Descricao From Empresas;"), QVariantList{"Outra"});
}

TEST_F(Empresas1Test, ANewCompanyTakesOnlyTheRulesMadeInItsOwnWindow)
{
    // Left under the provisional code by a creation elsewhere.
    const qint64 alheia = regraNoturna(CodigoEmpresaProvisorio, "01/2013");

    Empresas1 editor;
    editor.Form_Activate();
    // Until the company exists its rules are keyed by CodigoEmpresaProvisorio, yet the grid starts
    // empty although alheia sits under that key: it lists only the rules this window made.
    EXPECT_EQ(editor.ChaveRegras(), CodigoEmpresaProvisorio);
    EXPECT_EQ(editor.Data_NOT.RecordCount(), 0);
    EXPECT_FALSE(editor.ui->NOT_Abrir->isEnabled());

    preenche(editor, "Nova");
    gravaRegra(editor, "01/2013");  // the other creation's month does not count
    gravaRegra(editor, "03/2012");
    ASSERT_EQ(editor.RegrasProvisoriasNOT().size(), 2);
    EXPECT_EQ(editor.Data_NOT.RecordCount(), 2);
    EXPECT_EQ(editor.Data_NOT.Fields("Inicio_Validade").toString(), "03/2012");  // by year, then month
    EXPECT_TRUE(editor.ui->NOT_Abrir->isEnabled());
    EXPECT_EQ(editor.ui->Descricao->text(), "Nova");  // kept across the rule editor

    // No employee exists, and neither the rule saves nor the company save add anyone to
    // recalculados.
    EXPECT_TRUE(recalculados.isEmpty());
    // On save the company takes code 1 and both drafts move to it in ID order, while alheia stays
    // under the provisional code.
    editor.ui->Grava->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(recalculados.isEmpty());
    EXPECT_EQ(coluna("Select Inicio_Validade From Adicionais_NOT Where Cod_Empresa = 1 Order By ID;"),
              (QVariantList{"01/2013", "03/2012"}));
    EXPECT_EQ(coluna("Select ID From Adicionais_NOT Where Cod_Empresa = ?;", {CodigoEmpresaProvisorio}),
              QVariantList{alheia});
}

TEST_F(Empresas1Test, AbandoningANewCompanyDeletesItsDraftRules)
{
    // An overtime rule left by another creation, which the cleanup must spare.
    const qint64 alheia = regraHE(CodigoEmpresaProvisorio, "01/2013");
    {
        Empresas1 editor;
        editor.Form_Activate();
        gravaRegra(editor, "05/2013");
        EXPECT_EQ(conta("Select count(*) From Adicionais_NOT;"), 1);
        editor.ui->Sai->click();
    }
    // Read after the editor's scope has ended: its night-work draft is gone, the other creation's
    // overtime rule stays, and no company was written.
    EXPECT_EQ(conta("Select count(*) From Adicionais_NOT;"), 0);
    EXPECT_EQ(coluna("Select ID From Adicionais_HE;"), QVariantList{alheia});
    EXPECT_EQ(conta("Select count(*) From Empresas;"), 0);
}

TEST_F(Empresas1Test, DeletingADraftRuleOfANewCompany)
{
    Empresas1 editor;
    editor.Form_Activate();
    gravaRegra(editor, "05/2013");
    gravaRegra(editor, "06/2013");
    script.clear();
    script.answer(gui::Answer::Yes);
    // With two drafts, the Yes removes 05/2013 and keeps 06/2013, both in the table and in
    // RegrasProvisoriasNOT.
    editor.ui->NOT_Apagar->click();
    EXPECT_EQ(script.texts(), QStringList{"Deseja mesmo Apagar esta Regra?\r\rTodos os registros de ponto que "
                                          "porventura tenham utilizado os parâmetros que você deseja deletar serão "
                                          "RECALCULADOS."});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção ! Regras para Trabalho Noturno"));
    // The question defaults to No, so only the Yes queued above lets the delete go through.
    EXPECT_EQ(script.shown()[0].defaultButton, gui::Answer::No);
    EXPECT_EQ(coluna("Select Inicio_Validade From Adicionais_NOT;"), QVariantList{"06/2013"});
    EXPECT_EQ(editor.RegrasProvisoriasNOT().size(), 1);
}

TEST_F(Empresas1Test, AlteringACompanyKeepsWhatWasTypedAndRefreshesTheEmployeesCopy)
{
    empresa(1, "Alfa", true, 35, 3550308);
    empresa(2, "Beta");
    funcionario(10, "Ana", 1);
    funcionario(11, "Beto", 1);
    funcionario(20, "Caio", 2);

    Empresas1 editor;
    // A code in the box's tag opens the editor on that company for alteration; without a tag it
    // creates one.
    gui::setTag(editor.ui->Cod_Empresa, "1");
    editor.Form_Activate();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Alteração de Empresa"));
    EXPECT_TRUE(editor.ui->Cod_Empresa->isReadOnly());
    EXPECT_EQ(editor.ui->Cbo_Municipio->currentText(), QStringLiteral("São Paulo"));
    EXPECT_EQ(editor.ui->Cbo_Considera_Feriados->currentText(), QStringLiteral("Sim"));

    editor.ui->Descricao->setText("Beta");  // another company's name is accepted on a rename
    gravaRegra(editor, "01/2014");
    EXPECT_EQ(editor.ui->Descricao->text(), "Beta");
    // In alteration the rule is stored under company 1 itself, not under the provisional key.
    EXPECT_EQ(coluna("Select Cod_Empresa From Adicionais_NOT;"), QVariantList{1});
    // A rule saved recalculates the company's employees at once, by name.
    EXPECT_EQ(recalculados, (QList<int>{10, 11}));
    // The rule grids only show rows.
    EXPECT_EQ(editor.ui->NOT_TDBGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(editor.ui->NOT_TDBGrid->model()->flags(editor.ui->NOT_TDBGrid->model()->index(0, 0)) &
                 Qt::ItemIsEditable);

    script.clear();
    editor.ui->Grava->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // A rename alone neither sets RecalcularAoSair nor shows a message.
    EXPECT_FALSE(editor.RecalcularAoSair);
    EXPECT_TRUE(script.texts().isEmpty());
    // The copy of the company name in Funcionarios reads Beta for all three employees once company
    // 1 is renamed.
    EXPECT_EQ(coluna("Select Empresa From Funcionarios Order By Cod_Funcionario;"),
              (QVariantList{"Beta", "Beta", "Beta"}));
    EXPECT_EQ(recalculados, (QList<int>{10, 11}));  // a rename recalculates nothing
}

TEST_F(Empresas1Test, DeletingARuleOfAnExistingCompanyRecalculatesItsEmployees)
{
    empresa(1, "Alfa");
    funcionario(10, "Zélia", 1);
    funcionario(11, "Bia", 1);
    regraHE(1, "01/2013");
    // Of these two, the delete below removes 01/2012 and keeps 01/2013.
    regraHE(1, "01/2012");
    Empresas1 editor;
    gui::setTag(editor.ui->Cod_Empresa, "1");
    editor.Form_Activate();
    ASSERT_EQ(editor.Data_HE.RecordCount(), 2);
    script.answer(gui::Answer::Yes);
    editor.ui->ADIC_Apagar->click();
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção ! Regras para Adicional de Hora Extra"));
    EXPECT_EQ(coluna("Select Inicio_Validade From Adicionais_HE;"), QVariantList{"01/2013"});
    // Company 1's employees in order of name: Bia (11) before Zélia (10).
    EXPECT_EQ(recalculados, (QList<int>{11, 10}));
    EXPECT_EQ(gui::tag(&editor), "");
}

TEST_F(Empresas1Test, AChangeOfHolidayOptionOrPlaceMarksTheRecalculation)
{
    const struct {
        const char* nome;
        int feriados;
        const char* municipio;
        bool recalcula;
    } casos[] = {
        {"name only", 0, "São Paulo", false},
        {"holiday option", 1, "São Paulo", true},
        {"municipality", 0, "Campinas", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case rebuilds companies and employees, so one case's save does not feed the next.
        db().Execute("Delete From Empresas;");
        db().Execute("Delete From Funcionarios;");
        empresa(1, "Alfa", true, 35, 3550308);
        empresa(2, "Beta");
        funcionario(10, "Zeca", 1);
        funcionario(11, "Ana", 1);
        funcionario(12, "Bia", 2);
        // Zeca is inactive yet still recalculated, after Ana by name; Bia of company 2 never is.
        db().Execute("Update Funcionarios Set Ativo = 0 Where Cod_Funcionario = 10;");
        recalculados.clear();
        script.clear();
        Empresas1 editor;
        gui::setTag(editor.ui->Cod_Empresa, "1");
        editor.Form_Activate();
        editor.ui->Descricao->setText("Alfa Nova");
        editor.ui->Cbo_Considera_Feriados->setCurrentIndex(c.feriados);
        editor.ui->Cbo_Municipio->setCurrentIndex(editor.ui->Cbo_Municipio->findText(QString::fromUtf8(c.municipio)));
        editor.ui->Grava->click();
        // Only a change of holiday option or municipality sets the mark, shows the warning and
        // recalculates at once; the new name alone does none of these.
        EXPECT_EQ(editor.RecalcularAoSair, c.recalcula);
        EXPECT_EQ(script.texts(),
                  c.recalcula ? QStringList{"Devido a alteração realizada os cartões de ponto serão recalculados."}
                              : QStringList{});
        EXPECT_EQ(recalculados, (c.recalcula ? QList<int>{11, 10} : QList<int>{}));
    }
    // Opened again and abandoned: nothing.
    recalculados.clear();
    Empresas1 editor;
    gui::setTag(editor.ui->Cod_Empresa, "1");
    editor.Form_Activate();
    // The option changes, but the editor is then left with Sai instead of Grava.
    editor.ui->Cbo_Considera_Feriados->setCurrentIndex(1);
    editor.ui->Sai->click();
    EXPECT_TRUE(recalculados.isEmpty());
}

TEST_F(Empresas1Test, ACompanyThatIsGoneClosesTheEditor)
{
    Empresas1 editor;
    gui::setTag(editor.ui->Cod_Empresa, "5");
    // Setting -1 beforehand means the Rejected found at the end was set by the editor itself.
    editor.setResult(-1);
    editor.Form_Activate();
    EXPECT_EQ(script.texts(), QStringList{"Empresa Não Encontrada !"});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("ERRO"));
    // Lets whatever the editor queued on the event loop run before its result is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

}  // namespace
