/*
 * Hands the whole-database recalculation to RecalculaCartoes with an empty string and an empty
 * list.
 */
#include "registers/Recalculos.h"

#include "timecard/Recalcula.h"

void RecalculaEmpresa(qint64)
{
}

void RecalculaTodos()
{
    RecalculaCartoes(QString(), {});
}
