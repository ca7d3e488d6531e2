// The installation of the system, in the steps the menu window runs in
// turn: copy the files with their check, keep the databases, register, write
// the shortcuts, prepare the restart. Plain functions over one Instalacao;
// what they do is reported through its progress callback, so that each step
// is tested without the windows.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace instalacao {

// A status text and a percentage, as the progress window shows them.
using Progresso = std::function<void(const QString& status, qint16 percentual)>;

// The percentage of a count of files: TotalArquivos files give 95.
qint16 PercentualArquivos(int arquivos);

struct Instalacao {
    QString fonte;    // the installation source folder
    QString destino;  // never ends in "/" (NormalizaDestino)
    Progresso progresso;
    qint16 ContaArquivos = 0;
    bool Reiniciar = false;
    // The program files and databases that are not in the destination as
    // the installation ships them, and the first cause found.
    QStringList naoInstalados;
    QString causa;

    QString backup() const;
};

// The destination as the installation takes it: without a final "/".
QString NormalizaDestino(const QString& texto);

// Why a destination cannot be taken (a message for the user); empty when it
// can. A control character (a line break, a tab) in a folder name would end
// up inside the shortcuts.
QString RecusaDestino(const QString& destino);

// The destination and Backup folders, the DAO folder, then the system,
// program, database, data-access and run-time files. Every program file and
// database is checked afterwards: what is not as shipped goes to
// naoInstalados, and so does every file that the source's list of the
// program (ListaDoPrograma) names or that the installation's entries point
// at (ArquivosDasEntradas) and the source lacks, or the list itself. A
// database that the destination holds already, in any letter case and a
// link to it too, is never replaced.
void CopiaArquivos(Instalacao& instalacao);

// The message that the installation is not complete: what could not be
// installed, or that Orvan does not start in the destination; empty when
// everything is in place.
QString VerificaInstalacao(const Instalacao& instalacao);

// The ten controls and the system's short-date format; false when the
// date format could not be set.
bool RegistraControles(Instalacao& instalacao);

// The program group, its three shortcuts and the one on the desktop. The
// message naming the entries that were not written and why (a group folder
// that is a link takes none); empty when all were.
QString CriaAtalhos(const Instalacao& instalacao);

// The report control (its failure stages MSVCRT.DLL and asks for the
// restart) and the uninstall entry.
void RegistraRelatorio(Instalacao& instalacao);

// The restart path: the run-once value and autostart entry of Reinicia,
// then the start-up file with the replacement lines of the staged files.
void PreparaReinicio(const Instalacao& instalacao);

}  // namespace instalacao
