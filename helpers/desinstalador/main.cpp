// Removes what the installation of Orvan wrote, except the databases: the
// program files (the list shipped with them), the shortcuts and the
// restart's autostart entry.
#include "installer/Mapeamento.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>

namespace {

void Desinstala()
{
    using namespace instalacao;
    const QString pasta = sys::programFolder();
    const auto resposta = gui::message(
        QStringLiteral("Deseja remover o Vek Banco de Horas deste computador ?\n\n"
                       "Os bancos de dados ficam na pasta %1.").arg(pasta),
        gui::Icon::Question, QStringLiteral("Desinstalar o Vek Banco de Horas"), gui::Buttons::YesNo);
    if (resposta != gui::Answer::Yes)
        return;
    QFile lista(sys::joinPath(pasta, ListaDoPrograma));
    if (lista.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& nome : QString::fromUtf8(lista.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Names only: nothing outside the program folder.
            if (!nome.contains(QLatin1Char('/')) && !nome.toUpper().endsWith(QLatin1String(".MDB")))
                QFile::remove(sys::joinPath(pasta, nome));
        }
        lista.close();
    }
    QFile::remove(lista.fileName());
    QDir(PastaDoGrupo(GrupoProgramas)).removeRecursively();
    QFile::remove(sys::joinPath(PastaDoGrupo(GrupoDesktop), GrupoProgramas + QStringLiteral(".desktop")));
    QFile::remove(EntradaInicioAutomatico());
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
