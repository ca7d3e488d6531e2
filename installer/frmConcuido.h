#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class frmConcuido;
}

// The end of a normal installation: starts the installed program when its
// box is ticked, then ends the installer.
class frmConcuido : public QWidget {
    Q_OBJECT

public:
    explicit frmConcuido(QWidget* cliente);
    ~frmConcuido() override;

    Ui::frmConcuido* ui;
    QString ProgramaExecutar;
    void Fechar_Click();
};
