// The splash window, which nothing in the program shows: its sweep ends with
// the whole logo and the window closes by itself.
#include "shell/Entrada.h"
#include "ui_Entrada.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Entrada, SweepsInTheLogoAndCloses)
{
    Entrada janela;
    EXPECT_TRUE(janela.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(janela.ui->Picture1->isVisible());
    bool fechou = false;
    QEventLoop loop;
    QObject::connect(&janela, &QDialog::finished, &loop, [&] { fechou = true; loop.quit(); });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    janela.open();
    loop.exec();
    EXPECT_TRUE(fechou);
    // The logo on the white of the picture box, column by column in place.
    const QPixmap logo = janela.ui->Picture1->pixmap();
    QImage esperado(logo.size(), QImage::Format_ARGB32_Premultiplied);
    esperado.fill(Qt::white);
    QPainter(&esperado).drawPixmap(0, 0, logo);
    EXPECT_EQ(janela.ui->Picture2->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), esperado);
}

}  // namespace
