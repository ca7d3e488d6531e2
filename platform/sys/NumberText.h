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

// A typed number, read one way in every box: an optional sign, digits, and
// a decimal comma; points that group the digits before it in threes are
// thousands separators ("2.500" = 2500, "1.234.567,89"). Without a comma, a
// single point followed by one or two digits is a decimal mark ("7.5" = 7,5,
// "12.50" = 12,5). Any other point, an exponent ("1e10") or a stray character
// makes it no number. Blanks around it are ignored. Empty optional when the
// text is not a number.
std::optional<double> parseNumber(const QString& text);
// The same reading for a box that takes whole numbers only: a decimal mark
// ("7,5", "7.5", "12,") makes it no number; "2.500" is 2500.
std::optional<double> parseWholeNumber(const QString& text);
// The IsNumeric of the statements: whether a text reads as a pt-BR number.
bool isNumeric(const QString& text);

}  // namespace sys
