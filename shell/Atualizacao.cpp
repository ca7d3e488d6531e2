#include "shell/Atualizacao.h"

#include "platform/dao/Dao.h"
#include "platform/net/Net.h"
#include "platform/report/Report.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "ui_Atualizacao.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace {

const QString ArquivoEstampas = QStringLiteral("ATUALIZACAO.TXT");
constexpr int EstampaInicial = 201300;

// What the server offers, in the order of the rows of Dados, and where each
// download goes.
struct Item {
    QString baixado;     // download name, saved under it in the program folder
    QString status;      // status text while downloading
    QString instalado;   // the file it replaces
};
const Item ItemPrograma{QStringLiteral("ORVAN.EX_"), QStringLiteral("Baixando: Nova Versão do Programa."), {}};
const Item ItemSaldos{QStringLiteral("Saldos.rp_"), QStringLiteral("Baixando: Relatório de Saldos"),
                      QStringLiteral("Saldos.rpt")};
const Item ItemExtratos{QStringLiteral("Extratos.rp_"), QStringLiteral("Baixando: Relatório Extrato Informativo"),
                        QStringLiteral("Extrato.rpt")};

QString CaminhoEstampas()
{
    return sys::joinPath(sys::programFolder(), ArquivoEstampas);
}

int LinhaEstampa(const QStringList& linhas, int indice)
{
    bool numero = false;
    const int valor = indice < linhas.size() ? linhas[indice].trimmed().toInt(&numero) : 0;
    return numero ? valor : EstampaInicial;
}

}  // namespace

EstampasLocais LeAtualizacaoTxt(const QString& arquivo)
{
    QFile entrada(sys::findFile(arquivo));
    QStringList linhas;
    if (entrada.open(QIODevice::ReadOnly | QIODevice::Text))
        linhas = QString::fromUtf8(entrada.readAll()).split(QLatin1Char('\n'));
    return {LinhaEstampa(linhas, 0), LinhaEstampa(linhas, 1)};
}

QString EnderecoPedido(const QString& urlBase, const QString& cabecalho1, const QString& cabecalho2,
                       const QString& rodape1, const QString& rodape2)
{
    const auto valor = [](const QString& texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); };
    return urlBase + QStringLiteral("orvanupdate.asp?Rod2=") + valor(rodape2) + QStringLiteral("&Rod1=") +
           valor(rodape1) + QStringLiteral("&Cab2=") + valor(cabecalho2) + QStringLiteral("&Cab1=") +
           valor(cabecalho1) + QStringLiteral("&ORIGEM=VEK&E=&SQL=") +
           valor(QStringLiteral("Select MES, ANO from TABELA_COR order by ID;"));
}

std::optional<int> EstampaServidor(const QString& linha)
{
    static const QRegularExpression forma(QStringLiteral("^\\d\\d.*\\d\\d\\d\\d$"));
    const QString texto = linha.trimmed();
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    return (texto.right(4) + texto.left(2)).toInt();
}

Atualizacao::Atualizacao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Atualizacao)
    , Winsock1(new net::ConnectionTest(this))
    , Timer1(new QTimer(this))
{
    ui->setupUi(this);
    setFixedSize(size());
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Atualizacao::Timer1_Timer);
    connect(Winsock1, &net::ConnectionTest::connected, this, &Atualizacao::Winsock1_Connect);
    connect(Winsock1, &net::ConnectionTest::failed, this, &Atualizacao::Winsock1_Error);

    gui::setHourglass();
    // A thousand twips above the centre of the screen.
    CentraForm(this, gui::twips(2000));

    const QString estampas = CaminhoEstampas();
    if (sys::fileExists(estampas)) {
        QFile arquivo(sys::findFile(estampas));
        if (arquivo.open(QIODevice::ReadOnly | QIODevice::Text) && QString::fromUtf8(arquivo.readLine()).trimmed().isEmpty()) {
            arquivo.close();
            arquivo.remove();
        }
    }
    ui->lblMensagem->setText(QStringLiteral("Verificando versão atual do sistema."));
    ui->Label1->setText(QStringLiteral("Diretório: ") + sys::programFolder());

    bool numero = false;
    VersaoProgramaLocal = sys::buildSetting("ORVAN_PROGRAM_STAMP").toInt(&numero);
    if (!numero)
        VersaoProgramaLocal = EstampaInicial;
    if (!sys::fileExists(estampas)) {
        try {
            sys::writeFile(estampas, QByteArray::number(EstampaInicial) + '\n' + QByteArray::number(EstampaInicial) + '\n');
        } catch (const std::runtime_error&) {
            // A folder that cannot be written reads as the first release.
        }
    }
    const EstampasLocais locais = LeAtualizacaoTxt(estampas);
    VersaoSaldosLocal = locais.saldos;
    VersaoExtratosLocal = locais.extratos;

    ui->lblMensagem->setText(QStringLiteral("Verificando a conexão com a internet."));
    Winsock1->start(sys::buildSetting("ORVAN_CONNECTION_TEST_HOST"));
}

