// The pt-BR collation and the functions (Val, DateValue...) that the statements use,
// registered on every connection.
#include "platform/dao/Dao.h"
#include "platform/dao/DaoSqlite.h"
#include "platform/sys/NumberText.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace dao {

namespace {

// --- Text folding -------------------------------------------------------------

// Characters below this are folded through a table; Latin-1 and the Latin
// extensions cover every Portuguese text.
constexpr char32_t quickLimit = 0x250;

// The full fold: decompose, drop the accents, fold the case.
QString slowFold(const QString& text)
{
    // NFD splits an accented letter into its base and a combining mark, so "é" becomes "e" plus
    // U+0301, and the loop below keeps only the "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    }
    // Case folding comes after the accents are gone, so "Ação" ends as "acao".
    return bare.toCaseFolded();
}

// The full fold of each character below quickLimit, or 0 where a character
// does not fold to exactly one character.
const std::array<char16_t, quickLimit>& foldTable()
{
    // Built once, on first use. Index 0 stays 0, so a NUL character in a text sends it down the
    // slow way.
    static const std::array<char16_t, quickLimit> table = [] {
        std::array<char16_t, quickLimit> t{};
        for (char32_t c = 1; c < quickLimit; ++c) {
            const QString folded = slowFold(QString(QChar(char16_t(c))));
            // A character that folds to more than one character, such as "ß" to "ss", gets 0. Text
            // holding it then takes slowFold, so the quick and slow ways give the same key.
            t[c] = folded.size() == 1 ? folded.at(0).unicode() : 0;
        }
        return t;
    }();
    return table;
}

using FoldKey = QVarLengthArray<char16_t, 96>;

// Appends the folded text to key. It returns false at the first character outside the table, which
// leaves key partly filled; callers then fold both texts with slowFold instead.
bool quickFold(const QString& text, FoldKey& key)
{
    const auto& table = foldTable();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= quickLimit || table[u] == 0)
            return false;
        key.append(table[u]);
    }
    return true;
}

// The same fold straight from SQLite's UTF-8, without building a QString.
bool quickFold(const unsigned char* text, int size, FoldKey& key)
{
    // Only one- and two-byte UTF-8 sequences are decoded, which reach U+07FF and so cover
    // everything below quickLimit. Anything longer or malformed returns false. For "ç", bytes C3
    // A7 give (0x03 << 6) | 0x27 = 0xE7.
    const auto& table = foldTable();
    for (int i = 0; i < size;) {
        char32_t c = text[i];
        if (c < 0x80) {
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < size && (text[i + 1] & 0xC0) == 0x80) {
            c = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
            i += 2;
        } else {
            return false;
        }
        if (c >= quickLimit || table[c] == 0)
            return false;
        key.append(table[c]);
    }
    return true;
}

