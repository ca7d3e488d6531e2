// The reorganisation of the database files.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "app/Reorganiza.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ProgramFolder.h"
#include "timecard/Recalcula.h"
#include "ui_Reorganiza.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using testing_support::ProgramFolder;

namespace {

// First of the three messages every confirmed run shows, with the Critical icon; "\r\r" is the
// paragraph break the window's messages use.
const QString aviso = QStringLiteral(
    "Qualquer problema que venha a ocorrer durante o processamento deste programa, ocasionará falhas "
    "IRRECUPERÁVEIS na integridade de seus arquivos.\r\rPortanto, certifique-se de possuir cópias de segurança "
    "'BACKUP', para que as informações perdidas possam ser recuperadas caso isso se faça necessário ...");
// The question the scripted answer replies to; a No stops the run before any file is touched.
const QString pergunta = QStringLiteral("Deseja iniciar agora ?");
// Third message of a run whose ticked steps all ended; a failure shows a different text in its
// place.
const QString sucesso = QStringLiteral("Operação Completada com Sucesso ...");
// Failure message; when a cause is known it follows after "\r\r", so the tests check only the
// prefix.
const QString emUso = QStringLiteral("Verifique se algum usuário está usando o Programa ...");

// A data folder apart from the program folder, so that it shows which
// folder each step works in.
class ReorganizaTest : public ::testing::Test {
protected:
    // Each test starts from fresh copies in the data folder, with CaminhoDados pointing there, and
    // a recording recalculation in place of the real one.
    void SetUp() override
    {
        dados = program.folder("dados");
        ProgramFolder::copyFromBuild("DADOS32.MDB", dados);
        ProgramFolder::copyFromBuild("TEMPO32.MDB", dados);
        CaminhoDados = dados;
        // Stands in for the recalculation: it keeps each employee code in call order and checks
        // that it is called with an empty reference while BancoDados is open.
        DefineExecutorRecalculo([this](int codigo, const QString& referencia) {
            recalculados << codigo;
            EXPECT_TRUE(referencia.isEmpty());
            EXPECT_TRUE(BancoDados.isOpen());
        });
        dao::Database db = dao::Database::OpenDatabase(dado("DADOS32.MDB"));
        // Codes 1 to 4 go to Zélia, Ana, bruno and Álvaro, so a run in name order without regard
        // to case or accents gives 4, 2, 3, 1, not the order of insertion.
        const QStringList nomes{"Zélia", "Ana", "bruno", "Álvaro"};
        for (int i = 0; i < nomes.size(); ++i)
            db.Execute("Insert Into Funcionarios (Cod_Funcionario, Nome) Values (?, ?);", {i + 1, nomes[i]});
        db.Close();
        // Leaves free space in DADOS32.MDB, so a compaction must make the file smaller than
        // before.
        apagaDias();
    }

    // Rows written and deleted, which a compaction drops for good.
    void apagaDias()
    {
        // Code 9 belongs to none of the four employees, so the rows and their delete leave the
        // count of Funcionarios at 4.
        dao::Database db = dao::Database::OpenDatabase(dado("DADOS32.MDB"));
        // One transaction for the 3000 inserts; the delete runs outside it, after the rows are
        // written.
        dao::inTransaction(db, [&] {
            for (int i = 0; i < 3000; ++i)
                db.Execute("Insert Into Banco_Horas (Cod_Funcionario, Data) Values (?, ?);",
                           {9, QDate(2010, 1, 1).addDays(i)});
        });
        db.Execute("Delete From Banco_Horas Where Cod_Funcionario = ?;", {9});
    }
    // Undoes the globals SetUp and the window set, so that no executor, open database or data path
    // carries over into the next test.
    void TearDown() override
    {
        DefineExecutorRecalculo({});
        BancoDados.Close();
        CaminhoDados.clear();
    }

    // Builds a path inside the data folder, not the program folder.
    QString dado(const QString& nome) const { return QDir(dados).filePath(nome); }

    // Runs the window: the boxes ticked, Inicia, the answer to its question.
    void inicia(bool reparar, bool compactar, bool recalcular, gui::Answer resposta = gui::Answer::Yes)
    {
        // A fresh window on each call, so ticks from an earlier call never carry over.
        Reorganiza janela;
        janela.ui->Reparar->setChecked(reparar);
        janela.ui->Compactar->setChecked(compactar);
        janela.ui->Recalcular->setChecked(recalcular);
        // The answer is queued before Grava is clicked, because the question is asked during the
        // click.
        script.answer(resposta);
        janela.ui->Grava->click();
    }

