#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Conf_Rede;
}

// Where this workstation finds DADOS32.MDB: changes the data folder at once
// and stores it in LOGON32.MDB for later starts.
class Conf_Rede : public QDialog {
    Q_OBJECT

public:
    explicit Conf_Rede(QWidget* parent = nullptr);
    ~Conf_Rede() override;

    Ui::Conf_Rede* ui;

private slots:
    void Procurar_Click();
    void Grava_Click();
    void Abandona_Click();

protected:
    void showEvent(QShowEvent* event) override;
};
