// The shared module of the main program: its public state and the small
// routines every subsystem calls. Nothing here touches a widget, so the
// calculation engine can link it without the window toolkit (the window
// helpers are in Module1Janelas.h).
#pragma once

#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// --- Shared state -----------------------------------------------------------

extern QString CaminhoDados;              // the data folder; empty while not known
extern std::array<QString, 13> NomeMes;   // "" at 0, then "Janeiro".."Dezembro"
extern dao::Database BancoDados;          // the open data database
extern dao::Database BancoTrabalho;       // the per-print work database
extern QString ArquivoTrabalho;           // its path
extern dao::Recordset TabelaAtual;        // scratch record set of any window
extern QStringList ListaFeriados;         // holiday dates of one year, last entry ""
extern double HorasDiurnas;               // day hours of the last split
extern double HorasNoturnas;              // night hours of the last split

// The program's title, shown by message boxes that give none of their own.
inline const QString TituloPrograma = sys::programTitle;

// Database file names, as they are looked up in their folders.
inline const QString ArquivoDados = QStringLiteral("DADOS32.MDB");
inline const QString ArquivoLogon = QStringLiteral("LOGON32.MDB");
inline const QString ArquivoModeloTrabalho = QStringLiteral("TEMPO32.MDB");
inline const QString ArquivoMunicipios = QStringLiteral("Tabela_Municipios_IBGE.txt");

// The data folder. Not known (dao::DaoInUse) when LOGON32.MDB, which names
// it, was held by another workstation as the program started: any folder
// taken instead could hold other data.
QString PastaDados();
// The data folder's file of that name (found without regard to case);
// dao::DaoInUse as PastaDados.
QString CaminhoNoDados(const QString& arquivo);
// The program folder's file of that name (found without regard to case).
QString CaminhoNoPrograma(const QString& arquivo);

// The tables a data database must hold to be taken for one.
extern const QStringList TabelasDados;

// Copies the program folder's TEMPO32.MDB into a data folder that has none,
// or whose copy is not a whole database of ours; a folder's own good copy is
// kept.
void GaranteModeloTrabalho(const QString& pasta);

// True when the database holds every one of the tables.
bool TemTabelas(dao::Database& banco, const QStringList& tabelas);

// A folder as typed or stored, made absolute: a relative one is taken from
// the program folder, not from wherever the program was started. An empty
// text stays empty.
QString PastaAbsoluta(const QString& pasta);

// Fills NomeMes.
void PreencheNomeMes();

// Deletes the work databases (TEMPO001.MDB to TEMPO099.MDB) left in the
// program folder, where they are made, by a run that ended during a print.
void ApagaArquivosTrabalho();

// The name of a day's backup of the data database: ddmmyy.BAK.
QString NomeBackup(const QDate& dia);

// Compacts a database into the new file `novo`; a `novo` left behind by a
// run that failed is removed first. The source stays as it is; a damaged
// source or copy is refused (dao::DaoDamaged) and leaves no copy.
void CompactaEmNovo(const QString& origem, const QString& novo);

// The file a new copy must take the place of: the file itself or, when it
// is a symbolic link, the file the link points to (its copy is then made
// in that file's folder, so that the link stays and leads to the new data).
// Throws dao::DaoError naming the link when it points to no file.
QString ArquivoReal(const QString& arquivo);

// Opens the file alone and closes it again, so that what a writer that died
// left beside it (a rollback journal, or the write-ahead log of an outside
// program) is taken back into it, and the file is left with a rollback
// journal. True when nothing of the kind is left (also when there was
// none); false when the file cannot be opened to take it back.
bool RecolheDiario(const QString& arquivo);

// Puts a finished copy in the place of a database file, never while a
// journal or a write-ahead log of the old file lies beside it (SQLite would
// play it into the new one). Throws dao::DaoError when it cannot be taken
// back.
void PoeNoLugar(const QString& novo, const QString& arquivo);

// Refuses (dao::DaoDamaged, naming the file and the cause) a data database
// that holds what ours never do (a trigger, a view, an index of its own) or
// whose tables and indexes are not defined as ours are.
void VerificaArquivoDados(dao::Database& banco);

// Opens a data database as the start takes it: one that is there but
// damaged, not a database of ours or refused by VerificaArquivoDados throws
// dao::DaoDamaged naming it; any other failure (the file cannot be reached,
// another workstation has it alone) throws as the open does.
dao::Database AbreArquivoDados(const QString& arquivo, bool exclusivo = false);

// The repair of a data database (the folder to itself): refused as the start
// refuses it, and then checked whole.
void ReparaArquivoDados(const QString& arquivo);

// Where a restore copies the chosen backup before it is checked and takes
// the data database's place.
inline const QString ArquivoRestauracao = QStringLiteral("RESTAURANEW.MDB");

// Where the reorganisation compacts each database before the copy takes
// its place: the data and the template in the data folder, LOGON32.MDB in
// the program folder.
inline const QString ArquivoDadosNovo = QStringLiteral("DADOSNEW.MDB");
inline const QString ArquivoModeloNovo = QStringLiteral("TEMPONEW.MDB");
inline const QString ArquivoLogonNovo = QStringLiteral("LOGONNEW.MDB");

// Removes the copies a restore or a reorganisation left when it was killed
// midway (the checked copy, the half-written hidden ones, the compacted
// copies), by their exact names, from the data folder (and the folder a
// linked DADOS32.MDB lies in) and the program folder; each folder only while
// no other workstation is at work in it.
void ApagaSobras();

// --- Shared routines --------------------------------------------------------

// Completes a typed date text (ddmmyy, ddmmyyyy, dd/mm/yy) to dd/mm/yyyy with
// the two-digit year pivot 50. Writes the result back and returns it. Null
// and empty values come back unchanged. No validity test is made.
QVariant AjustaData(QVariant& valor);

// True only for exactly "hh:mm" with hh < 24 and mm < 60.
bool HoraValida(const QString& hora);

// Normalises one to four typed digits to hh:mm; a text that does not become
// a valid time is returned exactly as given.
QString FormataHora(const QString& hora);

// "Domingo".."Sabado" (Saturday without an accent).
QString DiaSemana(const QDate& data);

// floor(x * 100 + 0.5) / 100 in IEEE double, exactly as written:
// 0.285 -> 0.28, 1.005 -> 1, -2.675 -> -2.67.
double Arredonda(double valor);
// The loosely typed form: Null gives Null, an empty text 0.
QVariant Arredonda(const QVariant& valor);

// A number typed into a whole-number box of a register editor (codes,
// percentages, hours): the whole number as sys::parseWholeNumber reads it,
// made positive (-7 -> 7, "2.500" -> 2500). Empty when the text is not a
// whole number (12,9 included); each box checks its own upper limit.
std::optional<double> InteiroDigitado(const QString& texto);

// Last day of the month of a date (or of a text that reads as a date as
// dd/mm/yyyy). Returns a QDate for a date; another text comes back through
// AjustaData.
QVariant UltimoDiaMes(const QVariant& data);
QDate UltimoDiaMes(const QDate& data);

// Reads a dd/mm/yyyy text (a two-digit year as AjustaData reads it) as a
// date; an invalid QDate when it is none.
QDate LeData(const QString& texto);

// The texts of a list of employees (name and code), in the list's order: a
// name that two or more of them share shows the code beside it ("Maria
// Souza (cód. 10)"), so that the clerk tells them apart; any other name
// shows as it is.
QStringList NomesFuncionarios(const std::vector<std::pair<QString, qint64>>& funcionarios);
