/*
 * Runs the restart prompt under runGuarded; always exits with status 0.
 */
#include "helpers/pede/Pede.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    gui::runGuarded([] { pede::Main(); });
    return 0;
}
