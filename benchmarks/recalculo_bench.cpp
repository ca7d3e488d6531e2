// The batch recalculation of 1,000 employees x 24 months (three clock pairs
// a day), timed on the same data against two floors: the same rows read and
// written by the batch form of the month store in the same transactions
// (one per employee), with nothing computed; and SQLite rewriting every day
// record's computed fields and writing every month record set-based, in
// one transaction. Run by hand: make bench. Prints the three times and the
// batch's ratio to each floor. A second argument keeps the batch's
// database there, to compare the stored values of two builds.
//
// On the development machine (8 cores, its disk shared with other
// machines), 1,000 employees, five runs on a quiet moment: set-based floor
// 2.78 to 2.99 s (cpu 2.67 to 2.85 s), floor through the store 4.13 to
// 4.81 s, batch 4.69 to 5.33 s (cpu 3.82 to 4.35 s): 1.57 to 1.82 times the
// set-based floor, 1.70 in the median. The batch before it read each
// employee's days once took 12.9 s. The batch is 1.03 to 1.15 times the
// floor through the store, the difference being the calculation itself;
// what is left above the set-based
// floor is reading the days, the commits (one per employee, each waiting
// for the disk) and SQLite's work per statement. On a shared machine the
// times swing by a third between runs; instruction counts do not.
#include "timecard/BancoMes.h"
#include "timecard/RecalculoLote.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>

