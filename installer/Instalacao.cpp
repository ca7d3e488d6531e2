/*
 * Helpers for the installation steps: key handles over sys::registry roots and paths, folder
 * lookup, starting a program and waiting on it through /proc, file copy and write that turn
 * exceptions into a bool and a cause, the Backup folder's manifest and the cleanup of interrupted
 * writes, and shortcut entries. Each open or create hands out a new handle from a counter, which
 * must be closed with FechaChave. Key creation and value writes log NewAction/CommitAction pairs
 * into a shared list. ReiniciaModulo clears the handles, names and log. CaminhoWindows and
 * CaminhoSistema feed PastaDAO, DllRegisterServer and RemoveTemporarios, which read them as they
 * stand when called.
 */
#include "installer/Instalacao.h"

#include "installer/Mapeamento.h"
#include "platform/sys/Process.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Sys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <QVector>

#include <stdexcept>

#include <sys/syscall.h>

namespace instalacao {

int TotalArquivos = 0;
// These start empty. PastaDAO's fallback folder is built on CaminhoWindows, and DllRegisterServer
// and RemoveTemporarios build their paths on CaminhoSistema.
QString CaminhoWindows;
QString CaminhoSistema;
QString CaminhoDAO;

namespace {

// A root plus a backslash-separated path under it. An empty path stands for the root itself, as
// Resolve returns it for a predefined key.
struct ChaveAberta {
    sys::registry::Root raiz;
    QString caminho;
};

// The keys that AbreChave and CriaChave opened, by handle.
QHash<Chave, ChaveAberta> g_abertas;
// Handles start at 1 and only grow until ReiniciaModulo, so 0 is never handed out, and
// GravaValorChave refuses it.
Chave g_proximaChave = 1;
// ChavesAbertas: the full names of the keys CriaChave opened, for the log.
QVector<QPair<Chave, QString>> g_chavesAbertas;
QStringList g_acoes;
// When set and returning true for a control, DllRegisterServer reports failure without writing
// anything.
std::function<bool(const QString&)> g_falhaRegistro;

// Only the four predefined handles map to a root. An opened handle, or any other value, gives
// nullopt.
std::optional<sys::registry::Root> RaizDe(Chave chave)
{
    switch (chave) {
    case HKEY_CLASSES_ROOT: return sys::registry::Root::ClassesRoot;
    case HKEY_CURRENT_USER: return sys::registry::Root::CurrentUser;
    case HKEY_LOCAL_MACHINE: return sys::registry::Root::LocalMachine;
    case HKEY_USERS: return sys::registry::Root::Users;
    default: return std::nullopt;
    }
}

// The root and the path of a predefined or opened key.
std::optional<ChaveAberta> Resolve(Chave chave)
{
    // A predefined key resolves to its root with an empty path. Otherwise the handle table
    // decides, and a closed or unknown handle, 0 included, gives nullopt.
    if (const auto raiz = RaizDe(chave))
        return ChaveAberta{*raiz, QString()};
    const auto achada = g_abertas.constFind(chave);
    if (achada == g_abertas.constEnd())
        return std::nullopt;
    return *achada;
}

// An empty side is dropped rather than joined. Junta("", "A\\B") is "A\\B" and Junta("A", "B") is
// "A\\B".
QString Junta(const QString& pai, const QString& filho)
{
    if (pai.isEmpty())
        return filho;
    if (filho.isEmpty())
        return pai;
    return pai + QLatin1Char('\\') + filho;
}

// Every call issues a fresh handle, even for a path that is already open, so each open needs its
// own FechaChave.
Chave Abre(const ChaveAberta& chave)
{
    const Chave nova = g_proximaChave++;
    g_abertas.insert(nova, chave);
    return nova;
}

// A linear search. Since handles are not reused before a reset, each appears here at most once.
int PosicaoChave(Chave chave)
{
    for (int i = 0; i < g_chavesAbertas.size(); ++i) {
        if (g_chavesAbertas[i].first == chave)
            return i;
    }
    return -1;
}

void RegistraChave(Chave chave, const QString& nome)
{
    g_chavesAbertas.append({chave, nome});
}

QString Aspas(const QString& texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// --- Process state from /proc ----------------------------------------------------------

QByteArray LeProc(qint64 pid, const char* item)
{
    // Empty when the file cannot be opened, for instance once the process is gone, which the
    // callers read as ended or not waiting.
    QFile arquivo(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(item)));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return arquivo.readAll();
}

// Ended: no process, or one that only waits to be reaped.
bool Terminou(qint64 pid)
{
    const QByteArray estado = LeProc(pid, "stat");
    // The state letter sits two characters after the last ')' of "pid (name) S …". The last one is
    // used because the name itself may contain ')'. A missing or truncated stat counts as ended.
    const int fim = estado.lastIndexOf(')');
    if (fim < 0 || fim + 2 >= estado.size())
        return true;
    const char letra = estado.at(fim + 2);
    return letra == 'Z' || letra == 'X';
}

// Its main thread blocks in a wait for events: what a program that waits
// for the user's input does.
bool EsperaEventos(qint64 pid)
{
    // The first field is the syscall number while blocked. A non-numeric or empty first field
    // falls back to the wait channel.
    const QByteArray chamada = LeProc(pid, "syscall");
    bool numero = false;
    const long atual = chamada.split(' ').value(0).toLong(&numero);
    if (!numero) {
        // Where a process that is not our child cannot be traced (Yama), the
        // kernel function it sleeps in still tells it.
        const QByteArray onde = LeProc(pid, "wchan");
        return onde.contains("poll") || onde.contains("select");
    }
    // The plain poll, select and epoll_wait numbers are listed only where the architecture defines
    // them. The p-variants are listed always.
    static const long esperas[] = {
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_select
        SYS_select,
#endif
#ifdef SYS_epoll_wait
        SYS_epoll_wait,
#endif
        SYS_ppoll, SYS_pselect6, SYS_epoll_pwait,
    };
    for (long espera : esperas) {
        if (atual == espera)
            return true;
    }
    return false;
}

}  // namespace

// --- Folders -------------------------------------------------------------------------------

QString PastaWindows()
{
    // The text is cut at its first NUL, as CortaNulo does for every folder and key value read
    // here.
    return CortaNulo(PastaWindowsMaquina());
}

QString PastaSistema()
{
    return CortaNulo(PastaSistemaMaquina());
}

QString ChaveVersaoAtual()
{
    return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
}

QString PastaArquivosComuns()
{
    QString pasta;
    Chave chave = 0;
    // Empty outside the Windows 95 family, or when the key or its CommonFilesDir value is missing.
    if (EhWindows95() && AbreChave(HKEY_LOCAL_MACHINE, ChaveVersaoAtual(), chave)) {
        LeValorChave(chave, QStringLiteral("CommonFilesDir"), pasta);
        FechaChave(chave);
    }
    return pasta;
}

// A registered Path longer than 15 characters is returned as read. Otherwise a folder ending in
// "/" is built, its "DAO350.DLL" file is recorded as Path, and that folder is returned. With
// CaminhoWindows empty, the NT-family fallback is "/MSAPPS/DAO/".
QString PastaDAO()
{
    const QString chaveDAO = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\DAO350");
    QString caminho;
    Chave chave = 0;
    if (AbreChave(HKEY_LOCAL_MACHINE, chaveDAO, chave)) {
        LeValorChave(chave, QStringLiteral("Path"), caminho);
        FechaChave(chave);
    }
    if (caminho.size() > 15)
        return caminho;
    if (EhWindows95())
        caminho = PastaArquivosComuns() + QStringLiteral("/Microsoft Shared/DAO/");
    else
        caminho = CaminhoWindows + QStringLiteral("/MSAPPS/DAO/");
    if (CriaChave(HKEY_LOCAL_MACHINE, chaveDAO, QString(), chave)) {
        GravaValorChave(chave, QStringLiteral("Path"), caminho + QStringLiteral("DAO350.DLL"));
        FechaChave(chave);
    }
    return caminho;
}

// Each prefix before a '/' or '\\', deepest first. "a/b\\c" gives ["a/b", "a"], "/x" gives [""],
// and a path with no separator gives an empty list.
QStringList NiveisCaminho(const QString& caminho)
{
    QStringList niveis;
    for (qsizetype i = caminho.size() - 1; i >= 0; --i) {
        if (caminho.at(i) == QLatin1Char('/') || caminho.at(i) == QLatin1Char('\\'))
            niveis << caminho.left(i);
    }
    return niveis;
}

// --- Registry ------------------------------------------------------------------------------

bool AbreChave(Chave pai, const QString& caminho, Chave& chave)
{
    // Only an existing key is opened. On failure, chave is left as it was.
    const auto base = Resolve(pai);
    if (!base)
        return false;
    const ChaveAberta alvo{base->raiz, Junta(base->caminho, caminho)};
    if (!sys::registry::keyExists(alvo.raiz, alvo.caminho))
        return false;
    chave = Abre(alvo);
    return true;
}

// False for a handle that is not open, including the predefined roots.
bool FechaChave(Chave chave)
{
    return g_abertas.remove(chave) > 0;
}

bool LeValorChave(Chave chave, const QString& nome, QString& valor)
{
    const auto alvo = Resolve(chave);
    if (!alvo)
        return false;
    const auto lido = sys::registry::readText(alvo->raiz, alvo->caminho, nome);
    if (!lido)
        return false;
    // On failure, valor is left untouched.
    valor = CortaNulo(*lido);
    return true;
}

bool CriaChave(Chave pai, const QString& caminho, const QString& subChave, Chave& chave)
{
    // An empty path is refused before anything is logged.
    if (caminho.isEmpty())
        return false;
    QString sub = subChave;
    if (sub.startsWith(QLatin1Char('\\')))
        sub.remove(0, 1);
    // Only a subkey is announced. A leading backslash is dropped: CriaChave(HKEY_LOCAL_MACHINE,
    // "X", "\\Y") logs "X" and "Y" and creates X\\Y. If creation fails after the NewAction, no
    // CommitAction follows, and the log ends on the unmatched announcement.
    const bool anuncia = !sub.isEmpty();
    if (anuncia)
        NewAction(QStringLiteral("RegKey"),
                  Aspas(NomeChave(pai) + QLatin1Char('\\') + caminho) + QStringLiteral(", ") + Aspas(sub));
    const auto base = Resolve(pai);
    if (!base)
        return false;
    const QString criada = sub.isEmpty() ? caminho : caminho + QLatin1Char('\\') + sub;
    const ChaveAberta alvo{base->raiz, Junta(base->caminho, criada)};
    if (!sys::registry::createKey(alvo.raiz, alvo.caminho))
        return false;
    chave = Abre(alvo);
    if (anuncia)
        CommitAction();
    // Every created key is named for NomeChave. Keys from AbreChave are never recorded, so
    // NomeChave gives them an empty name.
    RegistraChave(chave, NomeChave(pai) + QLatin1Char('\\') + criada);
    return true;
}

bool GravaValorChave(Chave chave, const QString& nome, const QString& valor, bool registra)
{
    // Handle 0 is refused before any log entry. A failed write after the NewAction leaves it
    // without a CommitAction.
    if (chave == 0)
        return false;
    if (registra)
        NewAction(QStringLiteral("RegValue"), Aspas(NomeChave(chave)) + QStringLiteral(", ") + Aspas(nome));
    const auto alvo = Resolve(chave);
    if (!alvo || !sys::registry::writeText(alvo->raiz, alvo->caminho, nome, valor))
        return false;
    if (registra)
        CommitAction();
    return true;
}

QString NomeChaveRaiz(Chave chave)
{
    const auto raiz = RaizDe(chave);
    return raiz ? sys::registry::rootName(*raiz) : QString();
}

// Predefined root name first, then the recorded full name, otherwise empty.
QString NomeChave(Chave chave)
{
    const QString raiz = NomeChaveRaiz(chave);
    if (!raiz.isEmpty())
        return raiz;
    const int posicao = PosicaoChave(chave);
    return posicao >= 0 ? g_chavesAbertas[posicao].second : QString();
}

// --- Versions --------------------------------------------------------------------------------

int VersaoWindows()
{
    // The platform identifier: 1 for the Windows 95 family, 2 for the NT one.
    return FamiliaWindows95 ? 1 : 2;
}

bool EhWindows95()
{
    // Tests the low bit: 1 gives true, 2 gives false.
    return (VersaoWindows() & 1) != 0;
}

QString VersaoArquivo(const QString& arquivo)
{
    // Empty for a missing path or a folder.
    if (!QFileInfo(arquivo).isFile())
        return {};
    return VersaoDoNome(arquivo);
}

// --- Processes ---------------------------------------------------------------------------------

qint64 ExecutaPrograma(const QString& programa, const QStringList& argumentos, bool oculto)
{
    // Programs here have no start-up window setting: oculto changes nothing.
    Q_UNUSED(oculto);
    // 0 is the failure value that ExecutaEEspera tests.
    qint64 pid = 0;
    if (!sys::startProgram(programa, argumentos, nullptr, &pid))
        return 0;
    return pid;
}

// limite is in milliseconds; zero or less waits without end. An exit gives true only when idleness
// was not asked for. Idle means every 10 ms sample showed a wait for 150 ms in a row, and one busy
// sample restarts that count. On timeout it returns false and leaves the program running.
bool ExecutaEEspera(const QString& programa, const QStringList& argumentos, int limite, bool ateOcioso,
                    bool oculto)
{
    const qint64 pid = ExecutaPrograma(programa, argumentos, oculto);
    if (pid == 0)
        return false;
    // A program is idle once it has kept waiting for events for a moment:
    // a start-up also waits now and then, but only briefly.
    constexpr int ociosoPor = 150;
    QElapsedTimer relogio;
    relogio.start();
    QElapsedTimer ocioso;
    while (limite <= 0 || relogio.elapsed() < limite) {
        if (Terminou(pid))
            return !ateOcioso;
        if (ateOcioso) {
            if (!EsperaEventos(pid))
                ocioso.invalidate();
            else if (!ocioso.isValid())
                ocioso.start();
            else if (ocioso.elapsed() >= ociosoPor)
                return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// --- Files -----------------------------------------------------------------------------------------

bool ArquivoExiste(const QString& caminho)
{
    // A trailing '/' is dropped, and a folder is false. Existence means opening for reading
    // succeeds, so an unreadable file counts as absent.
    QString arquivo = caminho;
    if (arquivo.endsWith(QLatin1Char('/')))
        arquivo.chop(1);
    if (arquivo.isEmpty() || QFileInfo(arquivo).isDir())
        return false;
    QFile entrada(arquivo);
    return entrada.open(QIODevice::ReadOnly);
}

QString CortaNulo(const QString& texto)
{
    // "abc\0def" gives "abc". Text without a NUL is returned whole.
    const qsizetype nulo = texto.indexOf(QChar(0));
    return nulo < 0 ? texto : texto.left(nulo);
}

// Only std::runtime_error is turned into false plus its message. causa may be null.
bool CopiaArquivo(const QString& de, const QString& para, sys::Existing existente, QString* causa)
{
    try {
        sys::copyFile(de, para, existente);
        return true;
    } catch (const std::runtime_error& erro) {
        if (causa)
            *causa = QString::fromUtf8(erro.what());
        return false;
    }
}

bool GravaArquivo(const QString& caminho, const QByteArray& conteudo, QString* causa)
{
    try {
        sys::writeFile(caminho, conteudo, sys::Name::Own);
        return true;
    } catch (const std::runtime_error& erro) {
        if (causa)
            *causa = QString::fromUtf8(erro.what());
        return false;
    }
}

// Only the path's last component is tested for being a link.
bool PastaLigada(const QString& pasta)
{
    return QFileInfo(pasta).isSymLink();
}

// Empty when Backup is a link or the manifest cannot be read, which is the same answer as nothing
// staged.
QStringList LeManifesto(const QString& backup)
{
    if (PastaLigada(backup))
        return {};
    QFile manifesto(sys::joinPath(backup, ManifestoBackup));
    if (!manifesto.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Bare names only: a line that names another folder is no staged file.
    QStringList nomes;
    for (const QString& nome : QString::fromUtf8(manifesto.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!nome.contains(QLatin1Char('/')) && nome != QLatin1String(".") && nome != QLatin1String(".."))
            nomes << nome;
    }
    return nomes;
}

// An empty list removes the manifest instead of writing an empty file. Names are written one per
// line, the form LeManifesto splits back. A failed write is not reported.
void GravaManifesto(const QString& backup, const QStringList& nomes)
{
    if (PastaLigada(backup))
        return;
    const QString arquivo = sys::joinPath(backup, ManifestoBackup);
    if (nomes.isEmpty()) {
        QFile::remove(arquivo);
        return;
    }
    GravaArquivo(arquivo, (nomes.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The pattern is anchored to the whole file name. For "X.DLL" it is \.(X\.DLL)\.[A-Za-z0-9]{6},
// which matches ".X.DLL.a1B2c3" and not "X.DLL" itself. Links are never removed.
void RemoveTemporarios(const QString& backup, const QStringList& outrosPreparaveis)
{
    // sys::copyFile and sys::writeFile write ".name.XXXXXX" beside their
    // target, name as given and X a letter or a digit.
    const auto remove = [](const QString& pasta, const QStringList& nomes) {
        if (pasta.isEmpty() || nomes.isEmpty() || PastaLigada(pasta))
            return;
        QStringList formas;
        for (const QString& nome : nomes)
            formas << QRegularExpression::escape(nome);
        const QRegularExpression temporario(QRegularExpression::anchoredPattern(
            QStringLiteral("\\.(%1)\\.[A-Za-z0-9]{6}").arg(formas.join(QLatin1Char('|')))));
        for (const QFileInfo& info : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!info.isSymLink() && temporario.match(info.fileName()).hasMatch())
                QFile::remove(info.filePath());
        }
    };
    // The manifest is read first because its names decide which temporaries are sought in Backup
    // and in the system folder.
    const QStringList preparados = LeManifesto(backup);
    // Backup: a staging copy or the manifest's write cut short.
    remove(backup, QStringList{ManifestoBackup} + preparados + outrosPreparaveis);
    // The system folder: Reinicia's copy of a staged file cut short.
    remove(CaminhoSistema, preparados);
    // The machine root: the start-up file's backup, its rewrite and its restore.
    remove(QFileInfo(ArquivoInicio()).path(),
           {QFileInfo(ArquivoInicio()).fileName(), QFileInfo(CopiaArquivoInicio()).fileName()});
}

// nullopt when the list cannot be read, which differs from an empty list. Names ending in ".MDB"
// in any case are left out.
std::optional<QStringList> ArquivosDoPrograma(const QString& pasta)
{
    QFile lista(sys::joinPath(pasta, ListaDoPrograma));
    if (!lista.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // Names only: nothing outside the folder.
    QStringList nomes;
    for (const QString& nome : QString::fromUtf8(lista.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!nome.contains(QLatin1Char('/')) && nome != QLatin1String(".") && nome != QLatin1String("..") &&
            !nome.toUpper().endsWith(QLatin1String(".MDB")))
            nomes << nome;
    }
    return nomes;
}

// Returns the entries that remain. Links and missing entries are skipped without a report. Entries
// in a linked program group are reported, not removed.
QStringList RemoveAtalhos()
{
    QStringList ficaram;
    const auto remove = [&](const QString& entrada) {
        const QFileInfo info(entrada);
        if (info.isSymLink() || !info.exists())
            return;
        if (!QFile::remove(entrada))
            ficaram << entrada;
    };
    const bool grupoLigado = PastaLigada(PastaDoGrupo(GrupoProgramas));
    for (const Atalho& atalho : Atalhos) {
        const QString entrada = EntradaDoAtalho(atalho.grupo, atalho.nome);
        if (atalho.grupo != GrupoProgramas || !grupoLigado)
            remove(entrada);
        else if (QFileInfo(entrada).exists() || QFileInfo(entrada).isSymLink())
            ficaram << QStringLiteral("%1 (a pasta do grupo é um link, que a desinstalação não segue)").arg(entrada);
    }
    remove(EntradaInicioAutomatico());
    // rmdir: only an empty folder, never what a link points to.
    if (!grupoLigado)
        QDir().rmdir(PastaDoGrupo(GrupoProgramas));
    return ficaram;
}

// --- Uninstall entry ---------------------------------------------------------------------------------

void RegistraDesinstalacao(const QString& destino)
{
    // Only for the Windows 95 family. If creating Uninstall fails, desinstalacao stays 0, so the
    // nested CriaChave fails and both closes just return false.
    if (!EhWindows95())
        return;
    Chave desinstalacao = 0;
    Chave tembra = 0;
    CriaChave(HKEY_LOCAL_MACHINE, ChaveVersaoAtual() + QStringLiteral("\\Uninstall"), QString(), desinstalacao);
    if (CriaChave(desinstalacao, QStringLiteral("Tembra"), QString(), tembra)) {
        GravaValorChave(tembra, QStringLiteral("DisplayName"), QStringLiteral("Tembra"));
        GravaValorChave(tembra, QStringLiteral("UninstallString"), destino + QLatin1Char('/') + ProgramaDesinstalador);
    }
    FechaChave(tembra);
    FechaChave(desinstalacao);
}

// --- Setup library and platform calls ---------------------------------------------------------------

bool DLLSelfRegister(const QString& arquivo)
{
    // The value is named by the file's name and holds the path as given.
    if (!QFileInfo(arquivo).isFile())
        return false;
    return sys::registry::writeText(sys::registry::Root::LocalMachine, ChaveBibliotecas,
                                    QFileInfo(arquivo).fileName(), arquivo);
}

// 0 for success and 1 for failure. The hook is consulted before anything is written.
long DllRegisterServer(const QString& controle)
{
    if (g_falhaRegistro && g_falhaRegistro(controle))
        return 1;
    const bool gravou = sys::registry::writeText(sys::registry::Root::LocalMachine, ChaveControles, controle,
                                                 CaminhoSistema + QLatin1Char('/') + controle);
    return gravou ? 0 : 1;
}

bool fCreateShellFolder(const QString& grupo)
{
    // mkpath also succeeds when the folder already exists.
    return QDir().mkpath(PastaDoGrupo(grupo));
}

bool fCreateShellLink(const QString& grupo, const QString& nome, const QString& alvo, const QString& argumentos,
                      QString* causa)
{
    // The desktop is the user's wherever it leads; a program group is the installation's own.
    if (grupo != GrupoDesktop && PastaLigada(PastaDoGrupo(grupo))) {
        if (causa)
            *causa = QStringLiteral("A pasta do grupo, %1, é um link para %2, que a instalação não segue.")
                         .arg(PastaDoGrupo(grupo), QFileInfo(PastaDoGrupo(grupo)).symLinkTarget());
        return false;
    }
    if (!QDir().mkpath(PastaDoGrupo(grupo))) {
        if (causa)
            *causa = QStringLiteral("Não foi possível criar a pasta %1.").arg(PastaDoGrupo(grupo));
        return false;
    }
    const QString entrada = EntradaDoAtalho(grupo, nome);
    if (!GravaArquivo(entrada, EntradaDesktop(nome, alvo, argumentos).toUtf8(), causa))
        return false;
    // Desktops start only entries that may be executed.
    if (QFile::setPermissions(entrada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
        return true;
    if (causa)
        *causa = QStringLiteral("Não foi possível permitir que %1 seja executado.").arg(entrada);
    return false;
}

bool DefineDataCurta(const QString& formato)
{
    return sys::registry::writeText(sys::registry::Root::CurrentUser, ChaveInternacional, ValorDataCurta, formato);
}

void NewAction(const QString& tipo, const QString& dados)
{
    // One line per call, such as "NewAction RegValue "<key>", "<name>"".
    g_acoes << QStringLiteral("NewAction ") + tipo + QLatin1Char(' ') + dados;
}

void CommitAction()
{
    g_acoes << QStringLiteral("CommitAction");
}

QStringList AcoesRegistradas()
{
    // Returns the log as it stands; later actions do not alter the list already returned.
    return g_acoes;
}

void setFalhaRegistro(std::function<bool(const QString&)> falha)
{
    g_falhaRegistro = std::move(falha);
}

// The registry hook is kept. Handles issued before the reset become unknown, and numbering starts
// again at 1.
void ReiniciaModulo()
{
    g_abertas.clear();
    g_chavesAbertas.clear();
    g_acoes.clear();
    g_proximaChave = 1;
}

}  // namespace instalacao
