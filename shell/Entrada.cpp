#include "shell/Entrada.h"

#include "platform/ui/Windows.h"
#include "shell/Module1Janelas.h"
#include "ui_Entrada.h"

#include <QPainter>
#include <QTimer>

namespace {
// Columns drawn ahead of the finished part, shifted to the right, so that
// the picture's edge comes in softly.
constexpr int ColunasAFrente = 5;
}  // namespace

Entrada::Entrada(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(new Ui::Entrada)
    , Varredura(new QTimer(this))
{
    ui->setupUi(this);
    Logo = LogoProduto().pixmap(128, 128);
    ui->Picture1->setPixmap(Logo);
    ui->Picture1->resize(Logo.size());
    resize(width(), gui::twips(1980));
    ui->Picture2->setGeometry(0, 0, ui->Picture1->width(), ui->Picture1->height());
    // The logo on the picture box's white, so that a column copied twice
    // ends as it should.
    QPixmap branco(Logo.size());
    branco.fill(Qt::white);
    QPainter(&branco).drawPixmap(0, 0, Logo);
    Quadro = QPixmap(Logo.size());
    Quadro.fill(Qt::white);
    Logo = branco;
    ui->Picture2->setPixmap(Quadro);
    Varredura->setInterval(4);
    connect(Varredura, &QTimer::timeout, this, &Entrada::DesenhaColunas);
    CentraForm(this);
    repaint();
}

Entrada::~Entrada()
{
    delete ui;
}

void Entrada::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void Entrada::Form_Activate()
{
    Coluna = 0;
    Varredura->start();
}

void Entrada::DesenhaColunas()
{
    QPainter pintor(&Quadro);
    for (int k = 0; k <= ColunasAFrente; ++k) {
        const int x = Coluna + k;
        if (x >= Logo.width())
            break;
        // The column k places ahead stands k pixels right of its place.
        pintor.drawPixmap(qMin(x + k, Logo.width() - 1), 0, Logo, x, 0, 1, Logo.height());
    }
    pintor.end();
    ui->Picture2->setPixmap(Quadro);
    if (++Coluna < Logo.width())
        return;
    Varredura->stop();
    QTimer::singleShot(2000, this, &QDialog::accept);
}
