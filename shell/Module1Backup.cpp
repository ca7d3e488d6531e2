// The daily backup of the data database.
#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"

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
        if (sys::fileExists(sys::joinPath(CaminhoDados, nome)))
            return;
        if (gui::message(QStringLiteral("O BACKUP de hoje ainda não foi feito.\r\r"
                                        "Deseja fazer uma Cópia de Segurança agora?"),
                         gui::Icon::Question, TituloBackup, gui::Buttons::YesNo) != gui::Answer::Yes)
            return;
    }

    gui::setHourglass();
    try {
        dao::FolderLock sozinho(CaminhoDados);
        const QString dados = CaminhoNoDados(ArquivoDados);
        const QString novo = sys::joinPath(CaminhoDados, BackupNovo);
        dao::RepairDatabase(dados);
        CompactaEmNovo(dados, novo);
        sys::replaceFile(novo, sys::joinPath(CaminhoDados, nome));
    } catch (const dao::DaoInUse&) {
        gui::setDefaultPointer();
        MensagemArquivosEmUso();
        return;
    } catch (const dao::DaoDamaged& erro) {
        gui::setDefaultPointer();
        MensagemArquivoDanificado(erro.file(), erro.cause());
        return;
    }
    gui::setDefaultPointer();
    gui::message(QStringLiteral("Arquivo %1 foi copiado com sucesso.").arg(sys::joinPath(CaminhoDados, nome)),
                 gui::Icon::Information, TituloBackup);
}
