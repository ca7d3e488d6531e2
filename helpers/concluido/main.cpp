// The closing program of an installation that needed a restart.
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    gui::runGuarded([] {
        gui::message(QStringLiteral("A instalação do Vek Banco de Horas foi concluída.\n\n"
                                    "O programa já está pronto para ser utilizado."),
                     gui::Icon::Information, QStringLiteral("Instalação do Vek Banco de Horas"));
    });
    return 0;
}
