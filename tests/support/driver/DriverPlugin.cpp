// Drives a copy of the program that a test started as a child process, from
// inside it: loaded as a Qt generic plugin (QT_QPA_GENERIC_PLUGINS), so the
// program runs exactly as built. It reports every message box on standard
// output as "MESSAGE<tab>title<tab>text" (its line breaks written as \r and
// \n) and answers it with the button whose caption ORVAN_DRIVER_ANSWER names
// ("Enter": the default button; the first button otherwise). Once the
// main window is up it ends the program as ORVAN_DRIVER_END says: "sair"
// opens the Sistema menu and chooses Sair in it, "fechar" uses the close box,
// "exit" calls exit() from inside the event loop, "exit-cartao" does so once
// it has opened the time card of the first employee (Movimento > Banco de
// Horas, Abrir), while the card has the data database open.
#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QGenericPlugin>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class Driver : public QObject {
public:
    Driver()
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Driver::step);
        timer->start(50);
    }

private:
    void step()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                answer(box);
                return;
            }
        }
        const QString end = qEnvironmentVariable("ORVAN_DRIVER_END");
        auto* menu = qobject_cast<QMainWindow*>(findWindow(QStringLiteral("Menu")));
        if (end == QLatin1String("exit-cartao")) {
            openCardThenExit(menu);
            return;
        }
        if (m_ending || !menu || !menu->isVisible() || QApplication::activeModalWidget())
            return;
        // Posted, not sent: the close asks questions, which this timer must
        // be free to answer.
        if (end == QLatin1String("exit")) {
            // What the platform plugin does from inside the event loop when
            // the display goes away.
            std::exit(1);
        } else if (end == QLatin1String("fechar")) {
            m_ending = true;
            QMetaObject::invokeMethod(menu, &QWidget::close, Qt::QueuedConnection);
        } else if (end == QLatin1String("sair")) {
            auto* sistema = menu->findChild<QMenu*>(QStringLiteral("mnuSys"));
            auto* sair = menu->findChild<QAction*>(QStringLiteral("mnusys_sai"));
            if (!sistema || !sair)
                return;
            if (!sistema->isVisible()) {
                menu->menuBar()->setActiveAction(sistema->menuAction());
                return;
            }
            sistema->setActiveAction(sair);
            m_ending = true;
            QApplication::postEvent(sistema, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        }
    }

    bool m_ending = false;
    bool m_choosing = false;

    void openCardThenExit(QMainWindow* menu)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->objectName() == QLatin1String("AAA_Form")) {
            // What the platform plugin does from inside the event loop when
            // the display goes away.
            std::exit(1);
        }
        if (modal && modal->isVisible() && modal->objectName() == QLatin1String("AAA_Hunc") && !m_choosing) {
            auto* employees = modal->findChild<QComboBox*>(QStringLiteral("Cbo_Funcionario"));
            auto* open = modal->findChild<QAbstractButton*>(QStringLiteral("Abrir"));
            if (!employees || !open || employees->count() == 0)
                return;
            m_choosing = true;
            employees->setCurrentIndex(0);
            QMetaObject::invokeMethod(open, &QAbstractButton::click, Qt::QueuedConnection);
            return;
        }
        if (m_ending || !menu || !menu->isVisible() || modal)
            return;
        auto* timeCards = menu->findChild<QAction*>(QStringLiteral("mnuBancoHoras"));
        if (!timeCards)
            return;
        m_ending = true;
        QMetaObject::invokeMethod(timeCards, &QAction::trigger, Qt::QueuedConnection);
    }

    static QWidget* findWindow(const QString& name)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == name)
                return window;
        }
        return nullptr;
    }

    static void answer(QMessageBox* box)
    {
        // One line a message: its line breaks are written as \r and \n.
        QString text = box->text();
        text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("MESSAGE\t%s\t%s\n", qPrintable(box->windowTitle()), qPrintable(text));
        std::fflush(stdout);
        const QString wanted = qEnvironmentVariable("ORVAN_DRIVER_ANSWER");
        const auto buttons = box->buttons();
        QAbstractButton* chosen = buttons.isEmpty() ? nullptr : buttons.front();
        for (QAbstractButton* button : buttons) {
            if (button->text() == wanted)
                chosen = button;
        }
        // "Enter": the button the key Enter presses.
        if (wanted == QLatin1String("Enter") && box->defaultButton())
            chosen = box->defaultButton();
        if (chosen)
            chosen->click();
        else
            box->reject();
    }
};

class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")

public:
    QObject* create(const QString&, const QString&) override { return new Driver; }
};

}  // namespace

#include "DriverPlugin.moc"
