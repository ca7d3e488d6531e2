// The online update against a web server on 127.0.0.1 laid out as the
// README says: the version page, the downloads and the probe's absence.
#include "platform/dao/Dao.h"
#include "platform/net/Net.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "shell/Atualizacao.h"
#include "shell/Module1.h"
#include "tests/support/HttpServer.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Programs.h"
#include "tests/support/RawHttpServer.h"
#include "ui_Atualizacao.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::HttpServer;
using testing_support::ProgramFolder;
using testing_support::RawHttpServer;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing file and an
// empty one compare equal in the checks below.
QByteArray conteudo(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two templates the report engine reads, other than the installed ones.
QByteArray novoSaldos()
{
    return conteudo(QStringLiteral(ORVAN_FIXTURE_DIR "/Extrato.rpt"));
}
QByteArray novoExtrato()
{
    return conteudo(QStringLiteral(ORVAN_FIXTURE_DIR "/Saldos.rpt"));
}
// A template the engine reads whose query adds the rows of select to its own.
QByteArray modeloComConsulta(const QByteArray& select)
{
    // If the marked text is absent, replace leaves the template unchanged and no rows are added.
    QByteArray modelo = novoSaldos();
    // UNION ALL puts the rows of select after the rows the template reads from Temporario.
    modelo.replace("FROM Temporario ORDER BY rowid", "FROM Temporario UNION ALL " + select);
    return modelo;
}
// Numbers from 1 on, without end.
const QByteArray semFim = "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n)";
// Its query never ends, and returns no row on its way.
QByteArray modeloSemFim()
{
    // The filter i < 0 is applied outside the recursive part, so it does not stop the counting:
    // the engine keeps making numbers and drops every one.
    return modeloComConsulta("SELECT '', '', i FROM " + semFim + " WHERE i < 0");
}
// A whole program of this machine.
QByteArray novoPrograma()
{
    return testing_support::wholeProgram();
}

// A program folder with the two templates, the update pointed at a server
// of the test, and the starts of programs recorded instead of made.
template <class Servidor>
class AtualizacaoComServidor : public ::testing::Test {
protected:
    // SetUp and TearDown change process-wide state (environment, handlers, CaminhoDados), so each
    // test gets a fresh copy and leaves none behind.
    void SetUp() override
    {
        ProgramFolder::copyFromBuild(QStringLiteral("Saldos.rpt"), program.path());
        ProgramFolder::copyFromBuild(QStringLiteral("Extrato.rpt"), program.path());
        CaminhoDados = program.path();
        // Points both the update root and the connection test at this test's local server and its
        // port.
        qputenv("ORVAN_UPDATE_ROOT", server.root().toUtf8());
        qputenv("ORVAN_CONNECTION_TEST_HOST", QStringLiteral("127.0.0.1:%1").arg(server.port()).toUtf8());
        // Fixes the running program's own stamp at 201300; a page whose first field is later than
        // this triggers a program download, and UpToDate raises it to 201405.
        qputenv("ORVAN_PROGRAM_STAMP", "201300");
        // Each start is recorded as "program | arg1|arg2" and reported as successful, so no
        // process starts and tests compare the list instead.
        sys::setStartProgramHandler([this](const QString& programa, const QStringList& argumentos) {
            iniciados << programa + " | " + argumentos.join('|');
            return true;
        });
        DefineProgramaConferencia(QStringLiteral(ORVAN_PROGRAM_FILE));
    }
    void TearDown() override
    {
        // Clears with an empty name what SetUp set with DefineProgramaConferencia.
        DefineProgramaConferencia({});
        sys::setStartProgramHandler({});
        // gtest runs every test in one process, so variables left set would carry into later
        // tests.
        for (const char* name : {"ORVAN_UPDATE_ROOT", "ORVAN_CONNECTION_TEST_HOST", "ORVAN_PROGRAM_STAMP"})
            qunsetenv(name);
        CaminhoDados.clear();
    }

    // dados goes into the Dados cell as three "MM!YYYY" fields joined by '@': the program, Saldos
    // and Extratos in that order, as the tests' resulting ATUALIZACAO.TXT shows. mais is placed
    // after the table, e.g. a Hashes block.
    void pagina(const QString& dados, const QString& mais = QString(), const QString& cabecalho = "Vek")
    {
        server.answer("/AOL/ORVAN/orvanupdate.asp",
                      ("<html><body><p id=\"Cabecalho\">" + cabecalho + "</p><table><tr><td id=\"Dados\">" + dados +
                       "</td></tr></table>" + mais + "</body></html>")
                          .toUtf8());
    }
    // The local stamps file holds one stamp per line, Saldos first, then Extratos.
    void estampas(const QByteArray& texto) { ProgramFolder::writeFile(program.file("ATUALIZACAO.TXT"), texto); }

    // Shows the window and runs it until it closed or handled the page.
    bool roda(Atualizacao& janela)
    {
        // True only when the window's finished signal came; PaginaTratada or the 60 s timer end
        // the loop with false.
        bool fechou = false;
        QEventLoop loop;
        // Connected before open() so a window that finishes at once is not missed.
        QObject::connect(&janela, &QDialog::finished, &loop, [&] { fechou = true; loop.quit(); });
        QObject::connect(&janela, &Atualizacao::PaginaTratada, &loop, &QEventLoop::quit);
        // Bounds a hung case to a minute instead of blocking the whole run.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        janela.open();
        loop.exec();
        return fechou;
    }

    ProgramFolder program;
    Servidor server;
    gui::Script script;
    QStringList iniciados;
};

class AtualizacaoTest : public AtualizacaoComServidor<HttpServer> {
protected:
    void oferece(const QString& nome, const QByteArray& bytes, int status = 200)
    {
        // Files are fetched under /AOL/ORVAN/Dados/, apart from the version page.
        server.answer("/AOL/ORVAN/Dados/" + nome, bytes, status);
    }
    int downloads() const
    {
        // Counts requests under /Dados/, i.e. file fetches, leaving out the version page.
        int n = 0;
        for (const auto& request : server.requests())
            n += request.path.find("/Dados/") != std::string::npos;
        return n;
    }

};

TEST_F(AtualizacaoTest, NothingForTheRequest)
{
    // The heading and the data cell both say NADA.
    pagina("NADA", QString(), "NADA");
    Atualizacao janela;
    EXPECT_TRUE(roda(janela));
    EXPECT_EQ(script.texts(), QStringList{"Página não disponível no momento, tente novamente mais tarde !!"});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(janela.ui->lblMensagem->text(), QStringLiteral("Página não disponível no momento."));
    EXPECT_EQ(downloads(), 0);
    // Made on the way with the first release twice.
    EXPECT_EQ(conteudo(program.file("ATUALIZACAO.TXT")), QByteArray("201300\n201300\n"));
}

TEST_F(AtualizacaoTest, UpToDate)
{
    // Program 05!2014 equals the stamp 201405, and the page's 05!2014 and 06!2014 equal the local
    // stamps, so nothing is newer and nothing is fetched.
    qputenv("ORVAN_PROGRAM_STAMP", "201405");
    estampas("201405\n201406\n");
    pagina("05!2014@05!2014@06!2014");
    Atualizacao janela;
    EXPECT_TRUE(roda(janela));
    EXPECT_EQ(script.texts(), QStringList{"Atenção: Seu programa já está em dia com as atualizações !"});
    EXPECT_EQ(janela.ui->lblMensagem->text(), QStringLiteral("O programa já está atualizado."));
    EXPECT_EQ(downloads(), 0);
}

TEST_F(AtualizacaoTest, NewerTemplatesAreInstalled)
{
    {
        // The block ends the database handle's life before the window runs.
        dao::Database dados = dao::Database::OpenDatabase(program.file("DADOS32.MDB"));
        // Values with &, #, = and a comma, plus a Null, checked below as request parameters that
        // must arrive unaltered.
        dados.Execute("Update Sistema Set Cabecalho1 = ?, Cabecalho2 = Null, Rodape1 = ?, Rodape2 = ?;",
                      {"Padaria & Cia #1", "a=b&E=x", "Rua 7, nº 10"});
    }
    const auto sha = [](const QByteArray& bytes) {
        // Hex digest of SHA-256, lowercase as toHex gives it.
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    // The names differ in case from the files offered and one digest is uppercase; the update is
    // still expected to succeed, so neither name nor digest case matters.
    pagina("12!2012@03!2014@04!2014", "<pre id=\"Hashes\">SALDOS.RP_ " + sha(novoSaldos()) + "\nExtratos.rp_ " +
                                          sha(novoExtrato()).toUpper() + "\n</pre>");
    // Program stamp 12!2012 (201212) is older than 201300, so only the two templates, stamped
    // 03!2014 and 04!2014, are fetched.
    oferece("Saldos.rp_", novoSaldos());
    oferece("Extratos.rp_", novoExtrato());
    Atualizacao janela;
    EXPECT_TRUE(roda(janela));
    EXPECT_EQ(script.texts(), QStringList{"Parabéns, seu programa foi atualizado com sucesso !"});
    // The .rp_ downloads end up as the .rpt templates, Extratos.rp_ as Extrato.rpt, and the .rp_
    // files are gone.
    EXPECT_EQ(conteudo(program.file("Saldos.rpt")), novoSaldos());
    EXPECT_EQ(conteudo(program.file("Extrato.rpt")), novoExtrato());
    EXPECT_FALSE(sys::fileExists(program.file("Saldos.rp_")));
    EXPECT_FALSE(sys::fileExists(program.file("Extratos.rp_")));
    // The stamps file now holds the page's template stamps, 03!2014 as 201403 and 04!2014 as
    // 201404.
    EXPECT_EQ(conteudo(program.file("ATUALIZACAO.TXT")), QByteArray("201403\n201404\n"));
    EXPECT_TRUE(iniciados.isEmpty());

    // The texts of Sistema arrive whole, whatever they hold.
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path, "/AOL/ORVAN/orvanupdate.asp");
    // The version page is requested first, with its parameters parsed by the server.
    const httplib::Params& p = requests[0].params;
    const auto param = [&](const char* name) {
        EXPECT_EQ(p.count(name), 1u) << name;
        return p.count(name) ? p.find(name)->second : std::string();
    };
    EXPECT_EQ(param("Cab1"), "Padaria & Cia #1");
    EXPECT_EQ(param("Cab2"), "");
    EXPECT_EQ(param("Rod1"), "a=b&E=x");
    EXPECT_EQ(param("Rod2"), "Rua 7, nº 10");
    EXPECT_EQ(param("ORIGEM"), "VEK");
    // E and SQL are fixed values, sent the same whatever the database holds.
    EXPECT_EQ(param("E"), "");
    EXPECT_EQ(param("SQL"), "Select MES, ANO from TABELA_COR order by ID;");
    // Exactly seven parameters: nothing else leaks into the request.
    EXPECT_EQ(p.size(), 7u);
}

TEST_F(AtualizacaoTest, NewerProgramIsHandedToUpdate)
{
    // The local templates are newer than the server's: not fetched, but the
    // server's stamps are kept all the same.
    estampas("201310\n201311\n");
    // 01!2014 beats the program stamp 201300, so the program is fetched; 05!2013 and 06!2013 are
    // older than the local 201310 and 201311, so the templates are not.
    pagina("01!2014@05!2013@06!2013");
    oferece("ORVAN.EX_", novoPrograma());
    Atualizacao janela;
    // The steps are called by hand, not through roda, so the sys::ProgramEnded thrown when the
    // program hands off to Update reaches EXPECT_THROW.
    janela.findChild<net::ConnectionTest*>()->close();
    janela.Form_Activate();
    EXPECT_THROW(janela.Winsock1_Connect(), sys::ProgramEnded);
    EXPECT_EQ(script.texts(), QStringList{"Para que as atualizações sejam concluídas, o programa será reiniciado "
                                          "automaticamente."});
    // Update is given the program folder as its only argument; the downloaded ORVAN.EX_ stays in
    // the folder for it.
    EXPECT_EQ(iniciados, QStringList{program.file("Update") + " | Diretório: " + program.path()});
    EXPECT_EQ(conteudo(program.file("ORVAN.EX_")), novoPrograma());
    EXPECT_EQ(conteudo(program.file("ATUALIZACAO.TXT")), QByteArray("201305\n201306\n"));
    EXPECT_EQ(downloads(), 1);
}

TEST_F(AtualizacaoTest, FailedDownloadsInstallNothing)
{
    const struct {
        const char* name;
        const char* dados;
        const char* arquivo;
        QByteArray bytes;
        int status;
        // When not empty, the probe address answers with these bytes; a download equal to that
        // answer is taken as a file the server lacks.
        QByteArray probe;
        QString mais;
        const char* causa;     // one of the causes separated by "|"
        bool cortado = false;  // the transfer breaks off after these bytes
    } cases[] = {
        {"missing on the server", "12!2012@03!2014@12!2012", "Saldos.rp_", "x", 404, {}, {},
         "Relatório de Saldos: o endereço não foi encontrado no servidor (HTTP 404)"},
        {"the probe's answer", "12!2012@03!2014@12!2012", "Saldos.rp_", "<html>sem arquivo</html>", 200,
         "<html>sem arquivo</html>", {}, "Relatório de Saldos: o arquivo não existe no servidor"},
        {"hash mismatch", "12!2012@03!2014@12!2012", "Saldos.rp_", novoSaldos(), 200, {},
         "<div id=\"Hashes\">Saldos.rp_ 00ff</div>", "SHA-256"},
        {"template the engine cannot read", "12!2012@03!2014@12!2012", "Saldos.rp_", "{ \"page\": ", 200, {}, {},
         "não é um modelo de relatório"},
        {"template larger than a template is", "12!2012@03!2014@12!2012", "Saldos.rp_",
         novoSaldos() + QByteArray(2 << 20, ' '), 200, {}, {},
         "Relatório de Saldos: a resposta tem 2 MB, mais que o limite de 1 MB"},
        {"program of another kind", "01!2014@12!2012@12!2012", "ORVAN.EX_", QByteArray("MZ") + QByteArray(200, 'x'),
         200, {}, {}, "Nova Versão do Programa: não é um programa completo"},
        // The close may come before or after the bytes are read: either cause is right.
        {"program cut short", "01!2014@12!2012@12!2012", "ORVAN.EX_", novoPrograma().left(100000), 200, {}, {},
         "Nova Versão do Programa: o servidor fechou a conexão|Nova Versão do Programa: a resposta veio incompleta",
         true},
    };
    // The server, folder and script persist across cases, which is why each case clears the script
    // and the end of the loop resets the answers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        estampas("  \n201402\n");  // a blank first line: made again
        pagina(c.dados, c.mais);
        if (c.cortado)
            server.answerCut("/AOL/ORVAN/Dados/" + QString(c.arquivo), c.bytes);
        else
            oferece(c.arquivo, c.bytes, c.status);
        if (!c.probe.isEmpty())
            server.answer("/AOL/ORVAN/quorbalindo.buc", c.probe);
        Atualizacao janela;
        // False: the window stays open after handling the page instead of finishing.
        EXPECT_FALSE(roda(janela));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts()[0].startsWith(
            "Erro: Houve um problema durante o download, por favor, tente novamente mais tarde !\n\n"));
        // A cause may list alternatives; any one found in the message passes.
        const QStringList causas = QString::fromUtf8(c.causa).split(QLatin1Char('|'));
        EXPECT_TRUE(std::any_of(causas.begin(), causas.end(),
                                [&](const QString& causa) { return script.texts()[0].contains(causa); }))
            << script.texts()[0].toStdString();
        EXPECT_EQ(janela.ui->lblMensagem->text(), QStringLiteral("Página não disponível no momento."));
        // The partial download never remains in the folder, under any cause.
        EXPECT_FALSE(sys::fileExists(program.file(c.arquivo)));
        EXPECT_EQ(conteudo(program.file("Saldos.rpt")), conteudo(ORVAN_FIXTURE_DIR "/Saldos.rpt"));
        EXPECT_EQ(conteudo(program.file("ATUALIZACAO.TXT")), QByteArray("201300\n201300\n"));
        EXPECT_TRUE(iniciados.isEmpty());
        // Reset so this case's file and probe answer do not reach the next case.
        oferece(c.arquivo, {}, 404);
        server.answer("/AOL/ORVAN/quorbalindo.buc", "<html>404 Not Found</html>", 404);
    }
}

