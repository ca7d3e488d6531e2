/*
 * Base of the two rule editors. The caller puts the company code in Abandona's Tag and the rule's
 * ID in Grava's Tag before showing the window. On the first show, activation opens the company's
 * rules, finds the one with that ID and hands it to the subclass's MostraRegra. The subclass's
 * Grava handler checks its controls and passes the field map to Armazena, which asks for
 * confirmation, stores through GravaRegra inside ExecutaNosDados, recalculates the company's time
 * cards and accepts. The window Tag "*" marks a finished save, and activation then returns at
 * once.
 */
#include "registers/EditorRegra.h"

#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "registers/Editor.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Recalcula.h"
#include "timecard/Edicao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

EditorRegra::EditorRegra(const QString& tabela, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , tabela_(tabela)
{
}

// An empty or non-numeric Tag falls back to CodigoEmpresaProvisorio, the key of a company still
// being created.
qint64 EditorRegra::Empresa() const
{
    const auto codigo = sys::parseNumber(gui::tag(BotaoAbandona()));
    return codigo ? qint64(*codigo) : CodigoEmpresaProvisorio;
}

void EditorRegra::PreencheValidade()
{
    QComboBox* validade = Validade();
    validade->clear();
    // One item per month from AnoRegrasMinimo through AnoRegrasMaximo, as a two-digit month, a
    // slash and the year: month 3 of year Y gives "03/Y".
    for (int ano = AnoRegrasMinimo; ano <= AnoRegrasMaximo; ++ano) {
        for (int mes = 1; mes <= 12; ++mes)
            validade->addItem(QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano));
    }
    // No month is preselected, so a save is refused until the user picks one or activation
    // positions the stored rule's month.
    validade->setCurrentIndex(-1);
}

void EditorRegra::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activation runs only on the first show, so a later show does not reload the rule over what
    // the user typed.
    if (!ativada_)
        Form_Activate();
}

void EditorRegra::Form_Activate()
{
    ativada_ = true;
    if (gui::tag(this) == QLatin1String("*"))
        return;
    // The draft list limits a provisional company to the rules made in its own window; the set
    // stays open until done() closes it.
    regras_ = AbreRegras(tabela_, Empresa(), rascunho_);

    const auto id = sys::parseNumber(gui::tag(BotaoGrava()));
    // An ID means alteration; an empty Tag (a new rule) keeps the subclass's default values in the
    // controls.
    if (id) {
        setWindowTitle(QStringLiteral("Alteração de Regras"));
        regras_.FindFirst(QStringLiteral("ID"), *id);
        // NaoEncontrado closes the window after its message, so nothing else is filled.
        if (regras_.NoMatch()) {
            editor::NaoEncontrado(this, QStringLiteral("Regra Não Encontrada !"));
            return;
        }
        MostraRegra(regras_);
        QVariant inicio = regras_.Fields(QStringLiteral("Inicio_Validade"));
        // Selects the stored start month among those PreencheValidade offered.
        PosicionaCombo(Validade(), inicio);
    } else {
        setWindowTitle(QStringLiteral("Inclusão de Regras"));
    }
    PrimeiroCampo()->setFocus();
    gui::setDefaultPointer();
}

// The trimmed text is written back first, and an empty box passes, leaving each subclass to decide
// whether the value is required. A box reading 0 is emptied, so it later stores as Null; a number
// above maximo, such as 120 against 99, is refused with the focus on the box.
bool EditorRegra::ConfereInteiro(QLineEdit* caixa, int maximo, const QString& mensagem)
{
    const QString texto = caixa->text().trimmed();
    caixa->setText(texto);
    if (texto.isEmpty())
        return true;
    const auto numero = InteiroDigitado(texto);
    if (!numero || *numero > maximo) {
        Recusa(mensagem, caixa);
        return false;
    }
    caixa->setText(*numero == 0 ? QString() : QString::number(qint64(*numero)));
    return true;
}

// Expects ConfereInteiro to have run: an empty box gives a Null variant, a number gives a 64-bit
// integer.
QVariant EditorRegra::ValorCaixa(const QLineEdit* caixa)
{
    const auto numero = sys::parseNumber(caixa->text());
    return numero ? QVariant(qint64(*numero)) : QVariant();
}

void EditorRegra::Recusa(const QString& mensagem, QWidget* campo)
{
    editor::Recusa(mensagem, QStringLiteral("Atenção"), campo);
}

void EditorRegra::Armazena(const QVariantMap& campos)
{
    const auto resposta =
        gui::message(QStringLiteral("Confirma os dados e o RECÁLCULO de todos os Cartões de Ponto?"),
                     gui::Icon::Question, QStringLiteral("ATENÇÃO"), gui::Buttons::YesNo, this);
    // Any answer but Yes leaves the window open with what was typed.
    if (resposta != gui::Answer::Yes)
        return;

    DadosRegra regra;
    regra.Tabela = tabela_;
    regra.Empresa = Empresa();
    if (const auto id = sys::parseNumber(gui::tag(BotaoGrava())))
        regra.ID = qint64(*id);
    regra.Campos = campos;
    regra.Rascunho = rascunho_;

    auto resultado = ResultadoCadastro::Gravado;
    gui::setHourglass();
    // GravaRegra reports the ID of an added rule through incluida_, which the company editor reads
    // through RegraIncluida. When ExecutaNosDados reports a failure, the result checks below are
    // skipped.
    if (!ExecutaNosDados(this, [&] { resultado = GravaRegra(regra, incluida_); }))
        return;
    gui::setDefaultPointer();

    if (resultado == ResultadoCadastro::MesRepetido) {
        // The focus goes to the start month list, since a duplicate month is what was reported.
        Recusa(QStringLiteral("Já Existe uma Regra cadastrada para vigorar a partir dessa data !"), Validade());
        return;
    }
    if (resultado == ResultadoCadastro::Sumiu) {
        editor::NaoEncontrado(this, QStringLiteral("Regra Não Encontrada !"));
        return;
    }
    // Set before the recalculation, so an activation during it returns at once.
    gui::setTag(this, QStringLiteral("*"));
    // A rule of a company not yet saved has no time cards to recalculate.
    if (regra.Empresa != CodigoEmpresaProvisorio)
        RecalculaCartoes(QStringLiteral("Cod_Empresa = ?"), {regra.Empresa}, QString(), this);
    accept();
}

void EditorRegra::done(int resultado)
{
    // Every close, accept or reject, passes here and closes the rule set.
    gui::setHourglass();
    regras_.Close();
    QDialog::done(resultado);
}
