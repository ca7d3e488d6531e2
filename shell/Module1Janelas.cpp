/*
 * Fills combo boxes from the data database, opens the data database with the user's help, turns
 * data errors into messages through one wrapper, and handles the work database of a print.
 * CarregaCombo and PosicionaCombo share one convention: each entry's item data is its numeric
 * code, or an invalid QVariant for a null code. AbreBancoDados, ExecutaNosDados and
 * CriaArquivoTrabalho act on the globals BancoDados, CaminhoDados, BancoTrabalho and
 * ArquivoTrabalho. ArquivoTrabalhoDaImpressao clears ArquivoTrabalho when built. When destroyed,
 * it closes BancoTrabalho and deletes the file that CriaArquivoTrabalho recorded in between.
 */
#include "shell/Module1Janelas.h"

#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Conf_Rede.h"
#include "shell/Module1.h"
#include "ui_Conf_Rede.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QStyle>
#include <QWidget>

#include <stdexcept>

QIcon LogoProduto()
{
    // The current style's standard detailed-view icon, so a QApplication must already exist when
    // this is called.
    return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
}

void CarregaCombo(QComboBox* combo, const QString& tabela, const QString& campoCodigo,
                  const QString& campoTexto, const QString& filtro, const QVariantList& parametros,
                  double codigoSelecionado)
{
    // The same where-clause and parametros serve both queries below, so the -1 lookup sees the
    // same rows as the list.
    const QString onde = filtro.isEmpty() ? QString() : QStringLiteral(" Where ") + filtro;
    // Each step goes on after its own error; nothing is reported.
    dao::Recordset lista;
    try {
        // When this fails, lista stays unopened and the loop below adds nothing, but the combo is
        // still cleared.
        lista = BancoDados.OpenRecordset(
            QStringLiteral("Select %1, %2 From %3%4 Order By %2;").arg(campoCodigo, campoTexto, tabela, onde),
            parametros, dao::RecordsetType::Snapshot);
    } catch (const dao::DaoError&) {
    }
    combo->clear();
    int atual = -1;
    try {
        // The code is compared as an integer: 7.0 becomes 7 and matches a row whose code is 7; a
        // fraction such as 7.9 is cut to 7.
        const qint64 selecionado = static_cast<qint64>(codigoSelecionado);
        for (; lista.isOpen() && !lista.IsEOF(); lista.MoveNext()) {
            const QVariant codigo = lista.Fields(campoCodigo);
            // A null code becomes an invalid item, which PosicionaCombo skips and the -1 lookup
            // cannot find.
            combo->addItem(lista.Fields(campoTexto).toString(), codigo.isNull() ? QVariant() : QVariant(codigo.toLongLong()));
            // Only a positive code can select an entry; 0 and -1 leave atual at -1 here.
            if (codigoSelecionado > 0 && !codigo.isNull() && codigo.toLongLong() == selecionado)
                atual = combo->count() - 1;
        }
    } catch (const dao::DaoError&) {
        // The list stays as far as it got.
    }
    combo->setCurrentIndex(atual);  // Qt selects the first entry added; a filled list starts with none
    if (codigoSelecionado == -1) {
        try {
            // No Order By here, so "last" is the last row in the order the engine returns them,
            // not the last entry of the sorted list.
            dao::Recordset codigos = BancoDados.OpenRecordset(
                QStringLiteral("Select %1 From %2%3;").arg(campoCodigo, tabela, onde), parametros,
                dao::RecordsetType::Snapshot);
            if (!codigos.IsEOF()) {
                codigos.MoveLast();
                // The code is looked up as a qint64, matching the item data stored above; a code
                // whose row is missing from the list leaves the selection empty.
                const int indice = combo->findData(codigos.Fields(campoCodigo).toLongLong());
                if (indice >= 0)
                    combo->setCurrentIndex(indice);
            }
        } catch (const dao::DaoError&) {
        }
    }
    // Also reached when the first query failed; Close is called on the unopened recordset.
    lista.Close();
}

