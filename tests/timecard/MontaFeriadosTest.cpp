/*
 * Tests MontaFeriados with Feriado rows built in memory: which years get dates at all, the
 * Easter-based dates, and which registered rows enter the list for a given state and municipality
 * code. fixos builds the eight built-in fixed dates of a year, in the order in which every list
 * begins.
 */
#include "timecard/MontaFeriados.h"

#include <gtest/gtest.h>

namespace {

// These are the state and municipality codes that the rows' Cod_UF and Cod_Municipio are matched
// against.
constexpr int SaoPaulo = 35;
constexpr int Campinas = 3509502;

QStringList fixos(const QString& ano)
{
    QStringList datas;
    for (const char* diaMes : {"01/01/", "21/04/", "01/05/", "07/09/", "12/10/", "02/11/", "15/11/", "25/12/"})
        datas << QLatin1String(diaMes) + ano;
    return datas;
}

// Only years 1964 to 2099 get dates: 8 fixed, plus 2 movable, plus the one national row, plus the
// empty terminator gives 12. Any other year, the empty one included, yields the terminator alone.
// AnoTemFeriados must agree with this.
TEST(MontaFeriados, SoNosAnosDoCalendario)
{
    struct Caso {
        const char* ano;
        bool temDatas;
    };
    const Caso casos[] = {{"1963", false}, {"1964", true}, {"2016", true}, {"2017", true},
                          {"2035", true},  {"2099", true}, {"2100", false}, {"", false}};
    // The field order is the one listed in LinhasDoCadastro: Nacional, Estadual, Municipal,
    // Cod_UF, Cod_Municipio, Fixo, Data.
    const std::vector<Feriado> nacional{{true, false, false, {}, {}, true, QStringLiteral("20/11/1995")}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ano);
        const QStringList lista = MontaFeriados(caso.ano, SaoPaulo, Campinas, nacional);
        EXPECT_EQ(lista.size(), caso.temDatas ? 12 : 1);
        EXPECT_TRUE(lista.last().isEmpty());
        EXPECT_EQ(AnoTemFeriados(caso.ano), caso.temDatas);
    }
}

// Good Friday is Easter minus 2 days and Corpus Christi is Easter plus 60. For 31/03/2013 that
// gives 29/03 and 30/05.
TEST(MontaFeriados, DatasMoveisPelaPascoa)
{
    // Easter 29/03/1964, 31/03/2013, 27/03/2016, 20/04/2025, 28/03/2027.
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"1964", "27/03/1964", "28/05/1964"},
        {"2013", "29/03/2013", "30/05/2013"},
        {"2016", "25/03/2016", "26/05/2016"},
        {"2025", "18/04/2025", "19/06/2025"},
        {"2027", "26/03/2027", "27/05/2027"},
    };
    for (const auto& [ano, sextaSanta, corpusChristi] : casos) {
        SCOPED_TRACE(ano);
        // The << operator of QStringList returns the list itself, so the movable dates and then
        // the empty terminator are appended after the fixed dates.
        const QStringList esperada = fixos(ano) << sextaSanta << corpusChristi << QString();
        EXPECT_EQ(MontaFeriados(ano, SaoPaulo, Campinas, {}), esperada);
    }
}

// A fixed row takes the requested year, while a dated row appears only in its own year. Rows join
// the list in the order given after the movable dates. A duplicate of a built-in date is kept, so
// 25/12 appears twice. A row with two scopes appears once. 29/02 appears only in a leap year such
// as 2016.
TEST(MontaFeriados, LinhasDoCadastro)
{
    const auto data = [](const char* texto) { return std::optional<QString>(QString::fromLatin1(texto)); };
    // Nacional, Estadual, Municipal, Cod_UF, Cod_Municipio, Fixo, Data
    const std::vector<Feriado> feriados{
        {true, false, false, {}, {}, true, data("20/11/1995")},               // fixed, every year
        {true, false, false, {}, {}, false, data("15/08/2013")},              // dated: only 2013
        {false, true, false, SaoPaulo, {}, true, data("09/07/2000")},         // our state
        {false, true, false, 33, {}, true, data("23/04/2000")},               // another state
        {false, true, false, {}, {}, true, data("24/06/2000")},               // state without a code
        {false, false, true, SaoPaulo, Campinas, false, data("14/07/2013")},  // our municipality
        {false, false, true, SaoPaulo, 3550308, true, data("25/01/2000")},    // another one
        {false, false, true, SaoPaulo, {}, true, data("26/01/2000")},         // municipal without a code
        {true, false, true, SaoPaulo, Campinas, true, data("08/12/2000")},    // two scopes: one entry
        {true, false, false, {}, {}, true, data("25/12/1990")},               // repeats a built-in date
        {true, false, false, {}, {}, true, data("29/02/2012")},               // not in a common year
        {true, false, false, {}, {}, true, std::nullopt},                     // no date
        {false, false, false, SaoPaulo, Campinas, true, data("01/03/2000")},  // no scope
    };
    const QStringList moveis2013{"29/03/2013", "30/05/2013"};
    const QStringList em2013 = fixos("2013") + moveis2013
        + QStringList{"20/11/2013", "15/08/2013", "09/07/2013", "14/07/2013", "08/12/2013", "25/12/2013", QString()};
    EXPECT_EQ(MontaFeriados("2013", SaoPaulo, Campinas, feriados), em2013);

    const QStringList em2016 = fixos("2016") + QStringList{"25/03/2016", "26/05/2016"}
        + QStringList{"20/11/2016", "09/07/2016", "08/12/2016", "25/12/2016", "29/02/2016", QString()};
    EXPECT_EQ(MontaFeriados("2016", SaoPaulo, Campinas, feriados), em2016);

    // Another place keeps the national rows only.
    const QStringList outroLugar =
        fixos("2013") + moveis2013 + QStringList{"20/11/2013", "15/08/2013", "08/12/2013", "25/12/2013", QString()};
    // With codes 0 no state or municipal row matches, so only the national rows remain.
    EXPECT_EQ(MontaFeriados("2013", 0, 0, feriados), outroLugar);
}

}  // namespace
