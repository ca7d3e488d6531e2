#include "app/Inicio.h"

#include "platform/dao/Dao.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Conf_Rede.h"
#include "app/Menu.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

namespace {

// Not a static with a destructor: the toolkit may call exit() from inside the
// event loop (the display went away), and the main window must not be torn
// down under it. EncerraInicio deletes it on every orderly end.
Menu* g_menu = nullptr;

const QString ArquivoTrava = QStringLiteral("Orvan.lck");

// The one copy that runs owns the program folder. Ends the program when
// another copy runs or the lock cannot be taken.
void TomaInstancia(const QString& pasta)
{
    QString causa;
    switch (sys::takeInstanceLock(sys::joinPath(pasta, ArquivoTrava), &causa)) {
    case sys::InstanceLock::Taken:
        return;
    case sys::InstanceLock::HeldByAnother:
        gui::message(QStringLiteral("Este aplicativo do Sistema Vek já está ativo !!! Verifique se não está "
                                    "'minimizado' ..."),
                     gui::Icon::Information, QStringLiteral("Atenção"));
        sys::endProgram();
    case sys::InstanceLock::Failed:
        gui::message(QStringLiteral("Não foi possível criar o arquivo %1 na pasta do programa \"%2\": %3. "
                                    "O programa precisa gravar nessa pasta para funcionar.")
                         .arg(ArquivoTrava, pasta, causa),
                     gui::Icon::Critical, QStringLiteral("Atenção"));
        sys::endProgram(1);
    }
}

// Windows-1252, as the IBGE file comes.
QString DecodificaCp1252(const QByteArray& bytes)
{
    static const char16_t cp1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString texto;
    texto.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto.append(b >= 0x80 && b < 0xA0 ? QChar(cp1252[b - 0x80]) : QChar(b));
    }
    return texto;
}

// The municipality file as text: UTF-8 when it is valid UTF-8 (with or
// without a byte-order mark), Windows-1252 otherwise.
QString DecodificaMunicipios(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    return utf8.hasError() ? DecodificaCp1252(bytes) : texto;
}

// Size of the field Descricao.
constexpr int TamanhoDescricao = 60;

struct LinhaInvalida {
    int numero;
};

void MostraMenu()
{
    delete g_menu;
    g_menu = new Menu();
    g_menu->show();
    // Update waits for this to know that a new program came up.
    sys::announceUp();
}

}  // namespace

Menu* JanelaPrincipal()
{
    return g_menu;
}

void EncerraInicio()
{
    delete g_menu;
    g_menu = nullptr;
    sys::releaseInstanceLock();
}

void LeCaminhoDados()
{
    dao::Database logon = dao::Database::OpenDatabase(CaminhoNoPrograma(ArquivoLogon));
    dao::Recordset configuracao =
        logon.OpenRecordset(QStringLiteral("Configuracao"), {}, dao::RecordsetType::Table);
    CaminhoDados = sys::programFolder();
    if (configuracao.IsEOF()) {
        configuracao.AddNew();
        configuracao.SetField(QStringLiteral("Caminho"), CaminhoDados);
        configuracao.Update();
    } else {
        const QString guardado = configuracao.Fields(QStringLiteral("Caminho")).toString();
        CaminhoDados = PastaAbsoluta(guardado);
        if (CaminhoDados != guardado) {
            configuracao.Edit();
            configuracao.SetField(QStringLiteral("Caminho"), CaminhoDados);
            configuracao.Update();
        }
    }
    configuracao.Close();
    logon.Close();
}

