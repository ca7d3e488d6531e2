// Removes what the installation of Orvan wrote, except the databases: the
// program files (the list shipped with them), the shortcuts and the
// restart's autostart entry.
#include "installer/Instalacao.h"
#include "installer/Mapeamento.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QFileInfo>

namespace {

void Desinstala()
{
    using namespace instalacao;
    const QString pasta = sys::programFolder();
    const auto resposta = gui::message(
        QStringLiteral("Deseja remover o Vek Banco de Horas deste computador ?\n\n"
                       "Os bancos de dados ficam na pasta %1.").arg(pasta),
        gui::Icon::Question, QStringLiteral("Desinstalar o Vek Banco de Horas"), gui::Buttons::YesNo, nullptr,
        gui::Answer::No);
    if (resposta != gui::Answer::Yes)
        return;
    // What could not be removed is named: never a removal reported that did not happen.
    QStringList ficaram;
    if (const auto arquivos = ArquivosDoPrograma(pasta)) {
        for (const QString& nome : *arquivos) {
            const QString arquivo = sys::joinPath(pasta, nome);
            if (!QFile::remove(arquivo) && QFileInfo::exists(arquivo))
                ficaram << arquivo;
            // Only the name as the list gives it goes; another spelling is named.
            else if (const QString outro = sys::findFile(arquivo); !outro.isEmpty())
                ficaram << QStringLiteral("%1 (outra grafia de %2, que a desinstalação não apaga)").arg(outro, nome);
        }
        QFile::remove(sys::joinPath(pasta, ListaDoPrograma));
    } else {
        ficaram << QStringLiteral("os arquivos do programa (a lista %1 não foi encontrada)").arg(ListaDoPrograma);
    }
    ficaram << RemoveAtalhos();
    if (!ficaram.isEmpty()) {
        gui::message(QStringLiteral("Não foi possível remover:\n\n%1").arg(ficaram.join('\n')),
                     gui::Icon::Critical, QStringLiteral("Desinstalar o Vek Banco de Horas"));
        return;
    }
    gui::message(QStringLiteral("O Vek Banco de Horas foi removido."), gui::Icon::Information,
                 QStringLiteral("Desinstalar o Vek Banco de Horas"));
}

}  // namespace

int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    gui::runGuarded(Desinstala);
    return 0;
}
