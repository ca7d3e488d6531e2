// The shared module's database and combo routines.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Conf_Rede.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ProgramFolder.h"
#include "ui_Conf_Rede.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

// Each test starts from a fresh program folder whose LOGON32.MDB stores that folder as the data
// path, with CaminhoDados set to match, and a gui::Script that records every message and hands out
// scripted answers.
class Module1Janelas : public ::testing::Test {
protected:
    void SetUp() override
    {
        dao::Database logon = dao::Database::OpenDatabase(program.file("LOGON32.MDB"));
        logon.Execute("Insert Into Configuracao (Caminho) Values (?);", {program.path()});
        CaminhoDados = program.path();
    }
    void TearDown() override
    {
        // The module's global connections are opened by the routines under test, so they are
        // closed here; a handle left open would carry over into the next test's folder.
        BancoDados.Close();
        BancoTrabalho.Close();
        CaminhoDados.clear();
    }
    ProgramFolder program;
    gui::Script script;
};

TEST_F(Module1Janelas, CriaArquivoTrabalhoTakesTheFirstFreeName)
{
    // Names 001, 002 and 004 are taken: the search must stop at the first gap, 003, and not
    // continue past the highest name.
    for (const char* taken : {"TEMPO001.MDB", "TEMPO002.MDB", "TEMPO004.MDB"})
        ProgramFolder::copyFromBuild("TEMPO32.MDB", program.path(), taken);
    CriaArquivoTrabalho();
    EXPECT_EQ(ArquivoTrabalho, program.file("TEMPO003.MDB"));
    ASSERT_TRUE(BancoTrabalho.isOpen());
    // The new work file is a usable database whose Temporario table starts empty.
    EXPECT_EQ(BancoTrabalho.scalar("Select Count(*) From Temporario").toInt(), 0);
}

TEST_F(Module1Janelas, CriaArquivoTrabalhoWithEveryNameTakenEnds)
{
    // The padding in arg(n, 3, 10, '0') makes n = 7 give TEMPO007.MDB, so all 99 names from
    // TEMPO001 to TEMPO099 exist; their content is not a database.
    for (int n = 1; n <= 99; ++n)
        ProgramFolder::writeFile(program.file(QStringLiteral("TEMPO%1.MDB").arg(n, 3, 10, QLatin1Char('0'))), "x");
    // With every name taken, the routine shows one warning and ends the program through
    // sys::ProgramEnded; the check on TEMPO100.MDB shows that it does not try a hundredth name.
    EXPECT_THROW(CriaArquivoTrabalho(), sys::ProgramEnded);
    ASSERT_EQ(script.texts(), QStringList{"Não Consegui Criar o Arquivo de Trabalho !"});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção: Contate o Suporte Técnico."));
    EXPECT_FALSE(sys::fileExists(program.file("TEMPO100.MDB")));
}

TEST_F(Module1Janelas, AbreBancoDadosLocateLoop)
{
    // Points the data path at a folder that does not exist, which makes AbreBancoDados ask whether
    // to look for the database.
    CaminhoDados = program.file("sumiu");
    // No: the program ends.
    script.answer(gui::Answer::No);
    EXPECT_THROW(AbreBancoDados(), sys::ProgramEnded);
    ASSERT_EQ(script.texts().size(), 1);
    // The question gives the missing path first, then a blank line made of two CRLF pairs, then
    // the question itself.
    EXPECT_EQ(script.texts()[0], program.file("sumiu") + "\r\n\r\n" +
                                     "Não foi possível encontrar o Banco de Dados no endereço acima. "
                                     "Você deseja procurá-lo ??");
    EXPECT_EQ(script.shown()[0].title, QString("Orvan"));

    // Yes: the data folder window, without Abandona; leaving it unsaved asks again.
    script.clear();
    // Two Yes answers, one for each time the question is asked, because the first window is closed
    // without saving and the question returns.
    script.answer(gui::Answer::Yes);
    script.answer(gui::Answer::Yes);
    QList<bool> abandonaEnabled;
    int round = 0;
    // drive runs inside the modal window's event loop through a zero timer and records Abandona's
    // state. It closes the first window with reject and schedules itself again for the window that
    // opens next; on that window it types the real data file and saves.
    std::function<void()> drive = [&] {
        auto* janela = qobject_cast<Conf_Rede*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        abandonaEnabled << janela->ui->Abandona->isEnabled();
        if (round++ == 0) {
            janela->reject();  // its close box
            QTimer::singleShot(0, drive);
        } else {
            janela->ui->Caminho->setText(program.file("DADOS32.MDB"));
            janela->ui->Grava->click();
        }
    };
    QTimer::singleShot(0, drive);
    // Returns only once the second window has saved the program folder's DADOS32.MDB.
    AbreBancoDados();
    EXPECT_TRUE(BancoDados.isOpen());
    // Abandona is disabled in both windows, so the user can leave only by saving or by closing the
    // window.
    EXPECT_EQ(abandonaEnabled, (QList<bool>{false, false}));
    // Two texts: the question was shown once per window.
    EXPECT_EQ(script.texts().size(), 2);
    EXPECT_EQ(CaminhoDados, program.path());
}

