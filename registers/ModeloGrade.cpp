#include "registers/ModeloGrade.h"

#include "platform/sys/NumberText.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

QString TextoCampo(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Bool:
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
    return QStringLiteral("R$ ") + sys::grouped2(valor.toDouble());
}

ModeloGrade::ModeloGrade(QVector<ColunaGrade> colunas, QObject* parent)
    : QAbstractTableModel(parent), colunas_(std::move(colunas))
{
}

void ModeloGrade::mostra(const dao::Recordset* registros)
{
    beginResetModel();
    registros_ = registros;
    endResetModel();
}

int ModeloGrade::rowCount(const QModelIndex& parent) const
{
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
    if (role == Qt::TextAlignmentRole)
        return int(coluna.alinhamento);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QVariant valor = registros_->valueAt(index.row(), coluna.campo);
    return coluna.formato ? coluna.formato(valor) : TextoCampo(valor);
}

QVariant ModeloGrade::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();
    if (section < 0 || section >= columnCount())
        return {};
    return colunas_[section].titulo;
}

void PreparaGrade(QTableView* grade, ModeloGrade* modelo)
{
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->verticalHeader()->setFixedWidth(14);
    // A column is at least as wide as its heading.
    QFont fonte = grade->horizontalHeader()->font();
    fonte.setBold(true);  // the heading of the current column is bold
    const QFontMetrics medida(fonte);
    for (int i = 0; i < modelo->colunas().size(); ++i) {
        const ColunaGrade& coluna = modelo->colunas()[i];
        grade->setColumnWidth(i, std::max(coluna.largura, medida.horizontalAdvance(coluna.titulo) + 24));
    }
    grade->horizontalHeader()->setStretchLastSection(true);
}

void SelecionaLinha(QTableView* grade, int linha)
{
    if (!grade->model() || linha < 0 || linha >= grade->model()->rowCount())
        return;
    const QModelIndex indice = grade->model()->index(linha, 0);
    grade->setCurrentIndex(indice);
    grade->scrollTo(indice);
}
