// Start of the installer.
#pragma once

class Menu;
class frmPrincipal;

namespace instalacao {

// Single instance, the system folders, then the main window with the menu
// window inside it, the default destination in it.
void Main();
// The windows Main showed (null before, and after EncerraInstalador).
Menu* JanelaMenu();
frmPrincipal* JanelaPrincipal();
// Drops the windows and the single-instance lock.
void EncerraInstalador();

}  // namespace instalacao
