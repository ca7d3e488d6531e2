#include "shell/Module1.h"

#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"

#include "EsquemaDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

QString CaminhoDados;
std::array<QString, 13> NomeMes;
dao::Database BancoDados;
dao::Database BancoTrabalho;
QString ArquivoTrabalho;
dao::Recordset TabelaAtual;
QStringList ListaFeriados{QString()};
double HorasDiurnas = 0;
double HorasNoturnas = 0;

namespace {

QString resolve(const QString& folder, const QString& arquivo)
{
    const QString path = sys::joinPath(folder, arquivo);
    const QString found = sys::findFile(path);
    return found.isEmpty() ? path : found;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Trims blanks only, not tabs or line breaks: those stay part of the text.
QString trimBlanks(const QString& text)
{
    int first = 0;
    int last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString yearStep(const QString& value)
{
    const QString lastTwo = value.right(2);
    int y = 0;
    if (!lastTwo.isEmpty() && isAsciiDigit(lastTwo.at(0))) {
        y = lastTwo.at(0).digitValue();
        if (lastTwo.size() > 1 && isAsciiDigit(lastTwo.at(1)))
            y = y * 10 + lastTwo.at(1).digitValue();
    }
    return value.left(6) + QString::number(y >= 50 ? 1900 + y : 2000 + y);
}

}  // namespace

QString CaminhoNoDados(const QString& arquivo)
{
    return resolve(CaminhoDados, arquivo);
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
        return TemTabelas(modelo, {QStringLiteral("Temporario")}) &&
               modelo.scalar(QStringLiteral("PRAGMA quick_check;")).toString() == QLatin1String("ok");
    } catch (const dao::DaoError&) {
        return false;
    }
}

}  // namespace

void GaranteModeloTrabalho(const QString& pasta)
{
    const QString modelo = sys::joinPath(pasta, ArquivoModeloTrabalho);
    if (!sys::fileExists(modelo) || !ModeloInteiro(modelo))
        sys::copyFile(CaminhoNoPrograma(ArquivoModeloTrabalho), modelo);
}

QString PastaAbsoluta(const QString& pasta)
{
    if (pasta.isEmpty() || QDir::isAbsolutePath(pasta))
        return pasta;
    return QDir::cleanPath(QDir(sys::programFolder()).absoluteFilePath(pasta));
}

void PreencheNomeMes()
{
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
        if (nome.match(arquivo).hasMatch() && arquivo.mid(5, 3) != QLatin1String("000"))
            pasta.remove(arquivo);
    }
}

QString NomeBackup(const QDate& dia)
{
    return dia.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".BAK");
}

void CompactaEmNovo(const QString& origem, const QString& novo)
{
    const QString antigo = sys::findFile(novo);
    if (!antigo.isEmpty() && !QFile::remove(antigo))
        throw dao::DaoError(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(antigo));
    dao::CompactDatabase(origem, novo);
}

bool RecolheDiario(const QString& arquivo)
{
    const QString diario = dao::journalOf(arquivo);
    if (!QFileInfo::exists(diario))
        return true;
    try {
        dao::Database::OpenDatabase(arquivo, true).Close();
    } catch (const dao::DaoInUse&) {
        throw;
    } catch (const dao::DaoError&) {
        return false;
    }
    return !QFileInfo::exists(diario);
}

void PoeNoLugar(const QString& novo, const QString& arquivo)
{
    if (!RecolheDiario(arquivo))
        throw dao::DaoError(QStringLiteral("O diário %1 de uma gravação interrompida não pôde ser desfeito.")
                                .arg(dao::journalOf(arquivo)));
    sys::replaceFile(novo, arquivo);
}

void VerificaArquivoDados(dao::Database& banco)
{
    const QString problema = dao::schemaProblem(banco, QString::fromUtf8(EsquemaDados));
    if (!problema.isEmpty())
        throw dao::DaoDamaged(banco.path(), problema);
}

void ApagaSobrasRestauracao()
{
    if (CaminhoDados.isEmpty() || !QFileInfo(CaminhoDados).isDir())
        return;
    // The hidden copies are those a copy into RESTAURANEW.MDB or (in earlier
    // versions) into DADOS32.MDB was writing: a dot, the name, a dot and six
    // letters or digits.
    static const QRegularExpression sobra(QStringLiteral("^(\\.(RESTAURANEW|DADOS32)\\.MDB\\.[A-Za-z0-9]{6}|RESTAURANEW\\.MDB)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    try {
        dao::FolderLock sozinho(CaminhoDados);
        QDir pasta(CaminhoDados);
        for (const QString& arquivo : pasta.entryList(QDir::Files | QDir::Hidden)) {
            if (sobra.match(arquivo).hasMatch())
                pasta.remove(arquivo);
        }
    } catch (const dao::DaoError&) {
        // Another workstation is at work there, or the folder is read-only.
    }
}

QVariant AjustaData(QVariant& valor)
{
    if (valor.isNull() || !valor.isValid() || valor.typeId() == QMetaType::QDate)
        return valor;
    QString texto = valor.toString();
    if (texto.isEmpty())
        return valor;
    if (texto.size() == 6)
        texto = yearStep(texto.mid(0, 2) + '/' + texto.mid(2, 2) + '/' + texto.mid(4, 2));
    if (texto.size() < 3 || texto.at(2) != QLatin1Char('/'))
        texto = texto.mid(0, 2) + '/' + texto.mid(2, 2) + '/' + texto.mid(4);
    if (texto.size() == 8)
        texto = yearStep(texto);
    valor = texto;
    return valor;
}

bool HoraValida(const QString& hora)
{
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
    return HoraValida(texto) ? texto : hora;
}

QString DiaSemana(const QDate& data)
{
    static const QString nomes[] = {QStringLiteral("Domingo"), QStringLiteral("Segunda"),
                                    QStringLiteral("Terça"),   QStringLiteral("Quarta"),
                                    QStringLiteral("Quinta"),  QStringLiteral("Sexta"),
                                    QStringLiteral("Sabado")};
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
    return AjustaData(copia);
}
