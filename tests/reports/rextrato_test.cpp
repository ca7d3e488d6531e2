// The statement: its lines from the stored records, and its window.
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "reports/RExtrato.h"
#include "reports/RSaldos.h"
#include "tests/reports/Relatorios.h"
#include "tests/support/Pdf.h"
#include "ui_RExtrato.h"
#include "ui_RSaldos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::Relatorios;

namespace {

// A 147-column line built independently of the program: the text of columns
// 1 to 65, then each cell's text right-aligned to end at its column.
QString linha(const QString& inicio, const QMap<int, QString>& celulas = {})
{
    QString texto = inicio.leftJustified(147, ' ');
    for (auto it = celulas.begin(); it != celulas.end(); ++it)
        texto.replace(it.key() - it.value().size(), it.value().size(), it.value());
    return texto;
}

const QString acumulados = QStringLiteral("    Acumulados da semana anterior e Saldo do mês anterior  --->  ");
QString semana(int n)
{
    return QStringLiteral("                                     Totais da %1a. Semana  --->  ").arg(n);
}
const QString totalMes = QStringLiteral("                                            Totais do Mês  --->  ");

// Columns where the cells end, in measure order.
enum Fim { Diurna = 72, Noturna = 80, Ficta = 87, AdNoturno = 94, Realizada = 102, Padrao = 110,
           Diferenca = 117, Ate2h = 124, Acima = 131, Ajuste = 139, Saldo = 147 };

// The day part: day, weekday, day off, absent, excused, then the six clocks.
QString diaParte(const QString& dia, const QString& semanaDia, const QStringList& horas = {}, bool folga = false,
                 bool falta = false, bool abonado = false)
{
    QString texto = QString(65, ' ');
    texto.replace(1, 2, dia);
    texto.replace(6, 3, semanaDia);
    if (folga)
        texto.replace(12, 3, "Sim");
    if (falta)
        texto[19] = 'F';
    if (abonado)
        texto[25] = 'A';
    for (int i = 0; i < horas.size(); ++i)
        texto.replace(34 + 6 * i - horas[i].size(), horas[i].size(), horas[i]);
    return texto;
}

class RExtratoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.empresa(1, "Alfa");
        r.funcionario(10, "Bruno", 1);
        // March 2013: day 1 a Friday, Saturdays 2, 9, 16, 23 and 30, day 31 alone in week 6.
        r.mes(10, 1, 3, 2013, [](const QDate& dia) -> QVariantMap {
            QVariantMap v{{"Saldo", 0.0}};
            if (dia.day() == 5)
                v = {{"PP_Entrada", "08:00"}, {"PP_Saida", "12:00"}, {"SP_Entrada", "13:00"},
                     {"SP_Saida", "17:30"},   {"TP_Entrada", ""},      {"TP_Saida", ""},
                     {"Jornada_Diurna", 8.5}, {"Jornada_Realizada", 8.5}, {"Jornada_Padrao", 8},
                     {"Jornada_Diferenca", 0.5}, {"Saldo", 2.5}};
            if (dia.day() == 6)
                v = {{"Falta", 1}, {"Jornada_Padrao", 8}, {"Jornada_Diferenca", -8.0}, {"Saldo", -5.5}};
            if (dia.day() == 7)
                v = {{"Abonado", 1}, {"Folga", 1}, {"PP_Entrada", "25:99"}, {"Ajuste", -0.0}, {"Saldo", -0.001}};
            if (dia.day() == 8)
                v = {{"Jornada_Realizada", 1234.5}, {"Adicional_Noturno", -160.75}, {"Jornada_Padrao", 123456.0},
                     {"Saldo", 12345.5}};
            if (dia.day() == 9)
                v = {};  // created, never saved
            return v;
        });
        r.acumulado(10, 1, "02", "2013", {{"Jornada_Diurna0", 8.5}, {"Jornada_Padrao0", 8.0}, {"Saldo0", -2.5}});
        r.acumulado(10, 1, "03", "2013",
                    {{"Jornada_Diurna1", 17.0}, {"Saldo1", 1.0}, {"Jornada_Diferenca2", -7.5}, {"Jornada_Diurna7", 1000.0},
                     {"Saldo7", -160.75}, {"Jornada_Diurna0", 4.0}, {"Saldo0", -160.75}});
    }
    Relatorios r;
};

