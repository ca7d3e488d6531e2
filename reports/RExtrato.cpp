/*
 * Prints the "Extrato Informativo" of a chosen company and month. Choosing a company fills the
 * month combo with MesesDaEmpresa and lists its active employees, all ticked. Imprimir_Click
 * selects the ticked employees into the shared TabelaAtual and creates the work database
 * BancoTrabalho. GravaExtrato then writes into its Temporario the lines that LinhasExtrato builds,
 * and Extrato.rpt prints them from ArquivoTrabalho. Each employee gets a carry-over line, one line
 * per day, a week line after each Saturday and a month line. BancoDados stays open from the
 * constructor until done.
 */
#include "reports/RExtrato.h"

#include "platform/dao/Dao.h"
#include "platform/report/ImprimeRelatorio.h"
#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/LinhaCartao.h"
#include "ui_RExtrato.h"

#include <QListWidgetItem>

namespace {

// A numeric cell: blank for Null or 0, else "##,#0.00".
QString FormataColuna(const QVariant& valor)
{
    // Zero and Null both show blank, so only measures with a value appear in the columns.
    if (valor.isNull() || valor.toDouble() == 0.0)
        return QString();
    return sys::grouped2(valor.toDouble());
}

// The balance cell is never blank: an absent balance reads as 0.
QString FormataSaldo(const QVariant& valor)
{
    return sys::grouped2(valor.isNull() ? 0.0 : valor.toDouble());
}

// The eleven cells of a record: a day record's fields (no suffix) or the
// fields of one slot of a month record (the slot's digit as suffix).
CelulasLinha CelulasDoRegistro(const dao::Recordset& registro, const QString& sufixo = QString())
{
    CelulasLinha celulas;
    // Every cell but the last comes from a field named in NomesMedidas. With suffix "3", a field
    // NAME is read as NAME3 and the balance as Saldo3.
    for (int i = 0; i < NumeroMedidas - 1; ++i)
        celulas[i] = FormataColuna(registro.Fields(QString::fromLatin1(NomesMedidas[i]) + sufixo));
    celulas[NumeroMedidas - 1] = FormataSaldo(registro.Fields(QStringLiteral("Saldo") + sufixo));
    return celulas;
}

// A slot of the month record; all blank when there is no record.
CelulasLinha CelulasDoSlot(const dao::Recordset& acumulado, int slot)
{
    // A default CelulasLinha is returned here, so every cell of the line is blank.
    if (acumulado.IsEOF())
        return {};
    return CelulasDoRegistro(acumulado, QString::number(slot));
}

// The day part as stored: the day of the month, the weekday, "Sim" on a day
// off, the two marks and the six clock texts (Null ones as blanks).
TextosDia TextosDoRegistro(const dao::Recordset& dia)
{
    TextosDia textos;
    // A Null or unreadable Data gives an invalid date, whose text is empty.
    textos.Dia = dia.Fields("Data").toDate().toString(QStringLiteral("dd"));
    textos.Semana = dia.Fields("Semana_Dia").toString();
    textos.Folga = dia.Fields("Folga").toBool() ? QStringLiteral("Sim") : QString();
    textos.Falta = dia.Fields("Falta").toBool();
    textos.Abonado = dia.Fields("Abonado").toBool();
    textos.PP_Entrada = dia.Fields("PP_Entrada").toString();
    textos.PP_Saida = dia.Fields("PP_Saida").toString();
    textos.SP_Entrada = dia.Fields("SP_Entrada").toString();
    textos.SP_Saida = dia.Fields("SP_Saida").toString();
    textos.TP_Entrada = dia.Fields("TP_Entrada").toString();
    textos.TP_Saida = dia.Fields("TP_Saida").toString();
    return textos;
}

}  // namespace

