// The one service through which every message box, input box and file or
// printer dialog of the program is shown. Tests script the answers and read
// back what was shown instead of blocking on a real dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QPrinter;
class QWidget;

namespace gui {

enum class Icon { None, Information, Question, Warning, Critical };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

// What a dialog showed, kept for tests.
struct Shown {
    QString kind;  // "message", "input", "open", "save", "printer"
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString detail;  // input: the default text; open: the first folder (and name) shown; save: the name offered
    Answer defaultButton = Answer::Ok;  // message: the button that Enter presses
};


// MsgBox. An empty title shows the program's title. The first button is the
// default unless defaultButton names another of the box's buttons (a
// question whose Yes throws data away defaults to No).
Answer message(const QString& text, Icon icon = Icon::None, const QString& title = QString(),
               Buttons buttons = Buttons::Ok, QWidget* parent = nullptr,
               std::optional<Answer> defaultButton = std::nullopt);

// InputBox: the typed text, or an empty text when cancelled: callers treat
// both as "nothing typed".
QString inputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString(), QWidget* parent = nullptr);

// Open-file dialog. filter is "Description|pattern|Description|pattern"
// (patterns of one choice separated by ";");
// folder is the first folder shown, or a folder and the text that the
// file-name box starts with ("/dados/*.BAK"). Empty optional when cancelled.
std::optional<QString> openFile(const QString& filter, const QString& title = QString(),
                                const QString& folder = QString(), QWidget* parent = nullptr);

// Save-file dialog (same filter form); path is the name offered. Empty
// optional when cancelled.
std::optional<QString> saveFile(const QString& filter, const QString& title = QString(),
                                const QString& path = QString(), QWidget* parent = nullptr);

// A "Description|pattern|..." filter in Qt's form, one "Description
// (patterns)" entry per choice.
QStringList nameFilters(const QString& filter);

// The system's printer dialog; false when cancelled.
bool printerDialog(QWidget* parent = nullptr);

// The program's one printer: what the printer dialog chose, used when printing.
QPrinter& printer();

// --- For tests ---------------------------------------------------------------
// While scripted, no dialog is shown: each call records what it showed and
// takes the next scripted answer of its kind. A box with only OK needs no
// answer (it takes a scripted Ok if that is next, and leaves other answers for
// the questions after it). A dialog without a scripted answer, or an answer
// that is not one of the box's buttons, throws std::logic_error so that the
// test fails instead of hanging. One Script at a time.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void answer(Answer a);                         // next message box
    void input(const QString& text);               // next input box
    void openFile(std::optional<QString> path);    // next open-file dialog
    void saveFile(std::optional<QString> path);    // next save-file dialog
    void printer(bool accepted);                   // next printer dialog

    const QVector<Shown>& shown() const;
    QStringList texts() const;  // the texts shown, in order
    int unanswered() const;     // scripted answers not yet taken
    void clear();               // forgets what was shown and what is left
};

}  // namespace gui
