#pragma once

#include <QDialog>

namespace Ui {
class Feriados;
}

// One holiday, added or altered: name, date, whether it repeats every year,
// and its scope (the country, one state or one municipality). The list puts
// the code to alter into the Tag of Cod_Feriado; an empty Tag adds a new
// holiday. Each save ticks the list's RecalcularBH.
class Feriados : public QDialog {
    Q_OBJECT

public:
    explicit Feriados(QWidget* parent = nullptr);
    ~Feriados() override;

    Ui::Feriados* ui;

    // Activate: loads the holiday to alter or proposes a new code.
    void Form_Activate();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private slots:
    void Cbo_Estado_Click();
    void Abrangencia_Click();
    void Grava_Click();
    void Sai_Click();

private:
    bool Alteracao() const;
    void Recusa(const QString& mensagem, QWidget* campo);

    bool ativada_ = false;
};
