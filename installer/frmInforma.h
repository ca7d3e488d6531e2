#pragma once

#include <QStringList>
#include <QWidget>

namespace Ui {
class frmInforma;
}

// The read-me viewer: App/LeiaMe.txt of the installation, 16 lines at a time.
class frmInforma : public QWidget {
    Q_OBJECT

public:
    explicit frmInforma(QWidget* principal);
    ~frmInforma() override;

    Ui::frmInforma* ui;
    void MostraTexto(int linha);
    void lblVoltar_Click();

private:
    QStringList LinhasLeiaMe;
};
