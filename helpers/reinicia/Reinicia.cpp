#include "helpers/reinicia/Reinicia.h"

#include "installer/Instalacao.h"
#include "installer/Mapeamento.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace reinicia {

using namespace instalacao;

void Main()
{
    const QString sistema = PastaSistema();
    const QString pasta = sys::programFolder();
    const QString backup = sys::joinPath(pasta, QStringLiteral("Backup"));

    // What a killed run left half-written.
    RemoveTemporarios(backup);

    // Only the files the installer staged, never whatever the folder holds.
    QStringList ficam;
    for (const QString& nome : LeManifesto(backup)) {
        QCoreApplication::processEvents();
        const QString preparado = sys::joinPath(backup, nome);
        if (!QFile::exists(preparado))
            continue;
        const QString instalado = sistema + QLatin1Char('/') + nome;
        // Replaced in one step; the staged file goes only once it is in place.
        if (!CopiaArquivo(preparado, instalado)) {
            ficam << nome;
            continue;
        }
        DLLSelfRegister(instalado);
        QFile::remove(preparado);
    }
    GravaManifesto(backup, ficam);

    DllRegisterServer(QStringLiteral("Crystl32.OCX"));
    QDir().rmdir(backup);

    if (QFile::exists(CopiaArquivoInicio()) && CopiaArquivo(CopiaArquivoInicio(), ArquivoInicio()))
        QFile::remove(CopiaArquivoInicio());

    // The run-once value and its autostart entry go only now: a run cut
    // short before this point runs again at the next start.
    sys::registry::removeValue(sys::registry::Root::LocalMachine, ChaveExecutaUmaVez, ValorExecutaUmaVez);
    QFile::remove(EntradaInicioAutomatico());

    ExecutaEEspera(sys::joinPath(pasta, ProgramaConcluido), {}, 0, true);
}

}  // namespace reinicia
