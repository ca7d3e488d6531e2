// The installation's values that depend on the machine, in one table: the
// machine's folders and start-up file, the program files' names, the
// shortcuts, the registry values and the platform calls the installation
// makes, each with where or what it is on this system (the values' code in
// Mapeamento.cpp), so that a reader finds them all in one place.
#pragma once

#include "platform/sys/Process.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace instalacao {

// --- The machine ---------------------------------------------------------------
// C:\WINDOWS: a hidden folder under the machine root (sys::machineRoot()).
QString PastaWindowsMaquina();
// C:\WINDOWS\SYSTEM: the system folder inside it.
QString PastaSistemaMaquina();
// The Windows 95/98/Me family: never here (no common-files folder, no
// uninstall entry).
constexpr bool FamiliaWindows95 = false;
// C:\Autoexec.bat and its backup C:\Autoback.vek, at the machine root.
QString ArquivoInicio();
QString CopiaArquivoInicio();
// App.PrevInstance: a lock file at the machine root.
QString TravaInstalador();

// --- Program files (Windows name -> name here, from sys::programFileName) -------
inline const QString ProgramaOrvan = sys::programFileName(QStringLiteral("Orvan.exe"));
inline const QString ProgramaReinicia = sys::programFileName(QStringLiteral("Reinicia.exe"));
inline const QString ProgramaDesinstalador = sys::programFileName(QStringLiteral("Desinstalador.exe"));
inline const QString ProgramaConcluido = sys::programFileName(QStringLiteral("Concluido.exe"));
inline const QString ProgramaPede = sys::programFileName(QStringLiteral("Pede.exe"));
// The three databases the installer copies only while they are missing.
inline const QStringList BancosDeDados = {QStringLiteral("DADOS32.MDB"), QStringLiteral("LOGON32.MDB"),
                                          QStringLiteral("TEMPO32.MDB")};

// --- Destination ------------------------------------------------------------------
// "C:\Orvan" (the Windows drive's root): the folder Orvan at the machine root,
// the user's home for real use.
QString DestinoPadrao();
// "Characters 2 and 3 are ':\'": an absolute path.
bool CaminhoCompleto(const QString& caminho);
// The example of the refusal "Ex.: C:\Orvan.".
inline const QString ExemploCaminho = QStringLiteral("/home/usuario/Orvan");
// The final "\ORVAN" that the destination dialog cuts off.
inline const QString FinalOrvan = QStringLiteral("/ORVAN");

// The drive list: the mounted file systems. A read-only one is refused as
// the installer's own medium (the CD) was.
struct Unidade {
    QString raiz;
    bool somenteLeitura = false;
};
QList<Unidade> UnidadesMontadas();

// --- Shortcuts (fCreateShellFolder, fCreateShellLink) -------------------------
// Desktop entries: a program group is a folder of the applications menu
// under the machine root; the group "..\..\Desktop" is the user's desktop
// folder as the desktop names it (xdg-user-dirs) when the machine root is
// the home folder, else the folder Desktop under the machine root.
QString PastaProgramas();
QString PastaDoGrupo(const QString& grupo);
// The desktop entry file of a shortcut.
QString EntradaDoAtalho(const QString& grupo, const QString& nome);
// The run-once entry is also an autostart desktop entry, removed by Reinicia.
QString EntradaInicioAutomatico();
// The text of a desktop entry that starts or opens alvo.
QString EntradaDesktop(const QString& nome, const QString& alvo, const QString& argumentos);

// --- Registry values the Windows platform kept -----------------------------------
// DLLSelfRegister and each control's DllRegisterServer are recorded here
// (value: the file name; data: the full path).
inline const QString ChaveBibliotecas = QStringLiteral("SOFTWARE\\VekInstall\\DLLSelfRegister");
inline const QString ChaveControles = QStringLiteral("SOFTWARE\\VekInstall\\DllRegisterServer");
// SetLocaleInfoA(LOCALE_SSHORTDATE) of the default locale, under the current user.
inline const QString ChaveInternacional = QStringLiteral("Control Panel\\International");
inline const QString ValorDataCurta = QStringLiteral("sShortDate");
// The run-once key and its value.
inline const QString ChaveExecutaUmaVez = QStringLiteral("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE");
inline const QString ValorExecutaUmaVez = QStringLiteral("Tembra");
// SetupPromptReboot's restart, when the user accepts it: a recorded request.
inline const QString ChaveReinicio = QStringLiteral("SYSTEM\\VekInstall");
inline const QString ValorReinicio = QStringLiteral("ReinicioPedido");

// The program files the build puts in App/ (one name a line), installed
// with them; Desinstalador removes these and leaves the databases.
inline const QString ListaDoPrograma = QStringLiteral("Arquivos.lst");
// The shortcut group and its entries, as the installer names them.
inline const QString GrupoProgramas = QStringLiteral("Vek Banco de Horas");
inline const QString GrupoDesktop = QStringLiteral("..\\..\\Desktop");
struct Atalho {
    QString grupo;
    QString nome;
    QString alvo;  // a file of the destination folder
};
inline const QList<Atalho> Atalhos = {
    {GrupoProgramas, GrupoProgramas, ProgramaOrvan},
    {GrupoProgramas, QStringLiteral("Desinstalar o Vek Banco de Horas"), ProgramaDesinstalador},
    {GrupoProgramas, QStringLiteral("Leia Me"), QStringLiteral("LeiaMe.txt")},
    {GrupoDesktop, GrupoProgramas, ProgramaOrvan},
};
// The files of the destination that the installation's own entries start or
// open, whatever the source's list names: the shortcuts' targets, Orvan of
// the finishing window, Desinstalador of the uninstall entry, Reinicia of the
// run-once entry and Concluido, which Reinicia starts.
QStringList ArquivosDasEntradas();

// --- Staging ----------------------------------------------------------------------
// The list of the files staged in the destination's Backup folder, beside them.
inline const QString ManifestoBackup = QStringLiteral(".manifesto");

// --- Platform calls without a counterpart -----------------------------------------
// Paths: "\" between levels becomes "/".
// The short (8.3) form of a path in the start-up lines: the path in quotes.
// CreateProcessA's hidden window: nothing (programs here have no such setting).
// WaitForInputIdle: the program's main thread blocks waiting for events.
// PostMessageA of the changed setting to every window: nothing listens here.
// GetVersionExA: the Windows NT family (FamiliaWindows95 above).

// --- File versions ----------------------------------------------------------------
// The version block of a file: the version in a shared library's name
// (libX.so.1.2.3 gives "1.2.3.0"); other files have none (empty text).
QString VersaoDoNome(const QString& arquivo);

}  // namespace instalacao
