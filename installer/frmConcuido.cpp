/*
 * Final page of a normal installation, placed at the client area's origin; its close button hides
 * the window, runs ProgramaExecutar when the box is ticked, waiting with no limit until that
 * program waits for input, then ends the installer.
 */
#include "installer/frmConcuido.h"

#include "installer/Instalacao.h"
#include "platform/sys/Sys.h"
#include "ui_frmConcuido.h"

#include <QPushButton>

frmConcuido::frmConcuido(QWidget* cliente)
    : QWidget(cliente)
    , ui(new Ui::frmConcuido)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->Endereco->setText(sys::buildSetting("ORVAN_HOME_PAGE"));
    connect(ui->Fechar, &QPushButton::clicked, this, &frmConcuido::Fechar_Click);
    move(0, 0);
}

frmConcuido::~frmConcuido()
{
    delete ui;
}

void frmConcuido::Fechar_Click()
{
    window()->hide();
    hide();
    if (ui->Check1->isChecked())
        instalacao::ExecutaEEspera(ProgramaExecutar, {}, 0, true);
    sys::endProgram(0);
}
