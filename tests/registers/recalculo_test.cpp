// A change made in an editor reaches the employee's stored days through the
// real batch recalculation: a schedule, a holiday, then the employee's move
// to a company that does not count holidays.
#include "registers/Feriados.h"
#include "registers/Funcionarios1.h"
#include "registers/Jornadas1.h"
#include "registers/Listas.h"
#include "tests/registers/Editores.h"
#include "ui_Feriados.h"
#include "ui_Funcionarios1.h"
#include "ui_Jornadas1.h"
#include "ui_ListaCadastro.h"

#include <QDate>
#include <QTimer>

namespace {

class Recalculo : public testing_support::Editores {
protected:
    void SetUp() override
    {
        Editores::SetUp();
        DefineExecutorRecalculo({});  // the real window
        empregado(5, "Ana", 1, 1, true);
        // March 2013 as the card creates it, before any clock time.
        const QString dias[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
        int semana = 1;
        for (QDate data(2013, 3, 1); data.month() == 3; data = data.addDays(1)) {
            if (data.dayOfWeek() == 7 && data.day() != 1)
                ++semana;
            BancoDados.Execute("Insert Into Banco_Horas (Cod_Empresa, Cod_Funcionario, Data, Semana_Dia, Semana_Nr, "
                               "Folga, PP_Entrada, PP_Saida, SP_Entrada, SP_Saida, TP_Entrada, TP_Saida) "
                               "Values (1, 5, ?, ?, ?, 0, '', '', '', '', '', '');",
                               {data, dias[data.dayOfWeek() - 1], semana});
        }
    }

    // Folga and Jornada_Padrao of a stored day of March 2013.
    QString dia(int d)
    {
        dao::Recordset linha = BancoDados.OpenRecordset(
            "Select Folga, Jornada_Padrao From Banco_Horas Where Cod_Funcionario = 5 And Data = ?",
            {QDate(2013, 3, d)}, dao::RecordsetType::Snapshot);
        const QVariant padrao = linha.Fields("Jornada_Padrao");
        return QString("%1 %2").arg(linha.Fields("Folga").toBool() ? "folga" : "util",
                                     padrao.isNull() ? "-" : QString::number(padrao.toDouble()));
    }
};

TEST_F(Recalculo, EditorChangesReachTheStoredDays)
{
    {
        Jornadas1 janela;
        gui::setTag(janela.ui->Cod_Jornada, "1");
        mostra(&janela);
        for (int d = 2; d <= 6; ++d) {
            janela.JLE1[d]->setText("08:00");
            janela.JLS1[d]->setText("12:00");
            janela.JLE2[d]->setText("13:00");
            janela.JLS2[d]->setText("17:20");
        }
        script.answer(gui::Answer::Yes);
        janela.ui->Grava->click();
    }
    EXPECT_EQ(dia(18), "util 8.33");  // a Monday
    EXPECT_EQ(dia(19), "util 8.33");
    EXPECT_EQ(dia(23), "folga -");    // a Saturday

    {
        // São Paulo's municipal holiday on Tuesday 19/03; company 1 counts holidays.
        Feriad lista;
        lista.show();
        QTimer::singleShot(0, [this] {
            auto* editor = qobject_cast<Feriados*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editor->ui->Descricao->setText("Padroeiro");
            editor->ui->Data->setText("190313");
            editor->ui->Municipal->setChecked(true);
            editor->ui->Cbo_Estado->setCurrentIndex(editor->ui->Cbo_Estado->findText("SP"));
            editor->ui->Cbo_Municipio->setCurrentIndex(editor->ui->Cbo_Municipio->findText("São Paulo"));
            script.answer(gui::Answer::No);
            editor->ui->Grava->click();
        });
        lista.ui->Inclui->click();
        EXPECT_EQ(dia(19), "util 8.33");  // not before the list closes
        lista.ui->Sai->click();
    }
    BancoDados = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));  // the list closed it
    EXPECT_EQ(dia(19), "folga -");
    EXPECT_EQ(dia(18), "util 8.33");

    {
        // Moved to Beta, which does not count holidays.
        Funcionarios1 janela;
        gui::setTag(janela.ui->Cod_Funcionario, "5");
        mostra(&janela);
        janela.ui->Cbo_Empresa->setCurrentIndex(janela.ui->Cbo_Empresa->findText("Beta"));
        janela.ui->Grava->click();
    }
    EXPECT_EQ(dia(19), "util 8.33");
    EXPECT_EQ(valor("Select Count(*) From Banco_Horas Where Cod_Empresa = 2").toInt(), 31);
}

}  // namespace
