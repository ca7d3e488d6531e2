// The card print, end to end into a temporary program folder.
#include "timecard/ImprimeCartao.h"

#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "tests/support/Pdf.h"
#include "tests/support/ProgramFolder.h"
#include "tests/timecard/MesDeTeste.h"
#include "timecard/LinhaCartao.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

// Each test prints an April 2013 card from a fresh program folder. script answers and records the
// dialogs, and capture collects the report documents.
class ImprimeCartaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramFolder::copyFromBuild("Cartao.rpt", program.path());
        // CaminhoDados is a global, and ImprimeCartao works in the folder it names.
        CaminhoDados = program.path();
        // April 2013, as the card shows it after the user's changes.
        cartao = MesDeTeste(2013, 4);
        // Day 2 carries an invalid exit and a large negative balance, so the printed lines hold
        // unusual values.
        DiaCartao& dia = cartao.Dia(2);
        dia.PP_Entrada = "08:00";
        dia.PP_Saida = "25:00";
        dia.Jornada_Diferenca = -160.75;
        dia.SaldoTexto = "-160,75";
        cartao.Acumuladores[1].Jornada_Diferenca = -160.75;
        cartao.Acumuladores[7].SaldoTexto = "-160,75";
    }
    void TearDown() override
    {
        // Closing the work database and clearing the path keeps a test that stops early from
        // leaving them to the next test.
        BancoTrabalho.Close();
        CaminhoDados.clear();
    }
    QStringList workFiles() const
    {
        // The work databases made during printing match this pattern; every test expects none to
        // remain.
        return QDir(program.path()).entryList({"TEMPO0*.MDB"}, QDir::Files);
    }
    ProgramFolder program;
    gui::Script script;
    report::Capture capture;
    CartaoMes cartao;
};

TEST_F(ImprimeCartaoTest, PrintsEveryLineInOrderAndDeletesTheWorkFile)
{
    script.answer(gui::Answer::Yes);
    ImprimeCartao(LinhasCartao(cartao), cartao.MesRef, "JOÃO D'ÁVILA", "*** TODAS ***");

    // Only the confirmation question appears; any error message would make a second one.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Deseja imprimir o cartão de ponto?"));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Question);
    EXPECT_EQ(script.shown()[0].buttons, gui::Buttons::YesNo);

    ASSERT_EQ(capture.documents().size(), 1u);
    const report::Document& doc = capture.documents()[0];
    EXPECT_EQ(doc.title, QStringLiteral("Cartão de Ponto"));
    // One month on one page; the rows of Temporario arrive in the order they were written.
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = doc.pages[0].texts();
    const QStringList linhas = LinhasCartao(cartao);
    ASSERT_EQ(linhas.size(), 36);
    // The card lines must appear in a single unbroken run, in the order LinhasCartao gives them.
    const qsizetype first = texts.indexOf(linhas[0]);
    ASSERT_GE(first, 0);
    EXPECT_EQ(texts.mid(first, linhas.size()), linhas);
    EXPECT_TRUE(texts.contains(QStringLiteral("JOÃO D'ÁVILA  #  MÊS: 04/2013")));
    EXPECT_TRUE(texts.contains(QStringLiteral("*** TODAS ***")));

    // After printing, the work file is deleted, the work database is closed and the hourglass is
    // off.
    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_FALSE(BancoTrabalho.isOpen());
    EXPECT_FALSE(gui::hourglassShown());
}

TEST_F(ImprimeCartaoTest, TheLongestMonthStillFitsOnePage)
{
    // March 2013: 31 days and five Saturdays, 38 lines.
    const CartaoMes marco = MesDeTeste(2013, 3);
    // 31 days and five Saturdays give two more lines than April's 36.
    ASSERT_EQ(LinhasCartao(marco).size(), 38);
    script.answer(gui::Answer::Yes);
    ImprimeCartao(LinhasCartao(marco), marco.MesRef, "JOÃO", "EMPRESA");
    ASSERT_EQ(capture.documents().size(), 1u);
    EXPECT_EQ(capture.documents()[0].pages.size(), 1u);
}

