// The lists open their editors: the code of the row to alter goes into the
// editor's code box, and a holiday saved while the holiday list is open
// recalculates every employee when the list closes.
#include "registers/Feriados.h"
#include "registers/Funcionarios1.h"
#include "registers/Jornadas1.h"
#include "registers/Listas.h"
#include "tests/registers/Editores.h"
#include "ui_Feriados.h"
#include "ui_Funcionarios1.h"
#include "ui_Jornadas1.h"
#include "ui_ListaCadastro.h"

#include <QCheckBox>
#include <QTimer>

#include <functional>

namespace {

using ListasEditores = testing_support::Editores;

// Runs acao on the modal window the next step of the event loop shows.
template <typename Janela>
void quandoAbrir(std::function<void(Janela*)> acao)
{
    QTimer::singleShot(0, [acao] {
        auto* janela = qobject_cast<Janela*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        acao(janela);
    });
}

TEST_F(ListasEditores, EachListOpensItsEditorOnTheCurrentRow)
{
    empregado(5, "Ana", 1, 2, true);
    BancoDados.Execute("Insert Into Feriados (Cod_Feriado, Descricao, Data, Nacional, UF, Municipio) "
                       "Values (3, 'Aniversário', '25/01/2013', 1, '', '');");
    QString visto;
    {
        Funcionarios lista;
        lista.show();
        quandoAbrir<Funcionarios1>([&](Funcionarios1* editor) {
            visto = editor->ui->Nome->text();
            editor->ui->Sai->click();
        });
        lista.ui->Modifica->click();
        EXPECT_EQ(visto, "Ana");
        lista.ui->Sai->click();
    }
    {
        Jornadas lista;  // in the order of Descricao: Comercial first
        lista.show();
        quandoAbrir<Jornadas1>([&](Jornadas1* editor) {
            visto = editor->ui->Descricao->text();
            editor->ui->Abandona->click();
        });
        lista.ui->Modifica->click();
        EXPECT_EQ(visto, "Comercial");
        lista.ui->Sai->click();
    }
    {
        Feriad lista;
        lista.show();
        quandoAbrir<Feriados>([&](Feriados* editor) {
            visto = editor->ui->Data->text();
            editor->ui->Sai->click();
        });
        lista.ui->Modifica->click();
        EXPECT_EQ(visto, "25/01/2013");
        lista.ui->Sai->click();
        EXPECT_TRUE(recalculados.isEmpty());  // nothing saved, nothing recalculated
    }
}

TEST_F(ListasEditores, HolidaySavedRecalculatesEveryEmployeeOnClosing)
{
    empregado(3, "Zeca", 1, 1, false);
    empregado(4, "Ana", 2, 2, true);
    Feriad lista;
    lista.show();
    quandoAbrir<Feriados>([&](Feriados* editor) {
        editor->ui->Descricao->setText("Padroeira da cidade");
        editor->ui->Data->setText("20/01/2014");
        editor->ui->Nacional->setChecked(true);
        script.answer(gui::Answer::No);
        editor->ui->Grava->click();
    });
    lista.ui->Inclui->click();
    ASSERT_NE(lista.RecalcularBH, nullptr);
    EXPECT_TRUE(lista.RecalcularBH->isChecked());
    EXPECT_FALSE(lista.RecalcularBH->isVisible());
    EXPECT_TRUE(recalculados.isEmpty());  // not before the list closes

    script.clear();
    lista.ui->Sai->click();
    EXPECT_EQ(script.texts(), QStringList{"Devido a alteração realizada os cartões de ponto serão recalculados."});
    // Every employee, inactive too, in the order of Nome.
    EXPECT_EQ(recalculados, (QList<int>{4, 3}));
}

}  // namespace
