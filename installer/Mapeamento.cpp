#include "installer/Mapeamento.h"

#include "platform/sys/Registry.h"
#include "platform/sys/Sys.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

namespace instalacao {

QString PastaWindowsMaquina()
{
    return sys::joinPath(sys::machineRoot(), QStringLiteral(".windows"));
}

QString PastaSistemaMaquina()
{
    // A machine always has its system folder.
    const QString pasta = sys::joinPath(PastaWindowsMaquina(), QStringLiteral("system"));
    QDir().mkpath(pasta);
    return pasta;
}

QString ArquivoInicio()
{
    return sys::joinPath(sys::machineRoot(), QStringLiteral("Autoexec.bat"));
}

QString CopiaArquivoInicio()
{
    return sys::joinPath(sys::machineRoot(), QStringLiteral("Autoback.vek"));
}

QString TravaInstalador()
{
    return sys::joinPath(sys::machineRoot(), QStringLiteral(".VekInstall.lck"));
}

QString DestinoPadrao()
{
    return sys::joinPath(sys::machineRoot(), QStringLiteral("Orvan"));
}

bool CaminhoCompleto(const QString& caminho)
{
    return caminho.startsWith(QLatin1Char('/'));
}

QList<Unidade> UnidadesMontadas()
{
    QList<Unidade> unidades;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            unidades.append({volume.rootPath(), volume.isReadOnly()});
    }
    return unidades;
}

QString PastaProgramas()
{
    return sys::joinPath(sys::machineRoot(), QStringLiteral(".local/share/applications"));
}

QString PastaDoGrupo(const QString& grupo)
{
    // The desktop, relative to the start menu's programs folder.
    if (grupo == GrupoDesktop) {
        if (QDir(sys::machineRoot()) == QDir(QDir::homePath())) {
            const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            if (!desktop.isEmpty())
                return desktop;
        }
        return sys::joinPath(sys::machineRoot(), QStringLiteral("Desktop"));
    }
    return sys::joinPath(PastaProgramas(), grupo);
}

QString EntradaDoAtalho(const QString& grupo, const QString& nome)
{
    return sys::joinPath(PastaDoGrupo(grupo), nome + QStringLiteral(".desktop"));
}

QStringList ArquivosDasEntradas()
{
    QStringList nomes = {ProgramaOrvan, ProgramaDesinstalador, ProgramaReinicia, ProgramaConcluido};
    for (const Atalho& atalho : Atalhos) {
        if (!nomes.contains(atalho.alvo))
            nomes << atalho.alvo;
    }
    return nomes;
}

QString EntradaInicioAutomatico()
{
    return sys::joinPath(sys::machineRoot(), QStringLiteral(".config/autostart/") + ValorExecutaUmaVez +
                                                 QStringLiteral(".desktop"));
}

namespace {

// A value of a desktop entry as its string values escape it: a backslash
// and the breaks a value may hold, so that it stays on its own line.
QString Valor(QString texto)
{
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    texto.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    texto.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return texto;
}

// One argument of Exec=: a literal "%" doubled (it starts the field codes),
// then quoted whole with its reserved characters escaped. The line as a
// whole is then escaped as every value is (Valor).
QString ArgumentoExec(const QString& argumento)
{
    QString citado = QStringLiteral("\"");
    for (QChar c : argumento) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            citado += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            citado += QLatin1Char('%');
        citado += c;
    }
    return citado + QLatin1Char('"');
}

}  // namespace

QString EntradaDesktop(const QString& nome, const QString& alvo, const QString& argumentos)
{
    const QFileInfo info(alvo);
    QString texto = QStringLiteral("[Desktop Entry]\n");
    if (info.isExecutable() && !info.isDir()) {
        // A desktop looks for the program an entry names before it turns "%%"
        // back into "%", and finds none under such a name: a program whose
        // folder's name holds "%" is started from that folder (Path) by env.
        QString exec = alvo.contains(QLatin1Char('%'))
                           ? QStringLiteral("/usr/bin/env ") + ArgumentoExec(QStringLiteral("./") + info.fileName())
                           : ArgumentoExec(alvo);
        for (const QString& argumento : argumentos.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            exec += QLatin1Char(' ') + ArgumentoExec(argumento);
        texto += QStringLiteral("Type=Application\nExec=") + Valor(exec) + QStringLiteral("\nPath=") +
                 Valor(info.absolutePath()) + QStringLiteral("\nTerminal=false\n");
    } else {
        // A document opens with the program the desktop gives its kind.
        texto += QStringLiteral("Type=Link\nURL=") + Valor(QUrl::fromLocalFile(alvo).toString(QUrl::FullyEncoded)) +
                 QLatin1Char('\n');
    }
    texto += QStringLiteral("Name=") + Valor(nome) + QLatin1Char('\n');
    return texto;
}

QString VersaoDoNome(const QString& arquivo)
{
    static const QRegularExpression versao(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+)*)$"));
    const QRegularExpressionMatch achado = versao.match(QFileInfo(arquivo).fileName());
    if (!achado.hasMatch())
        return {};
    QStringList partes = achado.captured(1).split(QLatin1Char('.'));
    while (partes.size() < 4)
        partes << QStringLiteral("0");
    return partes.mid(0, 4).join(QLatin1Char('.'));
}

}  // namespace instalacao
