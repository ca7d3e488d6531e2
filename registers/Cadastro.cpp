/*
 * Writes and deletes the register rows of schedules, employees, holidays, companies and company
 * rules on a dao::Database. Each save runs inside dao::inTransaction, and a lambda stores its
 * outcome in a local `resultado`; any result other than Gravado makes the lambda return before a
 * field is written. The schedule, employee and holiday saves read the row by code, let editaLinha
 * choose Sumiu, a repeat, Edit or AddNew, then set the fields and call Update. Rules added before
 * their company exists wait under CodigoEmpresaProvisorio and are picked out by ID lists built by
 * FiltroRegras and porTabelaDeRegras. Deletes go through apagaComDependentes, which runs the
 * dependents' statements before removing the list's current row.
 */
#include "registers/Cadastro.h"

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// A field name of Jornadas: prefix and weekday number.
QString campo(const char* prefixo, int dia)
{
    // For example, prefix "JLE1_" and day 3 give "JLE1_3", and "Folga" with 3 gives "Folga3".
    return QLatin1String(prefixo) + QString::number(dia);
}

// Fields of the row being edited, by name.
void poeCampos(dao::Recordset& linha, std::initializer_list<std::pair<const char*, QVariant>> campos)
{
    // Fields are set in the order of the list, each by its Latin-1 name.
    for (const auto& [nome, valor] : campos)
        linha.SetField(QString::fromLatin1(nome), valor);
}

// Whether a query of one value finds a row.
bool existe(dao::Database& banco, const QString& sql, const QVariantList& parametros)
{
    // A Null scalar counts as no row, so the query must select a column that is never Null in the
    // rows it can find, such as a key or a constant 1.
    return !banco.scalar(sql, parametros).isNull();
}

// The row read by its code, put into editing: altered, it must still be
// there; new, neither its code nor its name may be in use.
ResultadoCadastro editaLinha(dao::Recordset& linha, bool alteracao, const std::function<bool()>& nomeEmUso)
{
    // An altered row that the read no longer finds is reported as gone; otherwise the row is put
    // into Edit.
    if (alteracao) {
        if (linha.IsEOF())
            return ResultadoCadastro::Sumiu;
        linha.Edit();
        return ResultadoCadastro::Gravado;
    }
    // For a new row, the code check comes first, so a repeated code wins over a repeated name, and
    // nomeEmUso runs only when the code is free.
    if (!linha.IsEOF())
        return ResultadoCadastro::CodigoRepetido;
    if (nomeEmUso())
        return ResultadoCadastro::NomeRepetido;
    linha.AddNew();
    return ResultadoCadastro::Gravado;
}

// The current row of a list and the statements run before it, each with one
// ? for the row's code.
void apagaComDependentes(dao::Recordset& lista, const QString& campoCodigo, const QStringList& dependentes,
                         dao::Database& banco)
{
    // The code is read from the current row before the transaction, so every dependent statement
    // and the Delete refer to the same row.
    const QVariant codigo = lista.Fields(campoCodigo);
    dao::inTransaction(banco, [&] {
        for (const QString& comando : dependentes)
            banco.Execute(comando, {codigo});
        lista.Delete();
    });
}

