/*
 * Builds the list of holiday dates for one year and one place. The first overload joins the eight
 * fixed national days, Good Friday, Corpus Christi and the applying rows, and ends the list with
 * an empty entry. The second overload reads the Feriados table into Feriado values only when the
 * year is in range, then calls the first and stores the result in ListaFeriados.
 */
#include "timecard/MontaFeriados.h"

#include "timecard/Edicao.h"

namespace {

// Easter Sunday by the Gregorian computus (anonymous algorithm).
QDate pascoa(int ano)
{
    const int a = ano % 19;
    const int b = ano / 100;
    const int c = ano % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    // Here n encodes the month as n / 31 and the day as n % 31 + 1. For 2024, n = 123, which gives
    // 31 March.
    return QDate(ano, n / 31, n % 31 + 1);
}

int numeroDoAno(const QString& ano)
{
    return static_cast<int>(dao::jetVal(ano));
}

std::optional<int> inteiro(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    return valor.toInt();
}

}  // namespace

bool AnoTemFeriados(const QString& ano)
{
    const int numero = numeroDoAno(ano);
    // Both bounds are exclusive, so a year equal to either bound gets no holidays.
    return numero > AnoFeriadosDepoisDe && numero < AnoFeriadosAntesDe;
}

QStringList MontaFeriados(const QString& ano, int codUF, int codMunicipio, const std::vector<Feriado>& feriados)
{
    QStringList lista;
    // The callers read every entry as a date; a day the year lacks is none.
    const auto acrescenta = [&lista](const QString& data) {
        if (LeData(data).isValid())
            lista.append(data);
    };

    if (AnoTemFeriados(ano)) {
        for (const char* diaMes : {"01/01/", "21/04/", "01/05/", "07/09/", "12/10/", "02/11/", "15/11/", "25/12/"})
            acrescenta(QLatin1String(diaMes) + ano);
        const QDate domingo = pascoa(numeroDoAno(ano));
        // With Easter on 31/03/2024, Good Friday is 29/03/2024 and Corpus Christi is 30/05/2024.
        acrescenta(domingo.addDays(-2).toString(QStringLiteral("dd/MM/yyyy")));  // Good Friday
        acrescenta(domingo.addDays(60).toString(QStringLiteral("dd/MM/yyyy")));  // Corpus Christi

        for (const Feriado& feriado : feriados) {
            // An empty Cod_UF or Cod_Municipio never equals the given code, so such a state or
            // municipal row applies only if it is also national.
            const bool aplica = feriado.Nacional || (feriado.Estadual && feriado.Cod_UF == codUF)
                || (feriado.Municipal && feriado.Cod_Municipio == codMunicipio);
            if (!aplica || !feriado.Data)
                continue;
            // A fixed row keeps its "dd/mm/" part and takes the requested year. Any other row
            // counts only when its last four characters equal the year text exactly.
            if (feriado.Fixo)
                acrescenta(feriado.Data->left(6) + ano);
            else if (feriado.Data->right(4) == ano)
                acrescenta(*feriado.Data);
        }
    }
    // The empty entry is appended in every case, after any dates.
    lista.append(QString());
    return lista;
}

QStringList MontaFeriados(const QString& ano, int codUF, int codMunicipio, dao::Database& banco)
{
    std::vector<Feriado> feriados;
    // An out-of-range year skips the query, so the vector stays empty and the result is the empty
    // entry alone.
    if (AnoTemFeriados(ano)) {
        dao::Recordset tabela =
            banco.OpenRecordset(QStringLiteral("SELECT * FROM Feriados"), {}, dao::RecordsetType::Snapshot);
        for (; !tabela.IsEOF(); tabela.MoveNext()) {
            const QVariant data = tabela.Fields(QStringLiteral("Data"));
            feriados.push_back({
                tabela.Fields(QStringLiteral("Nacional")).toBool(),
                tabela.Fields(QStringLiteral("Estadual")).toBool(),
                tabela.Fields(QStringLiteral("Municipal")).toBool(),
                inteiro(tabela.Fields(QStringLiteral("Cod_UF"))),
                inteiro(tabela.Fields(QStringLiteral("Cod_Municipio"))),
                tabela.Fields(QStringLiteral("Fixo")).toBool(),
                data.isValid() && !data.isNull() ? std::optional<QString>(data.toString()) : std::nullopt,
            });
        }
        tabela.Close();
    }
    ListaFeriados = MontaFeriados(ano, codUF, codMunicipio, feriados);
    return ListaFeriados;
}
