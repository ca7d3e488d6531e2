/*
 * Declares a rule editor that hands EditorRegra its save and abandon buttons, its validity combo
 * and its first field, fills the form from a rule record, and saves on Grava_Click.
 */
#pragma once

#include "registers/EditorRegra.h"

namespace Ui {
class Empresas3;
}

// One overtime rule of a company (Adicionais_HE), added or altered.
class Empresas3 : public EditorRegra {
    Q_OBJECT

public:
    explicit Empresas3(QWidget* parent = nullptr);
    ~Empresas3() override;

    Ui::Empresas3* ui;

private slots:
    void Grava_Click();

private:
    QPushButton* BotaoGrava() const override;
    QPushButton* BotaoAbandona() const override;
    QComboBox* Validade() const override;
    QWidget* PrimeiroCampo() const override;
    void MostraRegra(const dao::Recordset& regra) override;
};
