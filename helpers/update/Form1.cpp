/*
 * Carries out an online update. Once the window is shown, it waits for the main program to end,
 * replaces the program file with the downloaded package and starts the new program under watch. A
 * copy of the previous program is made first. If the replacement fails, that copy is deleted and
 * the program in place is restarted. If the new program does not come up, the copy is moved back
 * and restarted. Form_Activate's result becomes the application's exit status.
 */
#include "helpers/update/Form1.h"

#include "platform/sys/Process.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "ui_Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <stdexcept>

namespace {
[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

// A cause that may end its own sentence, ended with one period.
QString Frase(QString causa)
{
    if (!causa.endsWith(QLatin1Char('.')))
        causa += QLatin1Char('.');
    return causa;
}
}  // namespace

QString ProgramaAnterior(const QString& pasta)
{
    // The copy, the restore and both deletions all use this one name: the program file name plus
    // .anterior, in the same folder.
    return sys::joinPath(pasta, sys::programFileName(QStringLiteral("ORVAN.EXE")) + QStringLiteral(".anterior"));
}

void SubstituiPrograma(const QString& pasta)
{
    const QString nomePacote = QStringLiteral("ORVAN.EX_");
    // An empty result from findFile means no file of that name, in any letter case, is in the
    // folder.
    const QString pacote = sys::findFile(sys::joinPath(pasta, nomePacote));
    if (pacote.isEmpty())
        falha(QStringLiteral("o arquivo %1 não foi encontrado em %2").arg(nomePacote, pasta));
    // Executable before it is checked and takes the program's name.
    const QFile::Permissions executavel = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (!QFile::setPermissions(pacote, QFile::permissions(pacote) | executavel))
        falha(QStringLiteral("não foi possível tornar %1 executável").arg(pacote));
    // Checked again here: the file may have changed since it was downloaded.
    const QString defeito = sys::checkProgram(pacote);
    if (!defeito.isEmpty())
        falha(QStringLiteral("%1 não é um programa completo para este computador: %2").arg(pacote, defeito));
    const QString programa = sys::joinPath(pasta, sys::programFileName(QStringLiteral("ORVAN.EXE")));
    // The copy is made only when a program exists, and before replaceFile, so a new program that
    // fails to start can be swapped back.
    if (sys::fileExists(programa))
        sys::copyFile(programa, ProgramaAnterior(pasta));
    sys::replaceFile(pacote, programa);
}

Form1::Form1(const QString& linhaComando, int espera, int subida, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , ui(new Ui::Form1)
    , LinhaComando(linhaComando)
    , Espera(espera)
    , Subida(subida)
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
    // showEvent can come more than once; Ativado makes the work run only on the first. The zero
    // timer lets the window paint before the work blocks it.
    if (Ativado)
        return;
    Ativado = true;
    QTimer::singleShot(0, this, [this] { QApplication::exit(Form_Activate()); });
}

void Form1::closeEvent(QCloseEvent* event)
{
    // As Esc: the work ends the program itself.
    event->ignore();
}

int Form1::Form_Activate()
{
    ui->lblMensagem->setText(QStringLiteral("Instalando atualização."));
    ui->Label1->setText(LinhaComando);

    // The main program is ending meanwhile; the window keeps painting.
    QEventLoop espera;
    // The wait is Espera milliseconds, 2000 by default, in a nested event loop.
    QTimer::singleShot(Espera, &espera, &QEventLoop::quit);
    espera.exec();

    const QString pasta = sys::programFolder();
    const QString programa = sys::joinPath(pasta, sys::programFileName(QStringLiteral("ORVAN.EXE")));
    const QString anterior = ProgramaAnterior(pasta);
    try {
        SubstituiPrograma(pasta);
    } catch (const std::runtime_error& erro) {
        // A failed replacement leaves the old program file in place, so its copy is not needed;
        // that program is started again and the status is 1.
        QFile::remove(anterior);
        gui::message(QStringLiteral("Não foi possível atualizar o programa: %1\n\nO programa anterior foi mantido.")
                         .arg(Frase(QString::fromUtf8(erro.what()))),
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
        IniciaPrograma(programa);
        return 1;
    }
    // The previous program stays until the new one has come up: a new one
    // that cannot start, or ends at its start, gives its place back.
    const sys::StartWatch inicio = sys::startWatched(programa, Subida);
    // up means the new program reported itself up or kept running for Subida milliseconds (10000
    // by default). Only then is the copy of the previous program deleted.
    if (inicio.up) {
        QFile::remove(anterior);
        gui::message(QStringLiteral("O Programa foi atualizado com sucesso !"), gui::Icon::Information, QString(),
                     gui::Buttons::Ok, this);
        return 0;
    }
    QString volta;
    bool devolvido = false;
    // With no copy there is nothing to restore, so volta stays empty and nothing is started
    // afterwards.
    if (sys::fileExists(anterior)) {
        try {
            sys::replaceFile(anterior, programa);
            devolvido = true;
            volta = QStringLiteral("\n\nO programa anterior foi mantido.");
        } catch (const std::runtime_error& erro) {
            volta = QStringLiteral("\n\nO programa anterior ficou em %1 (%2).").arg(anterior, QString::fromUtf8(erro.what()));
        }
    }
    gui::message(QStringLiteral("Não foi possível iniciar o novo programa %1: %2").arg(programa, Frase(inicio.cause)) +
                     volta,
                 gui::Icon::Critical, QString(), gui::Buttons::Ok, this);
    // Only a restored previous program is started again, never the new one that failed.
    if (devolvido)
        IniciaPrograma(programa);
    return 1;
}

void Form1::IniciaPrograma(const QString& programa)
{
    QString causa;
    // A missing program file is skipped without a message; a failed start shows the cause that
    // startProgram gives.
    if (sys::fileExists(programa) && !sys::startProgram(programa, {}, &causa))
        gui::message(QStringLiteral("Não foi possível iniciar %1: %2").arg(programa, causa), gui::Icon::Critical,
                     QString(), gui::Buttons::Ok, this);
}
