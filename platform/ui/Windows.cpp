#include "platform/ui/Windows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QUrl>

namespace gui {

// --- Pointer -----------------------------------------------------------------

bool hourglassShown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

void setHourglass()
{
    if (!hourglassShown())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void setDefaultPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// --- Modal show --------------------------------------------------------------

int showModal(QDialog* child, const std::function<void()>& parentActivate)
{
    const int result = child->exec();
    // Each modal child that closes hands the focus back to its parent, also
    // under window managers that would leave no window active.
    if (QWidget* parent = child->parentWidget()) {
        QWidget* window = parent->window();
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }
    if (parentActivate)
        parentActivate();
    return result;
}

// --- Tag ---------------------------------------------------------------------

QString tag(const QObject* object)
{
    return object->property("Tag").toString();
}

void setTag(QObject* object, const QString& text)
{
    object->setProperty("Tag", text);
}

// --- Enter as Tab ------------------------------------------------------------

namespace {

// Watches key presses at the application level, so that controls added to the
// window later are covered too, and acts only on those meant for its window.
class EnterAsTab : public QObject {
public:
    EnterAsTab(QWidget* window, bool swallowApostrophe)
        : QObject(window), window_(window), swallowApostrophe_(swallowApostrophe)
    {
        qApp->installEventFilter(this);
    }

    void setSwallowApostrophe(bool on) { swallowApostrophe_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        if (target->window() != window_)
            return false;
        // A key a focused child left unused travels up to its parents; it
        // is not theirs to turn into a Tab.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != target && target->isAncestorOf(focus))
            return false;

        auto* key = static_cast<QKeyEvent*>(event);
        if (swallowApostrophe_ && key->text() == QLatin1String("'"))
            return true;
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Enter keeps its own meaning where it has one: a new line, a click.
        if (qobject_cast<QTextEdit*>(target) || qobject_cast<QPlainTextEdit*>(target) ||
            qobject_cast<QPushButton*>(target))
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(target, &tab);
        return true;
    }

private:
    QWidget* window_;
    bool swallowApostrophe_;
};

}  // namespace

void installEnterAsTab(QWidget* window, bool swallowApostrophe)
{
    for (QObject* child : window->children()) {
        if (auto* existing = dynamic_cast<EnterAsTab*>(child)) {
            existing->setSwallowApostrophe(swallowApostrophe);
            return;
        }
    }
    new EnterAsTab(window, swallowApostrophe);
}

// --- Typed length ------------------------------------------------------------

namespace {

// Refuses an edit that makes the text longer than the limit. The box calls
// it with the edited text (its text() is already that one), and undoes an
// invalid edit only when the text before it was valid: a longer text the
// program put there can still be shortened.
class TypedLength : public QValidator {
public:
    TypedLength(QLineEdit* box, int maxLength) : QValidator(box), max_(maxLength) {}

    State validate(QString& input, int&) const override
    {
        return input.size() > max_ ? Invalid : Acceptable;
    }

private:
    int max_;
};

}  // namespace

void limitTypedLength(QLineEdit* box, int maxLength)
{
    box->setValidator(new TypedLength(box, maxLength));
}

// --- Shell open --------------------------------------------------------------

namespace {
std::function<void(const QString&)>& shellOpenHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}
}  // namespace

void shellOpen(const QString& pathOrUrl)
{
    if (shellOpenHandler()) {
        shellOpenHandler()(pathOrUrl);
        return;
    }
    // An address names its scheme ("http:", "mailto:"); anything else is a
    // file of this machine.
    const QUrl asUrl(pathOrUrl);
    const bool hasScheme = asUrl.scheme().size() > 1 && !pathOrUrl.startsWith(QLatin1Char('/'));
    QDesktopServices::openUrl(hasScheme ? asUrl : QUrl::fromLocalFile(pathOrUrl));
}

void setShellOpenHandler(std::function<void(const QString&)> handler)
{
    shellOpenHandler() = std::move(handler);
}

}  // namespace gui

void CentraForm(QWidget* janela, int alturaExtra)
{
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->geometry();
    const QSize tamanho = janela->frameGeometry().size();
    janela->move(area.x() + (area.width() - tamanho.width()) / 2,
                 area.y() + (area.height() - tamanho.height() - alturaExtra) / 2);
}
