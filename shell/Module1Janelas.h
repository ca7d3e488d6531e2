// The shared module's routines that work with windows: placing a window,
// filling combo boxes, and the two routines that open databases and may ask
// the user where the data is.
#pragma once

#include "platform/ui/Windows.h"

#include <QIcon>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QWidget;
class QComboBox;

// The product's logo: the main window's icon, the about box and the splash.
QIcon LogoProduto();

// Fills a combo box with the text field of a table, ordered by it, each entry
// carrying its code. filtro is a where-clause whose values are '?' markers
// bound from parametros. codigoSelecionado > 0 selects that code; -1 selects
// the last row of the unordered query. Errors are ignored: the list stays as
// far as it got.
void CarregaCombo(QComboBox* combo, const QString& tabela, const QString& campoCodigo,
                  const QString& campoTexto, const QString& filtro = QString(),
                  const QVariantList& parametros = {}, double codigoSelecionado = 0);

// Selects the entry whose code (a number) or text (ignoring case) matches the
// value; the value is written back trimmed.
void PosicionaCombo(QComboBox* combo, QVariant& valor);

// The 27 states, each with its IBGE code as item data.
void CarregaUF(QComboBox* combo);

// Opens DADOS32.MDB of the data folder into BancoDados, asking the user to
// locate it for as long as it cannot be reached; ends the program when the
// user gives up. A file that is there but refused (damaged, empty, not a
// database of ours, tables not defined as ours) throws dao::DaoDamaged, and
// while another workstation has the data folder alone (a backup, a restore,
// a reorganisation) it throws dao::DaoInUse: either way the data is where it
// was, and the window that asked says so (MensagemArquivoDanificado,
// MensagemArquivosEmUso) and gives up; the restore of a backup stays open
// to the user.
void AbreBancoDados();

// Today's backup of the data database, ddmmyy.BAK in the data folder.
// Forced (the menu) it is made again; otherwise (the close of the main
// window) it is offered only while it is not there yet. A backup that fails
// is said as ExecutaNosDados says it (a data file the start refuses with the
// start's message); an earlier one of the day stays.
void FazBackup(bool forcado);

// Sistema > Recuperar Cópia de Segurança: asks, lets the user choose a
// ddmmyy.BAK, checks that it is a sound copy of the data database and puts it
// in the data's place while no other workstation has the data folder open.
// Every refusal or failure is said and leaves the data as it was.
void RestauraBackup(QWidget* janela = nullptr);

// "Verifique se algum usuário está usando o Programa ...": a run refused or
// broken off, most often because another workstation has the files open.
void MensagemArquivosEmUso(QWidget* janela = nullptr);

// A damaged data file (or one holding what ours never do): names the file
// and the cause (a few lines) and points to restoring a backup.
void MensagemArquivoDanificado(const QString& arquivo, const QString& causa, QWidget* janela = nullptr);

// The one way a window writes or prints its data: runs the work and, when
// the data refuse it, says why and gives false, the window left as it was
// (what was typed stays). Another workstation holding the data gives
// MensagemArquivosEmUso; a data file that cannot be written, or any other
// data or file error, a critical message with its cause. The program never
// ends for it.
bool ExecutaNosDados(QWidget* janela, const std::function<void()>& trabalho);

// Said by a window that opens for typing on a data file it cannot write.
void AvisaDadosSomenteLeitura(QWidget* janela);

// Copies the data folder's TEMPO32.MDB to the first free TEMPO001..099.MDB of
// the program folder and opens it into BancoTrabalho.
void CriaArquivoTrabalho();

// Held by a print around its work database: whatever happens once the work
// database exists, it is closed and deleted and the pointer comes back.
struct ArquivoTrabalhoDaImpressao {
    ArquivoTrabalhoDaImpressao();
    ~ArquivoTrabalhoDaImpressao();
    ArquivoTrabalhoDaImpressao(const ArquivoTrabalhoDaImpressao&) = delete;
    ArquivoTrabalhoDaImpressao& operator=(const ArquivoTrabalhoDaImpressao&) = delete;
};
