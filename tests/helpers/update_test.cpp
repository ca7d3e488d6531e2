// Update: the downloaded program put in place of the old one.
#include "helpers/update/Form1.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Programs.h"
#include "ui_Form1.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
            // The message is shown before the program starts.
            iniciados << programa + " | " + argumentos.join('|') + " | " + QString::number(script.shown().size());
            return true;
        });
    }
    ~UpdateTest() override { sys::setStartProgramHandler({}); }

    ProgramFolder program;
    gui::Script script;
    QStringList iniciados;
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
    EXPECT_EQ(iniciados, QStringList{program.file("Orvan") + " |  | 1"});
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
    } cases[] = {
        {"no package", {}, false, "ORVAN.EX_"},
        {"not a program", "MZ not for this machine", false, "não é um programa"},
        {"program cut short", programa().left(700000), false, "incompleto"},
        {"a compiled object", testing_support::objectFile(), false, "não é um programa executável"},
        {"a script", "#!/bin/sh\nexit 0\n", false, "não é um programa"},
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
        EXPECT_EQ(janela.Form_Activate(), 1);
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
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(script.texts()[0], QStringLiteral("O Programa foi atualizado com sucesso !"));
    EXPECT_TRUE(script.texts()[1].startsWith("Não foi possível iniciar o novo programa")) << script.texts()[1].toStdString();
    EXPECT_TRUE(script.texts()[1].contains("O programa anterior foi mantido."));
    EXPECT_EQ(iniciados, (QStringList{programa().left(20).toHex(), QByteArray("old program").toHex()}));
    EXPECT_EQ(conteudo(program.file("Orvan")), QByteArray("old program"));
    EXPECT_FALSE(QFile::exists(ProgramaAnterior(program.path())));
}

}  // namespace
