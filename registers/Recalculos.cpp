#include "registers/Recalculos.h"

void RecalculaEmpresa(qint64)
{
}

void RecalculaTodos()
{
}
