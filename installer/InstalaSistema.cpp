// The installation sequence: the click of "Instalar o Programa".
#include "installer/Instalacao.h"
#include "installer/Mapeamento.h"
#include "installer/Menu.h"
#include "installer/frmConcuido.h"
#include "installer/frmImagens.h"
#include "installer/frmPrincipal.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "ui_frmConcuido.h"
#include "ui_frmPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace instalacao;

namespace {

// The names a listing of a source sub-folder gives, folders included.
QStringList Lista(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool TerminaEmDll(const QString& nome)
{
    return nome.toUpper().endsWith(QLatin1String(".DLL"));
}

// The version rule of the system and run-time files: an installed file is
// replaced only by a newer one (a file without a version counts as "0"); a
// missing one is copied. Throws when the copy fails.
void CopiaSeMaisNovo(const QString& fonte, const QString& instalado)
{
    if (ArquivoExiste(instalado)) {
        QString versaoInstalada = VersaoArquivo(instalado);
        QString versaoFonte = VersaoArquivo(fonte);
        if (versaoInstalada.isEmpty())
            versaoInstalada = QStringLiteral("0");
        if (versaoFonte.isEmpty())
            versaoFonte = QStringLiteral("0");
        if (frmPrincipal::ComparaVersao(versaoInstalada, versaoFonte))
            sys::copyFile(fonte, instalado);
    }
    if (!ArquivoExiste(instalado))
        sys::copyFile(fonte, instalado);
}

// The controls registered after the files, with their status texts.
const struct {
    const char* status;
    const char* controle;
} Controles[] = {
    {"Registrando Comdlg32.ocx", "COMDLG32.OCX"}, {"Registrando Graph32.ocx", "GRAPH32.OCX"},
    {"Registrando Mscomct2.ocx", "MSCOMCT2.OCX"}, {"Registrando Mscomctl.ocx", "MSCOMCTL.OCX"},
    {"Registrando Tabctl32.ocx", "TABCTL32.OCX"}, {"Registrando Tdbgs32.ocx", "TDBGS32.OCX"},
    {"Registrando Threed32.ocx", "THREED32.OCX"}, {"Registrando Grid32.ocx", "GRID32.OCX"},
    {"Registrando Gauge32.ocx", "Gauge32.OCX"},   {"Registrando Mswinsck.ocx", "Mswinsck.OCX"},
};

// Staging for the restart: the file goes to the destination's Backup folder
// and its name into the manifest beside it, which Reinicia and the start-up
// lines follow.
void Prepara(const QString& fonte, const QString& backup, const QString& nome)
{
    if (!CopiaArquivo(fonte, backup + QLatin1Char('/') + nome))
        return;
    QStringList nomes = LeManifesto(backup);
    if (!nomes.contains(nome))
        GravaManifesto(backup, nomes << nome);
}

QString Citado(const QString& caminho)
{
    return QLatin1Char('"') + caminho + QLatin1Char('"');
}

// What must be in the destination for Orvan to run there; empty when all is.
QString FaltaNoDestino(const QString& destino)
{
    QStringList faltam;
    const QString programa = destino + QLatin1Char('/') + ProgramaOrvan;
    if (!QFileInfo(programa).isFile())
        faltam << ProgramaOrvan;
    for (const QString& banco : BancosDeDados) {
        if (!QFileInfo(destino + QLatin1Char('/') + banco).isFile())
            faltam << banco;
    }
    if (!faltam.isEmpty())
        return QStringLiteral("A instalação não foi concluída: falta na pasta de destino\n\n%1\n\n%2.")
            .arg(destino, faltam.join(QStringLiteral(", ")));
    if (!sys::checkProgram(programa).isEmpty())
        return QStringLiteral("A instalação não foi concluída: o programa %1 não inicia na pasta de destino\n\n%2")
            .arg(ProgramaOrvan, destino);
    return {};
}

}  // namespace

void frmPrincipal::Label1_Click()
{
    const QString fonte = sys::programFolder();
    const auto daFonte = [&](const QString& sub) { return sys::joinPath(fonte, sub); };
    bool Reiniciar = false;
    qint16 ContaArquivos = 0;

    // 1. Preparation.
    setVisible(false);
    m_imagens = new frmImagens(parentWidget());
    m_imagens->show();
    MostraStatus(QStringLiteral("Criando diretórios"), 0);

    // 2. The destination never ends in a separator.
    QString destino = ui->txtcaminho->text();
    if (!destino.endsWith(QLatin1Char('/')))
        destino += QLatin1Char('/');
    destino.chop(1);
    ui->txtcaminho->setText(destino);
    const QString backup = destino + QStringLiteral("/Backup");

    // 3. Folders.
    QDir().mkdir(destino);
    QDir().mkdir(backup);

    // 4. The DAO folder and every level above it.
    const QStringList NiveisDAO = NiveisCaminho(CaminhoDAO);
    for (qsizetype i = NiveisDAO.size() - 1; i >= 0; --i) {
        if (!NiveisDAO.at(i).isEmpty())
            QDir().mkdir(NiveisDAO.at(i));
    }

    // 5. System files.
    const QString sistema = QStringLiteral("Copiando arquivos de sistema ");
    MostraStatus(sistema, 0);
    ContaArquivos = 0;
    for (const QString& nome : Lista(daFonte(QStringLiteral("WinSys")))) {
        QApplication::processEvents();
        ++ContaArquivos;
        MostraProgresso(sistema, ContaArquivos);
        const QString instalado = CaminhoSistema + QLatin1Char('/') + nome;
        try {
            CopiaSeMaisNovo(daFonte(QStringLiteral("WinSys/") + nome), instalado);
        } catch (const std::runtime_error&) {
        }
        if (TerminaEmDll(nome))
            DLLSelfRegister(instalado);
    }

    // 6. Program files; the databases follow apart.
    for (const QString& nome : Lista(daFonte(QStringLiteral("App")))) {
        if (nome.right(4).toUpper() == QLatin1String(".MDB"))
            continue;
        QApplication::processEvents();
        ++ContaArquivos;
        MostraProgresso(QStringLiteral("Copiando Banco de Dados"), ContaArquivos);
        CopiaArquivo(daFonte(QStringLiteral("App/") + nome), destino + QLatin1Char('/') + nome);
    }

    // 7. Databases: only when missing, so that a reinstallation keeps the data.
    for (const QString& banco : BancosDeDados) {
        if (!QFileInfo::exists(destino + QLatin1Char('/') + banco))
            CopiaArquivo(daFonte(QStringLiteral("App/") + banco), destino + QLatin1Char('/') + banco);
    }

    // 8. Data-access files.
    QString pastaDAO = NiveisDAO.value(0);
    if (!pastaDAO.endsWith(QLatin1Char('/')))
        pastaDAO += QLatin1Char('/');
    for (const QString& nome : Lista(daFonte(QStringLiteral("Shared")))) {
        ++ContaArquivos;
        MostraProgresso(QStringLiteral("Copiando Dao350.dll"), ContaArquivos);
        CopiaArquivo(daFonte(QStringLiteral("Shared/") + nome), pastaDAO + nome);
        if (TerminaEmDll(nome))
            DLLSelfRegister(pastaDAO + nome);
    }

    // 9. Run-time files: one that cannot be replaced waits for the restart.
    for (const QString& nome : Lista(daFonte(QStringLiteral("RunTime")))) {
        ++ContaArquivos;
        MostraProgresso(QStringLiteral("Copiando arquivos do vbRun60sp5"), ContaArquivos);
        const QString origem = daFonte(QStringLiteral("RunTime/") + nome);
        const QString instalado = CaminhoSistema + QLatin1Char('/') + nome;
        try {
            CopiaSeMaisNovo(origem, instalado);
        } catch (const std::runtime_error&) {
            Prepara(origem, backup, nome);
            Reiniciar = true;
        }
        if (TerminaEmDll(nome))
            DLLSelfRegister(instalado);
    }

    // 10. Controls; a failure is not shown.
    for (const auto& controle : Controles) {
        MostraStatus(QString::fromUtf8(controle.status), 95);
        DllRegisterServer(QString::fromUtf8(controle.controle));
    }

    // 11. The system's short-date format.
    MostraStatus(QStringLiteral("Configurando a data do sistema"), 97);
    if (!DefineDataCurta(QStringLiteral("dd/MM/yyyy")))
        gui::message(QStringLiteral("Erro na definição da data."));

    // 12. Shortcuts.
    MostraStatus(QStringLiteral("Criando Icones"), 98);
    const QString& grupo = GrupoProgramas;
    fCreateShellFolder(grupo);
    fCreateShellLink(grupo, grupo, destino + QLatin1Char('/') + ProgramaOrvan, QString());
    fCreateShellLink(grupo, QStringLiteral("Desinstalar o Vek Banco de Horas"),
                     destino + QLatin1Char('/') + ProgramaDesinstalador, QString());
    fCreateShellLink(grupo, QStringLiteral("Leia Me"), destino + QStringLiteral("/LeiaMe.txt"), QString());
    fCreateShellLink(GrupoDesktop, grupo, destino + QLatin1Char('/') + ProgramaOrvan, QString());

    // 13. The report control; when it does not register, its library is
    // replaced after the restart.
    MostraStatus(QStringLiteral("Registrando Crystl32.ocx"), 99);
    if (DllRegisterServer(QStringLiteral("Crystl32.OCX")) != 0) {
        Reiniciar = true;
        Prepara(daFonte(QStringLiteral("WinSys/MSVCRT.DLL")), backup, QStringLiteral("MSVCRT.DLL"));
    }

    // 14. Uninstall entry.
    RegistraDesinstalacao(destino);

    // 15. Success only when Orvan can run from the destination.
    const QString falta = FaltaNoDestino(destino);
    if (!falta.isEmpty()) {
        gui::message(falta, gui::Icon::Critical);
        delete m_imagens;
        m_imagens = nullptr;
        QDir().rmdir(backup);
        setVisible(true);
        return;
    }
    MostraStatus(QStringLiteral("Instalação realizada com sucesso"), 100);
    QApplication::beep();

    if (Reiniciar) {
        // 16.1 Reinicia runs once at the next start.
        Chave chave = 0;
        const QString reinicia = destino + QLatin1Char('/') + ProgramaReinicia;
        if (CriaChave(HKEY_LOCAL_MACHINE, ChaveExecutaUmaVez, QString(), chave)) {
            GravaValorChave(chave, ValorExecutaUmaVez, reinicia, false);
            FechaChave(chave);
        }
        QDir().mkpath(QFileInfo(EntradaInicioAutomatico()).path());
        GravaArquivo(EntradaInicioAutomatico(), EntradaDesktop(ValorExecutaUmaVez, reinicia, QString()).toUtf8());
        // 16.2 The start-up file, saved once, then holding only the
        // replacement lines of the staged files; never rewritten when its
        // copy could not be saved.
        if (!QFileInfo::exists(CopiaArquivoInicio()) &&
            (CopiaArquivo(ArquivoInicio(), CopiaArquivoInicio()) || !QFileInfo::exists(ArquivoInicio()))) {
            QString linhas;
            for (const QString& nome : LeManifesto(backup)) {
                const QString instalado = CaminhoSistema + QLatin1Char('/') + nome;
                linhas += QStringLiteral("Del ") + Citado(instalado) + QStringLiteral("\r\n");
                linhas += QStringLiteral("Copy ") + Citado(backup + QLatin1Char('/') + nome) + QLatin1Char(' ') +
                          Citado(instalado) + QStringLiteral("\r\n");
            }
            linhas += QStringLiteral("cls\r\n");
            GravaArquivo(ArquivoInicio(), linhas.toUtf8());
        }
        // 16.3 The restart question, then the installer ends.
        ExecutaEEspera(daFonte(ProgramaPede), {}, 0, true, false);
        sys::endProgram(0);
    }

    // 17. Normal end.
    delete m_imagens;
    m_imagens = nullptr;
    QDir().rmdir(backup);
    auto* concluido = new frmConcuido(parentWidget());
    concluido->ProgramaExecutar = destino + QLatin1Char('/') + ProgramaOrvan;
    concluido->show();
    hide();
    deleteLater();
}
