/*
 * Checks a server for a newer program or newer templates of two reports, then downloads, verifies
 * and installs them. The constructor reads the local stamps and starts a connection test. On
 * connect, Winsock1_Connect fetches the version page using four texts from the table Sistema, and
 * WebBrowser1_DocumentComplete reads its Dados and Hashes sections. ComparaVersoes turns these
 * into a plan. BaixaAtualizacao fetches each needed file through BaixaArquivo, which checks each
 * one: a template is checked in a child process started with ArgumentoConfereModelo.
 * InstalaAtualizacao then renames the templates into place and, for a new program, starts the
 * Update program and ends this one. Cancelar, shared by every fetch and check, is requested by
 * done, so closing the window stops whatever is under way.
 */
#include "shell/Atualizacao.h"

#include "platform/dao/Dao.h"
#include "platform/net/Net.h"
#include "platform/report/Report.h"
#include "platform/sys/NumberText.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "ui_Atualizacao.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

const QString ArquivoEstampas = QStringLiteral("ATUALIZACAO.TXT");
// Stands in for any stamp that is missing or not a number, for the program's stamp as well, and is
// the value a new ATUALIZACAO.TXT starts with.
constexpr int EstampaInicial = 201300;

// What the server offers, in the order of the rows of Dados, and where each
// download goes.
struct Item {
    QString baixado;     // download name, saved under it in the program folder
    QString status;      // status text while downloading
    QString instalado;   // the file it replaces
    QString nome;        // what it is, for the user
};
// The program item leaves instalado empty because InstalaModelos handles only the two templates;
// the downloaded program is handed to the Update program started by InstalaAtualizacao.
const Item ItemPrograma{QStringLiteral("ORVAN.EX_"), QStringLiteral("Baixando: Nova Versão do Programa."), {},
                        QStringLiteral("Nova Versão do Programa")};
const Item ItemSaldos{QStringLiteral("Saldos.rp_"), QStringLiteral("Baixando: Relatório de Saldos"),
                      QStringLiteral("Saldos.rpt"), QStringLiteral("Relatório de Saldos")};
const Item ItemExtratos{QStringLiteral("Extratos.rp_"), QStringLiteral("Baixando: Relatório Extrato Informativo"),
                        QStringLiteral("Extrato.rpt"), QStringLiteral("Relatório Extrato Informativo")};

QString CaminhoEstampas()
{
    return sys::joinPath(sys::programFolder(), ArquivoEstampas);
}

// Returns the stamp on line indice, or EstampaInicial when the line is absent or not a number. For
// example, " 201905 " gives 201905, while "abc" or a third line of a two-line file gives 201300.
int LinhaEstampa(const QStringList& linhas, int indice)
{
    bool numero = false;
    const int valor = indice < linhas.size() ? linhas[indice].trimmed().toInt(&numero) : 0;
    return numero ? valor : EstampaInicial;
}

}  // namespace

// A file that cannot be opened leaves linhas empty, so both stamps fall back to EstampaInicial.
EstampasLocais LeAtualizacaoTxt(const QString& arquivo)
{
    QFile entrada(sys::findFile(arquivo));
    QStringList linhas;
    if (entrada.open(QIODevice::ReadOnly | QIODevice::Text))
        linhas = QString::fromUtf8(entrada.readAll()).split(QLatin1Char('\n'));
    return {LinhaEstampa(linhas, 0), LinhaEstampa(linhas, 1)};
}