// A server that misbehaves as real servers and networks do, for the whole
// check: each answer is refused with its cause, and the program, the
// templates and ATUALIZACAO.TXT stay byte for byte as they were.
class AtualizacaoHostilTest : public AtualizacaoComServidor<RawHttpServer> {
protected:
    using Answer = RawHttpServer::Answer;

    void SetUp() override
    {
        AtualizacaoComServidor::SetUp();
        // A file named Orvan in the folder, so pasta() also shows it untouched.
        ProgramFolder::writeFile(program.file("Orvan"), "the running program");
        // The stamps file exists from the start, so any rewrite of it shows in pasta().
        estampas("201300\n201300\n");
    }
    // Every file of the program folder, hidden ones too, with a digest of its
    // bytes; not the data layer's lock file, which the first reading of
    // Sistema leaves.
    QStringList pasta() const
    {
        QStringList arquivos;
        // Any file added, removed or changed, by name or bytes, makes two listings differ.
        for (const QString& nome : QDir(program.path()).entryList(QDir::Files | QDir::Hidden))
            if (!nome.endsWith(".LDB"))
                arquivos << nome + " " +
                            QCryptographicHash::hash(conteudo(program.file(nome)), QCryptographicHash::Sha256).toHex();
        return arquivos;
    }
    // Short bounds, with room for a loaded machine: the program's cap stays
    // above the whole program used here, the templates' is 64 KB.
    LimitesAtualizacao limites() const
    {
        LimitesAtualizacao curtos;
        // The second value matches the "3 s" of the stall messages below; the third is the byte
        // cap, kept 4096 above the program used here.
        curtos.pagina = curtos.arquivo = net::Limits{8000, 3000, novoPrograma().size() + 4096};
        // 64 * 1024 is the 65536 bytes the template messages name.
        curtos.modelo = net::Limits{8000, 3000, 64 * 1024};
        // Deadline for a template's query, in milliseconds.
        curtos.consultaModeloMs = 30000;
        return curtos;
    }
    // Whether a program started by this one checks a downloaded template.
    static bool conferindoModelo()
    {
        // Scans /proc, so this works only where /proc lists processes as on Linux; a match needs
        // this process as parent and ArgumentoConfereModelo as first argument.
        const QByteArray pai = QByteArray::number(QCoreApplication::applicationPid());
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile estado("/proc/" + pid + "/stat");
            QFile comando("/proc/" + pid + "/cmdline");
            if (!estado.open(QIODevice::ReadOnly) || !comando.open(QIODevice::ReadOnly))
                continue;
            // The parent is the second field after the name in parentheses.
            const QByteArray linha = estado.readAll();
            // The name may itself hold spaces or ')', so the split starts two bytes after the last
            // ')', skipping ") "; field 0 is then the state, field 1 the parent.
            const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
            // cmdline is NUL-separated; value(1) is empty when there is no first argument.
            if (campos.size() > 1 && campos[1] == pai && comando.readAll().split('\0').value(1) == ArgumentoConfereModelo)
                return true;
        }
        return false;
    }
};

