/*
 * Tabulates the survey answers in LUMBRA.MDB and prints them with lumbra.rpt. Command1_Click first
 * checks that the database and the report template sit in the program folder. It then opens the
 * database into the shared BancoDados and makes sure it has the tables Pesquisa and Totais.
 * TabulaPesquisa reads every Pesquisa row through the shared TabelaAtual into per-item counters,
 * then writes them into the single Totais row. BancoDados is closed on every path before the
 * report prints from the file.
 */
#include "reports/Lumbra.h"

#include "platform/dao/Dao.h"
#include "platform/report/ImprimeRelatorio.h"
#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "ui_Lumbra.h"

namespace {

const QString ArquivoPesquisa = QStringLiteral("LUMBRA.MDB");
const QString ModeloPesquisa = QStringLiteral("lumbra.rpt");

// Items summed as numbers, item 26 counted, items 30 to 33 answered S or N.
constexpr int UltimoItemNumerico = 29;
constexpr int ItemContado = 26;
constexpr int PrimeiroItemSimNao = 30;
constexpr int UltimoItemSimNao = 33;

// Returns Null rather than dividing by zero, so an item with no counted answers gets a Null mean
// or percentage.
QVariant Divide(double valor, qint64 divisor)
{
    return divisor == 0 ? QVariant() : QVariant(valor / double(divisor));
}

}  // namespace

void TabulaPesquisa(dao::Database& banco)
{
    struct Numerico {
        qint64 respondidas = 0;
        double soma = 0;
        bool algum = false;
    };
    struct SimNao {
        qint64 sim = 0;
        qint64 nao = 0;
    };
    // Indexed directly by item number, so the low slots stay unused; the default member
    // initializers start every counter at zero.
    Numerico numericos[UltimoItemNumerico + 1];
    SimNao simNao[UltimoItemSimNao + 1];
    qint64 formularios = 0, item26 = 0, sugestoes = 0;

    // Counts go by Formulario, as count(Formulario) does; sums take every row.
    TabelaAtual = banco.OpenRecordset(QStringLiteral("Select * From Pesquisa;"), {}, dao::RecordsetType::Snapshot);
    for (; !TabelaAtual.IsEOF(); TabelaAtual.MoveNext()) {
        // A row with a Null Formulario still adds to the sums but not to any count. For example,
        // answers 4 and 6 with only the first row counted give soma 10, respondidas 1 and mean 10.
        const bool conta = !TabelaAtual.Fields(QStringLiteral("Formulario")).isNull();
        formularios += conta;
        for (int n = 1; n <= UltimoItemNumerico; ++n) {
            if (n == ItemContado)
                continue;
            const QVariant resposta = TabelaAtual.Fields(QStringLiteral("Item%1").arg(n));
            const std::optional<double> valor =
                resposta.isNull() ? std::nullopt : sys::parseNumber(resposta.toString());
            // Null answers are skipped, and so are texts from which parseNumber yields no value.
            if (!valor)
                continue;
            numericos[n].respondidas += conta;
            numericos[n].soma += *valor;
            // Set even on an uncounted row, so a sum can be written while respondidas stays 0;
            // Divide then makes the mean Null.
            numericos[n].algum = true;
        }
        // The S/N items are read only on counted rows. Upper-casing makes "s" count as S, and any
        // other text counts in neither column.
        for (int n = PrimeiroItemSimNao; n <= UltimoItemSimNao && conta; ++n) {
            const QString resposta = TabelaAtual.Fields(QStringLiteral("Item%1").arg(n)).toString().toUpper();
            simNao[n].sim += resposta == QLatin1String("S");
            simNao[n].nao += resposta == QLatin1String("N");
        }
        // Unlike the items above, these two count every non-Null value, whether or not Formulario
        // is set.
        item26 += !TabelaAtual.Fields(QStringLiteral("Item26")).isNull();
        sugestoes += !TabelaAtual.Fields(QStringLiteral("Sugestoes")).isNull();
    }
    TabelaAtual.Close();

    dao::inTransaction(banco, [&] {
        dao::Recordset totais = banco.OpenRecordset(QStringLiteral("Select * From Totais;"));
        // An empty Totais first gets a blank row, so that the Edit below has a row to change.
        if (totais.IsEOF()) {
            totais.AddNew();
            totais.Update();
        }
        totais.Edit();
        totais.SetField(QStringLiteral("Formularios"), formularios);
        for (int n = 1; n <= UltimoItemNumerico; ++n) {
            if (n == ItemContado)
                continue;
            const Numerico& item = numericos[n];
            const QString nome = QStringLiteral("item%1").arg(n);
            // Each numeric item fills three fields, for example item5R (answer count), item5 (sum)
            // and item5M (mean).
            totais.SetField(nome + 'R', item.respondidas);
            totais.SetField(nome, item.algum ? QVariant(item.soma) : QVariant());
            totais.SetField(nome + 'M', item.algum ? Divide(item.soma, item.respondidas) : QVariant());
        }
        for (int n = PrimeiroItemSimNao; n <= UltimoItemSimNao; ++n) {
            const SimNao& item = simNao[n];
            const qint64 respondidas = item.sim + item.nao;
            const QString nome = QStringLiteral("item%1").arg(n);
            totais.SetField(nome + QStringLiteral("Resp"), respondidas);
            totais.SetField(nome + QStringLiteral("Sim"), item.sim);
            // Percentages are taken only over S and N answers. Three S and one N give 75 and 25.
            totais.SetField(nome + QStringLiteral("SimPerc"), Divide(item.sim * 100.0, respondidas));
            totais.SetField(nome + QStringLiteral("Nao"), item.nao);
            totais.SetField(nome + QStringLiteral("NaoPerc"), Divide(item.nao * 100.0, respondidas));
        }
        totais.SetField(QStringLiteral("Item26"), item26);
        totais.SetField(QStringLiteral("Sugestoes"), sugestoes);
        totais.Update();
        totais.Close();
    });
}

