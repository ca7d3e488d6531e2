/*
 * Defines the shared state that the module header declares and the routines around it. These
 * routines find files in the data and program folders, check and replace database files, clear
 * what interrupted runs left behind, and normalise typed dates, times and numbers. Lookups go
 * through resolve, which falls back to the joined path, so callers always get a path to open or
 * create. Any use of the data folder goes through PastaDados, which throws while CaminhoDados is
 * empty. A file is replaced only after RecolheDiario has taken back its leftover journal, and
 * leftovers are deleted only under a folder lock.
 */
#include "shell/Module1.h"

#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"

#include "EsquemaDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString CaminhoDados;
std::array<QString, 13> NomeMes;
dao::Database BancoDados;
dao::Database BancoTrabalho;
QString ArquivoTrabalho;
dao::Recordset TabelaAtual;
// Starts with one empty entry, following the rule that the list ends with "".
QStringList ListaFeriados{QString()};
double HorasDiurnas = 0;
double HorasNoturnas = 0;

namespace {

QString resolve(const QString& folder, const QString& arquivo)
{
    const QString path = sys::joinPath(folder, arquivo);
    const QString found = sys::findFile(path);
    // When nothing is found, the joined path is returned so that a caller can still create the
    // file there.
    return found.isEmpty() ? path : found;
}

bool isAsciiDigit(QChar c)
{
    // Only '0' to '9': QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Trims blanks only, not tabs or line breaks: those stay part of the text.
QString trimBlanks(const QString& text)
{
    int first = 0;
    int last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    // "  9 " becomes "9"; a tab at either end stops the trim.
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString yearStep(const QString& value)
{
    // The last two characters are the year. "01/02/49" gives "01/02/2049", and "01/02/50" gives
    // "01/02/1950". A first non-digit gives 0 (2000). A lone digit followed by a non-digit counts
    // alone, so "7x" gives 2007.
    const QString lastTwo = value.right(2);
    int y = 0;
    if (!lastTwo.isEmpty() && isAsciiDigit(lastTwo.at(0))) {
        y = lastTwo.at(0).digitValue();
        if (lastTwo.size() > 1 && isAsciiDigit(lastTwo.at(1)))
            y = y * 10 + lastTwo.at(1).digitValue();
    }
    // left(6) keeps the "dd/mm/" part.
    return value.left(6) + QString::number(y >= 50 ? 1900 + y : 2000 + y);
}

}  // namespace

QString PastaDados()
{
    if (CaminhoDados.isEmpty())
        throw dao::DaoInUse(QStringLiteral("O arquivo %1, que indica a pasta dos dados, estava em uso por outro "
                                           "usuário quando o programa começou.")
                                .arg(ArquivoLogon));
    return CaminhoDados;
}

QString CaminhoNoDados(const QString& arquivo)
{
    return resolve(PastaDados(), arquivo);
}

QString CaminhoNoPrograma(const QString& arquivo)
{
    return resolve(sys::programFolder(), arquivo);
}

const QStringList TabelasDados = {
    QStringLiteral("Empresas"),  QStringLiteral("Adicionais_NOT"), QStringLiteral("Adicionais_HE"),
    QStringLiteral("Funcionarios"), QStringLiteral("Jornadas"),    QStringLiteral("Feriados"),
    QStringLiteral("Municipios"), QStringLiteral("Banco_Horas"),   QStringLiteral("Acumulado"),
    QStringLiteral("Temporario"), QStringLiteral("Sistema")};

bool TemTabelas(dao::Database& banco, const QStringList& tabelas)
{
    QStringList existentes;
    // Table names come from sqlite_master and are compared without regard to case, as SQLite
    // itself treats them.
    for (dao::Recordset lista = banco.OpenRecordset(
             QStringLiteral("Select name From sqlite_master Where type = 'table';"), {}, dao::RecordsetType::Snapshot);
         !lista.IsEOF(); lista.MoveNext())
        existentes << lista.Fields(0).toString();
    for (const QString& tabela : tabelas) {
        if (!existentes.contains(tabela, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

namespace {

// A whole template of ours: it opens, holds Temporario and reads to its end
// (a copy cut short by a full disk keeps its first page intact).
bool ModeloInteiro(const QString& caminho)
{
    try {
        dao::Database modelo = dao::Database::OpenDatabase(caminho, false, true);
        // The && order runs the integrity check only on a file that has the table.
        return TemTabelas(modelo, {QStringLiteral("Temporario")}) &&
               modelo.scalar(QStringLiteral("PRAGMA quick_check;")).toString() == QLatin1String("ok");
    } catch (const dao::DaoError&) {
        // Any failure to open or read counts as a broken copy, so the caller replaces it.
        return false;
    }
}

}  // namespace

void GaranteModeloTrabalho(const QString& pasta)
{
    const QString modelo = sys::joinPath(pasta, ArquivoModeloTrabalho);
    // A good copy already in the folder is never overwritten.
    if (!sys::fileExists(modelo) || !ModeloInteiro(modelo))
        sys::copyFile(CaminhoNoPrograma(ArquivoModeloTrabalho), modelo);
}

QString PastaAbsoluta(const QString& pasta)
{
    // An empty text stays empty, so the caller's name check refuses it.
    if (pasta.isEmpty() || QDir::isAbsolutePath(pasta))
        return pasta;
    // cleanPath folds "..": with the program in /opt/orvan, "../dados" becomes "/opt/dados".
    return QDir::cleanPath(QDir(sys::programFolder()).absoluteFilePath(pasta));
}

void PreencheNomeMes()
{
    // Index 0 is empty so that a 1-based month number indexes the array directly.
    NomeMes = {QString(),
               QStringLiteral("Janeiro"),
               QStringLiteral("Fevereiro"),
               QStringLiteral("Março"),
               QStringLiteral("Abril"),
               QStringLiteral("Maio"),
               QStringLiteral("Junho"),
               QStringLiteral("Julho"),
               QStringLiteral("Agosto"),
               QStringLiteral("Setembro"),
               QStringLiteral("Outubro"),
               QStringLiteral("Novembro"),
               QStringLiteral("Dezembro")};
}

void ApagaArquivosTrabalho()
{
    static const QRegularExpression nome(QStringLiteral("^TEMPO0\\d\\d\\.MDB$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QDir pasta(sys::programFolder());
    for (const QString& arquivo : pasta.entryList(QDir::Files)) {
        // mid(5, 3) is the three digits, so "TEMPO007.MDB" is removed and "TEMPO000.MDB" is kept.
        if (nome.match(arquivo).hasMatch() && arquivo.mid(5, 3) != QLatin1String("000"))
            pasta.remove(arquivo);
    }
}

QString NomeBackup(const QDate& dia)
{
    // The year keeps only two digits.
    return dia.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".BAK");
}

void CompactaEmNovo(const QString& origem, const QString& novo)
{
    const QString antigo = sys::findFile(novo);
    // If the old copy cannot be removed, the error is thrown before any compacting starts.
    if (!antigo.isEmpty() && !QFile::remove(antigo))
        throw dao::DaoError(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(antigo));
    dao::CompactDatabase(origem, novo);
}

QString ArquivoReal(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // A file that does not exist is no symbolic link either and comes back unchanged.
    if (!info.isSymLink())
        return arquivo;
    // canonicalFilePath is empty when the target does not exist, and the isFile test also refuses
    // a link to a folder.
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile())
        throw dao::DaoError(QStringLiteral("O arquivo %1 é um link para %2, que não foi encontrado.")
                                .arg(arquivo, info.symLinkTarget()));
    return real;
}

namespace {

bool RestaDiario(const QString& arquivo)
{
    const QStringList diarios = dao::journalsOf(arquivo);
    return std::any_of(diarios.begin(), diarios.end(), [](const QString& diario) { return QFileInfo::exists(diario); });
}

}  // namespace

bool RecolheDiario(const QString& arquivo)
{
    // With nothing left beside the file, it is not opened at all.
    if (!RestaDiario(arquivo))
        return true;
    try {
        // Opened alone, the file takes its journal back and is switched to
        // a rollback journal, which takes the write-ahead log back too.
        dao::Database::OpenDatabase(arquivo, true).Close();
    } catch (const dao::DaoInUse&) {
        // A refusal because another workstation holds the file goes up to the caller, not reported
        // as false.
        throw;
    } catch (const dao::DaoError&) {
        return false;
    }
    // Checked again, since an open that succeeds can still leave a journal behind.
    return !RestaDiario(arquivo);
}

void PoeNoLugar(const QString& novo, const QString& arquivo)
{
    if (!RecolheDiario(arquivo))
        throw dao::DaoError(QStringLiteral("O diário %1 de uma gravação interrompida não pôde ser desfeito.")
                                .arg(dao::journalsOf(arquivo).join(QStringLiteral(", "))));
    // Reached only once no journal of the old file remains.
    sys::replaceFile(novo, arquivo);
}

void VerificaArquivoDados(dao::Database& banco)
{
    // The schema text is embedded as UTF-8; an empty result means the database matches it.
    const QString problema = dao::schemaProblem(banco, QString::fromUtf8(EsquemaDados));
    if (!problema.isEmpty())
        throw dao::DaoDamaged(banco.path(), problema);
}

dao::Database AbreArquivoDados(const QString& arquivo, bool exclusivo)
{
    dao::Database banco;
    try {
        banco = dao::Database::OpenDatabase(arquivo, exclusivo);
    } catch (const dao::DaoDamaged&) {
        // A damage report from the open passes unchanged.
        throw;
    } catch (const dao::DaoError& erro) {
        // Only an error flagged as not one of ours is reworded as damage naming the file. Other
        // errors, such as in use or unreachable, pass unchanged.
        if (erro.notOurs())
            throw dao::DaoDamaged(arquivo, QStringLiteral("não é um Banco de Dados do Orvan."));
        throw;
    }
    // The schema check runs only on a database that opened, so its refusal is a separate
    // DaoDamaged.
    VerificaArquivoDados(banco);
    return banco;
}

void ReparaArquivoDados(const QString& arquivo)
{
    // Opened alone and checked first, so a file that the start would refuse throws before
    // RepairDatabase touches it.
    AbreArquivoDados(arquivo, true).Close();
    dao::RepairDatabase(arquivo);
}

namespace {

// Removes the files of the folder whose names match, while no one else has
// a database of the folder open.
void ApagaNaPasta(const QString& pasta, const QRegularExpression& sobra)
{
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        return;
    try {
        // The lock is held for the whole loop and released at the end of the try block.
        dao::FolderLock sozinho(pasta);
        QDir dir(pasta);
        // Hidden files are listed so that the dot-named partial copies are found.
        for (const QString& arquivo : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (sobra.match(arquivo).hasMatch())
                dir.remove(arquivo);
        }
    } catch (const dao::DaoError&) {
        // Another workstation is at work there, or the folder is read-only.
    }
}

}  // namespace

void ApagaSobras()
{
    if (CaminhoDados.isEmpty())
        return;
    // Escaped so that the dots in the file names match only dots.
    const auto nome = [](const QString& arquivo) { return QRegularExpression::escape(arquivo); };
    // The hidden copies are those a copy into RESTAURANEW.MDB or (in earlier
    // versions) into DADOS32.MDB was writing: a dot, the name, a dot and six
    // letters or digits.
    static const QRegularExpression dados(
        QStringLiteral("^(\\.(%1|%2)\\.[A-Za-z0-9]{6}|%1|%3|%4)$")
            .arg(nome(ArquivoRestauracao), nome(ArquivoDados), nome(ArquivoDadosNovo), nome(ArquivoModeloNovo)),
        QRegularExpression::CaseInsensitiveOption);
    // In the program folder, only the compacted LOGON32.MDB copy is removed.
    static const QRegularExpression programa(QStringLiteral("^%1$").arg(nome(ArquivoLogonNovo)),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList pastas{CaminhoDados};
    try {
        // A linked data file has its restored and compacted copies made
        // beside the file it points to.
        const QString pastaReal = QFileInfo(ArquivoReal(CaminhoNoDados(ArquivoDados))).absolutePath();
        if (QFileInfo(pastaReal) != QFileInfo(CaminhoDados))
            pastas << pastaReal;
    } catch (const dao::DaoError&) {
        // A link that leads nowhere: nothing was made there.
    }
    for (const QString& pasta : pastas)
        ApagaNaPasta(pasta, dados);
    ApagaNaPasta(sys::programFolder(), programa);
}

QVariant AjustaData(QVariant& valor)
{
    // Dates, nulls and invalid values pass unchanged; only text is reshaped.
    if (valor.isNull() || !valor.isValid() || valor.typeId() == QMetaType::QDate)
        return valor;
    QString texto = valor.toString();
    if (texto.isEmpty())
        return valor;
    // "010249" becomes "01/02/49" and then "01/02/2049"; at length 10 the later steps leave it
    // alone.
    if (texto.size() == 6)
        texto = yearStep(texto.mid(0, 2) + '/' + texto.mid(2, 2) + '/' + texto.mid(4, 2));
    // Eight digits such as "01021999" become "01/02/1999". A short text such as "5" becomes "5//"
    // and is left like that.
    if (texto.size() < 3 || texto.at(2) != QLatin1Char('/'))
        texto = texto.mid(0, 2) + '/' + texto.mid(2, 2) + '/' + texto.mid(4);
    // Eight characters with slashes are dd/mm/yy, and the year is widened.
    if (texto.size() == 8)
        texto = yearStep(texto);
    // The caller's variant is overwritten with the completed text.
    valor = texto;
    return valor;
}

bool HoraValida(const QString& hora)
{
    // The length must be exact, so "9:30" fails; FormataHora pads it first.
    if (hora.size() != 5 || hora.at(2) != QLatin1Char(':'))
        return false;
    for (int i : {0, 1, 3, 4}) {
        if (!isAsciiDigit(hora.at(i)))
            return false;
    }
    const int hh = hora.left(2).toInt();
    const int mm = hora.right(2).toInt();
    return hh < 24 && mm < 60;
}

QString FormataHora(const QString& hora)
{
    // "7" gives "07:00", "14" gives "14:00", "830" gives "08:30" and "1745" gives "17:45". "2575"
    // becomes "25:75", fails, and the original text comes back with its blanks.
    QString texto = trimBlanks(hora);
    switch (texto.size()) {
    case 1:
        texto = "0" + texto + ":00";
        break;
    case 2:
        texto = texto + ":00";
        break;
    case 3:
        texto = "0" + texto.left(1) + ":" + texto.mid(1, 2);
        break;
    case 4:
        texto = texto.left(2) + ":" + texto.mid(2, 2);
        break;
    default:
        break;
    }
    // A text that is valid only after trimming comes back trimmed: " 08:30 " gives "08:30".
    return HoraValida(texto) ? texto : hora;
}

QString DiaSemana(const QDate& data)
{
    static const QString nomes[] = {QStringLiteral("Domingo"), QStringLiteral("Segunda"),
                                    QStringLiteral("Terça"),   QStringLiteral("Quarta"),
                                    QStringLiteral("Quinta"),  QStringLiteral("Sexta"),
                                    QStringLiteral("Sabado")};
    // Sunday's 7 becomes 0. An invalid date has day 0 in Qt and also gives "Domingo".
    return nomes[data.dayOfWeek() % 7];  // Qt: 1 = Monday .. 7 = Sunday
}

double Arredonda(double valor)
{
    return std::floor(valor * 100 + 0.5) / 100;
}

std::optional<double> InteiroDigitado(const QString& texto)
{
    const auto numero = sys::parseWholeNumber(texto);
    if (!numero)
        return std::nullopt;
    return std::fabs(*numero) + 0.0;  // + 0.0: never "-0"
}

QVariant Arredonda(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return QVariant();
    if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())
        return 0.0;
    return Arredonda(valor.toDouble());
}

QDate LeData(const QString& texto)
{
    // The usual "dd/MM/yyyy" without the pattern: lists of dates are read by the thousand.
    if (texto.size() == 10 && texto.at(2) == QLatin1Char('/') && texto.at(5) == QLatin1Char('/')) {
        int partes[3] = {0, 0, 0};
        bool digitos = true;
        for (int i = 0, parte = 0; i < 10 && digitos; ++i) {
            if (i == 2 || i == 5) {
                ++parte;
                continue;
            }
            const char16_t c = texto.at(i).unicode();
            digitos = c >= u'0' && c <= u'9';
            // A non-digit also adds a value here, but that result is never used.
            partes[parte] = partes[parte] * 10 + (c - u'0');
        }
        if (digitos)
            return QDate(partes[2], partes[1], partes[0]);
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        ano += ano >= 50 ? 1900 : 2000;
    return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt());
}

QDate UltimoDiaMes(const QDate& data)
{
    // daysInMonth follows leap years, so February ends on the 28th or the 29th.
    return QDate(data.year(), data.month(), data.daysInMonth());
}

QVariant UltimoDiaMes(const QVariant& data)
{
    if (data.typeId() == QMetaType::QDate && data.toDate().isValid())
        return UltimoDiaMes(data.toDate());
    if (data.typeId() == QMetaType::QString) {
        const QDate lida = LeData(data.toString());
        if (lida.isValid())
            return UltimoDiaMes(lida);
    }
    QVariant copia = data;
    // The copy keeps the caller's variant unchanged.
    return AjustaData(copia);
}

QStringList NomesFuncionarios(const std::vector<std::pair<QString, qint64>>& funcionarios)
{
    QHash<QString, int> vezes;
    for (const auto& [nome, codigo] : funcionarios)
        ++vezes[nome];
    QStringList textos;
    for (const auto& [nome, codigo] : funcionarios)
        textos << (vezes.value(nome) > 1 ? QStringLiteral("%1 (cód. %2)").arg(nome).arg(codigo) : nome);
    return textos;
}
