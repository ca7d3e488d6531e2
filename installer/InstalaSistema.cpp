#include "installer/InstalaSistema.h"

#include "installer/Instalacao.h"
#include "installer/Mapeamento.h"
#include "installer/frmPrincipal.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace instalacao {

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

void Mostra(const Instalacao& instalacao, const QString& status, qint16 percentual)
{
    if (instalacao.progresso)
        instalacao.progresso(status, percentual);
}

void ContaArquivo(Instalacao& instalacao, const QString& status)
{
    ++instalacao.ContaArquivos;
    Mostra(instalacao, status, PercentualArquivos(instalacao.ContaArquivos));
}

void NaoInstalado(Instalacao& instalacao, const QString& nome, const QString& causa)
{
    if (!instalacao.naoInstalados.contains(nome))
        instalacao.naoInstalados << nome;
    if (instalacao.causa.isEmpty())
        instalacao.causa = causa;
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

// The library staged when the report control does not register.
const QString BibliotecaRelatorio = QStringLiteral("MSVCRT.DLL");

// Staging for the restart: the file goes to the destination's Backup folder
// and its name into the manifest beside it, which Reinicia and the start-up
// lines follow. Why it could not be staged; empty when it was.
QString Prepara(const QString& fonte, const QString& backup, const QString& nome)
{
    if (PastaLigada(backup))
        return QStringLiteral("A pasta %1 é um link para %2, que a instalação não segue.")
            .arg(backup, QFileInfo(backup).symLinkTarget());
    QString causa;
    if (!CopiaArquivo(fonte, backup + QLatin1Char('/') + nome, sys::Existing::Replace, &causa))
        return causa;
    QStringList nomes = LeManifesto(backup);
    if (!nomes.contains(nome))
        GravaManifesto(backup, nomes << nome);
    return {};
}

QString Citado(const QString& caminho)
{
    return QLatin1Char('"') + caminho + QLatin1Char('"');
}

}  // namespace

qint16 PercentualArquivos(int arquivos)
{
    return static_cast<qint16>(arquivos * 95 / TotalArquivos);
}

QString Instalacao::backup() const
{
    return destino + QStringLiteral("/Backup");
}

QString NormalizaDestino(const QString& texto)
{
    QString destino = texto;
    if (!destino.endsWith(QLatin1Char('/')))
        destino += QLatin1Char('/');
    destino.chop(1);
    return destino;
}

QString RecusaDestino(const QString& destino)
{
    for (QChar c : destino) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("O nome da pasta de destino tem uma quebra de linha ou outro caractere de "
                                  "controle:\n\n%1\n\nEscolha uma pasta com um nome válido.")
                .arg(destino.simplified());
    }
    return {};
}

