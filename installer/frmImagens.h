#pragma once

#include <QWidget>

namespace Ui {
class frmImagens;
}

// The progress window of the installation: status line, bar, and a panel
// about the program while the files go.
class frmImagens : public QWidget {
    Q_OBJECT

public:
    explicit frmImagens(QWidget* cliente);
    ~frmImagens() override;

    Ui::frmImagens* ui;
    void MostraPainel(int percentual);
};
