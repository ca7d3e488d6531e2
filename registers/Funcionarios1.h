#pragma once

#include <QDialog>

namespace Ui {
class Funcionarios1;
}

// One employee, added or altered. The list puts the code to alter into the
// Tag of Cod_Funcionario; an empty Tag adds a new employee.
class Funcionarios1 : public QDialog {
    Q_OBJECT

public:
    explicit Funcionarios1(QWidget* parent = nullptr);
    ~Funcionarios1() override;

    Ui::Funcionarios1* ui;

    // Activate: loads the employee to alter or proposes a new code.
    void Form_Activate();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private slots:
    void Grava_Click();
    void Sai_Click();

private:
    bool Alteracao() const;
    void CalculaSalarioHora();
    void Salario_Mensal_LostFocus();
    void Carga_Horaria_Mensal_LostFocus();

    bool ativada_ = false;
};