void CopiaArquivos(Instalacao& instalacao)
{
    const QString& destino = instalacao.destino;
    const auto daFonte = [&](const QString& sub) { return sys::joinPath(instalacao.fonte, sub); };
    Mostra(instalacao, QStringLiteral("Criando diretórios"), 0);

    // Folders; what a killed run left half-written in Backup goes: the
    // copies of the files this source may stage.
    QDir().mkdir(destino);
    QDir().mkdir(instalacao.backup());
    RemoveTemporarios(instalacao.backup(), Lista(daFonte(QStringLiteral("RunTime"))) << BibliotecaRelatorio);

    // The DAO folder and every level above it.
    const QStringList NiveisDAO = NiveisCaminho(CaminhoDAO);
    for (qsizetype i = NiveisDAO.size() - 1; i >= 0; --i) {
        if (!NiveisDAO.at(i).isEmpty())
            QDir().mkdir(NiveisDAO.at(i));
    }

    // System files.
    const QString sistema = QStringLiteral("Copiando arquivos de sistema ");
    Mostra(instalacao, sistema, 0);
    instalacao.ContaArquivos = 0;
    for (const QString& nome : Lista(daFonte(QStringLiteral("WinSys")))) {
        ContaArquivo(instalacao, sistema);
        const QString instalado = CaminhoSistema + QLatin1Char('/') + nome;
        try {
            CopiaSeMaisNovo(daFonte(QStringLiteral("WinSys/") + nome), instalado);
        } catch (const std::runtime_error&) {
        }
        if (TerminaEmDll(nome))
            DLLSelfRegister(instalado);
    }

    // Program files, each one checked; the databases follow apart.
    for (const QString& nome : Lista(daFonte(QStringLiteral("App")))) {
        if (nome.right(4).toUpper() == QLatin1String(".MDB"))
            continue;
        ContaArquivo(instalacao, QStringLiteral("Copiando Banco de Dados"));
        const QString origem = daFonte(QStringLiteral("App/") + nome);
        const QString alvo = destino + QLatin1Char('/') + nome;
        try {
            sys::copyFile(origem, alvo);
        } catch (const std::runtime_error& erro) {
            NaoInstalado(instalacao, nome, QString::fromUtf8(erro.what()));
            continue;
        }
        // The copy writes over an existing file in any letter case, under its spelling.
        if (!sys::sameContent(origem, sys::findFile(alvo)))
            NaoInstalado(instalacao, nome, QStringLiteral("%1 não é o arquivo da instalação.").arg(alvo));
    }
    // Every file the source's list names and every one the installation's
    // entries point at, listed or not: none of them may be missing from the source.
    const QString app = daFonte(QStringLiteral("App"));
    const QString faltaNaFonte =
        QStringLiteral("A pasta %1 da fonte da instalação não tem todos os arquivos do programa.").arg(app);
    const auto listados = ArquivosDoPrograma(app);
    if (!listados)
        NaoInstalado(instalacao, ListaDoPrograma, faltaNaFonte);
    for (const QString& nome : listados.value_or(QStringList()) + ArquivosDasEntradas()) {
        if (!sys::fileExists(sys::joinPath(app, nome)))
            NaoInstalado(instalacao, nome, faltaNaFonte);
    }

    // Databases: only when missing, so that a reinstallation keeps the data.
    // Missing as Orvan looks for them: in any letter case, and a link (even
    // one to a share that is offline) is there.
    for (const QString& banco : BancosDeDados) {
        const QString alvo = destino + QLatin1Char('/') + banco;
        if (sys::fileExists(alvo))
            continue;
        try {
            sys::copyFile(daFonte(QStringLiteral("App/") + banco), alvo, sys::Existing::Keep);
        } catch (const std::runtime_error& erro) {
            NaoInstalado(instalacao, banco, QString::fromUtf8(erro.what()));
        }
    }

    // Data-access files.
    QString pastaDAO = NiveisDAO.value(0);
    if (!pastaDAO.endsWith(QLatin1Char('/')))
        pastaDAO += QLatin1Char('/');
    for (const QString& nome : Lista(daFonte(QStringLiteral("Shared")))) {
        ContaArquivo(instalacao, QStringLiteral("Copiando Dao350.dll"));
        CopiaArquivo(daFonte(QStringLiteral("Shared/") + nome), pastaDAO + nome);
        if (TerminaEmDll(nome))
            DLLSelfRegister(pastaDAO + nome);
    }

    // Run-time files: one that cannot be replaced waits for the restart.
    for (const QString& nome : Lista(daFonte(QStringLiteral("RunTime")))) {
        ContaArquivo(instalacao, QStringLiteral("Copiando arquivos do vbRun60sp5"));
        const QString origem = daFonte(QStringLiteral("RunTime/") + nome);
        const QString instalado = CaminhoSistema + QLatin1Char('/') + nome;
        try {
            CopiaSeMaisNovo(origem, instalado);
        } catch (const std::runtime_error&) {
            if (const QString causa = Prepara(origem, instalacao.backup(), nome); !causa.isEmpty())
                NaoInstalado(instalacao, nome, causa);
            instalacao.Reiniciar = true;
        }
        if (TerminaEmDll(nome))
            DLLSelfRegister(instalado);
    }
}

QString VerificaInstalacao(const Instalacao& instalacao)
{
    const QString programa = instalacao.destino + QLatin1Char('/') + ProgramaOrvan;
    QStringList faltam = instalacao.naoInstalados;
    if (!QFileInfo(programa).isFile() && !faltam.contains(ProgramaOrvan))
        faltam.prepend(ProgramaOrvan);
    if (!faltam.isEmpty()) {
        QString texto = QStringLiteral("A instalação não foi concluída. Não foi possível instalar na pasta de "
                                       "destino\n\n%1\n\n%2 %3.")
                            .arg(instalacao.destino,
                                 faltam.size() == 1 ? QStringLiteral("o arquivo") : QStringLiteral("os arquivos"),
                                 faltam.join(QStringLiteral(", ")));
        if (!instalacao.causa.isEmpty())
            texto += QStringLiteral("\n\n") + instalacao.causa;
        return texto;
    }
    if (const QString defeito = sys::checkProgram(programa); !defeito.isEmpty())
        return QStringLiteral("A instalação não foi concluída: o programa %1 não inicia na pasta de destino\n\n%2\n\n%3")
            .arg(ProgramaOrvan, instalacao.destino, defeito);
    return {};
}