// Builds the query with the parameters in the order Rod2, Rod1, Cab2, Cab1, then the fixed ORIGEM,
// E and SQL. Each text is percent-encoded, so a footer "A&B=C" goes out as "A%26B%3DC" and cannot
// add a parameter.
QString EnderecoPedido(const QString& urlBase, const QString& cabecalho1, const QString& cabecalho2,
                       const QString& rodape1, const QString& rodape2)
{
    const auto valor = [](const QString& texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); };
    return urlBase + QStringLiteral("orvanupdate.asp?Rod2=") + valor(rodape2) + QStringLiteral("&Rod1=") +
           valor(rodape1) + QStringLiteral("&Cab2=") + valor(cabecalho2) + QStringLiteral("&Cab1=") +
           valor(cabecalho1) + QStringLiteral("&ORIGEM=VEK&E=&SQL=") +
           valor(QStringLiteral("Select MES, ANO from TABELA_COR order by ID;"));
}

// The pattern needs two digits at the start and four at the end, with anything between. "05!2019"
// becomes right(4)+left(2) = "201905", which gives 201905. "052019" also matches. The month is not
// range-checked.
std::optional<int> EstampaServidor(const QString& linha)
{
    static const QRegularExpression forma(QStringLiteral("^\\d\\d.*\\d\\d\\d\\d$"));
    const QString texto = linha.trimmed();
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    return (texto.right(4) + texto.left(2)).toInt();
}

// Trailing slashes are chopped first, so a root given with or without a final "/" yields the same
// folder address.
QString UrlBase()
{
    QString raiz = sys::buildSetting("ORVAN_UPDATE_ROOT");
    while (raiz.endsWith(QLatin1Char('/')))
        raiz.chop(1);
    return raiz + QStringLiteral("/AOL/ORVAN/");
}

// Needs at least three "@"-separated rows; rows past the third are ignored. If any of the three
// rows is unreadable, no plan is returned. An item is needed only when the local stamp is strictly
// lower: a local 201905 against a server "06!2019" (201906) sets saldos, while an equal stamp does
// not. Both server template stamps are stored whatever the flags are.
std::optional<PlanoAtualizacao> ComparaVersoes(const QString& dados, int versaoPrograma, const EstampasLocais& locais)
{
    const QStringList linhas = dados.split(QLatin1Char('@'));
    if (linhas.size() < 3)
        return std::nullopt;
    const std::optional<int> programa = EstampaServidor(linhas[0]);
    const std::optional<int> saldos = EstampaServidor(linhas[1]);
    const std::optional<int> extratos = EstampaServidor(linhas[2]);
    if (!programa || !saldos || !extratos)
        return std::nullopt;
    PlanoAtualizacao plano;
    plano.programa = versaoPrograma < *programa;
    plano.saldos = locais.saldos < *saldos;
    plano.extratos = locais.extratos < *extratos;
    plano.novaVersaoSaldos = *saldos;
    plano.novaVersaoExtratos = *extratos;
    return plano;
}

namespace {

// A new file of a name of its own in the program folder, gone when dropped
// unless it took its name (Manter). Closing it closes it for good, so that
// a program in it can be loaded.
class ArquivoTemporario {
public:
    // Makes up to 20 attempts at a hidden name ".nome.xxxxxxxx" with a random eight-hex-digit
    // suffix. NewOnly refuses an existing name, so a collision just tries again. After 20 failures
    // the file stays closed and Falha reports the last error.
    explicit ArquivoTemporario(const QString& nome)
    {
        for (int tentativa = 0; tentativa < 20 && !Arquivo.isOpen(); ++tentativa) {
            Arquivo.setFileName(sys::joinPath(sys::programFolder(), QStringLiteral(".%1.%2").arg(nome).arg(
                                                                        QRandomGenerator::global()->generate(), 8, 16,
                                                                        QLatin1Char('0'))));
            Arquivo.open(QIODevice::ReadWrite | QIODevice::NewOnly);
        }
    }
    // The file is closed before it is removed. Removal is skipped only after Manter, which
    // BaixaArquivo calls once replaceFile has put the file under its final name.
    ~ArquivoTemporario()
    {
        Arquivo.close();
        if (!Mantido)
            QFile::remove(Arquivo.fileName());
    }
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;

