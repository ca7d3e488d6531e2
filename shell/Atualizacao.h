#pragma once

#include "platform/net/Net.h"

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Ui {
class Atualizacao;
}

class QTimer;

// The bounds of an update: the fetches of the version page, of the program
// and of each template, and the time and memory the check of a downloaded
// template may take to prove that it prints.
struct LimitesAtualizacao {
    net::Limits pagina{60000, 30000, 1 << 20};
    net::Limits arquivo{600000, 30000, 512LL * 1024 * 1024};
    // A template is a short text, as the version page.
    net::Limits modelo{60000, 30000, 1 << 20};
    int consultaModeloMs = 10000;
    // A template prints a few pages: the check needs a small part of this.
    qint64 memoriaModelo = 256LL * 1024 * 1024;
};

// What the server has newer than this workstation: the needed items and the
// server's stamps of the templates.
struct PlanoAtualizacao {
    bool programa = false;
    bool saldos = false;
    bool extratos = false;
    int novaVersaoSaldos = 0;
    int novaVersaoExtratos = 0;
    bool algum() const { return programa || saldos || extratos; }
};

// "Atualização do Sistema": looks on the maker's server for a newer program
// or newer templates of the balances and statement reports, downloads and
// installs them; a new program is put in place by Update after this program
// has ended.
class Atualizacao : public QDialog {
    Q_OBJECT

public:
    explicit Atualizacao(QWidget* parent = nullptr);
    ~Atualizacao() override;

    Ui::Atualizacao* ui;

    void Form_Activate();
    void Winsock1_Connect();
    void Winsock1_Error();
    // The version page has arrived.
    void WebBrowser1_DocumentComplete(const QByteArray& pagina);
    void VerificaVersoes(const QString& cabecalho, const QString& dados);
    bool InstalaAtualizacao();

    int ErroDownload = 0;
    // Tests shorten them.
    LimitesAtualizacao Limites;

signals:
    // The page has been handled (the window may stay open after it).
    void PaginaTratada();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Timer1_Timer();
    void Command1_Click();
    // The status text, painted at once.
    void Andamento(const QString& texto);

    net::ConnectionTest* Winsock1;
    QTimer* Timer1;
    // Stops the fetch under way: Cancelar, Esc or the window's closing.
    net::Cancel* Cancelar;

    int VersaoProgramaLocal = 0;
    int VersaoSaldosLocal = 0;
    int VersaoExtratosLocal = 0;
    // What the server has newer: the needed items and the server's template stamps.
    PlanoAtualizacao Plano;
    // name (upper case) -> SHA-256 in hex (lower case), when the page has them.
    QMap<QString, QString> Hashes;
    bool Fechar = false;
};

// The stamps YYYYMM kept in ATUALIZACAO.TXT: line 1 the balances template,
// line 2 the statement template. A missing or unreadable line reads as 201300.
struct EstampasLocais {
    int saldos;
    int extratos;
};
EstampasLocais LeAtualizacaoTxt(const QString& arquivo);

// The address of the version page for the four texts of the table Sistema,
// each encoded so that no character of it can change the other parameters.
QString EnderecoPedido(const QString& urlBase, const QString& cabecalho1, const QString& cabecalho2,
                       const QString& rodape1, const QString& rodape2);

// A row "MM!YYYY" as the whole number YYYYMM; empty when the row is not one.
std::optional<int> EstampaServidor(const QString& linha);

// The address of the update's folder on the server: the site root of the
// build's settings followed by "/AOL/ORVAN/".
QString UrlBase();

// The plan for the rows of Dados ("MM!YYYY" joined by "@": program, balances
// template, statement template); empty when the rows cannot be read.
std::optional<PlanoAtualizacao> ComparaVersoes(const QString& dados, int versaoPrograma, const EstampasLocais& locais);

// Tells the window the step under way (the status text).
using AndamentoAtualizacao = std::function<void(const QString& status)>;

// Downloads one file of the update (ORVAN.EX_, Saldos.rp_ or Extratos.rp_)
// into the program folder under its name. The answer streams into a
// temporary file there and takes the name only once it proved to be what it
// says: not the server's answer for a missing file (the probe), of the
// SHA-256 the page gave (when it gave any), and a program that this machine
// loads, or a template that the report engine prints with. Returns why it
// failed, empty on success; a failure or a cancel leaves every file as it
// was.
QString BaixaArquivo(const QString& urlBase, const QString& nome, const QMap<QString, QString>& hashes,
                     const LimitesAtualizacao& limites, net::Cancel* cancelar = nullptr);

// Why the downloaded file is not a sound program or template, by its
// download name; empty when it is one. A template is checked apart, by this
// program started with ArgumentoConfereModelo, so that whatever its query
// does, the check ends after limites.consultaModeloMs or at once on a
// cancel, takes at most limites.memoriaModelo, and this program runs on;
// meanwhile the program's events go on.
QString VerificaBaixado(const QString& caminho, const QString& nome, const LimitesAtualizacao& limites = {},
                        net::Cancel* cancelar = nullptr);

// The first argument with which this program checks a downloaded template
// and ends: ArgumentoConfereModelo, the template file, its download name,
// the database its query runs on.
inline constexpr char ArgumentoConfereModelo[] = "--confere-modelo";
// The check itself, in the program so started: writes why the template does
// not print on its standard output and returns 1, or returns 0 when it
// prints.
int ConfereModeloApartado(int argc, char** argv);
// The program VerificaBaixado starts for the check: this one, unless a test
// names the built program.
void DefineProgramaConferencia(const QString& programa);

// Downloads what the plan needs, in the order balances template, statement
// template, program, telling each step. Returns one line per failed item
// ("item: cause"); a failed item does not stop the next. On a cancel it
// stops at once and removes what it downloaded.
QStringList BaixaAtualizacao(const PlanoAtualizacao& plano, const QString& urlBase,
                             const QMap<QString, QString>& hashes, const LimitesAtualizacao& limites,
                             net::Cancel* cancelar, const AndamentoAtualizacao& andamento);

// Puts the downloaded templates in place and writes the server's stamps in
// ATUALIZACAO.TXT. Throws std::runtime_error with the cause; a template
// already put in place stays.
void InstalaModelos(const PlanoAtualizacao& plano);
