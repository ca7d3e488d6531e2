// The shared routines at their edges: callers store or compare what they return.
#include "shell/Module1.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each accepted form ends as day/month/four-digit year and is written back into the variant passed
// in. Six digits read as ddmmyy, eight as ddmmyyyy, and a two-digit year up to 49 lands in the
// 2000s while 50 lands in the 1900s.
TEST(Module1, AjustaData)
{
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"150613", "15/06/2013"},     {"150650", "15/06/1950"},   {"15062013", "15/06/2013"},
        {"15/06/13", "15/06/2013"},   {"15/06/49", "15/06/2049"}, {"15/06/2013", "15/06/2013"},
        {"5/6/13", "5//6//2013"},     {"15/06/x9", "15/06/2000"},
    };
    for (const auto& c : cases) {
        QVariant value = QString::fromUtf8(c.typed);
        const QVariant result = AjustaData(value);
        EXPECT_EQ(result.toString().toStdString(), c.expected) << c.typed;
        EXPECT_EQ(value.toString().toStdString(), c.expected) << "written back: " << c.typed;
    }
    QVariant null;
    // A null variant comes back null, and an empty string comes back empty.
    EXPECT_TRUE(AjustaData(null).isNull());
    QVariant empty = QString();
    EXPECT_EQ(AjustaData(empty).toString(), QString());
}

TEST(Module1, LeDataTakesDayMonthYear)
{
    const struct {
        const char* text;
        QDate expected;
    } cases[] = {
        {"15/06/2013", QDate(2013, 6, 15)}, {"5/6/2013", QDate(2013, 6, 5)},  {" 15/06/13 ", QDate(2013, 6, 15)},
        {"15/06/50", QDate(1950, 6, 15)},   {"31/02/2013", QDate()},         {"00/06/2013", QDate()},
        {"15-06-2013", QDate()},            {"15/06/201x", QDate()},         {"2013-06-15", QDate()},
        {"", QDate()},
    };
    // Only day/month/year with slashes is accepted, with surrounding blanks trimmed, single-digit
    // day or month allowed, and two-digit years following the same pivot at 50; impossible days,
    // other separators, a stray letter, year-first order and empty text all give an invalid QDate.
    for (const auto& c : cases)
        EXPECT_EQ(LeData(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Module1, InteiroDigitadoIsAWholeNumberMadePositive)
{
    const struct {
        const char* typed;
        std::optional<double> value;
    } cases[] = {
        {"-7", 7},    {"0", 0},     {"-0", 0},    {"99999", 99999}, {"2.500", 2500}, {" 50 ", 50},
        {"12.9", std::nullopt},     {"-2.5", std::nullopt},  {"7,9", std::nullopt}, {"1.234,5", std::nullopt},
        {"12a", std::nullopt},      {"1e10", std::nullopt},  {"", std::nullopt},    {"R$ 5", std::nullopt},
    };
    // The dot is read as a thousands separator ("2.500" is 2500). Anything with a fraction, a
    // comma, a letter, an exponent, a currency sign or nothing at all is refused, and a negative
    // becomes positive.
    for (const auto& c : cases) {
        const auto result = InteiroDigitado(QString::fromUtf8(c.typed));
        EXPECT_EQ(result, c.value) << c.typed;
        if (result) {
            // signbit catches "-0": the result must be +0, not negative zero.
            EXPECT_FALSE(std::signbit(*result)) << c.typed;
        }
    }
}

TEST(Module1, HoraValidaAndFormataHora)
{
    // Exactly two digits, a colon and two digits, with hours 00 to 23, minutes 00 to 59 and no
    // blanks anywhere.
    for (const char* valid : {"00:00", "23:59", "07:30"})
        EXPECT_TRUE(HoraValida(QString::fromUtf8(valid))) << valid;
    for (const char* invalid : {"24:00", "7:30", "07:60", "07.30", "", "0730", " 7:30", "a7:30", "07:3 "})
        EXPECT_FALSE(HoraValida(QString::fromUtf8(invalid))) << invalid;

    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"7", "07:00"},       {"12", "12:00"},   {"730", "07:30"},     {"0730", "07:30"},
        {"2400", "2400"},     {" 7:30 ", " 7:30 "}, {"07:30", "07:30"}, {" 0730 ", "07:30"},
        {"\t0730", "\t0730"}, {"", ""},          {"99", "99"},
    };
    // One or two digits become whole hours ("7" gives "07:00"), three or four become hh:mm ("730"
    // gives "07:30"), and blanks around plain digits are dropped. Text that is already an hour,
    // has inner blanks or a tab, or cannot become a valid hour ("2400", "99") comes back
    // unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(FormataHora(QString::fromUtf8(c.typed)).toStdString(), c.expected) << "[" << c.typed << "]";
}

TEST(Module1, ArredondaIsFloorOfTimesHundredPlusHalf)
{
    const struct {
        double x;
        double expected;
    } cases[] = {
        {0.285, 0.28}, {1.005, 1.0},   {2.675, 2.68},   {-2.675, -2.67}, {1.234, 1.23},
        {0.125, 0.13}, {-0.125, -0.12}, {7.0 / 6.0, 1.17}, {0.0, 0.0},
    };
    // floor(x × 100 + 0.5) / 100 rounds halves upward, toward positive infinity: 0.125 gives
    // floor(13) = 0.13, while -0.125 gives floor(-12) = -0.12, not -0.13.
    for (const auto& c : cases)
        EXPECT_EQ(Arredonda(c.x), c.expected) << c.x;
    // A null variant stays null; an empty string comes back as 0.
    EXPECT_TRUE(Arredonda(QVariant()).isNull());
    EXPECT_EQ(Arredonda(QVariant(QString())).toDouble(), 0.0);
    EXPECT_EQ(Arredonda(QVariant(2.675)).toDouble(), 2.68);
}

TEST(Module1, UltimoDiaMesAndDiaSemana)
{
    // The last day of the given date's month, leap Februaries included; a slashed date text also
    // yields a QDate.
    EXPECT_EQ(UltimoDiaMes(QDate(2012, 2, 10)), QDate(2012, 2, 29));
    EXPECT_EQ(UltimoDiaMes(QDate(2013, 2, 1)), QDate(2013, 2, 28));
    EXPECT_EQ(UltimoDiaMes(QDate(2013, 12, 5)), QDate(2013, 12, 31));
    EXPECT_EQ(UltimoDiaMes(QVariant(QStringLiteral("01/02/2012"))).toDate(), QDate(2012, 2, 29));
    EXPECT_EQ(UltimoDiaMes(QVariant(QStringLiteral("150613"))).toString(), QStringLiteral("15/06/2013"));

    const char* expected[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado"};
    // Seven consecutive days starting on a Sunday cover each name once, in the order of the
    // expected array.
    for (int i = 0; i < 7; ++i)  // 03/03/2013 was a Sunday
        EXPECT_EQ(DiaSemana(QDate(2013, 3, 3 + i)).toStdString(), expected[i]);
}

TEST(Module1, NomeMes)
{
    // NomeMes must be filled before it is read; index 0 stays empty so that months index 1 to 12
    // directly.
    PreencheNomeMes();
    EXPECT_TRUE(NomeMes[0].isEmpty());
    EXPECT_EQ(NomeMes[1], QStringLiteral("Janeiro"));
    EXPECT_EQ(NomeMes[3], QStringLiteral("Março"));
    EXPECT_EQ(NomeMes[12], QStringLiteral("Dezembro"));
}

}  // namespace
