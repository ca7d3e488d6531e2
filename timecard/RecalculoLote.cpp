/*
 * Turns the label texts into a request and recalculates an employee's months from a start month
 * onward. The start month is fixed outside the transaction. The months are then computed inside a
 * single transaction, and any exception becomes a Falhou result.
 */
#include "timecard/RecalculoLote.h"

#include "timecard/BancoMes.h"

#include "platform/sys/NumberText.h"

#include <cmath>
#include <exception>

namespace {

// The month of the employee's earliest day record; invalid when he has none.
QDate primeiroMes(int codFuncionario, dao::Database& banco)
{
    const QVariant data = banco.scalar(
        QStringLiteral("SELECT Data FROM Banco_Horas WHERE Cod_Funcionario = ? ORDER BY Data LIMIT 1"),
        {codFuncionario});
    const QDate dia = data.toDate();
    // A Null result converts to an invalid date, which means the employee has no months to
    // recalculate.
    return dia.isValid() ? QDate(dia.year(), dia.month(), 1) : QDate();
}

}  // namespace

std::optional<PedidoRecalculo> LePedidoRecalculo(const QString& funcionario, const QString& referencia)
{
    const std::optional<double> codigo = sys::isNumeric(funcionario) ? sys::parseNumber(funcionario) : std::nullopt;
    // This rejects a fraction such as "12.5" and any magnitude beyond 2147483647, so the cast
    // below cannot overflow.
    if (!codigo || *codigo != std::trunc(*codigo) || std::fabs(*codigo) > 2147483647.0)
        return std::nullopt;
    if (!referencia.isEmpty() && !InicioDoMes(referencia).isValid())
        return std::nullopt;
    return PedidoRecalculo{static_cast<int>(*codigo), referencia};
}

ResultadoRecalculo RecalculaMeses(const PedidoRecalculo& pedido, const AcompanhaRecalculo& acompanha,
                                  dao::Database& banco)
{
    ResultadoRecalculo resultado;
    const int codigo = pedido.CodFuncionario;
    QDate mes;
    try {
        if (pedido.Referencia.isEmpty()) {
            mes = primeiroMes(codigo, banco);
            if (!mes.isValid())
                return resultado;
        } else {
            // A reference of "03/2024" starts at April 2024. If that month has no day records, the
            // result stays SemMeses.
            mes = InicioDoMes(pedido.Referencia).addMonths(1);
            if (!TemDiasNoMes(codigo, mes, banco))
                return resultado;
        }
        // This is set before the transaction, so a failure while reading the employee still
        // reports the start month.
        resultado.MesRef = TextoMes(mes);

        dao::inTransaction(banco, [&] {
            const FichaFuncionario ficha = LeFuncionario(codigo, banco);
            if (!ficha.Encontrado)
                throw dao::DaoError(QStringLiteral("O funcionário %1 não está cadastrado.").arg(codigo));
            resultado.Nome = ficha.Nome;
            if (acompanha.funcionario)
                acompanha.funcionario(ficha.Nome);
            LoteFuncionario lote(ficha, mes, banco);
            // A do-while is used because the first month was already checked for day records
            // before the loop.
            do {
                resultado.MesRef = TextoMes(mes);
                if (acompanha.mes)
                    acompanha.mes(resultado.MesRef);
                lote.RecalculaMes(resultado.MesRef);
                ++resultado.Meses;
                mes = mes.addMonths(1);
            } while (lote.TemDias(mes));
        });
        resultado.Fim = FimRecalculo::Recalculado;
    } catch (const dao::DaoError& erro) {
        resultado.Fim = FimRecalculo::Falhou;
        // The rollback undid every month, so the count goes back to zero.
        resultado.Meses = 0;
        resultado.Erro = erro.message();
        resultado.ErroGeral = erro.failsEveryRow();
    } catch (const std::exception& erro) {
        resultado.Fim = FimRecalculo::Falhou;
        resultado.Meses = 0;
        // Only a DaoError can set ErroGeral. Any other exception leaves it false, so the batch
        // carries on with the next employee.
        resultado.Erro = QString::fromLocal8Bit(erro.what());
    }
    return resultado;
}
