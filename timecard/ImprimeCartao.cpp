/*
 * Prints the card's lines. After a Yes it shows the hourglass and builds a fresh work database.
 * Inside one transaction it fills Temporario with one row per line, then closes that database and
 * hands the file to the report printer with the title and company formulas.
 */
#include "timecard/ImprimeCartao.h"

#include "platform/dao/Dao.h"
#include "platform/report/ImprimeRelatorio.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"

#include <QFile>

void ImprimeCartao(const QStringList& linhas, const QString& mesRef, const QString& funcionario,
                   const QString& empresa, QWidget* parent)
{
    if (gui::message(QStringLiteral("Deseja imprimir o cartão de ponto?"), gui::Icon::Question,
                     QStringLiteral("Atenção"), gui::Buttons::YesNo, parent)
        != gui::Answer::Yes)
        return;
    gui::setHourglass();
    // This object lives until the function returns on every path, the early return after a failed
    // write included.
    const ArquivoTrabalhoDaImpressao limpeza;
    // A work database that cannot be made or written is said, never fatal:
    // ending the program here would lose the card's unsaved changes.
    const bool escrito = ExecutaNosDados(parent, [&] {
        CriaArquivoTrabalho();
        dao::inTransaction(BancoTrabalho, [&] {
            // Emptied first so the report reads only this card's lines.
            BancoTrabalho.Execute(QStringLiteral("DELETE FROM Temporario;"));
            dao::Recordset tabela = BancoTrabalho.OpenRecordset(QStringLiteral("Select Campo_Memo1 From Temporario;"));
            for (const QString& linha : linhas) {
                tabela.AddNew();
                tabela.SetField(QStringLiteral("Campo_Memo1"), linha);
                tabela.Update();
            }
            tabela.Close();
        });
    });
    // Nothing is printed when the write failed; ExecutaNosDados has already reported it.
    if (!escrito)
        return;
    // Closed before ImprimeRelatorio opens ArquivoTrabalho.
    BancoTrabalho.Close();

    ImprimeRelatorio(ArquivoTrabalho, QStringLiteral("Cartao.rpt"), QStringLiteral("Cartão de Ponto"),
                     {report::formula(QStringLiteral("qTitulo"),
                                      funcionario + QStringLiteral("  #  MÊS: ") + mesRef),
                      report::formula(QStringLiteral("qEmpresa"), empresa)},
                     parent);
}