    // Compares files by their SHA-1; a file that cannot be opened gives an empty array, which
    // differs from every hash.
    static QByteArray conteudo(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                           : QByteArray();
    }
    // Only the *.MDB files, sorted by name, so the expected lists can be compared in order.
    QStringList arquivos(const QString& pasta) const
    {
        return QDir(pasta).entryList({"*.MDB"}, QDir::Files, QDir::Name);
    }

    ProgramFolder program;
    QString dados;
    // Records each message shown (text, title, icon) and supplies the queued answers.
    gui::Script script;
    // Employee codes in the order the recalculation executor received them; cleared per case where
    // a test runs the window more than once.
    QList<int> recalculados;
};

// With nothing ticked the window asks for a choice and shows no warning; answering No after the
// warning leaves the data file and the recalculation untouched.
TEST_F(ReorganizaTest, NothingTickedOrNoAnswerDoesNothing)
{
    Reorganiza janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Reorganização de Arquivos"));
    EXPECT_EQ(janela.ui->SSFrame1->title(), QStringLiteral("Banco de Dados"));
    janela.ui->Grava->click();
    ASSERT_EQ(script.texts(), QStringList{"Selecione antes o procedimento desejado."});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));

    // Cleared so the second run's messages are counted from index 0.
    script.clear();
    const QByteArray antes = conteudo(dado("DADOS32.MDB"));
    inicia(true, true, true, gui::Answer::No);
    EXPECT_EQ(script.texts(), (QStringList{aviso, pergunta}));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    EXPECT_EQ(script.shown()[1].title, QStringLiteral("Reorganização de Arquivos"));
    EXPECT_EQ(conteudo(dado("DADOS32.MDB")), antes);
    EXPECT_TRUE(recalculados.isEmpty());
}

TEST_F(ReorganizaTest, EachStepOnItsOwnAndAllInTheirOrder)
{
    const struct {
        const char* nome;
        bool reparar, compactar, recalcular;
    } casos[] = {{"repair", true, false, false},
                 {"compaction", false, true, false},
                 {"recalculation", false, false, true},
                 {"all three", true, true, true}};
    // Each case runs in the same folders, so the state an earlier case changed is rebuilt first.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        script.clear();
        recalculados.clear();
        // Remade every pass: TEMPO001.MDB in the program folder is gone after each run, while
        // TEMPO002.MDB in the data folder stays.
        ProgramFolder::copyFromBuild("TEMPO32.MDB", program.path(), "TEMPO001.MDB");
        ProgramFolder::copyFromBuild("TEMPO32.MDB", dados, "TEMPO002.MDB");
        // A compaction in an earlier case removed the free space, so it is made again for the size
        // check.
        apagaDias();
        const qint64 antes = QFileInfo(dado("DADOS32.MDB")).size();
        // Without compaction LOGON32.MDB must come out byte for byte the same.
        const QByteArray logon = conteudo(program.file("LOGON32.MDB"));

        inicia(caso.reparar, caso.compactar, caso.recalcular);

        EXPECT_EQ(script.texts(), (QStringList{aviso, pergunta, sucesso}));
        EXPECT_EQ(script.shown().last().title, QStringLiteral("Reorganização de Arquivos"));
        // Four calls in name order (see SetUp) only when the box is ticked.
        EXPECT_EQ(recalculados, caso.recalcular ? (QList<int>{4, 2, 3, 1}) : QList<int>{});
        // The run closes the global database it opened, whichever steps were ticked.
        EXPECT_FALSE(BancoDados.isOpen());
        if (caso.compactar) {
            EXPECT_LT(QFileInfo(dado("DADOS32.MDB")).size(), antes);
        } else {
            EXPECT_EQ(QFileInfo(dado("DADOS32.MDB")).size(), antes);
            EXPECT_EQ(conteudo(program.file("LOGON32.MDB")), logon);
        }
        // The work databases go from the program folder, where they are made;
        // nothing else is touched.
        EXPECT_EQ(arquivos(program.path()), (QStringList{"DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB"}));
        EXPECT_EQ(arquivos(dados), (QStringList{"DADOS32.MDB", "TEMPO002.MDB", "TEMPO32.MDB"}));
        // Whatever the steps did, the four employees are still there.
        dao::Database db = dao::Database::OpenDatabase(dado("DADOS32.MDB"));
        EXPECT_EQ(db.scalar("Select Count(*) From Funcionarios;").toInt(), 4);
    }
}

