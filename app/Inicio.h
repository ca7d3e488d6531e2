// Start-up of the main program.
#pragma once

// Single instance, month names, the data folder, the template of the work
// databases, the municipality import, and the main window. Returns once the
// main window is shown (or after the program was ended).
void Main();

// Reads the data folder from LOGON32.MDB into CaminhoDados, writing the
// program folder there on the first run.
void LeCaminhoDados();

// Imports the municipality file into an empty Municipios table, all or
// nothing. BancoDados must be open.
void ImportaMunicipios();

// The main window shown by Main, or null.
class Menu;
Menu* JanelaPrincipal();
// Drops the main window and releases the single-instance lock: the end of
// a normal run, and a clean state for the next test.
void EncerraInicio();
