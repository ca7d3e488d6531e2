// The editors' tests: the register tables' fixture with two companies, two
// schedules (Comercial with the weekend off) and three municipalities, and
// the user's ways of showing an editor and typing into it.
#pragma once

#include "platform/ui/Windows.h"
#include "tests/registers/Cadastros.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace testing_support {

class Editores : public Cadastros {
protected:
    void SetUp() override
    {
        Cadastros::SetUp();
        empresa(1, "Alfa", true, 35, 3550308);
        empresa(2, "Beta", false, 33, 3304557);
        db().Execute("Insert Into Jornadas (Cod_Jornada, Descricao, Folga1, Folga7) Values "
                     "(1, 'Comercial', 1, 1), (2, 'Noturna', 1, 0);");
    }
    void TearDown() override
    {
        Cadastros::TearDown();
        gui::setDefaultPointer();
    }

    // An employee with his schedule's name and his active flag.
    static void empregado(int codigo, const QString& nome, int empresa, int jornada, bool ativo)
    {
        funcionario(codigo, nome, empresa, jornada);
        db().Execute("Update Funcionarios Set Jornada = (Select Descricao From Jornadas Where Cod_Jornada = ?), "
                     "Ativo = ? Where Cod_Funcionario = ?;",
                     {jornada, ativo, codigo});
    }

    static QVariant valor(const QString& sql, const QVariantList& parametros = {})
    {
        return db().scalar(sql, parametros);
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
};

}  // namespace testing_support
