/*
 * Presents a dao::Recordset as a read-only grid and fits the grid's column widths to its contents.
 * The list hands the model a record set through mostra, or null to detach it, and the model reads
 * each cell by row index and turns it into text with the column's formatter or TextoCampo. The
 * model holds only a pointer, so the caller must keep the record set alive and detach it before
 * closing or replacing it, as ListaCadastro does. PreparaGrade makes the view single-row and
 * read-only and refits the columns on each model reset, and AjustaColunas may switch the headings
 * to two lines.
 */
#include "registers/ModeloGrade.h"

#include "platform/sys/NumberText.h"

#include <algorithm>
#include <cstdlib>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

QString TextoCampo(const QVariant& valor)
{
    // Invalid and null values give an empty cell.
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Bool:
        // Booleans read Sim or Não.
        return valor.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::Double:
    case QMetaType::Float:
        return sys::plainNumber(valor.toDouble());
    default:
        return valor.toString();
    }
}

QString TextoMoeda(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    // Nulls stay blank rather than showing "R$ " alone.
    return QStringLiteral("R$ ") + sys::grouped2(valor.toDouble());
}

ModeloGrade::ModeloGrade(QVector<ColunaGrade> colunas, QObject* parent)
    : QAbstractTableModel(parent), colunas_(std::move(colunas))
{
}

void ModeloGrade::mostra(const dao::Recordset* registros)
{
    // The reset around the pointer swap makes views drop their cached rows and count before the
    // new set is read.
    beginResetModel();
    registros_ = registros;
    endResetModel();
}

int ModeloGrade::rowCount(const QModelIndex& parent) const
{
    // No record set, or a closed one, means zero rows; as a flat table, no index has children.
    if (parent.isValid() || !registros_ || !registros_->isOpen())
        return 0;
    return registros_->RecordCount();
}

int ModeloGrade::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloGrade::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ColunaGrade& coluna = colunas_[index.column()];
    // The alignment is served for every cell, whatever its value.
    if (role == Qt::TextAlignmentRole)
        return int(coluna.alinhamento);
    // The tooltip repeats the cell's text, so a cut name can still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QVariant valor = registros_->valueAt(index.row(), coluna.campo);
    return coluna.formato ? coluna.formato(valor) : TextoCampo(valor);
}

namespace {

// A heading broken at the blank nearest its middle ("Adicional Noturno %"
// becomes "Adicional\nNoturno %"); one word stays as it is.
QString TituloEmDuasLinhas(const QString& titulo)
{
    qsizetype melhor = -1;
    // Every blank is tried, and the one with the smallest |2i − size| wins: in "Adicional Noturno
    // %" (19 characters) the blank at 9 gives 1 and the one at 17 gives 15, so 9 is chosen. A tie
    // keeps the earlier blank.
    for (qsizetype i = titulo.indexOf(QLatin1Char(' ')); i >= 0; i = titulo.indexOf(QLatin1Char(' '), i + 1))
        if (melhor < 0 || std::abs(2 * i - titulo.size()) < std::abs(2 * melhor - titulo.size()))
            melhor = i;
    if (melhor < 0)
        return titulo;
    QString partido = titulo;
    partido[melhor] = QLatin1Char('\n');
    return partido;
}

}  // namespace

QVariant ModeloGrade::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers carry no numbers.
    if (orientation == Qt::Vertical)
        return QString();
    if (section < 0 || section >= columnCount())
        return {};
    return quebra_ ? TituloEmDuasLinhas(colunas_[section].titulo) : colunas_[section].titulo;
}

