// The installer driven as a user drives it, in a machine of a temporary
// folder: the destination dialog, a first installation, a reinstallation,
// the restart path with Reinicia after it, and the checks of its routines.
#include "helpers/reinicia/Reinicia.h"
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
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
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
    const QStringList esperados = {"Concluido", "DADOS32.MDB", "Desinstalador", "LOGON32.MDB",  "LeiaMe.txt",
                                   "Orvan",     "Reinicia",    "TEMPO32.MDB"};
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
            QTest::mouseClick(fim->ui->Fechar, Qt::LeftButton);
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

TEST(VekInstall, NoSuccessWithoutOrvanAndItsDatabases)
{
    const struct {
        const char* nome;
        const char* arquivo;   // of the source's App folder
        const char* conteudo;  // nullptr: removed
        const char* mensagem;
    } casos[] = {
        {"no Orvan", "Orvan", nullptr, "falta na pasta de destino"},
        {"no LOGON32.MDB", "LOGON32.MDB", nullptr, "falta na pasta de destino"},
        {"Orvan does not start", "Orvan", "não é um programa", "não inicia na pasta de destino"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Maquina maquina;
        const QString arquivo = maquina.fonte(QString("App/") + c.arquivo);
        QFile::remove(arquivo);
        if (c.conteudo) {
            Maquina::escreve(arquivo, c.conteudo);
            QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        frmPrincipal* principal = iniciaInstalador();
        gui::Script script;
        QTest::mouseClick(principal->ui->Label1, Qt::LeftButton);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().front().icon, gui::Icon::Critical);
        EXPECT_TRUE(script.texts().front().contains(c.mensagem)) << script.texts().front().toStdString();
        if (!c.conteudo) {
            EXPECT_TRUE(script.texts().front().contains(c.arquivo));
        }
        EXPECT_TRUE(script.texts().front().contains(maquina.raiz() + "/Orvan"));
        // Back in the menu window, to choose another folder or leave.
        EXPECT_TRUE(principal->isVisible());
        EXPECT_FALSE(concluido());
        EXPECT_FALSE(instalacao::JanelaMenu()->findChild<frmImagens*>());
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

    {
        Driver driver("Sim");
        frmPrincipal* principal = iniciaInstalador();
        EXPECT_THROW(QTest::mouseClick(principal->ui->Label1, Qt::LeftButton), sys::ProgramEnded);
        // Pede asked, and the user said yes.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return reg::readText(reg::Root::LocalMachine, instalacao::ChaveReinicio, instalacao::ValorReinicio)
                    .has_value();
            },
            20000));
    }
    EXPECT_FALSE(concluido());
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
    instalacao::setFalhaRegistro({});
    sys::setProgramFolder(destino);
    Driver driver("OK");
    reinicia::Main();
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
    Maquina::escreve(maquina.fonte("App/Arquivos.lst"), "Orvan\nReinicia\nDesinstalador\nConcluido\nLeiaMe.txt\n");
    const QString destino = maquina.raiz() + "/Orvan";
    iniciaInstalador();
    QTest::mouseClick(instalacao::JanelaPrincipal()->ui->Label1, Qt::LeftButton);
    ASSERT_TRUE(concluido());
    Maquina::escreve(destino + "/100326.BAK", "cópia do dia");

    executa(destino + "/Desinstalador", "Não");
    EXPECT_TRUE(QFileInfo::exists(destino + "/Orvan"));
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

TEST(VekInstall, AnUnfinishedRestartLeavesTheStartUpFileAlone)
{
    Maquina maquina;
    maquina.escreve(maquina.fonte("WinSys/MSVCRT.DLL"), "msvcrt novo");
    maquina.escreve(maquina.naRaiz("Autoexec.bat"), "linhas da instalação anterior\r\n");
    maquina.escreve(maquina.naRaiz("Autoback.vek"), "@echo off\r\n");
    instalacao::setFalhaRegistro([](const QString& controle) { return controle == "Crystl32.OCX"; });
    Driver driver("Não");
    frmPrincipal* principal = iniciaInstalador();
    EXPECT_THROW(QTest::mouseClick(principal->ui->Label1, Qt::LeftButton), sys::ProgramEnded);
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
    Driver driver("Não");
    frmPrincipal* principal = iniciaInstalador();
    EXPECT_THROW(QTest::mouseClick(principal->ui->Label1, Qt::LeftButton), sys::ProgramEnded);
    cheio.reset();
    EXPECT_EQ(Maquina::le(maquina.naRaiz("Autoexec.bat")), inicio);
    EXPECT_FALSE(QFileInfo::exists(maquina.naRaiz("Autoback.vek")));
    EXPECT_EQ(Maquina::le(maquina.raiz() + "/Orvan/Backup/.manifesto"), "MSVCRT.DLL\n");
}

TEST(VekInstall, ASecondCopyEndsAtOnce)
{
    Maquina maquina;
    const int trava = ::open(QFile::encodeName(instalacao::TravaInstalador()).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(trava, 0);
    ASSERT_EQ(::flock(trava, LOCK_EX | LOCK_NB), 0);
    gui::Script script;
    try {
        instalacao::Main();
        ADD_FAILURE() << "the second copy did not end";
    } catch (const sys::ProgramEnded& fim) {
        EXPECT_EQ(fim.code, 0);
    }
    EXPECT_FALSE(instalacao::JanelaMenu());
    EXPECT_TRUE(script.shown().isEmpty());
    ::close(trava);
}

}  // namespace
