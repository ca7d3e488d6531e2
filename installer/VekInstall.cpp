#include "installer/VekInstall.h"

#include "installer/Instalacao.h"
#include "installer/Mapeamento.h"
#include "installer/Menu.h"
#include "installer/frmPrincipal.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "ui_frmPrincipal.h"

#include <QDir>
#include <QPointer>

namespace instalacao {

namespace {

// Not statics with destructors: the toolkit may end the process from inside
// its event loop; EncerraInstalador deletes them on an orderly end.
Menu* g_menu = nullptr;
QPointer<frmPrincipal> g_principal;

}  // namespace

void Main()
{
    TotalArquivos = 286;
    QDir().mkpath(sys::machineRoot());
    QString causa;
    switch (sys::takeInstanceLock(TravaInstalador(), &causa)) {
    case sys::InstanceLock::Taken:
        break;
    case sys::InstanceLock::HeldByAnother:
        sys::endProgram(0);
    case sys::InstanceLock::Failed:
        // Nothing of the installation could be written there either.
        gui::message(QStringLiteral("Não foi possível iniciar a instalação: a pasta %1 não pode ser gravada (%2).")
                         .arg(sys::machineRoot(), causa),
                     gui::Icon::Critical);
        sys::endProgram(1);
    }
    CaminhoSistema = PastaSistema();
    CaminhoWindows = PastaWindows();
    CaminhoDAO = PastaDAO();
    g_menu = new Menu;
    g_menu->show();
    g_principal = new frmPrincipal(g_menu);
    g_principal->ui->txtcaminho->setText(DestinoPadrao());
    g_principal->show();
}

Menu* JanelaMenu()
{
    return g_menu;
}

frmPrincipal* JanelaPrincipal()
{
    return g_principal;
}

void EncerraInstalador()
{
    delete g_menu;
    g_menu = nullptr;
    sys::releaseInstanceLock();
    ReiniciaModulo();
}

}  // namespace instalacao
