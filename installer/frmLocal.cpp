/*
 * Destination dialog over the main window. It offers a combo of mounted file systems, a list of
 * the current folder's ancestors and sub-folders, and a path box that becomes the browsed folder
 * plus /Orvan. The Carregando flag keeps combo refills and list rebuilds from running the change
 * handlers while loading. showEvent clears that flag on the first show, and Command1 validates the
 * text and copies the accepted path to the main window.
 */
#include "installer/frmLocal.h"

#include "installer/InstalaSistema.h"
#include "installer/Instalacao.h"
#include "installer/frmPrincipal.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "ui_frmLocal.h"
#include "ui_frmPrincipal.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString NaoDisponivel = QStringLiteral("Local não disponível !!");
constexpr int PapelPasta = Qt::UserRole;
constexpr int PapelSomenteLeitura = Qt::UserRole + 1;

// The folder of a destination: without a final "/Orvan", compared in capitals.
QString SemOrvan(const QString& destino)
{
    // Compared in capitals against "/ORVAN", so "/home/x/orvan" gives "/home/x", while the kept
    // part keeps its own case.
    if (destino.toUpper().endsWith(instalacao::FinalOrvan))
        return destino.left(destino.size() - instalacao::FinalOrvan.size());
    return destino;
}

}  // namespace

frmLocal::frmLocal(frmPrincipal* principal)
    : QDialog(principal, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , ui(new Ui::frmLocal)
    , m_principal(principal)
{
    ui->setupUi(this);
    setFixedSize(size());
    connect(ui->Drive, &QComboBox::currentIndexChanged, this, [this] {
        if (!Carregando)
            Drive_Change();
    });
    connect(ui->Dir, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ApontaDir(item->data(PapelPasta).toString()); });
    connect(ui->Command1, &QPushButton::clicked, this, &frmLocal::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &frmLocal::Command2_Click);

    // Load.
    Carregando = true;
    // The box starts from the main window's destination; the flag stays set until the first show,
    // so building the list then leaves this text as it is.
    ui->txtcaminho->setText(m_principal->ui->txtcaminho->text());
    PreencheDrive(instalacao::UnidadesMontadas());
}

frmLocal::~frmLocal()
{
    delete ui;
}

void frmLocal::PreencheDrive(const QList<instalacao::Unidade>& unidades)
{
    // Saves and restores the flag, so a caller that is already loading keeps it set, and the
    // clear, additions and selection never reach Drive_Change.
    const bool carregando = Carregando;
    Carregando = true;
    ui->Drive->clear();
    for (const auto& unidade : unidades) {
        ui->Drive->addItem(unidade.raiz);
        ui->Drive->setItemData(ui->Drive->count() - 1, unidade.somenteLeitura, PapelSomenteLeitura);
    }
    SelecionaDriveDe(ui->txtcaminho->text());
    Carregando = carregando;
}

// Selects the file system that holds a path: the one with the longest root.
void frmLocal::SelecionaDriveDe(const QString& caminho)
{
    int melhor = -1;
    for (int i = 0; i < ui->Drive->count(); ++i) {
        const QString raiz = ui->Drive->itemText(i);
        // A root matches the path itself or a path under it after a separator, so /home does not
        // hold /homework; for /mnt/usb/x with roots / and /mnt/usb, the longer /mnt/usb wins.
        const bool contem = caminho == raiz || caminho.startsWith(raiz.endsWith(QLatin1Char('/')) ? raiz : raiz + '/');
        if (contem && (melhor < 0 || raiz.size() > ui->Drive->itemText(melhor).size()))
            melhor = i;
    }
    ui->Drive->setCurrentIndex(melhor);
}

void frmLocal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show builds the list; later shows keep the folder the user browsed to.
    if (m_ativado)
        return;
    m_ativado = true;
    // Opens on the destination's parent, without the Orvan folder, which may not exist yet.
    ApontaDir(SemOrvan(m_principal->ui->txtcaminho->text()));
    Carregando = false;
}

QString frmLocal::DirPath() const
{
    return m_dir;
}

