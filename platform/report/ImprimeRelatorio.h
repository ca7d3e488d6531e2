// How every printing window prints: hands the report engine its data file,
// template, window title and formulas, and shows the preview.
//
//   gui::setHourglass();
//   ... write the rows the template reads (or hand it the data database) ...
//   ImprimeRelatorio(ArquivoTrabalho, QStringLiteral("Cartao.rpt"), QStringLiteral("Cartão de Ponto"),
//                    {report::formula(QStringLiteral("qTitulo"), titulo),
//                     report::formula(QStringLiteral("qEmpresa"), empresa)});
//   QFile::remove(ArquivoTrabalho);   // the file is closed by then
//   gui::setDefaultPointer();
#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QStringList>

class QWidget;

// ArquivoDados: the database file the template reads (opened read-only).
// ArquivoRelatorio: the template's file name in the program folder, found
// without regard to case. TituloJanela: the preview's title (may be empty).
// Formulas: texts "Name = 'value'" as report::formula makes them, read by
// the template as {@Name}.
//
// Reads every row and closes the data file, lays the pages out and shows
// them in the preview; returns when the preview is closed. A missing or
// malformed template, a bad formula or a data file that cannot be read is
// reported to the user and false comes back; the data file is closed all the
// same, so the caller may always delete it afterwards.
bool ImprimeRelatorio(const QString& ArquivoDados, const QString& ArquivoRelatorio, const QString& TituloJanela,
                      const QStringList& Formulas = {}, QWidget* parent = nullptr);
