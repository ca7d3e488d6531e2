/*
 * Gives one register list window whose captions, grid columns, search, delete rules and editor all
 * come from the ConfiguracaoLista it is built with. The first show runs Form_Activate, which calls
 * MontaGrade to open the query into registros_ and hand it to the ModeloGrade. MostraLinhaAtual
 * moves the grid to the record set's row, and LinhaEscolhida moves the record set to the grid's
 * row. The window's Tag carries the code of the row to reselect after a reload. Every close passes
 * through done, which runs Form_Unload once to close the record set and the database and, for the
 * holiday list, to recalculate the time cards.
 */
#include "registers/ListaCadastro.h"

#include "platform/report/ImprimeRelatorio.h"
#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Recalcula.h"
#include "ui_ListaCadastro.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QStyle>

ListaCadastro::ListaCadastro(ConfiguracaoLista configuracao, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::ListaCadastro)
    , config_(std::move(configuracao))
{
    ui->setupUi(this);
    setObjectName(config_.janela);
    setWindowTitle(config_.titulo);
    setFixedSize(size());
    ui->Picture1->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(32, 32));

    ui->Inclui->setText(config_.legendaInclui);
    ui->Modifica->setText(QStringLiteral("&Abrir"));
    ui->Apaga->setText(QStringLiteral("Apaga&r"));
    ui->Procura->setText(QStringLiteral("&Procurar"));
    ui->Imprime->setText(QStringLiteral("&Imprimir"));
    ui->Sai->setText(QStringLiteral("&Sair"));
    const QList<QPushButton*> botoes = {ui->Inclui, ui->Modifica, ui->Apaga, ui->Procura, ui->Imprime, ui->Sai};
    // Bounded by both sizes, so extra tooltips are ignored and buttons without one keep none.
    for (int i = 0; i < botoes.size() && i < config_.dicas.size(); ++i)
        botoes[i]->setToolTip(config_.dicas[i]);

    // Parented to the dialog, so Qt deletes it along with the dialog; it shows no rows until
    // MontaGrade hands it a record set.
    modelo_ = new ModeloGrade(config_.colunas, this);
    PreparaGrade(ui->TDBGridS1, modelo_);
    ui->TDBGridS1->setToolTip(config_.dicaGrade);

    // Only lists with recalculaAoFechar get the checkbox; elsewhere RecalcularBH stays null, and
    // Apaga_Click and Form_Unload test it before use.
    if (config_.recalculaAoFechar) {
        RecalcularBH = new QCheckBox(this);
        RecalcularBH->setObjectName(QStringLiteral("RecalcularBH"));
        RecalcularBH->setVisible(false);
    }

    connect(ui->Inclui, &QPushButton::clicked, this, &ListaCadastro::Inclui_Click);
    connect(ui->Modifica, &QPushButton::clicked, this, &ListaCadastro::Modifica_Click);
    connect(ui->Apaga, &QPushButton::clicked, this, &ListaCadastro::Apaga_Click);
    connect(ui->Procura, &QPushButton::clicked, this, &ListaCadastro::Procura_Click);
    connect(ui->Imprime, &QPushButton::clicked, this, &ListaCadastro::Imprime_Click);
    connect(ui->Sai, &QPushButton::clicked, this, &ListaCadastro::Sai_Click);
    // A double-click on no row gives an invalid index and opens nothing.
    connect(ui->TDBGridS1, &QTableView::doubleClicked, this, [this](const QModelIndex& indice) {
        if (indice.isValid())
            Modifica_Click();
    });
    // Must follow PreparaGrade, because setModel gives the view a new selection model and a
    // connection made before it would be lost.
    connect(ui->TDBGridS1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LinhaEscolhida(); });

    // Load
    CentraForm(this);
    AbreBancoDados();
}

ListaCadastro::~ListaCadastro()
{
    delete ui;
}

void ListaCadastro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later reloads come through the editors' callbacks; Form_Activate also sets ativada_, so a
    // call made before the first show keeps showEvent from loading twice.
    if (!ativada_) {
        ativada_ = true;
        Form_Activate();
    }
}

void ListaCadastro::Form_Activate()
{
    ativada_ = true;
    // The holiday list's guard while it drives the recalculation on closing.
    if (config_.recalculaAoFechar && gui::tag(ui->Apaga) == QLatin1String("*"))
        return;
    MontaGrade();
}

