// Numbers as the user sees them: pt-BR, decimal comma, whatever the machine's
// locale is.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace sys {

// Plain decimal text: up to 15 significant digits, no trailing zeros,
// decimal comma (9.6 -> "9,6", -8 -> "-8", 0 -> "0").
QString plainNumber(double value);
// Two fixed decimals, no thousands separator ("0.00": 3.5 -> "3,50").
QString fixed2(double value);
// Thousands separator and two decimals ("##,#0.00": 1234.5 -> "1.234,50").
QString grouped2(double value);

// A typed number: an optional sign, digits, and a decimal comma (points
// before it group thousands) or, with no comma, a decimal point. Blanks
// around it are ignored; an exponent ("1e10") is not a number. Empty optional
// when the text is not a number.
std::optional<double> parseNumber(const QString& text);
// The same test that Jet's IsNumeric makes on a text.
bool isNumeric(const QString& text);

}  // namespace sys