    // Why it could not be made; empty when it was.
    QString Falha() const
    {
        return Arquivo.isOpen() ? QString()
                                : QStringLiteral("não foi possível criar um arquivo na pasta do programa: %1")
                                      .arg(Arquivo.errorString());
    }
    void Manter() { Mantido = true; }

    // Public so that the download and the probe can stream straight into it.
    QFile Arquivo;

private:
    bool Mantido = false;
};

// Case-insensitive, so "orvan.ex_" also counts. The result chooses both the size limits and the
// kind of check a download gets.
bool EhPrograma(const QString& nome)
{
    return nome.compare(ItemPrograma.baixado, Qt::CaseInsensitive) == 0;
}

const QString NaoImprime = QStringLiteral("não é um modelo de relatório que o programa imprime: ");
const QString NaoConferido = QStringLiteral("não foi possível conferir o modelo de relatório: ");

// A function-local static, empty until DefineProgramaConferencia sets it.
QString& ProgramaConferenciaTeste()
{
    static QString programa;
    return programa;
}

// An empty override means the checking child is this same executable.
QString ProgramaConferencia()
{
    return ProgramaConferenciaTeste().isEmpty() ? QCoreApplication::applicationFilePath() : ProgramaConferenciaTeste();
}

}  // namespace

// A program is judged by sys::checkProgram alone. A template is opened by a child process given
// the template, its name and the working-model database, bounded in time and memory. The cancel
// predicate tolerates a null cancelar. Exit 0 means the template prints. Exit 1 with output passes
// on the child's own reason. Any other code is reported by number. A timeout of 10000 ms is shown
// as seconds, "10".
QString VerificaBaixado(const QString& caminho, const QString& nome, const LimitesAtualizacao& limites,
                        net::Cancel* cancelar)
{
    if (EhPrograma(nome)) {
        const QString defeito = sys::checkProgram(caminho);
        return defeito.isEmpty() ? QString() : QStringLiteral("não é um programa completo para este computador: ") + defeito;
    }
    const sys::BoundedRun conferencia =
        sys::runBounded(ProgramaConferencia(),
                        {QString::fromLatin1(ArgumentoConfereModelo), caminho, nome,
                         CaminhoNoDados(ArquivoModeloTrabalho)},
                        limites.consultaModeloMs, limites.memoriaModelo,
                        [cancelar] { return cancelar && cancelar->isRequested(); });
    switch (conferencia.end) {
    case sys::BoundedRun::End::Exited:
        if (conferencia.status == 0)
            return {};
        if (conferencia.status == 1 && !conferencia.output.isEmpty())
            return QString::fromUtf8(conferencia.output);
        return QStringLiteral("a conferência do modelo de relatório terminou com o código de erro %1")
            .arg(conferencia.status);
    case sys::BoundedRun::End::TimedOut:
        return NaoImprime + QStringLiteral("A consulta do modelo de relatório %1 foi interrompida: ela não terminou "
                                           "em %2 s.")
                                .arg(nome, sys::plainNumber(limites.consultaModeloMs / 1000.0));
    case sys::BoundedRun::End::Stopped:
        return QStringLiteral("cancelada");
    case sys::BoundedRun::End::Crashed:
        return NaoImprime + QStringLiteral("a conferência do modelo foi interrompida: ") + conferencia.cause;
    // A child that never started falls through to the NaoConferido message after the switch.
    case sys::BoundedRun::End::NotStarted:
        break;
    }
    return NaoConferido + conferencia.cause;
}

