// The installer driven as a user drives it, in a machine of a temporary
// folder: the destination dialog, a first installation, a reinstallation,
// the restart path with Reinicia after it, and the checks of its routines.
#include "helpers/reinicia/Reinicia.h"
#include "installer/InstalaSistema.h"
#include "installer/Instalacao.h"
#include "installer/Mapeamento.h"
#include "installer/Menu.h"
#include "installer/VekInstall.h"
#include "installer/frmConcuido.h"
#include "installer/frmImagens.h"
#include "installer/frmInforma.h"
#include "installer/frmLocal.h"
#include "installer/frmPrincipal.h"
#include "platform/dao/Dao.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Messages.h"
#include "tests/installer/Maquina.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrint.h"
#include "ui_frmConcuido.h"
#include "ui_frmInforma.h"
#include "ui_frmLocal.h"
#include "ui_frmPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

using testing_support::Maquina;
namespace reg = sys::registry;

namespace {

// Programs the installation starts run with the test driver, which answers
// their message boxes with the button named here.
class Driver {
public:
    explicit Driver(const char* resposta, const char* fim = "")
    {
        qputenv("QT_PLUGIN_PATH", ORVAN_TEST_PLUGIN_DIR);
        qputenv("QT_QPA_GENERIC_PLUGINS", "orvandriver");
        qputenv("ORVAN_DRIVER_ANSWER", resposta);
        qputenv("ORVAN_DRIVER_END", fim);
    }
    ~Driver()
    {
        for (const char* nome : {"QT_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS", "ORVAN_DRIVER_ANSWER", "ORVAN_DRIVER_END"})
            qunsetenv(nome);
    }
};

// Types a text as the keyboard does, letters beyond ASCII included.
void digita(QWidget* caixa, const QString& texto)
{
    for (QChar letra : texto) {
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letra));
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letra));
        QApplication::sendEvent(caixa, &aperta);
        QApplication::sendEvent(caixa, &solta);
    }
}

frmPrincipal* iniciaInstalador()
{
    instalacao::Main();
    frmPrincipal* principal = instalacao::JanelaPrincipal();
    if (!principal)
        throw std::runtime_error("no menu window");
    return principal;
}

// Clicks the destination, types it in the dialog and clicks OK.
void escolheDestino(frmPrincipal* principal, const QString& destino)
{
    QTimer::singleShot(0, [destino] {
        auto* local = qobject_cast<frmLocal*>(QApplication::activeModalWidget());
        if (!local)
            return;
        local->ui->txtcaminho->selectAll();
        QTest::keyClick(local->ui->txtcaminho, Qt::Key_Delete);
        digita(local->ui->txtcaminho, destino);
        QTest::mouseClick(local->ui->Command1, Qt::LeftButton);
        if (local->isVisible())
            local->reject();
    });
    QTest::mouseClick(principal->ui->Selecionar_0, Qt::LeftButton);
}

frmConcuido* concluido()
{
    return instalacao::JanelaMenu() ? instalacao::JanelaMenu()->findChild<frmConcuido*>() : nullptr;
}

QStringList lista(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString dadoDoRegistro(reg::Root raiz, const QString& chave, const QString& valor)
{
    return reg::readText(raiz, chave, valor).value_or(QStringLiteral("<none>"));
}

// The installation's steps in the menu window's order, without the windows
// (the installer started only for its module variables).
instalacao::Instalacao instala(const Maquina& maquina, const QString& destino)
{
    iniciaInstalador();
    instalacao::Instalacao instalacao;
    instalacao.fonte = maquina.fonte();
    instalacao.destino = destino;
    instalacao::CopiaArquivos(instalacao);
    EXPECT_EQ(instalacao::VerificaInstalacao(instalacao), QString());
    instalacao::RegistraControles(instalacao);
    instalacao::CriaAtalhos(instalacao);
    instalacao::RegistraRelatorio(instalacao);
    if (instalacao.Reiniciar)
        instalacao::PreparaReinicio(instalacao);
    instalacao::EncerraInstalador();
    return instalacao;
}

// --- The routines ------------------------------------------------------------------------

TEST(VekInstall, ComparaVersaoAndFileVersions)
{
    const struct {
        const char* instalada;
        const char* fonte;
        bool maisNova;
    } comparacoes[] = {
        {"1.2.3.4", "1.2.3.5", true},  {"1.2.3.4", "1.2.3.4", false}, {"1.10.0.0", "1.9.0.0", false},
        {"1.9.0.0", "1.10.0.0", true}, {"2.0.0.0", "10.0.0.0", true}, {"1.2", "1.2.1", false},
        {"0", "6.0.0.0", true},        {"0", "0", false},             {"", "1.0.0.0", false},
        {"1.0.0.0", "", false},        {"3.0.0.0", "2.9.9.9", false},
    };
    for (const auto& c : comparacoes) {
        SCOPED_TRACE(std::string(c.instalada) + " / " + c.fonte);
        EXPECT_EQ(frmPrincipal::ComparaVersao(c.instalada, c.fonte), c.maisNova);
    }

    QTemporaryDir pasta;
    const struct {
        const char* nome;
        const char* versao;
    } arquivos[] = {
        {"libvbrun.so.6.0.88", "6.0.88.0"}, {"libx.so.1.2.3.4.5", "1.2.3.4"}, {"libx.so", ""},
        {"MSVCRT.DLL", ""},                 {"notas.so.txt", ""},
    };
    for (const auto& a : arquivos) {
        SCOPED_TRACE(a.nome);
        Maquina::escreve(pasta.filePath(a.nome), "x");
        EXPECT_EQ(instalacao::VersaoArquivo(pasta.filePath(a.nome)), QString(a.versao));
    }
    EXPECT_EQ(instalacao::VersaoArquivo(pasta.filePath("libausente.so.1.0")), QString());
    EXPECT_FALSE(instalacao::ArquivoExiste(pasta.path()));
    EXPECT_TRUE(instalacao::ArquivoExiste(pasta.filePath("MSVCRT.DLL")));
}

qint64 processoDe(const QString& programa)
{
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        if (QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == programa)
            return pid.toLongLong();
    }
    return 0;
}

TEST(VekInstall, ExecutaEEsperaWaitsUntilTheProgramWaitsForInputOrEnds)
{
    QTemporaryDir pasta;
    const QString programa = pasta.filePath("Concluído da instalação");
    ASSERT_TRUE(QFile::copy(ORVAN_CONCLUIDO_FILE, programa));
    // Its message is up and waits for the user.
    EXPECT_TRUE(instalacao::ExecutaEEspera(programa, {}, 20000, true));
    const qint64 pid = processoDe(programa);
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGTERM);

    EXPECT_TRUE(instalacao::ExecutaEEspera("/bin/true", {}, 5000, false));
    EXPECT_FALSE(instalacao::ExecutaEEspera("/bin/true", {}, 5000, true));
    EXPECT_FALSE(instalacao::ExecutaEEspera("/bin/sleep", {"5"}, 300, false));
    EXPECT_FALSE(instalacao::ExecutaEEspera(pasta.filePath("ausente"), {}, 1000, true));
}

// --- The destination dialog ---------------------------------------------------------------

