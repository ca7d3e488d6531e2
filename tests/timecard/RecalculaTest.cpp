// The window Recalcula and the helper its callers use.
#include "timecard/Recalcula.h"

#include "BaseDeTeste.h"

#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "shell/Module1.h"
#include "tests/support/FileSizeLimit.h"
#include "ui_Recalcula.h"

#include <QApplication>

namespace {

// Opens DADOS32.MDB as the global BancoDados that the window works on. Program end is routed to a
// thrown sys::ProgramEnded, so a test can catch it instead of the process exiting.
class RecalculaJanela : public BaseDeTeste {
protected:
    void SetUp() override
    {
        BaseDeTeste::SetUp();
        BancoDados = dao::Database::OpenDatabase(pasta.filePath(QStringLiteral("DADOS32.MDB")));
        sys::setEndProgramHandler([](int code) { throw sys::ProgramEnded{code}; });
    }
    // Clears the end handler and the recalculation executor, then closes the global database, so
    // the next test starts without them.
    void TearDown() override
    {
        sys::setEndProgramHandler({});
        DefineExecutorRecalculo({});
        BancoDados.Close();
    }

    // Counts how many of the employee's days have a stored balance, which is how many days a run
    // recalculated.
    int comSaldo(int codFuncionario)
    {
        return valor(QStringLiteral("SELECT count(*) FROM Banco_Horas WHERE Saldo IS NOT NULL AND Cod_Funcionario = ?"),
                     {codFuncionario})
            .toInt();
    }

    // Collects the message boxes shown during a test: their texts, titles and icons.
    gui::Script script;
};

// Each case has a code that is not an integer or a reference that is not MM/YYYY. Either shows one
// critical "Atenção" box and then ends the program, which surfaces here as the thrown
// ProgramEnded.
TEST_F(RecalculaJanela, ParametrosInvalidosEncerramOPrograma)
{
    for (const auto& [funcionario, referencia] :
         {std::pair{"1a", ""}, std::pair{"10", "5/2013"}}) {
        // The script is cleared so that each case sees exactly its own message.
        script.clear();
        Recalcula janela;
        janela.ui->Funcionario->setText(QString::fromLatin1(funcionario));
        janela.ui->Referencia->setText(QString::fromLatin1(referencia));
        EXPECT_THROW(janela.Form_Activate(), sys::ProgramEnded);
        ASSERT_EQ(script.texts(), QStringList{QStringLiteral("Parâmetros Inválidos para Recalcular Cartão de Ponto")});
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    }
}

// The reference 02/2013 makes the run start at March. The window ends showing the employee's name
// and the last month it reached, 04. March and April together are 31 + 30 = 61 days with a
// balance.
TEST_F(RecalculaJanela, MostraONomeEOMesEmAndamento)
{
    mesGravado(10, 2013, 3);
    mesGravado(10, 2013, 4);
    Recalcula janela;
    EXPECT_EQ(janela.size(), QSize(443, 64));
    janela.ui->Funcionario->setText(QStringLiteral("10"));
    janela.ui->Referencia->setText(QStringLiteral("02/2013"));
    janela.Form_Activate();
    EXPECT_EQ(janela.ui->Funcionario->text(), QStringLiteral("Maria"));
    EXPECT_EQ(janela.ui->Referencia->text(), QStringLiteral("RECALCULANDO MES 04/2013"));
    EXPECT_EQ(comSaldo(10), 61);
    EXPECT_TRUE(script.texts().isEmpty());
}

// Each employee in the order of Nome, one modal window each; a failure of
// one is reported and the next one goes on.
TEST_F(RecalculaJanela, RecalculaCartoesPorNomeEContinuaAposUmaFalha)
{
    funcionario(20, QStringLiteral("Ana"), 1, 1);
    funcionario(30, QStringLiteral("Zeca"), 2, 1);
    for (int codigo : {10, 20, 30})
        mesGravado(codigo, 2013, 3);

    QList<int> ordem;
    // With an executor set, RecalculaCartoes calls it for each employee instead of recalculating.
    // The filter Cod_Empresa = 1 leaves out Zeca, and ordering by name puts Ana (20) before Maria
    // (10).
    DefineExecutorRecalculo([&](int codigo, const QString& referencia) {
        ordem << codigo;
        EXPECT_EQ(referencia, QStringLiteral("02/2013"));
    });
    RecalculaCartoes(QStringLiteral("Cod_Empresa = ?"), {1}, QStringLiteral("02/2013"));
    EXPECT_EQ(ordem, (QList<int>{20, 10}));
    EXPECT_EQ(comSaldo(10), 0);  // the recorder recalculates nothing

    DefineExecutorRecalculo({});
    // This trigger aborts the update of one of Ana's days. Her whole run rolls back to 0 balanced
    // days, while 10 and 30 still get their 31 each.
    banco.Execute(QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE ON Banco_Horas WHEN new.Cod_Funcionario = 20 "
                                 "AND new.Data = '2013-03-15' BEGIN SELECT RAISE(ABORT, 'registro danificado'); END"));
    // An empty filter with no values selects every employee.
    const ResumoRecalculo resumo = RecalculaCartoes(QString(), {});
    EXPECT_EQ(resumo.Funcionarios, 3);
    EXPECT_EQ(resumo.Falhas, 1);
    EXPECT_FALSE(resumo.Interrompido);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(
        QStringLiteral("Não foi possível recalcular o cartão de ponto de Ana no mês 03/2013.")))
        << script.texts()[0].toStdString();
    EXPECT_TRUE(script.texts()[0].contains(QStringLiteral("registro danificado")));
    EXPECT_EQ(comSaldo(20), 0);
    EXPECT_EQ(comSaldo(10), 31);
    EXPECT_EQ(comSaldo(30), 31);
    // No modal window is left open after the run.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A disk that takes no more (the file-size limit): the first failure says so
// and the run stops there, not one box per employee; no month is changed.
TEST_F(RecalculaJanela, AFailureEveryEmployeeWouldMeetStopsTheRun)
{
    funcionario(20, QStringLiteral("Ana"), 1, 1);
    funcionario(30, QStringLiteral("Zeca"), 1, 1);
    for (int codigo : {10, 20, 30})
        mesGravado(codigo, 2013, 3);
    ResumoRecalculo resumo;
    {
        // The limit lives only inside this block, so the checks below run without it. All three
        // employees fail, yet only the first failure is shown and the run is marked Interrompido.
        testing_support::FileSizeLimit limite(2048);
        resumo = RecalculaCartoes(QString(), {});
    }
    EXPECT_EQ(resumo.Funcionarios, 3);
    EXPECT_EQ(resumo.Falhas, 3);
    EXPECT_TRUE(resumo.Interrompido);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(QStringLiteral("Não foi possível recalcular o cartão de ponto de Ana")))
        << script.texts()[0].toStdString();
    for (int codigo : {10, 20, 30})
        EXPECT_EQ(comSaldo(codigo), 0);
}

}  // namespace
