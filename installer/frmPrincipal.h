#pragma once

#include <QWidget>

namespace Ui {
class frmPrincipal;
}
class Menu;
class frmImagens;

// The installer's menu window: install, read the important information,
// leave, and the destination folder, which a click on it changes.
class frmPrincipal : public QWidget {
    Q_OBJECT

public:
    explicit frmPrincipal(Menu* menu);
    ~frmPrincipal() override;

    Ui::frmPrincipal* ui;

    // The installation (also the click of Label2): the steps of
    // InstalaSistema.h in turn, shown on the progress window.
    void Label1_Click();
    void lblInfo_Click();
    void Selecionar_Click();
    void cmdEnd_Click();
    void Form_Activate();

    void MostraStatus(const QString& status, qint16 percentual);
    // True when the source version is newer than the installed one.
    static bool ComparaVersao(const QString& instalada, const QString& fonte);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Menu* m_menu;
    frmImagens* m_imagens = nullptr;
};