TEST_F(RExtratoTest, LinesOfAStoredMonth)
{
    const QStringList linhas = LinhasExtrato(r.dados, 10, "03/2013");
    ASSERT_EQ(linhas.size(), 1 + 31 + 5 + 1);
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), 147) << l.toStdString();

    const struct {
        int indice;
        QString esperada;
    } cases[] = {
        {0, linha(acumulados, {{Diurna, "8,50"}, {Padrao, "8,00"}, {Saldo, "-2,50"}})},
        {1, linha(diaParte("01", "Sex"), {{Saldo, "0,00"}})},
        {2, linha(diaParte("02", "Sab"), {{Saldo, "0,00"}})},
        {3, linha(semana(1), {{Diurna, "17,00"}, {Saldo, "1,00"}})},
        {6, linha(diaParte("05", "Ter", {"08:00", "12:00", "13:00", "17:30"}),
                  {{Diurna, "8,50"}, {Realizada, "8,50"}, {Padrao, "8,00"}, {Diferenca, "0,50"}, {Saldo, "2,50"}})},
        {7, linha(diaParte("06", "Qua", {}, false, true), {{Padrao, "8,00"}, {Diferenca, "-8,00"}, {Saldo, "-5,50"}})},
        // -0 prints as nothing in a cell and as 0,00 as a balance.
        {8, linha(diaParte("07", "Qui", {"25:99"}, true, false, true), {{Saldo, "0,00"}})},
        // A number wider than its cell takes the blank column before it, never losing a digit or its
        // sign; one that still does not fit fills its cell with "*".
        {9, linha(diaParte("08", "Sex"),
                  {{AdNoturno, "-160,75"}, {Realizada, "1.234,50"}, {Padrao, "********"}, {Saldo, "12.345,50"}})},
        {10, linha(diaParte("09", "Sab"), {{Saldo, "0,00"}})},
        {11, linha(semana(2), {{Diferenca, "-7,50"}, {Saldo, "0,00"}})},
        {36, linha(diaParte("31", "Dom"), {{Saldo, "0,00"}})},
        {37, linha(totalMes, {{Diurna, "1.000,00"}, {Saldo, "-160,75"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(linhas[c.indice], c.esperada);
    }
    // The week lines follow the Saturdays; the trailing partial week has none.
    EXPECT_EQ(linhas[34], linha(diaParte("30", "Sab"), {{Saldo, "0,00"}}));
    EXPECT_EQ(linhas[35], linha(semana(5), {{Saldo, "0,00"}}));
}

TEST_F(RExtratoTest, CarryOverVariants)
{
    // First month: no previous record.
    r.funcionario(11, "Ana", 1);
    r.mes(11, 1, 3, 2013);
    r.acumulado(11, 1, "03", "2013");
    EXPECT_EQ(LinhasExtrato(r.dados, 11, "03/2013").first(), acumulados + QString(78, ' ') + "0,00");

    // February 2015 ends on a Saturday: the balance alone, "0,00" when it is Null.
    r.funcionario(12, "Carla", 1);
    r.mes(12, 1, 3, 2015);
    r.acumulado(12, 1, "02", "2015", {{"Jornada_Diurna0", 3.0}, {"Saldo7", 9.0}});
    EXPECT_EQ(LinhasExtrato(r.dados, 12, "03/2015").first(), acumulados + QString(78, ' ') + "0,00");
    r.dados.Execute("Update Acumulado Set Saldo0 = 1234.5 Where Cod_Funcionario = 12;");
    EXPECT_EQ(LinhasExtrato(r.dados, 12, "03/2015").first(), acumulados + QString(74, ' ') + "1.234,50");

    // Day records without their month record: the week and month lines stay blank.
    r.funcionario(13, "Davi", 1);
    r.mes(13, 1, 3, 2013);
    const QStringList semRegistro = LinhasExtrato(r.dados, 13, "03/2013");
    ASSERT_EQ(semRegistro.size(), 38);
    EXPECT_EQ(semRegistro[3], linha(semana(1)));
    EXPECT_EQ(semRegistro.last(), linha(totalMes));

    // No day records in the month: no lines at all.
    EXPECT_TRUE(LinhasExtrato(r.dados, 12, "04/2015").isEmpty());
}

TEST_F(RExtratoTest, MonthsOfACompanyIncludeTheGaps)
{
    r.funcionario(11, "Ana", 1);
    r.mes(11, 1, 12, 2012);
    r.mes(11, 1, 1, 2014);
    EXPECT_EQ(MesesDaEmpresa(r.dados, 1).size(), 14);
    EXPECT_EQ(MesesDaEmpresa(r.dados, 1).first(), QStringLiteral("12/2012"));
    EXPECT_EQ(MesesDaEmpresa(r.dados, 1)[3], QStringLiteral("03/2013"));
    EXPECT_EQ(MesesDaEmpresa(r.dados, 1).last(), QStringLiteral("01/2014"));
    EXPECT_TRUE(MesesDaEmpresa(r.dados, 2).isEmpty());
}

TEST_F(RExtratoTest, WindowListsAndChecks)
{
    r.empresa(2, "Beta");
    r.funcionario(11, "Álvaro", 1);
    r.funcionario(12, "Carlos", 1, false);
    gui::Script script;
    RExtrato janela;
    ASSERT_EQ(janela.ui->Cbo_Empresa->count(), 2);
    EXPECT_EQ(janela.ui->Cbo_Empresa->currentIndex(), -1);
    EXPECT_EQ(janela.ui->ListFunc->count(), 0);  // nothing chosen, nothing listed

    // A company without day records: no months, and printing asks for one.
    janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Beta"));
    EXPECT_EQ(janela.ui->Cbo_Mes->count(), 0);
    janela.ui->Imprimir->click();  // no employees: nothing
    EXPECT_TRUE(script.shown().isEmpty());

    janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Alfa"));
    EXPECT_EQ(janela.ui->Cbo_Mes->count(), 1);
    ASSERT_EQ(janela.ui->ListFunc->count(), 2);
    EXPECT_EQ(janela.ui->ListFunc->item(0)->text(), QStringLiteral("Álvaro"));
    EXPECT_EQ(janela.ui->ListFunc->item(1)->text(), QStringLiteral("Bruno"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(janela.ui->ListFunc->item(i)->checkState(), Qt::Checked);

    janela.ui->Imprimir->click();
    // Already ticked: the first press ticks again, the next unticks.
    janela.ui->SSCommand1->click();
    EXPECT_EQ(janela.ui->ListFunc->item(1)->checkState(), Qt::Checked);
    janela.ui->SSCommand1->click();
    EXPECT_EQ(janela.ui->ListFunc->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(janela.ui->ListFunc->item(1)->checkState(), Qt::Unchecked);
    janela.ui->Cbo_Mes->setCurrentIndex(0);
    janela.ui->Imprimir->click();
    ASSERT_EQ(script.texts(), (QStringList{"Selecione o Mes Desejado", "Nenhum Funcionário foi Selecionado!"}));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(script.shown()[1].icon, gui::Icon::Information);

    janela.show();
    janela.ui->Sair->click();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_FALSE(BancoDados.isOpen());
}

TEST_F(RExtratoTest, PrintsTheTickedEmployeesFromAWorkDatabase)
{
    r.empresa(2, "Padaria D'Ávila");
    r.dados.Execute("Update Funcionarios Set Cod_Empresa = 2;");
    r.dados.Execute("Update Banco_Horas Set Cod_Empresa = 2;");
    r.funcionario(11, "Ana", 2);  // no day records in March 2013
    r.mes(11, 2, 2, 2013);
    r.funcionario(5, "Carla", 2);  // a lower code than Bruno's: the order is the names'
    r.mes(5, 2, 3, 2013);
    r.funcionario(13, "Zélia", 2);  // not ticked
    r.mes(13, 2, 3, 2013);
    ProgramFolder::copyFromBuild("Extrato.rpt", r.program.path());

    gui::Script script;
    report::Capture capture;
    RExtrato janela;
    janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Padaria D'Ávila"));
    ASSERT_EQ(janela.ui->Cbo_Mes->count(), 2);
    janela.ui->Cbo_Mes->setCurrentIndex(1);
    ASSERT_EQ(janela.ui->ListFunc->count(), 4);
    janela.ui->ListFunc->item(3)->setCheckState(Qt::Unchecked);
    janela.ui->Imprimir->click();

    EXPECT_TRUE(script.shown().isEmpty()) << script.texts().join('|').toStdString();
    ASSERT_EQ(capture.documents().size(), 1u);
    const report::Document& doc = capture.documents()[0];
    EXPECT_EQ(doc.title, QStringLiteral("Extrato Informativo"));
    EXPECT_TRUE(BancoDados.isOpen());  // the window keeps it while it is open
    EXPECT_FALSE(gui::hourglassShown());
    EXPECT_TRUE(QDir(r.program.path()).entryList({"TEMPO0*.MDB"}).isEmpty());
    EXPECT_EQ(r.dados.scalar("Select Count(*) From Temporario;").toInt(), 0);

    const QString pdf = r.program.file("extrato.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf));
    const QString texto = testing_support::pdfLines(pdf).join('\n');
    EXPECT_TRUE(texto.contains("PADARIA D'ÁVILA") || texto.contains("Padaria D'Ávila")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("MÊS: 03/2013")));
    // The ticked employees with records, in name order, one block each.
    EXPECT_EQ(texto.count("Funcionário: "), 2);
    EXPECT_GT(texto.indexOf("Funcionário: 5 - Carla"), texto.indexOf("Funcionário: 10 - Bruno"));
    EXPECT_GT(texto.indexOf("Funcionário: 10 - Bruno"), 0);
    EXPECT_FALSE(texto.contains("Ana"));
    EXPECT_FALSE(texto.contains("Zélia"));
    if (qEnvironmentVariableIsSet("ORVAN_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ORVAN_KEEP_PDF"));
    // Every line arrives whole.
    QStringList fixas;
    for (const QString& l : testing_support::pdfLines(pdf, testing_support::monoPitch(8.5)))
        fixas << l.simplified();
    for (const QString& l : LinhasExtrato(r.dados, 10, "03/2013")) {
        SCOPED_TRACE(l.toStdString());
        EXPECT_TRUE(fixas.contains(l.simplified()));
    }
}

// Two employees who share a name are listed with their codes and printed
// as two blocks, each with its own name, headings and month totals.
TEST_F(RExtratoTest, EmployeesOfTheSameNameArePrintedApart)
{
    r.funcionario(3, "Bruno", 1);
    r.mes(3, 1, 3, 2013);
    r.acumulado(3, 1, "03", "2013", {{"Jornada_Diurna7", 77.0}, {"Saldo7", 7.0}});
    ProgramFolder::copyFromBuild("Extrato.rpt", r.program.path());

    gui::Script script;
    report::Capture capture;
    RExtrato janela;
    janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Alfa"));
    janela.ui->Cbo_Mes->setCurrentIndex(janela.ui->Cbo_Mes->findText("03/2013"));
    ASSERT_EQ(janela.ui->ListFunc->count(), 2);
    QStringList lista{janela.ui->ListFunc->item(0)->text(), janela.ui->ListFunc->item(1)->text()};
    lista.sort();
    EXPECT_EQ(lista, (QStringList{"Bruno (cód. 10)", "Bruno (cód. 3)"}));
    janela.ui->Imprimir->click();
    ASSERT_EQ(capture.documents().size(), 1u);
    const report::Document& doc = capture.documents()[0];

    // Each block on its pages, every page with its employee and the headings.
    QStringList funcionarios;
    QString totaisDoTres;
    for (const report::Page& pagina : doc.pages) {
        const QStringList textos = pagina.texts();
        const QStringList nomes = textos.filter("Funcionário: ");
        ASSERT_EQ(nomes.size(), 1) << textos.join('|').toStdString();
        funcionarios << nomes;
        EXPECT_EQ(textos.filter(QRegularExpression("^Dia Semana Folga")).size(), 1);
        const QStringList totais = textos.filter(QRegularExpression("^ +Totais do Mês"));
        ASSERT_EQ(totais.size(), 1);
        if (nomes[0] == "Funcionário: 3 - Bruno")
            totaisDoTres = totais[0];
    }
    funcionarios.sort();
    EXPECT_EQ(funcionarios, (QStringList{"Funcionário: 10 - Bruno", "Funcionário: 3 - Bruno"}));
    EXPECT_TRUE(totaisDoTres.contains("77,00")) << totaisDoTres.toStdString();
}

}  // namespace

namespace {

// The prints meet a work database that cannot be made: said, never fatal,
// the window stays and no work file is left behind.
TEST(Impressoes, AWorkDatabaseThatCannotBeMadeIsSaid)
{
    struct Caso {
        const char* nome;
        std::function<void(QDialog*&)> abre;
        std::function<void(QDialog*)> imprime;
    };
    const Caso casos[] = {
        {"statement",
         [](QDialog*& janela) { janela = new RExtrato; },
         [](QDialog* janela) {
             auto* extrato = static_cast<RExtrato*>(janela);
             extrato->ui->Cbo_Empresa->setCurrentIndex(0);
             extrato->ui->Cbo_Mes->setCurrentIndex(0);
             extrato->ui->Imprimir->click();
         }},
        {"balances",
         [](QDialog*& janela) { janela = new RSaldos; },
         [](QDialog* janela) {
             auto* saldos = static_cast<RSaldos*>(janela);
             saldos->ui->Cbo_Empresa->setCurrentIndex(0);
             saldos->ui->Tipo_Relatorio1->setChecked(true);
             saldos->ui->Cbo_Ano->setCurrentIndex(0);
             saldos->ui->Abrir->click();
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Relatorios r;
        r.empresa(1, "Padaria");
        r.funcionario(10, "Bruno", 1);
        r.mes(10, 1, 3, 2013);
        ASSERT_TRUE(QFile::remove(r.program.file("TEMPO32.MDB")));
        gui::Script script;
        report::Capture capture;
        QDialog* janela = nullptr;
        caso.abre(janela);
        std::unique_ptr<QDialog> dono(janela);
        janela->show();
        caso.imprime(janela);
        ASSERT_EQ(script.shown().size(), 1) << script.texts().join('|').toStdString();
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
        EXPECT_TRUE(script.shown()[0].text.contains("TEMPO32.MDB")) << script.shown()[0].text.toStdString();
        EXPECT_TRUE(janela->isVisible());
        EXPECT_TRUE(capture.documents().empty());
        EXPECT_FALSE(gui::hourglassShown());
        EXPECT_TRUE(QDir(r.program.path()).entryList({"TEMPO0*.MDB"}).isEmpty());
        EXPECT_FALSE(BancoTrabalho.isOpen());
    }
}

}  // namespace
