#include "installer/frmPrincipal.h"

#include "installer/Instalacao.h"
#include "installer/Menu.h"
#include "installer/Rotulos.h"
#include "installer/frmImagens.h"
#include "installer/frmInforma.h"
#include "installer/frmLocal.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Windows.h"
#include "ui_frmImagens.h"
#include "ui_frmPrincipal.h"

using instalacao::CorDestaque;
using instalacao::CorGemea;
using instalacao::PintaTexto;

frmPrincipal::frmPrincipal(Menu* menu)
    : QWidget(menu->Cliente())
    , ui(new Ui::frmPrincipal)
    , m_menu(menu)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    for (QLabel* gemea : {ui->Label2, ui->Label3, ui->Label4, ui->Selecionar_1})
        PintaTexto(gemea, CorGemea);
    for (QLabel* frente : {ui->Label1, ui->lblInfo, ui->cmdEnd, ui->Selecionar_0})
        PintaTexto(frente, Qt::black);

    auto* rotulos = new instalacao::Rotulos(this, [this] {
        for (QLabel* gemea : {ui->Label2, ui->Label3, ui->Label4, ui->Selecionar_1})
            PintaTexto(gemea, Qt::black);
    });
    const auto acende = [](QLabel* gemea) { return [gemea] { PintaTexto(gemea, CorDestaque); }; };
    rotulos->liga(ui->Label1, [this] { Label1_Click(); }, acende(ui->Label2));
    rotulos->liga(ui->Label2, [this] { Label1_Click(); });
    rotulos->liga(ui->lblInfo, [this] { lblInfo_Click(); }, acende(ui->Label3));
    rotulos->liga(ui->Label3, [this] { lblInfo_Click(); });
    rotulos->liga(ui->cmdEnd, [this] { cmdEnd_Click(); }, acende(ui->Label4));
    rotulos->liga(ui->Label4, [this] { cmdEnd_Click(); });
    rotulos->liga(ui->Selecionar_0, [this] { Selecionar_Click(); }, acende(ui->Selecionar_1));
    rotulos->liga(ui->Selecionar_1, [this] { Selecionar_Click(); });

    // At the top-left corner of the main window's client area.
    move(0, 0);
}

frmPrincipal::~frmPrincipal()
{
    delete ui;
}

void frmPrincipal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Activate();
}

void frmPrincipal::Form_Activate()
{
    ui->Selecionar_0->setText(ui->txtcaminho->text());
    ui->Selecionar_1->setText(ui->txtcaminho->text());
}

void frmPrincipal::lblInfo_Click()
{
    auto* informa = new frmInforma(this);
    informa->show();
    informa->raise();
}

void frmPrincipal::Selecionar_Click()
{
    frmLocal local(this);
    gui::showModal(&local, [this] { Form_Activate(); });
}

void frmPrincipal::cmdEnd_Click()
{
    sys::endProgram(0);
}

void frmPrincipal::MostraStatus(const QString& status, qint16 percentual)
{
    if (!m_imagens)
        return;
    Ui::frmImagens* imagens = m_imagens->ui;
    const QString texto = QString(30, QLatin1Char(' ')) + QString::number(percentual) +
                          QStringLiteral(" %  c o n c l u í d o");
    imagens->lblProgresso2->setText(texto);
    imagens->lblProgresso->setText(texto);
    imagens->lblProgresso2->resize(gui::twips(58 * percentual), imagens->lblProgresso2->height());
    imagens->lblVek->setText(status);
    m_imagens->MostraPainel(percentual);
}

void frmPrincipal::MostraProgresso(const QString& status, qint16 arquivos)
{
    MostraStatus(status, static_cast<qint16>(arquivos * 95 / instalacao::TotalArquivos));
}

bool frmPrincipal::ComparaVersao(const QString& instalada, const QString& fonte)
{
    if (instalada.isEmpty() || fonte.isEmpty())
        return false;
    QString resto[2] = {instalada, fonte};
    for (;;) {
        long numero[2];
        for (int i = 0; i < 2; ++i) {
            const qsizetype ponto = resto[i].indexOf(QLatin1Char('.'));
            numero[i] = (ponto < 0 ? resto[i] : resto[i].left(ponto)).toLong();
            resto[i] = ponto < 0 ? QString() : resto[i].mid(ponto + 1);
        }
        if (numero[0] != numero[1])
            return numero[0] < numero[1];
        if (resto[0].isEmpty() || resto[1].isEmpty())
            return false;
    }
}
