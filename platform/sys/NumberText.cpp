#include "platform/sys/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace sys {

namespace {

const QLocale& ptBR()
{
    // Built once on first use and shared by every call; C++ initializes a function-local static
    // only once, even across threads.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

}  // namespace

QString plainNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");  // also for -0
    // 'g' with 15 significant digits drops trailing zeros: 9.6 gives "9.6", which becomes "9,6"
    // below.
    QString text = QString::number(value, 'g', 15);
    if (text.contains('e')) {
        // Hours never get here; keep a readable form all the same.
        text = QString::number(value, 'f', 15);
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // QString::number ignores the locale and never groups digits, so the only point in the text is
    // the decimal mark.
    text.replace('.', ',');
    return text;
}

QString fixed2(double value)
{
    QString text = QString::number(value, 'f', 2);
    // Small negatives such as -0.001 round to "-0.00" and are shown as zero.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    text.replace('.', ',');
    return text;
}

QString grouped2(double value)
{
    QString text = ptBR().toString(value, 'f', 2);
    if (text == QLatin1String("-0,00"))
        text = QStringLiteral("0,00");
    return text;
}

namespace {

enum class Decimals { Allowed, Refused };

std::optional<double> readTyped(const QString& input, Decimals decimals)
{
    // Digits grouped in threes by points, the first group without a leading
    // zero ("0.500" is as likely half as five hundred: refused).
    static const QString grouped = QStringLiteral("[1-9][0-9]{0,2}(?:\\.[0-9]{3})+");
    // An optional sign, then plain digits or grouped thousands: "2.500" matches, its points are
    // removed and it reads as 2500.
    static const QRegularExpression whole(QStringLiteral("^[+-]?(?:[0-9]+|%1)$").arg(grouped));
    // The part before the comma may be empty, so ",5" reads as 0.5 and "12," as 12.
    static const QRegularExpression withComma(QStringLiteral("^([+-]?(?:[0-9]*|%1)),([0-9]*)$").arg(grouped));
    // Only one or two digits after a lone point: "7.5" and "12.50" match here, while "1.234" has
    // already matched whole and reads as 1234.
    static const QRegularExpression withPoint(QStringLiteral("^([+-]?[0-9]*)\\.([0-9]{1,2})$"));

    const QString text = input.trimmed();
    QString plain;  // sign, digits and at most one decimal point
    if (whole.match(text).hasMatch()) {
        plain = text;
        plain.remove('.');
    } else if (decimals == Decimals::Refused) {
        return std::nullopt;
    } else if (const auto comma = withComma.match(text); comma.hasMatch()) {
        plain = comma.captured(1).remove('.') + '.' + comma.captured(2);
    } else if (const auto point = withPoint.match(text); point.hasMatch()) {
        plain = text;
    } else {
        return std::nullopt;
    }
    if (std::none_of(plain.cbegin(), plain.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;  // a sign or a mark alone
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parseNumber(const QString& text)
{
    return readTyped(text, Decimals::Allowed);
}

std::optional<double> parseWholeNumber(const QString& text)
{
    return readTyped(text, Decimals::Refused);
}

bool isNumeric(const QString& text)
{
    return parseNumber(text).has_value();
}

}  // namespace sys
