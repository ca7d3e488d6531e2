#pragma once

#include <QDialog>

namespace Ui {
class Lumbra;
}

namespace dao {
class Database;
}

// The survey tabulation: totals of the answers in LUMBRA.MDB, written into
// its table Totais and printed with lumbra.rpt.
class Lumbra : public QDialog {
    Q_OBJECT

public:
    explicit Lumbra(QWidget* parent = nullptr);
    ~Lumbra() override;

    Ui::Lumbra* ui;

private slots:
    void Command1_Click();
};

// Tabulates Pesquisa into the one row of Totais (added when the table has
// none), in one transaction. Means and percentages of an item nobody
// answered are Null.
void TabulaPesquisa(dao::Database& banco);
