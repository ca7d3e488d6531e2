// The night-work and overtime rule editors: checks, numbers typed, the
// start month refused twice, and where a rule is stored.
#include "platform/ui/Windows.h"
#include "registers/Empresas2.h"
#include "registers/Empresas3.h"
#include "tests/registers/Cadastros.h"
#include "ui_Empresas2.h"
#include "ui_Empresas3.h"

#include <QCoreApplication>

namespace {

using testing_support::Cadastros;

// Every test starts with company 1, "Alfa", already stored.
class Regras : public Cadastros {
protected:
    void SetUp() override
    {
        Cadastros::SetUp();
        empresa(1, "Alfa");
    }
};

// Selects a combo entry by its text; "" selects none.
void escolhe(QComboBox* lista, const char* texto)
{
    // An empty text gives index -1, so nothing is selected. A text the combo lacks also gives -1
    // through findText.
    lista->setCurrentIndex(*texto ? lista->findText(QString::fromUtf8(texto)) : -1);
}

// What each choice stores, written out: the stored rules keep their meaning
// whatever the order of the lists.
struct Gravado {
    // The number stored in Horario_Noturno or Base_da_Jornada for a choice. The codes restart at 0
    // in each list, so "Das 22:00 às 05:00" and "Diária" share code 0.
    int codigo;
    // The text stored next to the code. For the night-work times this is the choice without its
    // leading "Das ".
    QString descricao;
};
// Looks up what a combo choice stores, by comparing the exact text.
Gravado gravado(const char* escolha)
{
    const struct {
        const char* escolha;
        Gravado gravado;
    } escolhas[] = {
        {"Das 22:00 às 05:00", {0, "22:00 às 05:00"}},
        {"Das 20:00 às 04:00", {1, "20:00 às 04:00"}},
        {"Das 21:00 às 05:00", {2, "21:00 às 05:00"}},
        {"Diária", {0, "Diária"}},
        {"Semanal", {1, "Semanal"}},
        {"Mensal", {2, "Mensal"}},
    };
    for (const auto& e : escolhas) {
        if (qstrcmp(e.escolha, escolha) == 0)
            return e.gravado;
    }
    // A choice missing from the table fails the test and returns code -1, which no stored rule
    // holds.
    ADD_FAILURE() << escolha;
    return {-1, {}};
}

TEST_F(Regras, NightWorkRuleChecksInOrderAndStoresWholePercentages)
{
    const QString invalido = QStringLiteral("Percentual do adicional noturno Inválido!");
    // In each refused case one field is wrong and every field checked before it is valid. The
    // order of the cases therefore fixes the order of the checks: time, reduction, calculation,
    // percentage, start month.
    const struct {
        const char* horario;
        const char* reducao;
        const char* calcula;
        const char* percentual;
        const char* validade;
        QString mensagem;       // "" when stored
        // The expected Adic_Noturno value. It is null when the calculation is off with "0". " 7 "
        // is stored as 7 and "-99" as 99. Values that are not whole numbers, such as "7,9", "1e10"
        // and "100", are refused.
        QVariant armazenado;    // Adic_Noturno stored
    } casos[] = {
        {"", "Sim", "Sim", "20", "01/2013", "Horário da Jornada Noturna Inválido !", {}},
        {"Das 20:00 às 04:00", "", "Sim", "20", "01/2013", "Opção para Redução Ficta Inválida !", {}},
        {"Das 20:00 às 04:00", "Sim", "", "20", "01/2013",
         "Opção para o cálculo ou não do adicional noturno está Inválida !", {}},
        {"Das 20:00 às 04:00", "Sim", "Sim", "2a", "01/2013", invalido, {}},
        {"Das 20:00 às 04:00", "Sim", "Sim", "100", "01/2013", invalido, {}},
        {"Das 20:00 às 04:00", "Sim", "Sim", "1e10", "01/2013", invalido, {}},
        {"Das 20:00 às 04:00", "Sim", "Sim", "0", "01/2013", "Informe o Percentual do adicional noturno!", {}},
        {"Das 20:00 às 04:00", "Sim", "Não", "", "", "Data inicial para validade das informações Inválida !", {}},
        {"Das 20:00 às 04:00", "Sim", "Sim", "7,9", "01/2013", invalido, {}},
        {"Das 20:00 às 04:00", "Sim", "Sim", "7.5", "01/2013", invalido, {}},
        {"Das 20:00 às 04:00", "Não", "Sim", " 7 ", "01/2013", "", 7},
        {"Das 21:00 às 05:00", "Sim", "Não", "0", "02/2013", "", {}},
        {"Das 22:00 às 05:00", "Sim", "Sim", "-99", "12/2035", "", 99},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.percentual);
        // Each case starts with an empty rule table, so the single row read back belongs to that
        // case.
        db().Execute("Delete From Adicionais_NOT;");
        script.clear();
        Empresas2 janela;
        // Abandona's Tag carries the company code. With no rule ID in Grava's Tag, the window adds
        // a new rule, as its title confirms.
        gui::setTag(janela.ui->Abandona, "1");
        janela.Form_Activate();
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Inclusão de Regras"));
        escolhe(janela.ui->Cbo_Horario_Noturno, c.horario);
        escolhe(janela.ui->Cbo_Reducao_Ficta, c.reducao);
        escolhe(janela.ui->Cbo_Calcula_Adicional_Noturno, c.calcula);
        janela.ui->Adic_Noturno->setText(QString::fromUtf8(c.percentual));
        escolhe(janela.ui->Cbo_Validade, c.validade);
        // Only the cases that get stored reach the confirmation, so only they queue a Yes.
        if (c.mensagem.isEmpty())
            script.answer(gui::Answer::Yes);
        janela.ui->Grava->click();
        if (!c.mensagem.isEmpty()) {
            // A refused case shows exactly its one message, titled "Atenção", and stores nothing.
            EXPECT_EQ(script.texts(), QStringList{c.mensagem});
            EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));
            EXPECT_EQ(conta("Select count(*) From Adicionais_NOT;"), 0);
            continue;
        }
        EXPECT_EQ(script.texts(), QStringList{"Confirma os dados e o RECÁLCULO de todos os Cartões de Ponto?"});
        // A saved rule closes the window as Accepted.
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        dao::Recordset regra = db().OpenRecordset("Select * From Adicionais_NOT;", {}, dao::RecordsetType::Snapshot);
        ASSERT_FALSE(regra.IsEOF());
        EXPECT_EQ(regra.Fields("Cod_Empresa").toLongLong(), 1);
        EXPECT_EQ(regra.Fields("Adic_Noturno"), c.armazenado);
        EXPECT_EQ(regra.Fields("Inicio_Validade").toString(), QString::fromUtf8(c.validade));
        EXPECT_EQ(regra.Fields("Horario_Noturno"), QVariant(gravado(c.horario).codigo));
        // The description is stored as written, so a stored rule keeps its meaning even if the
        // combo entries are reordered.
        EXPECT_EQ(regra.Fields("Horario_Noturno_Descricao").toString(), gravado(c.horario).descricao);
        EXPECT_EQ(regra.Fields("Calcula_Reducao_Ficta").toBool(), QString::fromUtf8(c.reducao) == "Sim");
        EXPECT_EQ(regra.Fields("Calcula_Adicional_Noturno").toBool(), QString::fromUtf8(c.calcula) == "Sim");
    }
}