TEST_F(ReorganizaTest, CopiesLeftByAFailedRunAreReplaced)
{
    // Leftover *NEW files in both folders hold plain text, not databases; the run must write over
    // them and leave none behind.
    for (const QString& novo : {dado("DADOSNEW.MDB"), dado("TEMPONEW.MDB"), program.file("LOGONNEW.MDB")})
        ProgramFolder::writeFile(novo, "restos de uma execução que falhou");
    inicia(false, true, false);
    EXPECT_EQ(script.texts(), (QStringList{aviso, pergunta, sucesso}));
    EXPECT_EQ(arquivos(dados), (QStringList{"DADOS32.MDB", "TEMPO32.MDB"}));
    EXPECT_EQ(arquivos(program.path()), (QStringList{"DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB"}));
    dao::Database db = dao::Database::OpenDatabase(dado("DADOS32.MDB"));
    EXPECT_EQ(db.scalar("Select Count(*) From Funcionarios;").toInt(), 4);
}

// An outside program that switched the data to a write-ahead log died with
// its changes in the log; and DADOS32.MDB is a link to the data elsewhere.
// The compaction takes the log back into the data first (its changes were
// written, so they stay), and the compacted copy takes the place of the file
// the link points to: the link stays, nothing is left beside either.
TEST_F(ReorganizaTest, CompactionTakesBackAWriteAheadLogAndKeepsALink)
{
    const QString pasta = program.folder("real");
    const QString real = QDir(pasta).filePath("DADOS32.MDB");
    // The data now lives in another folder, and DADOS32.MDB in the data folder becomes a link to
    // it.
    ASSERT_TRUE(QFile::rename(dado("DADOS32.MDB"), real));
    ASSERT_TRUE(QFile::link(real, dado("DADOS32.MDB")));
    {
        // The scope ends the workstation after its crash, so the run sees no open connection, only
        // the log left beside the real file.
        testing_support::OtherWorkstation navegador(dado("DADOS32.MDB"), "wal");
        navegador.crash();
    }
    ASSERT_GT(QFileInfo(real + "-wal").size(), 0);
    // Data plus log, so a compacted file with the log taken in still has to be smaller than both
    // together.
    const qint64 antes = QFileInfo(real).size() + QFileInfo(real + "-wal").size();

    inicia(false, true, false);

    EXPECT_EQ(script.texts(), (QStringList{aviso, pergunta, sucesso}));
    EXPECT_EQ(QFileInfo(dado("DADOS32.MDB")).symLinkTarget(), real);
    EXPECT_LT(QFileInfo(real).size(), antes);
    // Hidden files are listed too, so a log, shared-memory file or work copy left beside the real
    // file would show.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{"DADOS32.MDB"});
    EXPECT_EQ(arquivos(dados), (QStringList{"DADOS32.MDB", "TEMPO32.MDB"}));
    dao::Database db = dao::Database::OpenDatabase(real);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db.scalar("PRAGMA journal_mode").toString(), "delete");
    // Both counts are read from the real file after the run, so rows and changes that sat only in
    // the log must have been taken into it.
    EXPECT_EQ(db.scalar("Select count(*) From Temporario").toInt(), 500);
    EXPECT_EQ(db.scalar("Select count(*) From Funcionarios Where Nome = 'escrito no log'").toInt(), 4);
}