TEST(VekInstall, frmLocalOk)
{
    Maquina maquina;
    const QString r = maquina.raiz();
    QDir(r).mkdir("Existente");
    Maquina::escreve(r + "/arquivo.txt", "x");
    const QString faltaNome = "Digite o nome da pasta !";
    const QString incompleto = "Digite o caminho completo da pasta, inclusive com o unidade. Ex.: /home/usuario/Orvan.";
    const QString naoCriou = "Não foi possível criar a pasta de destino. ";
    const struct {
        const char* nome;
        QString digitado;
        std::optional<gui::Answer> criar;  // the answer to the creation question
        QString mensagem;                  // start of the message shown, "" for none
        bool aceito;
        QStringList criadas;               // folders that exist afterwards
    } casos[] = {
        {"empty", "", {}, faltaNome, false, {}},
        {"relative", "Programas/Orvan", {}, incompleto, false, {}},
        {"parent exists", r + "/Orvan", {}, "", true, {}},
        {"two new levels", r + "/Programas/Orvan", gui::Answer::Yes, "A pasta de destino não existe. ", true,
         {r + "/Programas", r + "/Programas/Orvan"}},
        {"creation declined", r + "/Outros/Orvan", gui::Answer::No, "A pasta de destino não existe. ", false, {}},
        {"below an existing level", r + "/Existente/Novo/Orvan", gui::Answer::Yes, "A pasta de destino não existe. ",
         true, {r + "/Existente/Novo/Orvan"}},
        {"below a file", r + "/arquivo.txt/Novo/Orvan", gui::Answer::Yes, naoCriou, false, {}},
    };
    Menu menu;
    frmPrincipal principal(&menu);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        principal.ui->txtcaminho->setText(r + "/Orvan");
        frmLocal local(&principal);
        local.show();
        gui::Script script;
        if (c.criar)
            script.answer(*c.criar);
        local.ui->txtcaminho->clear();
        digita(local.ui->txtcaminho, c.digitado);
        QTest::mouseClick(local.ui->Command1, Qt::LeftButton);
        EXPECT_EQ(local.result() == QDialog::Accepted, c.aceito);
        EXPECT_EQ(principal.ui->txtcaminho->text(), c.aceito ? c.digitado : r + "/Orvan");
        if (c.aceito) {
            EXPECT_EQ(principal.ui->Selecionar_0->text(), c.digitado);
        }
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
        else
            EXPECT_TRUE(script.texts().value(script.texts().size() - 1).startsWith(c.mensagem))
                << script.texts().join('|').toStdString();
        if (!c.criar || *c.criar == gui::Answer::No) {
            EXPECT_FALSE(QFileInfo::exists(c.digitado));
        }
        for (const QString& pasta : c.criadas)
            EXPECT_TRUE(QFileInfo(pasta).isDir()) << pasta.toStdString();
        EXPECT_EQ(script.unanswered(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(r + "/Outros"));

    // A name with a line break (the folder list shows such folders) is refused.
    QDir(r).mkdir("Nova\nPasta");
    frmLocal local(&principal);
    local.show();
    gui::Script script;
    local.ui->txtcaminho->setText(r + "/Nova\nPasta/Orvan");
    QTest::mouseClick(local.ui->Command1, Qt::LeftButton);
    EXPECT_NE(local.result(), QDialog::Accepted);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().front().icon, gui::Icon::Critical);
    EXPECT_TRUE(script.texts().front().startsWith("O nome da pasta de destino tem uma quebra de linha"))
        << script.texts().front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(r + "/Nova\nPasta/Orvan"));
}

