// What the register editors share.
#pragma once

#include <QString>

#include <optional>

class QComboBox;
class QDialog;
class QEvent;
class QLineEdit;
class QWidget;

namespace editor {

// Codes of the registers are whole numbers up to five digits.
inline constexpr qint64 CodigoMaximo = 99999;

// A refusal of a save: the default pointer, the message with the
// information icon, then the focus to the control at fault (none: it stays
// where it is).
void Recusa(const QString& mensagem, const QString& titulo, QWidget* campo = nullptr);

// The code box's text, trimmed and put back as the number it reads (a typed
// "-7" becomes "7"); empty when it is not a code (not a number, or too big).
std::optional<qint64> LeCodigo(QLineEdit* caixa);

// The highest stored code plus 1; 1 for an empty table.
qint64 ProximoCodigo(const QString& tabela, const QString& campoCodigo);

// The record to alter is gone: the message (critical icon, title "ERRO"),
// then the window closes once the event at hand is over, so that a modal
// show that is just starting ends too.
void NaoEncontrado(QDialog* janela, const QString& mensagem);

// Fills the municipality list with the municipalities of the state chosen
// in the state list (none chosen: the list stays empty).
void CarregaMunicipios(QComboBox* estado, QComboBox* municipio);

// A yes/no list: "Sim" then "Não", "Sim" chosen.
void SimNao(QComboBox* lista);

// A box gained or lost the focus inside its window, not because a message
// box or another window came and went: only the user's moves between boxes
// check and format what was typed.
bool EntrouNaCaixa(const QEvent* evento);
bool SaiuDaCaixa(const QEvent* evento);

}  // namespace editor