void ImportaMunicipios()
{
    const auto vazia = [] {
        return BancoDados.scalar(QStringLiteral("Select Count(*) From Municipios;")).toLongLong() == 0;
    };
    // The usual start finds the table filled: no write lock, no file read.
    if (!vazia())
        return;
    QFile arquivo(CaminhoNoPrograma(ArquivoMunicipios));
    if (!arquivo.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression fimDeLinha(QStringLiteral("\r\n|\r|\n"));
    const QStringList linhas = DecodificaMunicipios(arquivo.readAll()).split(fimDeLinha);
    try {
        // Tested again inside the transaction, so that two workstations that
        // start at once import only once.
        dao::inTransaction(BancoDados, [&] {
            if (!vazia())
                return;
            static const QRegularExpression codigo(QStringLiteral("^\\d{7}$"));
            int numero = 0;
            for (const QString& linha : linhas) {
                ++numero;
                if (linha.trimmed().isEmpty())
                    continue;  // blank lines, such as one after the last
                // Columns: 3-4 state, 8-14 code, 18 to the end less two: name.
                if (linha.size() < 20 || linha.size() - 19 > TamanhoDescricao ||
                    !codigo.match(linha.mid(7, 7)).hasMatch())
                    throw LinhaInvalida{numero};
                BancoDados.Execute(
                    QStringLiteral("Insert Into Municipios (Cod_Municipio, UF, Descricao) Values (?, ?, ?);"),
                    {linha.mid(7, 7).toLongLong(), linha.mid(2, 2), linha.mid(17, linha.size() - 19)});
            }
        });
    } catch (const LinhaInvalida& erro) {
        gui::message(QStringLiteral("A linha %1 do arquivo %2 não está no formato esperado. "
                                    "Nenhum município foi importado.")
                         .arg(erro.numero)
                         .arg(ArquivoMunicipios),
                     gui::Icon::Critical, QStringLiteral("Atenção"));
    } catch (const dao::DaoError& erro) {
        // The cause may end a sentence of its own.
        QString causa = erro.message();
        if (!causa.endsWith(QLatin1Char('.')))
            causa += QLatin1Char('.');
        gui::message(QStringLiteral("Não foi possível importar o arquivo %1: %2 Nenhum município foi importado.")
                         .arg(ArquivoMunicipios, causa),
                     gui::Icon::Critical, QStringLiteral("Atenção"));
    }
}

void Main()
{
    QString pasta;
    try {
        pasta = sys::programFolder();
    } catch (const std::runtime_error& erro) {
        gui::message(QString::fromStdString(erro.what()), gui::Icon::Critical, QStringLiteral("Atenção"));
        sys::endProgram(1);
    }
    TomaInstancia(pasta);
    ApagaArquivosTrabalho();

    PreencheNomeMes();

    if (!sys::fileExists(sys::joinPath(sys::programFolder(), ArquivoLogon)))
        sys::endProgram();

    try {
        LeCaminhoDados();
    } catch (const dao::DaoInUse&) {
        // Another workstation has the program folder alone (a reorganisation,
        // or a backup or a restore of data kept there): the data folder stays
        // unknown this session, and what needs it says the files are in use.
        CaminhoDados.clear();
        MensagemArquivosEmUso();
        MostraMenu();
        return;
    } catch (const dao::DaoDamaged& erro) {
        // The program cannot go on without it, and a backup holds only the
        // data: the restore cannot bring this file back.
        throw dao::DaoError(dao::damageText(erro.file(), erro.cause()), erro.code());
    }

    if (!sys::fileExists(sys::joinPath(CaminhoDados, ArquivoDados))) {
        const auto resposta = gui::message(
            sys::joinPath(CaminhoDados, ArquivoDados) + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Não foi possível encontrar o Banco de Dados no endereço acima. Você deseja procurá-lo?"),
            gui::Icon::Question, QStringLiteral("ATENÇÃO! ARQUIVO NÃO ENCONTRADO"), gui::Buttons::YesNo);
        if (resposta != gui::Answer::Yes)
            sys::endProgram();
        {
            Conf_Rede janela;
            gui::showModal(&janela);
        }
        if (!sys::fileExists(sys::joinPath(CaminhoDados, ArquivoDados)))
            sys::endProgram();
    }

    // While another workstation has the data folder alone, its files are
    // left as they are, and the user is told once.
    if (dao::FolderLock::heldAloneElsewhere(CaminhoDados)) {
        MensagemArquivosEmUso();
        MostraMenu();
        return;
    }
    GaranteModeloTrabalho(CaminhoDados);
    ApagaSobras();

    // The data file is checked on every start. One that is there but refused
    // is named once, and the main window still comes up: its restore of a
    // backup is the way back.
    try {
        AbreBancoDados();
        if (sys::fileExists(sys::joinPath(sys::programFolder(), ArquivoMunicipios)))
            ImportaMunicipios();
    } catch (const dao::DaoInUse&) {
        // Another workstation has the data alone for now; the next start imports.
        MensagemArquivosEmUso();
    } catch (const dao::DaoDamaged& erro) {
        MensagemArquivoDanificado(erro.file(), erro.cause());
    }
    BancoDados.Close();

    MostraMenu();
}
