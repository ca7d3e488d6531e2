/*
 * Declares the night-work rule editor, which gives EditorRegra its Grava and Abandona buttons,
 * start month list and first control, and shows a stored rule through MostraRegra.
 */
#pragma once

#include "registers/EditorRegra.h"

namespace Ui {
class Empresas2;
}

// One night-work rule of a company (Adicionais_NOT), added or altered.
class Empresas2 : public EditorRegra {
    Q_OBJECT

public:
    explicit Empresas2(QWidget* parent = nullptr);
    ~Empresas2() override;

    Ui::Empresas2* ui;

private slots:
    void Grava_Click();

private:
    QPushButton* BotaoGrava() const override;
    QPushButton* BotaoAbandona() const override;
    QComboBox* Validade() const override;
    QWidget* PrimeiroCampo() const override;
    void MostraRegra(const dao::Recordset& regra) override;
};
