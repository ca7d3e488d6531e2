// Values between QVariant and SQLite: binding them to statements, reading
// them by the field kind of their column, and comparing texts as the pt-BR
// collation does.
#include "platform/dao/Internal.h"

#include "platform/sys/NumberText.h"

#include <cmath>
#include <optional>

namespace dao::detail {

namespace {

// Every integer type is bound as int64 and counts as a number in matches and sameValue; Bool is
// not among them.
bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Invalid or null values become NULL; dates become ISO text. Any code other than SQLITE_OK goes to
// fail.
void bindValue(sqlite3* db, sqlite3_stmt* statement, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // A batch binds numbers by the million: the commonest type first.
    if (value.typeId() == QMetaType::Double) {
        // Reads the double straight from the variant's storage, with no conversion; a Float
        // reaches the switch below.
        rc = sqlite3_bind_double(statement, index, *static_cast<const double*>(value.constData()));
    } else if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else if (isWholeNumber(value)) {
        rc = sqlite3_bind_int64(statement, index, value.toLongLong());
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Stored as 0 or 1; readValue gives true for any non-zero number in a YesNo column.
            rc = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QDate:
        // A QDateTime keeps only its date, so the time of day is not stored. An invalid date
        // becomes NULL, not empty text.
        case QMetaType::QDateTime: {
            const QDate date = value.toDate();
            if (!date.isValid()) {
                rc = sqlite3_bind_null(statement, index);
                break;
            }
            const QByteArray text = date.toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text goes out
            // of scope at the end of this case.
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Anything QVariant can turn into a QString is bound as text; any other type is refused
        // with its name.
        default: {
            if (!value.canConvert<QString>())
                throw DaoError(QStringLiteral("Tipo de valor não aceito pelo banco de dados: %1")
                                   .arg(QString::fromLatin1(value.typeName())));
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(db, rc);
}

void bindAll(sqlite3* db, sqlite3_stmt* statement, const QVariantList& params, const QString& sql)
{
    // The count must match exactly: too few or too many values are an error that shows the
    // statement. Values are bound from 1 on, in order.
    if (sqlite3_bind_parameter_count(statement) != params.size())
        throw DaoError(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.\n%3")
                           .arg(sqlite3_bind_parameter_count(statement))
                           .arg(params.size())
                           .arg(sql.trimmed()));
    for (int i = 0; i < params.size(); ++i)
        bindValue(db, statement, i + 1, params[i]);
}

// Matched by prefix on the upper-cased declared type, so "Currency (19,4)" is Currency. A column
// with no declared type, such as an expression, is Other.
Kind kindOf(const char* declared)
{
    if (!declared)
        return Kind::Other;
    const QString type = QString::fromLatin1(declared).trimmed().toUpper();
    if (type.startsWith(QLatin1String("YESNO")))
        return Kind::YesNo;
    if (type.startsWith(QLatin1String("DATETIME")))
        return Kind::Date;
    if (type.startsWith(QLatin1String("CURRENCY")))
        return Kind::Currency;
    if (type.startsWith(QLatin1String("LONG")))
        return Kind::Long;
    if (type.startsWith(QLatin1String("INTEGER")))
        return Kind::Integer;
    if (type.startsWith(QLatin1String("DOUBLE")))
        return Kind::Double;
    if (type.startsWith(QLatin1String("TEXT")) || type.startsWith(QLatin1String("MEMO")))
        return Kind::Text;
    return Kind::Other;
}

// A stored "yyyy-MM-dd", read without going through QString; nullopt for
// any other text, which takes the general way.
std::optional<QDate> dateFromStoredIso(const char* text, int size)
{
    // Only ten bytes with dashes at 4 and 7 and digits elsewhere are taken; anything else falls to
    // QDate::fromString.
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    int part = 0;
    for (int i = 0; i < size; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // Each digit extends the part in progress; a dash moves on to the next part.
        parts[part] = parts[part] * 10 + (text[i] - '0');
    }
    const QDate date(parts[0], parts[1], parts[2]);
    // Year 0 and impossible dates, such as month 13, are refused here and are then tried by the
    // general way.
    if (parts[0] <= 0 || !date.isValid())
        return std::nullopt;
    return date;
}

// The kind picks the type only when the storage class fits it; otherwise the storage class
// decides. Example: text in a Long column comes back as a QString, and 2 in a YesNo column as
// true.
QVariant readValue(sqlite3_stmt* statement, int column, Kind kind)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL)
        return {};
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    switch (kind) {
    case Kind::YesNo:
        if (number)
            return sqlite3_column_int64(statement, column) != 0;
        break;
    case Kind::Long:
        if (type == SQLITE_INTEGER)
            return qint64(sqlite3_column_int64(statement, column));
        break;
    case Kind::Integer:
        if (type == SQLITE_INTEGER)
            return int(sqlite3_column_int64(statement, column));
        break;
    case Kind::Double:
    case Kind::Currency:
        if (number)
            return sqlite3_column_double(statement, column);
        break;
    case Kind::Date:
        // Only text is read as a date; a number in a Date column comes back as a number below.
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            if (const std::optional<QDate> date = dateFromStoredIso(text, sqlite3_column_bytes(statement, column)))
                return *date;
            const QDate date = QDate::fromString(QString::fromUtf8(text), Qt::ISODate);
            if (date.isValid())
                return date;
        }
        break;
    case Kind::Text:
    case Kind::Other:
        break;
    }
    // The value as stored, when the kind did not apply.
    switch (type) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        QString value = QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
        // A null QString would count as Null wherever isNull is tested, as in matches and
        // sameValue.
        if (value.isNull())
            value = QLatin1String("");  // an empty text is a value, not Null
        return value;
    }
    }
}

