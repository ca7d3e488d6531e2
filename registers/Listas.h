// The four register lists, each the list window with its register's table
// of differences (Listas.cpp).
#pragma once

#include "registers/ListaCadastro.h"

// Companies; the editor is Empresas1.
class Empresas : public ListaCadastro {
    Q_OBJECT
public:
    explicit Empresas(QWidget* parent = nullptr);
};

// Work schedules; the editor is Jornadas1.
class Jornadas : public ListaCadastro {
    Q_OBJECT
public:
    explicit Jornadas(QWidget* parent = nullptr);
};

// Employees; the editor is Funcionarios1.
class Funcionarios : public ListaCadastro {
    Q_OBJECT
public:
    explicit Funcionarios(QWidget* parent = nullptr);
};

// Holidays; the editor is Feriados, which ticks RecalcularBH after a save.
class Feriad : public ListaCadastro {
    Q_OBJECT
public:
    explicit Feriad(QWidget* parent = nullptr);
};
