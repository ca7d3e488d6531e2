/*
 * Progress page of the installation, placed at the client area's origin, whose panel text follows
 * a percentage.
 */
#include "installer/frmImagens.h"

#include "ui_frmImagens.h"

frmImagens::frmImagens(QWidget* cliente)
    : QWidget(cliente)
    , ui(new Ui::frmImagens)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    move(0, 0);
    MostraPainel(0);
}

frmImagens::~frmImagens()
{
    delete ui;
}

void frmImagens::MostraPainel(int percentual)
{
    static const struct {
        int ate;
        const char* texto;
    } paineis[] = {
        {40, "Vek Banco de Horas\n\nO cartão de ponto de cada funcionário, dia a dia: horas diurnas e noturnas, "
             "redução ficta, adicional noturno e horas extras."},
        {80, "Vek Banco de Horas\n\nO saldo do banco de horas levado de um mês para o outro, com o extrato "
             "informativo e o relatório de saldos."},
        {100, "Vek Banco de Horas\n\nEmpresas, funcionários, jornadas e feriados nacionais, estaduais e "
              "municipais, num só lugar."},
    };
    for (const auto& painel : paineis) {
        // Takes the first panel whose bound is at least the percentage, and the last panel above
        // 100: 65 gives the second and 120 gives the last.
        if (percentual <= painel.ate || &painel == &paineis[std::size(paineis) - 1]) {
            ui->Painel->setText(QString::fromUtf8(painel.texto));
            return;
        }
    }
}
