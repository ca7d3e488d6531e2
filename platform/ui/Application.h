// The application object of the programs. An error that no routine handles
// stops the program with its message ("Erro de execução") instead of passing
// an exception through Qt's event loop, which cannot carry it.
#pragma once

#include <QApplication>

#include <functional>

namespace gui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs work; an exception shows its message and ends the program.
void runGuarded(const std::function<void()>& work);

}  // namespace gui