TEST_F(ImprimeCartaoTest, AnswerNoDoesNothing)
{
    script.answer(gui::Answer::No);
    ImprimeCartao(LinhasCartao(cartao), cartao.MesRef, "JOÃO", "EMPRESA");
    // Answering No produces no document and no work file.
    EXPECT_TRUE(capture.documents().empty());
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(ImprimeCartaoTest, AMissingTemplateIsReportedAndTheWorkFileGoesAllTheSame)
{
    // Without the template, a second message reports it, and the cleanup checks below still hold.
    ASSERT_TRUE(QFile::remove(program.file("Cartao.rpt")));
    script.answer(gui::Answer::Yes);
    ImprimeCartao(LinhasCartao(cartao), cartao.MesRef, "JOÃO", "EMPRESA");
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[1].text.contains("Cartao.rpt não foi encontrado"));
    EXPECT_TRUE(capture.documents().empty());
    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_FALSE(BancoTrabalho.isOpen());
    EXPECT_FALSE(gui::hourglassShown());
}

TEST_F(ImprimeCartaoTest, AWorkFileThatCannotBeMadeOrWrittenIsReportedNotFatal)
{
    // The data folder's template of the work database: without the table to
    // write, and missing.
    for (const bool semTabela : {true, false}) {
        SCOPED_TRACE(semTabela ? "no table" : "no template");
        if (semTabela) {
            // The first pass drops the table from the template of the work database; the second
            // removes the file itself.
            dao::Database modelo = dao::Database::OpenDatabase(program.file("TEMPO32.MDB"));
            modelo.Execute("DROP TABLE Temporario;");
        } else {
            ASSERT_TRUE(QFile::remove(program.file("TEMPO32.MDB")));
        }
        // Clears the messages and answers recorded in the previous pass.
        script.clear();
        script.answer(gui::Answer::Yes);
        ImprimeCartao(LinhasCartao(cartao), cartao.MesRef, "JOÃO", "EMPRESA");
        ASSERT_EQ(script.shown().size(), 2);
        // A fixed prefix is followed by details; the length check shows the details were included.
        EXPECT_TRUE(script.shown()[1].text.startsWith("Não foi possível concluir a operação.\r\r"));
        EXPECT_TRUE(script.shown()[1].text.size() > 50);
        EXPECT_TRUE(capture.documents().empty());
        EXPECT_TRUE(workFiles().isEmpty());
        EXPECT_FALSE(BancoTrabalho.isOpen());
        EXPECT_FALSE(gui::hourglassShown());
    }
}

TEST_F(ImprimeCartaoTest, ThePdfHoldsTheLinesWhole)
{
    script.answer(gui::Answer::Yes);
    ImprimeCartao(LinhasCartao(cartao), cartao.MesRef, "JOÃO D'ÁVILA", "EMPRESA MODELO");
    ASSERT_EQ(capture.documents().size(), 1u);
    const QString pdf = program.file("cartao.pdf");
    ASSERT_TRUE(report::writePdf(capture.documents()[0], pdf));
    // Setting ORVAN_KEEP_PDF keeps a copy of the PDF at that path for inspection.
    if (qEnvironmentVariableIsSet("ORVAN_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ORVAN_KEEP_PDF"));
    const QStringList text = testing_support::pdfLines(pdf, testing_support::monoPitch(8.5));
    QStringList simplified;
    // Whitespace is collapsed on both sides, so differences in spacing from the extraction do not
    // count, but each line must still appear whole.
    for (const QString& line : text)
        simplified << line.simplified();
    for (const QString& linha : LinhasCartao(cartao)) {
        SCOPED_TRACE(linha.toStdString());
        EXPECT_TRUE(simplified.contains(linha.simplified()));
    }
}

}  // namespace
