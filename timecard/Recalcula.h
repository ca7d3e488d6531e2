#pragma once

#include "timecard/RecalculoLote.h"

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

    // How the run went, once the window has closed.
    const ResultadoRecalculo& resultado() const { return m_resultado; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_ativada = false;
    ResultadoRecalculo m_resultado;
};

// What every caller uses: recalculates the time cards of the employees that
// filtro selects (a condition on Funcionarios with '?' markers bound from
// parametros; empty for every employee), one Recalcula window each, in the
// order of Nome. referencia is empty, or the month after which to start.
// The database BancoDados is open and not in a transaction. A window that
// guards its activation puts its "*" in place before calling.
//     RecalculaCartoes("Cod_Empresa = ?", {codEmpresa}, QString(), this);
// An employee whose run fails is left as he was and the next one goes on;
// a failure that every employee would meet alike (a full disk, a read-only
// file) stops the run there. Returns how it went.
struct ResumoRecalculo {
    int Funcionarios = 0;  // employees selected
    int Falhas = 0;        // employees not recalculated, those never reached included
    bool Interrompido = false;
};
ResumoRecalculo RecalculaCartoes(const QString& filtro, const QVariantList& parametros,
                                 const QString& referencia = QString(), QWidget* parent = nullptr);

// Tests of the callers put a recorder in place of the window: it receives
// each employee code and the reference, in order. An empty one restores the
// window.
using ExecutorRecalculo = std::function<void(int codFuncionario, const QString& referencia)>;
void DefineExecutorRecalculo(ExecutorRecalculo executor);