// Expects exactly five arguments: the executable, the flag, the template file, its download name
// and the database. Each failure is written raw to standard output and flushed, so the parent
// reads it before this process exits with 1.
int ConfereModeloApartado(int argc, char** argv)
{
    // Never a window on the user's screen; fonts are all the layout needs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);
    const QStringList argumentos = aplicacao.arguments();
    QString falha;
    // The file is built before the count check, but value() gives an empty name for a missing
    // argument, and the count is tested first.
    QFile arquivo(argumentos.value(2));
    if (argumentos.size() != 5) {
        falha = QStringLiteral("a conferência foi chamada sem o modelo, seu nome e o banco de dados");
    } else if (!arquivo.open(QIODevice::ReadOnly)) {
        falha = QStringLiteral("não foi possível ler o arquivo recebido: %1").arg(arquivo.errorString());
    } else {
        try {
            report::checkTemplate(arquivo.readAll(), argumentos[3], argumentos[4]);
        } catch (const report::Error& erro) {
            falha = NaoImprime + erro.message();
        } catch (const dao::DaoError& erro) {
            falha = NaoConferido + erro.message();
        } catch (const std::bad_alloc&) {
            falha = NaoImprime + QStringLiteral("a conferência passou do limite de memória.");
        } catch (const std::exception& erro) {
            falha = QString::fromUtf8(erro.what());
        }
    }
    if (falha.isEmpty())
        return 0;
    const QByteArray texto = falha.toUtf8();
    std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
    std::fflush(stdout);
    return 1;
}

void DefineProgramaConferencia(const QString& programa)
{
    ProgramaConferenciaTeste() = programa;
}

