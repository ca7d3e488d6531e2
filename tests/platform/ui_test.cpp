/*
 * Tests the program's dialog and window helpers in two modes. While a gui::Script is alive,
 * message, inputBox, openFile and printerDialog take replies queued on it and record each call
 * instead of showing anything. Without a Script, the real Qt dialogs appear, and whenShown answers
 * them from a polling timer in the event loop. whenShown must be armed before the blocking call it
 * answers. Further tests cover turning pipe-separated file-type lists into name filters, the
 * hourglass pointer as a single on/off state, showModal running its handler after the child
 * closes, the Enter-as-Tab filter and the replaceable shell-open handler.
 */
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// Runs `act` on the modal dialog of type T once it is up; the real dialogs
// block, so the test answers them from the event loop.
template <typename T>
void whenShown(std::function<void(T*)> act)
{
    // The timer has no parent, so it outlives this call and polls every 10 ms until a modal of
    // type T is active. It then stops and schedules its own deletion before acting, so act runs
    // once.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // qobject_cast gives null when no modal is active or when the modal is of another type;
        // such a dialog is ignored and polling goes on.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(10);
}

// Searches all descendants of box, not only its direct children, for an exact caption match. It
// returns null when none matches, so a caller that clicks the result needs the caption to exist.
QPushButton* buttonTitled(QWidget* box, const QString& caption)
{
    for (auto* b : box->findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

}  // namespace

// --- Scripted dialogs --------------------------------------------------------

TEST(Messages, ScriptRecordsWhatWasShownAndAnswersInOrder)
{
    // Replies are queued before the calls that use them and are consumed in the order given.
    gui::Script script;
    script.answer(gui::Answer::No);
    script.input("03/2013");
    script.openFile(QString("/d/DADOS32.MDB"));
    script.openFile(std::nullopt);
    script.printer(false);

    // The OK box leaves the No for the question after it.
    EXPECT_EQ(gui::message("Salvo.", gui::Icon::Information), gui::Answer::Ok);
    // The question takes the queued No, because the OK-only box before it took no reply.
    EXPECT_EQ(gui::message("Apagar?", gui::Icon::Question, "Atenção", gui::Buttons::YesNo), gui::Answer::No);
    EXPECT_EQ(gui::inputBox("Mês:", "Novo Mês", "04/2013"), "03/2013");
    // openFile replies come out in order: the path first, then nullopt for a cancelled dialog.
    EXPECT_EQ(gui::openFile("*.BAK", "Selecione", "/d"), QString("/d/DADOS32.MDB"));
    EXPECT_EQ(gui::openFile("*.BAK"), std::nullopt);
    EXPECT_FALSE(gui::printerDialog());
    // unanswered counts queued replies not yet used; zero means each one was consumed.
    EXPECT_EQ(script.unanswered(), 0);

    const auto& shown = script.shown();
    // There are six records, one per call, including the OK box that needed no scripted reply.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0].kind, "message");
    // No title was passed, so the record holds the default program title.
    EXPECT_EQ(shown[0].title, "Orvan");
    EXPECT_EQ(shown[0].icon, gui::Icon::Information);
    EXPECT_EQ(shown[1].title, "Atenção");
    EXPECT_EQ(shown[1].icon, gui::Icon::Question);
    EXPECT_EQ(shown[1].buttons, gui::Buttons::YesNo);
    EXPECT_EQ(shown[2].kind, "input");
    EXPECT_EQ(shown[2].title, "Novo Mês");
    // For an input record, detail holds the default text; for an open record, it holds the start
    // folder.
    EXPECT_EQ(shown[2].detail, "04/2013");
    EXPECT_EQ(shown[3].kind, "open");
    EXPECT_EQ(shown[3].detail, "/d");
    EXPECT_EQ(shown[5].kind, "printer");
    // texts gives each record's prompt in order: the message, the input prompt, the file filter
    // twice, and empty for the printer dialog.
    EXPECT_EQ(script.texts(), (QStringList{"Salvo.", "Apagar?", "Mês:", "*.BAK", "*.BAK", ""}));

    script.clear();
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST(Messages, UnansweredOrMismatchedDialogsThrow)
{
    gui::Script script;
    // With nothing queued, each dialog that needs a reply throws std::logic_error.
    EXPECT_THROW(gui::message("Apagar?", gui::Icon::Question, {}, gui::Buttons::YesNo), std::logic_error);
    EXPECT_THROW(gui::inputBox("Procura"), std::logic_error);
    EXPECT_THROW(gui::openFile("*.BAK"), std::logic_error);
    EXPECT_THROW(gui::printerDialog(), std::logic_error);
    // Still recorded, so a failing test shows what was asked.
    EXPECT_EQ(script.shown().size(), 4);

    script.answer(gui::Answer::Ok);
    // A queued Ok does not fit a Yes/No question, so this mismatch throws too.
    EXPECT_THROW(gui::message("Apagar?", gui::Icon::Question, {}, gui::Buttons::YesNo), std::logic_error);
    script.answer(gui::Answer::Yes);
    // An OK-only box is answered without a script entry, so the queued Yes stays unused.
    EXPECT_EQ(gui::message("Salvo."), gui::Answer::Ok);
    EXPECT_EQ(script.unanswered(), 1);  // the Yes waits for a question

    // Only one Script may exist at a time; creating a second while the first is alive throws.
    EXPECT_THROW(gui::Script second, std::logic_error);
}

// --- Real dialogs ------------------------------------------------------------

TEST(Messages, RealQuestionBoxIsInPortugueseWithTheProgramTitle)
{
    struct Case {
        gui::Buttons buttons;
        QStringList captions;
        QString click;
        gui::Answer expected;
    };
    // Each case gives the Portuguese captions the box must show and the one to click.
    const Case cases[] = {
        {gui::Buttons::YesNo, {"Sim", "Não"}, "Não", gui::Answer::No},
        {gui::Buttons::YesNoCancel, {"Sim", "Não", "Cancelar"}, "Cancelar", gui::Answer::Cancel},
        {gui::Buttons::OkCancel, {"OK", "Cancelar"}, "OK", gui::Answer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.join('/').toStdString());
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList captions;
        // Armed before the blocking message call below. It captures the title, icon and captions,
        // then clicks the chosen button to end the dialog.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            icon = box->icon();
            for (auto* b : box->buttons())
                captions.append(b->text());
            buttonTitled(box, c.click)->click();
        });
        EXPECT_EQ(gui::message("Continuar?", gui::Icon::Question, {}, c.buttons), c.expected);
        EXPECT_EQ(title, "Orvan");
        EXPECT_EQ(icon, QMessageBox::Question);
        // Both lists are sorted, so only the set of captions is compared and not their layout
        // order.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
    }
}

