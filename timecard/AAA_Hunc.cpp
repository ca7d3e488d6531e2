/*
 * Lets the user pick a company and one of its active employees, then opens that employee's time
 * card for a month. The constructor opens the data database and fills the company list with an
 * "all" entry at index 0; each company change reloads the employee list. Abrir_Click needs an
 * employee, then takes the month of the latest day record or asks for a new card's first month,
 * and shows the card modally. The card reads the employee, code, month and company back through
 * the getters, and done() closes the database once.
 */
#include "timecard/AAA_Hunc.h"

#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/AAA_Form.h"
#include "timecard/Edicao.h"
#include "ui_AAA_Hunc.h"

#include <QStyle>

namespace {

// Inserted at index 0 with data 0; Cbo_Empresa_Click treats index 0 or below as no company filter.
const QString Todas = QStringLiteral("*** TODAS ***");

// Accepts only the ASCII digits 0 to 9, and never an empty text, so "1a" and "" both give false.
bool soDigitos(const QString& texto)
{
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !texto.isEmpty();
}

// "MM/YYYY" with digits only: no sign, blank or point slips in as a number.
bool MesValido(const QString& mes)
{
    // Checks the shape before converting: " 3/2024" has seven characters and a slash third, yet
    // fails because " 3" is not all digits.
    if (mes.size() != 7 || mes[2] != QLatin1Char('/') || !soDigitos(mes.left(2)) || !soDigitos(mes.right(4)))
        return false;
    const int numero = mes.left(2).toInt();
    const int ano = mes.right(4).toInt();
    return numero >= 1 && numero <= 12 && ano >= AnoPrimeiroMesMinimo && ano <= AnoPrimeiroMesMaximo;
}

}  // namespace

AAA_Hunc::AAA_Hunc(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::AAA_Hunc)
{
    ui->setupUi(this);
    // Fixes the dialog at the size the form was designed with.
    setFixedSize(size());
    ui->Abrir->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui->Sai->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ui->Abrir, &QToolButton::clicked, this, &AAA_Hunc::Abrir_Click);
    connect(ui->Sai, &QToolButton::clicked, this, &AAA_Hunc::Sai_Click);

    CentraForm(this);
    // Stays open until done() closes it, for the card opened from here.
    AbreBancoDados();
    CarregaCombo(ui->Cbo_Empresa, QStringLiteral("Empresas"), QStringLiteral("Cod_Empresa"),
                 QStringLiteral("Descricao"));
    ui->Cbo_Empresa->insertItem(0, Todas, 0);
    // Added to an empty list, the first entry is selected at once; start from
    // no selection so that choosing it fills the employees.
    ui->Cbo_Empresa->setCurrentIndex(-1);
    // Connecting only now keeps the reset to -1 from firing the slot; the change to 0 then loads
    // every active employee.
    connect(ui->Cbo_Empresa, &QComboBox::currentIndexChanged, this, &AAA_Hunc::Cbo_Empresa_Click);
    ui->Cbo_Empresa->setCurrentIndex(0);
}

AAA_Hunc::~AAA_Hunc()
{
    delete ui;
}

QString AAA_Hunc::NomeFuncionario() const
{
    return ui->Cbo_Funcionario->currentText();
}

int AAA_Hunc::CodigoFuncionario() const
{
    return ui->Cbo_Funcionario->currentData().toInt();
}

QString AAA_Hunc::MesRef() const
{
    return ui->Label_MesRef->text();
}

QString AAA_Hunc::NomeEmpresa() const
{
    return ui->Cbo_Empresa->currentText();
}

void AAA_Hunc::Form_Activate()
{
    gui::setDefaultPointer();
}

void AAA_Hunc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void AAA_Hunc::done(int resultado)
{
    // Closes the database only on the first call, however many times done() runs.
    if (!fechado_) {
        fechado_ = true;
        gui::setHourglass();
        BancoDados.Close();
    }
    QDialog::done(resultado);
}