// Each early return leaves the temporary file to its destructor, so the installed file changes
// only at replaceFile.
QString BaixaArquivo(const QString& urlBase, const QString& nome, const QMap<QString, QString>& hashes,
                     const LimitesAtualizacao& limites, net::Cancel* cancelar)
{
    ArquivoTemporario recebido(nome);
    if (!recebido.Falha().isEmpty())
        return recebido.Falha();
    QFile& arquivo = recebido.Arquivo;
    // The program gets the larger arquivo limits; templates get the modelo limits.
    const net::Limits& limite = EhPrograma(nome) ? limites.arquivo : limites.modelo;
    const net::Reply resposta = net::fetch(QUrl(urlBase + QStringLiteral("Dados/") + nome), arquivo, limite, cancelar);
    if (!resposta.ok())
        return resposta.failure();
    // The data is flushed before the probe compares file contents and before the hash reads the
    // file back.
    if (!arquivo.flush())
        return QStringLiteral("não foi possível gravar o arquivo recebido: %1").arg(sys::writeErrorText(arquivo));

    // The server's answer for a file it does not have; one longer than the
    // file cannot be the same.
    {
        // Fetches a name the server should not have, capped at the size of the real answer. If
        // that answer runs past the cap, it is longer and so differs, and the comparison is
        // skipped. For example, with a 1,000-byte download, a 300-byte missing-file page gets
        // through but does not match. The probe file is removed at the end of this block.
        ArquivoTemporario sonda(nome);
        if (!sonda.Falha().isEmpty())
            return sonda.Falha();
        net::Limits limiteSonda = limite;
        limiteSonda.maxBytes = resposta.size;
        const net::Reply outra =
            net::fetch(QUrl(urlBase + QStringLiteral("quorbalindo.buc")), sonda.Arquivo, limiteSonda, cancelar);
        if (!outra.tooLarge) {
            if (!outra.error.isEmpty())
                return QStringLiteral("a consulta de arquivo inexistente falhou: ") + outra.error;
            if (!sonda.Arquivo.flush() || sys::sameContent(arquivo.fileName(), sonda.Arquivo.fileName()))
                return QStringLiteral("o arquivo não existe no servidor");
        }
    }

    // An empty map skips this check. Otherwise a name missing from the map yields an empty string,
    // which never equals a digest, so the file fails.
    if (!hashes.isEmpty()) {
        QCryptographicHash soma(QCryptographicHash::Sha256);
        if (!arquivo.seek(0) || !soma.addData(&arquivo))
            return QStringLiteral("não foi possível ler o arquivo recebido: %1").arg(arquivo.errorString());
        // Keys are upper case and digests lower-case hex, the same forms
        // WebBrowser1_DocumentComplete stores.
        if (hashes.value(nome.toUpper()) != QString::fromLatin1(soma.result().toHex()))
            return QStringLiteral("o conteúdo difere do publicado no site (SHA-256)");
    }
    // Makes the program executable before it is checked and before the Update program runs it.
    if (EhPrograma(nome)) {
        arquivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    // Closing first lets the check load the program or let the child read the template.
    arquivo.close();
    const QString falha = VerificaBaixado(arquivo.fileName(), nome, limites, cancelar);
    if (!falha.isEmpty())
        return falha;
    try {
        // A failure here returns the exception text, and the temporary file is then removed
        // because Manter has not run.
        sys::replaceFile(arquivo.fileName(), sys::joinPath(sys::programFolder(), nome));
    } catch (const std::runtime_error& erro) {
        return QString::fromUtf8(erro.what());
    }
    recebido.Manter();
    return {};
}

// The array fixes the order as balances template, statement template, program. Cancel is checked
// after every file. On a cancel, only files finished earlier in this call are deleted; the current
// one never took its name.
QStringList BaixaAtualizacao(const PlanoAtualizacao& plano, const QString& urlBase,
                             const QMap<QString, QString>& hashes, const LimitesAtualizacao& limites,
                             net::Cancel* cancelar, const AndamentoAtualizacao& andamento)
{
    const std::pair<bool, const Item*> itens[] = {
        {plano.saldos, &ItemSaldos}, {plano.extratos, &ItemExtratos}, {plano.programa, &ItemPrograma}};
    QStringList falhas;
    QStringList baixados;
    for (const auto& [necessario, item] : itens) {
        if (!necessario)
            continue;
        andamento(item->status);
        const QString falha = BaixaArquivo(urlBase, item->baixado, hashes, limites, cancelar);
        if (cancelar && cancelar->isRequested()) {
            for (const QString& baixado : baixados)
                QFile::remove(sys::findFile(sys::joinPath(sys::programFolder(), baixado)));
            return {QStringLiteral("cancelado")};
        }
        if (falha.isEmpty())
            baixados << item->baixado;
        else
            falhas << item->nome + QStringLiteral(": ") + falha;
    }
    return falhas;
}

// A missing download throws before the stamps are written, so the old stamps remain and a later
// run fetches that template again.
void InstalaModelos(const PlanoAtualizacao& plano)
{
    const QString pasta = sys::programFolder();
    // Only the two templates are handled here.
    for (const auto& [necessario, item] : {std::pair{plano.saldos, &ItemSaldos}, {plano.extratos, &ItemExtratos}}) {
        if (!necessario)
            continue;
        const QString baixado = sys::findFile(sys::joinPath(pasta, item->baixado));
        if (baixado.isEmpty())
            throw std::runtime_error(QStringLiteral("o arquivo %1 não está na pasta do programa").arg(item->baixado).toStdString());
        // A rename: the template is always either the old or the new one.
        sys::replaceFile(baixado, sys::joinPath(pasta, item->instalado));
    }
    // Writes the server's two stamps, including the one for a template that was not needed this
    // time.
    sys::writeFile(CaminhoEstampas(), QByteArray::number(plano.novaVersaoSaldos) + '\n' +
                                          QByteArray::number(plano.novaVersaoExtratos) + '\n');
}

Atualizacao::Atualizacao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Atualizacao)
    , Winsock1(new net::ConnectionTest(this))
    , Timer1(new QTimer(this))
    , Cancelar(new net::Cancel(this))
{
    ui->setupUi(this);
    // Freezes the window at the size setupUi gave it.
    setFixedSize(size());
    connect(ui->Command1, &QPushButton::clicked, this, &Atualizacao::Command1_Click);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Atualizacao::Timer1_Timer);
    connect(Winsock1, &net::ConnectionTest::connected, this, &Atualizacao::Winsock1_Connect);
    connect(Winsock1, &net::ConnectionTest::failed, this, &Atualizacao::Winsock1_Error);

    gui::setHourglass();
    // A thousand twips above the centre of the screen.
    CentraForm(this, gui::twips(2000));

    // An existing stamp file whose first line is blank is deleted here, so the check below writes
    // it afresh with the initial stamps.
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
    // The program's own stamp comes from the build settings, with the same fallback as the
    // templates.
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
    // Read back even when writing failed; an unreadable file then gives the initial stamps.
    const EstampasLocais locais = LeAtualizacaoTxt(estampas);
    VersaoSaldosLocal = locais.saldos;
    VersaoExtratosLocal = locais.extratos;

    ui->lblMensagem->setText(QStringLiteral("Verificando a conexão com a internet."));
    // The outcome arrives later as connected or failed, handled by Winsock1_Connect or
    // Winsock1_Error.
    Winsock1->start(sys::buildSetting("ORVAN_CONNECTION_TEST_HOST"));
}

