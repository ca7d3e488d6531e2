/*
 * Catches any exception that escapes an event handler or a guarded piece of work, shows its text
 * in a critical message box and ends the program with code 1 through sys::endProgram. Both notify
 * and runGuarded rethrow sys::ProgramEnded untouched, so a test's end handler that throws it
 * reaches the test instead of becoming a second error message.
 */
#include "platform/ui/Application.h"

#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"

#include <exception>

namespace gui {

namespace {

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

[[noreturn]] void stopWith(std::exception_ptr error)
{
    message(QStringLiteral("Erro de execução: %1").arg(describe(error)), Icon::Critical);
    sys::endProgram(1);
}

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Orvan"));
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const sys::ProgramEnded&) {
        throw;
    } catch (...) {
        stopWith(std::current_exception());
    }
}

void runGuarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const sys::ProgramEnded&) {
        throw;
    } catch (...) {
        stopWith(std::current_exception());
    }
}

}  // namespace gui
