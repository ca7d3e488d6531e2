// Update: the downloaded program put in place of the old one.
#include "helpers/update/Form1.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Programs.h"
#include "ui_Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/wait.h>

using testing_support::ProgramFolder;

namespace {

QByteArray programa()
{
    return testing_support::wholeProgram();
}

QByteArray conteudo(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdateTest : public ::testing::Test {
protected:
    UpdateTest()
        : program(QStringList{})
    {
        ProgramFolder::writeFile(program.file("Orvan"), "old program");
        QFile::setPermissions(program.file("Orvan"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sys::setStartProgramHandler([this](const QString& programa, const QStringList& argumentos) {
            // With the number of messages shown before the start.
            iniciados << programa + " | " + argumentos.join('|') + " | " + QString::number(script.shown().size());
            return true;
        });
    }
    ~UpdateTest() override
    {
        sys::setStartProgramHandler({});
        qunsetenv("ORVAN_TEST_MARK");
        qunsetenv("ORVAN_TEST_START");
    }

    // For a test whose programs really run: the previous and the new program
    // are the scripted one (StartProgram.cpp), the new one with bytes of its
    // own at its end, and each run writes its line into the mark.
    void programasReais()
    {
        sys::setStartProgramHandler({});
        anterior = testing_support::scriptedProgram();
        ASSERT_FALSE(anterior.isEmpty());
        novo = anterior + QByteArray("\0versão nova", 13);
        marca = program.file("marca");
        qputenv("ORVAN_TEST_MARK", marca.toUtf8());
    }
    // The previous program in place, the new one beside it, no mark yet.
    void preparaPasta()
    {
        QFile::remove(marca);
        ProgramFolder::writeFile(program.file("Orvan"), anterior);
        QFile::setPermissions(program.file("Orvan"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProgramFolder::writeFile(program.file("ORVAN.EX_"), novo);
    }
    // The runs' whole lines: one being written is not there yet.
    QStringList linhas() const
    {
        const QByteArray texto = conteudo(marca);
        return QString::fromUtf8(texto.left(texto.lastIndexOf('\n') + 1)).split('\n', Qt::SkipEmptyParts);
    }
    // Waits for the runs' lines: the programs run on their own.
    QStringList esperaLinhas(int quantas) const
    {
        QElapsedTimer guarda;
        guarda.start();
        while (linhas().size() < quantas && guarda.elapsed() < 60000)
            QThread::msleep(10);
        return linhas();
    }
    static qint64 pid(const QString& linha) { return linha.split(' ').value(2).toLongLong(); }
    // Ends the program of a run; a line without a process id ends nothing
    // (0 or -1 would stand for a whole group).
    static void mata(const QString& linha)
    {
        if (pid(linha) > 0)
            ::kill(pid_t(pid(linha)), SIGKILL);
    }
    // Waits until the program of each run has ended, and reaps the one that
    // is this test's own child; the next case writes over their file.
    static void esperaFim(const QStringList& vistas)
    {
        for (const QString& vista : vistas) {
            EXPECT_TRUE(testing_support::waitForEnd(pid(vista))) << vista.toStdString() << " did not end";
            ::waitpid(pid_t(pid(vista)), nullptr, WNOHANG);
        }
    }

    ProgramFolder program;
    gui::Script script;
    QStringList iniciados;
    QByteArray anterior;
    QByteArray novo;
    QString marca;
};

TEST_F(UpdateTest, ReplacesTheProgramAndStartsIt)
{
    ProgramFolder::writeFile(program.file("orvan.ex_"), programa());
    Form1 janela(QStringLiteral("Diretório: /em/outro/lugar"), 10);
    EXPECT_EQ(janela.Form_Activate(), 0);
    EXPECT_EQ(janela.ui->Label1->text(), QStringLiteral("Diretório: /em/outro/lugar"));
    EXPECT_EQ(janela.ui->lblMensagem->text(), QStringLiteral("Instalando atualização."));
    EXPECT_EQ(script.texts(), QStringList{"O Programa foi atualizado com sucesso !"});
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Information);
    // Said once the new program has come up.
    EXPECT_EQ(iniciados, QStringList{program.file("Orvan") + " |  | 0"});
    EXPECT_EQ(conteudo(program.file("Orvan")), programa());
    EXPECT_TRUE(QFileInfo(program.file("Orvan")).isExecutable());
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Orvan"});
}

// A package that is no whole program for this machine, or a program file
// that cannot be replaced: the old program stays, the user is told why, and
// the old program is started again.
TEST_F(UpdateTest, FailedReplacementKeepsBoth)
{
    const struct {
        const char* name;
        QByteArray pacote;  // empty: no package
        bool programaEmPasta;
        const char* causa;
        rlim_t limite = 0;  // the most bytes a file written may hold (a full disk); 0: no limit
    } cases[] = {
        {"no package", {}, false, "ORVAN.EX_"},
        {"not a program", "MZ not for this machine", false, "não é um programa"},
        {"program cut short", programa().left(programa().size() / 2), false, "incompleto"},
        {"a compiled object", testing_support::objectFile(), false, "não é um programa executável"},
        {"a script", "#!/bin/sh\nexit 0\n", false, "não é um programa"},
        // The cause ends its sentence with one period.
        {"no room for the copy of the old program", programa(), false,
         "o arquivo excede o tamanho permitido.\n\nO programa anterior foi mantido.", 4},
        {"program file cannot be replaced", programa(), true, "Não foi possível renomear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        iniciados.clear();
        QFile::remove(program.file("ORVAN.EX_"));
        if (!c.pacote.isEmpty())
            ProgramFolder::writeFile(program.file("ORVAN.EX_"), c.pacote);
        if (c.programaEmPasta) {
            // A folder in the program's place: the rename over it fails.
            QFile::rename(program.file("Orvan"), program.file("kept"));
            QDir(program.path()).mkpath("Orvan/sub");
        }
        Form1 janela(QString(), 0);
        {
            std::optional<testing_support::FileSizeLimit> limite;
            if (c.limite)
                limite.emplace(c.limite);
            EXPECT_EQ(janela.Form_Activate(), 1);
        }
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
        EXPECT_TRUE(script.texts()[0].contains(QString::fromUtf8(c.causa))) << script.texts()[0].toStdString();
        EXPECT_TRUE(script.texts()[0].contains("O programa anterior foi mantido.")) << script.texts()[0].toStdString();
        EXPECT_EQ(conteudo(program.file("ORVAN.EX_")), c.pacote);
        EXPECT_FALSE(QFile::exists(ProgramaAnterior(program.path())));
        if (c.programaEmPasta) {
            EXPECT_TRUE(QFileInfo(program.file("Orvan/sub")).isDir());
            EXPECT_TRUE(iniciados.isEmpty());
        } else {
            EXPECT_EQ(conteudo(program.file("Orvan")), QByteArray("old program"));
            EXPECT_EQ(iniciados, QStringList{program.file("Orvan") + " |  | 1"});
        }
    }
}

// The previous program stays beside the new one until the new one has
// started; a new one that cannot start gives its place back.
TEST_F(UpdateTest, NewProgramThatDoesNotStartGivesWayToTheOld)
{
    ProgramFolder::writeFile(program.file("ORVAN.EX_"), programa());
    int inicios = 0;
    sys::setStartProgramHandler([&](const QString& programa, const QStringList&) {
        iniciados << conteudo(programa).left(20).toHex();
        // The copy of the old program is there while the new one starts.
        if (++inicios == 1) {
            EXPECT_EQ(conteudo(ProgramaAnterior(this->program.path())), QByteArray("old program"));
        }
        return inicios > 1;
    });
    Form1 janela(QString(), 0);
    EXPECT_EQ(janela.Form_Activate(), 1);
    EXPECT_EQ(script.texts(), QStringList{"Não foi possível iniciar o novo programa " + program.file("Orvan") +
                                          ": o início foi recusado.\n\nO programa anterior foi mantido."});
    EXPECT_EQ(iniciados, (QStringList{programa().left(20).toHex(), QByteArray("old program").toHex()}));
    EXPECT_EQ(conteudo(program.file("Orvan")), QByteArray("old program"));
    EXPECT_FALSE(QFile::exists(ProgramaAnterior(program.path())));
}

// A new program that really runs: it has come up once it says so, or once
// it ran the time given without ending; one that ends at its start, by a
// crash or with an error, gives its place back to the previous program,
// which starts again, and the user is told why.
TEST_F(UpdateTest, NewProgramThatEndsAtItsStartGivesWayToTheOld)
{
    ASSERT_NO_FATAL_FAILURE(programasReais());
    const struct {
        const char* name;
        const char* faz;  // what it does, run by run (StartProgram.cpp)
        int subida;       // ms a silent program must run to count as up
        const char* causa;  // empty: it came up
    } cases[] = {
        {"says that it is up", "up", 600000, ""},
        // Up once it said so, whatever its end.
        {"says that it is up, then ends with an error", "up-error", 600000, ""},
        {"runs on without a word", "wait", 50, ""},
        {"crashes at its start", "crash,up", 600000, "ele foi interrompido ao iniciar pelo sinal SIGABRT"},
        {"ends with an error", "error,up", 600000, "ele terminou ao iniciar com o código de erro 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        preparaPasta();
        qputenv("ORVAN_TEST_START", c.faz);
        const bool subiu = *c.causa == '\0';

        Form1 janela(QString(), 0, c.subida);
        EXPECT_EQ(janela.Form_Activate(), subiu ? 0 : 1);

        // Each start's line: the new program first, then the previous one
        // after a failure. They run on their own, and the one that waits
        // may not have written it yet when it counts as up: wait for the
        // lines, end the one that waits and wait for every one to end.
        const int inicios = subiu ? 1 : 2;
        const QStringList vistas = esperaLinhas(inicios);
        if (QByteArray(c.faz) == "wait")
            mata(vistas.value(0));
        esperaFim(vistas);
        ASSERT_EQ(vistas.size(), inicios);
        EXPECT_EQ(vistas[0].split(' ').value(1), QString::number(novo.size()));
        if (!subiu) {
            EXPECT_EQ(vistas[1].split(' ').value(1), QString::number(anterior.size()));
        }

        if (subiu) {
            EXPECT_EQ(script.texts(), QStringList{"O Programa foi atualizado com sucesso !"});
            EXPECT_EQ(conteudo(program.file("Orvan")), novo);
        } else {
            EXPECT_EQ(script.texts(), QStringList{"Não foi possível iniciar o novo programa " + program.file("Orvan") +
                                                  ": " + QString::fromUtf8(c.causa) +
                                                  ".\n\nO programa anterior foi mantido."});
            EXPECT_EQ(script.shown().value(0).icon, gui::Icon::Critical);
            EXPECT_EQ(conteudo(program.file("Orvan")), anterior);
        }
        EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"marca", "Orvan"}));
    }
}

// Esc and a close of the window while Update waits for the new program to
// come up end nothing: a new program that crashes afterwards still gives its
// place back to the previous one.
TEST_F(UpdateTest, EscAndTheCloseDoNotEndTheWaitForTheNewProgram)
{
    ASSERT_NO_FATAL_FAILURE(programasReais());
    // The new program neither says nor ends until it is killed; the
    // previous one, started again, says that it is up.
    qputenv("ORVAN_TEST_START", "wait,up");
    for (const char* como : {"Esc", "close"}) {
        SCOPED_TRACE(como);
        script.clear();
        preparaPasta();

        Form1 janela(QString(), 0, 600000);
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &janela, [&] {
            // Once the new program runs: the user, then its crash.
            if (linhas().isEmpty())
                return;
            vigia.stop();
            if (QByteArray(como) == "Esc") {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&janela, &esc);
            } else {
                janela.close();
            }
            mata(linhas()[0]);
        });
        vigia.start(10);
        janela.show();
        EXPECT_EQ(QCoreApplication::exec(), 1);
        EXPECT_EQ(script.texts(), QStringList{"Não foi possível iniciar o novo programa " + program.file("Orvan") +
                                              ": ele foi interrompido ao iniciar pelo sinal SIGKILL.\n\n"
                                              "O programa anterior foi mantido."});
        EXPECT_TRUE(conteudo(program.file("Orvan")) == anterior);
        EXPECT_FALSE(QFile::exists(ProgramaAnterior(program.path())));
        // The previous program started again; the next case writes over
        // its file once it has ended.
        const QStringList vistas = esperaLinhas(2);
        esperaFim(vistas);
        ASSERT_EQ(vistas.size(), 2);
        EXPECT_EQ(vistas[1].split(' ').value(1), QString::number(anterior.size()));
    }
}

}  // namespace
