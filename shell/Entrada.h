#pragma once

#include <QDialog>
#include <QPixmap>

namespace Ui {
class Entrada;
}

class QTimer;

// The splash window: the logo sweeps in column by column, stays two seconds
// and the window closes. Nothing in the program shows it.
class Entrada : public QDialog {
    Q_OBJECT

public:
    explicit Entrada(QWidget* parent = nullptr);
    ~Entrada() override;

    Ui::Entrada* ui;

    void Form_Activate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DesenhaColunas();

    QPixmap Logo;
    QPixmap Quadro;
    QTimer* Varredura;
    int Coluna = 0;
};
