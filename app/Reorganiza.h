#pragma once

#include "timecard/Recalcula.h"

#include <QDialog>

namespace Ui {
class Reorganiza;
}

// Repair, compaction and recalculation of the program's databases, each on
// request, always in that order.
class Reorganiza : public QDialog {
    Q_OBJECT

public:
    explicit Reorganiza(QWidget* parent = nullptr);
    ~Reorganiza() override;

    Ui::Reorganiza* ui;

public slots:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Grava_Click();
    void Sai_Click();

private:
    void Repara();
    void Compacta();
    ResumoRecalculo RecalculaFuncionarios();
};
