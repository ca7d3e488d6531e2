/*
 * An about dialog with a fixed size that can only be closed through OK. reject() does nothing, and
 * closeEvent ignores every close until OK_Click sets Fechando. The mail and home-page buttons open
 * addresses taken from build settings. The system-information button runs a tool whose path is
 * read from the registry through GetKeyValue.
 */
#include "shell/Sobre.h"

#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1Janelas.h"
#include "ui_Sobre.h"

#include <QCloseEvent>
#include <QProcess>

Sobre::Sobre(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Sobre)
{
    ui->setupUi(this);
    // Fixed to the size the form was designed at, once setupUi has applied it.
    setFixedSize(size());
    ui->imgLogo->setPixmap(LogoProduto().pixmap(96, 96));
    connect(ui->OK, &QPushButton::clicked, this, &Sobre::OK_Click);
    connect(ui->EMAIL_VEK, &QPushButton::clicked, this, &Sobre::EMAIL_VEK_Click);
    connect(ui->HPAGE_VEK, &QPushButton::clicked, this, &Sobre::HPAGE_VEK_Click);
    connect(ui->INFO_SISTEMA, &QPushButton::clicked, this, &Sobre::INFO_SISTEMA_Click);
    CentraForm(this);
}

Sobre::~Sobre()
{
    delete ui;
}

void Sobre::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the pointer is reset each time the dialog appears.
    Form_Activate();
}

void Sobre::Form_Activate()
{
    gui::setDefaultPointer();
}

void Sobre::reject()
{
}

void Sobre::closeEvent(QCloseEvent* event)
{
    if (!Fechando)
        event->ignore();
}

void Sobre::OK_Click()
{
    // Set before accept(), so closeEvent no longer refuses the close.
    Fechando = true;
    // The main window's activation brings the default pointer back.
    gui::setHourglass();
    accept();
}

void Sobre::EMAIL_VEK_Click()
{
    gui::shellOpen(QStringLiteral("mailto:") + sys::buildSetting("ORVAN_SUPPORT_MAIL"));
}

void Sobre::HPAGE_VEK_Click()
{
    gui::shellOpen(sys::buildSetting("ORVAN_HOME_PAGE"));
}

void Sobre::INFO_SISTEMA_Click()
{
    StartSysInfo(this);
}

bool GetKeyValue(sys::registry::Root raiz, const QString& chave, const QString& nomeValor, QString& valor)
{
    const std::optional<QString> lido = sys::registry::readText(raiz, chave, nomeValor);
    // A key or value that is missing leaves valor empty rather than unchanged.
    valor = lido.value_or(QString());
    return lido.has_value();
}

void StartSysInfo(QWidget* janela)
{
    const auto maquina = sys::registry::Root::LocalMachine;
    QString valor;
    if (GetKeyValue(maquina, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
                    valor)) {
        // A command line, split into the program and its arguments (no shell).
        QStringList comando = QProcess::splitCommand(valor);
        // If the first key is there but its command is empty or cannot be started, the second key
        // is not tried; the message below is shown instead.
        if (!comando.isEmpty()) {
            const QString programa = comando.takeFirst();
            if (sys::startProgram(programa, comando))
                return;
        }
    } else if (GetKeyValue(maquina, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), valor)) {
        // The file is looked for in the folder read from the registry; if it is not found, the
        // message below is shown.
        const QString programa = sys::findFile(sys::joinPath(valor, QStringLiteral("MSINFO32.EXE")));
        if (!programa.isEmpty() && sys::startProgram(programa))
            return;
    }
    gui::message(QStringLiteral("System Information Is Unavailable At This Time"), gui::Icon::None, QString(),
                 gui::Buttons::Ok, janela);
}
