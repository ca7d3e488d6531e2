/*
 * Prints a report in four steps: load the template, parse the formulas, read the data, lay out the
 * pages. The finished document goes to the preview. A report or data error from any step stops the
 * rest and is shown to the user as a critical message.
 */
#include "platform/report/ImprimeRelatorio.h"

#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"

bool ImprimeRelatorio(const QString& ArquivoDados, const QString& ArquivoRelatorio, const QString& TituloJanela,
                      const QStringList& Formulas, QWidget* parent)
{
    report::Document documento;
    QString falha;
    // Only report::Error and dao::DaoError are caught here; any other exception reaches the
    // caller.
    try {
        const report::Template modelo = report::loadTemplate(ArquivoRelatorio);
        const QMap<QString, QString> formulas = report::parseFormulas(Formulas);
        const report::Data dados = report::readData(ArquivoDados, modelo);
        documento = report::layout(modelo, dados, formulas, TituloJanela, sys::today());
    } catch (const report::Error& e) {
        falha = e.message();
    } catch (const dao::DaoError& e) {
        falha = e.message();
    }
    if (!falha.isEmpty()) {
        gui::message(QStringLiteral("Não foi possível imprimir o relatório.\n\n") + falha, gui::Icon::Critical,
                     TituloJanela, gui::Buttons::Ok, parent);
        return false;
    }
    // Reached only when every step succeeded, so the preview never shows a partly laid-out
    // document.
    report::showPreview(documento, parent);
    return true;
}