bool RegistraControles(Instalacao& instalacao)
{
    // A failed control registration is not shown.
    for (const auto& controle : Controles) {
        Mostra(instalacao, QString::fromUtf8(controle.status), 95);
        DllRegisterServer(QString::fromUtf8(controle.controle));
    }
    Mostra(instalacao, QStringLiteral("Configurando a data do sistema"), 97);
    return DefineDataCurta(QStringLiteral("dd/MM/yyyy"));
}

QString CriaAtalhos(const Instalacao& instalacao)
{
    Mostra(instalacao, QStringLiteral("Criando Icones"), 98);
    // A group folder that is a link is left as it stands.
    if (!PastaLigada(PastaDoGrupo(GrupoProgramas)))
        fCreateShellFolder(GrupoProgramas);
    QStringList faltam;
    QStringList causas;
    for (const Atalho& atalho : Atalhos) {
        // The file under the spelling the destination holds it.
        const QString alvo = instalacao.destino + QLatin1Char('/') + atalho.alvo;
        const QString instalado = sys::findFile(alvo);
        QString causa;
        if (fCreateShellLink(atalho.grupo, atalho.nome, instalado.isEmpty() ? alvo : instalado, QString(), &causa))
            continue;
        faltam << EntradaDoAtalho(atalho.grupo, atalho.nome);
        if (!causas.contains(causa))
            causas << causa;
    }
    if (faltam.isEmpty())
        return {};
    return QStringLiteral("%1 não foram criados:\n\n%2\n\n%3")
        .arg(faltam.size() == 1 ? QStringLiteral("Este atalho") : QStringLiteral("Estes atalhos"),
             faltam.join(QLatin1Char('\n')), causas.join(QLatin1Char('\n')));
}

void RegistraRelatorio(Instalacao& instalacao)
{
    // When the report control does not register, its library is replaced
    // after the restart.
    Mostra(instalacao, QStringLiteral("Registrando Crystl32.ocx"), 99);
    if (DllRegisterServer(QStringLiteral("Crystl32.OCX")) != 0) {
        instalacao.Reiniciar = true;
        Prepara(sys::joinPath(instalacao.fonte, QStringLiteral("WinSys/") + BibliotecaRelatorio), instalacao.backup(),
                BibliotecaRelatorio);
    }
    RegistraDesinstalacao(instalacao.destino);
}

void PreparaReinicio(const Instalacao& instalacao)
{
    // Reinicia runs once at the next start.
    Chave chave = 0;
    const QString reinicia = instalacao.destino + QLatin1Char('/') + ProgramaReinicia;
    if (CriaChave(HKEY_LOCAL_MACHINE, ChaveExecutaUmaVez, QString(), chave)) {
        GravaValorChave(chave, ValorExecutaUmaVez, reinicia, false);
        FechaChave(chave);
    }
    QDir().mkpath(QFileInfo(EntradaInicioAutomatico()).path());
    GravaArquivo(EntradaInicioAutomatico(), EntradaDesktop(ValorExecutaUmaVez, reinicia, QString()).toUtf8());
    // The start-up file, saved once, then holding only the replacement lines
    // of the staged files; never rewritten when its copy could not be saved.
    // The backup never takes the place of anything under its name, in any letter case.
    if (!QFileInfo::exists(CopiaArquivoInicio()) &&
        (CopiaArquivo(ArquivoInicio(), CopiaArquivoInicio(), sys::Existing::Keep) ||
         !QFileInfo::exists(ArquivoInicio()))) {
        QString linhas;
        for (const QString& nome : LeManifesto(instalacao.backup())) {
            const QString instalado = CaminhoSistema + QLatin1Char('/') + nome;
            linhas += QStringLiteral("Del ") + Citado(instalado) + QStringLiteral("\r\n");
            linhas += QStringLiteral("Copy ") + Citado(instalacao.backup() + QLatin1Char('/') + nome) +
                      QLatin1Char(' ') + Citado(instalado) + QStringLiteral("\r\n");
        }
        linhas += QStringLiteral("cls\r\n");
        GravaArquivo(ArquivoInicio(), linhas.toUtf8());
    }
}

}  // namespace instalacao
