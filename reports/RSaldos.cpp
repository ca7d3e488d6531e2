/*
 * Prints Saldos.rpt, which shows the balances of a company's active employees over twelve months.
 * The first month is either January of the chosen year or eleven months before the chosen month.
 * Abrir_Click reopens BancoDados and creates the work database BancoTrabalho.
 * GravaTemporarioSaldos reads every month record of the company once into a hash map keyed by
 * employee, month and year. It then writes one Temporario row per employee, with the name and up
 * to twelve Saldo0 values. FormulasSaldos supplies the title, the twelve column headings and the
 * company name.
 */
#include "reports/RSaldos.h"

#include "platform/dao/Dao.h"
#include "platform/report/ImprimeRelatorio.h"
#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Edicao.h"
#include "ui_RSaldos.h"

#include <unordered_map>

namespace {

// JAN, FEV, MAR ... from the month-name table.
QString MesAbreviado(int mes)
{
    // NomeMes is indexed from 1 to 12, as the constructor fills the month combo.
    return NomeMes[mes].left(3).toUpper();
}

}  // namespace

QDate PrimeiroMesSaldos(bool anoInteiro, int mes, int ano)
{
    if (anoInteiro)
        return QDate(ano, 1, 1);
    // A rolling year that ends with the chosen month: month 3 of year Y gives month 4 of Y-1 as
    // the first month.
    return QDate(ano, mes, 1).addMonths(-11);
}

QStringList FormulasSaldos(bool anoInteiro, const QDate& primeiroMes, const QString& empresa)
{
    const QDate ultimoMes = primeiroMes.addMonths(11);
    const auto mesAno = [](const QDate& data) {
        return MesAbreviado(data.month()) + '/' + QString::number(data.year());
    };
    QStringList formulas;
    // Gives, for example, "ANO DE Y", or "PERÍODO DE " followed by the first and last month
    // abbreviations with their years, joined by " ATÉ ".
    const QString titulo = anoInteiro ? QStringLiteral("ANO DE ") + QString::number(primeiroMes.year())
                                      : QStringLiteral("PERÍODO DE ") + mesAno(primeiroMes) + QStringLiteral(" ATÉ ") +
                                            mesAno(ultimoMes);
    formulas << report::formula(QStringLiteral("qTitulo"), titulo);
    // Mes1 to Mes12 head the columns, each with the abbreviation of its month.
    for (int k = 1; k <= 12; ++k)
        formulas << report::formula(QStringLiteral("Mes%1").arg(k), MesAbreviado(primeiroMes.addMonths(k - 1).month()));
    formulas << report::formula(QStringLiteral("qEmpresa"), empresa.toUpper());
    return formulas;
}

void GravaTemporarioSaldos(dao::Database& dados, dao::Database& impressao, qint64 codEmpresa, const QDate& primeiroMes)
{
    dao::Recordset funcionarios = dados.OpenRecordset(
        QStringLiteral("Select Cod_Funcionario, Nome From Funcionarios Where Ativo = 1 And Cod_Empresa = ? Order By Nome;"),
        {codEmpresa}, dao::RecordsetType::Snapshot);
    // Month records are chosen by the company they were created under.
    dao::Recordset meses = dados.OpenRecordset(
        QStringLiteral("Select Cod_Funcionario, Mes, Ano, Saldo0 From Acumulado Where Cod_Empresa = ?;"), {codEmpresa},
        dao::RecordsetType::Snapshot);
    struct Chave {
        qint64 funcionario;
        int mes;
        int ano;
        bool operator==(const Chave&) const = default;
    };
    struct ChaveHash {
        size_t operator()(const Chave& c) const { return qHashMulti(0, c.funcionario, c.mes, c.ano); }
    };
    std::unordered_map<Chave, QVariant, ChaveHash> saldos;
    for (; !meses.IsEOF(); meses.MoveNext()) {
        // jetVal turns the stored Mes and Ano texts into numbers, so "07" and "7" make the same
        // key.
        const Chave chave{meses.Fields("Cod_Funcionario").toLongLong(),
                          static_cast<int>(dao::jetVal(meses.Fields("Mes").toString())),
                          static_cast<int>(dao::jetVal(meses.Fields("Ano").toString()))};
        saldos.try_emplace(chave, meses.Fields("Saldo0"));  // the first record found wins
    }
    meses.Close();

    // Namesakes are told apart by their codes.
    std::vector<std::pair<QString, qint64>> lista;
    for (; !funcionarios.IsEOF(); funcionarios.MoveNext())
        lista.emplace_back(funcionarios.Fields("Nome").toString(), funcionarios.Fields("Cod_Funcionario").toLongLong());
    funcionarios.Close();
    // NomesFuncionarios gives one text per pair, in the same order, so nomes[i] belongs to
    // lista[i].
    const QStringList nomes = NomesFuncionarios(lista);

    dao::inTransaction(impressao, [&] {
        impressao.Execute(QStringLiteral("Delete From Temporario;"));
        dao::Recordset linhas = impressao.OpenRecordset(QStringLiteral("Select * From Temporario;"));
        // Every active employee gets a row, even one without balances. Campo_Texto1 to
        // Campo_Texto12 hold months 1 to 12 and Campo_Texto13 holds the name.
        for (size_t i = 0; i < lista.size(); ++i) {
            const qint64 codigo = lista[i].second;
            linhas.AddNew();
            linhas.SetField(QStringLiteral("Campo_Texto13"), nomes[int(i)]);
            for (int k = 1; k <= 12; ++k) {
                const QDate mes = primeiroMes.addMonths(k - 1);
                const auto achado = saldos.find(Chave{codigo, mes.month(), mes.year()});
                // A month without a record leaves its field unset, while a record whose Saldo0 is
                // Null writes an empty text.
                if (achado == saldos.end())
                    continue;
                const QVariant& saldo = achado->second;
                linhas.SetField(QStringLiteral("Campo_Texto%1").arg(k),
                                saldo.isNull() ? QString() : sys::grouped2(saldo.toDouble()));
            }
            linhas.Update();
        }
        linhas.Close();
    });
}

