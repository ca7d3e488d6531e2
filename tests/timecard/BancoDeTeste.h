// A program and data folder with a small register: two companies, a
// Monday-to-Friday 8-hour schedule and a few employees, for the window tests
// of the time card.
#pragma once

#include "platform/dao/Dao.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "shell/Module1.h"
#include "tests/support/ProgramFolder.h"

#include <QDate>

namespace testing_support {

// Each instance builds a fresh register in its own folder and sets the global data path and the
// fixed date. Its destructor undoes these for the next test.
class BancoDeTeste {
public:
    BancoDeTeste()
    {
        // Points the global data path at this folder, so code that locates DADOS32.MDB through it
        // opens the register filled below.
        CaminhoDados = pasta.path();
        PreencheNomeMes();
        // Fixing today at 20/04/2013 makes default months such as 04/2013 predictable.
        sys::setToday(QDate(2013, 4, 20));
        dao::Database banco = dao::Database::OpenDatabase(pasta.file(QStringLiteral("DADOS32.MDB")));
        banco.Execute(QStringLiteral("Insert Into Empresas (Cod_Empresa, Descricao, Considera_Feriados, Cod_UF, "
                                     "Cod_Municipio) Values (1, 'Padaria Central', 1, 35, 3550308), "
                                     "(54321, 'Auto Peças', 0, 35, 3550308);"));
        banco.Execute(QStringLiteral(
            "Insert Into Jornadas (Cod_Jornada, Descricao, Folga1, Folga7, CargaDiaria2, CargaDiaria3, "
            "CargaDiaria4, CargaDiaria5, CargaDiaria6, CargaSemanal) Values (1, 'Comercial', 1, 1, 8, 8, 8, 8, 8, 40);"));
        // 10 is active in company 1 with schedule 1. 11 is in company 54321 with schedule 0, which
        // does not exist. 12 is inactive, and 13 has a Null schedule.
        banco.Execute(QStringLiteral(
            "Insert Into Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Cod_Jornada, Ativo) Values "
            "(10, 'Maria Souza', 1, 1, 1), (11, 'Ana Lima', 54321, 0, 1), (12, 'Carlos Dias', 1, 1, 0), "
            "(13, 'Bruno Alves', 54321, Null, 1);"));
    }
    // Closes the shared connection the windows opened and clears the date override and data path.
    ~BancoDeTeste()
    {
        BancoDados.Close();
        sys::setToday(std::nullopt);
        CaminhoDados.clear();
    }

    // Opens another connection to the same file, for tests to change or inspect data alongside the
    // window's connection.
    dao::Database abre() const { return dao::Database::OpenDatabase(pasta.file(QStringLiteral("DADOS32.MDB"))); }

    ProgramFolder pasta;
};

}  // namespace testing_support
