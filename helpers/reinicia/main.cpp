/*
 * Fills CaminhoSistema with the system folder, then runs the post-restart work; always exits 0.
 */
#include "helpers/reinicia/Reinicia.h"
#include "installer/Instalacao.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    instalacao::CaminhoSistema = instalacao::PastaSistema();
    reinicia::Main();
    return 0;
}
