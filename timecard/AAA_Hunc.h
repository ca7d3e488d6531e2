#pragma once

#include <QDialog>

namespace Ui {
class AAA_Hunc;
}

// The time-card selector: a company (or all of them) and one of its active
// employees; "ABRIR" finds the month of his latest day record, or asks for
// the first month of a new card, and opens the card on it. The data database
// stays open while the selector is, for the card and the recalculation.
class AAA_Hunc : public QDialog {
    Q_OBJECT

public:
    explicit AAA_Hunc(QWidget* parent = nullptr);
    ~AAA_Hunc() override;

    Ui::AAA_Hunc* ui;

    // The month typed for a new card, trimmed.
    QString MesDigitado;

    // What the card reads from here.
    QString NomeFuncionario() const;
    int CodigoFuncionario() const;
    QString MesRef() const;
    QString NomeEmpresa() const;

    // Back from the card.
    void Form_Activate();

    // The selector closes however it is closed (Sair, close box, Esc).
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Cbo_Empresa_Click();
    void Abrir_Click();
    void Sai_Click();

private:
    bool MesDoUltimoDia(int codigo);
    bool PedePrimeiroMes();

    bool fechado_ = false;
};
