#pragma once

#include <QMainWindow>

#include <functional>

namespace Ui {
class Menu;
}

class QDialog;
class Lumbra;

// The main window: a background and the menu from which every feature is
// reached. Closing it ends the program.
class Menu : public QMainWindow {
    Q_OBJECT

public:
    explicit Menu(QWidget* parent = nullptr);
    ~Menu() override;

    Ui::Menu* ui;

    // The main window's Activate: back from a child window.
    void Form_Activate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Hourglass, the window made and shown modally, then released (a fresh
    // load next time). A window that cannot open the data because another
    // workstation has it alone is not shown: the in-use message instead.
    void AbreJanela(const std::function<QDialog*()>& cria);
    void AbreDocumento(const QString& arquivo, const QString& titulo);

    // The survey window is not released after it closes.
    Lumbra* Pesquisa = nullptr;

private slots:
    void mnusysRede_Click();
    void mnuBancoHoras_Click();
    void mnusysPrinter_Click();
    void mnusys6_Click();
    void mnuFazerBackup_Click();
    void mnuRestauraBackup_Click();
    void mnuExtrato_Click();
    void mnuRelSaldos_Click();
    void mnuManual_Click();
    void mnuModelo_Click();
    void mnuConectaSite_Click();
    void mnusys_sai_Click();
    void MNULUMBRA_Click();
};
