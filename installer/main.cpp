/*
 * Builds the application object, runs the installer's entry point through runGuarded, runs the
 * event loop and calls EncerraInstalador after it returns.
 */
#include "installer/VekInstall.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    gui::runGuarded([] { instalacao::Main(); });
    const int status = app.exec();
    instalacao::EncerraInstalador();
    return status;
}
