// The installer's module: the system folders, the registry routines with
// their action log, file versions, processes, the setup library's
// registrations and shortcuts, and the uninstall entry. Reinicia uses the
// same routines.
#pragma once

#include "platform/sys/Sys.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace instalacao {

// --- Module variables, set by the installer's Main -------------------------------
extern int TotalArquivos;
extern QString CaminhoWindows;
extern QString CaminhoSistema;
extern QString CaminhoDAO;

// --- Folders -------------------------------------------------------------------------
QString PastaWindows();
QString PastaSistema();
QString PastaArquivosComuns();
QString PastaDAO();
QString ChaveVersaoAtual();

// The path levels of a text: scanning from its end, every "/" or "\" adds
// the text before it (entry 0 is the text before the last separator).
QStringList NiveisCaminho(const QString& caminho);

// --- Registry ------------------------------------------------------------------------
using Chave = quint32;
constexpr Chave HKEY_CLASSES_ROOT = 0x80000000u;
constexpr Chave HKEY_CURRENT_USER = 0x80000001u;
constexpr Chave HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr Chave HKEY_USERS = 0x80000003u;

bool AbreChave(Chave pai, const QString& caminho, Chave& chave);
bool FechaChave(Chave chave);
bool LeValorChave(Chave chave, const QString& nome, QString& valor);
bool CriaChave(Chave pai, const QString& caminho, const QString& subChave, Chave& chave);
bool GravaValorChave(Chave chave, const QString& nome, const QString& valor, bool registra = true);
QString NomeChaveRaiz(Chave chave);
QString NomeChave(Chave chave);

// --- Versions ------------------------------------------------------------------------
int VersaoWindows();
bool EhWindows95();
QString VersaoArquivo(const QString& arquivo);

// --- Processes (no shell: the program and its arguments as a list) ---------------
// The new process's id, 0 when it could not be started.
qint64 ExecutaPrograma(const QString& programa, const QStringList& argumentos = {}, bool oculto = false);
// limite in milliseconds (0 or less: no limit). ateOcioso waits until the
// program waits for input (its main thread blocks waiting for events), else
// until it ends. True when that happened within the limit.
bool ExecutaEEspera(const QString& programa, const QStringList& argumentos = {}, int limite = 0,
                    bool ateOcioso = false, bool oculto = false);

// --- Files ---------------------------------------------------------------------------
bool ArquivoExiste(const QString& caminho);
QString CortaNulo(const QString& texto);
// A copy by temporary file and rename whose failure is skipped: false then,
// the target as it was (the cause in causa, when given).
bool CopiaArquivo(const QString& de, const QString& para, sys::Existing existente = sys::Existing::Replace,
                  QString* causa = nullptr);
// A whole file of the installation's own written by temporary file and
// rename: it replaces what stands under exactly that name, a link too,
// never writing through it. Its failure is skipped: false then (the cause
// in causa, when given), the file as it was.
bool GravaArquivo(const QString& caminho, const QByteArray& conteudo, QString* causa = nullptr);
// A folder that is a link is not the installation's: nothing is written,
// read or removed in it (a program group, the Backup folder).
bool PastaLigada(const QString& pasta);
// The names of the files staged in a Backup folder, from its manifest (names
// that lead out of the folder left out); an empty list removes the manifest.
// Nothing of a Backup that is a link.
QStringList LeManifesto(const QString& backup);
void GravaManifesto(const QString& backup, const QStringList& nomes);

// The program files that a folder's list (ListaDoPrograma) names: bare
// names only, the databases left out; none when the folder has no list.
std::optional<QStringList> ArquivosDoPrograma(const QString& pasta);

// Removes the temporary files that a copy or a write cut short (a killed
// run) left: in a Backup folder for the manifest and for the staged names
// and the names of outrosPreparaveis, in the system folder for the staged
// names, and beside the start-up file at the machine root. Only names
// exactly as the copies and writes make them, letter case included, and
// never in a folder that is a link.
void RemoveTemporarios(const QString& backup, const QStringList& outrosPreparaveis = {});

// --- Shortcuts --------------------------------------------------------------------------
// Removes the shortcuts of the installation (Atalhos) and the restart's
// autostart entry, then the program group's folder once empty. A link that
// stands where one of them or the group folder goes was not written by the
// installation: it is left alone, and never followed. The entries that stay,
// each with why: those that could not be removed and those in a group folder
// that is a link.
QStringList RemoveAtalhos();

// --- Uninstall entry ---------------------------------------------------------------------
void RegistraDesinstalacao(const QString& destino);

// --- The setup library and the platform calls of the installation -------------------
// Self-registration of a library: recorded in the registry tree.
bool DLLSelfRegister(const QString& arquivo);
// A control's DllRegisterServer: 0 on success, as the entry point answers.
long DllRegisterServer(const QString& controle);
bool fCreateShellFolder(const QString& grupo);
// A program group whose folder is a link takes no entry (causa says so).
bool fCreateShellLink(const QString& grupo, const QString& nome, const QString& alvo, const QString& argumentos,
                      QString* causa = nullptr);
// SetLocaleInfoA of the short-date pattern.
bool DefineDataCurta(const QString& formato);

// The action log: NewAction and CommitAction, recorded in the order called.
void NewAction(const QString& tipo, const QString& dados);
void CommitAction();
QStringList AcoesRegistradas();

// --- For tests ---------------------------------------------------------------------------
// Decides, by control file name, whether DllRegisterServer fails.
void setFalhaRegistro(std::function<bool(const QString& controle)> falha);
// Forgets the open keys and the action log (a fresh installer).
void ReiniciaModulo();

}  // namespace instalacao
