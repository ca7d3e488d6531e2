#include "platform/ui/Application.h"
#include "shell/Inicio.h"

// Builds the application, runs Main under runGuarded, then enters the event loop.
int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    gui::runGuarded([] { Main(); });
    return app.exec();
}