TEST_F(AtualizacaoHostilTest, EachAnswerIsRefusedWithItsCause)
{
    const QByteArray inteiro = novoPrograma();
    const QByteArray metade = inteiro.left(inteiro.size() / 2);
    // HTTP/1.0 with no Content-Length, so only the close of the connection marks the end of the
    // body.
    const QByteArray semTamanho = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
    // One piece, sent whole, then the connection is not held open.
    const auto uma = [](const QByteArray& bytes) { return Answer{{{bytes, 0}}, false}; };
    // The header promises 1000 bytes but only 101 follow, one byte per piece, so the reply never
    // completes although bytes keep coming.
    Answer gotejando{{{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n\x7f", 0}}, false};
    for (int i = 0; i < 100; ++i)
        gotejando.pieces.push_back({"E", 100});
    Answer grande{{{semTamanho, 0}}, false};
    // With a cap of size + 4096: pieces at sent 0 and sent size, then 2 × size passes the cap and
    // the loop stops, so two copies exceed it by size − 4096 for any program over 4096 bytes.
    for (qint64 enviado = 0; enviado <= limites().arquivo.maxBytes; enviado += inteiro.size())
        grande.pieces.push_back({inteiro, 0});
    testing_support::HttpServer outro;
    outro.answer("/AOL/ORVAN/Dados/ORVAN.EX_", inteiro);
    QByteArray tabelaQueNaoExiste = novoSaldos();
    // The template reads a table named Saldos_Antigos, which the case expects the check to report
    // by name.
    tabelaQueNaoExiste.replace("FROM Temporario", "FROM Saldos_Antigos");
    // Blanks after the end are still a template: only its size is wrong.
    const QByteArray modeloGrande = novoSaldos() + QByteArray(limites().modelo.maxBytes, ' ');

    // Fetches only ORVAN.EX_: 01!2014 beats 201300, the 12!2012 templates do not.
    const char* programa = "01!2014@12!2012@12!2012";
    // Fetches only Saldos.rp_: 03!2014 beats 201300, 12!2012 for the program and Extratos does
    // not.
    const char* saldos = "12!2012@03!2014@12!2012";
    const struct {
        const char* name;
        const char* dados;
        const char* arquivo;
        Answer answer;
        const char* causa;
    } cases[] = {
        {"no length, closed early", programa, "ORVAN.EX_", uma(semTamanho + metade), "o arquivo está incompleto"},
        {"a bad chunk line", programa, "ORVAN.EX_",
         uma("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000\r\n" + inteiro.left(0x10000) + "\r\nzz\r\n" +
             inteiro.mid(0x10000)),
         "o arquivo está incompleto"},
        {"a cut gzip", programa, "ORVAN.EX_",
         uma("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" + metade),
         "compactada (gzip)"},
        {"a compiled object", programa, "ORVAN.EX_", uma(RawHttpServer::whole(200, testing_support::objectFile())),
         "não é um programa executável"},
        {"a script", programa, "ORVAN.EX_", uma(RawHttpServer::whole(200, "#!/bin/sh\nrm -rf ~\n")),
         "não é um programa deste sistema"},
        {"a stall", programa, "ORVAN.EX_", Answer{{}, true}, "sem enviar dados"},
        {"a trickle", programa, "ORVAN.EX_", gotejando, "não concluiu a resposta"},
        {"an oversized answer", programa, "ORVAN.EX_", grande, "passou do limite"},
        {"a redirect to another port", programa, "ORVAN.EX_",
         uma("HTTP/1.1 302 Found\r\nLocation: " + outro.root().toUtf8() +
             "/AOL/ORVAN/Dados/ORVAN.EX_\r\nContent-Length: 0\r\n\r\n"),
         "outro endereço"},
        {"a template cut short", saldos, "Saldos.rp_", uma(semTamanho + novoSaldos().left(400)),
         "Relatório de Saldos: não é um modelo de relatório"},
        {"a template of a table the databases lack", saldos, "Saldos.rp_",
         uma(RawHttpServer::whole(200, tabelaQueNaoExiste)), "Saldos_Antigos"},
        {"an oversized template", saldos, "Saldos.rp_", uma(RawHttpServer::whole(200, modeloGrande)),
         ", mais que o limite de 65536 bytes"},
        {"an oversized template without its length", saldos, "Saldos.rp_", uma(semTamanho + modeloGrande),
         "Relatório de Saldos: a resposta passou do limite de 65536 bytes"},
    };
    // One snapshot before all cases: every case must leave the folder exactly as it was.
    const QStringList antes = pasta();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        pagina(c.dados);
        server.answer("/AOL/ORVAN/Dados/" + QString(c.arquivo), c.answer);
        Atualizacao janela;
        // Set before roda opens the window, so the short bounds hold for the whole check.
        janela.Limites = limites();
        EXPECT_FALSE(roda(janela));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts()[0].startsWith("Erro: Houve um problema durante o download"));
        EXPECT_TRUE(script.texts()[0].contains(QString::fromUtf8(c.causa))) << script.texts()[0].toStdString();
        EXPECT_EQ(pasta(), antes);
        EXPECT_TRUE(iniciados.isEmpty());
    }
    EXPECT_TRUE(outro.requests().empty());
}

// A version page that does not come: the site could not be reached, said with
// its host and cause, and the window stops waiting.
TEST_F(AtualizacaoHostilTest, PageThatDoesNotComeIsSaid)
{
    const struct {
        const char* name;
        Answer answer;
        const char* causa;
    } cases[] = {
        {"not found", Answer{{{RawHttpServer::whole(404, "<html>404</html>"), 0}}, false},
         "o endereço não foi encontrado no servidor (HTTP 404)"},
        {"a stall", Answer{{}, true}, "o servidor ficou 3 s sem enviar dados"},
        {"a server error", Answer{{{RawHttpServer::whole(500, "erro"), 0}}, false},
         "o servidor respondeu com o código HTTP 500"},
    };
    const QStringList antes = pasta();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        server.answer("/AOL/ORVAN/orvanupdate.asp", c.answer);
        Atualizacao janela;
        janela.Limites = limites();
        EXPECT_FALSE(roda(janela));
        // Exactly one message box per case.
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.texts()[0], QStringLiteral("Não foi possível acessar o site 127.0.0.1: %1.\r\nTente novamente "
                                                    "mais tarde !!")
                                         .arg(QString::fromUtf8(c.causa)));
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
        EXPECT_EQ(janela.ui->lblMensagem->text(), QStringLiteral("Página não disponível no momento."));
        // The animation has stopped and the window can be closed.
        const QString aguarde = janela.ui->Label6->text();
        // If the label were still animating, its text after 700 ms would differ from the one taken
        // before.
        QEventLoop espera;
        QTimer::singleShot(700, &espera, &QEventLoop::quit);
        espera.exec();
        EXPECT_EQ(janela.ui->Label6->text(), aguarde);
        // close() returns true: the window accepts being closed after the failure.
        EXPECT_TRUE(janela.close());
        EXPECT_EQ(pasta(), antes);
    }
}

