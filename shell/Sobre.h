#pragma once

#include <QDialog>
#include <QString>

#include "platform/sys/Registry.h"

namespace Ui {
class Sobre;
}

// "Sobre o Vek - Banco de Horas": the product's name and version, the
// support mail, the home page and the system information tool. Only OK
// closes it.
class Sobre : public QDialog {
    Q_OBJECT

public:
    explicit Sobre(QWidget* parent = nullptr);
    ~Sobre() override;

    Ui::Sobre* ui;

    void Form_Activate();

    // Esc and the window manager's close do nothing: OK is the way out.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OK_Click();
    void EMAIL_VEK_Click();
    void HPAGE_VEK_Click();
    void INFO_SISTEMA_Click();

private:
    bool Fechando = false;
};

// Starts the system information tool named in the registry, or tells that
// it is unavailable.
void StartSysInfo(QWidget* janela = nullptr);

// One text value of the registry: true and the value, or false and an empty
// text when the key or the value is not there.
bool GetKeyValue(sys::registry::Root raiz, const QString& chave, const QString& nomeValor, QString& valor);
