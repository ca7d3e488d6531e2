// The recalculations that the registers start: Recalcula once per employee,
// in the order of Nome, each from his first month.
#pragma once

#include <QtGlobal>

// Every employee of the company, active or not.
void RecalculaEmpresa(qint64 codEmpresa);
// Every employee of every company, active or not.
void RecalculaTodos();
