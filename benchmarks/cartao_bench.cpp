// Opening an existing month in the time card: the employee, the rules, the
// month's records, every day computed, the totals, and the rows laid out.
#include "platform/dao/Dao.h"
#include "shell/Module1.h"
#include "timecard/AAA_Form.h"
#include "timecard/AAA_Hunc.h"
#include "ui_AAA_Hunc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A data folder with one employee and a whole month of three clock pairs a day.
void preparaDados(const QString& pasta)
{
    // Each run works on a fresh copy of the fixture inside its own temporary folder.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("DADOS32.MDB"));
    QFile::copy(QStringLiteral(ORVAN_FIXTURE_DIR "/DADOS32.MDB"), arquivo);
    // QFile::copy carries over the source's permissions; the owner needs write access for the
    // inserts below.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    dao::Database banco = dao::Database::OpenDatabase(arquivo);
    // One company, one working schedule with 8 h loads on the first five and 4 h on the last, one
    // active employee (code 10), and overtime and night rules valid from 01/2013.
    banco.Execute(QStringLiteral("Insert Into Empresas (Cod_Empresa, Descricao, Considera_Feriados, Cod_UF, "
                                 "Cod_Municipio) Values (1, 'Empresa', 1, 35, 3550308);"));
    banco.Execute(QStringLiteral("Insert Into Jornadas (Cod_Jornada, Descricao, Folga1, CargaDiaria2, CargaDiaria3, "
                                 "CargaDiaria4, CargaDiaria5, CargaDiaria6, CargaDiaria7) "
                                 "Values (1, 'Comercial', 1, 8, 8, 8, 8, 8, 4);"));
    banco.Execute(QStringLiteral("Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Cod_Jornada, Ativo) "
                                 "Values (10, 'Maria', 1, 1, 1);"));
    banco.Execute(QStringLiteral("Insert Into Adicionais_HE (Cod_Empresa, Inicio_Validade, Calcula_Adicional_HE, "
                                 "Adic_DU_Ate2h, Adic_DU_Acima, Adic_DF_Ate2h, Adic_DF_Acima, Base_da_Jornada) "
                                 "Values (1, '01/2013', 1, 50, 100, 100, 100, 1);"));
    banco.Execute(QStringLiteral("Insert Into Adicionais_NOT (Cod_Empresa, Inicio_Validade, Horario_Noturno, "
                                 "Horario_Noturno_Descricao, Calcula_Reducao_Ficta, Calcula_Adicional_Noturno, "
                                 "Adic_Noturno) Values (1, '01/2013', 0, '22:00 - 05:00', 1, 1, 20);"));
    const char* const semana[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    int numero = 1;
    // Every day of March 2013. That month starts on a Friday, so Semana_Nr is 1 for days 1-2 and
    // grows on each Sunday (3, 10, 17, 24, 31), reaching 6 on day 31.
    for (QDate dia(2013, 3, 1); dia.month() == 3; dia = dia.addDays(1)) {
        if (dia.dayOfWeek() == Qt::Sunday && dia.day() != 1)
            ++numero;
        // Qt numbers Monday as 1 and Sunday as 7, hence the index less one. Sundays get Folga 1
        // and a null Jornada_Padrao. The -0.5 adjustment goes to days 3, 10, 17, 24 and 31, which
        // in this month are all Sundays.
        banco.Execute(QStringLiteral("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data, Semana_Dia, "
                                     "Semana_Nr, Folga, PP_Entrada, PP_Saida, SP_Entrada, SP_Saida, TP_Entrada, "
                                     "TP_Saida, Jornada_Padrao, Ajuste) "
                                     "Values (1, 10, ?, ?, ?, ?, '06:00', '11:00', '12:00', '16:45', '21:10', "
                                     "'23:35', ?, ?);"),
                      {dia, QString::fromLatin1(semana[dia.dayOfWeek() - 1]), numero,
                       int(dia.dayOfWeek() == Qt::Sunday), dia.dayOfWeek() == Qt::Sunday ? QVariant() : QVariant(8),
                       dia.day() % 7 == 3 ? QVariant(-0.5) : QVariant()});
    }
}

// The temporary folder lives as long as this object, which is a function-local static.
struct Ambiente {
    QTemporaryDir pasta;
    std::unique_ptr<AAA_Hunc> seletor;

    Ambiente()
    {
        preparaDados(pasta.path());
        // The global data path points at the temporary folder before the selector is built.
        CaminhoDados = pasta.path();
        PreencheNomeMes();
        seletor = std::make_unique<AAA_Hunc>();
        // First employee in the combo box, month 03/2013.
        seletor->ui->Cbo_Funcionario->setCurrentIndex(0);
        seletor->ui->Label_MesRef->setText(QStringLiteral("03/2013"));
    }
};

Ambiente& ambiente()
{
    // Built once, on first use, and shared by both benchmarks.
    static Ambiente unico;
    return unico;
}

// The window is built beforehand; what is timed is its load.
void BM_AbreMesNaJanelaPronta(benchmark::State& state)
{
    for (auto _ : state) {
        // Building and freeing the window are left out of the timing; only Form_Load is measured.
        state.PauseTiming();
        auto cartao = std::make_unique<AAA_Form>(ambiente().seletor.get());
        state.ResumeTiming();
        if (!cartao->Form_Load())
            state.SkipWithError("the card did not open");
        // Reading a total keeps the computed load from being optimised away.
        benchmark::DoNotOptimize(cartao->Cartao.Acumuladores[7].Saldo);
        state.PauseTiming();
        cartao.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbreMesNaJanelaPronta)->Unit(benchmark::kMillisecond);

// The whole opening as the user sees it: the window with its 31 rows built,
// loaded and painted once.
void BM_AbreCartaoCompleto(benchmark::State& state)
{
    for (auto _ : state) {
        // Here the window's construction is timed too, and grab() paints it once into a pixmap.
        auto cartao = std::make_unique<AAA_Form>(ambiente().seletor.get());
        if (!cartao->Form_Load())
            state.SkipWithError("the card did not open");
        benchmark::DoNotOptimize(cartao->grab());
        state.PauseTiming();
        cartao.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbreCartaoCompleto)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Runs without a display unless the platform is already set; it must be set before
    // QApplication exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
