// The balances report: its period, its formulas, its rows and its window.
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "reports/RSaldos.h"
#include "tests/reports/Relatorios.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/Pdf.h"
#include "timecard/Edicao.h"

#include <QDir>
#include "ui_RSaldos.h"

#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::Relatorios;

namespace {

// For a whole year, the period starts in January of that year. Otherwise it starts in the month
// after mes, a year earlier, so April 2013 gives May 2012 and January 2012 gives February 2011.
// With a whole year mes is not used, as the case with 0 shows.
TEST(RSaldos, PeriodAndFormulas)
{
    PreencheNomeMes();
    const struct {
        const char* name;
        bool anoInteiro;
        int mes;
        int ano;
        const char* empresa;
        QDate primeiro;
        const char* titulo;
        const char* mes1;
        const char* mes12;
        const char* qEmpresa;
    } cases[] = {
        {"calendar year", true, 7, 2013, "Alfa", QDate(2013, 1, 1), "qTitulo = 'ANO DE 2013'", "Mes1 = 'JAN'",
         "Mes12 = 'DEZ'", "qEmpresa = 'ALFA'"},
        {"twelve months to April", false, 4, 2013, "Alfa", QDate(2012, 5, 1),
         "qTitulo = 'PERÍODO DE MAI/2012 ATÉ ABR/2013'", "Mes1 = 'MAI'", "Mes12 = 'ABR'", "qEmpresa = 'ALFA'"},
        {"twelve months to January", false, 1, 2012, "Alfa", QDate(2011, 2, 1),
         "qTitulo = 'PERÍODO DE FEV/2011 ATÉ JAN/2012'", "Mes1 = 'FEV'", "Mes12 = 'JAN'", "qEmpresa = 'ALFA'"},
        {"apostrophe in the name", true, 0, 2014, "Padaria D'Ávila", QDate(2014, 1, 1),
         "qTitulo = 'ANO DE 2014'", "Mes1 = 'JAN'", "Mes12 = 'DEZ'", "qEmpresa = 'PADARIA D''ÁVILA'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QDate primeiro = PrimeiroMesSaldos(c.anoInteiro, c.mes, c.ano);
        EXPECT_EQ(primeiro, c.primeiro);
        const QStringList formulas = FormulasSaldos(c.anoInteiro, primeiro, QString::fromUtf8(c.empresa));
        // Fourteen formulas: the title first, then Mes1 to Mes12 for the twelve column headings
        // from the first month on, and the company name last, in capitals with its apostrophe
        // doubled inside the quotes.
        ASSERT_EQ(formulas.size(), 14);
        EXPECT_EQ(formulas[0], QString::fromUtf8(c.titulo));
        EXPECT_EQ(formulas[1], QString::fromUtf8(c.mes1));
        EXPECT_EQ(formulas[12], QString::fromUtf8(c.mes12));
        EXPECT_EQ(formulas[13], QString::fromUtf8(c.qEmpresa));
    }
    // Starting in January, the third column is March.
    EXPECT_EQ(FormulasSaldos(true, QDate(2013, 1, 1), "x")[3], QStringLiteral("Mes3 = 'MAR'"));
}

TEST(RSaldos, RowsInNameOrder)
{
    // Only active employees of company 1 get rows, in name order, so Álvaro comes before Bruno;
    // Carlos is inactive and Ana belongs to company 2.
    Relatorios r;
    r.empresa(1, "Alfa");
    r.empresa(2, "Beta");
    r.funcionario(10, "Bruno", 1);
    r.funcionario(11, "Álvaro", 1);
    r.funcionario(12, "Carlos", 1, false);  // inactive: left out
    r.funcionario(13, "Ana", 2);            // another company
    r.acumulado(11, 1, "01", "2013", {{"Saldo0", 12.5}});
    // A stored Null balance prints as an empty string. A month with no record for the company
    // stays Null instead, as Campo_Texto5 shows.
    r.acumulado(11, 1, "02", "2013");  // Saldo0 Null
    r.acumulado(11, 1, "03", "2013", {{"Saldo0", -3.25}});
    r.acumulado(11, 1, "04", "2013", {{"Saldo0", 0.0}});
    // Recorded under company 2, so May stays Null in company 1's rows.
    r.acumulado(11, 2, "05", "2013", {{"Saldo0", 7.0}});  // recorded under another company
    r.acumulado(11, 1, "06", "2013", {{"Saldo0", 103.9}});
    r.acumulado(11, 1, "07", "2013", {{"Saldo0", -12345.67}});
    // December 2012 falls before the January start and lands in no column.
    r.acumulado(11, 1, "12", "2012", {{"Saldo0", 1.0}});  // before the period
    r.acumulado(12, 1, "01", "2013", {{"Saldo0", 4.0}});
    r.acumulado(13, 2, "01", "2013", {{"Saldo0", 5.0}});

    dao::Database impressao = dao::Database::OpenDatabase(r.program.file("TEMPO32.MDB"));
    // A leftover row in the work table; the RecordCount of 2 below shows that
    // GravaTemporarioSaldos empties Temporario before writing.
    impressao.Execute("Insert Into Temporario (Campo_Texto13) Values ('previous run');");
    GravaTemporarioSaldos(r.dados, impressao, 1, QDate(2013, 1, 1));

    dao::Recordset linhas = impressao.OpenRecordset("Select * From Temporario;", {}, dao::RecordsetType::Snapshot);
    ASSERT_EQ(linhas.RecordCount(), 2);
    EXPECT_EQ(linhas.Fields("Campo_Texto13").toString(), QStringLiteral("Álvaro"));
    // Balances as the statement prints them: two decimals, thousands grouped.
    EXPECT_EQ(linhas.Fields("Campo_Texto1").toString(), QStringLiteral("12,50"));
    EXPECT_FALSE(linhas.Fields("Campo_Texto2").isNull());
    EXPECT_EQ(linhas.Fields("Campo_Texto2").toString(), QString());
    EXPECT_EQ(linhas.Fields("Campo_Texto3").toString(), QStringLiteral("-3,25"));
    EXPECT_EQ(linhas.Fields("Campo_Texto4").toString(), QStringLiteral("0,00"));
    EXPECT_TRUE(linhas.Fields("Campo_Texto5").isNull());
    EXPECT_EQ(linhas.Fields("Campo_Texto6").toString(), QStringLiteral("103,90"));
    // -12345.67 formats as "-12.345,67": a dot groups the thousands and a comma marks the
    // decimals.
    EXPECT_EQ(linhas.Fields("Campo_Texto7").toString(), QStringLiteral("-12.345,67"));
    for (int k = 8; k <= 12; ++k)
        EXPECT_TRUE(linhas.Fields(QStringLiteral("Campo_Texto%1").arg(k)).isNull()) << k;
    EXPECT_TRUE(linhas.Fields("Campo_Memo1").isNull());
    linhas.MoveNext();
    EXPECT_EQ(linhas.Fields("Campo_Texto13").toString(), QStringLiteral("Bruno"));
    // Bruno is active but has no month records, so he still gets a row with all twelve cells Null.
    for (int k = 1; k <= 12; ++k)
        EXPECT_TRUE(linhas.Fields(QStringLiteral("Campo_Texto%1").arg(k)).isNull()) << k;

    // A company without active employees leaves an empty table.
    GravaTemporarioSaldos(r.dados, impressao, 3, QDate(2013, 1, 1));
    // Company 3 has no employees, and the rows from the previous call are gone too.
    EXPECT_EQ(impressao.scalar("Select Count(*) From Temporario;").toInt(), 0);

    // Namesakes are told apart by their codes.
    r.funcionario(14, "Bruno", 1);
    GravaTemporarioSaldos(r.dados, impressao, 1, QDate(2013, 1, 1));
    // Group_Concat gathers all names into one string, and sorting makes the check independent of
    // row order; only the two Brunos get their codes appended.
    QStringList nomes = impressao.scalar("Select Group_Concat(Campo_Texto13, '|') From Temporario;").toString().split('|');
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{"Bruno (cód. 10)", "Bruno (cód. 14)", "Álvaro"}));
    EXPECT_EQ(impressao.scalar("Select Campo_Texto1 From Temporario Where Campo_Texto13 = 'Álvaro';").toString(),
              QStringLiteral("12,50"));
}

