/*
 * Dialog with three options (repair, compact, recalculate) that Grava_Click runs in that order
 * after two confirmations. Repair and compaction work over a fixed list of three databases while
 * holding folder locks on the data folder and the program folder. Compaction first writes a
 * compacted copy of every file and swaps the copies in only after all have been written; if any
 * copy fails, the copies already made are removed. Recalculation opens the data database and runs
 * the time-card recalculation. Any failure ends in a message and closes the dialog; done sets the
 * hourglass on every close and showEvent clears it.
 */
#include "app/Reorganiza.h"

#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Recalcula.h"
#include "ui_Reorganiza.h"

#include <QFile>
#include <QFileInfo>
#include <QStyle>

#include <exception>
#include <optional>

namespace {

// Caption of the confirmation and success messages.
const QString Titulo = QStringLiteral("Reorganização de Arquivos");

struct Arquivo {
    QString pasta;
    QString nome;
    QString novo;  // the compacted copy, before it takes the file's place
};

// In the order they are repaired and compacted.
QVector<Arquivo> Arquivos()
{
    // Compacta pairs entries by index across this list, the resolved originals and the written
    // copies, so all three come from this one order.
    return {{CaminhoDados, ArquivoDados, ArquivoDadosNovo},
            {CaminhoDados, ArquivoModeloTrabalho, ArquivoModeloNovo},
            {sys::programFolder(), ArquivoLogon, ArquivoLogonNovo}};
}

QString Caminho(const QString& pasta, const QString& nome)
{
    // Uses the path findFile returns when it finds one; otherwise the plain joined path, so a
    // missing file still reaches the DAO call and fails there.
    const QString achado = sys::findFile(sys::joinPath(pasta, nome));
    return achado.isEmpty() ? sys::joinPath(pasta, nome) : achado;
}

}  // namespace

Reorganiza::Reorganiza(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Reorganiza)
{
    ui->setupUi(this);
    // Locks the dialog to its designed size.
    setFixedSize(size());
    ui->ImagemReparar->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    ui->ImagemCompactar->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(32, 32));
    ui->ImagemRecalcular->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    connect(ui->Grava, &QPushButton::clicked, this, &Reorganiza::Grava_Click);
    connect(ui->Sai, &QPushButton::clicked, this, &Reorganiza::Sai_Click);
    CentraForm(this);
}

Reorganiza::~Reorganiza()
{
    delete ui;
}

void Reorganiza::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The hourglass set in done, or left by the caller, is cleared once the dialog is visible.
    gui::setDefaultPointer();
}

void Reorganiza::done(int resultado)
{
    // close() from a visible dialog ends up here through reject, so every way out sets the
    // hourglass; the menu's Form_Activate clears it after showModal returns.
    gui::setHourglass();
    QDialog::done(resultado);
}

void Reorganiza::Sai_Click()
{
    close();
}

