#include "platform/sys/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace sys {

namespace {

const QLocale& ptBR()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

}  // namespace

QString plainNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");  // also for -0
    QString text = QString::number(value, 'g', 15);
    if (text.contains('e')) {
        // Hours never get here; keep a readable form all the same.
        text = QString::number(value, 'f', 15);
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    text.replace('.', ',');
    return text;
}

QString fixed2(double value)
{
    QString text = QString::number(value, 'f', 2);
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

std::optional<double> parseNumber(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.contains(',')) {
        const int comma = text.indexOf(',');
        QString whole = text.left(comma);
        const QString fraction = text.mid(comma + 1);
        if (fraction.contains(',') || fraction.contains('.'))
            return std::nullopt;
        whole.remove('.');  // points before the comma group thousands
        text = whole + '.' + fraction;
    }
    // Sign, digits and one decimal point: no exponent, no "inf", no hex.
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isNumeric(const QString& text)
{
    return parseNumber(text).has_value();
}

}  // namespace sys