TEST(RSaldos, RequiredChoices)
{
    // One company and no employees are enough, because every press here stops at a missing choice.
    Relatorios r;
    r.empresa(1, "Alfa");
    gui::Script script;
    RSaldos janela;
    EXPECT_FALSE(BancoDados.isOpen());  // closed again once the list is filled
    EXPECT_EQ(janela.ui->Cbo_Empresa->count(), 1);
    EXPECT_EQ(janela.ui->Cbo_Empresa->currentIndex(), -1);
    EXPECT_EQ(janela.ui->Cbo_Mes->count(), 12);
    EXPECT_EQ(janela.ui->Cbo_Mes->itemText(2), QStringLiteral("Março"));
    // The year list runs from AnoSaldosMinimo to AnoSaldosMaximo inclusive, one entry per year.
    EXPECT_EQ(janela.ui->Cbo_Ano->count(), AnoSaldosMaximo - AnoSaldosMinimo + 1);
    EXPECT_EQ(janela.ui->Cbo_Ano->itemText(0), QString::number(AnoSaldosMinimo));
    EXPECT_EQ(janela.ui->Cbo_Ano->itemText(janela.ui->Cbo_Ano->count() - 1), QString::number(AnoSaldosMaximo));
    EXPECT_TRUE(janela.ui->Tipo_Relatorio1->isChecked());

    // Three presses give one message each: first no company; then a company but no year; then a
    // year with the twelve-months type but no month, which again asks for the reference date.
    janela.ui->Abrir->click();
    janela.ui->Cbo_Empresa->setCurrentIndex(0);
    janela.ui->Abrir->click();
    janela.ui->Cbo_Ano->setCurrentIndex(1);
    janela.ui->Tipo_Relatorio2->setChecked(true);
    janela.ui->Abrir->click();
    ASSERT_EQ(script.texts(), (QStringList{"Selecione a Empresa.", "Selecione a Data de Referência.",
                                           "Selecione a Data de Referência."}));
    for (const gui::Shown& shown : script.shown()) {
        EXPECT_EQ(shown.title, QStringLiteral("Atenção: Campo Obrigatório"));
        EXPECT_EQ(shown.icon, gui::Icon::Information);
    }
}