// Cancelar and Esc end a check that the server keeps waiting, at once and
// without a word, and no file changes.
TEST_F(AtualizacaoHostilTest, CancelarAndEscEndAStalledCheck)
{
    // The third way clicks Cancelar while the program download is stalled, not the version page.
    for (const char* como : {"Cancelar", "Esc", "a program download"}) {
        SCOPED_TRACE(como);
        script.clear();
        const bool baixando = QByteArray(como) == "a program download";
        if (baixando) {
            pagina("01!2014@12!2012@12!2012");
            server.answer("/AOL/ORVAN/Dados/ORVAN.EX_",
                          Answer{{{"HTTP/1.1 200 OK\r\nContent-Length: 900000\r\n\r\n" + novoPrograma().left(1000), 0}}, true});
        } else {
            server.answer("/AOL/ORVAN/orvanupdate.asp", Answer{{}, true});
        }
        const QStringList antes = pasta();
        // Requests seen before this window, so the poll below counts only this window's.
        const int pedidos = server.paths().size();
        Atualizacao janela;
        // Long bounds: only the user ends this.
        janela.Limites.pagina = net::Limits{600000, 600000, 1 << 20};
        janela.Limites.arquivo = net::Limits{600000, 600000, 1 << 20};
        QTimer pronto;
        QObject::connect(&pronto, &QTimer::timeout, &janela, [&] {
            // Waits until the server has the page request, plus the download request when
            // downloading.
            if (server.paths().size() < pedidos + (baixando ? 2 : 1))
                return;
            pronto.stop();
            if (QByteArray(como) == "Esc")
                QTest::keyClick(&janela, Qt::Key_Escape);
            else
                QTest::mouseClick(janela.ui->Command1, Qt::LeftButton);
        });
        pronto.start(20);
        // True: the window finished on the user's word, with no message shown.
        EXPECT_TRUE(roda(janela));
        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_EQ(pasta(), antes);
        EXPECT_TRUE(iniciados.isEmpty());
    }
}