RSaldos::RSaldos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::RSaldos)
{
    ui->setupUi(this);
    setFixedSize(size());
    connect(ui->Abrir, &QPushButton::clicked, this, &RSaldos::Abrir_Click);
    connect(ui->Sai, &QPushButton::clicked, this, &RSaldos::Sai_Click);

    CentraForm(this);
    AbreBancoDados();
    CarregaCombo(ui->Cbo_Empresa, QStringLiteral("Empresas"), QStringLiteral("Cod_Empresa"),
                 QStringLiteral("Descricao"));
    // Used only to fill the combo; Abrir_Click opens the database again.
    BancoDados.Close();
    for (int mes = 1; mes <= 12; ++mes)
        ui->Cbo_Mes->addItem(NomeMes[mes]);
    for (int ano = AnoSaldosMinimo; ano <= AnoSaldosMaximo; ++ano)
        ui->Cbo_Ano->addItem(QString::number(ano));
    // Neither month nor year is preselected, so the checks in Abrir_Click force a choice.
    ui->Cbo_Mes->setCurrentIndex(-1);
    ui->Cbo_Ano->setCurrentIndex(-1);
}

RSaldos::~RSaldos()
{
    delete ui;
}

void RSaldos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    gui::setDefaultPointer();
}

void RSaldos::done(int result)
{
    gui::setHourglass();
    QDialog::done(result);
}

void RSaldos::Sai_Click()
{
    close();
}

void RSaldos::Abrir_Click()
{
    const QString titulo = QStringLiteral("Atenção: Campo Obrigatório");
    if (ui->Cbo_Empresa->currentIndex() < 0) {
        gui::message(QStringLiteral("Selecione a Empresa."), gui::Icon::Information, titulo, gui::Buttons::Ok, this);
        ui->Cbo_Empresa->setFocus();
        return;
    }
    // In a whole-year print the month is not needed, so only the year is required.
    const bool anoInteiro = ui->Tipo_Relatorio1->isChecked();
    if (ui->Cbo_Ano->currentIndex() < 0 || (!anoInteiro && ui->Cbo_Mes->currentIndex() < 0)) {
        gui::message(QStringLiteral("Selecione a Data de Referência."), gui::Icon::Information, titulo,
                     gui::Buttons::Ok, this);
        ui->Cbo_Mes->setFocus();
        return;
    }
    gui::setHourglass();
    // The combo lists the months in order, so index + 1 is the month number. When no month is
    // chosen in a whole-year print, index -1 gives 0, which PrimeiroMesSaldos does not use.
    const QDate primeiroMes =
        PrimeiroMesSaldos(anoInteiro, ui->Cbo_Mes->currentIndex() + 1, ui->Cbo_Ano->currentText().toInt());

    // The rows go to a work database of this print alone, so that two
    // workstations printing at once never read each other's rows.
    if (!ExecutaNosDados(this, [] { AbreBancoDados(); }))
        return;
    // This object lives until the method returns, after the print.
    const ArquivoTrabalhoDaImpressao limpeza;
    const bool escrito = ExecutaNosDados(this, [&] {
        CriaArquivoTrabalho();
        GravaTemporarioSaldos(BancoDados, BancoTrabalho, ui->Cbo_Empresa->currentData().toLongLong(), primeiroMes);
    });
    // BancoDados is closed whatever the outcome, while BancoTrabalho is closed only after a
    // successful write, before the report reads ArquivoTrabalho.
    BancoDados.Close();
    if (!escrito)
        return;
    BancoTrabalho.Close();

    ImprimeRelatorio(ArquivoTrabalho, QStringLiteral("Saldos.rpt"), QStringLiteral("Relatório de Saldos"),
                     FormulasSaldos(anoInteiro, primeiroMes, ui->Cbo_Empresa->currentText()), this);
}
