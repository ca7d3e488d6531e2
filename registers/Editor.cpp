/*
 * Shared helpers of the register editors. They refuse input with a message and put focus back in a
 * field, read a typed code, propose the next free code, and close an editor whose row is missing.
 * They also fill the municipality and yes/no combos, and tell focus moves within a window apart
 * from those caused by window activation or popups.
 */
#include "registers/Editor.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"

#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace editor {

void Recusa(const QString& mensagem, const QString& titulo, QWidget* campo)
{
    // The pointer is reset first so that no hourglass stays over the message box.
    gui::setDefaultPointer();
    gui::message(mensagem, gui::Icon::Information, titulo);
    if (campo)
        campo->setFocus();
}

std::optional<qint64> LeCodigo(QLineEdit* caixa)
{
    const QString texto = caixa->text().trimmed();
    caixa->setText(texto);
    const auto numero = InteiroDigitado(texto);
    // A value that cannot be read as an integer, or one above CodigoMaximo, is refused; otherwise
    // the box is rewritten in plain number form.
    if (!numero || *numero > CodigoMaximo)
        return std::nullopt;
    const qint64 codigo = static_cast<qint64>(*numero);
    caixa->setText(QString::number(codigo));
    return codigo;
}

qint64 ProximoCodigo(const QString& tabela, const QString& campoCodigo)
{
    const QVariant ultimo = BancoDados.scalar(QStringLiteral("Select Max(%1) From %2;").arg(campoCodigo, tabela));
    // On an empty table, Max is Null and the first code is 1; otherwise it is the highest plus
    // one, so 41 gives 42.
    return ultimo.isNull() ? 1 : ultimo.toLongLong() + 1;
}

void NaoEncontrado(QDialog* janela, const QString& mensagem)
{
    gui::setDefaultPointer();
    gui::message(mensagem, gui::Icon::Critical, QStringLiteral("ERRO"));
    // The reject is queued so that it runs after control returns to the event loop, not from
    // inside the caller's handler.
    QTimer::singleShot(0, janela, [janela] { janela->reject(); });
}

void CarregaMunicipios(QComboBox* estado, QComboBox* municipio)
{
    municipio->clear();
    // With no state chosen, the municipality combo is left empty.
    if (estado->currentIndex() < 0)
        return;
    gui::setHourglass();
    CarregaCombo(municipio, QStringLiteral("Municipios"), QStringLiteral("Cod_Municipio"), QStringLiteral("Descricao"),
                 QStringLiteral("UF = ?"), {estado->currentText()});
    gui::setDefaultPointer();
}

void SimNao(QComboBox* lista)
{
    lista->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    lista->setCurrentIndex(0);
}

namespace {

bool dentroDaJanela(const QEvent* evento, QEvent::Type tipo)
{
    if (evento->type() != tipo)
        return false;
    const auto motivo = static_cast<const QFocusEvent*>(evento)->reason();
    // Focus changes from switching windows or opening a popup, such as a combo's list, count
    // neither as entering nor as leaving the box.
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

}  // namespace

bool EntrouNaCaixa(const QEvent* evento)
{
    return dentroDaJanela(evento, QEvent::FocusIn);
}

bool SaiuDaCaixa(const QEvent* evento)
{
    return dentroDaJanela(evento, QEvent::FocusOut);
}

}  // namespace editor