// Each failure must end in the error message and leave every file as it was, with no
// recalculation.
TEST_F(ReorganizaTest, FailuresStopTheRunWithTheMessageAndLoseNothing)
{
    const QByteArray antes = conteudo(dado("DADOS32.MDB"));
    {
        // Another workstation has the data open: nothing is replaced.
        testing_support::OtherWorkstation outra(dado("DADOS32.MDB"));
        inicia(true, true, true);
    }
    // The run stops at the error, with no success message after it.
    ASSERT_EQ(script.texts(), (QStringList{aviso, pergunta, emUso}));
    EXPECT_EQ(script.shown()[2].title, QStringLiteral("Erro durante o processamento !!!! "));
    EXPECT_EQ(script.shown()[2].icon, gui::Icon::Information);
    EXPECT_EQ(conteudo(dado("DADOS32.MDB")), antes);
    EXPECT_EQ(arquivos(dados), (QStringList{"DADOS32.MDB", "TEMPO32.MDB"}));
    EXPECT_TRUE(recalculados.isEmpty());

    // The last file cannot be compacted: the first two stay as they were too.
    script.clear();
    // LOGON32.MDB is the file handled after the two in the data folder, so its failure shows
    // whether their compaction is held back.
    ProgramFolder::writeFile(program.file("LOGON32.MDB"), "danificado");
    inicia(false, true, false);
    ASSERT_EQ(script.texts().size(), 3);
    // The message gives the cause too.
    EXPECT_TRUE(script.texts()[2].startsWith(emUso + "\r\r")) << script.texts()[2].toStdString();
    EXPECT_TRUE(script.texts()[2].contains(program.file("LOGON32.MDB"))) << script.texts()[2].toStdString();
    EXPECT_EQ(conteudo(dado("DADOS32.MDB")), antes);
    EXPECT_EQ(arquivos(dados), (QStringList{"DADOS32.MDB", "TEMPO32.MDB"}));
    EXPECT_EQ(arquivos(program.path()), (QStringList{"DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB"}));
    // The real LOGON32.MDB is put back for the next part.
    ProgramFolder::copyFromBuild("LOGON32.MDB", program.path());

    // A data folder without TEMPO32.MDB fails the repair.
    script.clear();
    // TEMPO32.MDB removed from the data folder; the recalculation, ticked too, must not run.
    QFile::remove(dado("TEMPO32.MDB"));
    inicia(true, false, true);
    ASSERT_EQ(script.texts().size(), 3);
    EXPECT_TRUE(script.texts()[2].startsWith(emUso + "\r\r")) << script.texts()[2].toStdString();
    EXPECT_TRUE(recalculados.isEmpty());
    EXPECT_EQ(conteudo(dado("DADOS32.MDB")), antes);
}

// With no employees the recalculation is never called, yet the run still succeeds and closes the
// data.
TEST_F(ReorganizaTest, NoEmployeesOpensAndClosesTheDataOnly)
{
    {
        dao::Database db = dao::Database::OpenDatabase(dado("DADOS32.MDB"));
        db.Execute("Delete From Funcionarios;");
    }
    inicia(false, false, true);
    EXPECT_EQ(script.texts(), (QStringList{aviso, pergunta, sucesso}));
    EXPECT_TRUE(recalculados.isEmpty());
    EXPECT_FALSE(BancoDados.isOpen());
}

// A damaged data file is neither "repaired" nor compacted into a copy that
// silently lacks what sat on the damaged pages: the run stops, names the
// file, and leaves it as it was.
TEST_F(ReorganizaTest, ADamagedFileIsNamedAndLeftAsItWas)
{
    {
        dao::Database db = dao::Database::OpenDatabase(dado("DADOS32.MDB"));
        dao::inTransaction(db, [&] {
            // 1500 rows of 600 characters make the file large enough that 8 KiB written over its
            // middle land on data pages.
            for (int i = 0; i < 1500; ++i)
                db.Execute("Insert Into Temporario (Campo_Memo1) Values (?);", {QString(600, QChar('a' + i % 26))});
        });
    }
    QFile f(dado("DADOS32.MDB"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(8 * 1024, '\x5A'));
    f.close();
    const QByteArray antes = conteudo(dado("DADOS32.MDB"));
    // The damage must be caught whether the repair or only the compaction is ticked.
    for (const bool reparar : {true, false}) {
        SCOPED_TRACE(reparar ? "repair" : "compaction alone");
        script.clear();
        inicia(reparar, !reparar, false);
        ASSERT_EQ(script.texts().size(), 3);
        const QString texto = script.texts()[2];
        EXPECT_TRUE(texto.startsWith(QStringLiteral("O arquivo %1 está danificado:").arg(dado("DADOS32.MDB"))))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith("(Sistema > Recuperar Cópia de Segurança).")) << texto.toStdString();
        // At most 8 line breaks keep the cause short enough for a message box.
        EXPECT_LE(texto.count('\r') + texto.count('\n'), 8);
        EXPECT_EQ(script.shown()[2].icon, gui::Icon::Critical);
        EXPECT_EQ(conteudo(dado("DADOS32.MDB")), antes);
        EXPECT_EQ(arquivos(dados), (QStringList{"DADOS32.MDB", "TEMPO32.MDB"}));
    }
}

