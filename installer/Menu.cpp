/*
 * Builds the installer's fixed-size main window from its form, sized to its content and centred;
 * the other windows use its client area as their parent, and closing it ends the program.
 */
#include "installer/Menu.h"

#include "platform/sys/Sys.h"
#include "platform/ui/Windows.h"
#include "ui_Menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>

Menu::Menu(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::Menu)
{
    ui->setupUi(this);
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    adjustSize();
    setFixedSize(size());
    CentraForm(this);
}

Menu::~Menu()
{
    delete ui;
}

QWidget* Menu::Cliente() const
{
    return ui->Cliente;
}

void Menu::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the installer, whatever window it holds.
    event->accept();
    sys::endProgram(0);
}
