#include "platform/ui/Application.h"
#include "app/Inicio.h"
#include "shell/Atualizacao.h"

#include <cstring>

int main(int argc, char** argv)
{
    // A downloaded template is checked by this program started apart.
    if (argc > 1 && std::strcmp(argv[1], ArgumentoConfereModelo) == 0)
        return ConfereModeloApartado(argc, argv);
    gui::Application app(argc, argv);
    gui::runGuarded([] { Main(); });
    const int status = app.exec();
    // The windows go while the application object still stands, and the lock
    // goes with them.
    EncerraInicio();
    return status;
}
