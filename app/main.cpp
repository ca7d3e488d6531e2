#include "platform/ui/Application.h"
#include "app/Inicio.h"

int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    gui::runGuarded([] { Main(); });
    const int status = app.exec();
    // The windows go while the application object still stands, and the lock
    // goes with them.
    EncerraInicio();
    return status;
}
