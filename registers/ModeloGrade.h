// A read-only grid over a record set: the register lists and the rule grids
// of the company editor show their rows through it and never write a cell.
#pragma once

#include "platform/dao/Dao.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <functional>

class QTableView;

struct ColunaGrade {
    QString titulo;
    QString campo;
    int largura = 80;  // pixels: a name column's comfortable width (other columns fit their values)
    // How the value shows; empty: the default text of the value.
    std::function<QString(const QVariant&)> formato = {};
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
};

// The default text of a stored value: Null empty, Yes/No as "Sim"/"Não",
// numbers in pt-BR.
QString TextoCampo(const QVariant& valor);
// "R$ ##,#0.00"; Null shows nothing.
QString TextoMoeda(const QVariant& valor);

class ModeloGrade : public QAbstractTableModel {
public:
    ModeloGrade(QVector<ColunaGrade> colunas, QObject* parent = nullptr);

    // The record set shown; it stays owned by the caller. Call again after
    // the record set changed (reload, delete).
    void mostra(const dao::Recordset* registros);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QVector<ColunaGrade>& colunas() const { return colunas_; }

    // Headings of more than one word on two lines, for narrow columns.
    void quebraTitulos(bool quebra);
    bool titulosQuebrados() const { return quebra_; }

private:
    QVector<ColunaGrade> colunas_;
    const dao::Recordset* registros_ = nullptr;
    bool quebra_ = false;
};

// Sets a table view up as a grid that only shows rows: whole-row selection,
// no editing, and columns that fit the grid (AjustaColunas at every reload).
void PreparaGrade(QTableView* grade, ModeloGrade* modelo);
// Sizes the columns to the grid's width at its font: numbers, codes and
// dates whole, headings whole (on two lines when the columns are short of
// room), and what is left to the text columns (names), which are cut last
// and never below their heading.
void AjustaColunas(QTableView* grade);
// Selects row `linha` of the grid (nothing when it is out of range).
void SelecionaLinha(QTableView* grade, int linha);
