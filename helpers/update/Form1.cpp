#include "helpers/update/Form1.h"

#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "ui_Form1.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <stdexcept>

namespace {
[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}
}  // namespace

void SubstituiPrograma(const QString& pasta)
{
    const QString nomePacote = QStringLiteral("ORVAN.EX_");
    const QString pacote = sys::findFile(sys::joinPath(pasta, nomePacote));
    if (pacote.isEmpty())
        falha(QStringLiteral("o arquivo %1 não foi encontrado em %2").arg(nomePacote, pasta));
    QFile arquivo(pacote);
    if (!arquivo.open(QIODevice::ReadOnly))
        falha(QStringLiteral("não foi possível ler %1: %2").arg(pacote, arquivo.errorString()));
    const bool programa = sys::isProgramForThisMachine(arquivo.read(1 << 16));
    arquivo.close();
    if (!programa)
        falha(QStringLiteral("%1 não é um programa para este computador").arg(pacote));
    // Executable before it takes the program's name.
    const QFile::Permissions executavel = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (!QFile::setPermissions(pacote, QFile::permissions(pacote) | executavel))
        falha(QStringLiteral("não foi possível tornar %1 executável").arg(pacote));
    sys::replaceFile(pacote, sys::joinPath(pasta, sys::programFileName(QStringLiteral("ORVAN.EXE"))));
}

Form1::Form1(const QString& linhaComando, int espera, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Form1)
    , LinhaComando(linhaComando)
    , Espera(espera)
{
    ui->setupUi(this);
    setFixedSize(size());
    CentraForm(this);
}

Form1::~Form1()
{
    delete ui;
}

void Form1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (Ativado)
        return;
    Ativado = true;
    QTimer::singleShot(0, this, [this] { QApplication::exit(Form_Activate()); });
}

int Form1::Form_Activate()
{
    ui->lblMensagem->setText(QStringLiteral("Instalando atualização."));
    ui->Label1->setText(LinhaComando);

    // The main program is ending meanwhile; the window keeps painting.
    QEventLoop espera;
    QTimer::singleShot(Espera, &espera, &QEventLoop::quit);
    espera.exec();

    const QString pasta = sys::programFolder();
    try {
        SubstituiPrograma(pasta);
    } catch (const std::runtime_error& erro) {
        gui::message(QStringLiteral("Não foi possível atualizar o programa: %1.\n\nO programa anterior foi mantido.")
                         .arg(QString::fromUtf8(erro.what())),
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        return 1;
    }
    gui::message(QStringLiteral("O Programa foi atualizado com sucesso !"), gui::Icon::Information, QString(),
                 gui::Buttons::Ok, this);
    const QString programa = sys::joinPath(pasta, sys::programFileName(QStringLiteral("ORVAN.EXE")));
    QString causa;
    if (!sys::startProgram(programa, {}, &causa)) {
        gui::message(QStringLiteral("Não foi possível iniciar %1: %2").arg(programa, causa), gui::Icon::Critical,
                     QString(), gui::Buttons::Ok, this);
        return 1;
    }
    return 0;
}
