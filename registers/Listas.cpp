// The table of differences of the register lists.
#include "registers/Listas.h"

#include "registers/Cadastro.h"
#include "registers/Empresas1.h"
#include "registers/Feriados.h"
#include "registers/Funcionarios1.h"
#include "registers/Jornadas1.h"
#include "shell/Module1.h"

namespace {

// Neither alignment has the AlignLeft bit, so AjustaColunas treats these columns as numbers, codes
// or dates and never cuts their text.
constexpr auto direita = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto centro = Qt::AlignCenter;

// Where each list opens its editor: a fresh editor per use, parented to the list.
template <typename Editor>
std::function<QDialog*(QWidget*)> abre()
{
    // The lambda captures nothing; ListaCadastro deletes each editor after its modal run.
    return [](QWidget* lista) -> QDialog* { return new Editor(lista); };
}

QString campo(const dao::Recordset& r, const char* nome)
{
    // The field is named by a Latin-1 literal and its value is read as text.
    return r.Fields(QString::fromLatin1(nome)).toString();
}

// Each column reads heading, field, width, formatter and alignment; {} in the fourth place leaves
// the formatter empty, so ModeloGrade uses TextoCampo.
ConfiguracaoLista empresas()
{
    ConfiguracaoLista c;
    c.janela = QStringLiteral("Empresas");
    c.titulo = QStringLiteral("Cadastro de Empresas");
    c.consulta = QStringLiteral("Select * From Empresas Order By Descricao;");
    c.campoCodigo = QStringLiteral("Cod_Empresa");
    // For a left-aligned name column the width is a cap on its minimum: with names wider than 420
    // px it starts at 420, with shorter names at the longest name, never below its heading.
    c.colunas = {{QStringLiteral("Código"), QStringLiteral("Cod_Empresa"), 70, {}, centro},
                 {QStringLiteral("Nome da Empresa"), QStringLiteral("Descricao"), 420}};
    c.dicaGrade = QStringLiteral("Para alterar um cadastro, dê um clique-duplo em cima do mesmo");
    c.rotuloTotal = QStringLiteral(" Total de registros: ");
    c.legendaInclui = QStringLiteral("&Nova");
    c.dicas = {QStringLiteral("Inclui uma nova empresa"), QStringLiteral("Abre o cadastro do registro selecionado"),
               QStringLiteral("Apaga o registro selecionado"), QStringLiteral("Procura uma empresa pelo seu nome"),
               QStringLiteral("Imprime uma listagem de empresas"), QStringLiteral("Sai do programa")};
    c.perguntaProcura = QStringLiteral("Nome da Empresa Desejada:");
    c.campoProcura = QStringLiteral("Descricao");
    c.modelo = QStringLiteral("Empresas.rpt");
    c.tituloRelatorio = QStringLiteral("Cadastro de Empresas");
    // The question warns that employees and related data go with the company, which ApagaEmpresa
    // deletes together.
    c.pergunta = [](const dao::Recordset& r) {
        return QStringLiteral("Todos os funcionários e demais informações relacionadas a esta empresa também serão "
                              "apagados.\r\rDeseja mesmo Apagar a Empresa ") +
               campo(r, "Descricao") + QStringLiteral(" ?");
    };
    c.tituloPergunta = QStringLiteral("Atenção !");
    // The hourglass shows while the question is open.
    c.ampulhetaAntesDaPergunta = true;
    c.apaga = [](dao::Recordset& r) { ApagaEmpresa(r); };
    // caixaCodigo names the editor control whose Tag receives the code of the row to alter.
    c.editor = abre<Empresas1>();
    c.caixaCodigo = QStringLiteral("Cod_Empresa");
    return c;
}

ConfiguracaoLista jornadas()
{
    ConfiguracaoLista c;
    c.janela = QStringLiteral("Jornadas");
    c.titulo = QStringLiteral("Cadastro de Jornadas de Trabalho");
    // Only the columns shown are read; the day loads are listed Monday first and Sunday,
    // CargaDiaria1, last, since 1 is Sunday in Jornadas1's numbering.
    c.consulta = QStringLiteral(
        "Select Cod_Jornada,Descricao,CargaSemanal,CargaDiaria2,CargaDiaria3,CargaDiaria4,CargaDiaria5,"
        "CargaDiaria6,CargaDiaria7,CargaDiaria1 From Jornadas Order By Descricao;");
    c.campoCodigo = QStringLiteral("Cod_Jornada");
    c.colunas = {{QStringLiteral("Código"), QStringLiteral("Cod_Jornada"), 50, {}, centro},
                 {QStringLiteral("Descricão"), QStringLiteral("Descricao"), 130},
                 {QStringLiteral("Carga Semanal"), QStringLiteral("CargaSemanal"), 85, {}, direita}};
    // Each pair is a heading and its field; appended after the weekly total in this order, the
    // grid's week runs SEG to DOM, each 44 px and right-aligned.
    const char* dias[][2] = {{"SEG", "CargaDiaria2"}, {"TER", "CargaDiaria3"}, {"QUA", "CargaDiaria4"},
                             {"QUI", "CargaDiaria5"}, {"SEX", "CargaDiaria6"}, {"SAB", "CargaDiaria7"},
                             {"DOM", "CargaDiaria1"}};
    for (const auto& dia : dias)
        c.colunas.append({QString::fromLatin1(dia[0]), QString::fromLatin1(dia[1]), 44, {}, direita});
    c.dicaGrade = QStringLiteral("Para alterar um cadastro, dê um clique-duplo em cima do mesmo");
    c.rotuloTotal = QStringLiteral(" Total de registros: ");
    c.legendaInclui = QStringLiteral("&Nova");
    c.dicas = {QStringLiteral("Inclui um novo modelo padrão de jornada"), QStringLiteral("Abre o registro selecionado"),
               QStringLiteral("Apaga o registro selecionado"), QStringLiteral("Procura um tipo de jornada pelo nome"),
               QStringLiteral("Imprime uma listagem do cadastro de jornadas"), QStringLiteral("Sai do programa")};
    c.perguntaProcura = QStringLiteral("Nome da Jornada Desejada:");
    c.campoProcura = QStringLiteral("Descricao");
    c.modelo = QStringLiteral("Jornadas.rpt");
    c.tituloRelatorio = QStringLiteral("Jornadas de Trabalho");
    // When FuncionarioNaJornada finds an employee on this schedule, the delete is refused with
    // that name in upper case; an empty text lets the delete go on.
    c.recusa = [](const dao::Recordset& r) {
        const auto nome = FuncionarioNaJornada(r.Fields(QStringLiteral("Cod_Jornada")));
        if (!nome)
            return QString();
        return QStringLiteral("Atenção: A operação não pode ser realizada, pois ") + nome->toUpper() +
               QStringLiteral(" e talvez outros funcionários, estão utilizando essa jornada no Banco de Horas.");
    };
    c.tituloRecusa = QStringLiteral("Atenção: OPERAÇÃO NÃO EFETUADA!");
    // Without ampulhetaAntesDaPergunta the normal pointer shows while this question is open.
    c.pergunta = [](const dao::Recordset& r) {
        return QStringLiteral("Deseja mesmo Apagar a Jornada ") + campo(r, "Descricao").toUpper() +
               QStringLiteral(" ?");
    };
    c.tituloPergunta = QStringLiteral("Atenção !");
    c.apaga = [](dao::Recordset& r) { ApagaJornada(r); };
    c.editor = abre<Jornadas1>();
    c.caixaCodigo = QStringLiteral("Cod_Jornada");
    return c;
}

ConfiguracaoLista funcionarios()
{
    ConfiguracaoLista c;
    c.janela = QStringLiteral("Funcionarios");
    c.titulo = QStringLiteral("Cadastro de Funcionários");
    // The query's Empresa field is shown as read, as text.
    c.consulta = QStringLiteral(
        "Select Cod_Funcionario,Nome,Salario_Mensal,Carga_Horaria_Mensal,Salario_Hora,Empresa From Funcionarios "
        "Order By Nome;");
    c.campoCodigo = QStringLiteral("Cod_Funcionario");
    // TextoMoeda prefixes the salary columns with "R$ " and leaves null salaries blank.
    c.colunas = {{QStringLiteral("Código"), QStringLiteral("Cod_Funcionario"), 50, {}, centro},
                 {QStringLiteral("Nome"), QStringLiteral("Nome"), 170},
                 {QStringLiteral("Salário/Mês"), QStringLiteral("Salario_Mensal"), 95, TextoMoeda, direita},
                 {QStringLiteral("Jornada Mensal"), QStringLiteral("Carga_Horaria_Mensal"), 60, {}, direita},
                 {QStringLiteral("Salario/Hora"), QStringLiteral("Salario_Hora"), 80, TextoMoeda, direita},
                 {QStringLiteral("Empresa"), QStringLiteral("Empresa"), 120}};
    c.dicaGrade = QStringLiteral("Para alterar um cadastro, dê um clique-duplo em cima do mesmo");
    c.rotuloTotal = QStringLiteral(" Total de registros: ");
    c.legendaInclui = QStringLiteral("&Novo");
    c.dicas = {QStringLiteral("Inclui um novo funcionário"),
               QStringLiteral("Abre o cadastro do funcionário selecionado"),
               QStringLiteral("Apaga o funcionário selecionado"), QStringLiteral("Procura um funcionário pelo seu nome"),
               QStringLiteral("Imprime uma listagem do cadastro de funcionários"), QStringLiteral("Sai do programa")};
    c.perguntaProcura = QStringLiteral("Nome do Funcionário Desejado:");
    c.campoProcura = QStringLiteral("Nome");
    c.modelo = QStringLiteral("Funcionarios.rpt");
    c.tituloRelatorio = QStringLiteral("Cadastro de Funcionários");
    // The question warns that the employee's time card records are deleted too.
    c.pergunta = [](const dao::Recordset& r) {
        return QStringLiteral("Todos os registros do cartão de ponto deste funcionário também serão deletados."
                              "\r\rDeseja mesmo Apagar o Funcionário ") +
               campo(r, "Nome").toUpper() + QStringLiteral(" ?");
    };
    c.tituloPergunta = QStringLiteral("Atenção !");
    c.apaga = [](dao::Recordset& r) { ApagaFuncionario(r); };
    c.editor = abre<Funcionarios1>();
    c.caixaCodigo = QStringLiteral("Cod_Funcionario");
    return c;
}

ConfiguracaoLista feriados()
{
    ConfiguracaoLista c;
    c.janela = QStringLiteral("Feriad");
    c.titulo = QStringLiteral("Cadastro de Feriados");
    // Rows are ordered by DateValue of Data, so the list follows the holiday dates.
    c.consulta = QStringLiteral("Select * From Feriados Order By DateValue(Data);");
    c.campoCodigo = QStringLiteral("Cod_Feriado");
    c.colunas = {{QStringLiteral("Código"), QStringLiteral("Cod_Feriado"), 50, {}, centro},
                 {QStringLiteral("Data"), QStringLiteral("Data"), 80, {}, centro},
                 {QStringLiteral("Descrição"), QStringLiteral("Descricao"), 200},
                 {QStringLiteral("UF"), QStringLiteral("UF"), 35, {}, centro},
                 {QStringLiteral("Munícipio"), QStringLiteral("Municipio"), 180}};
    c.dicaGrade = QStringLiteral("Para alterar um feriado, dê um clique-duplo em cima do mesmo");
    // ListaCadastro appends the row count straight after this label.
    c.rotuloTotal = QStringLiteral(" Total de Registros : ");
    c.legendaInclui = QStringLiteral("&Novo");
    c.dicas = {QStringLiteral("Inclui um novo feriado"), QStringLiteral("Abre o cadastro do feriado selecionado"),
               QStringLiteral("Apaga o feriado selecionado"), QStringLiteral("Procura um feriado pela sua descrição"),
               QStringLiteral("Imprime o cadastro de feriados"), QStringLiteral("Sai do programa")};
    c.perguntaProcura = QStringLiteral("Informe a Descrição do Feriado:");
    c.campoProcura = QStringLiteral("Descricao");
    // ProcuraUmAUm's messages speak of holidays, so this flag fits only this list.
    c.procuraUmAUm = true;
    c.modelo = QStringLiteral("Feriados.rpt");
    c.tituloRelatorio = QStringLiteral("Cadastro de Feriados");
    c.pergunta = [](const dao::Recordset& r) {
        return QStringLiteral("Feriado : ") + campo(r, "Descricao") + QStringLiteral("\rData : ") + campo(r, "Data") +
               QStringLiteral("\r\rConfirma o cancelamento ?");
    };
    c.tituloPergunta = QStringLiteral("Atenção: Apagando Feriado");
    c.ampulhetaAntesDaPergunta = true;
    // This creates RecalcularBH, lets Form_Unload recalculate every time card, and arms the "*"
    // guard in Form_Activate.
    c.recalculaAoFechar = true;
    c.apaga = [](dao::Recordset& r) { ApagaFeriado(r); };
    c.editor = abre<Feriados>();
    c.caixaCodigo = QStringLiteral("Cod_Feriado");
    return c;
}

}  // namespace

// Each list only supplies its table; all behaviour is ListaCadastro's, and the table is rebuilt
// for each window made.
Empresas::Empresas(QWidget* parent) : ListaCadastro(empresas(), parent) {}

Jornadas::Jornadas(QWidget* parent) : ListaCadastro(jornadas(), parent) {}

Funcionarios::Funcionarios(QWidget* parent) : ListaCadastro(funcionarios(), parent) {}

Feriad::Feriad(QWidget* parent) : ListaCadastro(feriados(), parent) {}