// Enter presses the default button: the first one, or the one the caller
// chose (a question that throws data away defaults to No).
TEST(Messages, EnterPressesTheDefaultButton)
{
    struct Case {
        gui::Buttons buttons;
        std::optional<gui::Answer> chosen;
        gui::Answer expected;
    };
    // A nullopt choice leaves the first button as the default: Yes for YesNo and Ok for OkCancel.
    const Case cases[] = {
        {gui::Buttons::YesNo, std::nullopt, gui::Answer::Yes},
        {gui::Buttons::YesNo, gui::Answer::No, gui::Answer::No},
        {gui::Buttons::YesNoCancel, gui::Answer::Cancel, gui::Answer::Cancel},
        {gui::Buttons::OkCancel, std::nullopt, gui::Answer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.expected));
        // Return presses whichever button the box treats as default.
        whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_EQ(gui::message("Fechar sem gravar?", gui::Icon::Question, {}, c.buttons, nullptr, c.chosen),
                  c.expected);

        gui::Script script;
        script.answer(c.expected);
        // The same call under a Script records the default button it asked for, without showing
        // anything.
        gui::message("Fechar sem gravar?", gui::Icon::Question, {}, c.buttons, nullptr, c.chosen);
        EXPECT_EQ(script.shown().back().defaultButton, c.expected);
    }
    gui::Script script;
    // Asking for No as the default of an OK-only box throws, because No is not one of its buttons.
    EXPECT_THROW(gui::message("Salvo.", gui::Icon::None, {}, gui::Buttons::Ok, nullptr, gui::Answer::No),
                 std::logic_error);
}