bool frmLocal::ApontaDir(const QString& pasta)
{
    const QFileInfo info(pasta);
    // An empty, missing, non-folder or unreadable path returns false and leaves m_dir and the list
    // untouched.
    if (pasta.isEmpty() || !info.isDir() || !QDir(pasta).isReadable())
        return false;
    m_dir = QDir::cleanPath(info.absoluteFilePath());
    // The levels down to the folder, then its sub-folders, as a folder list shows them.
    ui->Dir->clear();
    // NiveisCaminho gives the ancestors nearest first, so reversing puts the root's empty entry
    // first: /home/ana gives "", /home, then the folder itself, each indented two spaces deeper.
    QStringList niveis = instalacao::NiveisCaminho(m_dir);
    std::reverse(niveis.begin(), niveis.end());
    niveis << m_dir;
    int recuo = 0;
    for (const QString& nivel : niveis) {
        const QString caminho = nivel.isEmpty() ? QStringLiteral("/") : nivel;
        const QString nome = nivel.isEmpty() ? QStringLiteral("/") : QFileInfo(nivel).fileName();
        auto* item = new QListWidgetItem(QString(recuo * 2, QLatin1Char(' ')) + nome, ui->Dir);
        item->setData(PapelPasta, caminho);
        ++recuo;
    }
    ui->Dir->setCurrentRow(ui->Dir->count() - 1);
    const QStringList subpastas = QDir(m_dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : subpastas) {
        auto* item = new QListWidgetItem(QString(recuo * 2, QLatin1Char(' ')) + sub, ui->Dir);
        item->setData(PapelPasta, sys::joinPath(m_dir, sub));
    }
    // While loading, the path box keeps its text; otherwise it becomes this folder plus /Orvan.
    if (!Carregando)
        Dir_Change();
    return true;
}

void frmLocal::Dir_Change()
{
    ui->txtcaminho->setText(m_dir + (m_dir.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                            QStringLiteral("Orvan"));
}

void frmLocal::Drive_Change()
{
    if (ui->Drive->currentIndex() < 0)
        return;
    if (ui->Drive->currentData(PapelSomenteLeitura).toBool()) {
        gui::message(NaoDisponivel, gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        return;
    }
    const QString raiz = ui->Drive->currentText();
    // The box holds the bare root only briefly; a successful ApontaDir replaces it with the root
    // plus /Orvan.
    ui->txtcaminho->setText(raiz);
    if (!ApontaDir(raiz)) {
        gui::message(NaoDisponivel, gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        Carregando = true;
        // The combo goes back to the file system of the main window's destination, with the flag
        // set so that this handler does not run again.
        SelecionaDriveDe(m_principal->ui->txtcaminho->text());
        Carregando = false;
    }
}

void frmLocal::Command1_Click()
{
    const QString texto = ui->txtcaminho->text();
    if (texto.isEmpty()) {
        gui::message(QStringLiteral("Digite o nome da pasta !"), gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        ui->txtcaminho->setFocus();
        return;
    }
    if (!instalacao::CaminhoCompleto(texto)) {
        gui::message(QStringLiteral("Digite o caminho completo da pasta, inclusive com o unidade. Ex.: ") +
                         instalacao::ExemploCaminho + QLatin1Char('.'),
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        ui->txtcaminho->setFocus();
        return;
    }
    const QString recusa = instalacao::RecusaDestino(texto);
    if (!recusa.isEmpty()) {
        gui::message(recusa, gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        ui->txtcaminho->setFocus();
        return;
    }
    // The flag keeps ApontaDir from overwriting the typed text while the list browses to its
    // parent folder.
    Carregando = true;
    bool aceita = ApontaDir(SemOrvan(texto));
    if (!aceita) {
        const auto resposta = gui::message(QStringLiteral("A pasta de destino não existe. \n\n") + texto +
                                               QStringLiteral("\n\nDeseja criar a nova pasta ?"),
                                           gui::Icon::Question, QString(), gui::Buttons::YesNo, this);
        // Creates the whole typed path, Orvan included, only after a yes.
        aceita = resposta == gui::Answer::Yes && CriaPasta(texto);
    }
    if (!aceita) {
        Carregando = false;
        return;
    }
    // The accepted text goes to the main window's destination box and to both selection labels
    // before the dialog closes.
    m_principal->ui->txtcaminho->setText(texto);
    m_principal->ui->Selecionar_0->setText(texto);
    m_principal->ui->Selecionar_1->setText(texto);
    accept();
}

void frmLocal::Command2_Click()
{
    reject();
}

bool frmLocal::CriaPasta(const QString& texto)
{
    // A final separator makes the folder itself the first level: /a/b/ gives /a/b, /a, then the
    // empty root.
    const QString pasta = texto.endsWith(QLatin1Char('/')) ? texto : texto + QLatin1Char('/');
    const QStringList niveis = instalacao::NiveisCaminho(pasta);
    // From the first level under the root down to the folder itself; a
    // level that already exists is taken as it is.
    for (qsizetype i = niveis.size() - 2; i >= 0; --i) {
        // Starting at size minus 2 skips the empty root entry, so /a/b/ tries /a and then /a/b;
        // the first level that cannot be made stops the walk.
        const QString nivel = niveis.at(i);
        if (QFileInfo(nivel).isDir() || QDir().mkdir(nivel))
            continue;
        gui::message(QStringLiteral("Não foi possível criar a pasta de destino. \n\n") + texto +
                         QStringLiteral("\n\nDigite um nome válido para a pasta."),
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        return false;
    }
    return true;
}