Atualizacao::~Atualizacao()
{
    delete ui;
}

QString Atualizacao::UrlBase() const
{
    QString raiz = sys::buildSetting("ORVAN_UPDATE_ROOT");
    while (raiz.endsWith(QLatin1Char('/')))
        raiz.chop(1);
    return raiz + QStringLiteral("/AOL/ORVAN/");
}

void Atualizacao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void Atualizacao::Form_Activate()
{
    gui::setTag(ui->Command1, QStringLiteral("S"));
}

void Atualizacao::done(int result)
{
    Timer1->stop();
    Winsock1->close();
    QDialog::done(result);
}

void Atualizacao::Winsock1_Error()
{
    gui::message(QStringLiteral("Seu computador não está conectado a internet ou o servidor da Vek não está "
                                "disponível no momento.\r\nTente novamente mais tarde !!"),
                 gui::Icon::Critical, QStringLiteral("Atenção"), gui::Buttons::Ok, this);
    Winsock1->close();
    ErroDownload = -1;
    close();
}

void Atualizacao::Winsock1_Connect()
{
    gui::setHourglass();
    ui->lblMensagem->setText(QStringLiteral("Conectado."));
    Timer1->start();
    ui->Command1->setEnabled(false);
    ui->lblMensagem->setText(QStringLiteral("Verificando última versão no site ") +
                             QUrl(sys::buildSetting("ORVAN_UPDATE_ROOT")).host());
    repaint();

    QString textos[4];
    const bool lidos = ExecutaNosDados(this, [&] {
        dao::Database banco = dao::Database::OpenDatabase(CaminhoNoDados(ArquivoDados));
        dao::Recordset sistema =
            banco.OpenRecordset(QStringLiteral("Select * From Sistema;"), {}, dao::RecordsetType::Snapshot);
        const char* campos[] = {"Cabecalho1", "Cabecalho2", "Rodape1", "Rodape2"};
        for (int k = 0; k < 4 && !sistema.IsEOF(); ++k)
            textos[k] = sistema.Fields(QString::fromLatin1(campos[k])).toString();
        sistema.Close();
        banco.Close();
    });
    if (!lidos) {
        ErroDownload = -1;
        close();
        return;
    }
    const net::Reply pagina = net::get(QUrl(EnderecoPedido(UrlBase(), textos[0], textos[1], textos[2], textos[3])));
    repaint();
    WebBrowser1_DocumentComplete(pagina.body);
}

void Atualizacao::Timer1_Timer()
{
    const QString texto = ui->Label6->text();
    if (texto == QLatin1String("Aguarde..."))
        ui->Label6->setText(QStringLiteral("Aguarde."));
    else if (texto == QLatin1String("Aguarde."))
        ui->Label6->setText(QStringLiteral("Aguarde.."));
    else if (texto == QLatin1String("Aguarde.."))
        ui->Label6->setText(QStringLiteral("Aguarde..."));
}

void Atualizacao::WebBrowser1_DocumentComplete(const QByteArray& pagina)
{
    if (gui::tag(ui->Command1).isEmpty())
        return;
    const QString cabecalho = net::elementText(pagina, QStringLiteral("Cabecalho")).trimmed();
    const QString dados = net::elementText(pagina, QStringLiteral("Dados")).trimmed();
    Hashes.clear();
    const QString hashes = net::elementText(pagina, QStringLiteral("Hashes"));
    for (const QString& linha : hashes.split(QLatin1Char('\n'))) {
        const QStringList partes = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (partes.size() == 2)
            Hashes.insert(partes[0].toUpper(), partes[1].toLower());
    }

    if (cabecalho == QLatin1String("NADA") || dados == QLatin1String("NADA")) {
        gui::setDefaultPointer();
        ui->lblMensagem->setText(QStringLiteral("Página não disponível no momento."));
        gui::message(QStringLiteral("Página não disponível no momento, tente novamente mais tarde !!"),
                     gui::Icon::Information, QStringLiteral("Atenção"), gui::Buttons::Ok, this);
        Fechar = true;
    } else {
        VerificaVersoes(cabecalho, dados);
        gui::setDefaultPointer();
    }
    repaint();
    emit PaginaTratada();
    if (Fechar)
        close();
}

