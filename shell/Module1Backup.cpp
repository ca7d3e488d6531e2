// The daily backup of the data database and its restore.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString TituloBackup = QStringLiteral("Cópia de Arquivo");
// Where the backup is written before it takes the place of today's file.
const QString BackupNovo = QStringLiteral("BACKUPNEW.MDB");

}  // namespace

void MensagemArquivosEmUso(QWidget* janela)
{
    gui::message(QStringLiteral("Verifique se algum usuário está usando o Programa ..."), gui::Icon::Information,
                 QStringLiteral("Erro durante o processamento !!!! "), gui::Buttons::Ok, janela);
}

void MensagemArquivoDanificado(const QString& arquivo, const QString& causa, QWidget* janela)
{
    gui::message(dao::damagedText(arquivo, causa), gui::Icon::Critical, QStringLiteral("Erro durante o processamento !!!! "), gui::Buttons::Ok, janela);
}

void FazBackup(bool forcado)
{
    const QString nome = NomeBackup(sys::today());
    // Forced, an earlier backup of today stays until the new one replaces it.
    if (!forcado) {
        // Nor is one offered while the data folder is not known.
        if (CaminhoDados.isEmpty() || sys::fileExists(sys::joinPath(CaminhoDados, nome)))
            return;
        if (gui::message(QStringLiteral("O BACKUP de hoje ainda não foi feito.\r\r"
                                        "Deseja fazer uma Cópia de Segurança agora?"),
                         gui::Icon::Question, TituloBackup, gui::Buttons::YesNo) != gui::Answer::Yes)
            return;
    }

    gui::setHourglass();
    const bool copiado = ExecutaNosDados(nullptr, [&] {
        dao::FolderLock sozinho(PastaDados());
        const QString dados = CaminhoNoDados(ArquivoDados);
        const QString novo = sys::joinPath(CaminhoDados, BackupNovo);
        // What the start refuses never takes the place of a backup.
        ReparaArquivoDados(dados);
        CompactaEmNovo(dados, novo);
        sys::replaceFile(novo, sys::joinPath(CaminhoDados, nome));
    });
    if (!copiado)
        return;
    gui::setDefaultPointer();
    gui::message(QStringLiteral("Arquivo %1 foi copiado com sucesso.").arg(sys::joinPath(CaminhoDados, nome)),
                 gui::Icon::Information, TituloBackup);
}