TEST_F(Regras, OvertimeRuleChecksInOrderAndStoresWholePercentages)
{
    const QString invalido = QStringLiteral("Percentual do Adicional de Hora Extra Inválido!");
    const QString todos = QStringLiteral("Informe todos os Percentuais de Hora Extra! Repita o mesmo percentual nos "
                                         "demais campos caso não houver mas não deixe em branco.");
    const struct {
        const char* calcula;
        const char* du2;
        const char* df2;
        const char* duAcima;
        const char* dfAcima;
        const char* base;
        const char* validade;
        QString mensagem;
        // The stored columns come in a different order from the inputs. The last case enters 50,
        // -75, 999 and 100 (DU to 2h, DF to 2h, DU above, DF above) and expects {50, 999, 75,
        // 100}: the sign is dropped and 999 is accepted, while 1000 is refused.
        QVariantList armazenados;  // DU até 2h, DU acima, DF até 2h, DF acima
    } casos[] = {
        {"", "50", "50", "50", "50", "Diária", "01/2013", "Opção para calcular ou não o adicional de H.Extra Inválida !", {}},
        {"Sim", "50", "x", "50", "50", "Diária", "01/2013", invalido, {}},
        {"Sim", "50", "50", "1000", "50", "Diária", "01/2013", invalido, {}},
        {"Sim", "50", "50", "50", "1e3", "Diária", "01/2013", invalido, {}},
        {"Sim", "50,5", "50", "50", "50", "Diária", "01/2013", invalido, {}},
        {"Sim", "50", "0", "50", "50", "Diária", "01/2013", todos, {}},
        {"Sim", "50", "50", "50", "", "Diária", "01/2013", todos, {}},
        {"Não", "", "", "", "", "", "01/2013", "Base de cálculo da Hora Extra Inválida !", {}},
        {"Não", "", "", "", "", "Semanal", "", "Data inicial para validade das informações Inválida !", {}},
        {"Não", "", "", "", "", "Mensal", "03/2014", "", {QVariant(), QVariant(), QVariant(), QVariant()}},
        {"Sim", "50", "-75", "999", "100", "Semanal", "01/2012", "", {50, 999, 75, 100}},
    };
    for (const auto& c : casos) {
        // The trace carries the message and the four typed percentages, since no single field
        // tells the cases apart.
        SCOPED_TRACE(c.mensagem.toStdString() + " " + c.du2 + c.df2 + c.duAcima + c.dfAcima);
        // Each case starts with an empty overtime table.
        db().Execute("Delete From Adicionais_HE;");
        script.clear();
        Empresas3 janela;
        gui::setTag(janela.ui->Abandona, "1");
        janela.Form_Activate();
        escolhe(janela.ui->Cbo_Calcula_Adicional_HE, c.calcula);
        janela.ui->Adic_DU_Ate2h->setText(QString::fromUtf8(c.du2));
        janela.ui->Adic_DF_Ate2h->setText(QString::fromUtf8(c.df2));
        janela.ui->Adic_DU_Acima->setText(QString::fromUtf8(c.duAcima));
        janela.ui->Adic_DF_Acima->setText(QString::fromUtf8(c.dfAcima));
        escolhe(janela.ui->Cbo_Base_da_Jornada, c.base);
        escolhe(janela.ui->Cbo_Validade, c.validade);
        if (c.mensagem.isEmpty())
            script.answer(gui::Answer::Yes);
        // With the calculation off, blank percentages are allowed. The base and then the start
        // month are still checked, and the four percentages are stored as null.
        janela.ui->Grava->click();
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(script.texts(), QStringList{c.mensagem});
            EXPECT_EQ(conta("Select count(*) From Adicionais_HE;"), 0);
            continue;
        }
        dao::Recordset regra = db().OpenRecordset("Select * From Adicionais_HE;", {}, dao::RecordsetType::Snapshot);
        ASSERT_FALSE(regra.IsEOF());
        EXPECT_EQ((QVariantList{regra.Fields("Adic_DU_Ate2h"), regra.Fields("Adic_DU_Acima"),
                                regra.Fields("Adic_DF_Ate2h"), regra.Fields("Adic_DF_Acima")}),
                  c.armazenados);
        EXPECT_EQ(regra.Fields("Calcula_Adicional_HE").toBool(), QString::fromUtf8(c.calcula) == "Sim");
        EXPECT_EQ(regra.Fields("Base_da_Jornada_Descricao").toString(), QString::fromUtf8(c.base));
        EXPECT_EQ(regra.Fields("Base_da_Jornada"), QVariant(gravado(c.base).codigo));
        EXPECT_EQ(regra.Fields("Inicio_Validade").toString(), QString::fromUtf8(c.validade));
    }
}