QStringList MesesDaEmpresa(dao::Database& dados, qint64 codEmpresa)
{
    // The aggregate always yields one row; with no records for the company, both limits are Null
    // and the dates below are invalid.
    dao::Recordset limites = dados.OpenRecordset(
        QStringLiteral("Select Min(Data) As Primeiro, Max(Data) As Ultimo From Banco_Horas Where Cod_Empresa = ?;"),
        {codEmpresa}, dao::RecordsetType::Snapshot);
    QStringList meses;
    const QDate primeiro = limites.Fields("Primeiro").toDate();
    const QDate ultimo = limites.Fields("Ultimo").toDate();
    if (!primeiro.isValid() || !ultimo.isValid())
        return meses;
    // Starting on day 1 of the first month makes the last month pass the <= test. A first record
    // on day 15 of month 11 and a last one on day 2 of month 1 of the next year give three months.
    for (QDate mes(primeiro.year(), primeiro.month(), 1); mes <= ultimo; mes = mes.addMonths(1))
        meses << mes.toString(QStringLiteral("MM/yyyy"));
    return meses;
}

QStringList LinhasExtrato(dao::Database& dados, qint64 codFuncionario, const QString& mes)
{
    // The month text "MM/yyyy" becomes the first day of that month.
    const QDate inicio = QDate::fromString(QStringLiteral("01/") + mes, QStringLiteral("dd/MM/yyyy"));
    QStringList linhas;
    dao::Recordset dias = dados.OpenRecordset(
        QStringLiteral("Select * From Banco_Horas Where Cod_Funcionario = ? And Month(Data) = ? And Year(Data) = ? "
                       "Order By DateValue(Data);"),
        {codFuncionario, inicio.month(), inicio.year()}, dao::RecordsetType::Snapshot);
    // An employee without day records in the month gets no lines at all, not even the carry-over.
    if (dias.IsEOF())
        return linhas;

    // The carry-over: the previous month's trailing partial week and closing balance.
    const QDate anterior = inicio.addMonths(-1);
    // The previous month is matched through Val, so "7" and "07" both match. The current month
    // below is matched on the texts taken from mes.
    dao::Recordset acumuladoAnterior = dados.OpenRecordset(
        QStringLiteral("Select * From Acumulado Where Cod_Funcionario = ? And Val(Mes) = ? And Val(Ano) = ?;"),
        {codFuncionario, anterior.month(), anterior.year()}, dao::RecordsetType::Snapshot);
    CelulasLinha transporte;
    if (!acumuladoAnterior.IsEOF()) {
        // Slot 0 of the previous month's record holds the carried partial week and balance.
        transporte = CelulasDoSlot(acumuladoAnterior, 0);
        // A month that ended on a Saturday carries its balance alone.
        if (UltimoDiaMes(anterior).dayOfWeek() == Qt::Saturday) {
            for (int i = 0; i < NumeroMedidas - 1; ++i)
                transporte[i].clear();
        }
    } else {
        // Without a previous month record, the carry-over shows a balance of 0,00 and blank
        // measures.
        transporte[NumeroMedidas - 1] = FormataSaldo(QVariant());
    }
    linhas << LinhaAcumulado(transporte, true);

    dao::Recordset acumulado = dados.OpenRecordset(
        QStringLiteral("Select * From Acumulado Where Cod_Funcionario = ? And Mes = ? And Ano = ?;"),
        {codFuncionario, mes.left(2), mes.right(4)}, dao::RecordsetType::Snapshot);
    for (; !dias.IsEOF(); dias.MoveNext()) {
        linhas << LinhaDia(TextosDoRegistro(dias), CelulasDoRegistro(dias), true);
        // After each Saturday, the week line reads the month record's slot numbered by Semana_Nr;
        // slot 7 holds the month totals.
        if (EhSabado(dias.Fields("Semana_Dia").toString())) {
            const int semana = dias.Fields("Semana_Nr").toInt();
            linhas << LinhaSemana(semana, CelulasDoSlot(acumulado, semana), true);
        }
    }
    linhas << LinhaMes(CelulasDoSlot(acumulado, 7), true);
    return linhas;
}