Atualizacao::~Atualizacao()
{
    delete ui;
}

void Atualizacao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs Form_Activate, which marks Command1 with "S"; a page handled before this mark is
    // ignored.
    Form_Activate();
}

void Atualizacao::Form_Activate()
{
    gui::setTag(ui->Command1, QStringLiteral("S"));
}

// Every way of closing goes through here. The cancel is requested first, so a fetch or template
// check under way ends, and then the timer and connection test stop.
void Atualizacao::done(int result)
{
    Cancelar->request();
    Timer1->stop();
    Winsock1->close();
    QDialog::done(result);
}

void Atualizacao::Command1_Click()
{
    close();
}

// repaint paints the text at once, because the caller goes straight on to a fetch before
// returning.
void Atualizacao::Andamento(const QString& texto)
{
    ui->lblMensagem->setText(texto);
    repaint();
}

// ErroDownload -1 records the failure before the window closes.
void Atualizacao::Winsock1_Error()
{
    gui::message(QStringLiteral("Seu computador não está conectado a internet ou o servidor da Vek não está "
                                "disponível no momento.\r\nTente novamente mais tarde !!"),
                 gui::Icon::Critical, QStringLiteral("Atenção"), gui::Buttons::Ok, this);
    Winsock1->close();
    ErroDownload = -1;
    close();
}

// The timer starts the "Aguarde" animation. Only the host part of the update root is shown to the
// user.
void Atualizacao::Winsock1_Connect()
{
    gui::setHourglass();
    ui->lblMensagem->setText(QStringLiteral("Conectado."));
    Timer1->start();
    const QString site = QUrl(sys::buildSetting("ORVAN_UPDATE_ROOT")).host();
    Andamento(QStringLiteral("Verificando última versão no site ") + site);

    QString textos[4];
    // Reads the four texts from the current row of Sistema. An empty table leaves them empty. A
    // false result closes the window.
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
    const net::Reply pagina =
        net::get(QUrl(EnderecoPedido(UrlBase(), textos[0], textos[1], textos[2], textos[3])), Limites.pagina, Cancelar);
    // A cancel means the window is closing, so nothing more is shown.
    if (Cancelar->isRequested())
        return;
    // PaginaTratada is still emitted, but the window stays open for the user to close.
    if (!pagina.ok()) {
        // No page came: the check cannot go on, and the window can be closed.
        Timer1->stop();
        gui::setDefaultPointer();
        ui->lblMensagem->setText(QStringLiteral("Página não disponível no momento."));
        gui::message(QStringLiteral("Não foi possível acessar o site %1: %2.\r\nTente novamente mais tarde !!")
                         .arg(site, pagina.failure()),
                     gui::Icon::Critical, QStringLiteral("Atenção"), gui::Buttons::Ok, this);
        ErroDownload = -1;
        emit PaginaTratada();
        return;
    }
    repaint();
    WebBrowser1_DocumentComplete(pagina.body);
}