// A data file that is there but refused (a trigger that would delete rows
// behind the program's back, a table defined otherwise, no database of ours,
// an empty file) is damaged, not lost: nobody is asked to look for it
// elsewhere, and the caller names it with its cause.
TEST_F(Module1Janelas, AbreBancoDadosThrowsDamagedForARefusedDataFile)
{
    // copia keeps an undamaged copy, so each case restores DADOS32.MDB before damaging it its own
    // way.
    const QString dados = program.file("DADOS32.MDB");
    const QString copia = program.file("copia.mdb");
    ASSERT_TRUE(QFile::copy(dados, copia));
    const struct {
        const char* nome;
        std::function<void()> estraga;
        const char* causa;
    } casos[] = {
        {"trigger",
         [&] {
             dao::Database banco = dao::Database::OpenDatabase(dados);
             banco.Execute("Create Trigger Apaga After Update On Funcionarios Begin "
                           "Delete From Banco_Horas Where Cod_Funcionario = new.Cod_Funcionario; End;");
         },
         "contém o gatilho (trigger) Apaga, que não faz parte do sistema."},
        {"another table definition",
         [&] {
             dao::Database banco = dao::Database::OpenDatabase(dados);
             banco.Execute("Drop Table Municipios;");
             banco.Execute("Create Table Municipios (Cod_Municipio LONG PRIMARY KEY ON CONFLICT REPLACE, "
                           "UF TEXT(2), Descricao TEXT(60));");
         },
         "a tabela Municipios não tem a definição do sistema"},
        {"LOGON32.MDB in its place", [&] { QFile::remove(dados); QFile::copy(program.file("LOGON32.MDB"), dados); },
         "falta a tabela"},
        {"a text file", [&] { ProgramFolder::writeFile(dados, "isto não é um banco de dados"); },
         "não é um Banco de Dados do Orvan."},
        {"empty", [&] { QFile(dados).resize(0); }, "o arquivo está vazio (0 bytes)."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QFile::remove(dados);
        ASSERT_TRUE(QFile::copy(copia, dados));
        // causa is matched only as the start of the exception's cause, so the cause may add detail
        // after it.
        caso.estraga();
        script.clear();
        try {
            AbreBancoDados();
            // Reaching this line means the file was accepted, which fails the case; an exception
            // of any other type propagates and fails the test.
            ADD_FAILURE() << "opened";
        } catch (const dao::DaoDamaged& erro) {
            EXPECT_EQ(erro.file(), dados);
            EXPECT_TRUE(erro.cause().startsWith(QString::fromUtf8(caso.causa))) << erro.cause().toStdString();
        }
        // After the refusal the global connection stays closed, and no message or question is
        // shown: reporting is left to the caller.
        EXPECT_FALSE(BancoDados.isOpen());
        EXPECT_TRUE(script.shown().isEmpty());
    }
}

// Held alone by another workstation, the data is not lost: no question, the
// caller is told.
TEST_F(Module1Janelas, AbreBancoDadosUnderAnExclusiveLockThrowsInUse)
{
    // While this object holds the data file, the open must fail with DaoInUse instead of asking to
    // look for the file elsewhere.
    testing_support::OtherWorkstation other(program.file("DADOS32.MDB"), "alone");
    EXPECT_THROW(AbreBancoDados(), dao::DaoInUse);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(BancoDados.isOpen());
}

// The one policy of every window that writes or prints: the data refusing
// the work is said, never fatal, and the work's transaction leaves nothing.
TEST_F(Module1Janelas, ExecutaNosDadosSaysWhyTheDataRefusedTheWork)
{
    // falha, when set, runs inside the transaction after row 7 is inserted; titulo, icone and
    // texto describe the one expected message box, with texto matched as its start.
    struct Caso {
        const char* nome;
        std::function<void()> falha;  // none: the work succeeds
        const char* titulo;
        gui::Icon icone;
        const char* texto;
    };
    const Caso casos[] = {
        {"done", nullptr, "", gui::Icon::None, ""},
        {"in use", [] { throw dao::DaoInUse("O banco de dados está em uso por outro usuário. (database is locked)"); },
         "Erro durante o processamento !!!! ", gui::Icon::Information,
         "Verifique se algum usuário está usando o Programa ..."},
        {"read-only", [] { BancoDados.Close(); BancoDados = dao::Database::OpenDatabase(CaminhoNoDados(ArquivoDados), false, true);
                           // Reopens the global connection on the data file in this case's
                           // read-only mode and then writes, so the refusal comes from the write
                           // itself rather than from a thrown exception.
                           BancoDados.Execute("Insert Into Jornadas (Cod_Jornada, Descricao) Values (8, 'Noite');"); },
         "ERRO", gui::Icon::Critical,
         "O arquivo de dados está somente para leitura: nada foi gravado.\r\r"
         "O arquivo, ou a pasta onde ele está, não permite gravação."},
        {"data error", [] { BancoDados.Execute("Insert Into Tabela_Que_Nao_Existe Values (1);"); }, "ERRO",
         gui::Icon::Critical, "Não foi possível concluir a operação.\r\rErro no banco de dados: no such table"},
        {"damaged", [] { throw dao::DaoDamaged("/dados/DADOS32.MDB", "página 7 ilegível"); },
         "Erro durante o processamento !!!! ", gui::Icon::Critical,
         "O arquivo /dados/DADOS32.MDB está danificado:\rpágina 7 ilegível\r\rRecupere uma cópia de segurança"},
        {"file error", [] { throw std::runtime_error("Não foi possível copiar A para B: disco cheio."); }, "ERRO",
         gui::Icon::Critical, "Não foi possível concluir a operação.\r\rNão foi possível copiar A para B: disco cheio."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh connection for each case, since the read-only case replaces BancoDados.
        BancoDados = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
        script.clear();
        // The hourglass is shown before the work, so the later check proves that a failure hides
        // it before the message appears.
        gui::setHourglass();
        // The insert of row 7 and the failure share one inTransaction call, so any failure must
        // roll the insert back; ExecutaNosDados returns whether the work finished.
        const bool feito = ExecutaNosDados(nullptr, [&] {
            dao::inTransaction(BancoDados, [&] {
                BancoDados.Execute("Insert Into Jornadas (Cod_Jornada, Descricao) Values (7, 'Tarde');");
                if (caso.falha)
                    caso.falha();
            });
        });
        // A separate connection reads what was committed: row 7 exists only when the work
        // succeeded. All Jornadas rows are then deleted so that the next case starts clean.
        dao::Database dados = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
        EXPECT_EQ(dados.scalar("Select count(*) From Jornadas Where Cod_Jornada = 7;").toInt(), caso.falha ? 0 : 1);
        dados.Execute("Delete From Jornadas;");
        EXPECT_EQ(feito, !caso.falha);
        if (!caso.falha) {
            EXPECT_TRUE(script.shown().isEmpty());
            continue;
        }
        EXPECT_FALSE(gui::hourglassShown());
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].title, QString::fromUtf8(caso.titulo));
        EXPECT_EQ(script.shown()[0].icon, caso.icone);
        // Only the start is compared, because the message may continue, e.g. with the driver's
        // detail after "no such table".
        EXPECT_TRUE(script.shown()[0].text.startsWith(QString::fromUtf8(caso.texto))) << script.shown()[0].text.toStdString();
        // The cause in a few lines, without the statement that failed.
        EXPECT_FALSE(script.shown()[0].text.contains("Insert Into"));
    }
    // What is no refusal of the data (a test's unanswered question) is not hidden.
    EXPECT_THROW(ExecutaNosDados(nullptr, [] { throw std::logic_error("unanswered"); }), std::logic_error);
}