// Templates whose query no check could finish: whatever the query does, the
// check ends at its deadline, or at once on Cancelar, Esc or the close box,
// without a word, its memory is bounded, nothing is installed and this
// program runs on.
TEST_F(AtualizacaoHostilTest, AHostileTemplateQueryEndsAtItsDeadlineOrAtTheUsersWord)
{
    QByteArray caras = "0";
    // Each term makes a hex text of 200,000,000 characters, thirteen in one row.
    for (int i = 0; i < 13; ++i)
        caras += " + length(hex(randomblob(100000000)))";
    // hex(zeroblob(n)) gives 2n zeros, all turned to 'a': texto(1600000) is 3,200,000 characters
    // and the needle 1,600,001, whose final 'b' never matches.
    const auto texto = [](int tamanho) { return "replace(hex(zeroblob(" + QByteArray::number(tamanho) + ")), '0', 'a')"; };
    const struct {
        const char* name;
        QByteArray modelo;
        const char* causa;  // when its memory ends it before any deadline
    } cases[] = {
        {"a query without end", modeloSemFim(), nullptr},
        {"a call whose time grows with the square of its text",
         modeloComConsulta("SELECT '', '', instr(" + texto(1600000) + ", " + texto(800000) + " || 'b')"), nullptr},
        {"costly calls in one row", modeloComConsulta("SELECT '', '', " + caras),
         "A consulta do modelo de relatório Saldos.rp_ falhou: Erro no banco de dados: out of memory"},
        {"huge values over many rows", modeloComConsulta("SELECT '', '', zeroblob(100000000) FROM " + semFim),
         "a conferência passou do limite de memória."},
    };
    const QStringList antes = pasta();
    for (const auto& c : cases) {
        for (const char* como : {"the deadline", "Esc", "Cancelar", "the close box"}) {
            // Cases ended by memory run only against the deadline, since they end before any word
            // from the user.
            if (c.causa && QByteArray(como) != "the deadline")
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + como);
            script.clear();
            pagina("12!2012@03!2014@12!2012");
            server.answer("/AOL/ORVAN/Dados/Saldos.rp_", Answer{{{RawHttpServer::whole(200, c.modelo), 0}}, false});
            Atualizacao janela;
            janela.Limites = limites();
            // Room for a loaded machine to start the check; a check that did
            // not heed the deadline would run far longer.
            const bool prazo = QByteArray(como) == "the deadline";
            // 3000 ms gives the "3 s" of the expected message; 60000 leaves the user's action or
            // memory to end the check first.
            janela.Limites.consultaModeloMs = prazo && !c.causa ? 3000 : 60000;
            QElapsedTimer dito;
            QTimer pronto;
            QObject::connect(&pronto, &QTimer::timeout, &janela, [&] {
                // With the deadline nothing is pressed; otherwise it waits until the check's child
                // process is seen.
                if (prazo || !conferindoModelo())
                    return;
                pronto.stop();
                // Started at the user's action, so the bound below measures from the word, not
                // from opening.
                dito.start();
                if (QByteArray(como) == "Esc")
                    QTest::keyClick(&janela, Qt::Key_Escape);
                else if (QByteArray(como) == "Cancelar")
                    QTest::mouseClick(janela.ui->Command1, Qt::LeftButton);
                else
                    janela.close();
            });
            pronto.start(10);
            if (prazo) {
                EXPECT_FALSE(roda(janela));
                ASSERT_EQ(script.texts().size(), 1);
                const QString esperado =
                    QStringLiteral("Relatório de Saldos: não é um modelo de relatório que o programa imprime: ") +
                    (c.causa ? QString::fromUtf8(c.causa)
                             : QStringLiteral("A consulta do modelo de relatório Saldos.rp_ foi interrompida: ela não "
                                              "terminou em 3 s."));
                EXPECT_TRUE(script.texts()[0].startsWith("Erro: Houve um problema durante o download"));
                EXPECT_TRUE(script.texts()[0].contains(esperado)) << script.texts()[0].toStdString();
            } else {
                EXPECT_TRUE(roda(janela));
                ASSERT_TRUE(dito.isValid());
                // The check ended sooner than its deadline after the user acted.
                EXPECT_LT(dito.elapsed(), janela.Limites.consultaModeloMs);
                EXPECT_TRUE(script.shown().isEmpty()) << script.texts().join('\n').toStdString();
            }
            // No child check process is left running afterwards.
            EXPECT_FALSE(conferindoModelo());
            EXPECT_EQ(pasta(), antes);
            EXPECT_TRUE(iniciados.isEmpty());
        }
    }
}