void ListaCadastro::MontaGrade()
{
    gui::setHourglass();
    // The model is detached while registros_ is replaced, so the view never reads the old record
    // set during the assignment, and it is then reset onto the new one.
    modelo_->mostra(nullptr);
    registros_ = BancoDados.OpenRecordset(config_.consulta, {}, dao::RecordsetType::Dynaset);
    modelo_->mostra(&registros_);
    if (registros_.RecordCount() > 0) {
        ui->TDBGridS1->setVisible(true);
        ui->Data1->setEnabled(true);
        ui->Data1->setVisible(true);
        // The count shown is read after MoveLast, and MoveFirst then puts the position back on the
        // first row.
        registros_.MoveLast();
        ui->Data1->setText(config_.rotuloTotal + QString::number(registros_.RecordCount()));
        const QString codigo = gui::tag(this);
        // The Tag holds the code of the row last opened: with "12" the row whose code is 12 is
        // sought; if it is gone, the first row stays. A Tag that is not a number leaves the first
        // row. The Tag is cleared after use, so the next reload starts at the top.
        const auto numero = sys::parseNumber(codigo);
        registros_.MoveFirst();
        if (numero) {
            registros_.FindFirst(config_.campoCodigo, *numero);
            if (registros_.NoMatch())
                registros_.MoveFirst();
            gui::setTag(this, QString());
        }
        MostraLinhaAtual();
    } else {
        // An empty table hides the grid, which HabilitaBotoes reads to disable the row buttons.
        ui->TDBGridS1->setVisible(false);
        ui->Data1->setText(QString());
        ui->Data1->setEnabled(false);
        ui->Data1->setVisible(false);
    }
    HabilitaBotoes();
    gui::setDefaultPointer();
}

void ListaCadastro::HabilitaBotoes()
{
    // isHidden reflects MontaGrade's explicit setVisible even while the window itself is not yet
    // on screen.
    const bool linhas = !ui->TDBGridS1->isHidden();
    ui->Modifica->setEnabled(linhas);
    ui->Apaga->setEnabled(linhas);
    ui->Procura->setEnabled(linhas);
    ui->Imprime->setEnabled(linhas);
    ui->Inclui->setEnabled(true);
    ui->Sai->setEnabled(true);
}

void ListaCadastro::MostraLinhaAtual()
{
    if (!registros_.isOpen() || registros_.IsEOF() || registros_.IsBOF())
        return;
    // The model's rows are the record set's rows in order, so its position is the grid row.
    SelecionaLinha(ui->TDBGridS1, registros_.position());
}

void ListaCadastro::LinhaEscolhida()
{
    const int linha = ui->TDBGridS1->currentIndex().row();
    // This returns when the row already matches, which is also the case after MostraLinhaAtual
    // moved the grid, so the two never chase each other.
    if (linha < 0 || !registros_.isOpen() || linha >= registros_.RecordCount() || linha == registros_.position())
        return;
    // Move is relative, so starting from the first row reaches the absolute row: row 3 lands on
    // the fourth record.
    registros_.MoveFirst();
    registros_.Move(linha);
}

void ListaCadastro::Inclui_Click()
{
    if (!config_.editor)
        return;
    gui::setHourglass();
    // No code is put into the editor's code box here, which Jornadas1 takes as the sign to add a
    // new record; a fresh editor is made and deleted each time.
    QDialog* editor = config_.editor(this);
    gui::showModal(editor, [this] { Form_Activate(); });
    delete editor;
}

void ListaCadastro::Modifica_Click()
{
    if (!config_.editor || !registros_.isOpen() || registros_.IsEOF() || registros_.IsBOF())
        return;
    gui::setHourglass();
    // The code goes into the list's Tag, for MontaGrade to reselect the row, and into the editor's
    // code box, for the editor to load the record.
    const QString codigo = registros_.Fields(config_.campoCodigo).toString();
    gui::setTag(this, codigo);
    QDialog* editor = config_.editor(this);
    // If the editor has no child with that name, it opens without a code.
    if (QObject* caixa = editor->findChild<QObject*>(config_.caixaCodigo))
        gui::setTag(caixa, codigo);
    gui::showModal(editor, [this] { Form_Activate(); });
    delete editor;
}

