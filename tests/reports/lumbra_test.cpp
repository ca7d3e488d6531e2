// The survey tabulation: totals of LUMBRA.MDB and their print.
#include "platform/dao/Dao.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "reports/Lumbra.h"
#include "shell/Module1.h"
#include "tests/support/ProgramFolder.h"
#include "ui_Lumbra.h"

#include <QDir>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

// Each test gets a fresh folder holding LUMBRA.MDB and lumbra.rpt; script records the messages the
// window shows, for the checks.
class LumbraTest : public ::testing::Test {
protected:
    LumbraTest()
        : program(QStringList{"LUMBRA.MDB", "lumbra.rpt"})
    {
    }

    // Inserts one Pesquisa row. Placeholders and values come from the same sorted walk of campos,
    // so they line up with campos.keys().
    void resposta(const QVariantMap& campos)
    {
        dao::Database banco = dao::Database::OpenDatabase(program.file("LUMBRA.MDB"));
        QStringList marcadores;
        QVariantList valores;
        for (auto it = campos.begin(); it != campos.end(); ++it) {
            marcadores << "?";
            valores << it.value();
        }
        banco.Execute("Insert Into Pesquisa (" + campos.keys().join(", ") + ") Values (" + marcadores.join(", ") +
                          ");",
                      valores);
    }

    ProgramFolder program;
    gui::Script script;
};

TEST_F(LumbraTest, TotalsTwiceIntoOneRow)
{
    resposta({{"Formulario", "F1"}, {"Item1", "4"}, {"Item2", "2,5"}, {"Item3", "abc"}, {"Item26", "x"},
              {"Item30", "s"}, {"Item31", "N"}, {"Sugestoes", "bom"}});
    resposta({{"Formulario", "F2"}, {"Item1", "6"}, {"Item3", ""}, {"Item30", "S"}, {"Item31", "talvez"}});
    // Without a form number: summed, but not counted.
    resposta({{"Item1", "10"}, {"Item30", "n"}});

    Lumbra janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Form1"));
    report::Capture capture;
    // Pressing twice checks that a second run still leaves a single Totais row while printing
    // twice.
    janela.ui->Command1->click();
    janela.ui->Command1->click();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('\n').toStdString();
    ASSERT_EQ(capture.documents().size(), 2u);
    EXPECT_TRUE(capture.documents()[0].pages.at(0).texts().join('\n').contains("Tabulação da Pesquisa"));

    dao::Database banco = dao::Database::OpenDatabase(program.file("LUMBRA.MDB"));
    dao::Recordset totais = banco.OpenRecordset("Select * From Totais;", {}, dao::RecordsetType::Snapshot);
    ASSERT_EQ(totais.RecordCount(), 1);
    // A default QVariant is null; it marks fields expected to be Null, such as averages with no
    // readable answers.
    const QVariant nulo;
    const struct {
        const char* campo;
        QVariant valor;
    } esperados[] = {
        {"Formularios", 2},    {"item1R", 2},          {"item1", 20.0},      {"item1M", 10.0},
        {"item2R", 1},         {"item2", 2.5},         {"item2M", 2.5},      {"item3R", 0},
        {"item3", nulo},       {"item3M", nulo},       {"item29R", 0},       {"item29M", nulo},
        {"item30Resp", 2},     {"item30Sim", 2},       {"item30SimPerc", 100.0}, {"item30Nao", 0},
        {"item30NaoPerc", 0.0}, {"item31Resp", 1},     {"item31Sim", 0},     {"item31NaoPerc", 100.0},
        {"item33Resp", 0},     {"item33SimPerc", nulo}, {"item33NaoPerc", nulo}, {"Item26", 1},
        {"Sugestoes", 1},
    };
    // Traced from the rows: item1 sums 4, 6 and 10 to 20 over all three rows, but only the two
    // rows with a form number are counted, so item1M is 20 / 2 = 10. "2,5" reads as 2.5, while
    // "abc" and "" leave item3 with no answers and Null sums.
    for (const auto& e : esperados) {
        const QVariant lido = totais.Fields(QString::fromLatin1(e.campo));
        // Null-ness is compared first; values are then compared as doubles, so integer counts and
        // real totals share one check.
        EXPECT_EQ(lido.isNull(), e.valor.isNull()) << e.campo;
        if (!e.valor.isNull()) {
            EXPECT_DOUBLE_EQ(lido.toDouble(), e.valor.toDouble()) << e.campo;
        }
    }
}

TEST_F(LumbraTest, MissingPartsCreateNothing)
{
    // A folder whose LUMBRA.MDB is a copy of TEMPO32.MDB, which lacks the tables the tabulation
    // expects.
    const QString semTotais = program.file("semTotais");
    QDir().mkpath(semTotais);
    ProgramFolder::copyFromBuild("TEMPO32.MDB", semTotais, "LUMBRA.MDB");
    ProgramFolder::copyFromBuild("lumbra.rpt", semTotais);
    const struct {
        const char* name;
        QString pasta;
        const char* remover;
        const char* mensagem;
    } cases[] = {
        {"no LUMBRA.MDB", program.path(), "LUMBRA.MDB", "LUMBRA.MDB não foi encontrado"},
        {"no template", program.path(), "lumbra.rpt", "lumbra.rpt não foi encontrado"},
        {"no tables", semTotais, nullptr, "não contém as tabelas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own fresh folder, filled from the case's source folder minus the
        // file it removes.
        ProgramFolder outra;
        for (const QString& nome : QDir(c.pasta).entryList(QDir::Files))
            QFile::copy(QDir(c.pasta).filePath(nome), outra.file(nome));
        if (c.remover)
            QFile::remove(outra.file(c.remover));
        // The data layer's lock file aside.
        const auto arquivos = [&] {
            QStringList nomes = QDir(outra.path()).entryList(QDir::Files | QDir::Hidden);
            nomes.removeAll(dao::FolderLock::fileName);
            return nomes;
        };
        const QStringList antes = arquivos();
        script.clear();
        report::Capture capture;
        Lumbra janela;
        janela.ui->Command1->click();
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts()[0].contains(QString::fromUtf8(c.mensagem))) << script.texts()[0].toStdString();
        EXPECT_TRUE(capture.documents().empty());
        EXPECT_EQ(arquivos(), antes);
        // Only the no-tables case still has its LUMBRA.MDB, and it must not have gained a Totais
        // table.
        if (sys::fileExists(outra.file("LUMBRA.MDB")) && !c.remover) {
            dao::Database banco = dao::Database::OpenDatabase(outra.file("LUMBRA.MDB"));
            EXPECT_FALSE(TemTabelas(banco, {"Totais"}));
        }
    }
    // After all cases, the shared BancoDados is left closed.
    EXPECT_FALSE(BancoDados.isOpen());
}

}  // namespace