TEST(VekInstall, frmLocalDriveAndFolderLists)
{
    Maquina maquina;
    const QString r = maquina.raiz();
    Menu menu;
    frmPrincipal principal(&menu);
    principal.ui->txtcaminho->setText(r + "/Orvan");
    frmLocal local(&principal);
    local.PreencheDrive({{r, false}, {r + "/cdrom", true}, {r + "/ausente", false}});
    local.show();
    EXPECT_EQ(local.ui->Drive->currentIndex(), 0);
    EXPECT_EQ(local.DirPath(), r);

    gui::Script script;
    // The read-only medium, as the installer's own CD was, is refused.
    local.ui->Drive->setCurrentIndex(1);
    EXPECT_EQ(script.texts(), QStringList{"Local não disponível !!"});
    EXPECT_EQ(local.ui->txtcaminho->text(), r + "/Orvan");
    // A file system that cannot be read is refused and the destination's selected again.
    script.clear();
    local.ui->Drive->setCurrentIndex(2);
    EXPECT_EQ(script.texts(), QStringList{"Local não disponível !!"});
    EXPECT_EQ(local.ui->Drive->currentIndex(), 0);

    // A folder picked in the list is proposed with "/Orvan".
    script.clear();
    QDir(r).mkpath("Meus Programas");
    local.ApontaDir(r);
    const auto itens = local.ui->Dir->findItems("Meus Programas", Qt::MatchEndsWith);
    ASSERT_EQ(itens.size(), 1);
    const QRect item = local.ui->Dir->visualItemRect(itens.front());
    QTest::mouseClick(local.ui->Dir->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(local.ui->Dir->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(local.DirPath(), r + "/Meus Programas");
    EXPECT_EQ(local.ui->txtcaminho->text(), r + "/Meus Programas/Orvan");
    EXPECT_TRUE(script.texts().isEmpty());
    QTest::mouseClick(local.ui->Command2, Qt::LeftButton);
    EXPECT_EQ(principal.ui->txtcaminho->text(), r + "/Orvan");
}

TEST(VekInstall, frmInformaShowsSixteenLinesAtATime)
{
    Maquina maquina;
    QByteArray texto;
    for (int i = 1; i <= 40; ++i)
        texto += "Linha " + QByteArray::number(i) + "\n";
    Maquina::escreve(maquina.fonte("App/LeiaMe.txt"), texto);
    frmPrincipal* principal = iniciaInstalador();
    QTest::mouseClick(principal->ui->lblInfo, Qt::LeftButton);
    auto* informa = instalacao::JanelaMenu()->findChild<frmInforma*>();
    ASSERT_TRUE(informa);
    EXPECT_EQ(informa->ui->lblInfo->text(), "\nLinha 1\nLinha 2\nLinha 3\nLinha 4\nLinha 5\nLinha 6\nLinha 7\nLinha 8"
                                            "\nLinha 9\nLinha 10\nLinha 11\nLinha 12\nLinha 13\nLinha 14\nLinha 15\nLinha 16");
    informa->ui->VScroll1->setValue(30);
    EXPECT_TRUE(informa->ui->lblInfo->text().startsWith("\nLinha 30\n"));
    EXPECT_TRUE(informa->ui->lblInfo->text().endsWith("\nLinha 40"));
    QTest::mouseClick(informa->ui->lblVoltar, Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_FALSE(instalacao::JanelaMenu()->findChild<frmInforma*>());
}

// --- Installations -------------------------------------------------------------------------

TEST(VekInstall, FirstInstallationIntoAFolderWithBlanksStartsOrvanThere)
{
    Maquina maquina;
    maquina.escreve(maquina.fonte("WinSys/COMPONENTE.DLL"), "sistema");
    maquina.escreve(maquina.fonte("Shared/DAO350.DLL"), "dao");
    const QString destino = maquina.raiz() + "/Meus Programas/Ação Orvan";
    frmPrincipal* principal = iniciaInstalador();
    EXPECT_EQ(principal->ui->Selecionar_0->text(), maquina.raiz() + "/Orvan");

    gui::Script script;
    script.answer(gui::Answer::Yes);  // create the folder
    escolheDestino(principal, destino);
    EXPECT_EQ(principal->ui->Selecionar_0->text(), destino);
    QTest::mouseClick(principal->ui->Label1, Qt::LeftButton);
    EXPECT_EQ(script.texts(), QStringList{"A pasta de destino não existe. \n\n" + destino + "\n\nDeseja criar a nova pasta ?"});

    // Files: the program's, the three databases, nothing else of the source's databases.
    const QStringList esperados = {"Arquivos.lst", "Concluido", "DADOS32.MDB", "Desinstalador", "LOGON32.MDB",
                                   "LeiaMe.txt",   "Orvan",     "Reinicia",    "TEMPO32.MDB"};
    EXPECT_EQ(lista(destino), esperados);
    EXPECT_FALSE(QFileInfo::exists(destino + "/Backup"));
    EXPECT_TRUE(QFileInfo(destino + "/Orvan").isExecutable());
    const QString sistema = maquina.raiz() + "/.windows/system";
    EXPECT_EQ(Maquina::le(sistema + "/COMPONENTE.DLL"), "sistema");
    EXPECT_EQ(Maquina::le(maquina.raiz() + "/.windows/MSAPPS/DAO/DAO350.DLL"), "dao");

    // Registrations, the date setting and the DAO path, in the registry tree.
    for (const char* controle : {"COMDLG32.OCX", "GRAPH32.OCX", "MSCOMCT2.OCX", "MSCOMCTL.OCX", "TABCTL32.OCX",
                                 "TDBGS32.OCX", "THREED32.OCX", "GRID32.OCX", "Gauge32.OCX", "Mswinsck.OCX",
                                 "Crystl32.OCX"})
        EXPECT_EQ(dadoDoRegistro(reg::Root::LocalMachine, instalacao::ChaveControles, controle),
                  sistema + "/" + controle);
    EXPECT_EQ(dadoDoRegistro(reg::Root::LocalMachine, instalacao::ChaveBibliotecas, "COMPONENTE.DLL"),
              sistema + "/COMPONENTE.DLL");
    EXPECT_EQ(dadoDoRegistro(reg::Root::LocalMachine, instalacao::ChaveBibliotecas, "DAO350.DLL"),
              maquina.raiz() + "/.windows/MSAPPS/DAO/DAO350.DLL");
    EXPECT_EQ(dadoDoRegistro(reg::Root::CurrentUser, "Control Panel\\International", "sShortDate"), "dd/MM/yyyy");
    EXPECT_EQ(dadoDoRegistro(reg::Root::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\DAO350", "Path"),
              maquina.raiz() + "/.windows/MSAPPS/DAO/DAO350.DLL");
    EXPECT_EQ(instalacao::AcoesRegistradas(),
              (QStringList{"NewAction RegValue \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\DAO350\", "
                           "\"Path\"",
                           "CommitAction"}));
    // No uninstall entry and no restart on this system.
    EXPECT_FALSE(reg::keyExists(reg::Root::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
    EXPECT_FALSE(reg::keyExists(reg::Root::LocalMachine, instalacao::ChaveExecutaUmaVez));

    // Shortcuts: the menu group and the desktop, with the quoted path.
    const QString grupo = maquina.raiz() + "/.local/share/applications/Vek Banco de Horas";
    EXPECT_EQ(lista(grupo), (QStringList{"Desinstalar o Vek Banco de Horas.desktop", "Leia Me.desktop",
                                         "Vek Banco de Horas.desktop"}));
    const QByteArray atalho = Maquina::le(maquina.raiz() + "/Desktop/Vek Banco de Horas.desktop");
    EXPECT_EQ(atalho, Maquina::le(grupo + "/Vek Banco de Horas.desktop"));
    EXPECT_TRUE(atalho.contains(("\nExec=\"" + destino + "/Orvan\"\n").toUtf8())) << atalho.toStdString();
    EXPECT_TRUE(Maquina::le(grupo + "/Leia Me.desktop").contains("Type=Link\nURL=file://"));

    // The finishing window starts the installed Orvan, then the installer ends.
    frmConcuido* fim = concluido();
    ASSERT_TRUE(fim);
    EXPECT_TRUE(fim->isVisible());
    EXPECT_TRUE(fim->ui->Check1->isChecked());
    EXPECT_EQ(fim->ProgramaExecutar, destino + "/Orvan");
    {
        Driver driver("Não", "sair");
        try {
            fim->Fechar_Click();
            ADD_FAILURE() << "the installer did not end";
        } catch (const sys::ProgramEnded& fimDoPrograma) {
            EXPECT_EQ(fimDoPrograma.code, 0);
        }
    }
    // Orvan's first start there keeps its own folder as the data folder.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !QFileInfo::exists(destino + "/Orvan.lck") &&
                   dao::Database::OpenDatabase(destino + "/LOGON32.MDB")
                           .scalar("Select Caminho From Configuracao")
                           .toString() == destino;
        },
        30000));
}

TEST(VekInstall, ReinstallationKeepsTheDatabasesAndReplacesTheProgram)
{
    Maquina maquina;
    const QString destino = maquina.raiz() + "/Orvan";
    iniciaInstalador();
    QTest::mouseClick(instalacao::JanelaPrincipal()->ui->Label1, Qt::LeftButton);
    ASSERT_TRUE(concluido());
    instalacao::EncerraInstalador();

    dao::Database::OpenDatabase(destino + "/DADOS32.MDB")
        .Execute("Insert Into Municipios (Cod_Municipio, UF, Descricao) Values (?, ?, ?);",
                 {3550308, "SP", "São Paulo"});
    dao::Database::OpenDatabase(destino + "/LOGON32.MDB")
        .Execute("Insert Into Configuracao (Caminho) Values (?);", {"/dados"});
    Maquina::escreve(destino + "/Orvan", "programa antigo");
    Maquina::escreve(destino + "/LeiaMe.txt", "leia-me antigo");

    maquina.escreve(maquina.fonte("Shared/DAO350.DLL"), "dao novo");
    iniciaInstalador();
    // The DAO path is read back as the registry holds it, the full path of
    // DAO350.DLL; its folder takes the data-access files.
    EXPECT_EQ(instalacao::CaminhoDAO, maquina.raiz() + "/.windows/MSAPPS/DAO/DAO350.DLL");
    EXPECT_TRUE(instalacao::AcoesRegistradas().isEmpty());
    QTest::mouseClick(instalacao::JanelaPrincipal()->ui->Label1, Qt::LeftButton);
    ASSERT_TRUE(concluido());
    EXPECT_EQ(Maquina::le(maquina.raiz() + "/.windows/MSAPPS/DAO/DAO350.DLL"), "dao novo");
    EXPECT_EQ(dao::Database::OpenDatabase(destino + "/DADOS32.MDB").scalar("Select Descricao From Municipios"),
              "São Paulo");
    EXPECT_EQ(dao::Database::OpenDatabase(destino + "/LOGON32.MDB").scalar("Select Caminho From Configuracao"),
              "/dados");
    EXPECT_EQ(Maquina::le(destino + "/Orvan"), Maquina::le(maquina.fonte("App/Orvan")));
    EXPECT_TRUE(QFileInfo(destino + "/Orvan").isExecutable());
    EXPECT_EQ(Maquina::le(destino + "/LeiaMe.txt"), "Leia-me de teste\n");
}

// Success only when every file the source's list names is in the
// destination as shipped and Orvan starts there; otherwise the message names
// what is missing and the installer is back in its menu window.
TEST(VekInstall, NoSuccessUnlessEveryFileIsInPlace)
{
    using Prepara = std::function<void(Maquina&)>;
    const auto sem = [](QStringList arquivos) -> Prepara {
        return [arquivos](Maquina& m) {
            for (const QString& arquivo : arquivos)
                QFile::remove(m.fonte("App/" + arquivo));
        };
    };
    const auto orvan = [](QByteArray conteudo) -> Prepara {
        return [conteudo](Maquina& m) {
            const QString arquivo = m.fonte("App/Orvan");
            QFile::remove(arquivo);
            Maquina::escreve(arquivo, conteudo);
            QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
    };
    const QString naoInstalou = "A instalação não foi concluída. Não foi possível instalar na pasta de destino\n\n";
    const QString faltaNaFonte = "/Fonte/App da fonte da instalação não tem todos os arquivos do programa.";
    const struct {
        const char* nome;
        Prepara prepara;
        QStringList trechos;  // of the message shown
    } casos[] = {
        {"no Orvan", sem({"Orvan"}), {naoInstalou, "\n\no arquivo Orvan.\n\n"}},
        {"no LOGON32.MDB", sem({"LOGON32.MDB"}), {naoInstalou, "\n\no arquivo LOGON32.MDB.\n\n"}},
        {"no Desinstalador", sem({"Desinstalador"}),
         {naoInstalou, "\n\no arquivo Desinstalador.\n\nA pasta ", faltaNaFonte}},
        {"no Reinicia nor Concluido", sem({"Reinicia", "Concluido"}),
         {naoInstalou, "\n\nos arquivos Reinicia, Concluido.\n\nA pasta ", faltaNaFonte}},
        {"a listed Update the source lacks",
         [](Maquina& m) {
             Maquina::escreve(m.fonte("App/Arquivos.lst"), Maquina::le(m.fonte("App/Arquivos.lst")) + "Update\n");
         },
         {naoInstalou, "\n\no arquivo Update.\n\nA pasta ", faltaNaFonte}},
        {"no list of the program", sem({"Arquivos.lst"}),
         {naoInstalou, "\n\no arquivo Arquivos.lst.\n\nA pasta ", faltaNaFonte}},
        // What the installation's entries start or open is needed whatever the list names.
        {"a list without Desinstalador and no Desinstalador",
         [](Maquina& m) {
             Maquina::escreve(m.fonte("App/Arquivos.lst"), "Orvan\nReinicia\nConcluido\nLeiaMe.txt\n");
             QFile::remove(m.fonte("App/Desinstalador"));
         },
         {naoInstalou, "\n\no arquivo Desinstalador.\n\nA pasta ", faltaNaFonte}},
        // Nothing to copy over a whole installation is no installation either.
        {"no App folder over an installation",
         [](Maquina& m) {
             instala(m, m.raiz() + "/Orvan");
             QDir(m.fonte("App")).removeRecursively();
         },
         {naoInstalou,
          "\n\nos arquivos Arquivos.lst, Orvan, Desinstalador, Reinicia, Concluido, LeiaMe.txt.\n\nA pasta ",
          faltaNaFonte}},
        {"Orvan does not start", orvan("não é um programa"), {"não inicia na pasta de destino"}},
        // The start-up check never runs a script that stands there.
        {"Orvan a script", orvan("#!/bin/sh\ntouch \"$0.executado\"\n"), {"não inicia na pasta de destino"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Maquina maquina;
        c.prepara(maquina);
        frmPrincipal* principal = iniciaInstalador();
        gui::Script script;
        QTest::mouseClick(principal->ui->Label1, Qt::LeftButton);
        // No entry of the installation points at a missing file.
        const QString destino = maquina.raiz() + "/Orvan/";
        for (const auto& atalho : instalacao::Atalhos) {
            if (QFileInfo::exists(instalacao::EntradaDoAtalho(atalho.grupo, atalho.nome))) {
                EXPECT_TRUE(QFileInfo::exists(destino + atalho.alvo)) << atalho.nome.toStdString();
            }
        }
        if (QFileInfo::exists(instalacao::EntradaInicioAutomatico())) {
            EXPECT_TRUE(QFileInfo::exists(destino + instalacao::ProgramaReinicia));
        }
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().front().icon, gui::Icon::Critical);
        const QString texto = script.texts().front();
        for (const QString& trecho : c.trechos)
            EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << " in " << texto.toStdString();
        EXPECT_TRUE(texto.contains(maquina.raiz() + "/Orvan"));
        EXPECT_FALSE(QFileInfo::exists(maquina.raiz() + "/Orvan/Orvan.executado"));
        // Back in the menu window, to choose another folder or leave.
        EXPECT_TRUE(principal->isVisible());
        EXPECT_FALSE(concluido());
        EXPECT_FALSE(instalacao::JanelaMenu()->findChild<frmImagens*>());
    }
}

// The check that Orvan starts in the destination loads it without running
// it: a program that passes every check, and marks a run, is installed
// without its mark; run, it leaves one.
TEST(VekInstall, TheStartCheckNeverRunsTheProgram)
{
    Maquina maquina;
    maquina.copia(ORVAN_TEST_START, "App/Orvan");
    const QString marca = maquina.raiz() + "/executado";
    qputenv("ORVAN_TEST_MARK", QFile::encodeName(marca));
    frmPrincipal* principal = iniciaInstalador();
    gui::Script script;
    QTest::mouseClick(principal->ui->Label1, Qt::LeftButton);
    EXPECT_TRUE(script.shown().isEmpty()) << script.texts().join('|').toStdString();
    EXPECT_TRUE(concluido());
    EXPECT_FALSE(QFileInfo::exists(marca));
    EXPECT_EQ(QProcess::execute(maquina.raiz() + "/Orvan/Orvan", {}), 0);
    qunsetenv("ORVAN_TEST_MARK");
    EXPECT_TRUE(QFileInfo::exists(marca));
}

// --- The destination's state ------------------------------------------------------------

// An entry of a folder as it stands, links not followed: a file's bytes, a
// link's target or a folder.
QByteArray comoEsta(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (info.isSymLink())
        return "link:" + QFile::encodeName(info.symLinkTarget());
    if (info.isDir())
        return "dir";
    if (!info.exists())
        return "none";
    return "file:" + Maquina::le(caminho);
}

// The databases of a folder, whatever their letter case, as they stand.
QMap<QString, QByteArray> bancosEm(const QString& pasta)
{
    QMap<QString, QByteArray> bancos;
    for (const QString& nome :
         QDir(pasta).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (nome.toUpper().endsWith(".MDB"))
            bancos.insert(nome, comoEsta(pasta + "/" + nome));
    }
    return bancos;
}

// The desktop entries of the installation, as they stand.
QMap<QString, QByteArray> atalhos()
{
    QMap<QString, QByteArray> todos;
    for (const auto& atalho : instalacao::Atalhos) {
        const QString entrada = instalacao::EntradaDoAtalho(atalho.grupo, atalho.nome);
        todos.insert(entrada, comoEsta(entrada));
    }
    return todos;
}

// A desktop entry's value of a key, read as the Desktop Entry format reads
// it: the escapes of a string value undone.
QString valorDaEntrada(const QByteArray& entrada, const QString& chave)
{
    for (const QString& linha : QString::fromUtf8(entrada).split('\n')) {
        if (!linha.startsWith(chave + "="))
            continue;
        QString valor;
        const QString texto = linha.mid(chave.size() + 1);
        for (qsizetype i = 0; i < texto.size(); ++i) {
            if (texto[i] != '\\' || i + 1 == texto.size()) {
                valor += texto[i];
                continue;
            }
            const QChar c = texto[++i];
            valor += c == 's'   ? QChar(' ')
                     : c == 'n' ? QChar('\n')
                     : c == 't' ? QChar('\t')
                     : c == 'r' ? QChar('\r')
                                : c;
        }
        return valor;
    }
    return "<none>";
}

// The arguments of an Exec value: unquoted, then (expandidos) the field
// code "%%" taken as "%".
QStringList argumentosDoExec(const QString& exec, bool expandidos = true)
{
    QStringList argumentos{QString()};
    bool citado = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == '"') {
            citado = !citado;
        } else if (citado && c == '\\' && i + 1 < exec.size()) {
            argumentos.last() += exec[++i];
        } else if (!citado && c == ' ') {
            argumentos << QString();
        } else if (expandidos && c == '%' && i + 1 < exec.size()) {
            argumentos.last() += exec[++i] == '%' ? QString("%") : QString("<campo>");
        } else {
            argumentos.last() += c;
        }
    }
    return argumentos;
}

// Every line of a desktop entry is its group's header or one key.
bool soChaves(const QByteArray& entrada)
{
    const QStringList linhas = QString::fromUtf8(entrada).split('\n', Qt::SkipEmptyParts);
    return linhas.value(0) == "[Desktop Entry]" &&
           std::all_of(linhas.begin() + 1, linhas.end(), [](const QString& linha) {
               static const QRegularExpression chave("^[A-Za-z]+=");
               return chave.match(linha).hasMatch();
           });
}

// A tmpfs mounted on a folder while it lives (the tests run as root where
// they can mount): "size=..." for a small disk, read-only once told.
class Montagem {
public:
    Montagem(const QString& pasta, const char* opcoes)
        : m_pasta(QFile::encodeName(pasta))
    {
        QDir().mkpath(pasta);
        if (::mount("tmpfs", m_pasta.constData(), "tmpfs", 0, opcoes) != 0)
            m_erro = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~Montagem()
    {
        if (m_erro.isEmpty())
            ::umount2(m_pasta.constData(), MNT_DETACH);
    }
    Montagem(const Montagem&) = delete;
    Montagem& operator=(const Montagem&) = delete;
    // Why it could not be mounted; empty when mounted.
    QString erro() const { return m_erro; }
    bool somenteLeitura()
    {
        return ::mount(nullptr, m_pasta.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_pasta;
    QString m_erro;
};

// A reinstallation over what the destination holds: the user's databases
// are never replaced (whatever their letter case, a link to a share that is
// offline too), success only when every file is the one shipped, and a
// failed installation leaves the shortcuts of the working one alone.
TEST(VekInstall, TheDestinationsStateDecidesWhatIsInstalled)
{
    const QByteArray dados = "empresas, funcionários e dias do usuário";
    const QByteArray logon = "senhas do usuário";
    // Prepares the destination; a text when the row cannot be run here (why).
    using Prepara = std::function<QString(const QString& destino, std::optional<Montagem>& montagem)>;
    const Prepara nada = [](const QString&, std::optional<Montagem>&) { return QString(); };
    // An installation (its data and an old Orvan) on a disk of its own.
    const auto emDisco = [&](const char* opcoes, bool somenteLeitura) -> Prepara {
        return [&, opcoes, somenteLeitura](const QString& d, std::optional<Montagem>& montagem) {
            montagem.emplace(d, opcoes);
            if (!montagem->erro().isEmpty())
                return "cannot mount a tmpfs here: " + montagem->erro();
            Maquina::escreve(d + "/DADOS32.MDB", dados);
            Maquina::escreve(d + "/Orvan", "programa antigo");
            if (somenteLeitura && !montagem->somenteLeitura())
                return QString("cannot make the tmpfs read-only");
            return QString();
        };
    };
    const struct {
        const char* nome;
        const char* pasta;  // of the destination, under the machine root
        Prepara prepara;
        const char* mensagem;    // nullptr: installed
        QStringList nomeados;    // names the message gives
    } casos[] = {
        {"databases in another letter case", "Orvan",
         [&](const QString& d, std::optional<Montagem>&) {
             Maquina::escreve(d + "/Dados32.mdb", dados);
             Maquina::escreve(d + "/Logon32.mdb", logon);
             return QString();
         },
         nullptr, {}},
        {"a dangling link for a database", "Orvan",
         [&](const QString& d, std::optional<Montagem>&) {
             QDir().mkpath(d);
             QFile::link("/compartilhamento/fora do ar/DADOS32.MDB", d + "/DADOS32.MDB");
             return QString();
         },
         nullptr, {}},
        {"a read-only destination over an installation", "Orvan",
         emDisco("size=64m", true),
         "Não foi possível instalar", {"Orvan", "Reinicia", "LOGON32.MDB"}},
        {"a full disk", "Orvan",
         emDisco("size=256k", false),
         "o disco está cheio", {"Orvan"}},
        {"a folder named Orvan in the way", "Orvan",
         [&](const QString& d, std::optional<Montagem>&) {
             Maquina::escreve(d + "/Orvan/dentro", "de outro");
             Maquina::escreve(d + "/DADOS32.MDB", dados);
             return QString();
         },
         "Não foi possível instalar", {"Orvan", "existe uma pasta com esse nome"}},
        {"the destination an existing file", "Orvan",
         [&](const QString& d, std::optional<Montagem>&) {
             Maquina::escreve(d, "um arquivo");
             return QString();
         },
         "Não foi possível instalar",
         {"Orvan", "DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB", "uma parte do caminho não é uma pasta"}},
        // A copy from another system: its files keep their spelling and are the ones shipped.
        {"program files in another letter case", "Orvan",
         [&](const QString& d, std::optional<Montagem>&) {
             Maquina::escreve(d + "/LEIAME.TXT", "leia-me antigo");
             return QString();
         },
         nullptr, {}},
        {"a line break in the name", "Vek\nExec=/bin/rm -rf ~\nOrvan", nada,
         "O nome da pasta de destino tem uma quebra de linha", {}},
        {"a percent sign and quotes in the name", "100% \"Vek\" $HOME \\ Orvan", nada, nullptr, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Maquina maquina;
        std::optional<Montagem> montagem;
        const QString destino = maquina.raiz() + "/" + c.pasta;
        const QString pulado = c.prepara(destino, montagem);
        if (!pulado.isEmpty()) {
            std::cout << "[  SKIPPED ] row \"" << c.nome << "\": " << pulado.toStdString() << std::endl;
            continue;
        }
        // The shortcuts of the working installation.
        for (const auto& atalho : instalacao::Atalhos)
            Maquina::escreve(instalacao::EntradaDoAtalho(atalho.grupo, atalho.nome), "da instalação que funciona");
        const auto antes = atalhos();
        const auto bancosAntes = bancosEm(destino);
        const QByteArray arquivoAntes = comoEsta(destino);

        frmPrincipal* principal = iniciaInstalador();
        principal->ui->txtcaminho->setText(destino);
        gui::Script script;
        QTest::mouseClick(principal->ui->Label1, Qt::LeftButton);

        // The databases that stood there stand as they were, byte for byte.
        const auto bancosDepois = bancosEm(destino);
        for (auto banco = bancosAntes.begin(); banco != bancosAntes.end(); ++banco)
            EXPECT_TRUE(bancosDepois.value(banco.key()) == banco.value())
                << banco.key().toStdString() << " is now " << bancosDepois.value(banco.key()).left(60).toStdString();
        if (c.mensagem) {
            ASSERT_EQ(script.shown().size(), 1);
            EXPECT_EQ(script.shown().front().icon, gui::Icon::Critical);
            const QString texto = script.texts().front();
            EXPECT_TRUE(texto.contains(c.mensagem)) << texto.toStdString();
            for (const QString& nome : c.nomeados)
                EXPECT_TRUE(texto.contains(nome)) << nome.toStdString() << " in " << texto.toStdString();
            EXPECT_EQ(atalhos(), antes);
            EXPECT_FALSE(concluido());
            EXPECT_TRUE(principal->isVisible());
            if (arquivoAntes.startsWith("file:")) {
                EXPECT_EQ(comoEsta(destino), arquivoAntes);
            }
        } else {
            EXPECT_TRUE(script.shown().isEmpty()) << script.texts().join('|').toStdString();
            ASSERT_TRUE(concluido());
            // A database is only added where none stood in any letter case.
            EXPECT_EQ(bancosDepois.size(), 3) << QStringList(bancosDepois.keys()).join(' ').toStdString();
            EXPECT_EQ(Maquina::le(destino + "/Orvan"), Maquina::le(maquina.fonte("App/Orvan")));
            // Every shortcut holds only its keys and starts or opens the file of this destination.
            for (const auto& atalho : instalacao::Atalhos) {
                const QByteArray entrada = Maquina::le(instalacao::EntradaDoAtalho(atalho.grupo, atalho.nome));
                SCOPED_TRACE(entrada.toStdString());
                EXPECT_TRUE(soChaves(entrada));
                const QString alvo = destino + "/" + atalho.alvo;
                if (atalho.alvo == "LeiaMe.txt") {
                    EXPECT_EQ(QUrl(valorDaEntrada(entrada, "URL")).toLocalFile(), sys::findFile(alvo));
                    EXPECT_EQ(Maquina::le(sys::findFile(alvo)), Maquina::le(maquina.fonte("App/LeiaMe.txt")));
                } else {
                    // What the entry starts is this destination's program (a
                    // relative one from the folder Path gives), and the program
                    // it names first exists before any field code is expanded.
                    const QString exec = valorDaEntrada(entrada, "Exec");
                    const QStringList argumentos = argumentosDoExec(exec);
                    EXPECT_EQ(valorDaEntrada(entrada, "Path"), destino);
                    EXPECT_EQ(QDir::cleanPath(QDir(destino).filePath(argumentos.last())), alvo);
                    EXPECT_TRUE(QFileInfo(argumentosDoExec(exec, false).first()).isExecutable());
                }
            }
        }
        instalacao::EncerraInstalador();
    }
}

TEST(VekInstall, AFileThatCannotBeReplacedTakesTheRestartPathAndReiniciaFinishesIt)
{
    Maquina maquina;
    const QString destino = maquina.raiz() + "/Orvan";
    const QString sistema = maquina.raiz() + "/.windows/system";
    const QString backup = destino + "/Backup";
    maquina.escreve(maquina.fonte("RunTime/libvbrun.so.6.0.88"), "run-time novo");
    maquina.escreve(maquina.fonte("WinSys/MSVCRT.DLL"), "msvcrt novo");
    // A folder stands where the run-time file goes: nothing can take its place.
    QDir(sistema).mkpath("libvbrun.so.6.0.88/ocupado");
    const QByteArray inicio = "@echo off\r\nPATH C:\\DOS\r\n";
    maquina.escreve(maquina.naRaiz("Autoexec.bat"), inicio);
    instalacao::setFalhaRegistro([](const QString& controle) { return controle == "Crystl32.OCX"; });

    EXPECT_TRUE(instala(maquina, destino).Reiniciar);
    EXPECT_EQ(lista(backup), (QStringList{".manifesto", "MSVCRT.DLL", "libvbrun.so.6.0.88"}));
    EXPECT_EQ(Maquina::le(backup + "/.manifesto"), "libvbrun.so.6.0.88\nMSVCRT.DLL\n");
    EXPECT_EQ(dadoDoRegistro(reg::Root::LocalMachine, instalacao::ChaveExecutaUmaVez, "Tembra"), destino + "/Reinicia");
    const QByteArray autostart = Maquina::le(maquina.naRaiz(".config/autostart/Tembra.desktop"));
    EXPECT_TRUE(autostart.contains(("\nExec=\"" + destino + "/Reinicia\"\n").toUtf8())) << autostart.toStdString();
    EXPECT_EQ(Maquina::le(maquina.naRaiz("Autoback.vek")), inicio);
    const QString linhas = "Del \"%1/libvbrun.so.6.0.88\"\r\nCopy \"%2/libvbrun.so.6.0.88\" \"%1/libvbrun.so.6.0.88\"\r\n"
                           "Del \"%1/MSVCRT.DLL\"\r\nCopy \"%2/MSVCRT.DLL\" \"%1/MSVCRT.DLL\"\r\ncls\r\n";
    EXPECT_EQ(QString::fromUtf8(Maquina::le(maquina.naRaiz("Autoexec.bat"))), linhas.arg(sistema, backup));
    instalacao::EncerraInstalador();

    // The next start: the report control registers, the run-time file is
    // free now, MSVCRT.DLL still held;
    // a file nobody staged lies in Backup too.
    QDir(sistema + "/libvbrun.so.6.0.88").removeRecursively();
    QFile::remove(sistema + "/MSVCRT.DLL");
    QDir(sistema).mkpath("MSVCRT.DLL/ocupado");
    Maquina::escreve(backup + "/ESTRANHO.DLL", "não foi a instalação");
    // A manifest line that leads out of Backup and of the system folder is not followed.
    Maquina::escreve(destino + "/fora.dll", "fora");
    Maquina::escreve(backup + "/.manifesto", Maquina::le(backup + "/.manifesto") + "../fora.dll\n");
    // What a run killed while it wrote left behind, and names only like them.
    const QStringList cortados = {backup + "/.MSVCRT.DLL.Ab12Cd", backup + "/..manifesto.QwErTy",
                                  sistema + "/.libvbrun.so.6.0.88.Zz9Yy8", maquina.naRaiz(".Autoback.vek.x1Y2z3"),
                                  maquina.naRaiz(".Autoexec.bat.q1w2e3")};
    const QStringList parecidos = {sistema + "/.outro.dll.AbCdEf", maquina.naRaiz("Autoexec.bat.AbCdEfG"),
                                   maquina.naRaiz(".Autoback.vek.ab"), maquina.naRaiz("Autoback.vek.AbCdEf"),
                                   maquina.naRaiz("Autoexec.bat.AbCdEf")};
    for (const QString& arquivo : cortados + parecidos)
        Maquina::escreve(arquivo, "metade");
    // Until its work is done, the next start still runs Reinicia.
    bool pendenteDuranteOTrabalho = false;
    instalacao::setFalhaRegistro([&](const QString&) {
        pendenteDuranteOTrabalho =
            reg::readText(reg::Root::LocalMachine, instalacao::ChaveExecutaUmaVez, "Tembra").has_value() &&
            QFileInfo::exists(maquina.naRaiz(".config/autostart/Tembra.desktop"));
        return false;
    });
    sys::setProgramFolder(destino);
    Driver driver("OK");
    reinicia::Main();
    EXPECT_TRUE(pendenteDuranteOTrabalho);
    for (const QString& arquivo : cortados)
        EXPECT_FALSE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
    for (const QString& arquivo : parecidos)
        EXPECT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
    EXPECT_EQ(Maquina::le(sistema + "/libvbrun.so.6.0.88"), "run-time novo");
    EXPECT_EQ(dadoDoRegistro(reg::Root::LocalMachine, instalacao::ChaveBibliotecas, "libvbrun.so.6.0.88"),
              sistema + "/libvbrun.so.6.0.88");
    EXPECT_EQ(lista(backup), (QStringList{".manifesto", "ESTRANHO.DLL", "MSVCRT.DLL"}));
    EXPECT_EQ(Maquina::le(backup + "/.manifesto"), "MSVCRT.DLL\n");
    EXPECT_FALSE(QFileInfo::exists(sistema + "/ESTRANHO.DLL"));
    EXPECT_FALSE(QFileInfo::exists(maquina.raiz() + "/.windows/fora.dll"));
    EXPECT_TRUE(QFileInfo::exists(destino + "/fora.dll"));
    EXPECT_EQ(Maquina::le(maquina.naRaiz("Autoexec.bat")), inicio);
    EXPECT_FALSE(QFileInfo::exists(maquina.naRaiz("Autoback.vek")));
    EXPECT_FALSE(reg::readText(reg::Root::LocalMachine, instalacao::ChaveExecutaUmaVez, "Tembra"));
    EXPECT_FALSE(QFileInfo::exists(maquina.naRaiz(".config/autostart/Tembra.desktop")));

    // Once MSVCRT.DLL is free, a second run puts it in place; a third changes nothing.
    QDir(sistema + "/MSVCRT.DLL").removeRecursively();
    QFile::remove(backup + "/ESTRANHO.DLL");
    for (int vez = 2; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        reinicia::Main();
        EXPECT_EQ(Maquina::le(sistema + "/MSVCRT.DLL"), "msvcrt novo");
        EXPECT_EQ(Maquina::le(sistema + "/libvbrun.so.6.0.88"), "run-time novo");
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_EQ(Maquina::le(maquina.naRaiz("Autoexec.bat")), inicio);
        EXPECT_EQ(dadoDoRegistro(reg::Root::LocalMachine, instalacao::ChaveControles, "Crystl32.OCX"),
                  sistema + "/Crystl32.OCX");
    }
}

// --- What stands under the installation's names ------------------------------------------

// Entries of the given paths as they stand, links not followed; a folder
// with everything below it.
QMap<QString, QByteArray> comoEstao(const QStringList& caminhos)
{
    QMap<QString, QByteArray> todos;
    for (const QString& caminho : caminhos) {
        todos.insert(caminho, comoEsta(caminho));
        if (QFileInfo(caminho).isSymLink() || !QFileInfo(caminho).isDir())
            continue;
        QStringList dentro;
        for (const QString& nome : QDir(caminho).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                            QDir::NoDotAndDotDot))
            dentro << caminho + "/" + nome;
        todos.insert(comoEstao(dentro));
    }
    return todos;
}

// What the user keeps beside the installation's names never changes: a link
// where an entry or the start-up file goes is replaced by the installation's
// file, never written through; a program group folder that is a link is left
// alone and the entries that would go there are named; the clean-up of what
// a killed run left takes only names exactly as the installation writes
// them, letter case included, and nothing in a folder that is a link. A
// plain installation runs from the menu window; the restart path runs the
// installation's steps, then Reinicia.
TEST(VekInstall, NoUserFileBehindALinkOrUnderALookAlikeNameChanges)
{
    // Makes the user's files and links (r the machine root, d the
    // destination); what the user has there, to be found as it was.
    using Prepara = std::function<QStringList(const QString& r, const QString& d)>;
    const auto liga = [](const QString& alvo, const QString& link) {
        QDir().mkpath(QFileInfo(link).path());
        if (!QFile::link(alvo, link))
            throw std::runtime_error(("cannot link " + link).toStdString());
    };
    const auto notas = [](const QString& r) {
        Maquina::escreve(r + "/Documentos/notas.txt", "as notas do usuário\n");
        return r + "/Documentos";
    };
    const QString desktop = "Desktop/Vek Banco de Horas.desktop";
    const QString grupo = ".local/share/applications/Vek Banco de Horas";
    const auto parecidos = [](const QString& pasta, const QStringList& nomes) {
        QStringList arquivos;
        for (const QString& nome : nomes) {
            Maquina::escreve(pasta + "/" + nome, "do usuário: " + nome.toUtf8());
            arquivos << pasta + "/" + nome;
        }
        return arquivos;
    };
    // At home also the user's start-up file, and a backup of it in another
    // letter case that the restart's backup never takes the place of.
    const QStringList parecidosNaCasa = {"autoexec.bat.backup", "AUTOEXEC.BAT.old001", "Autoexec.bat.old001",
                                         ".autoexec.bat.Ab12Cd", ".AUTOBACK.VEK.q1w2e3", "AUTOBACK.VEK",
                                         "Autoexec.bat"};
    const QStringList parecidosNoBackup = {".bashrc.backup", ".notas.txt.antigo", ".msvcrt.dll.Ab12Cd",
                                           ".Manifesto.AbCdEf"};
    const struct {
        const char* nome;
        bool reinicio;        // the restart path, then Reinicia
        Prepara prepara;
        QStringList arquivos;  // under the machine root: files of the installation's, once it ran
        QString aviso;         // the message shown (%1 the machine root), "" none
    } casos[] = {
        {"a desktop entry linked to the user's notes", false,
         [&](const QString& r, const QString&) {
             const QString documentos = notas(r);
             liga(documentos + "/notas.txt", r + "/" + desktop);
             return QStringList{documentos};
         },
         {desktop}, ""},
        {"a menu entry linked to the user's notes", false,
         [&](const QString& r, const QString&) {
             const QString documentos = notas(r);
             liga(documentos + "/notas.txt", r + "/" + grupo + "/Leia Me.desktop");
             return QStringList{documentos};
         },
         {grupo + "/Leia Me.desktop"}, ""},
        {"a menu group folder linked to Documentos", false,
         [&](const QString& r, const QString&) {
             const QString documentos = notas(r);
             Maquina::escreve(documentos + "/Leia Me.desktop", "[Desktop Entry]\nName=Do usuário\n");
             liga(documentos, r + "/" + grupo);
             return QStringList{documentos, r + "/" + grupo};
         },
         {desktop},
         "Estes atalhos não foram criados:\n\n%1/" + grupo + "/Vek Banco de Horas.desktop\n%1/" + grupo +
             "/Desinstalar o Vek Banco de Horas.desktop\n%1/" + grupo + "/Leia Me.desktop\n\nA pasta do grupo, %1/" +
             grupo + ", é um link para %1/Documentos, que a instalação não segue."},
        {"the autostart entry linked to the user's notes", true,
         [&](const QString& r, const QString&) {
             const QString documentos = notas(r);
             liga(documentos + "/notas.txt", r + "/.config/autostart/Tembra.desktop");
             return QStringList{documentos};
         },
         {".config/autostart/Tembra.desktop"}, ""},
        {"a start-up file linked to the user's config.txt", true,
         [&](const QString& r, const QString&) {
             Maquina::escreve(r + "/Documentos/config.txt", "@echo off\r\nPROMPT $P$G\r\n");
             liga(r + "/Documentos/config.txt", r + "/Autoexec.bat");
             return QStringList{r + "/Documentos"};
         },
         {"Autoexec.bat"}, ""},
        {"look-alikes of the start-up file's leftovers at home", false,
         [&](const QString& r, const QString&) { return parecidos(r, parecidosNaCasa); }, {}, ""},
        {"look-alikes of the start-up file's leftovers at home, and Reinicia", true,
         [&](const QString& r, const QString&) { return parecidos(r, parecidosNaCasa); }, {}, ""},
        {"look-alikes in the Backup folder, and Reinicia", true,
         [&](const QString&, const QString& d) { return parecidos(d + "/Backup", parecidosNoBackup); }, {}, ""},
        {"a Backup folder linked to a pen drive", false,
         [&](const QString& r, const QString& d) {
             parecidos(r + "/pendrive", parecidosNoBackup + QStringList{".MSVCRT.DLL.Ab12Cd", ".manifesto.QwErTy"});
             liga(r + "/pendrive", d + "/Backup");
             return QStringList{r + "/pendrive", d + "/Backup"};
         },
         {}, ""},
        {"a Backup folder linked to a pen drive, and Reinicia", true,
         [&](const QString& r, const QString& d) {
             parecidos(r + "/pendrive", parecidosNoBackup + QStringList{".MSVCRT.DLL.Ab12Cd", ".manifesto.QwErTy"});
             Maquina::escreve(r + "/pendrive/.manifesto", "notas.txt\n");
             Maquina::escreve(r + "/pendrive/notas.txt", "do usuário");
             liga(r + "/pendrive", d + "/Backup");
             return QStringList{r + "/pendrive", d + "/Backup"};
         },
         {}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Maquina maquina;
        const QString destino = maquina.raiz() + "/Orvan";
        QDir().mkpath(destino);
        const QStringList doUsuario = c.prepara(maquina.raiz(), destino);
        const auto antes = comoEstao(doUsuario);
        ASSERT_FALSE(antes.isEmpty());

        if (c.reinicio) {
            maquina.escreve(maquina.fonte("WinSys/MSVCRT.DLL"), "msvcrt novo");
            instalacao::setFalhaRegistro([](const QString& controle) { return controle == "Crystl32.OCX"; });
            EXPECT_TRUE(instala(maquina, destino).Reiniciar);
            instalacao::setFalhaRegistro({});
        } else {
            frmPrincipal* principal = iniciaInstalador();
            principal->ui->txtcaminho->setText(destino);
            gui::Script script;
            QTest::mouseClick(principal->ui->Label1, Qt::LeftButton);
            EXPECT_EQ(script.texts(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso.arg(maquina.raiz())});
            EXPECT_TRUE(concluido());
            instalacao::EncerraInstalador();
        }
        for (const QString& arquivo : c.arquivos) {
            const QFileInfo info(maquina.naRaiz(arquivo));
            EXPECT_TRUE(info.isFile() && !info.isSymLink()) << arquivo.toStdString();
        }
        if (c.reinicio) {
            sys::setProgramFolder(destino);
            Driver driver("OK");
            reinicia::Main();
        }
        EXPECT_EQ(comoEstao(doUsuario), antes);
    }
}

// Runs a program of the installation as the user would, the driver answering
// its message boxes; its messages, "title|text".
QStringList executa(const QString& programa, const char* resposta)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_PLUGIN_PATH", ORVAN_TEST_PLUGIN_DIR);
    ambiente.insert("QT_QPA_GENERIC_PLUGINS", "orvandriver");
    ambiente.insert("ORVAN_DRIVER_ANSWER", QString::fromUtf8(resposta));
    processo.setProcessEnvironment(ambiente);
    processo.start(programa, {});
    EXPECT_TRUE(processo.waitForFinished(30000));
    EXPECT_EQ(processo.exitCode(), 0);
    QStringList mensagens;
    for (const QString& linha : QString::fromUtf8(processo.readAllStandardOutput()).split("MESSAGE\t", Qt::SkipEmptyParts))
        mensagens << linha.trimmed().replace('\t', '|');
    return mensagens;
}

TEST(VekInstall, PedeRecordsTheRestartOnlyOnYes)
{
    Maquina maquina;
    for (const char* resposta : {"Não", "Sim"}) {
        SCOPED_TRACE(resposta);
        const QStringList mensagens = executa(maquina.fonte("Pede"), resposta);
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(mensagens.front().startsWith("Alteração nas configurações do sistema|Para concluir a instalação"));
        EXPECT_EQ(reg::readText(reg::Root::LocalMachine, instalacao::ChaveReinicio, instalacao::ValorReinicio)
                      .has_value(),
                  QByteArray(resposta) == "Sim");
    }
}

TEST(VekInstall, DesinstaladorRemovesWhatTheInstallerWroteButTheDatabases)
{
    Maquina maquina;
    const QString destino = maquina.raiz() + "/Orvan";
    iniciaInstalador();
    QTest::mouseClick(instalacao::JanelaPrincipal()->ui->Label1, Qt::LeftButton);
    ASSERT_TRUE(concluido());
    Maquina::escreve(destino + "/100326.BAK", "cópia do dia");

    // Enter answers the question with its default, Não.
    EXPECT_EQ(executa(destino + "/Desinstalador", "Enter").size(), 1);
    EXPECT_TRUE(QFileInfo::exists(destino + "/Orvan"));
    EXPECT_TRUE(QFileInfo::exists(maquina.raiz() + "/Desktop/Vek Banco de Horas.desktop"));
    // A program file that cannot be removed is named, never a success.
    QFile::remove(destino + "/LeiaMe.txt");
    Maquina::escreve(destino + "/LeiaMe.txt/preso", "x");
    const QStringList mensagens = executa(destino + "/Desinstalador", "Sim");
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_TRUE(mensagens[1].contains("Não foi possível remover")) << mensagens[1].toStdString();
    EXPECT_TRUE(mensagens[1].contains("LeiaMe.txt"));
    EXPECT_FALSE(mensagens[1].contains("foi removido"));
    EXPECT_EQ(lista(destino), (QStringList{"100326.BAK", "DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB"}));
    EXPECT_FALSE(QFileInfo::exists(maquina.raiz() + "/.local/share/applications/Vek Banco de Horas"));
    EXPECT_FALSE(QFileInfo::exists(maquina.raiz() + "/Desktop/Vek Banco de Horas.desktop"));
}

// What the uninstaller leaves is named, never "foi removido": a program file
// under another letter case (kept by the installation under that spelling)
// and the entries in a program group folder that is a link, whose folder
// keeps all it holds.
TEST(VekInstall, DesinstaladorNamesWhatItLeaves)
{
    Maquina maquina;
    const QString destino = maquina.raiz() + "/Orvan";
    Maquina::escreve(destino + "/LEIAME.TXT", "leia-me de outro sistema");
    iniciaInstalador();
    QTest::mouseClick(instalacao::JanelaPrincipal()->ui->Label1, Qt::LeftButton);
    ASSERT_TRUE(concluido());
    instalacao::EncerraInstalador();
    EXPECT_EQ(Maquina::le(destino + "/LEIAME.TXT"), "Leia-me de teste\n");
    const QString grupo = instalacao::PastaDoGrupo(instalacao::GrupoProgramas);
    const QString documentos = maquina.raiz() + "/Documentos";
    ASSERT_TRUE(QDir().rename(grupo, documentos));
    ASSERT_TRUE(QFile::link(documentos, grupo));
    Maquina::escreve(documentos + "/notas.txt", "as notas do usuário");
    const auto antes = comoEstao({documentos});

    const QStringList mensagens = executa(destino + "/Desinstalador", "Sim");
    ASSERT_EQ(mensagens.size(), 2);
    const QString ligada = " (a pasta do grupo é um link, que a desinstalação não segue)";
    // The driver writes a line break as a backslash and an "n".
    const QString texto = "Não foi possível remover:\n\n" + destino +
                          "/LEIAME.TXT (outra grafia de LeiaMe.txt, que a desinstalação não apaga)\n" + grupo +
                          "/Vek Banco de Horas.desktop" + ligada + "\n" + grupo +
                          "/Desinstalar o Vek Banco de Horas.desktop" + ligada + "\n" + grupo + "/Leia Me.desktop" +
                          ligada;
    EXPECT_EQ(mensagens[1], "Desinstalar o Vek Banco de Horas|" + QString(texto).replace("\n", "\\n"));
    EXPECT_EQ(comoEstao({documentos}), antes);
    EXPECT_EQ(QFileInfo(grupo).symLinkTarget(), documentos);
    EXPECT_EQ(lista(destino), (QStringList{"DADOS32.MDB", "LEIAME.TXT", "LOGON32.MDB", "TEMPO32.MDB"}));
    EXPECT_FALSE(QFileInfo::exists(maquina.raiz() + "/Desktop/Vek Banco de Horas.desktop"));
}

// The uninstaller removes the entries the installation wrote and nothing
// through a link: a group folder that is a link keeps what it points to.
TEST(VekInstall, RemoveAtalhosNeverFollowsALink)
{
    Maquina maquina;
    instala(maquina, maquina.raiz() + "/Orvan");
    const QString grupo = instalacao::PastaDoGrupo(instalacao::GrupoProgramas);
    const QString outra = maquina.raiz() + "/Minhas entradas";
    ASSERT_TRUE(QDir().rename(grupo, outra));
    ASSERT_TRUE(QFile::link(outra, grupo));
    Maquina::escreve(outra + "/Meu programa.desktop", "do usuário");
    const QStringList naOutra = lista(outra);
    Maquina::escreve(instalacao::EntradaInicioAutomatico(), "[Desktop Entry]\n");
    // An entry that is a link was not written by the installation either.
    const QString desktop = instalacao::EntradaDoAtalho(instalacao::GrupoDesktop, instalacao::GrupoProgramas);
    QFile::remove(desktop);
    ASSERT_TRUE(QFile::link(outra + "/Meu programa.desktop", desktop));

    // The entries in the linked folder are named, and stay.
    const QString ligada = " (a pasta do grupo é um link, que a desinstalação não segue)";
    EXPECT_EQ(instalacao::RemoveAtalhos(),
              (QStringList{grupo + "/Vek Banco de Horas.desktop" + ligada,
                           grupo + "/Desinstalar o Vek Banco de Horas.desktop" + ligada, grupo + "/Leia Me.desktop" + ligada}));
    EXPECT_EQ(QFileInfo(grupo).symLinkTarget(), outra);
    EXPECT_EQ(lista(outra), naOutra);
    EXPECT_EQ(Maquina::le(outra + "/Meu programa.desktop"), "do usuário");
    EXPECT_TRUE(QFileInfo(desktop).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(instalacao::EntradaInicioAutomatico()));

    // A real group folder goes with its entries; a file of the user's in it keeps it.
    QFile::remove(grupo);
    QFile::remove(desktop);
    instala(maquina, maquina.raiz() + "/Orvan");
    Maquina::escreve(grupo + "/Anotações.txt", "do usuário");
    EXPECT_EQ(instalacao::RemoveAtalhos(), QStringList());
    EXPECT_EQ(lista(grupo), QStringList{"Anotações.txt"});
    EXPECT_FALSE(QFileInfo::exists(desktop));
    QFile::remove(grupo + "/Anotações.txt");
    EXPECT_EQ(instalacao::RemoveAtalhos(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(grupo));
}

// The desktop shortcut goes to the user's desktop folder as the desktop
// names it when the machine is the user's home; a machine root elsewhere
// keeps its own Desktop folder.
TEST(VekInstall, TheDesktopIsTheUsersDesktopFolder)
{
    Maquina maquina;
    const QByteArray casa = qgetenv("HOME");
    const QByteArray configuracao = qgetenv("XDG_CONFIG_HOME");
    const QString usuario = maquina.raiz() + "/casa";
    qputenv("HOME", usuario.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    Maquina::escreve(usuario + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Área de Trabalho\"\n");
    const QString maquinaAParte = instalacao::PastaDoGrupo(instalacao::GrupoDesktop);
    qunsetenv("ORVAN_MACHINE_ROOT");
    const QString semMaquina = instalacao::PastaDoGrupo(instalacao::GrupoDesktop);
    qputenv("ORVAN_MACHINE_ROOT", usuario.toUtf8());
    const QString maquinaNaCasa = instalacao::PastaDoGrupo(instalacao::GrupoDesktop);
    qputenv("ORVAN_MACHINE_ROOT", maquina.raiz().toUtf8());
    qputenv("HOME", casa);
    if (!configuracao.isNull())
        qputenv("XDG_CONFIG_HOME", configuracao);
    EXPECT_EQ(maquinaAParte, maquina.raiz() + "/Desktop");
    EXPECT_EQ(semMaquina, usuario + "/Área de Trabalho");
    EXPECT_EQ(maquinaNaCasa, usuario + "/Área de Trabalho");
}

TEST(VekInstall, AnUnfinishedRestartLeavesTheStartUpFileAlone)
{
    Maquina maquina;
    maquina.escreve(maquina.fonte("WinSys/MSVCRT.DLL"), "msvcrt novo");
    maquina.escreve(maquina.naRaiz("Autoexec.bat"), "linhas da instalação anterior\r\n");
    maquina.escreve(maquina.naRaiz("Autoback.vek"), "@echo off\r\n");
    instalacao::setFalhaRegistro([](const QString& controle) { return controle == "Crystl32.OCX"; });
    EXPECT_TRUE(instala(maquina, maquina.raiz() + "/Orvan").Reiniciar);
    EXPECT_EQ(Maquina::le(maquina.naRaiz("Autoexec.bat")), "linhas da instalação anterior\r\n");
    EXPECT_EQ(Maquina::le(maquina.naRaiz("Autoback.vek")), "@echo off\r\n");
    EXPECT_EQ(Maquina::le(maquina.raiz() + "/Orvan/Backup/.manifesto"), "MSVCRT.DLL\n");
}

TEST(VekInstall, AStartUpFileThatCannotBeSavedIsNotRewritten)
{
    Maquina maquina;
    maquina.escreve(maquina.fonte("WinSys/MSVCRT.DLL"), "msvcrt novo");
    const QByteArray inicio = "@echo off\r\n" + QByteArray(8192, 'x');
    maquina.escreve(maquina.naRaiz("Autoexec.bat"), inicio);
    // From the report control's registration on, the disk takes no large file.
    std::optional<testing_support::FileSizeLimit> cheio;
    instalacao::setFalhaRegistro([&](const QString& controle) {
        if (controle != "Crystl32.OCX")
            return false;
        cheio.emplace(4096);
        return true;
    });
    EXPECT_TRUE(instala(maquina, maquina.raiz() + "/Orvan").Reiniciar);
    cheio.reset();
    EXPECT_EQ(Maquina::le(maquina.naRaiz("Autoexec.bat")), inicio);
    EXPECT_FALSE(QFileInfo::exists(maquina.naRaiz("Autoback.vek")));
    EXPECT_EQ(Maquina::le(maquina.raiz() + "/Orvan/Backup/.manifesto"), "MSVCRT.DLL\n");
}

// A second copy ends at once and silently; a machine root where nothing can
// be written is named, and the installer ends with a failure status.
TEST(VekInstall, AStartThatCannotGoOnEndsAtOnce)
{
    const struct {
        const char* nome;
        bool raizSemPasta;  // the machine root lies below a file
        int status;
        const char* mensagem;  // nullptr: none
        const char* causa;
    } casos[] = {
        {"a second copy", false, 0, nullptr, nullptr},
        {"an unwritable machine root", true, 1, "Não foi possível iniciar a instalação: a pasta ",
         "(uma parte do caminho não é uma pasta)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Maquina maquina;
        int trava = -1;
        QString raiz = maquina.raiz();
        if (c.raizSemPasta) {
            Maquina::escreve(maquina.naRaiz("arquivo"), "não é uma pasta");
            raiz = maquina.naRaiz("arquivo/maquina");
            qputenv("ORVAN_MACHINE_ROOT", raiz.toUtf8());
        } else {
            trava = ::open(QFile::encodeName(instalacao::TravaInstalador()).constData(), O_RDWR | O_CREAT, 0644);
            ASSERT_GE(trava, 0);
            ASSERT_EQ(::flock(trava, LOCK_EX | LOCK_NB), 0);
        }
        gui::Script script;
        try {
            instalacao::Main();
            ADD_FAILURE() << "the installer went on";
        } catch (const sys::ProgramEnded& fim) {
            EXPECT_EQ(fim.code, c.status);
        }
        qputenv("ORVAN_MACHINE_ROOT", maquina.raiz().toUtf8());
        if (trava >= 0)
            ::close(trava);
        EXPECT_FALSE(instalacao::JanelaMenu());
        if (!c.mensagem) {
            EXPECT_TRUE(script.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().front().icon, gui::Icon::Critical);
        EXPECT_TRUE(script.texts().front().startsWith(c.mensagem + raiz)) << script.texts().front().toStdString();
        EXPECT_TRUE(script.texts().front().endsWith(c.causa)) << script.texts().front().toStdString();
    }
}

}  // namespace
