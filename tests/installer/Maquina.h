// A machine in a temporary folder for the installer's tests: its root (the
// registry, the Windows and system folders, the start-up file, the menu and
// the desktop) and an installation source folder laid out as the build lays
// out build/install/, with the built programs and the fixture databases.
#pragma once

#include "installer/Instalacao.h"
#include "installer/VekInstall.h"
#include "platform/sys/Sys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace testing_support {

class Maquina {
public:
    Maquina()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        qputenv("ORVAN_MACHINE_ROOT", raiz().toUtf8());
        for (const char* sub : {"Fonte/App", "Fonte/WinSys", "Fonte/Shared", "Fonte/RunTime"})
            QDir(raiz()).mkpath(sub);
        copia(ORVAN_PROGRAM_FILE, "App/Orvan");
        copia(ORVAN_REINICIA_FILE, "App/Reinicia");
        copia(ORVAN_DESINSTALADOR_FILE, "App/Desinstalador");
        copia(ORVAN_CONCLUIDO_FILE, "App/Concluido");
        copia(ORVAN_PEDE_FILE, "Pede");
        for (const char* banco : {"DADOS32.MDB", "LOGON32.MDB", "TEMPO32.MDB"})
            copia(QStringLiteral(ORVAN_FIXTURE_DIR "/") + banco, QStringLiteral("App/") + banco);
        // Another database of the source is no database of the installation.
        copia(QStringLiteral(ORVAN_FIXTURE_DIR "/LUMBRA.MDB"), "App/LUMBRA.MDB");
        escreve(fonte("App/LeiaMe.txt"), "Leia-me de teste\n");
        escreve(fonte("App/Arquivos.lst"), "Orvan\nReinicia\nDesinstalador\nConcluido\nLeiaMe.txt\n");
        sys::setProgramFolder(fonte());
        sys::setEndProgramHandler([](int code) { throw sys::ProgramEnded{code}; });
    }
    ~Maquina()
    {
        instalacao::EncerraInstalador();
        instalacao::setFalhaRegistro({});
        sys::setEndProgramHandler({});
        sys::setProgramFolder(QString());
        qunsetenv("ORVAN_MACHINE_ROOT");
    }

    QString raiz() const { return m_dir.path(); }
    QString fonte(const QString& sub = QString()) const
    {
        return sub.isEmpty() ? raiz() + "/Fonte" : raiz() + "/Fonte/" + sub;
    }
    QString naRaiz(const QString& sub) const { return raiz() + "/" + sub; }

    void copia(const QString& de, const QString& paraNaFonte)
    {
        const QString alvo = fonte(paraNaFonte);
        QFile::remove(alvo);
        if (!QFile::copy(de, alvo))
            throw std::runtime_error(("cannot copy " + de).toStdString());
        QFile::setPermissions(alvo, QFile(de).permissions() | QFile::WriteOwner);
    }

    static void escreve(const QString& caminho, const QByteArray& conteudo)
    {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile saida(caminho);
        if (!saida.open(QIODevice::WriteOnly) || saida.write(conteudo) != conteudo.size())
            throw std::runtime_error(("cannot write " + caminho).toStdString());
    }

    static QByteArray le(const QString& caminho)
    {
        QFile entrada(caminho);
        return entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace testing_support