TEST_F(AtualizacaoTest, MalformedPageStopsQuietly)
{
    // Two fields, an empty cell and fields that are not stamps.
    for (const char* dados : {"01!2014@02!2014", "", "xx@yy@zz"}) {
        SCOPED_TRACE(dados);
        pagina(dados);
        Atualizacao janela;
        // False and no message: the page is handled and dropped, the label keeping its checking
        // text.
        EXPECT_FALSE(roda(janela));
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(janela.ui->lblMensagem->text(), QStringLiteral("Verificando última versão no site 127.0.0.1"));
    }
    EXPECT_EQ(downloads(), 0);
}

TEST_F(AtualizacaoTest, NoConnection)
{
    // Nothing listens on port 1, so the connection test fails and no page is asked.
    qputenv("ORVAN_CONNECTION_TEST_HOST", "127.0.0.1:1");
    Atualizacao janela;
    EXPECT_TRUE(roda(janela));
    // -1 marks a check that ended before any download.
    EXPECT_EQ(janela.ErroDownload, -1);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Seu computador não está conectado a internet ou o servidor "
                                                     "da Vek não está disponível no momento.\r\nTente novamente mais "
                                                     "tarde !!"));
    EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
    EXPECT_TRUE(server.requests().empty());
}

// The request carries the headings of the data database: while another
// workstation has it alone (a backup elsewhere) the window says so and
// closes, and the program goes on.
TEST_F(AtualizacaoTest, DataInUseIsSaidAndNothingIsAsked)
{
    pagina("05!2014@05!2014@06!2014");
    Atualizacao janela;
    {
        // Another workstation holds the data database alone while the connect step runs by hand
        // inside this scope.
        testing_support::OtherWorkstation outra(program.file("DADOS32.MDB"), "alone");
        // The failure is shown as a message and does not throw.
        EXPECT_NO_THROW(janela.Winsock1_Connect());
    }
    EXPECT_EQ(script.texts(), QStringList{"Verifique se algum usuário está usando o Programa ..."});
    EXPECT_EQ(janela.ErroDownload, -1);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AtualizacaoTest, PageBeforeActivationIsIgnored)
{
    qputenv("ORVAN_CONNECTION_TEST_HOST", "127.0.0.1:1");
    Atualizacao janela;
    // Called before the window is shown or activated, so the page is ignored and the label keeps
    // its first text.
    janela.WebBrowser1_DocumentComplete("<div id=\"Dados\">NADA</div>");
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(janela.ui->lblMensagem->text(), QStringLiteral("Verificando a conexão com a internet."));
}