// Twelve months to April 2013 cover May 2012 to April 2013, so every stored month here falls
// inside the period.
TEST(RSaldos, PrintsFromAWorkDatabaseOfItsOwn)
{
    Relatorios r;
    r.empresa(1, "Padaria D'Ávila");
    r.funcionario(10, "Bruno", 1);
    r.funcionario(11, "Álvaro", 1);
    r.acumulado(11, 1, "05", "2012", {{"Saldo0", 12.5}});
    r.acumulado(11, 1, "04", "2013", {{"Saldo0", -3.25}});
    r.acumulado(10, 1, "06", "2012");  // Saldo0 Null
    r.acumulado(10, 1, "07", "2012", {{"Saldo0", -12345.67}});  // the widest a balance gets
    r.acumulado(10, 1, "04", "2013", {{"Saldo0", 1272.84}});
    // Another workstation's rows in the shared data database stay as they are.
    r.dados.Execute("Insert Into Temporario (Campo_Texto13) Values ('outra estação');");
    ProgramFolder::copyFromBuild("Saldos.rpt", r.program.path());

    gui::Script script;
    report::Capture capture;
    RSaldos janela;
    janela.ui->Cbo_Empresa->setCurrentIndex(0);
    janela.ui->Tipo_Relatorio2->setChecked(true);
    // Index 3 is the fourth month, April, so the period ends at ABR/2013.
    janela.ui->Cbo_Mes->setCurrentIndex(3);
    // The year is chosen by its text, so the test does not depend on where 2013 sits in the list.
    janela.ui->Cbo_Ano->setCurrentText("2013");
    janela.ui->Abrir->click();

    EXPECT_TRUE(script.shown().isEmpty());
    ASSERT_EQ(capture.documents().size(), 1u);
    const report::Document& doc = capture.documents()[0];
    EXPECT_EQ(doc.title, QStringLiteral("Relatório de Saldos"));
    EXPECT_FALSE(BancoDados.isOpen());
    EXPECT_FALSE(gui::hourglassShown());
    // The print used a work database of its own: another workstation's row in the shared
    // Temporario remains, and no TEMPO0*.MDB file is left in the folder.
    EXPECT_EQ(r.dados.scalar("Select Group_Concat(Campo_Texto13) From Temporario;").toString(),
              QStringLiteral("outra estação"));
    EXPECT_TRUE(QDir(r.program.path()).entryList({"TEMPO0*.MDB"}).isEmpty());

    const QString pdf = r.program.file("saldos.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf));
    const QStringList linhas = testing_support::pdfLines(pdf);
    const QString texto = linhas.join('\n');
    EXPECT_TRUE(texto.contains("PADARIA D'ÁVILA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("PERÍODO DE MAI/2012 ATÉ ABR/2013"))) << texto.toStdString();
    // Exactly one line holds the heading, with the month abbreviations in period order from MAI to
    // ABR.
    const QStringList cabecalho = linhas.filter("Funcionário");
    ASSERT_EQ(cabecalho.size(), 1);
    EXPECT_EQ(cabecalho[0].simplified(),
              QStringLiteral("Funcionário MAI JUN JUL AGO SET OUT NOV DEZ JAN FEV MAR ABR"));
    const QStringList alvaro = linhas.filter("Álvaro");
    ASSERT_EQ(alvaro.size(), 1);
    // Only Álvaro's May and April balances print, and -3,25 sits to the right of MAR, in the ABR
    // column.
    EXPECT_EQ(alvaro[0].simplified(), QStringLiteral("Álvaro 12,50 -3,25"));
    EXPECT_GT(alvaro[0].indexOf("-3,25"), cabecalho[0].indexOf("MAR"));
    // Bruno's Null June prints nothing, so only his July and April balances show.
    EXPECT_EQ(linhas.filter("Bruno").value(0).simplified(), QStringLiteral("Bruno -12.345,67 1.272,84"));
}

// Another workstation that has the data alone when the print starts: the
// print says so and the window stays for another try.
TEST(RSaldos, DataInUseAtThePrintIsSaid)
{
    Relatorios r;
    r.empresa(1, "Padaria");
    // The test's own handle is closed, so during the press only OtherWorkstation holds
    // DADOS32.MDB.
    r.dados.Close();
    ProgramFolder::copyFromBuild("Saldos.rpt", r.program.path());

    gui::Script script;
    report::Capture capture;
    RSaldos janela;
    janela.ui->Cbo_Empresa->setCurrentIndex(0);
    janela.ui->Tipo_Relatorio1->setChecked(true);
    janela.ui->Cbo_Ano->setCurrentText("2013");
    {
        // Lives only for the click; the block ends it before the checks run.
        testing_support::OtherWorkstation outra(r.program.file("DADOS32.MDB"), "alone");
        janela.ui->Abrir->click();
    }
    EXPECT_EQ(script.texts(), QStringList{"Verifique se algum usuário está usando o Programa ..."});
    EXPECT_TRUE(capture.documents().empty());
    EXPECT_FALSE(BancoDados.isOpen());
    EXPECT_FALSE(gui::hourglassShown());
}

}  // namespace