void ModeloGrade::quebraTitulos(bool quebra)
{
    // AjustaColunas calls this on every reset, so the header is only signalled when the choice
    // changes.
    if (quebra == quebra_)
        return;
    quebra_ = quebra;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void PreparaGrade(QTableView* grade, ModeloGrade* modelo)
{
    grade->setModel(modelo);
    // Read-only, whole-row, single selection, so the current row stands for one record.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setAlternatingRowColors(true);
    // The row height is used by AjustaColunas to decide whether a scroll bar will appear.
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->verticalHeader()->setFixedWidth(14);
    grade->horizontalHeader()->setStretchLastSection(true);
    // The columns are refit on every reset, since their content widths depend on the rows loaded.
    QObject::connect(modelo, &QAbstractItemModel::modelReset, grade, [grade] { AjustaColunas(grade); });
    AjustaColunas(grade);
}

void AjustaColunas(QTableView* grade)
{
    auto* modelo = dynamic_cast<ModeloGrade*>(grade->model());
    if (!modelo)
        return;
    const QVector<ColunaGrade>& colunas = modelo->colunas();
    const int n = int(colunas.size());
    constexpr int MargemTitulo = 24;  // the header's padding and the bold of the current column
    constexpr int MargemCelula = 12;
    QFont negrito = grade->horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics titulo(negrito);
    const QFontMetrics celula(grade->font());
    const auto larguraTitulo = [&](const QString& texto) {
        int largura = 0;
        for (const QString& linha : texto.split(QLatin1Char('\n')))
            largura = std::max(largura, titulo.horizontalAdvance(linha));
        return largura + MargemTitulo;
    };

    QVector<int> inteiro(n), partido(n), conteudo(n, 0);
    QVector<bool> texto(n);
    for (int i = 0; i < n; ++i) {
        inteiro[i] = larguraTitulo(colunas[i].titulo);
        partido[i] = larguraTitulo(TituloEmDuasLinhas(colunas[i].titulo));
        // Left-aligned columns are names; any other alignment keeps its whole text.
        texto[i] = colunas[i].alinhamento & Qt::AlignLeft;
    }
    const int linhas = modelo->rowCount();
    // Every cell is measured, so the cost grows with rows times columns.
    for (int r = 0; r < linhas; ++r)
        for (int i = 0; i < n; ++i)
            conteudo[i] = std::max(conteudo[i], celula.horizontalAdvance(
                                                    modelo->data(modelo->index(r, i)).toString()) + MargemCelula);

    int disponivel = grade->width() - 2 * grade->frameWidth() - grade->verticalHeader()->width();
    // The height left for rows under a two-line header: with 30 rows of 20 px and 400 px left, 600
    // > 400 and the scroll bar's width is taken from the room.
    const int altura = grade->height() - 2 * grade->frameWidth() - 2 * titulo.height() - 8;
    if (linhas * grade->verticalHeader()->defaultSectionSize() > altura)
        disponivel -= grade->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grade);

    // Numbers, codes and dates keep their whole text; a name column at least
    // its given width (or its longest name, when shorter).
    QVector<int> largura(n);
    const auto minimos = [&](const QVector<int>& cabecalho) {
        int soma = 0;
        for (int i = 0; i < n; ++i) {
            // A name with a 130 px width, 250 px content and a 90 px heading gets max(90, min(250,
            // 130)) = 130; a number column with 60 px content and an 85 px heading gets 85.
            largura[i] = std::max(cabecalho[i], texto[i] ? std::min(conteudo[i], colunas[i].largura) : conteudo[i]);
            soma += largura[i];
        }
        return soma;
    };
    int soma = minimos(inteiro);
    // Headings are split in two only when the whole headings do not fit.
    const bool quebra = soma > disponivel;
    if (quebra)
        soma = minimos(partido);
    modelo->quebraTitulos(quebra);
    // Short of room still: the names give way down to their headings.
    for (int i = 0; i < n && soma > disponivel; ++i) {
        if (!texto[i])
            continue;
        // Name columns give way in column order by the remaining shortfall, but never below their
        // heading: soma 700, disponivel 650, width 200, heading 80 gives max(80, 150) = 150 and
        // soma 650.
        const int menor = std::max(quebra ? partido[i] : inteiro[i], largura[i] - (soma - disponivel));
        soma -= largura[i] - menor;
        largura[i] = menor;
    }
    // Room to spare goes to the names that are cut, in turn.
    for (int i = 0; i < n && soma < disponivel; ++i) {
        // Number columns and names already shown in full take nothing.
        if (!texto[i] || conteudo[i] <= largura[i])
            continue;
        const int mais = std::min(conteudo[i] - largura[i], disponivel - soma);
        largura[i] += mais;
        soma += mais;
    }
    // The rest to the last name column rather than to whatever column is last.
    for (int i = n - 1; i >= 0 && soma < disponivel; --i) {
        if (texto[i]) {
            largura[i] += disponivel - soma;
            break;
        }
    }
    for (int i = 0; i < n; ++i)
        grade->setColumnWidth(i, largura[i]);
}

void SelecionaLinha(QTableView* grade, int linha)
{
    // No model or a row out of range selects nothing.
    if (!grade->model() || linha < 0 || linha >= grade->model()->rowCount())
        return;
    const QModelIndex indice = grade->model()->index(linha, 0);
    grade->setCurrentIndex(indice);
    // scrollTo brings a row far down into view, such as a search hit.
    grade->scrollTo(indice);
}
