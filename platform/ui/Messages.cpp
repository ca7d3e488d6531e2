/*
 * Sends every dialog either to a real Qt dialog or, while a Script is alive, to the file-static
 * ScriptState, which holds one queue of answers per dialog kind and the list of what was shown.
 * Each public function first builds a Shown record. A scripted call appends that record and then
 * pops the next answer of its kind with take, which throws std::logic_error when the queue is
 * empty. Script's constructor creates the state and its destructor deletes it, so Script members
 * work only while that one Script lives.
 */
#include "platform/ui/Messages.h"

#include "platform/sys/Sys.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <deque>
#include <stdexcept>

namespace gui {

namespace {

// Queues are read front first, in the order the test pushed them; shown gets each scripted
// dialog's record before its answer is taken, so a dialog that ran out of answers is still
// recorded.
struct ScriptState {
    std::deque<Answer> answers;
    std::deque<QString> inputs;
    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QString>> saves;
    std::deque<bool> printers;
    QVector<Shown> shown;
};

// Null while no Script exists; each public dialog function tests it to choose between scripted and
// real dialogs.
ScriptState* script = nullptr;

QString titleOrProgram(const QString& title)
{
    return title.isEmpty() ? sys::programTitle : title;
}

QWidget* ownerOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// Whether answer a is one of the buttons a box of that kind shows; for example, Cancel on YesNo
// gives false. Used to reject scripted answers and chosen defaults.
bool offers(Buttons buttons, Answer a)
{
    switch (buttons) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
    case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    }
    return false;
}

QString answerName(Answer a)
{
    switch (a) {
    case Answer::Ok: return QStringLiteral("Ok");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
    case Answer::Cancel: return QStringLiteral("Cancel");
    }
    return QString();
}

// Puts the dialog's kind, text and title in the error, so a failing test tells which dialog had no
// answer.
[[noreturn]] void unanswered(const Shown& s)
{
    throw std::logic_error(QStringLiteral("no scripted answer for the %1 \"%2\" (%3)")
                               .arg(s.kind, s.text, s.title)
                               .toStdString());
}

// Moves the front answer out and pops it; an empty queue throws through unanswered instead of
// yielding a default.
template <typename T>
T take(std::deque<T>& queue, const Shown& s)
{
    if (queue.empty())
        unanswered(s);
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

// An OK-only box consumes a queued Ok only when it is at the front. With the queue [Yes], an OK
// box returns Ok and leaves Yes for the next question. Every other box takes exactly one answer
// and throws when that answer is not one of its buttons.
Answer scriptedMessage(const Shown& s)
{
    auto& answers = script->answers;
    if (s.buttons == Buttons::Ok) {
        if (!answers.empty() && answers.front() == Answer::Ok)
            answers.pop_front();
        return Answer::Ok;
    }
    const Answer a = take(answers, s);
    if (!offers(s.buttons, a))
        throw std::logic_error(QStringLiteral("scripted answer %1 is not a button of the message \"%2\"")
                                   .arg(answerName(a), s.text)
                                   .toStdString());
    return a;
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

Answer shownMessage(const Shown& s, QWidget* parent)
{
    // The texts break lines with "\r\n" or a bare "\r"; the box breaks on "\n".
    QString text = s.text;
    // "\r\n" is replaced first, so a pair becomes one "\n" rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(qtIcon(s.icon), s.title, text, QMessageBox::NoButton, ownerOr(parent));
    struct Choice {
        Answer answer;
        QString caption;
        QMessageBox::ButtonRole role;
    };
    QVector<Choice> choices;
    switch (s.buttons) {
    case Buttons::Ok:
        choices = {{Answer::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole}};
        break;
    case Buttons::YesNo:
        choices = {{Answer::Yes, QStringLiteral("Sim"), QMessageBox::YesRole},
                   {Answer::No, QStringLiteral("Não"), QMessageBox::NoRole}};
        break;
    case Buttons::YesNoCancel:
        choices = {{Answer::Yes, QStringLiteral("Sim"), QMessageBox::YesRole},
                   {Answer::No, QStringLiteral("Não"), QMessageBox::NoRole},
                   {Answer::Cancel, QStringLiteral("Cancelar"), QMessageBox::RejectRole}};
        break;
    case Buttons::OkCancel:
        choices = {{Answer::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole},
                   {Answer::Cancel, QStringLiteral("Cancelar"), QMessageBox::RejectRole}};
        break;
    }
    // Parallel to choices: buttons[i] is the button added for choices[i], which lets the clicked
    // button map back to its Answer by index.
    QVector<QPushButton*> buttons;
    for (const Choice& c : choices)
        buttons.append(box.addButton(c.caption, c.role));
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].answer == s.defaultButton)
            box.setDefaultButton(buttons[i]);
    }
    box.exec();

    // indexOf gives -1 when the box was closed without a click, since clickedButton is then none
    // of the added buttons.
    const int clicked = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (clicked >= 0)
        return choices[clicked].answer;
    // Closed without a button (Escape or the close box): the box's way out.
    return s.buttons == Buttons::YesNo ? Answer::No
           : s.buttons == Buttons::Ok  ? Answer::Ok
                                       : Answer::Cancel;
}

// The first button (Yes, or Ok) unless the caller chose another of the box.
Answer defaultOf(Buttons buttons, std::optional<Answer> chosen, const QString& text)
{
    // A chosen default that the box does not show throws, e.g. Cancel for YesNo, so a wrong call
    // fails at once.
    if (chosen) {
        if (!offers(buttons, *chosen))
            throw std::logic_error(QStringLiteral("default %1 is not a button of the message \"%2\"")
                                       .arg(answerName(*chosen), text)
                                       .toStdString());
        return *chosen;
    }
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

}  // namespace

