// Readable failures for Qt values in GoogleTest messages, in place of byte
// dumps. GoogleTest only finds a PrintTo declared before the comparison, so
// the build includes this header first in every test source.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#ifdef QT_GUI_LIB
#include <QColor>
#endif

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Bytes as a C string with its escapes, like std::string.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << ::testing::PrintToString(bytes.toStdString());
}

inline void PrintTo(const QDate& date, std::ostream* out)
{
    *out << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("QDate()"));
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << "QSize(" << size.width() << ", " << size.height() << ')';
}

// The type and the value: a Null stored field and an empty text differ.
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (!value.isValid()) {
        *out << "QVariant()";
        return;
    }
    *out << "QVariant(" << value.typeName() << ", ";
    if (value.isNull())
        *out << "null";
    else if (value.typeId() == QMetaType::QString)
        PrintTo(value.toString(), out);
    else if (value.typeId() == QMetaType::QByteArray)
        PrintTo(value.toByteArray(), out);
    else if (value.typeId() == QMetaType::QDate)
        PrintTo(value.toDate(), out);
    else if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        *out << ::testing::PrintToString(value.toList());
    else
        *out << value.toString().toStdString();
    *out << ')';
}

// Keys with their values; GoogleTest alone would print the values only.
inline void PrintTo(const QVariantMap& map, std::ostream* out)
{
    *out << '{';
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        *out << (entry == map.begin() ? " " : ", ");
        PrintTo(entry.key(), out);
        *out << ": ";
        PrintTo(entry.value(), out);
    }
    *out << (map.isEmpty() ? "}" : " }");
}

#ifdef QT_GUI_LIB
inline void PrintTo(const QColor& color, std::ostream* out)
{
    if (!color.isValid()) {
        *out << "QColor()";
        return;
    }
    *out << "QColor(" << color.red() << ", " << color.green() << ", " << color.blue();
    if (color.alpha() != 255)
        *out << ", alpha " << color.alpha();
    *out << ')';
}
#endif