// A value as a column of that kind stores it.
QVariant forColumn(const QVariant& value, Kind kind)
{
    // Only doubles and floats are rounded to cents: 0.125 times 100 is 12.5, which rounds to 13,
    // giving 0.13. Integers and texts pass unchanged.
    if (kind == Kind::Currency && value.isValid() && !value.isNull()) {
        const int type = value.typeId();
        if (type == QMetaType::Double || type == QMetaType::Float)
            return std::round(value.toDouble() * 100.0) / 100.0;
    }
    return value;
}

namespace {

// Bool counts as a number, so true equals 1 in both matches and sameValue.
bool isNumber(const QVariant& value)
{
    const int type = value.typeId();
    return isWholeNumber(value) || type == QMetaType::Bool || type == QMetaType::Double || type == QMetaType::Float;
}

// Only QString counts; a QByteArray is neither text nor a number here.
bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

}  // namespace

// Whether a field holding `stored` matches the value looked for, as the
// criterion "field = value" does. Null matches nothing.
bool matches(const QVariant& stored, const QVariant& wanted)
{
    // Null on either side matches nothing, as a comparison with Null does in SQL.
    if (!stored.isValid() || stored.isNull() || !wanted.isValid() || wanted.isNull())
        return false;
    if (isText(stored) && isText(wanted))
        return compareText(stored.toString(), wanted.toString()) == 0;
    // Compared as doubles: 1, 1.0 and true all match each other.
    if (isNumber(stored) && isNumber(wanted))
        return stored.toDouble() == wanted.toDouble();
    // A text that parseNumber cannot read matches no number.
    if (isNumber(stored) && isText(wanted)) {
        const auto number = sys::parseNumber(wanted.toString());
        return number && *number == stored.toDouble();
    }
    if (isText(stored) && isNumber(wanted)) {
        const auto number = sys::parseNumber(stored.toString());
        return number && *number == wanted.toDouble();
    }
    // Otherwise both go through jetDateValue; when both give a valid value, only their dates are
    // compared.
    const QVariant storedDate = jetDateValue(stored);
    const QVariant wantedDate = jetDateValue(wanted);
    if (storedDate.isValid() && wantedDate.isValid())
        return storedDate.toDate() == wantedDate.toDate();
    return stored == wanted;
}

// Same value, same kind of value: whether an edit changed a field.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Both Null counts as the same, and Null against a value as a change, so clearing a field is
    // written.
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    // An int 5 and a double 5.0 count as the same, so writing 5.0 over 5 is no change.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    // Any other pair must match in type too, so the text "5" against the number 5 counts as a
    // change.
    return a.typeId() == b.typeId() && a == b;
}

}  // namespace dao::detail