Answer message(const QString& text, Icon icon, const QString& title, Buttons buttons, QWidget* parent,
               std::optional<Answer> defaultButton)
{
    // The default is checked before the script test, so an invalid default throws in tests too;
    // detail stays empty for messages.
    const Shown s{QStringLiteral("message"), text, titleOrProgram(title), icon, buttons, QString(),
                  defaultOf(buttons, defaultButton, text)};
    if (script) {
        script->shown.append(s);
        return scriptedMessage(s);
    }
    return shownMessage(s, parent);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* parent)
{
    // A scripted call returns the queued text as it is, ignoring defaultText, which is kept in
    // detail for the test to read.
    const Shown s{QStringLiteral("input"), prompt, titleOrProgram(title), Icon::None, Buttons::OkCancel,
                  defaultText};
    if (script) {
        script->shown.append(s);
        return take(script->inputs, s);
    }
    QInputDialog dialog(ownerOr(parent));
    dialog.setWindowTitle(s.title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancel yields an empty text, the same as an empty text accepted with OK.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

// Worked example: "Backups|*.BAK;*.OLD" splits into ["Backups", "*.BAK;*.OLD"] and gives "Backups
// (*.BAK *.OLD)"; "*.BAK" alone becomes ["*.BAK", "*.BAK"] and gives "*.BAK (*.BAK)".
QStringList nameFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    // A bare pattern list ("*.BAK") is its own description.
    if (parts.size() == 1)
        parts.prepend(parts.front());
    QStringList filters;
    // Reads parts in description/pattern pairs; a trailing description without a pattern is
    // dropped by the i + 1 bound.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Our filters separate patterns by ";", Qt by blanks. Qt takes the last
        // parenthesised group as the patterns, so a description that already
        // shows "(*.mdb)" keeps it as text.
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified()));
    }
    return filters;
}

std::optional<QString> openFile(const QString& filter, const QString& title, const QString& folder,
                                QWidget* parent)
{
    // The title goes in as given, not through titleOrProgram, so an empty title stays empty;
    // detail holds the first folder.
    const Shown s{QStringLiteral("open"), filter, title, Icon::None, Buttons::OkCancel, folder};
    if (script) {
        script->shown.append(s);
        return take(script->files, s);
    }
    // Qt's own dialog matches names without regard to case, as the program's
    // file lookup does; a native one on Linux would not. The details would repeat the
    // patterns the descriptions already show.
    QString chosen = QFileDialog::getOpenFileName(
        ownerOr(parent), title, folder, nameFilters(filter).join(QStringLiteral(";;")), nullptr,
        QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    // Qt returns an empty name on cancel, which becomes nullopt.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> saveFile(const QString& filter, const QString& title, const QString& path, QWidget* parent)
{
    // Same flow as openFile; detail holds the offered path.
    const Shown s{QStringLiteral("save"), filter, title, Icon::None, Buttons::OkCancel, path};
    if (script) {
        script->shown.append(s);
        return take(script->saves, s);
    }
    QString chosen = QFileDialog::getSaveFileName(ownerOr(parent), title, path,
                                                  nameFilters(filter).join(QStringLiteral(";;")), nullptr,
                                                  QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

QPrinter& printer()
{
    // Never destroyed: it must outlive every window, up to the end of the run.
    static QPrinter* const shared = new QPrinter(QPrinter::HighResolution);
    return *shared;
}

bool printerDialog(QWidget* parent)
{
    // A printer dialog records no text or title, only its kind.
    const Shown s{QStringLiteral("printer"), QString(), QString(), Icon::None, Buttons::OkCancel, QString()};
    if (script) {
        script->shown.append(s);
        return take(script->printers, s);
    }
    // The dialog edits the shared printer directly, so an accepted choice stays in printer() for
    // later printing.
    QPrintDialog dialog(&printer(), ownerOr(parent));
    return dialog.exec() == QDialog::Accepted;
}

// Throws before allocating, so the active Script's state is kept.
Script::Script()
{
    if (script)
        throw std::logic_error("a dialog script is already active");
    script = new ScriptState;
}

// Everything still queued is discarded; a reference taken from shown() is no longer valid
// afterwards.
Script::~Script()
{
    delete script;
    script = nullptr;
}

// Each pushes to the back of its kind's queue, so answers are taken in the order they were given.
void Script::answer(Answer a) { script->answers.push_back(a); }
void Script::input(const QString& text) { script->inputs.push_back(text); }
void Script::openFile(std::optional<QString> path) { script->files.push_back(std::move(path)); }
void Script::saveFile(std::optional<QString> path) { script->saves.push_back(std::move(path)); }
void Script::printer(bool accepted) { script->printers.push_back(accepted); }

const QVector<Shown>& Script::shown() const { return script->shown; }

// Only the text field is collected; for open and save dialogs that is the filter, and for the
// printer dialog it is empty.
QStringList Script::texts() const
{
    QStringList texts;
    for (const Shown& s : script->shown)
        texts.append(s.text);
    return texts;
}

// The sum of all five queues; zero means every scripted answer was used.
int Script::unanswered() const
{
    return int(script->answers.size() + script->inputs.size() + script->files.size() + script->saves.size() +
               script->printers.size());
}

// Replaces the state with a fresh one while the Script stays active, so later dialogs are still
// scripted.
void Script::clear() { *script = ScriptState(); }

}  // namespace gui