TEST_F(Regras, AStartMonthTheCompanyHasIsRefusedWhenAddingAndAcceptedWhenAltering)
{
    regraHE(1, "01/2013");
    // The ID of the 02/2013 rule is kept so that it can be opened for altering later.
    const qint64 outra = regraHE(1, "02/2013");
    regraHE(2, "03/2013");  // another company's month does not count
    funcionario(10, "Zeca", 1);
    funcionario(11, "Ana", 1);
    funcionario(20, "Bia", 2);

    // The month 01/2013 is already used by company 1. The month 03/2013 is used only by company 2,
    // so it is free for company 1.
    for (const char* mes : {"01/2013", "03/2013"}) {
        script.clear();
        Empresas3 janela;
        gui::setTag(janela.ui->Abandona, "1");
        janela.Form_Activate();
        escolhe(janela.ui->Cbo_Calcula_Adicional_HE, "Não");
        escolhe(janela.ui->Cbo_Validade, mes);
        script.answer(gui::Answer::Yes);
        janela.ui->Grava->click();
        // The duplicate month is refused after the Yes to the confirmation, and the window stays
        // open with result 0.
        if (QString(mes) == "01/2013") {
            EXPECT_EQ(script.texts(), (QStringList{"Confirma os dados e o RECÁLCULO de todos os Cartões de Ponto?",
                                                   "Já Existe uma Regra cadastrada para vigorar a partir dessa data !"}));
            EXPECT_EQ(janela.result(), 0);
        }
    }
    EXPECT_EQ(coluna("Select Inicio_Validade From Adicionais_HE Where Cod_Empresa = 1 Order By ID;"),
              (QVariantList{"01/2013", "02/2013", "03/2013"}));
    // Only the stored rule recalculated the company's employees, by name.
    EXPECT_EQ(recalculados, (QList<int>{11, 10}));

    // Altering: the rule shows, and may take a month already used.
    db().Execute("Update Adicionais_HE Set Base_da_Jornada = 2 Where ID = ?;", {outra});
    // Clears the boxes recorded so far.
    script.clear();
    Empresas3 janela;
    // A rule ID in Grava's Tag switches the window to altering that rule, as its title shows.
    gui::setTag(janela.ui->Grava, QString::number(outra));
    gui::setTag(janela.ui->Abandona, "1");
    janela.Form_Activate();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Alteração de Regras"));
    // Base_da_Jornada was set to 2 above, which shows as "Mensal".
    EXPECT_EQ(janela.ui->Cbo_Base_da_Jornada->currentText(), QStringLiteral("Mensal"));
    EXPECT_EQ(janela.ui->Adic_DF_Ate2h->text(), "100");
    EXPECT_EQ(janela.ui->Cbo_Validade->currentText(), "02/2013");
    // The altered rule may take 01/2013 even though another rule of company 1 already starts then.
    escolhe(janela.ui->Cbo_Validade, "01/2013");
    script.answer(gui::Answer::Yes);
    janela.ui->Grava->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar("Select Inicio_Validade From Adicionais_HE Where ID = ?;", {outra}).toString(), "01/2013");
    // Altering also recalculates the company's employees in name order, Ana then Zeca, this time
    // added to the earlier list.
    EXPECT_EQ(recalculados, (QList<int>{11, 10, 11, 10}));
    // After a saved alteration, the window's Tag holds "*".
    EXPECT_EQ(gui::tag(&janela), "*");
}