// "ID In (?,...)" for the IDs, which are appended to parametros.
QString ListaIds(const QList<qint64>& ids, QVariantList& parametros)
{
    // For example, IDs {4, 9} give "ID In (?,?)" and append 4 and 9, so the marks and the values
    // line up in order; an empty list gives "ID In ()" and appends nothing.
    QStringList marcas;
    for (const qint64 id : ids) {
        marcas << QStringLiteral("?");
        parametros << id;
    }
    return QStringLiteral("ID In (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Rules of company `codigo`; for CodigoEmpresaProvisorio only the rules whose
// ID is in `rascunho`. Appends to sql a condition that starts with " Where "
// and to parametros its values.
void FiltroRegras(QString& sql, QVariantList& parametros, qint64 codigo, const QList<qint64>& rascunho)
{
    // The company code is bound before any draft ID, which is the order of the marks. For example,
    // 12 gives " Where Cod_Empresa = ?"; the provisional code also adds " And ID In (...)", which
    // leaves out drafts of other creations waiting under the same code.
    sql += QStringLiteral(" Where Cod_Empresa = ?");
    parametros << codigo;
    if (codigo == CodigoEmpresaProvisorio)
        sql += QStringLiteral(" And ") + ListaIds(rascunho, parametros);
}

// Statements on each table of rules: `sql` has %1 for the table and %2 for
// the ID list; `parametros` come before the IDs.
void porTabelaDeRegras(dao::Database& banco, const QString& sql, const QVariantList& parametros,
                       const QList<qint64>& rascunhoHE, const QList<qint64>& rascunhoNOT)
{
    // One pass per rules table, each starting from a fresh copy of parametros so that the first
    // table's IDs do not reach the second. For example, "Delete From %1 Where Cod_Empresa = ? And
    // %2;" with {9999999} and HE drafts {5} becomes "Delete From Adicionais_HE Where Cod_Empresa =
    // ? And ID In (?);" with values {9999999, 5}.
    for (const auto& [tabela, rascunho] :
         {std::pair{QStringLiteral("Adicionais_HE"), &rascunhoHE}, std::pair{QStringLiteral("Adicionais_NOT"), &rascunhoNOT}}) {
        QVariantList valores = parametros;
        const QString ids = ListaIds(*rascunho, valores);
        banco.Execute(sql.arg(tabela, ids), valores);
    }
}

}  // namespace

dao::Recordset LeCadastro(const QString& tabela, const QString& campoCodigo, qint64 codigo, dao::Database& banco)
{
    // Table and field names are formatted into the text and only the code is bound, so the names
    // must come from the code, not from typed input.
    return banco.OpenRecordset(QStringLiteral("Select * From %1 Where %2 = ?;").arg(tabela, campoCodigo), {codigo},
                               dao::RecordsetType::Snapshot);
}

dao::Recordset AbreRegras(const QString& tabela, qint64 empresa, const QList<qint64>& rascunho, dao::Database& banco)
{
    QString sql = QStringLiteral("Select * From ") + tabela;
    QVariantList parametros;
    FiltroRegras(sql, parametros, empresa, rascunho);
    // Sorts by the last four characters of Inicio_Validade and then by its first two; this gives
    // the year-then-month order the header promises.
    sql += QStringLiteral(" Order By substr(Inicio_Validade, -4), substr(Inicio_Validade, 1, 2);");
    return banco.OpenRecordset(sql, parametros, dao::RecordsetType::Dynaset);
}

ResultadoCadastro GravaJornada(const DadosJornada& jornada, bool alteracao, dao::Database& banco)
{
    auto resultado = ResultadoCadastro::Gravado;
    // The row and the name copied into the employees: one action.
    dao::inTransaction(banco, [&] {
        // The row is opened with the default record set type, because editaLinha puts it into Edit
        // or AddNew.
        dao::Recordset linha = banco.OpenRecordset(QStringLiteral("Select * From Jornadas Where Cod_Jornada = ?;"),
                                                   {jornada.Cod_Jornada});
        resultado = editaLinha(linha, alteracao, [&] {
            return existe(banco, QStringLiteral("Select Cod_Jornada From Jornadas Where Descricao = ?;"),
                          {jornada.Descricao});
        });
        if (resultado != ResultadoCadastro::Gravado)
            return;
        // The code is set on an altered row too; there it rewrites the same value.
        linha.SetField(QStringLiteral("Cod_Jornada"), jornada.Cod_Jornada);
        linha.SetField(QStringLiteral("Descricao"), jornada.Descricao);
        // Days 1 to 7, so Dias[0] is never read. Each day writes six fields; for example, day 2
        // writes Folga2, JLE1_2, JLS1_2, JLE2_2, JLS2_2 and CargaDiaria2.
        for (int n = 1; n <= 7; ++n) {
            const DiaJornada& dia = jornada.Dias[n];
            for (const auto& [prefixo, valor] :
                 {std::pair<const char*, QVariant>{"Folga", dia.Folga}, {"JLE1_", dia.JLE1}, {"JLS1_", dia.JLS1},
                  {"JLE2_", dia.JLE2}, {"JLS2_", dia.JLS2}, {"CargaDiaria", dia.CargaDiaria}})
                linha.SetField(campo(prefixo, n), valor);
        }
        linha.SetField(QStringLiteral("CargaSemanal"), jornada.CargaSemanal);
        linha.Update();
        // The employees' copy of the name is updated in the same transaction as the schedule row,
        // so the two cannot disagree after a failure.
        banco.Execute(QStringLiteral("Update Funcionarios Set Jornada = ? Where Cod_Jornada = ?;"),
                      {jornada.Descricao, jornada.Cod_Jornada});
    });
    return resultado;
}

std::optional<QString> FuncionarioNaJornada(const QVariant& codJornada, dao::Database& banco)
{
    // Only the first row that the query returns is read, so which employee is named is not chosen.
    dao::Recordset usam = banco.OpenRecordset(QStringLiteral("Select * From Funcionarios Where Cod_Jornada = ?;"),
                                              {codJornada}, dao::RecordsetType::Snapshot);
    if (usam.IsEOF())
        return std::nullopt;
    return usam.Fields(QStringLiteral("Nome")).toString();
}

ResultadoCadastro GravaFuncionario(const DadosFuncionario& funcionario, bool alteracao, dao::Database& banco)
{
    auto resultado = ResultadoCadastro::Gravado;
    const qint64 codigo = funcionario.Cod_Funcionario;
    // The day records' company and the row are one action: both or neither.
    dao::inTransaction(banco, [&] {
        dao::Recordset linha = banco.OpenRecordset(
            QStringLiteral("Select * From Funcionarios Where Cod_Funcionario = ?;"), {codigo});
        // The name counts as in use only within the same company, so two companies can each have
        // an employee with the same name.
        resultado = editaLinha(linha, alteracao, [&] {
            return existe(banco,
                          QStringLiteral("Select Cod_Funcionario From Funcionarios Where Nome = ? And Cod_Empresa = ?;"),
                          {funcionario.Nome, funcionario.Cod_Empresa});
        });
        if (resultado != ResultadoCadastro::Gravado)
            return;
        // Only an altered employee's day records are moved to the company code being saved,
        // because a new employee has none under his code yet.
        if (alteracao)
            banco.Execute(QStringLiteral("Update Banco_Horas Set Cod_Empresa = ? Where Cod_Funcionario = ?;"),
                          {funcionario.Cod_Empresa, codigo});
        // Every field is written on both paths, Cod_Funcionario included.
        poeCampos(linha, {{"Cod_Funcionario", codigo},
                          {"Nome", funcionario.Nome},
                          {"Cod_Empresa", funcionario.Cod_Empresa},
                          {"Empresa", funcionario.Empresa},
                          {"Cod_Jornada", funcionario.Cod_Jornada},
                          {"Jornada", funcionario.Jornada},
                          {"Salario_Mensal", funcionario.Salario_Mensal},
                          {"Carga_Horaria_Mensal", funcionario.Carga_Horaria_Mensal},
                          {"Salario_Hora", funcionario.Salario_Hora},
                          {"Ativo", funcionario.Ativo}});
        linha.Update();
    });
    return resultado;
}

ResultadoCadastro GravaFeriado(const DadosFeriado& feriado, std::optional<qint64> original, dao::Database& banco)
{
    auto resultado = ResultadoCadastro::Gravado;
    const bool alteracao = original.has_value();
    const qint64 codigo = feriado.Cod_Feriado;
    dao::inTransaction(banco, [&] {
        // An altered holiday is read by its stored code, so a changed code still finds its row; a
        // new one is looked up by the code it will take.
        dao::Recordset linha = banco.OpenRecordset(QStringLiteral("Select * From Feriados Where Cod_Feriado = ?;"),
                                                   {original.value_or(codigo)});
        // Holiday names are never refused, so the name check always answers false.
        resultado = editaLinha(linha, alteracao, [] { return false; });
        // The code is the holiday's key: an altered one must not take another's.
        if (resultado == ResultadoCadastro::Gravado && alteracao && codigo != *original &&
            existe(banco, QStringLiteral("Select Cod_Feriado From Feriados Where Cod_Feriado = ?;"), {codigo}))
            resultado = ResultadoCadastro::CodigoRepetido;
        if (resultado != ResultadoCadastro::Gravado)
            return;
        // For example, a state holiday (Estadual true, Municipal false) stores Cod_UF and UF, a
        // Null Cod_Municipio and an empty Municipio; a national one stores Null codes and empty
        // names.
        const bool temUF = feriado.Estadual || feriado.Municipal;
        poeCampos(linha, {{"Cod_Feriado", codigo},
                          {"Descricao", feriado.Descricao},
                          {"Data", feriado.Data},
                          {"Fixo", feriado.Fixo},
                          {"Nacional", feriado.Nacional},
                          {"Estadual", feriado.Estadual},
                          {"Municipal", feriado.Municipal},
                          {"Cod_UF", temUF ? QVariant(feriado.Cod_UF) : QVariant()},
                          {"UF", temUF ? feriado.UF : QString("")},
                          {"Cod_Municipio", feriado.Municipal ? QVariant(feriado.Cod_Municipio) : QVariant()},
                          {"Municipio", feriado.Municipal ? feriado.Municipio : QString("")}});
        linha.Update();
    });
    return resultado;
}

ResultadoCadastro GravaEmpresa(const DadosEmpresa& empresa, bool alteracao, bool& recalcular, dao::Database& banco)
{
    auto resultado = ResultadoCadastro::Gravado;
    // Cleared first, so any refusal and every new company leave it false.
    recalcular = false;
    const qint64 codigo = empresa.Cod_Empresa;
    // Both the Insert and the Update bind these values in this order, with the code last.
    const QVariantList valores = {empresa.Descricao, empresa.Considera_Feriados, empresa.Cod_UF, empresa.UF,
                                  empresa.Cod_Municipio, empresa.Municipio, codigo};
    // The checks, the row, the copies of its name and the re-keyed rules: one
    // action under one lock, so a code taken meanwhile is seen here.
    dao::inTransaction(banco, [&] {
        // A new company: its code is checked before its name, then it is inserted and its listed
        // drafts move from the provisional code to its own.
        if (!alteracao) {
            if (existe(banco, QStringLiteral("Select 1 From Empresas Where Cod_Empresa = ?;"), {codigo})) {
                resultado = ResultadoCadastro::CodigoRepetido;
                return;
            }
            if (existe(banco, QStringLiteral("Select 1 From Empresas Where Descricao = ?;"), {empresa.Descricao})) {
                resultado = ResultadoCadastro::NomeRepetido;
                return;
            }
            banco.Execute(QStringLiteral("Insert Into Empresas (Descricao, Considera_Feriados, Cod_UF, UF, "
                                         "Cod_Municipio, Municipio, Cod_Empresa) Values (?, ?, ?, ?, ?, ?, ?);"),
                          valores);
            porTabelaDeRegras(banco, QStringLiteral("Update %1 Set Cod_Empresa = ? Where Cod_Empresa = ? And %2;"),
                              {codigo, CodigoEmpresaProvisorio}, empresa.RascunhoHE, empresa.RascunhoNOT);
            return;
        }
        // The stored row is read before the Update, so the comparison below sees the old values.
        dao::Recordset guardada = banco.OpenRecordset(QStringLiteral("Select * From Empresas Where Cod_Empresa = ?;"),
                                                      {codigo}, dao::RecordsetType::Snapshot);
        if (guardada.IsEOF()) {
            resultado = ResultadoCadastro::Sumiu;
            return;
        }
        banco.Execute(QStringLiteral("Update Funcionarios Set Empresa = ? Where Cod_Empresa = ?;"),
                      {empresa.Descricao, codigo});
        // A stored Null never counts as a change, and values compare as integers. For example,
        // stored Null and new 35 is no change, while stored 35 and new 33 is one.
        const auto mudou = [&](const char* campo, const QVariant& agora) {
            const QVariant antes = guardada.Fields(QString::fromLatin1(campo));
            return !antes.isNull() && antes.toLongLong() != agora.toLongLong();
        };
        recalcular = empresa.Considera_Feriados != guardada.Fields(QStringLiteral("Considera_Feriados")).toBool() ||
                     mudou("Cod_UF", empresa.Cod_UF) || mudou("Cod_Municipio", empresa.Cod_Municipio);
        banco.Execute(QStringLiteral("Update Empresas Set Descricao = ?, Considera_Feriados = ?, Cod_UF = ?, UF = ?, "
                                     "Cod_Municipio = ?, Municipio = ? Where Cod_Empresa = ?;"),
                      valores);
    });
    return resultado;
}

void DescartaRascunhos(const QList<qint64>& rascunhoHE, const QList<qint64>& rascunhoNOT, dao::Database& banco)
{
    dao::inTransaction(banco, [&] {
        porTabelaDeRegras(banco, QStringLiteral("Delete From %1 Where Cod_Empresa = ? And %2;"),
                          {CodigoEmpresaProvisorio}, rascunhoHE, rascunhoNOT);
    });
}

// The nomes list and the valores list are built in the same order, so each field lines up with its
// value in the Update and the Insert.
ResultadoCadastro GravaRegra(const DadosRegra& regra, qint64& incluida, dao::Database& banco)
{
    auto resultado = ResultadoCadastro::Gravado;
    const QStringList nomes = regra.Campos.keys();
    QVariantList valores;
    for (const QString& nome : nomes)
        valores << regra.Campos.value(nome);

    dao::inTransaction(banco, [&] {
        if (regra.ID) {
            QStringList atribuicoes;
            for (const QString& nome : nomes)
                atribuicoes << nome + QStringLiteral(" = ?");
            QVariantList parametros = valores;
            parametros << *regra.ID;
            // A zero result from Execute is treated as no row updated, which means the rule is
            // gone; Cod_Empresa is not rewritten.
            if (banco.Execute(QStringLiteral("Update %1 Set %2 Where ID = ?;")
                                  .arg(regra.Tabela, atribuicoes.join(QStringLiteral(", "))),
                              parametros) == 0)
                resultado = ResultadoCadastro::Sumiu;
            return;
        }
        // Checked and added under one lock: two workstations cannot both add the month.
        QString sql = QStringLiteral("Select ID From ") + regra.Tabela;
        QVariantList parametros;
        FiltroRegras(sql, parametros, regra.Empresa, regra.Rascunho);
        parametros << regra.Campos.value(QStringLiteral("Inicio_Validade"));
        // The same filter that AbreRegras uses, plus the start month: under the provisional code
        // only this creation's drafts count as taken months.
        if (existe(banco, sql + QStringLiteral(" And Inicio_Validade = ?;"), parametros)) {
            resultado = ResultadoCadastro::MesRepetido;
            return;
        }
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        // The company code goes last, matching the trailing ? after the field marks. For example,
        // fields X and Y give "Insert Into T (X, Y, Cod_Empresa) Values (?, ?, ?);".
        valores << regra.Empresa;
        banco.Execute(QStringLiteral("Insert Into %1 (%2, Cod_Empresa) Values (%3, ?);")
                          .arg(regra.Tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                      valores);
        // Read inside the same transaction, right after the insert; incluida is left untouched
        // when a rule is altered or refused.
        incluida = banco.scalar(QStringLiteral("Select last_insert_rowid();")).toLongLong();
    });
    return resultado;
}

void ApagaRegraEmpresa(const QString& tabela, qint64 id, dao::Database& banco)
{
    // A single delete with no transaction of its own and no dependents.
    banco.Execute(QStringLiteral("Delete From %1 Where ID = ?;").arg(tabela), {id});
}

void ApagaEmpresa(dao::Recordset& lista, dao::Database& banco)
{
    // Day and month records go by employee code: the month records an
    // employee who moved away keeps under this company's code stay his.
    apagaComDependentes(lista, QStringLiteral("Cod_Empresa"),
                        {QStringLiteral("Delete From Adicionais_HE Where Cod_Empresa = ?;"),
                         QStringLiteral("Delete From Adicionais_NOT Where Cod_Empresa = ?;"),
                         QStringLiteral("Delete From Banco_Horas Where Cod_Funcionario In "
                                        "(Select Cod_Funcionario From Funcionarios Where Cod_Empresa = ?);"),
                         QStringLiteral("Delete From Acumulado Where Cod_Funcionario In "
                                        "(Select Cod_Funcionario From Funcionarios Where Cod_Empresa = ?);"),
                         QStringLiteral("Delete From Funcionarios Where Cod_Empresa = ?;")},
                        banco);
}

void ApagaFuncionario(dao::Recordset& lista, dao::Database& banco)
{
    apagaComDependentes(lista, QStringLiteral("Cod_Funcionario"),
                        {QStringLiteral("Delete From Banco_Horas Where Cod_Funcionario = ?;"),
                         QStringLiteral("Delete From Acumulado Where Cod_Funcionario = ?;")},
                        banco);
}

void ApagaJornada(dao::Recordset& lista, dao::Database& banco)
{
    // With no dependent statements, only the row itself is deleted.
    apagaComDependentes(lista, QStringLiteral("Cod_Jornada"), {}, banco);
}

void ApagaFeriado(dao::Recordset& lista, dao::Database& banco)
{
    apagaComDependentes(lista, QStringLiteral("Cod_Feriado"), {}, banco);
}