TEST_F(Module1Janelas, CarregaComboAndPosicionaCombo)
{
    // Opens the fixture's data file as BancoDados, the connection CarregaCombo queries.
    AbreBancoDados();
    BancoDados.Execute("Insert Into Municipios (Cod_Municipio, UF, Descricao) Values "
                       "(3550308, 'SP', 'São Paulo'), (3509502, 'SP', 'Campinas'), (3304557, 'RJ', 'Rio de Janeiro'),"
                       "(3501608, 'SP', 'Americana');");
    QComboBox combo;
    // Shows Descricao with Cod_Municipio as item data, filtered by UF bound from the list; the
    // three SP rows come out sorted by text (Americana first, São Paulo at index 2), and 0 selects
    // nothing.
    CarregaCombo(&combo, "Municipios", "Cod_Municipio", "Descricao", "UF = ?", {"SP"}, 0);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Americana"));
    EXPECT_EQ(combo.itemData(2).toLongLong(), 3550308);
    EXPECT_EQ(combo.currentIndex(), -1);

    // A code as the last argument selects the entry whose item data equals it.
    CarregaCombo(&combo, "Municipios", "Cod_Municipio", "Descricao", "UF = ?", {"SP"}, 3509502);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Campinas"));

    // -1: the last row of the unordered query (rowid order), not the last entry.
    CarregaCombo(&combo, "Municipios", "Cod_Municipio", "Descricao", "UF = ?", {"SP"}, -1);
    // The SP rows were inserted as São Paulo, Campinas, Americana, so the last row the query
    // returns is Americana, which here is also the first combo entry.
    EXPECT_EQ(combo.currentText(), QStringLiteral("Americana"));

    QVariant value = QStringLiteral(" 3550308 ");
    // The value is trimmed and matched against item data, and the trimmed text is written back: "
    // 3550308 " becomes "3550308".
    PosicionaCombo(&combo, value);
    EXPECT_EQ(combo.currentText(), QStringLiteral("São Paulo"));
    EXPECT_EQ(value.toString(), QStringLiteral("3550308"));
    // Zero, a negative number, an empty string and text that matches nothing all leave the current
    // selection unchanged.
    for (QVariant unchanged : {QVariant(0), QVariant(-5), QVariant(QString()), QVariant(QStringLiteral("Nada"))}) {
        PosicionaCombo(&combo, unchanged);
        EXPECT_EQ(combo.currentText(), QStringLiteral("São Paulo"));
    }
    value = QStringLiteral("campinas");
    // A text value also matches an entry's text, with case ignored.
    PosicionaCombo(&combo, value);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Campinas"));

    // A failing query is not reported: the list is emptied and nothing is selected.
    for (double selected : {0.0, 3509502.0, -1.0}) {
        // "Nome" is not a Municipios column, so the query fails; whatever selection is asked for,
        // the combo ends up empty.
        CarregaCombo(&combo, "Municipios", "Cod_Municipio", "Nome", "UF = ?", {"SP"}, selected);
        EXPECT_EQ(combo.count(), 0);
        EXPECT_EQ(combo.currentIndex(), -1);
    }
}

TEST(CarregaUF, ListsTheStatesInOrder)
{
    QComboBox combo;
    // No database is opened: the 27 state abbreviations come in alphabetical order with their
    // numeric code as item data (AC 12, SP 35), and none is selected.
    CarregaUF(&combo);
    ASSERT_EQ(combo.count(), 27);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("AC"));
    EXPECT_EQ(combo.itemData(0).toInt(), 12);
    EXPECT_EQ(combo.itemText(25), QStringLiteral("SP"));
    EXPECT_EQ(combo.itemData(25).toInt(), 35);
    EXPECT_EQ(combo.itemText(26), QStringLiteral("TO"));
    EXPECT_EQ(combo.currentIndex(), -1);
}

}  // namespace