void AAA_Hunc::Cbo_Empresa_Click()
{
    gui::setHourglass();
    // Index 0 ("all") or no selection lists active employees of every company; otherwise only
    // those of the chosen company's code.
    if (ui->Cbo_Empresa->currentIndex() <= 0) {
        CarregaCombo(ui->Cbo_Funcionario, QStringLiteral("Funcionarios"), QStringLiteral("Cod_Funcionario"),
                     QStringLiteral("Nome"), QStringLiteral("Ativo = 1"));
    } else {
        CarregaCombo(ui->Cbo_Funcionario, QStringLiteral("Funcionarios"), QStringLiteral("Cod_Funcionario"),
                     QStringLiteral("Nome"), QStringLiteral("Ativo = 1 And Cod_Empresa = ?"),
                     {ui->Cbo_Empresa->currentData()});
    }
    // Namesakes are told apart by their codes; the entries keep their codes
    // as item data, which is what the card opens.
    QComboBox* lista = ui->Cbo_Funcionario;
    // Each name goes with its code so NomesFuncionarios can tell namesakes apart; its texts are
    // written back by index, in list order.
    std::vector<std::pair<QString, qint64>> funcionarios;
    for (int i = 0; i < lista->count(); ++i)
        funcionarios.emplace_back(lista->itemText(i), lista->itemData(i).toLongLong());
    const QStringList textos = NomesFuncionarios(funcionarios);
    for (int i = 0; i < lista->count(); ++i)
        lista->setItemText(i, textos[i]);
    gui::setDefaultPointer();
}

void AAA_Hunc::Abrir_Click()
{
    // Without an employee there is no code to open, so the user is sent back to the list.
    if (ui->Cbo_Funcionario->currentIndex() < 0) {
        gui::message(QStringLiteral("Selecione o Funcionário."), gui::Icon::Information,
                     QStringLiteral("Atenção: Campo Obrigatório"), gui::Buttons::Ok, this);
        ui->Cbo_Funcionario->setFocus();
        return;
    }
    // Cleared first so the empty-label tests below see only this attempt's month.
    ui->Label_MesRef->clear();
    if (!MesDoUltimoDia(CodigoFuncionario()) && !PedePrimeiroMes())
        return;

    gui::setHourglass();
    // The card lives on the stack for the modal run; Form_Activate, passed as the callback, resets
    // the pointer.
    AAA_Form cartao(this);
    gui::showModal(&cartao, [this] { Form_Activate(); });
    gui::setDefaultPointer();
}

void AAA_Hunc::Sai_Click()
{
    close();
}

// The month of the employee's latest day record into Label_MesRef; false
// when he has none.
bool AAA_Hunc::MesDoUltimoDia(int codigo)
{
    // Newest date first, so the first row, if any, gives the latest month.
    TabelaAtual = BancoDados.OpenRecordset(
        QStringLiteral("Select Data From Banco_Horas Where Cod_Funcionario = ? Order By Data Desc;"), {codigo},
        dao::RecordsetType::Snapshot);
    if (!TabelaAtual.IsEOF())
        ui->Label_MesRef->setText(TabelaAtual.Fields(QStringLiteral("Data")).toDate().toString(QStringLiteral("MM/yyyy")));
    TabelaAtual.Close();
    return !ui->Label_MesRef->text().isEmpty();
}

// Asks whether to create a card and for its first month; false when the
// user declines or types no valid month.
bool AAA_Hunc::PedePrimeiroMes()
{
    const auto resposta = gui::message(
        QStringLiteral("Não existe Banco de Horas para esse funcionário.\r\rDeseja criar um novo?"),
        gui::Icon::Question, QStringLiteral("Atenção"), gui::Buttons::YesNo, this);
    if (resposta != gui::Answer::Yes)
        return false;
    // Offers the current month as the default; the answer is trimmed before it is checked.
    MesDigitado = gui::inputBox(QStringLiteral("Informe o mes e ano do 1o. Cartão de Ponto (MM/AAAA):"),
                                QStringLiteral("Novo Mês"), sys::today().toString(QStringLiteral("MM/yyyy")), this)
                      .trimmed();
    if (!MesValido(MesDigitado)) {
        gui::message(QStringLiteral("Data Inválida"), gui::Icon::Information, QStringLiteral("Atenção"),
                     gui::Buttons::Ok, this);
        return false;
    }
    ui->Label_MesRef->setText(MesDigitado);
    return true;
}
