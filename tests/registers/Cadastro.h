// A data folder with one company, one schedule and the employees a test
// adds, the database open as the register lists leave it, the message
// service scripted and the recalculations recorded.
#pragma once

#include "platform/dao/Dao.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "tests/support/ProgramFolder.h"
#include "timecard/Recalcula.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPair>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace testing_support {

class Cadastro : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaminhoDados = program.path();
        BancoDados = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
        BancoDados.Execute("Insert Into Empresas (Cod_Empresa, Descricao, Considera_Feriados, Cod_UF, UF, "
                           "Cod_Municipio, Municipio) Values (1, 'Alfa', 1, 35, 'SP', 3550308, 'São Paulo'),"
                           "(2, 'Beta', 0, 33, 'RJ', 3304557, 'Rio de Janeiro');");
        BancoDados.Execute("Insert Into Jornadas (Cod_Jornada, Descricao, Folga1, Folga7) Values "
                           "(1, 'Comercial', 1, 1), (2, 'Noturna', 1, 0);");
        BancoDados.Execute("Insert Into Municipios (Cod_Municipio, UF, Descricao) Values "
                           "(3550308, 'SP', 'São Paulo'), (3509502, 'SP', 'Campinas'),"
                           "(3304557, 'RJ', 'Rio de Janeiro');");
        DefineExecutorRecalculo([this](int codigo, const QString& referencia) {
            recalculados << qMakePair(codigo, referencia);
        });
    }
    void TearDown() override
    {
        DefineExecutorRecalculo({});
        BancoDados.Close();
        CaminhoDados.clear();
        gui::setDefaultPointer();
    }

    void funcionario(int codigo, const QString& nome, int empresa, int jornada, bool ativo)
    {
        BancoDados.Execute("Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Empresa, Cod_Jornada, "
                           "Jornada, Ativo) Values (?, ?, ?, ?, ?, ?, ?);",
                           {codigo, nome, empresa, empresa == 1 ? "Alfa" : "Beta", jornada,
                            jornada == 1 ? "Comercial" : "Noturna", ativo});
    }

    QVariant valor(const QString& sql, const QVariantList& parametros = {})
    {
        return BancoDados.scalar(sql, parametros);
    }

    // Shows an editor as its list does and makes it the active window, so
    // that focus moves as the user's would.
    static void mostra(QWidget* janela)
    {
        janela->show();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }

    // The user types into a box and leaves it for the next one.
    static void digita(QLineEdit* caixa, const QString& texto, QWidget* proxima)
    {
        caixa->setFocus(Qt::TabFocusReason);
        caixa->setText(texto);
        emit caixa->textEdited(texto);
        proxima->setFocus(Qt::TabFocusReason);
    }

    ProgramFolder program;
    gui::Script script;
    QList<QPair<int, QString>> recalculados;
};

}  // namespace testing_support