void PosicionaCombo(QComboBox* combo, QVariant& valor)
{
    // With no entries, valor is not trimmed either.
    if (combo->count() == 0)
        return;
    const QString texto = valor.toString().trimmed();
    // Only a text value is written back trimmed; a number stays as it was.
    if (valor.typeId() == QMetaType::QString)
        valor = texto;
    if (const auto numero = sys::parseNumber(texto)) {
        // A number that is zero or negative selects nothing and keeps the current selection; it is
        // never tried as text.
        if (*numero <= 0)
            return;
        for (int i = 0; i < combo->count(); ++i) {
            const QVariant dado = combo->itemData(i);
            // Compared as doubles: the text "7" matches item data 7. A number with no matching
            // entry also returns here without a text search.
            if (dado.isValid() && dado.toDouble() == *numero) {
                combo->setCurrentIndex(i);
                return;
            }
        }
        return;
    }
    if (texto.isEmpty())
        return;
    // Text match ignores case: "sp" selects an entry shown as "SP". No match leaves the current
    // selection unchanged.
    const QString procurado = texto.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).toUpper() == procurado) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void CarregaUF(QComboBox* combo)
{
    static const struct {
        const char* uf;
        int codigo;
    } estados[] = {{"AC", 12}, {"AL", 27}, {"AM", 13}, {"AP", 16}, {"BA", 29}, {"CE", 23}, {"DF", 53},
                   {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MG", 31}, {"MS", 50}, {"MT", 51}, {"PA", 15},
                   {"PB", 25}, {"PE", 26}, {"PI", 22}, {"PR", 41}, {"RJ", 33}, {"RN", 24}, {"RO", 11},
                   {"RR", 14}, {"RS", 43}, {"SC", 42}, {"SE", 28}, {"SP", 35}, {"TO", 17}};
    // Entries in the table's order, alphabetical by abbreviation, each with its number as item
    // data; none is selected afterwards.
    combo->clear();
    for (const auto& estado : estados)
        combo->addItem(QString::fromLatin1(estado.uf), estado.codigo);
    combo->setCurrentIndex(-1);
}

void AbreBancoDados()
{
    for (;;) {
        // Read again on each pass, so a data folder changed during the previous pass is the one
        // tried next.
        const QString arquivo = CaminhoNoDados(ArquivoDados);
        // Closed before the attempt, so a failed open leaves BancoDados closed rather than on the
        // old file.
        BancoDados.Close();
        try {
            BancoDados = AbreArquivoDados(arquivo);
            return;
        } catch (const dao::DaoInUse&) {
            // Not lost, only taken: looking for it elsewhere would mislead.
            throw;
        } catch (const dao::DaoDamaged&) {
            // Found but refused: the way back is a backup, not another folder.
            throw;
        } catch (const dao::DaoError&) {
            // Every other cause (the file or its folder cannot be reached)
            // gets the same question below.
        }
        const auto resposta = gui::message(
            CaminhoDados + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Não foi possível encontrar o Banco de Dados no endereço acima. Você deseja procurá-lo ??"),
            gui::Icon::Question, QString(), gui::Buttons::YesNo);
        // Answering No is the only way out of the loop besides a successful open.
        if (resposta != gui::Answer::Yes)
            sys::endProgram();
        Conf_Rede janela;
        // Abandona is disabled, so the window is left by saving; the loop then tries the saved
        // folder.
        janela.ui->Abandona->setEnabled(false);
        gui::showModal(&janela);
    }
}

namespace {

const QString SomenteLeitura = QStringLiteral("O arquivo de dados está somente para leitura");

// The cause is the error's first line: what follows is the statement that
// failed, of no use to the user.
QString causa(const QString& mensagem)
{
    // Example: a message of three lines whose first line is 450 characters becomes those 450
    // characters cut to 300, followed by "...".
    const QString linha = mensagem.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return linha.size() > 300 ? linha.left(300) + QStringLiteral("...") : linha;
}

void MensagemErroDados(QWidget* janela, const QString& texto)
{
    gui::message(texto, gui::Icon::Critical, QStringLiteral("ERRO"), gui::Buttons::Ok, janela);
}

}  // namespace

bool ExecutaNosDados(QWidget* janela, const std::function<void()>& trabalho)
{
    try {
        // Handlers are tried in order, so the specific data errors come before the general
        // DaoError and std::runtime_error; any other exception passes through to the caller.
        trabalho();
        return true;
    } catch (const dao::DaoInUse&) {
        // The work may have set the hourglass, as FazBackup does, so the pointer comes back before
        // each message.
        gui::setDefaultPointer();
        MensagemArquivosEmUso(janela);
    } catch (const dao::DaoDamaged& erro) {
        gui::setDefaultPointer();
        MensagemArquivoDanificado(erro.file(), erro.cause(), janela);
    } catch (const dao::DaoReadOnly& erro) {
        gui::setDefaultPointer();
        MensagemErroDados(janela, SomenteLeitura + QStringLiteral(": nada foi gravado.\r\r") + causa(erro.message()));
    } catch (const dao::DaoError& erro) {
        gui::setDefaultPointer();
        MensagemErroDados(janela, QStringLiteral("Não foi possível concluir a operação.\r\r") + causa(erro.message()));
    } catch (const std::runtime_error& erro) {
        // A file of the print (its work database) that could not be made.
        gui::setDefaultPointer();
        MensagemErroDados(janela, QStringLiteral("Não foi possível concluir a operação.\r\r") +
                                      causa(QString::fromUtf8(erro.what())));
    }
    return false;
}

void AvisaDadosSomenteLeitura(QWidget* janela)
{
    gui::message(SomenteLeitura + QStringLiteral(": o que for digitado não poderá ser gravado."),
                 gui::Icon::Warning, QStringLiteral("Atenção"), gui::Buttons::Ok, janela);
}

void CriaArquivoTrabalho()
{
    const QString modelo = CaminhoNoDados(ArquivoModeloTrabalho);
    // At most 99 names are tried. n = 7 gives TEMPO007.MDB, always three digits.
    for (int n = 1; n <= 99; ++n) {
        const QString nome = QStringLiteral("TEMPO%1.MDB").arg(n, 3, 10, QLatin1Char('0'));
        const QString caminho = sys::joinPath(sys::programFolder(), nome);
        // A quick skip of names in use; the NewOnly open below is what actually claims the name.
        if (sys::fileExists(caminho))
            continue;
        // Created exclusively: a name another print took in the meantime is
        // skipped. The copy then replaces the empty file whole, or not at all.
        QFile destino(caminho);
        if (!destino.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        destino.close();
        try {
            sys::copyFile(modelo, caminho);
        } catch (...) {
            // Only the empty placeholder this call made is removed before the error goes on.
            destino.remove();
            throw;
        }
        // Recorded before the open, so an OpenDatabase that throws still leaves the file for
        // ArquivoTrabalhoDaImpressao to delete.
        ArquivoTrabalho = caminho;
        BancoTrabalho = dao::Database::OpenDatabase(caminho);
        return;
    }
    gui::message(QStringLiteral("Não Consegui Criar o Arquivo de Trabalho !"), gui::Icon::Critical,
                QStringLiteral("Atenção: Contate o Suporte Técnico."));
    // Reached only when all 99 names were taken or could not be created.
    sys::endProgram();
}

ArquivoTrabalhoDaImpressao::ArquivoTrabalhoDaImpressao()
{
    // Cleared so that the destructor deletes only a file created while this object lives.
    ArquivoTrabalho.clear();
}

ArquivoTrabalhoDaImpressao::~ArquivoTrabalhoDaImpressao()
{
    // Closed before the delete, so no open handle holds the file being removed.
    BancoTrabalho.Close();
    if (!ArquivoTrabalho.isEmpty())
        QFile::remove(ArquivoTrabalho);
    gui::setDefaultPointer();
}
