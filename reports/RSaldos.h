#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class RSaldos;
}

namespace dao {
class Database;
}

// "Relatório de Saldos": the closing balance of each active employee of a
// company in each of twelve consecutive months.
class RSaldos : public QDialog {
    Q_OBJECT

public:
    explicit RSaldos(QWidget* parent = nullptr);
    ~RSaldos() override;

    Ui::RSaldos* ui;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Abrir_Click();
    void Sai_Click();
};

// The first month of the period (its day 1): January of the year for the year
// report, else the chosen month moved back eleven months.
QDate PrimeiroMesSaldos(bool anoInteiro, int mes, int ano);

// The fourteen formulas qTitulo, Mes1..Mes12 and qEmpresa, in slot order.
QStringList FormulasSaldos(bool anoInteiro, const QDate& primeiroMes, const QString& empresa);

// Empties Temporario of the print database and writes one row per active
// employee of the company, in Nome order: the name in Campo_Texto13 and, for
// the twelve months from primeiroMes, the month record's Saldo0 as text in
// Campo_Texto1..12 (empty when Null, Null when the month has no record).
void GravaTemporarioSaldos(dao::Database& dados, dao::Database& impressao, qint64 codEmpresa, const QDate& primeiroMes);
