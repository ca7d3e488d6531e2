#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Ui {
class RExtrato;
}

namespace dao {
class Database;
class Recordset;
}

// "Extrato Informativo": for one company and month, the stored month of each
// ticked employee, printed line by line as the time card prints it.
class RExtrato : public QDialog {
    Q_OBJECT

public:
    explicit RExtrato(QWidget* parent = nullptr);
    ~RExtrato() override;

    Ui::RExtrato* ui;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Cbo_Empresa_Click();
    void SSCommand1_Click();
    void Imprimir_Click();
    void Sair_Click();
};

// The months "MM/YYYY" from a company's first to its last day record, the
// months without records in between included, oldest first.
QStringList MesesDaEmpresa(dao::Database& dados, qint64 codEmpresa);

// One employee's lines of the statement for the month "MM/YYYY", read from his
// stored day and month records; none when he has no day records that month.
QStringList LinhasExtrato(dao::Database& dados, qint64 codFuncionario, const QString& mes);


// Empties Temporario of the print database and writes the lines of each
// employee of the record set (fields Cod_Funcionario and Nome), in its order,
// with his name beside each line.
void GravaExtrato(dao::Database& dados, dao::Database& impressao, dao::Recordset& funcionarios, const QString& mes);
