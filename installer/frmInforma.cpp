/*
 * Read-me page placed over the main window in the same parent and deleted when closed. It loads
 * App/LeiaMe.txt into a list of lines and shows sixteen of them, starting at the scroll bar's
 * value. The back label and its twin both close it; the pointer over the back label lights the
 * twin, and the pointer over the page turns it black again.
 */
#include "installer/frmInforma.h"

#include "installer/Rotulos.h"
#include "platform/sys/Sys.h"
#include "ui_frmInforma.h"

#include <QFile>
#include <QTextStream>

using instalacao::PintaTexto;

frmInforma::frmInforma(QWidget* principal)
    : QWidget(principal->parentWidget())
    , ui(new Ui::frmInforma)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    PintaTexto(ui->Label1, instalacao::CorGemea);
    PintaTexto(ui->lblVoltar, Qt::black);
    ui->cmdEnd->setCursor(Qt::PointingHandCursor);
    auto* rotulos = new instalacao::Rotulos(this, [this] { PintaTexto(ui->Label1, Qt::black); });
    rotulos->liga(ui->lblVoltar, [this] { lblVoltar_Click(); },
                  [this] { PintaTexto(ui->Label1, instalacao::CorDestaque); });
    rotulos->liga(ui->Label1, [this] { lblVoltar_Click(); });
    connect(ui->VScroll1, &QScrollBar::valueChanged, this, &frmInforma::MostraTexto);

    move(principal->x(), principal->y() + 1);
    // Entry 0 is an empty placeholder, so the scroll bar's value of 1 and up indexes the file's
    // lines directly.
    LinhasLeiaMe = {QString()};
    QFile leiaMe(sys::joinPath(sys::programFolder(), QStringLiteral("App/LeiaMe.txt")));
    if (leiaMe.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream entrada(&leiaMe);
        while (!entrada.atEnd())
            LinhasLeiaMe << entrada.readLine();
    }
    // The blocker keeps the range and value changes from calling MostraTexto; it is called once
    // afterwards.
    const QSignalBlocker quieto(ui->VScroll1);
    ui->VScroll1->setMinimum(1);
    ui->VScroll1->setMaximum(static_cast<int>(LinhasLeiaMe.size() - 1));
    ui->VScroll1->setValue(1);
    MostraTexto(ui->VScroll1->value());
}

frmInforma::~frmInforma()
{
    delete ui;
}

void frmInforma::MostraTexto(int linha)
{
    QString texto;
    for (int i = linha; i < linha + 16 && i < LinhasLeiaMe.size(); ++i)
        texto += QLatin1Char('\n') + LinhasLeiaMe.at(i);
    ui->lblInfo->setText(texto);
}

void frmInforma::lblVoltar_Click()
{
    close();
}