void GravaExtrato(dao::Database& dados, dao::Database& impressao, dao::Recordset& funcionarios, const QString& mes)
{
    // Emptying and refilling Temporario share one transaction, so rows from an earlier print never
    // mix with these.
    dao::inTransaction(impressao, [&] {
        impressao.Execute(QStringLiteral("Delete From Temporario;"));
        dao::Recordset linhas =
            impressao.OpenRecordset(QStringLiteral("Select Campo_Texto1, Campo_Texto2, Campo_Memo1 From Temporario;"));
        // This consumes the caller's record set up to EOF.
        for (; !funcionarios.IsEOF(); funcionarios.MoveNext()) {
            const QVariant nome = funcionarios.Fields("Nome");
            const qint64 codigo = funcionarios.Fields("Cod_Funcionario").toLongLong();
            // Each statement line becomes one Temporario row, with the line text in Campo_Memo1.
            for (const QString& linha : LinhasExtrato(dados, codigo, mes)) {
                linhas.AddNew();
                linhas.SetField(QStringLiteral("Campo_Texto1"), nome);
                // The template groups on the code: two employees may share a name.
                linhas.SetField(QStringLiteral("Campo_Texto2"), QString::number(codigo));
                linhas.SetField(QStringLiteral("Campo_Memo1"), linha);
                linhas.Update();
            }
        }
        linhas.Close();
    });
}

RExtrato::RExtrato(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::RExtrato)
{
    ui->setupUi(this);
    // Pins the dialog at the size set by setupUi.
    setFixedSize(size());
    // An empty Tag means the next SSCommand1 click ticks every employee; "*" means it unticks
    // them.
    ui->ListFunc->setProperty("Tag", QString());
    connect(ui->SSCommand1, &QPushButton::clicked, this, &RExtrato::SSCommand1_Click);
    connect(ui->Imprimir, &QPushButton::clicked, this, &RExtrato::Imprimir_Click);
    connect(ui->Sair, &QPushButton::clicked, this, &RExtrato::Sair_Click);

    CentraForm(this);
    // BancoDados stays open for the life of the dialog and is closed in done.
    AbreBancoDados();
    CarregaCombo(ui->Cbo_Empresa, QStringLiteral("Empresas"), QStringLiteral("Cod_Empresa"),
                 QStringLiteral("Descricao"));
    // Connected once the list is filled: filling it chooses no company.
    connect(ui->Cbo_Empresa, &QComboBox::currentIndexChanged, this, &RExtrato::Cbo_Empresa_Click);
}

RExtrato::~RExtrato()
{
    delete ui;
}

void RExtrato::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    gui::setDefaultPointer();
}

void RExtrato::done(int result)
{
    // Every way of closing the dialog ends here, so BancoDados is closed exactly here.
    gui::setHourglass();
    BancoDados.Close();
    QDialog::done(result);
}

void RExtrato::Sair_Click()
{
    close();
}