TEST_F(Regras, ARuleOfACompanyBeingCreatedWaitsUnderTheProvisionalCodeAndRecalculatesNothing)
{
    funcionario(10, "Ana", 1);
    Empresas2 janela;
    // The company code in the Tag is the provisional one used for a company that has not been
    // stored yet.
    gui::setTag(janela.ui->Abandona, QString::number(CodigoEmpresaProvisorio));
    janela.Form_Activate();
    // Only the start month is chosen. Every other field keeps its default, and the stored
    // percentage comes out as 20.
    escolhe(janela.ui->Cbo_Validade, "01/2013");
    script.answer(gui::Answer::Yes);
    janela.ui->Grava->click();
    // RegraIncluida returns the ID of the rule just stored, which is filed under the provisional
    // code.
    EXPECT_EQ(coluna("Select ID From Adicionais_NOT Where Cod_Empresa = ?;", {CodigoEmpresaProvisorio}),
              QVariantList{janela.RegraIncluida()});
    EXPECT_EQ(db().scalar("Select Adic_Noturno From Adicionais_NOT;").toInt(), 20);
    // No employee is recalculated for a company that does not exist yet, even though Ana, of
    // company 1, exists.
    EXPECT_TRUE(recalculados.isEmpty());
}

TEST_F(Regras, NoAnswerStoresNothingAndAMissingRuleClosesTheWindow)
{
    // The month 06/2040 is beyond the months the combo offers.
    const qint64 id = regraNoturna(1, "06/2040");  // a month this edition does not offer
    db().Execute("Update Adicionais_NOT Set Horario_Noturno = 2 Where ID = ?;", {id});
    Empresas2 janela;
    gui::setTag(janela.ui->Grava, QString::number(id));
    gui::setTag(janela.ui->Abandona, "1");
    janela.Form_Activate();
    // Horario_Noturno 2 shows as the 21:00 to 05:00 choice.
    EXPECT_EQ(janela.ui->Cbo_Horario_Noturno->currentText(), QStringLiteral("Das 21:00 às 05:00"));
    // A stored month missing from the list leaves no month selected.
    EXPECT_EQ(janela.ui->Cbo_Validade->currentIndex(), -1);
    // The combo offers every month from 01/2012 to 12/2035, which is 24 years of 12 months, or 288
    // entries.
    EXPECT_EQ(janela.ui->Cbo_Validade->count(), (2035 - 2012 + 1) * 12);
    // Saving with no month chosen is refused with the start-month message.
    janela.ui->Grava->click();
    EXPECT_EQ(script.texts(), QStringList{"Data inicial para validade das informações Inválida !"});

    escolhe(janela.ui->Cbo_Validade, "07/2013");
    script.clear();
    // Answering No at the confirmation stores nothing, and the rule keeps its month 06/2040.
    script.answer(gui::Answer::No);
    janela.ui->Grava->click();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(db().scalar("Select Inicio_Validade From Adicionais_NOT;").toString(), "06/2040");

    script.clear();
    Empresas2 sumiu;
    // No rule has the ID one past the only stored one.
    gui::setTag(sumiu.ui->Grava, QString::number(id + 1));
    gui::setTag(sumiu.ui->Abandona, "1");
    // Setting the result to -1 beforehand shows that the window itself sets the Rejected result of
    // 0.
    sumiu.setResult(-1);
    sumiu.Form_Activate();
    EXPECT_EQ(script.texts(), QStringList{"Regra Não Encontrada !"});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    // The rejection is checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(sumiu.result(), QDialog::Rejected);
}

}  // namespace