void ListaCadastro::Procura_Click()
{
    const QString texto = gui::inputBox(config_.perguntaProcura, QStringLiteral("Procura"), QString(), this);
    // An empty answer ends the search without moving.
    if (texto.isEmpty())
        return;
    gui::setHourglass();
    if (config_.procuraUmAUm) {
        ProcuraUmAUm(texto);
    } else {
        // The text is looked for as typed: no character of it is a pattern.
        registros_.FindFirst([&](const dao::Recordset& r) {
            return dao::containsText(r.Fields(config_.campoProcura).toString(), texto);
        });
        if (registros_.NoMatch())
            gui::message(QStringLiteral("Desculpe, Não Encontrei ..."), gui::Icon::Information,
                         QStringLiteral("Procura"), gui::Buttons::Ok, this);
        else
            MostraLinhaAtual();
    }
    gui::setDefaultPointer();
}

void ListaCadastro::ProcuraUmAUm(const QString& texto)
{
    const auto contem = [&](const dao::Recordset& r) {
        return dao::containsText(r.Fields(config_.campoProcura).toString(), texto);
    };
    registros_.FindFirst(contem);
    while (!registros_.NoMatch()) {
        MostraLinhaAtual();
        const auto resposta = gui::message(
            QStringLiteral("Feriado: ") + registros_.Fields(QStringLiteral("Descricao")).toString() +
                QStringLiteral("\r\rConfirma ?"),
            gui::Icon::Question, QStringLiteral("Feriado Encontrado:"), gui::Buttons::YesNoCancel, this);
        // Only No moves on to the next match; Yes or Cancel stops on the current one. With three
        // matches all answered No, the loop ends and the message below is shown.
        if (resposta != gui::Answer::No)
            return;
        registros_.FindNext(contem);
    }
    gui::message(QStringLiteral("Desculpe, Não Encontrei ..."), gui::Icon::Information, QStringLiteral("Procura"),
                 gui::Buttons::Ok, this);
}

void ListaCadastro::Imprime_Click()
{
    gui::setHourglass();
    ImprimeRelatorio(CaminhoNoDados(ArquivoDados), config_.modelo, config_.tituloRelatorio, {}, this);
    gui::setDefaultPointer();
}

void ListaCadastro::Apaga_Click()
{
    if (!registros_.isOpen() || registros_.IsEOF() || registros_.IsBOF())
        return;
    // Checked before asking, so a refused delete never shows the question.
    if (config_.recusa) {
        const QString recusa = config_.recusa(registros_);
        if (!recusa.isEmpty()) {
            gui::message(recusa, gui::Icon::Information, config_.tituloRecusa, gui::Buttons::Ok, this);
            return;
        }
    }
    if (config_.ampulhetaAntesDaPergunta)
        gui::setHourglass();
    const auto resposta = gui::message(config_.pergunta(registros_), gui::Icon::Question, config_.tituloPergunta,
                                       gui::Buttons::YesNo, this, gui::Answer::No);
    if (resposta == gui::Answer::Yes) {
        gui::setHourglass();
        // When ExecutaNosDados returns false, nothing below runs: no recalculation flag and no
        // refresh.
        if (!ExecutaNosDados(this, [&] { config_.apaga(registros_); }))
            return;
        if (RecalcularBH)
            RecalcularBH->setChecked(true);
        // When the delete leaves the record set past its end, the whole grid is rebuilt, which
        // also hides it if the table is now empty; otherwise only the model and the count are
        // refreshed.
        if (registros_.IsEOF()) {
            MontaGrade();
        } else {
            modelo_->mostra(&registros_);
            ui->Data1->setText(config_.rotuloTotal + QString::number(registros_.RecordCount()));
            MostraLinhaAtual();
        }
    }
    gui::setDefaultPointer();
}

void ListaCadastro::Sai_Click()
{
    reject();
}

void ListaCadastro::done(int resultado)
{
    // Accept, reject, Sai and the close button all end here, so unloading always precedes the
    // close.
    Form_Unload();
    QDialog::done(resultado);
}

void ListaCadastro::Form_Unload()
{
    // descarregada_ keeps a second done from closing and recalculating again.
    if (descarregada_)
        return;
    descarregada_ = true;
    gui::setHourglass();
    // Detached before Close, so the grid reads no closed record set.
    modelo_->mostra(nullptr);
    registros_.Close();
    if (RecalcularBH && RecalcularBH->isChecked()) {
        gui::message(QStringLiteral("Devido a alteração realizada os cartões de ponto serão recalculados."),
                     gui::Icon::Information, QStringLiteral("ATENÇÃO"), gui::Buttons::Ok, this);
        gui::setTag(ui->Apaga, QStringLiteral("*"));
        RecalculaCartoes(QString(), {}, QString(), this);
    }
    // The database is closed only after the recalculation.
    BancoDados.Close();
    gui::setDefaultPointer();
}