void RExtrato::Cbo_Empresa_Click()
{
    // The index is -1 while the combo is empty or being cleared.
    if (ui->Cbo_Empresa->currentIndex() < 0)
        return;
    gui::setHourglass();
    const qint64 codEmpresa = ui->Cbo_Empresa->currentData().toLongLong();
    ui->Cbo_Mes->clear();
    ui->Cbo_Mes->addItems(MesesDaEmpresa(BancoDados, codEmpresa));
    // No month is preselected, so Imprimir_Click insists on a choice.
    ui->Cbo_Mes->setCurrentIndex(-1);

    ui->ListFunc->clear();
    dao::Recordset funcionarios = BancoDados.OpenRecordset(
        QStringLiteral("Select Cod_Funcionario, Nome From Funcionarios Where Ativo = 1 And Cod_Empresa = ? Order By Nome;"),
        {codEmpresa}, dao::RecordsetType::Snapshot);
    std::vector<std::pair<QString, qint64>> lista;
    for (; !funcionarios.IsEOF(); funcionarios.MoveNext())
        lista.emplace_back(funcionarios.Fields("Nome").toString(), funcionarios.Fields("Cod_Funcionario").toLongLong());
    // Namesakes are told apart by their codes; the codes stay the item data
    // that the print reads.
    const QStringList textos = NomesFuncionarios(lista);
    for (size_t i = 0; i < lista.size(); ++i) {
        auto* item = new QListWidgetItem(textos[int(i)], ui->ListFunc);
        // The employee code travels in Qt::UserRole, because the shown text may carry a suffix for
        // namesakes.
        item->setData(Qt::UserRole, lista[i].second);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    gui::setDefaultPointer();
}

void RExtrato::SSCommand1_Click()
{
    if (ui->ListFunc->count() == 0)
        return;
    // Toggles all boxes between ticked and unticked, using the Tag state described in the
    // constructor.
    const bool marcar = ui->ListFunc->property("Tag").toString().isEmpty();
    for (int i = 0; i < ui->ListFunc->count(); ++i)
        ui->ListFunc->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
    ui->ListFunc->setProperty("Tag", marcar ? QStringLiteral("*") : QString());
}

void RExtrato::Imprimir_Click()
{
    if (ui->ListFunc->count() == 0)
        return;
    if (ui->Cbo_Mes->currentIndex() < 0) {
        gui::message(QStringLiteral("Selecione o Mes Desejado"), gui::Icon::Information, QStringLiteral("Atenção"),
                     gui::Buttons::Ok, this);
        ui->Cbo_Mes->setFocus();
        return;
    }
    QVariantList marcados;
    for (int i = 0; i < ui->ListFunc->count(); ++i) {
        if (ui->ListFunc->item(i)->checkState() == Qt::Checked)
            marcados << ui->ListFunc->item(i)->data(Qt::UserRole);
    }
    if (marcados.isEmpty()) {
        gui::message(QStringLiteral("Nenhum Funcionário foi Selecionado!"), gui::Icon::Information,
                     QStringLiteral("Atenção"), gui::Buttons::Ok, this);
        return;
    }
    const QString mes = ui->Cbo_Mes->currentText();

    // One bound marker per ticked employee.
    QStringList marcadores;
    // Builds one marker per code, for example three ticked employees give "In (?,?,?)", bound to
    // marcados in order.
    for (int i = 0; i < marcados.size(); ++i)
        marcadores << QStringLiteral("?");
    gui::setHourglass();
    // This object lives until the method returns, after the print.
    const ArquivoTrabalhoDaImpressao limpeza;
    // When ExecutaNosDados returns false, nothing is printed.
    const bool escrito = ExecutaNosDados(this, [&] {
        TabelaAtual = BancoDados.OpenRecordset(
            QStringLiteral("Select Cod_Funcionario, Nome From Funcionarios Where Cod_Funcionario In (%1) Order By Nome;")
                .arg(marcadores.join(',')),
            marcados, dao::RecordsetType::Snapshot);
        CriaArquivoTrabalho();
        GravaExtrato(BancoDados, BancoTrabalho, TabelaAtual, mes);
    });
    // TabelaAtual is closed whether the writing succeeded or not.
    TabelaAtual.Close();
    if (!escrito)
        return;
    // The work database is closed before the report opens ArquivoTrabalho.
    BancoTrabalho.Close();

    // The formulas MesRef and qEmpresa give the template its month caption and its company name.
    ImprimeRelatorio(ArquivoTrabalho, QStringLiteral("Extrato.rpt"), QStringLiteral("Extrato Informativo"),
                     {report::formula(QStringLiteral("MesRef"), QStringLiteral("MÊS: ") + mes),
                      report::formula(QStringLiteral("qEmpresa"), ui->Cbo_Empresa->currentText())},
                     this);
}
