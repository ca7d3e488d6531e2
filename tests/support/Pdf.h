// Reads back the text a PDF really holds, laid out as on the page.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace testing_support {

// The lines of pdftotext -layout, without the page feeds and empty lines.
// -layout squeezes long runs of blanks; text in a fixed-pitch font comes back
// column for column when the width of its characters is given as pitch
// (points), shifted right by the margin.
inline QStringList pdfLines(const QString& pdf, double pitch = 0)
{
    QStringList arguments;
    if (pitch > 0)
        arguments << QStringLiteral("-fixed") << QString::number(pitch);
    else
        arguments << QStringLiteral("-layout");
    arguments << pdf << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        throw std::runtime_error("pdftotext failed");
    QStringList lines;
    for (QString line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\f'));
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

// DejaVu Sans Mono: every character is 1233/2048 of the size wide.
inline double monoPitch(double points)
{
    return points * 1233.0 / 2048.0;
}

}  // namespace testing_support
