/*
 * Runs one employee's recalculation inside a frameless dialog that reads its inputs from its own
 * labels. Once the window has painted, it starts the run and shows progress by rewriting the
 * labels. It reports a failure and then closes. RecalculaCartoes selects employee codes and opens
 * one modal window per code. If a test executor is installed, it calls that instead. It stops
 * early on a failure that every employee would meet alike.
 */
#include "timecard/Recalcula.h"

#include "timecard/RecalculoLote.h"

#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "ui_Recalcula.h"

#include <QTimer>

namespace {

ExecutorRecalculo& executor()
{
    // This starts as an empty function, and an empty function means each employee gets a real
    // window.
    static ExecutorRecalculo atual;
    return atual;
}

}  // namespace

Recalcula::Recalcula(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(new Ui::Recalcula)
{
    ui->setupUi(this);
    setFixedSize(size());
    CentraForm(this);
}

Recalcula::~Recalcula()
{
    delete ui;
}

void Recalcula::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The run keeps the event loop waiting, so it starts once the window is
    // on the screen; then the window repaints itself at each change.
    if (!m_ativada) {
        m_ativada = true;
        // A zero-delay timer lets the current paint finish before the run begins. The flag keeps
        // the repaints made during the run from starting it again.
        QTimer::singleShot(0, this, &Recalcula::Form_Activate);
    }
}

void Recalcula::Form_Activate()
{
    const auto pedido = LePedidoRecalculo(ui->Funcionario->text(), ui->Referencia->text());
    // Labels that do not parse as a whole code and a valid reference give a message and end the
    // program.
    if (!pedido) {
        gui::message(QStringLiteral("Parâmetros Inválidos para Recalcular Cartão de Ponto"), gui::Icon::Critical,
                     QStringLiteral("Atenção"), gui::Buttons::Ok, this);
        sys::endProgram();
    }

    AcompanhaRecalculo acompanha;
    acompanha.funcionario = [this](const QString& nome) {
        ui->Funcionario->setText(nome);
        // The run blocks the event loop, so repaint() draws at once instead of waiting for an
        // update that would never come.
        repaint();
    };
    acompanha.mes = [this](const QString& mesRef) {
        ui->Referencia->setText(QStringLiteral("RECALCULANDO MES ") + mesRef);
        repaint();
    };
    m_resultado = RecalculaMeses(*pedido, acompanha);
    const ResultadoRecalculo& resultado = m_resultado;
    if (resultado.Fim == FimRecalculo::Falhou) {
        // The name is empty when the run failed before the employee was read, so the message shows
        // the code instead.
        const QString quem = resultado.Nome.isEmpty() ? QString::number(pedido->CodFuncionario) : resultado.Nome;
        gui::message(QStringLiteral("Não foi possível recalcular o cartão de ponto de %1 no mês %2.\n"
                                    "Nenhum mês deste funcionário foi alterado.\n\n%3")
                         .arg(quem, resultado.MesRef, resultado.Erro),
                     gui::Icon::Critical, QStringLiteral("Atenção"), gui::Buttons::Ok, this);
    }
    // The dialog closes as accepted whether the run succeeded or not. The caller learns the
    // outcome from resultado().
    done(QDialog::Accepted);
}

ResumoRecalculo RecalculaCartoes(const QString& filtro, const QVariantList& parametros, const QString& referencia,
                                 QWidget* parent)
{
    QList<int> codigos;
    {
        QString sql = QStringLiteral("SELECT Cod_Funcionario FROM Funcionarios");
        // The filter text is pasted into the SQL as it stands, and its '?' markers are bound from
        // parametros.
        if (!filtro.isEmpty())
            sql += QStringLiteral(" WHERE ") + filtro;
        sql += QStringLiteral(" ORDER BY Nome, Cod_Funcionario");
        dao::Recordset funcionarios = BancoDados.OpenRecordset(sql, parametros, dao::RecordsetType::Snapshot);
        for (; !funcionarios.IsEOF(); funcionarios.MoveNext())
            codigos << funcionarios.Fields(0).toInt();
    }
    ResumoRecalculo resumo;
    resumo.Funcionarios = int(codigos.size());
    for (int i = 0; i < codigos.size(); ++i) {
        // With an executor installed, no window opens and no failure is counted.
        if (executor()) {
            executor()(codigos[i], referencia);
            continue;
        }
        Recalcula janela(parent);
        janela.ui->Funcionario->setText(QString::number(codigos[i]));
        janela.ui->Referencia->setText(referencia);
        gui::showModal(&janela);
        if (janela.resultado().Fim != FimRecalculo::Falhou)
            continue;
        ++resumo.Falhas;
        if (janela.resultado().ErroGeral) {
            // Every employee not yet reached counts as failed. With 10 employees and a general
            // error at i = 3, this adds 6, making 7 failures if none came before.
            resumo.Falhas += int(codigos.size()) - i - 1;
            resumo.Interrompido = true;
            break;
        }
    }
    return resumo;
}

void DefineExecutorRecalculo(ExecutorRecalculo novo)
{
    executor() = std::move(novo);
}