void RestauraBackup(QWidget* janela)
{
    const QString titulo = QStringLiteral("Recuperação de Cópia de Segurança");
    if (!ExecutaNosDados(janela, [] { PastaDados(); }))
        return;
    if (gui::message(QStringLiteral("O Banco de Dados do seu sistema contém registros que serão eliminados.\r\r"
                                    "Deseja continuar esta operação?"),
                     gui::Icon::Question, titulo, gui::Buttons::YesNo, janela, gui::Answer::No) != gui::Answer::Yes)
        return;
    const auto escolhido = gui::openFile(QStringLiteral("*.BAK"),
                                         QStringLiteral("Selecione o arquivo de backup a ser Recuperado"),
                                         sys::joinPath(CaminhoDados, QStringLiteral("*.BAK")), janela);
    if (!escolhido)
        return;
    const QString arquivo = sys::findFile(*escolhido);
    const QString nome = arquivo.isEmpty() ? QString() : QFileInfo(arquivo).fileName().toUpper();
    if (!nome.endsWith(QLatin1String("BAK")) || nome.size() != 10) {
        gui::message(QStringLiteral("Nome do Arquivo Inválido !"), gui::Icon::Information, QStringLiteral("Atenção"),
                     gui::Buttons::Ok, janela);
        return;
    }
    // A journal or a log beside the backup: a program is still writing it,
    // or died halfway, and the file alone holds half its rows. Looked for
    // again once it is copied.
    const auto diarioAoLado = [&arquivo] {
        for (const QString& diario : dao::journalsOf(arquivo)) {
            if (QFileInfo::exists(diario))
                return diario;
        }
        return QString();
    };
    const auto recusaInacabada = [&](const QString& diario) {
        gui::message(QStringLiteral("A cópia de segurança %1 ainda está sendo gravada, ou sua gravação ficou "
                                    "inacabada (o arquivo %2 está ao lado dela).\r\r"
                                    "Escolha outra cópia de segurança. O Banco de Dados não foi alterado.")
                         .arg(arquivo, diario),
                     gui::Icon::Critical, titulo, gui::Buttons::Ok, janela);
    };
    if (const QString diario = diarioAoLado(); !diario.isEmpty()) {
        recusaInacabada(diario);
        return;
    }

    try {
        // The data database is replaced only while no one has it open.
        dao::FolderLock sozinho(CaminhoDados);
        // A DADOS32.MDB that is a link keeps leading to the data: the copy is
        // made and put in place beside the file it points to.
        const QString dados = ArquivoReal(CaminhoNoDados(ArquivoDados));
        const QString pasta = QFileInfo(dados).absolutePath();
        dao::FolderLock pastaReal(pasta);
        const QString copia = sys::joinPath(pasta, ArquivoRestauracao);
        try {
            // The chosen file is only read, whole, into a copy beside the
            // data: the copy is what is checked and what takes the data's
            // place, and no lock file is left where the backup lies.
            QFile::remove(copia);
            sys::copyFile(arquivo, copia);
            if (const QString diario = diarioAoLado(); !diario.isEmpty()) {
                QFile::remove(copia);
                recusaInacabada(diario);
                return;
            }
            // The data keep their own permissions, never the backup's (one
            // kept on a CD is read-only).
            sys::takePermissionsOf(copia, dados);
            bool nosso = false;
            try {
                dao::Database banco = dao::Database::OpenDatabase(copia, true);
                nosso = TemTabelas(banco, TabelasDados);
                if (nosso)
                    VerificaArquivoDados(banco);
            } catch (const dao::DaoDamaged&) {
                throw;
            } catch (const dao::DaoInUse&) {
                throw;
            } catch (const dao::DaoError&) {
                // Not a database of ours.
            }
            if (!nosso) {
                QFile::remove(copia);
                gui::message(
                    QStringLiteral("O arquivo %1 não é uma cópia do Banco de Dados. Nada foi alterado.").arg(arquivo),
                    gui::Icon::Information, QStringLiteral("Atenção"), gui::Buttons::Ok, janela);
                return;
            }
            dao::RepairDatabase(copia);
            // A journal or a write-ahead log of the old file would be played
            // into the restored one: taken back into the old file, or dropped
            // with a file past opening.
            if (!RecolheDiario(dados)) {
                for (const QString& diario : dao::journalsOf(dados)) {
                    if (QFileInfo::exists(diario) && !QFile::remove(diario))
                        throw dao::DaoError(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(diario));
                }
            }
            PoeNoLugar(copia, dados);
        } catch (...) {
            // Removed while the folder is still ours alone.
            QFile::remove(copia);
            throw;
        }
    } catch (const dao::DaoInUse&) {
        MensagemArquivosEmUso(janela);
        return;
    } catch (const dao::DaoDamaged& erro) {
        // The chosen backup is the damaged file: the way back is another one.
        gui::message(QStringLiteral("A cópia de segurança %1 está danificada:\r%2\r\r"
                                    "Escolha outra cópia de segurança. O Banco de Dados não foi alterado.")
                         .arg(arquivo, erro.cause()),
                     gui::Icon::Critical, titulo, gui::Buttons::Ok, janela);
        return;
    } catch (const std::runtime_error& erro) {
        gui::message(QStringLiteral("Não foi possível recuperar a cópia de segurança: %1\r\r"
                                    "O Banco de Dados não foi alterado.")
                         .arg(QString::fromUtf8(erro.what())),
                     gui::Icon::Critical, titulo, gui::Buttons::Ok, janela);
        return;
    }
    gui::message(QStringLiteral("Operação completada com sucesso."), gui::Icon::Information, titulo,
                 gui::Buttons::Ok, janela);
}