// A data file the start refuses (a planted trigger, an index of its own) is
// not "repaired" into success: the repair says it is still refused, with
// the start's message, and leaves it as it was.
TEST_F(ReorganizaTest, TheRepairStillRefusesWhatTheStartRefuses)
{
    const struct {
        const char* comando;
        const char* causa;
    } casos[] = {
        {"Create Trigger Apaga After Delete On Empresas Begin Delete From Funcionarios; End;",
         "contém o gatilho (trigger) Apaga, que não faz parte do sistema."},
        {"Create Unique Index sqliteXnome On Funcionarios (Nome);",
         "contém o índice sqliteXnome, que não faz parte do sistema."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.comando);
        // A fresh copy each pass, so the trigger or index of the earlier case is gone.
        ProgramFolder::copyFromBuild("DADOS32.MDB", dados);
        dao::Database::OpenDatabase(dado("DADOS32.MDB")).Execute(QString::fromUtf8(caso.comando));
        const QByteArray antes = conteudo(dado("DADOS32.MDB"));
        script.clear();
        inicia(true, false, false);
        ASSERT_EQ(script.texts().size(), 3);
        // The exact text: the file, its cause on the next line, then the way to a backup.
        EXPECT_EQ(script.texts()[2], QStringLiteral("O arquivo %1 está danificado:\r%2\r\rRecupere uma cópia de "
                                                    "segurança (Sistema > Recuperar Cópia de Segurança).")
                                         .arg(dado("DADOS32.MDB"), QString::fromUtf8(caso.causa)));
        EXPECT_EQ(script.shown()[2].icon, gui::Icon::Critical);
        EXPECT_EQ(conteudo(dado("DADOS32.MDB")), antes);
    }
}

// A recalculation that fails never ends in the success message; a full disk
// stops it at the first employee it reaches.
TEST_F(ReorganizaTest, ARecalculationThatFailsIsNotReportedAsSuccess)
{
    // The real recalculation runs here, not the recording one.
    DefineExecutorRecalculo({});
    {
        dao::Database db = dao::Database::OpenDatabase(dado("DADOS32.MDB"));
        // Days only for employees 1 and 2, all in one company.
        db.Execute("Insert Into Empresas (Cod_Empresa, Descricao) Values (1, 'Alfa');");
        db.Execute("Update Funcionarios Set Cod_Empresa = 1;");
        for (const int codigo : {1, 2})
            for (int dia = 1; dia <= 5; ++dia)
                db.Execute("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data) Values (1, ?, ?);",
                           {codigo, QDate(2013, 3, dia)});
    }
    const QByteArray antes = conteudo(dado("DADOS32.MDB"));
    {
        // Caps the size of any file written while the run goes on, as a full disk would; the scope
        // lifts it before the checks.
        testing_support::FileSizeLimit limite(2048);
        inicia(false, false, true);
    }
    // Álvaro has no days; Ana fails, and so would bruno and Zélia.
    ASSERT_EQ(script.texts().size(), 4) << script.texts().join("\n").toStdString();
    EXPECT_TRUE(script.texts()[2].startsWith("Não foi possível recalcular o cartão de ponto de Ana"));
    EXPECT_EQ(script.texts()[3], QStringLiteral("Não foi possível recalcular 3 de 4 funcionário(s); nenhum mês deles foi "
                                                "alterado.\r\rO recálculo parou no primeiro erro, que atingiria todos "
                                                "os funcionários."));
    EXPECT_EQ(script.shown()[3].title, QStringLiteral("Erro durante o processamento !!!! "));
    // The summary's "nenhum mês deles foi alterado" is checked here: the data file is unchanged.
    EXPECT_EQ(conteudo(dado("DADOS32.MDB")), antes);
    EXPECT_FALSE(BancoDados.isOpen());
}

}  // namespace
