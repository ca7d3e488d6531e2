#pragma once

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QString>

#include <optional>

namespace Ui {
class Atualizacao;
}

namespace net {
class ConnectionTest;
}

class QTimer;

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
    // Downloads Arquivo into the program folder; false when it failed.
    bool BaixaArquivo();
    bool InstalaAtualizacao();

    int ErroDownload = 0;

signals:
    // The page has been handled (the window may stay open after it).
    void PaginaTratada();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString UrlBase() const;
    void Timer1_Timer();

    net::ConnectionTest* Winsock1;
    QTimer* Timer1;

    int VersaoProgramaLocal = 0;
    int VersaoSaldosLocal = 0;
    int VersaoExtratosLocal = 0;
    QString VersaoPrograma = QStringLiteral("0");
    QString VersaoSaldos = QStringLiteral("0");
    QString VersaoExtratos = QStringLiteral("0");
    int NovaVersaoSaldos = 0;
    int NovaVersaoExtratos = 0;
    QString Arquivo;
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