void Reorganiza::Grava_Click()
{
    // With nothing checked, no lock is taken and no file is touched.
    if (!ui->Reparar->isChecked() && !ui->Compactar->isChecked() && !ui->Recalcular->isChecked()) {
        gui::message(QStringLiteral("Selecione antes o procedimento desejado."), gui::Icon::Information,
                     QStringLiteral("Atenção"), gui::Buttons::Ok, this);
        return;
    }
    gui::message(QStringLiteral("Qualquer problema que venha a ocorrer durante o processamento deste programa, "
                                "ocasionará falhas IRRECUPERÁVEIS na integridade de seus arquivos.\r\r"
                                "Portanto, certifique-se de possuir cópias de segurança 'BACKUP', para que as "
                                "informações perdidas possam ser recuperadas caso isso se faça necessário ..."),
                 gui::Icon::Critical, QStringLiteral("Atenção"), gui::Buttons::Ok, this);
    // No is the default answer, so an accidental Enter does not start the work.
    if (gui::message(QStringLiteral("Deseja iniciar agora ?"), gui::Icon::Question, Titulo, gui::Buttons::YesNo,
                     this, gui::Answer::No) != gui::Answer::Yes)
        return;

    gui::setHourglass();
    const QString tituloErro = QStringLiteral("Erro durante o processamento !!!! ");
    try {
        if (ui->Reparar->isChecked() || ui->Compactar->isChecked()) {
            // Files are replaced only while no one else has them open.
            dao::FolderLock dados(PastaDados());
            dao::FolderLock programa(sys::programFolder());
            if (ui->Reparar->isChecked())
                Repara();
            if (ui->Compactar->isChecked())
                Compacta();
        }
        if (ui->Recalcular->isChecked()) {
            const ResumoRecalculo resumo = RecalculaFuncionarios();
            // A partial failure closes the dialog before ApagaArquivosTrabalho, so the work files
            // are not deleted on this path.
            if (resumo.Falhas > 0) {
                gui::setDefaultPointer();
                QString texto = QStringLiteral("Não foi possível recalcular %1 de %2 funcionário(s); "
                                               "nenhum mês deles foi alterado.")
                                    .arg(resumo.Falhas)
                                    .arg(resumo.Funcionarios);
                if (resumo.Interrompido)
                    texto += QStringLiteral("\r\rO recálculo parou no primeiro erro, que atingiria todos os funcionários.");
                gui::message(texto, gui::Icon::Critical, tituloErro, gui::Buttons::Ok, this);
                close();
                return;
            }
        }
        // Reached only when every chosen step has succeeded.
        ApagaArquivosTrabalho();
    } catch (const dao::DaoInUse&) {
        gui::setDefaultPointer();
        MensagemArquivosEmUso(this);
        close();
        return;
    } catch (const dao::DaoDamaged& erro) {
        gui::setDefaultPointer();
        MensagemArquivoDanificado(erro.file(), erro.cause(), this);
        close();
        return;
    } catch (const std::exception& erro) {
        gui::setDefaultPointer();
        gui::message(QStringLiteral("Verifique se algum usuário está usando o Programa ...\r\r%1")
                         .arg(QString::fromUtf8(erro.what())),
                     gui::Icon::Information, tituloErro, gui::Buttons::Ok, this);
        close();
        return;
    }
    gui::setDefaultPointer();
    gui::message(QStringLiteral("Operação Completada com Sucesso ..."), gui::Icon::Information, Titulo,
                 gui::Buttons::Ok, this);
    close();
}

void Reorganiza::Repara()
{
    for (const Arquivo& arquivo : Arquivos()) {
        const QString caminho = Caminho(arquivo.pasta, arquivo.nome);
        // The data file stays refused while the start refuses it.
        if (arquivo.nome == ArquivoDados)
            ReparaArquivoDados(caminho);
        else
            dao::RepairDatabase(caminho);
    }
}

void Reorganiza::Compacta()
{
    // A file that is a link stays one: its copy is made beside the file it
    // points to and takes that file's place.
    const QVector<Arquivo> arquivos = Arquivos();
    QStringList originais;
    for (const Arquivo& arquivo : arquivos)
        originais << ArquivoReal(Caminho(arquivo.pasta, arquivo.nome));
    QStringList escritos;
    try {
        for (int i = 0; i < arquivos.size(); ++i) {
            // Each copy is written in the folder of the resolved file, under the entry's novo
            // name, so the swap below stays within one folder.
            const QString novo = sys::joinPath(QFileInfo(originais[i]).absolutePath(), arquivos[i].novo);
            CompactaEmNovo(Caminho(arquivos[i].pasta, arquivos[i].nome), novo);
            escritos << novo;
        }
    } catch (...) {
        for (const QString& novo : escritos)
            QFile::remove(novo);
        throw;
    }
    // Each original stays until its compacted copy takes its place.
    for (int i = 0; i < arquivos.size(); ++i)
        PoeNoLugar(escritos[i], originais[i]);
}

ResumoRecalculo Reorganiza::RecalculaFuncionarios()
{
    // BancoDados is opened here and closed on both the normal and the error path.
    AbreBancoDados();
    ResumoRecalculo resumo;
    try {
        // The empty arguments are passed as they stand, with this dialog as the last argument.
        resumo = RecalculaCartoes(QString(), {}, QString(), this);
    } catch (...) {
        // Closed before rethrowing, so the shared database does not stay open after a failed
        // recalculation.
        BancoDados.Close();
        throw;
    }
    BancoDados.Close();
    return resumo;
}
