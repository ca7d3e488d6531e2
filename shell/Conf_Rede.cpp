/*
 * A dialog that sets which DADOS32.MDB this workstation uses. The constructor fills the path box
 * with the current data folder and file name. Procurar replaces the text with a file the user
 * picks. Grava checks the text, makes sure the new folder holds a usable work template, stores the
 * folder in LOGON32.MDB and only then switches the running program to it. Abandona closes the
 * dialog without touching anything.
 */
#include "shell/Conf_Rede.h"

#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "ui_Conf_Rede.h"

#include <QFileInfo>
#include <QStyle>

Conf_Rede::Conf_Rede(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Conf_Rede)
{
    ui->setupUi(this);
    // Locks the window at the size the form gave it, to go with the fixed-size window hint.
    setFixedSize(size());
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    gui::installEnterAsTab(this, false);
    connect(ui->Procurar, &QPushButton::clicked, this, &Conf_Rede::Procurar_Click);
    connect(ui->Grava, &QPushButton::clicked, this, &Conf_Rede::Grava_Click);
    connect(ui->Abandona, &QPushButton::clicked, this, &Conf_Rede::Abandona_Click);

    CentraForm(this);
    ui->Caminho->setText(sys::joinPath(CaminhoDados, ArquivoDados));
}

Conf_Rede::~Conf_Rede()
{
    delete ui;
}

void Conf_Rede::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    gui::setDefaultPointer();
}

void Conf_Rede::Procurar_Click()
{
    const auto escolhido = gui::openFile(
        QStringLiteral("Banco de Dados do Access (*.mdb)|dados32.mdb|All Files(*.*)|*.*"), QString(),
        QFileInfo(ui->Caminho->text()).path(), this);
    // A cancelled picker (no value) or an empty choice leaves the box as it was.
    if (escolhido && !escolhido->isEmpty())
        ui->Caminho->setText(*escolhido);
}

void Conf_Rede::Grava_Click()
{
    // Linux paths are case-sensitive: the path keeps the case it was typed in.
    // A relative path is taken from the program folder and kept absolute.
    const QString caminho = PastaAbsoluta(ui->Caminho->text().trimmed());
    // The box shows the absolute form, so the user sees the exact path that is checked and stored.
    ui->Caminho->setText(caminho);

    // An empty path goes on to the name check, which refuses it.
    if (!caminho.isEmpty() && !QFileInfo(sys::findFile(caminho)).isFile()) {
        gui::message(QStringLiteral("Não encontrei o arquivo !!!"), gui::Icon::Information,
                    QStringLiteral("Atenção: Caminho Inválido !"));
        gui::setDefaultPointer();
        return;
    }
    // Either separator counts. For "/srv/orvan/dados32.mdb", barra is 10, the name "dados32.mdb"
    // passes the case-insensitive compare, and pasta becomes "/srv/orvan".
    const int barra = qMax(caminho.lastIndexOf('/'), caminho.lastIndexOf('\\'));
    // An empty path has no separator (barra -1) and is refused here.
    if (barra < 0 || caminho.mid(barra + 1).compare(ArquivoDados, Qt::CaseInsensitive) != 0) {
        gui::message(QStringLiteral("O nome do arquivo deve ser DADOS32.MDB !"), gui::Icon::Information,
                    QStringLiteral("Atenção"));
        return;
    }
    const QString pasta = caminho.left(barra);

    // Done before the folder is stored, so prints there find a TEMPO32.MDB.
    GaranteModeloTrabalho(pasta);

    gui::setHourglass();
    // Stored first, so that a failure leaves this run on the folder that is stored.
    dao::Database logon = dao::Database::OpenDatabase(CaminhoNoPrograma(ArquivoLogon));
    // The Update has no Where clause, so every row of Configuracao gets the folder, bound as a
    // parameter.
    logon.Execute(QStringLiteral("Update Configuracao Set Caminho = ?;"), {pasta});
    logon.Close();
    CaminhoDados = pasta;
    accept();
}

void Conf_Rede::Abandona_Click()
{
    reject();
}