// Code units are compared one by one, and a key that is a prefix of the other sorts first, so "ab"
// comes before "abc".
int compareKeys(const FoldKey& a, const FoldKey& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareSlow(const QString& a, const QString& b)
{
    // Both sides are already folded, so a case-sensitive compare is enough. Qt's result is
    // narrowed to -1, 0 or 1.
    const int c = QString::compare(slowFold(a), slowFold(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// SQLite passes UTF-8 of the given byte sizes, not NUL-terminated. A pair uses quick keys only
// when both texts fold quickly; otherwise both are folded the slow way, so the two kinds of key
// are never compared with each other.
int collatePtbr(void*, int sizeA, const void* a, int sizeB, const void* b)
{
    const auto* textA = static_cast<const unsigned char*>(a);
    const auto* textB = static_cast<const unsigned char*>(b);
    FoldKey keyA;
    FoldKey keyB;
    if (quickFold(textA, sizeA, keyA) && quickFold(textB, sizeB, keyB))
        return compareKeys(keyA, keyB);
    return compareSlow(QString::fromUtf8(reinterpret_cast<const char*>(textA), sizeA),
                       QString::fromUtf8(reinterpret_cast<const char*>(textB), sizeB));
}

// --- Dates ----------------------------------------------------------------------

// An ISO date (a time part after it is ignored) or a d/m/yyyy text.
std::optional<QDate> dateFromIsoOrDmy(const QString& input)
{
    // The ISO form ignores anything after a "T" or a space. In the d/m/yyyy form, "5/3/2021" reads
    // as day 5, month 3.
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[T ].*)?$"));
    static const QRegularExpression brazilian(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QString text = input.trimmed();
    int year = 0;
    int month = 0;
    int day = 0;
    if (const auto m = iso.match(text); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const auto m = brazilian.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    // QDate refuses impossible dates such as 31/02/2021, which then give nullopt instead of a
    // rolled-over date.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString textOf(sqlite3_value* value)
{
    // SQLite converts a number to its text form here, and the byte count lets embedded NULs
    // through.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

std::optional<QDate> dateArgument(sqlite3_value* value)
{
    // Numbers and NULL are not read as dates; the SQL functions below return NULL for them.
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return std::nullopt;
    return dateFromIsoOrDmy(textOf(value));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is freed when this function
    // returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// --- The SQL functions ------------------------------------------------------

void sqlMonth(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (const auto date = dateArgument(argv[0]))
        sqlite3_result_int(context, date->month());
    else
        sqlite3_result_null(context);
}

void sqlYear(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (const auto date = dateArgument(argv[0]))
        sqlite3_result_int(context, date->year());
    else
        sqlite3_result_null(context);
}

void sqlDateValue(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (const auto date = dateArgument(argv[0]))
        resultText(context, date->toString(Qt::ISODate));
    else
        sqlite3_result_null(context);
}

void resultNumber(sqlite3_context* context, double value)
{
    // Whole numbers come back as integers, so they compare and show as such.
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(context, value);
}

void sqlVal(sqlite3_context* context, int, sqlite3_value** argv)
{
    // Numbers pass through unchanged; text and blobs are parsed by jetVal.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        break;
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, sqlite3_value_int64(argv[0]));
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, sqlite3_value_double(argv[0]));
        break;
    default:
        resultNumber(context, jetVal(textOf(argv[0])));
        break;
    }
}

void sqlIsNumeric(sqlite3_context* context, int, sqlite3_value** argv)
{
    // NULL and blobs count as not numeric, giving 0.
    bool numeric = false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        numeric = true;
        break;
    case SQLITE_TEXT:
        numeric = sys::isNumeric(textOf(argv[0]));
        break;
    default:
        break;
    }
    sqlite3_result_int(context, numeric ? 1 : 0);
}

void sqlUCase(sqlite3_context* context, int, sqlite3_value** argv)
{
    // Uppercasing is Qt's Unicode mapping and does not depend on the locale.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        resultText(context, textOf(argv[0]).toUpper());
}

}  // namespace

// Gives the same order as the PTBR collation, through the same fold, for comparisons done outside
// SQL.
int compareText(const QString& a, const QString& b)
{
    FoldKey keyA;
    FoldKey keyB;
    if (quickFold(a, keyA) && quickFold(b, keyB))
        return compareKeys(keyA, keyB);
    return compareSlow(a, b);
}

bool containsText(const QString& text, const QString& part)
{
    // A folded key turns into a QString directly, since char16_t and QChar are both one UTF-16
    // unit.
    const auto folded = [](const QString& value) {
        FoldKey key;
        if (quickFold(value, key))
            return QString(reinterpret_cast<const QChar*>(key.constData()), key.size());
        return slowFold(value);
    };
    return folded(text).contains(folded(part), Qt::CaseSensitive);
}

double jetVal(const QString& text)
{
    // Blanks, tabs and line feeds are dropped wherever they are; the number
    // ends at the first character that cannot continue it.
    std::string number;
    // Signs are taken only at the start or right after the exponent letter, and "d" counts as an
    // exponent. So " 12 3x" gives 123, "2d3" gives 2000, and "+-1" stops at "-" with no digits and
    // gives 0.
    bool digits = false;
    bool point = false;
    bool exponent = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n')
            continue;
        const char last = number.empty() ? '\0' : number.back();
        if (u >= '0' && u <= '9') {
            number += char(u);
            // Only digits before the exponent count, so "e5" alone has no digits.
            if (!exponent)
                digits = true;
        } else if ((u == '+' || u == '-') && (number.empty() || last == 'e')) {
            number += char(u);
        } else if (u == '.' && !point && !exponent) {
            number += '.';
            point = true;
        } else if ((u == 'e' || u == 'E' || u == 'd' || u == 'D') && digits && !exponent) {
            number += 'e';
            exponent = true;
        } else {
            break;
        }
    }
    // With no mantissa digits, as in "abc" or "-.", the result is 0.
    if (!digits)
        return 0.0;
    // An exponent without digits does not count.
    while (!number.empty() && (number.back() == 'e' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    // number holds only digits, signs, one "." and one "e" by now, so strtod reads all of it.
    return std::strtod(number.c_str(), nullptr);
}

QVariant jetDateValue(const QVariant& value)
{
    // A valid date passes as is, and a date-time keeps only its date. Text goes through the same
    // ISO or d/m/yyyy parse as DateValue in SQL. Anything else, NULL included, gives an invalid
    // QVariant.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? value : QVariant();
    case QMetaType::QDateTime: {
        const QDate date = value.toDateTime().date();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case QMetaType::QString:
        if (const auto date = dateFromIsoOrDmy(value.toString()))
            return *date;
        return {};
    default:
        return {};
    }
}

namespace sqlite {

int installExtensions(sqlite3* db)
{
    // Each later registration runs only while rc is still SQLITE_OK, so the first failure stops
    // the rest and is the code returned.
    int rc = sqlite3_create_collation_v2(db, "PTBR", SQLITE_UTF8, nullptr, collatePtbr, nullptr);
    struct Function {
        const char* name;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    // Each function takes exactly one argument, the 1 passed to sqlite3_create_function_v2.
    static constexpr Function functions[] = {
        {"Month", sqlMonth}, {"Year", sqlYear}, {"DateValue", sqlDateValue},
        {"Val", sqlVal},     {"IsNumeric", sqlIsNumeric}, {"UCase", sqlUCase},
    };
    // SQLITE_DETERMINISTIC lets SQLite use these functions in indexes and factor out repeated
    // calls. SQLITE_INNOCUOUS keeps them usable in views and triggers when the schema is not
    // trusted.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Function& f : functions) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, f.name, 1, flags, nullptr, f.call, nullptr, nullptr, nullptr);
    }
    return rc;
}

}  // namespace sqlite

}  // namespace dao