TEST(Messages, RealInputBoxCancelGivesEmptyText)
{
    whenShown<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Procura");
        EXPECT_EQ(d->textValue(), "abc");
        // Cancelling returns an empty string, even though the default text "abc" was shown.
        d->reject();
    });
    EXPECT_EQ(gui::inputBox("Informe:", "Procura", "abc"), "");

    whenShown<QInputDialog>([](QInputDialog* d) {
        d->setTextValue("Silva");
        d->accept();
    });
    EXPECT_EQ(gui::inputBox("Informe:"), "Silva");
}

TEST(Messages, FileTypeListsBecomeDialogNameFilters)
{
    // Each description|pattern pair becomes "description (pattern)", and semicolons between
    // patterns become spaces. A lone pattern with no pipe is used as both the description and the
    // pattern.
    const struct {
        QString filter;
        QStringList qt;
    } cases[] = {
        {"Banco de Dados do Access (*.mdb)|dados32.mdb|All Files(*.*)|*.*",
         {"Banco de Dados do Access (*.mdb) (dados32.mdb)", "All Files(*.*) (*.*)"}},
        {"Imagens|*.bmp;*.ico", {"Imagens (*.bmp *.ico)"}},
        {"*.BAK", {"*.BAK (*.BAK)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gui::nameFilters(c.filter), c.qt) << c.filter.toStdString();
}

TEST(Messages, RealOpenDialogMatchesNamesWithoutRegardToCase)
{
    QTemporaryDir dir;
    // Three empty files. Only DADOS32.MDB matches the filter's first pattern, dados32.mdb, and
    // only when case is ignored.
    for (const char* name : {"DADOS32.MDB", "outro.mdb", "notas.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QStringList listed;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        auto* view = d->findChild<QListView*>("listView");
        auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
        // The folder is read in the background: wait for the first entry, then
        // a moment more for any that should not be there.
        (void)QTest::qWaitFor([&] { return rows() > 0; }, 5000);
        QTest::qWait(200);
        for (int i = 0; i < rows(); ++i)
            listed.append(view->model()->index(i, 0, view->rootIndex()).data().toString());
        if (rows() > 0)  // the user picks the first entry
            view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));
        QMetaObject::invokeMethod(d, "accept");
        // If accept did not close the dialog, reject ends it so openFile returns instead of
        // blocking the test.
        if (d->isVisible())
            d->reject();
    });
    const auto chosen = gui::openFile("Banco de Dados do Access (*.mdb)|dados32.mdb|All Files(*.*)|*.*",
                                     "Abrir", dir.path());
    EXPECT_EQ(listed, QStringList{"DADOS32.MDB"});
    EXPECT_EQ(chosen, dir.filePath("DADOS32.MDB"));
}

// --- Pointer and modal show --------------------------------------------------

TEST(Windows, HourglassIsOneState)
{
    // A second call adds no extra layer, so one setDefaultPointer clears everything and no
    // override cursor is left.
    gui::setHourglass();
    gui::setHourglass();
    EXPECT_TRUE(gui::hourglassShown());
    gui::setDefaultPointer();
    EXPECT_FALSE(gui::hourglassShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    gui::setDefaultPointer();  // harmless when nothing is set
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Windows, ShowModalActivatesTheParentAfterTheChildClosed)
{
    QDialog child;
    bool childClosed = false;
    bool closedBeforeHandler = false;
    int handlerCalls = 0;
    // The zero-delay timer fires only once showModal's loop is running, and then closes the child
    // as Accepted.
    QTimer::singleShot(0, &child, [&] {
        childClosed = true;
        child.done(QDialog::Accepted);
    });
    // The handler records whether the child was already closed and hidden when it ran.
    const int result = gui::showModal(&child, [&] {
        ++handlerCalls;
        closedBeforeHandler = childClosed && !child.isVisible();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_TRUE(closedBeforeHandler);

    // The same dialog is reused; rejecting it this time shows the result code is passed through.
    QTimer::singleShot(0, &child, [&] { child.reject(); });
    EXPECT_EQ(gui::showModal(&child), QDialog::Rejected);  // no handler is fine
}

// --- Enter as Tab --------------------------------------------------------------

class EnterAsTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The widgets are parented in the listed order, which gives the default tab order the
        // cases expect.
        auto* layout = new QVBoxLayout(&window);
        for (auto* w : std::initializer_list<QWidget*>{first, combo, check, memo, button, last})
            layout->addWidget(w);
        combo->addItems({"a", "b"});
        window.show();
        // Focus changes only take effect in an active window, so later focus() assertions depend
        // on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void focus(QWidget* w)
    {
        w->setFocus();
        // Checks that focus really moved, so a case never starts from the wrong widget.
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    QDialog window;
    // These have no parent until SetUp puts them in the layout; after that the window owns them.
    QLineEdit* first = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QCheckBox* check = new QCheckBox("x");
    QPlainTextEdit* memo = new QPlainTextEdit;
    QPushButton* button = new QPushButton("Grava");
    QLineEdit* last = new QLineEdit;
};

TEST_F(EnterAsTab, EnterMovesOnAsTabDoesAndTheApostropheIsDropped)
{
    // With no second argument, apostrophes are dropped.
    gui::installEnterAsTab(&window);
    const struct {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    } cases[] = {
        {first, Qt::Key_Return, combo},
        {combo, Qt::Key_Enter, check},
        {check, Qt::Key_Return, memo},
    };
    for (const auto& c : cases) {
        focus(c.from);
        QTest::keyClick(c.from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->metaObject()->className();
    }

    focus(first);
    // The apostrophe keypress is discarded, and the other characters arrive unchanged.
    QTest::keyClicks(first, "d'Ávila");
    EXPECT_EQ(first->text(), "dÁvila");
}

TEST_F(EnterAsTab, EnterKeepsItsMeaningInMultiLineTextAndButtons)
{
    gui::installEnterAsTab(&window);
    focus(memo);
    QTest::keyClicks(memo, "a");
    // In multi-line text, Return still inserts a newline and focus stays on the widget.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    EXPECT_EQ(memo->toPlainText(), "a\nb");
    EXPECT_EQ(QApplication::focusWidget(), memo);

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    focus(button);
    // A focused button still clicks on Return instead of passing focus on.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);

    // A button that does not take Enter passes it up to the window; that is
    // still no Tab.
    button->setAutoDefault(false);
    button->setDefault(false);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(EnterAsTab, CoversControlsAddedLaterAndCanKeepTheApostrophe)
{
    // false keeps apostrophes.
    gui::installEnterAsTab(&window, false);
    // This edit is created after the filter was installed, yet it is still covered.
    auto* added = new QLineEdit(&window);
    window.layout()->addWidget(added);
    added->show();
    // Tab order now goes from added to first, so landing on first shows that Enter acted as Tab.
    QWidget::setTabOrder(added, first);

    focus(added);
    QTest::keyClicks(added, "d'a");
    EXPECT_EQ(added->text(), "d'a");
    QTest::keyClick(added, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);

    // Installing again changes the setting, it does not add a second filter.
    gui::installEnterAsTab(&window, true);
    focus(added);
    // After installing again with true, the apostrophe is dropped and the text stays "d'a".
    QTest::keyClicks(added, "'");
    EXPECT_EQ(added->text(), "d'a");
    QTest::keyClick(added, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(EnterAsTab, OtherWindowsAreLeftAlone)
{
    gui::installEnterAsTab(&window);
    QDialog other;
    // This edit is in a window the filter was never installed on, so its keys pass through
    // untouched.
    auto* edit = new QLineEdit(&other);
    QTest::keyClicks(edit, "d'a");
    EXPECT_EQ(edit->text(), "d'a");
}

// --- Shell open ----------------------------------------------------------------

TEST(Windows, ShellOpenGoesToTheInstalledHandler)
{
    QStringList opened;
    // The installed handler receives each path or address in place of the system opener.
    gui::setShellOpenHandler([&](const QString& s) { opened.append(s); });
    gui::shellOpen("/prog/MANUAL_ORVAN.DOC");
    gui::shellOpen("http://www.orvan.example");
    // An empty function removes the handler, so it does not outlive this test.
    gui::setShellOpenHandler({});
    EXPECT_EQ(opened, (QStringList{"/prog/MANUAL_ORVAN.DOC", "http://www.orvan.example"}));
}