void Atualizacao::VerificaVersoes(const QString& cabecalho, const QString& dados)
{
    Q_UNUSED(cabecalho);
    const QStringList linhas = dados.split(QLatin1Char('@'));
    // A page without three readable rows stops the check here, without a word.
    if (linhas.size() < 3)
        return;
    const std::optional<int> programa = EstampaServidor(linhas[0]);
    const std::optional<int> saldos = EstampaServidor(linhas[1]);
    const std::optional<int> extratos = EstampaServidor(linhas[2]);
    if (!programa || !saldos || !extratos)
        return;
    const auto necessario = [](int local, int servidor) {
        return local < servidor ? QStringLiteral("1") : QStringLiteral("0");
    };
    VersaoPrograma = necessario(VersaoProgramaLocal, *programa);
    VersaoSaldos = necessario(VersaoSaldosLocal, *saldos);
    VersaoExtratos = necessario(VersaoExtratosLocal, *extratos);
    NovaVersaoSaldos = *saldos;
    NovaVersaoExtratos = *extratos;

    const QString sim = QStringLiteral("1");
    if (VersaoPrograma != sim && VersaoSaldos != sim && VersaoExtratos != sim) {
        ui->lblMensagem->setText(QStringLiteral("O programa já está atualizado."));
        gui::message(QStringLiteral("Atenção: Seu programa já está em dia com as atualizações !"),
                     gui::Icon::Warning, QString(), gui::Buttons::Ok, this);
        Fechar = true;
        return;
    }

    ErroDownload = 0;
    const std::pair<const QString*, const Item*> itens[] = {
        {&VersaoSaldos, &ItemSaldos}, {&VersaoExtratos, &ItemExtratos}, {&VersaoPrograma, &ItemPrograma}};
    for (const auto& [necessidade, item] : itens) {
        if (*necessidade != sim)
            continue;
        ui->lblMensagem->setText(item->status);
        Arquivo = item->baixado;
        repaint();
        if (!BaixaArquivo())
            ErroDownload = -1;
    }
    if (ErroDownload == -1) {
        ui->lblMensagem->setText(QStringLiteral("Página não disponível no momento."));
        gui::message(QStringLiteral("Erro: Houve um problema durante o download, por favor, tente novamente mais "
                                    "tarde !"),
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        return;
    }

    ui->lblMensagem->setText(QStringLiteral("Instalando atualização."));
    repaint();
    if (!InstalaAtualizacao())
        return;
    ui->lblMensagem->setText(QStringLiteral("Atualizado com sucesso."));
    gui::message(QStringLiteral("Parabéns, seu programa foi atualizado com sucesso !"), gui::Icon::Information,
                 QString(), gui::Buttons::Ok, this);
    Fechar = true;
}

bool Atualizacao::BaixaArquivo()
{
    const net::Reply arquivo = net::get(QUrl(UrlBase() + QStringLiteral("Dados/") + Arquivo));
    const net::Reply sonda = net::get(QUrl(UrlBase() + QStringLiteral("quorbalindo.buc")));
    if (!arquivo.ok() || !sonda.error.isEmpty())
        return false;
    // The server's answer for a file it does not have.
    if (arquivo.body == sonda.body)
        return false;

    if (!Hashes.isEmpty()) {
        const QString esperado = Hashes.value(Arquivo.toUpper());
        const QString obtido =
            QString::fromLatin1(QCryptographicHash::hash(arquivo.body, QCryptographicHash::Sha256).toHex());
        if (esperado != obtido)
            return false;
    }
    if (Arquivo.compare(ItemPrograma.baixado, Qt::CaseInsensitive) == 0) {
        if (!sys::isProgramForThisMachine(arquivo.body))
            return false;
    } else {
        try {
            report::parseTemplate(arquivo.body, Arquivo);
        } catch (const report::Error&) {
            return false;
        }
    }
    try {
        sys::writeFile(sys::joinPath(sys::programFolder(), Arquivo), arquivo.body);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

bool Atualizacao::InstalaAtualizacao()
{
    const QString pasta = sys::programFolder();
    const QString sim = QStringLiteral("1");
    try {
        for (const auto& [necessidade, item] : {std::pair{&VersaoSaldos, &ItemSaldos}, {&VersaoExtratos, &ItemExtratos}}) {
            if (*necessidade != sim)
                continue;
            const QString baixado = sys::findFile(sys::joinPath(pasta, item->baixado));
            if (baixado.isEmpty())
                throw std::runtime_error("missing download");
            // A rename: the template is always either the old or the new one.
            sys::replaceFile(baixado, sys::joinPath(pasta, item->instalado));
        }
        sys::writeFile(CaminhoEstampas(), QByteArray::number(NovaVersaoSaldos) + '\n' +
                                              QByteArray::number(NovaVersaoExtratos) + '\n');
        if (VersaoPrograma == sim) {
            gui::message(QStringLiteral("Para que as atualizações sejam concluídas, o programa será reiniciado "
                                        "automaticamente."),
                         gui::Icon::Information, QString(), gui::Buttons::Ok, this);
            const QString update = sys::joinPath(pasta, sys::programFileName(QStringLiteral("Update.exe")));
            if (!sys::startProgram(update, {ui->Label1->text()}))
                throw std::runtime_error("Update not started");
            sys::endProgram(0);
        }
    } catch (const std::runtime_error&) {
        gui::message(QStringLiteral("Erro: Não foi possível substituir o arquivo. Algum usuário pode estar "
                                    "utilizando o programa !"),
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        ErroDownload = -1;
        return false;
    }
    return true;
}
