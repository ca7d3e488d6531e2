#include "platform/ui/Application.h"
#include "shell/Inicio.h"

int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    int fim = 0;
    if (!gui::runGuarded([] { Main(); }))
        return 1;
    fim = app.exec();
    return fim;
}