// Cycles "Aguarde..." to "Aguarde." to "Aguarde.." and back. Any other text is left alone, so the
// animation runs only once Label6 holds one of the three.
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

// Ignores a page that arrives before Form_Activate has tagged Command1.
void Atualizacao::WebBrowser1_DocumentComplete(const QByteArray& pagina)
{
    if (gui::tag(ui->Command1).isEmpty())
        return;
    const QString cabecalho = net::elementText(pagina, QStringLiteral("Cabecalho")).trimmed();
    const QString dados = net::elementText(pagina, QStringLiteral("Dados")).trimmed();
    Hashes.clear();
    const QString hashes = net::elementText(pagina, QStringLiteral("Hashes"));
    // Keeps only lines with exactly two words: "saldos.rp_ ABC" becomes key "SALDOS.RP_" with
    // value "abc". Other lines are dropped.
    for (const QString& linha : hashes.split(QLatin1Char('\n'))) {
        const QStringList partes = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (partes.size() == 2)
            Hashes.insert(partes[0].toUpper(), partes[1].toLower());
    }

    // "NADA" in either section means the server has nothing to offer. The user is told, and the
    // window closes after PaginaTratada.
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

// Closes the window itself only when the program is already up to date or the install succeeds. A
// download failure leaves it open with the list of causes.
void Atualizacao::VerificaVersoes(const QString& cabecalho, const QString& dados)
{
    Q_UNUSED(cabecalho);
    // A page without three readable rows stops the check here, without a word.
    const std::optional<PlanoAtualizacao> lido =
        ComparaVersoes(dados, VersaoProgramaLocal, {VersaoSaldosLocal, VersaoExtratosLocal});
    if (!lido)
        return;
    Plano = *lido;

    if (!Plano.algum()) {
        ui->lblMensagem->setText(QStringLiteral("O programa já está atualizado."));
        gui::message(QStringLiteral("Atenção: Seu programa já está em dia com as atualizações !"),
                     gui::Icon::Warning, QString(), gui::Buttons::Ok, this);
        Fechar = true;
        return;
    }

    // Resets the error mark before the downloads, so only this attempt's outcome counts.
    ErroDownload = 0;
    const QStringList falhas = BaixaAtualizacao(Plano, UrlBase(), Hashes, Limites, Cancelar,
                                                [this](const QString& status) { Andamento(status); });
    if (Cancelar->isRequested())
        return;
    if (!falhas.isEmpty()) {
        ErroDownload = -1;
        ui->lblMensagem->setText(QStringLiteral("Página não disponível no momento."));
        gui::message(QStringLiteral("Erro: Houve um problema durante o download, por favor, tente novamente mais "
                                    "tarde !\n\n") +
                         falhas.join(QLatin1Char('\n')),
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        return;
    }

    Andamento(QStringLiteral("Instalando atualização."));
    if (!InstalaAtualizacao())
        return;
    ui->lblMensagem->setText(QStringLiteral("Atualizado com sucesso."));
    gui::message(QStringLiteral("Parabéns, seu programa foi atualizado com sucesso !"), gui::Icon::Information,
                 QString(), gui::Buttons::Ok, this);
    Fechar = true;
}

// Templates are installed before the program restart, so they are in place even when the program
// is being replaced. The Update program gets the whole Label1 text, prefix included, as its
// argument. Any std::runtime_error, from InstalaModelos or from a failed start, sets ErroDownload
// to -1 and returns false.
bool Atualizacao::InstalaAtualizacao()
{
    try {
        InstalaModelos(Plano);
        if (Plano.programa) {
            gui::message(QStringLiteral("Para que as atualizações sejam concluídas, o programa será reiniciado "
                                        "automaticamente."),
                         gui::Icon::Information, QString(), gui::Buttons::Ok, this);
            const QString update =
                sys::joinPath(sys::programFolder(), sys::programFileName(QStringLiteral("Update.exe")));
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
