#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class Form1;
}

// The window of Update, which finishes an online update: it waits for the
// main program to end, puts the downloaded program in its place and starts
// it again.
class Form1 : public QDialog {
    Q_OBJECT

public:
    // linhaComando is only shown. espera: how long the main program is given
    // to end; subida: how long the new program must run without ending to
    // count as up when it does not say so itself; in milliseconds.
    explicit Form1(const QString& linhaComando, int espera = 2000, int subida = 10000, QWidget* parent = nullptr);
    ~Form1() override;

    Ui::Form1* ui;

    // The whole work, once; returns the program's exit status.
    int Form_Activate();

    // Esc does not end the work: the window would close, the program end
    // its waits, and a new program that has not come up would count as up.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Starts the program that stands in the folder, saying why when it cannot.
    void IniciaPrograma(const QString& programa);

    QString LinhaComando;
    int Espera;
    int Subida;
    bool Ativado = false;
};

// Puts the package ORVAN.EX_ of the folder (name without regard to case) in
// the place of the program file, executable, in one rename, once it proved
// to be a whole program that this machine loads; the package is gone only
// then, and a copy of the previous program stays beside it
// (ProgramaAnterior) until the new one has come up. Throws
// std::runtime_error with the cause, the old program and the package as
// they were.
void SubstituiPrograma(const QString& pasta);
QString ProgramaAnterior(const QString& pasta);
