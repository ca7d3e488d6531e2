#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>

#include <functional>

namespace Ui {
class Recalcula;
}

// The batch recalculation of one employee's time cards. The caller puts the
// employee code in ui->Funcionario and an empty text or a month "MM/YYYY" in
// ui->Referencia, then shows the window modally; it works at once, showing
// the employee's name and the month in progress, and closes itself. A run
// that fails changes nothing of that employee and says so; invalid inputs
// end the program.
class Recalcula : public QDialog {
    Q_OBJECT

public:
    explicit Recalcula(QWidget* parent = nullptr);
    ~Recalcula() override;

    Ui::Recalcula* ui;

    // The activation: the whole run, then the window closes.
    void Form_Activate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_ativada = false;
};

// What every caller uses: recalculates the time cards of the employees that
// filtro selects (a condition on Funcionarios with '?' markers bound from
// parametros; empty for every employee), one Recalcula window each, in the
// order of Nome. referencia is empty, or the month after which to start.
// The database BancoDados is open and not in a transaction.
void RecalculaCartoes(const QString& filtro, const QVariantList& parametros, const QString& referencia = QString(),
                      QWidget* parent = nullptr);

// Tests of the callers put a recorder in place of the window: it receives
// each employee code and the reference, in order. An empty one restores the
// window.
using ExecutorRecalculo = std::function<void(int codFuncionario, const QString& referencia)>;
void DefineExecutorRecalculo(ExecutorRecalculo executor);