namespace {

int Funcionarios = 1000;  // a smaller number may be given on the command line
const QString Inicio = QStringLiteral("2013-01-01");
const QString Fim = QStringLiteral("2014-12-31");  // 24 months

void preenche(dao::Database& banco)
{
    dao::inTransaction(banco, [&] {
        banco.Execute(QStringLiteral("INSERT INTO Empresas (Cod_Empresa, Descricao, Considera_Feriados, Cod_UF, "
                                     "Cod_Municipio) VALUES (1, 'Empresa', 1, 35, 3509502)"));
        banco.Execute(QStringLiteral("INSERT INTO Jornadas (Cod_Jornada, Descricao, Folga1, Folga7, CargaDiaria2, "
                                     "CargaDiaria3, CargaDiaria4, CargaDiaria5, CargaDiaria6) "
                                     "VALUES (1, 'Comercial', 1, 1, 8, 8, 8, 8, 8)"));
        banco.Execute(QStringLiteral("INSERT INTO Adicionais_HE (Cod_Empresa, Inicio_Validade, Calcula_Adicional_HE, "
                                     "Adic_DU_Ate2h, Adic_DU_Acima, Adic_DF_Ate2h, Adic_DF_Acima, Base_da_Jornada) "
                                     "VALUES (1, '01/2012', 1, 50, 100, 100, 100, 1)"));
        banco.Execute(QStringLiteral("INSERT INTO Adicionais_NOT (Cod_Empresa, Inicio_Validade, Horario_Noturno, "
                                     "Calcula_Reducao_Ficta, Calcula_Adicional_Noturno, Adic_Noturno) "
                                     "VALUES (1, '01/2012', 0, 1, 1, 20)"));
        banco.Execute(QStringLiteral("WITH RECURSIVE f(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM f WHERE c < ?) "
                                     "INSERT INTO Funcionarios (Cod_Funcionario, Nome, Cod_Empresa, Cod_Jornada, Ativo) "
                                     "SELECT c, printf('Funcionario %04d', c), 1, 1, 1 FROM f"),
                      {Funcionarios});
        // Weekdays 07:30-12:00, 13:00-17:15 and 21:00-23:10; weekends empty.
        banco.Execute(
            QStringLiteral(
                "WITH RECURSIVE f(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM f WHERE c < ?), "
                "d(dia) AS (SELECT ? UNION ALL SELECT date(dia, '+1 day') FROM d WHERE dia < ?) "
                "INSERT INTO Banco_Horas (Cod_Empresa, Cod_Funcionario, Data, Semana_Dia, Semana_Nr, Folga, "
                "PP_Entrada, PP_Saida, SP_Entrada, SP_Saida, TP_Entrada, TP_Saida, Jornada_Padrao) "
                "SELECT 1, c, dia, substr('DomSegTerQuaQuiSexSab', 3 * strftime('%w', dia) + 1, 3), "
                "(CAST(strftime('%d', dia) AS INTEGER) - 1 + CAST(strftime('%w', date(dia, 'start of month')) AS "
                "INTEGER)) / 7 + 1, util = 0, "
                "iif(util, '07:30', ''), iif(util, '12:00', ''), iif(util, '13:00', ''), iif(util, '17:15', ''), "
                "iif(util, '21:00', ''), iif(util, '23:10', ''), iif(util, 8.0, NULL) "
                "FROM f, (SELECT dia, strftime('%w', dia) NOT IN ('0', '6') AS util FROM d) ORDER BY c, dia"),
            {Funcionarios, Inicio, Fim});
    });
}

// The floor through the store: the batch's reads and writes, with fixed
// values in place of the computed ones.
void piso(dao::Database& banco)
{
    for (int codigo = 1; codigo <= Funcionarios; ++codigo) {
        dao::inTransaction(banco, [&] {
            const FichaFuncionario ficha = LeFuncionario(codigo, banco);
            QDate mes(2013, 1, 1);
            LoteFuncionario loteDoFuncionario(ficha, mes, banco);
            do {
                CartaoMes cartao = NovoCartao(ficha, TextoMes(mes));
                loteDoFuncionario.AbreMes(cartao);
                for (DiaCartao& dia : cartao.Dias) {
                    for (Medida medida : TodasMedidas)
                        dia[medida] = dia.Data.day();
                }
                for (int k = 1; k <= 7; ++k) {
                    for (Medida medida : TodasMedidas)
                        cartao.Acumuladores[k][medida] = k;
                }
                loteDoFuncionario.GravaSaldos(cartao);
                mes = mes.addMonths(1);
            } while (loteDoFuncionario.TemDias(mes));
        });
    }
}

// The set-based floor: the same day fields and month records written by
// plain SQL in one transaction, nothing computed.
void pisoEmConjunto(dao::Database& banco)
{
    QStringList dias;
    for (Medida medida : TodasMedidas) {
        if (medida != Medida::Ajuste)
            dias << NomeMedida(medida) + QStringLiteral(" = CAST(strftime('%d', Data) AS REAL)");
    }
    QStringList campos;
    QStringList valores;
    for (int k = 0; k <= 7; ++k) {
        for (Medida medida : TodasMedidas) {
            campos << NomeMedida(medida) + QString::number(k);
            valores << QStringLiteral("%1.0").arg(k);
        }
    }
    dao::inTransaction(banco, [&] {
        banco.Execute(QStringLiteral("UPDATE Banco_Horas SET Folga = 1 - Folga, %1").arg(dias.join(QStringLiteral(", "))));
        banco.Execute(QStringLiteral("INSERT INTO Acumulado (Cod_Empresa, Cod_Funcionario, Mes, Ano, %1) "
                                     "SELECT Cod_Empresa, Cod_Funcionario, strftime('%m', Data) AS m, "
                                     "strftime('%Y', Data) AS a, %2 FROM Banco_Horas "
                                     "GROUP BY Cod_Funcionario, a, m ORDER BY Cod_Funcionario, a, m")
                          .arg(campos.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    });
}

void lote(dao::Database& banco)
{
    for (int codigo = 1; codigo <= Funcionarios; ++codigo) {
        const ResultadoRecalculo resultado = RecalculaMeses(PedidoRecalculo{codigo, QString()}, {}, banco);
        if (resultado.Fim != FimRecalculo::Recalculado || resultado.Meses != 24) {
            std::fprintf(stderr, "recalculation of %d failed: %s\n", codigo, qPrintable(resultado.Erro));
            std::exit(1);
        }
    }
}

struct Tempo {
    double segundos = 0;
    double cpu = 0;  // this process's processor time: what waits on the disk is the difference
};

Tempo cronometra(const QString& arquivo, void (*trabalho)(dao::Database&))
{
    dao::Database banco = dao::Database::OpenDatabase(arquivo);
    QElapsedTimer relogio;
    relogio.start();
    const std::clock_t inicio = std::clock();
    trabalho(banco);
    const Tempo tempo{relogio.nsecsElapsed() / 1e9, double(std::clock() - inicio) / CLOCKS_PER_SEC};
    banco.Close();
    return tempo;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        Funcionarios = std::max(1, std::atoi(argv[1]));
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("modelo.mdb"));
    if (!pasta.isValid()
        || !QFile::copy(QDir(QStringLiteral(ORVAN_FIXTURE_DIR)).filePath(QStringLiteral("DADOS32.MDB")), modelo)) {
        std::fprintf(stderr, "cannot copy the empty data database\n");
        return 1;
    }
    QFile::setPermissions(modelo, QFile::ReadOwner | QFile::WriteOwner);
    {
        dao::Database banco = dao::Database::OpenDatabase(modelo);
        preenche(banco);
        std::printf("data: %d employees, %lld day records\n", Funcionarios,
                    banco.scalar(QStringLiteral("SELECT count(*) FROM Banco_Horas")).toLongLong());
    }
    const QString copiaPiso = pasta.filePath(QStringLiteral("piso.mdb"));
    const QString copiaConjunto = pasta.filePath(QStringLiteral("conjunto.mdb"));
    const QString copiaLote = pasta.filePath(QStringLiteral("lote.mdb"));
    QFile::copy(modelo, copiaPiso);
    QFile::copy(modelo, copiaConjunto);
    QFile::copy(modelo, copiaLote);

    const Tempo conjunto = cronometra(copiaConjunto, pisoEmConjunto);
    std::printf("set-based floor (plain SQL, one transaction): %.2f s (cpu %.2f s)\n", conjunto.segundos, conjunto.cpu);
    const Tempo pisoDoLote = cronometra(copiaPiso, piso);
    std::printf("floor through the store (same reads and writes, nothing computed): %.2f s (cpu %.2f s)\n",
                pisoDoLote.segundos, pisoDoLote.cpu);
    const Tempo doLote = cronometra(copiaLote, lote);
    std::printf("batch recalculation: %.2f s (cpu %.2f s)\n", doLote.segundos, doLote.cpu);
    std::printf("ratio batch / floor through the store: %.2f\n", doLote.segundos / pisoDoLote.segundos);
    std::printf("ratio batch / set-based floor: %.2f\n", doLote.segundos / conjunto.segundos);
    // A second argument keeps the batch's database there, to compare runs.
    if (argc > 2 && !QFile::copy(copiaLote, QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot copy the batch's database to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