TEST(Atualizacao, StampsFile)
{
    ProgramFolder program;
    const struct {
        const char* texto;
        int saldos;
        int extratos;
    } cases[] = {
        {"201402\r\n201403\r\n", 201402, 201403},
        {"201405", 201405, 201300},
        {"", 201300, 201300},
        {"abc\n201402\n", 201300, 201402},
    };
    for (const auto& c : cases) {
        ProgramFolder::writeFile(program.file("ATUALIZACAO.TXT"), c.texto);
        const EstampasLocais lidas = LeAtualizacaoTxt(program.file("ATUALIZACAO.TXT"));
        EXPECT_EQ(lidas.saldos, c.saldos) << c.texto;
        EXPECT_EQ(lidas.extratos, c.extratos) << c.texto;
    }
    // "MM!YYYY" becomes YYYYMM: 03!2014 gives 201403, with blanks around it trimmed.
    EXPECT_EQ(EstampaServidor("03!2014"), 201403);
    EXPECT_EQ(EstampaServidor(" 12!2013 "), 201312);
    // No '!' or a month that is no number gives no stamp.
    EXPECT_EQ(EstampaServidor("2014"), std::nullopt);
    EXPECT_EQ(EstampaServidor("ab!2014"), std::nullopt);
}

}  // namespace
