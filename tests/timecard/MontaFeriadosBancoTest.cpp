/*
 * Checks that MontaFeriados reads the holiday rows of the Feriados table from a fresh database,
 * and that it also leaves its result in ListaFeriados. Rows are inserted through the fixture's
 * connection, then the lists for 2013, 2012 and 1963 are compared.
 */
#include "timecard/MontaFeriados.h"

#include "BaseDeTeste.h"


#include <gtest/gtest.h>

namespace {

// The holiday rows read from a copy of the program folder's empty database.
class MontaFeriadosBanco : public BancoVazio {
protected:
    // Writes one Feriados row: the flags as 0 or 1 and the description from the code. A null
    // QVariant leaves Cod_UF or Cod_Municipio Null.
    void insere(int codigo, const QString& data, bool fixo, bool nacional, bool estadual, bool municipal,
                const QVariant& codUF, const QVariant& codMunicipio)
    {
        banco.Execute(QStringLiteral("INSERT INTO Feriados (Cod_Feriado, Descricao, Data, Fixo, Nacional, Estadual, "
                                     "Municipal, Cod_UF, UF, Cod_Municipio, Municipio) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {codigo, QStringLiteral("Feriado %1").arg(codigo), data, int(fixo), int(nacional),
                       int(estadual), int(municipal), codUF, QString(), codMunicipio, QString()});
    }
};

TEST_F(MontaFeriadosBanco, LeAsLinhasEPreencheListaFeriados)
{
    insere(1, "20/11/1995", true, true, false, false, QVariant(), QVariant());
    insere(2, "09/07/2000", true, false, true, false, 35, QVariant());
    insere(3, "23/04/2000", true, false, true, false, QVariant(), QVariant());  // Null state: never
    insere(4, "14/07/2012", false, false, false, true, 35, 3509502);

    // The built-in fixed dates come first, then Good Friday and Corpus Christi, then the table
    // rows, and an empty text ends the list. Row 3 has a Null state and is left out. Row 4 is not
    // fixed and is dated 2012, so it is missing here.
    const QStringList esperada{"01/01/2013", "21/04/2013", "01/05/2013", "07/09/2013", "12/10/2013",
                               "02/11/2013", "15/11/2013", "25/12/2013", "29/03/2013", "30/05/2013",
                               "20/11/2013", "09/07/2013", QString()};
    EXPECT_EQ(MontaFeriados("2013", 35, 3509502, banco), esperada);
    EXPECT_EQ(ListaFeriados, esperada);

    // mid(10) skips the eight fixed and two movable dates, so only the table rows and the
    // terminator remain.
    EXPECT_EQ(MontaFeriados("2012", 35, 3509502, banco).mid(10),
              (QStringList{"20/11/2012", "09/07/2012", "14/07/2012", QString()}));

    // Out of the calendar's years the list is the empty text alone.
    EXPECT_EQ(MontaFeriados("1963", 35, 3509502, banco), QStringList{QString()});
    EXPECT_EQ(ListaFeriados, QStringList{QString()});
}

}  // namespace
