#pragma once

#include <QMainWindow>

namespace Ui {
class Menu;
}

// The installer's main window: holds its other windows in its client area.
class Menu : public QMainWindow {
    Q_OBJECT

public:
    explicit Menu(QWidget* parent = nullptr);
    ~Menu() override;

    Ui::Menu* ui;
    // The client area, where the child windows live.
    QWidget* Cliente() const;

protected:
    void closeEvent(QCloseEvent* event) override;
};
