/*
 * Shows the update window with its arguments joined by spaces; the window's work sets the exit
 * status.
 */
#include "helpers/update/Form1.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    gui::Application app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    Form1 janela(argumentos.join(QLatin1Char(' ')));
    janela.show();
    return app.exec();
}