Lumbra::Lumbra(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::Lumbra)
{
    ui->setupUi(this);
    connect(ui->Command1, &QPushButton::clicked, this, &Lumbra::Command1_Click);
}

Lumbra::~Lumbra()
{
    delete ui;
}

void Lumbra::Command1_Click()
{
    const QString pasta = sys::programFolder();
    const QString arquivo = sys::findFile(sys::joinPath(pasta, ArquivoPesquisa));
    const auto falta = [this](const QString& texto) {
        gui::message(texto, gui::Icon::Critical, QStringLiteral("Atenção"), gui::Buttons::Ok, this);
    };
    if (arquivo.isEmpty()) {
        falta(QStringLiteral("O arquivo %1 não foi encontrado na pasta do programa.").arg(ArquivoPesquisa));
        return;
    }
    if (!sys::fileExists(sys::joinPath(pasta, ModeloPesquisa))) {
        falta(QStringLiteral("O modelo de relatório %1 não foi encontrado na pasta do programa.").arg(ModeloPesquisa));
        return;
    }
    try {
        // Once the database is open, it is closed on each exit path, including the error path.
        BancoDados = dao::Database::OpenDatabase(arquivo);
        if (!TemTabelas(BancoDados, {QStringLiteral("Pesquisa"), QStringLiteral("Totais")})) {
            BancoDados.Close();
            falta(QStringLiteral("O arquivo %1 não contém as tabelas Pesquisa e Totais.").arg(arquivo));
            return;
        }
        TabulaPesquisa(BancoDados);
        BancoDados.Close();
    } catch (const dao::DaoError& erro) {
        BancoDados.Close();
        falta(QStringLiteral("Não foi possível tabular a pesquisa: %1").arg(erro.message()));
        return;
    }
    // The report reads the file that TabulaPesquisa has just written and committed.
    gui::setHourglass();
    ImprimeRelatorio(arquivo, ModeloPesquisa, QString(), {}, this);
    gui::setDefaultPointer();
}
