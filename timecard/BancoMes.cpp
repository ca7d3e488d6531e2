#include "timecard/BancoMes.h"

#include "timecard/MontaFeriados.h"

#include "platform/sys/NumberText.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {

constexpr int SlotMes = 7;
constexpr int MedidasSomadas = NumeroMedidas - 1;  // all but Saldo

// Where the card's and the batch's readings of a month differ.
enum class Driver {
    Cartao,  // the time card: keeps the stored day off and load, carries the whole slot 0 over
    Lote,    // the batch: re-derives day off and load
};

// A write of the card runs in its own transaction, or joins the caller's.
template <typename F>
void emTransacao(dao::Database& banco, F&& trabalho)
{
    if (banco.inTransaction())
        trabalho();
    else
        dao::inTransaction(banco, std::forward<F>(trabalho));
}

bool nulo(const QVariant& valor)
{
    return !valor.isValid() || valor.isNull();
}

int inteiro(const QVariant& valor)
{
    return nulo(valor) ? 0 : valor.toInt();
}

std::optional<int> talvezInteiro(const QVariant& valor)
{
    return nulo(valor) ? std::nullopt : std::optional<int>(valor.toInt());
}

QString texto(const QVariant& valor)
{
    return nulo(valor) ? QString() : valor.toString();
}

Valor numero(const QVariant& valor)
{
    return nulo(valor) ? Valor() : Valor(valor.toDouble());
}

// A standard load or an adjustment of 0 is none: the card shows it empty.
Valor naoZero(const Valor& lido)
{
    return lido && *lido != 0 ? lido : Valor();
}

Valor numeroNaoZero(const QVariant& valor)
{
    return naoZero(numero(valor));
}

// A clock box's text; an empty box is an empty text, never Null.
QVariant relogio(const QString& texto)
{
    return texto.isNull() ? QVariant(QStringLiteral("")) : QVariant(texto);
}

QVariant campo(const Valor& valor)
{
    return valor ? QVariant(*valor) : QVariant();
}

QString nomeCampo(Medida medida, int slot)
{
    // The 88 names of the month record, built once.
    static const std::array<std::array<QString, SlotMes + 1>, NumeroMedidas> nomes = [] {
        std::array<std::array<QString, SlotMes + 1>, NumeroMedidas> tabela;
        for (int m = 0; m < NumeroMedidas; ++m) {
            for (int k = 0; k <= SlotMes; ++k)
                tabela[m][k] = NomeMedida(static_cast<Medida>(m)) + QString::number(k);
        }
        return tabela;
    }();
    return nomes[static_cast<int>(medida)][slot];
}

// YYYYMM of a "MM/YYYY" text, as a number.
double chaveMes(const QString& mesRef)
{
    return dao::jetVal(mesRef.right(4) + mesRef.left(2));
}

QVariantList intervaloDoMes(int codFuncionario, const QDate& inicio)
{
    return {codFuncionario, inicio, inicio.addMonths(1).addDays(-1)};
}

// A company's rules of one table with the start month of each, from newest
// to oldest start month (the highest ID first among equal ones).
template <typename Regra>
using Regras = std::vector<std::pair<double, Regra>>;

template <typename Regra, typename Preenche>
Regras<Regra> leRegras(dao::Database& banco, const QString& tabela, int codEmpresa, Preenche preenche)
{
    dao::Recordset linhas = banco.OpenRecordset(
        QStringLiteral("SELECT * FROM %1 WHERE Cod_Empresa = ? "
                       "ORDER BY substr(Inicio_Validade, -4) || substr(Inicio_Validade, 1, 2) DESC, ID DESC")
            .arg(tabela),
        {codEmpresa}, dao::RecordsetType::Snapshot);
    Regras<Regra> regras;
    for (; !linhas.IsEOF(); linhas.MoveNext()) {
        Regra regra;
        regra.ID = inteiro(linhas.Fields(QStringLiteral("ID")));
        regra.Cod_Empresa = inteiro(linhas.Fields(QStringLiteral("Cod_Empresa")));
        regra.Inicio_Validade = texto(linhas.Fields(QStringLiteral("Inicio_Validade")));
        preenche(linhas, regra);
        regras.emplace_back(chaveMes(regra.Inicio_Validade), std::move(regra));
    }
    return regras;
}

// The first rule, from newest to oldest start month, not after the month.
template <typename Regra>
std::optional<Regra> regraEmVigor(const Regras<Regra>& regras, const QString& mesRef)
{
    const double mes = chaveMes(mesRef);
    for (const auto& [inicio, regra] : regras) {
        if (inicio <= mes)
            return regra;
    }
    return std::nullopt;
}

void preencheRegraHE(const dao::Recordset& linha, RegraHE& regra)
{
    regra.Calcula_Adicional_HE = linha.Fields(QStringLiteral("Calcula_Adicional_HE")).toBool();
    regra.Adic_DU_Ate2h = talvezInteiro(linha.Fields(QStringLiteral("Adic_DU_Ate2h")));
    regra.Adic_DU_Acima = talvezInteiro(linha.Fields(QStringLiteral("Adic_DU_Acima")));
    regra.Adic_DF_Ate2h = talvezInteiro(linha.Fields(QStringLiteral("Adic_DF_Ate2h")));
    regra.Adic_DF_Acima = talvezInteiro(linha.Fields(QStringLiteral("Adic_DF_Acima")));
    regra.Base_da_Jornada = talvezInteiro(linha.Fields(QStringLiteral("Base_da_Jornada")));
    regra.Base_da_Jornada_Descricao = texto(linha.Fields(QStringLiteral("Base_da_Jornada_Descricao")));
}

void preencheRegraNoturna(const dao::Recordset& linha, RegraNoturna& regra)
{
    regra.Horario_Noturno = talvezInteiro(linha.Fields(QStringLiteral("Horario_Noturno")));
    regra.Horario_Noturno_Descricao = texto(linha.Fields(QStringLiteral("Horario_Noturno_Descricao")));
    regra.Calcula_Reducao_Ficta = linha.Fields(QStringLiteral("Calcula_Reducao_Ficta")).toBool();
    regra.Calcula_Adicional_Noturno = linha.Fields(QStringLiteral("Calcula_Adicional_Noturno")).toBool();
    regra.Adic_Noturno = talvezInteiro(linha.Fields(QStringLiteral("Adic_Noturno")));
}

// Both rule tables of a company.
struct RegrasDaEmpresa {
    Regras<RegraHE> HE;
    Regras<RegraNoturna> Noturnas;
};

RegrasDaEmpresa leRegrasDaEmpresa(dao::Database& banco, int codEmpresa)
{
    return {leRegras<RegraHE>(banco, QStringLiteral("Adicionais_HE"), codEmpresa, preencheRegraHE),
            leRegras<RegraNoturna>(banco, QStringLiteral("Adicionais_NOT"), codEmpresa, preencheRegraNoturna)};
}

void aplicaRegras(const RegrasDaEmpresa& regras, CartaoMes& cartao)
{
    cartao.RegraHE = regraEmVigor(regras.HE, cartao.MesRef);
    cartao.RegraNoturna = regraEmVigor(regras.Noturnas, cartao.MesRef);
}

// The employee's work schedule by weekday, 1 = Sunday to 7 = Saturday.
struct Jornada {
    std::array<bool, 8> Folga{};
    std::array<Valor, 8> Carga{};
};

std::optional<Jornada> leJornada(dao::Database& banco, int codFuncionario)
{
    dao::Recordset linha = banco.OpenRecordset(
        QStringLiteral("SELECT Folga1, Folga2, Folga3, Folga4, Folga5, Folga6, Folga7, CargaDiaria1, CargaDiaria2, "
                       "CargaDiaria3, CargaDiaria4, CargaDiaria5, CargaDiaria6, CargaDiaria7 FROM Funcionarios "
                       "INNER JOIN Jornadas ON Funcionarios.Cod_Jornada = Jornadas.Cod_Jornada "
                       "WHERE Funcionarios.Cod_Funcionario = ?"),
        {codFuncionario}, dao::RecordsetType::Snapshot);
    if (linha.IsEOF())
        return std::nullopt;
    Jornada jornada;
    for (int n = 1; n <= 7; ++n) {
        jornada.Folga[n] = linha.Fields(QStringLiteral("Folga%1").arg(n)).toBool();
        jornada.Carga[n] = numeroNaoZero(linha.Fields(QStringLiteral("CargaDiaria%1").arg(n)));
    }
    return jornada;
}

// Holiday dates of the month's year, when the company counts them.
std::vector<QDate> feriadosDoAno(dao::Database& banco, const CartaoMes& cartao)
{
    std::vector<QDate> datas;
    if (!cartao.ConsideraFeriados)
        return datas;
    const QStringList lista = MontaFeriados(cartao.MesRef.right(4), cartao.CodUF, cartao.CodMunicipio, banco);
    for (int i = 0; i + 1 < lista.size(); ++i)
        datas.push_back(LeData(lista.at(i)));
    return datas;
}

bool ehFeriado(const std::vector<QDate>& feriados, const QDate& dia)
{
    return std::find(feriados.begin(), feriados.end(), dia) != feriados.end();
}

int diaDaSemana(const QDate& data)
{
    return data.dayOfWeek() % 7 + 1;  // 1 = Sunday
}

// Day off and standard load of a day, from the schedule and the holidays.
void derivaDia(DiaCartao& dia, const std::optional<Jornada>& jornada, const std::vector<QDate>& feriados,
               Driver driver)
{
    if (jornada) {
        const int n = diaDaSemana(dia.Data);
        dia.Folga = jornada->Folga[n];
        dia.Jornada_Padrao = jornada->Carga[n];
    } else if (driver == Driver::Lote) {
        // Without a schedule the holiday calendar is the only source of a day off.
        dia.Folga = false;
    }
    if (ehFeriado(feriados, dia.Data)) {
        dia.Folga = true;
        dia.Jornada_Padrao.reset();
    }
}

}  // namespace

// How the month's creation makes a day: the employee's schedule and the
// holidays of the month's year that the company counts.
struct CriacaoDia {
    std::optional<Jornada> jornada;
    std::vector<QDate> feriados;
};

namespace {

CriacaoDia leCriacao(dao::Database& banco, const CartaoMes& cartao)
{
    return {leJornada(banco, cartao.CodFuncionario), feriadosDoAno(banco, cartao)};
}

// The day off and the standard load the month's creation gives a day; a
// load typed for an employee without a schedule stays except on a holiday, which has none.
void criaComoOMes(const CriacaoDia& criacao, DiaCartao& dia)
{
    derivaDia(dia, criacao.jornada, criacao.feriados, Driver::Cartao);
}

// The previous month's slot 0, by employee, month and year.
const QString& sqlAcumuladoAnterior()
{
    static const QString sql = [] {
        QStringList campos;
        for (const Medida medida : TodasMedidas)
            campos << nomeCampo(medida, 0);
        return QStringLiteral("SELECT %1 FROM Acumulado WHERE Cod_Funcionario = ? AND Val(Mes) = ? AND Val(Ano) = ?")
            .arg(campos.join(QStringLiteral(", ")));
    }();
    return sql;
}

// Slot 0 := the previous month's month record; false when it has none.
bool carregaAcumuladoAnterior(dao::Command& consulta, CartaoMes& cartao, Driver driver)
{
    Totais& slot = cartao.Acumuladores[0];
    slot = Totais{};
    slot.Saldo = 0.0;
    const QDate anterior = InicioDoMes(cartao.MesRef).addMonths(-1);
    consulta.bind({cartao.CodFuncionario, anterior.month(), anterior.year()});
    const bool achou = consulta.next();
    if (achou) {
        // A month that ends on a Saturday carries only its balance.
        const bool semanaParcial = UltimoDiaMes(anterior).dayOfWeek() != Qt::Saturday;
        if (driver == Driver::Cartao || semanaParcial) {
            for (int m = 0; m < MedidasSomadas; ++m)
                slot[static_cast<Medida>(m)] = consulta.number(m);
        }
        slot.Saldo = consulta.number(static_cast<int>(Medida::Saldo)).value_or(0);
        consulta.reset();
    }
    slot.SaldoTexto = sys::plainNumber(*slot.Saldo);
    return achou;
}

// True when the month record of the month of data is there for the carry-over.
bool temAcumulado(dao::Command& consulta, int codFuncionario, const QDate& data)
{
    consulta.bind({codFuncionario, data.month(), data.year()});
    const bool achou = consulta.next();
    consulta.reset();
    return achou;
}

// The months just before the card's that have day records and no month
// record (deleted with a former company of the employee) are made and
// computed by the batch, from the last month that has its record, as a
// recalculation would leave them.
void recalculaAnterioresSemRegistro(dao::Database& banco, dao::Command& anterior, const CartaoMes& cartao)
{
    const int codigo = cartao.CodFuncionario;
    const QDate mes = InicioDoMes(cartao.MesRef);
    QDate primeiro = mes;
    while (!temAcumulado(anterior, codigo, primeiro.addMonths(-1))
           && TemDiasNoMes(codigo, primeiro.addMonths(-1), banco))
        primeiro = primeiro.addMonths(-1);
    if (primeiro == mes)
        return;
    const FichaFuncionario ficha = LeFuncionario(codigo, banco);
    if (!ficha.Encontrado)
        throw FuncionarioNaoEncontrado();
    LoteFuncionario lote(ficha, primeiro, banco);
    for (QDate data = primeiro; data < mes; data = data.addMonths(1))
        lote.RecalculaMes(TextoMes(data));
}

// Slot 0 of the card := the previous month's record as stored now; one the
// batch would make and compute is made and computed first, so that the card
// carries what a recalculation carries.
void transportaAnterior(dao::Database& banco, CartaoMes& cartao)
{
    dao::Command anterior(banco, sqlAcumuladoAnterior());
    if (carregaAcumuladoAnterior(anterior, cartao, Driver::Cartao)
        || !TemDiasNoMes(cartao.CodFuncionario, InicioDoMes(cartao.MesRef).addMonths(-1), banco))
        return;
    emTransacao(banco, [&] { recalculaAnterioresSemRegistro(banco, anterior, cartao); });
    carregaAcumuladoAnterior(anterior, cartao, Driver::Cartao);
}

dao::Recordset leAcumulado(dao::Database& banco, const CartaoMes& cartao)
{
    return banco.OpenRecordset(QStringLiteral("SELECT * FROM Acumulado WHERE Cod_Funcionario = ? AND Mes = ? AND Ano = ?"),
                               {cartao.CodFuncionario, cartao.MesRef.left(2), cartao.MesRef.right(4)});
}

dao::Recordset abreAcumulado(dao::Database& banco, const CartaoMes& cartao)
{
    dao::Recordset registro = leAcumulado(banco, cartao);
    if (registro.IsEOF()) {
        registro.AddNew();
        registro.SetField(QStringLiteral("Cod_Empresa"), cartao.CodEmpresa);
        registro.SetField(QStringLiteral("Cod_Funcionario"), cartao.CodFuncionario);
        registro.SetField(QStringLiteral("Mes"), cartao.MesRef.left(2));
        registro.SetField(QStringLiteral("Ano"), cartao.MesRef.right(4));
        registro.Update();
    }
    return registro;
}

dao::Recordset abreDias(dao::Database& banco, const CartaoMes& cartao)
{
    return banco.OpenRecordset(
        QStringLiteral("SELECT * FROM Banco_Horas WHERE Cod_Funcionario = ? AND Data BETWEEN ? AND ? ORDER BY Data"),
        intervaloDoMes(cartao.CodFuncionario, InicioDoMes(cartao.MesRef)));
}

// A new day record with the fields that say whose day it is, left in AddNew.
void acrescentaDia(dao::Recordset& dias, const CartaoMes& cartao, const QDate& data)
{
    dias.AddNew();
    dias.SetField(QStringLiteral("Cod_Empresa"), cartao.CodEmpresa);
    dias.SetField(QStringLiteral("Cod_Funcionario"), cartao.CodFuncionario);
    dias.SetField(QStringLiteral("Data"), data);
    dias.SetField(QStringLiteral("Semana_Dia"), DiaSemana(data).left(3));
    dias.SetField(QStringLiteral("Semana_Nr"), SemanaDoMes(data));
}

// Adds one record per calendar day; the record set ends up holding them in
// date order.
void criaDias(dao::Database& banco, const CartaoMes& cartao, dao::Recordset& dias)
{
    const CriacaoDia criacao = leCriacao(banco, cartao);
    const QDate inicio = InicioDoMes(cartao.MesRef);
    for (QDate data = inicio; data.month() == inicio.month(); data = data.addDays(1)) {
        DiaCartao dia;
        dia.Data = data;
        criaComoOMes(criacao, dia);
        acrescentaDia(dias, cartao, data);
        if (dia.Folga)
            dias.SetField(QStringLiteral("Folga"), true);
        dias.SetField(QStringLiteral("Jornada_Padrao"), campo(dia.Jornada_Padrao));
        dias.Update();
    }
}

// Walks the month's day records in date order, with the day of the month of
// each one.
template <typename F>
void paraCadaDia(dao::Recordset& dias, const QDate& inicio, F&& trabalho)
{
    if (dias.RecordCount() == 0)
        return;
    for (dias.MoveFirst(); !dias.IsEOF(); dias.MoveNext()) {
        const QDate data = dias.Fields(QStringLiteral("Data")).toDate();
        if (data.isValid() && data.year() == inicio.year() && data.month() == inicio.month())
            trabalho(data.day());
    }
}

// The six clock fields and their members.
const std::array<std::pair<const char*, QString DiaCartao::*>, 6> relogios = {{
    {"PP_Entrada", &DiaCartao::PP_Entrada},
    {"PP_Saida", &DiaCartao::PP_Saida},
    {"SP_Entrada", &DiaCartao::SP_Entrada},
    {"SP_Saida", &DiaCartao::SP_Saida},
    {"TP_Entrada", &DiaCartao::TP_Entrada},
    {"TP_Saida", &DiaCartao::TP_Saida},
}};

void leDia(const dao::Recordset& dias, DiaCartao& dia)
{
    const QVariant semanaDia = dias.Fields(QStringLiteral("Semana_Dia"));
    const QVariant semanaNr = dias.Fields(QStringLiteral("Semana_Nr"));
    dia.Semana_Dia = texto(semanaDia);
    if (!nulo(semanaNr))
        dia.Semana_Nr = semanaNr.toInt();
    dia.Folga = dias.Fields(QStringLiteral("Folga")).toBool();
    dia.Falta = dias.Fields(QStringLiteral("Falta")).toBool();
    dia.Abonado = dias.Fields(QStringLiteral("Abonado")).toBool();
    for (const auto& [nome, membro] : relogios)
        dia.*membro = texto(dias.Fields(QLatin1String(nome)));
    dia.Jornada_Padrao = numeroNaoZero(dias.Fields(QStringLiteral("Jornada_Padrao")));
    dia.Ajuste = numeroNaoZero(dias.Fields(QStringLiteral("Ajuste")));
}

// The computed measures that both saves write, in field order.
constexpr std::array<Medida, 9> medidasCalculadas = {
    Medida::Jornada_Diurna,    Medida::Jornada_Noturna,   Medida::Reducao_Ficta,
    Medida::Adicional_Noturno, Medida::Jornada_Realizada, Medida::Jornada_Padrao,
    Medida::Jornada_Diferenca, Medida::Adic_HE_Ate2h,     Medida::Adic_HE_Acima,
};

void gravaDia(dao::Recordset& dias, const DiaCartao& dia)
{
    dias.Edit();
    dias.SetField(QStringLiteral("Folga"), dia.Folga);
    dias.SetField(QStringLiteral("Falta"), dia.Falta);
    dias.SetField(QStringLiteral("Abonado"), dia.Abonado);
    for (const auto& [nome, membro] : relogios)
        dias.SetField(QLatin1String(nome), relogio(dia.*membro));
    dias.SetField(QStringLiteral("Ajuste"), campo(dia.Ajuste));
    for (const Medida medida : medidasCalculadas)
        dias.SetField(NomeMedida(medida), campo(dia[medida]));
    dias.SetField(QStringLiteral("Saldo"), campo(dia.Saldo));
    dias.Update();
}

// The 88 measure fields by slot: the weeks that end on a Saturday, the
// month, and in slot 0 the trailing partial week with the closing balance.
std::array<Medidas, 8> slotsDoAcumulado(const CartaoMes& cartao)
{
    std::array<Medidas, 8> porSlot{};
    std::array<bool, 7> semanaNoSabado{};
    for (const DiaCartao& dia : cartao.Dias) {
        if (EhSabado(dia) && dia.Semana_Nr >= 1 && dia.Semana_Nr <= 6)
            semanaNoSabado[dia.Semana_Nr] = true;
    }
    for (int k = 1; k <= SlotMes; ++k) {
        if (k == SlotMes || semanaNoSabado[k])
            porSlot[k] = cartao.Acumuladores[k];
    }
    if (!cartao.Dias.empty() && !EhSabado(cartao.Dias.back())) {
        const int semana = cartao.Dias.back().Semana_Nr;
        if (semana >= 1 && semana <= 6) {
            for (int m = 0; m < MedidasSomadas; ++m)
                porSlot[0][static_cast<Medida>(m)] = cartao.Acumuladores[semana][static_cast<Medida>(m)];
        }
    }
    porSlot[0].Saldo = cartao.Acumuladores[SlotMes].Saldo;
    return porSlot;
}

void gravaAcumulado(dao::Recordset& registro, const CartaoMes& cartao)
{
    const std::array<Medidas, 8> porSlot = slotsDoAcumulado(cartao);
    registro.Edit();
    for (int k = 0; k <= SlotMes; ++k) {
        for (const Medida medida : TodasMedidas)
            registro.SetField(nomeCampo(medida, k), campo(porSlot[k][medida]));
    }
    registro.Update();
}

bool funcionarioCadastrado(dao::Database& banco, int codFuncionario)
{
    return !nulo(banco.scalar(QStringLiteral("SELECT 1 FROM Funcionarios WHERE Cod_Funcionario = ?"),
                              {codFuncionario}));
}

// The month's records as stored now.
MesAberto leMes(dao::Database& banco, const CartaoMes& cartao)
{
    MesAberto mes;
    mes.RsAcumulado = leAcumulado(banco, cartao);
    mes.RsBancoHoras = abreDias(banco, cartao);
    return mes;
}

// Every field of the month's records: the day records in date order, then
// the month record.
std::vector<QVariantList> retrato(const MesAberto& mes)
{
    std::vector<QVariantList> linhas;
    for (const dao::Recordset* registros : {&mes.RsBancoHoras, &mes.RsAcumulado}) {
        const QStringList campos = registros->fieldNames();
        for (int i = 0; i < registros->RecordCount(); ++i) {
            QVariantList valores;
            for (const QString& campo : campos)
                valores << registros->valueAt(i, campo);
            linhas.push_back(std::move(valores));
        }
    }
    return linhas;
}

// A new month of the card, under the write lock: the employee must still be
// there, and another workstation may have created the month meanwhile.
void criaMes(dao::Database& banco, const CartaoMes& cartao, MesAberto& mes)
{
    emTransacao(banco, [&] {
        if (!funcionarioCadastrado(banco, cartao.CodFuncionario))
            throw FuncionarioNaoEncontrado();
        abreAcumulado(banco, cartao);
        dao::Recordset dias = abreDias(banco, cartao);
        if (dias.IsEOF())
            criaDias(banco, cartao, dias);
        mes = leMes(banco, cartao);
    });
}

// The days of the month whose records the card read.
std::array<bool, 32> diasLidos(const MesAberto& mes)
{
    std::array<bool, 32> lidos{};
    for (int i = 0; i < mes.RsBancoHoras.RecordCount(); ++i)
        lidos[mes.RsBancoHoras.valueAt(i, QStringLiteral("Data")).toDate().day()] = true;
    return lidos;
}

// The days that have a record on the card: those it read, and those the
// user typed on that had none.
std::array<bool, 32> diasComRegistro(const MesAberto& mes)
{
    std::array<bool, 32> dias = diasLidos(mes);
    for (int d = 1; d <= 31; ++d)
        dias[d] = dias[d] || mes.Digitados[d];
    return dias;
}

// Every field of the card's month over what is stored: each day record,
// the days that have a record on the card and none stored (typed on, or
// deleted by another workstation meanwhile) made as the month's creation
// makes them (an untouched day without a record stays without one), and
// the month record.
void gravaCartao(dao::Database& banco, const CartaoMes& cartao, const std::array<bool, 32>& comRegistro,
                 MesAberto& guardado)
{
    std::array<bool, 32> gravado{};
    paraCadaDia(guardado.RsBancoHoras, InicioDoMes(cartao.MesRef), [&](int d) {
        gravaDia(guardado.RsBancoHoras, cartao.Dia(d));
        gravado[d] = true;
    });
    const auto falta = [&](const DiaCartao& dia) {
        return comRegistro[dia.Data.day()] && !gravado[dia.Data.day()];
    };
    const bool faltaDia = std::any_of(cartao.Dias.begin(), cartao.Dias.end(), falta);
    if ((faltaDia || guardado.RsAcumulado.IsEOF()) && !funcionarioCadastrado(banco, cartao.CodFuncionario))
        throw FuncionarioNaoEncontrado();
    for (const DiaCartao& dia : cartao.Dias) {
        if (!falta(dia))
            continue;
        acrescentaDia(guardado.RsBancoHoras, cartao, dia.Data);
        guardado.RsBancoHoras.Update();
        gravaDia(guardado.RsBancoHoras, dia);
    }
    if (guardado.RsAcumulado.IsEOF())
        guardado.RsAcumulado = abreAcumulado(banco, cartao);
    gravaAcumulado(guardado.RsAcumulado, cartao);
}

}  // namespace

FichaFuncionario LeFuncionario(int codFuncionario, dao::Database& banco)
{
    FichaFuncionario ficha;
    ficha.CodFuncionario = codFuncionario;
    dao::Recordset funcionario = banco.OpenRecordset(
        QStringLiteral("SELECT * FROM Funcionarios WHERE Cod_Funcionario = ?"), {codFuncionario},
        dao::RecordsetType::Snapshot);
    if (funcionario.IsEOF())
        return ficha;
    ficha.Encontrado = true;
    ficha.Nome = texto(funcionario.Fields(QStringLiteral("Nome")));
    ficha.CodEmpresa = inteiro(funcionario.Fields(QStringLiteral("Cod_Empresa")));
    ficha.TemJornadaModelo = inteiro(funcionario.Fields(QStringLiteral("Cod_Jornada"))) > 0;

    if (ficha.TemJornadaModelo) {
        dao::Recordset jornada = banco.OpenRecordset(
            QStringLiteral("SELECT Jornadas.Descricao FROM Funcionarios "
                           "INNER JOIN Jornadas ON Funcionarios.Cod_Jornada = Jornadas.Cod_Jornada "
                           "WHERE Funcionarios.Cod_Funcionario = ?"),
            {codFuncionario}, dao::RecordsetType::Snapshot);
        if (!jornada.IsEOF())
            ficha.DescricaoJornada = texto(jornada.Fields(0));
    }

    dao::Recordset empresa = banco.OpenRecordset(QStringLiteral("SELECT * FROM Empresas WHERE Cod_Empresa = ?"),
                                                 {ficha.CodEmpresa}, dao::RecordsetType::Snapshot);
    if (!empresa.IsEOF()) {
        ficha.EmpresaEncontrada = true;
        ficha.CodUF = inteiro(empresa.Fields(QStringLiteral("Cod_UF")));
        ficha.CodMunicipio = inteiro(empresa.Fields(QStringLiteral("Cod_Municipio")));
        ficha.ConsideraFeriados = empresa.Fields(QStringLiteral("Considera_Feriados")).toBool();
    }
    return ficha;
}

CartaoMes NovoCartao(const FichaFuncionario& ficha, const QString& mesRef)
{
    CartaoMes cartao;
    cartao.CodFuncionario = ficha.CodFuncionario;
    cartao.CodEmpresa = ficha.CodEmpresa;
    cartao.CodUF = ficha.CodUF;
    cartao.CodMunicipio = ficha.CodMunicipio;
    cartao.ConsideraFeriados = ficha.ConsideraFeriados;
    cartao.MesRef = mesRef;
    return cartao;
}

QString TextoMes(const QDate& data)
{
    return data.toString(QStringLiteral("MM/yyyy"));
}

QDate InicioDoMes(const QString& mesRef)
{
    if (mesRef.size() != 7 || mesRef.at(2) != QLatin1Char('/'))
        return {};
    bool mesOk = false;
    bool anoOk = false;
    const int mes = mesRef.left(2).toInt(&mesOk);
    const int ano = mesRef.right(4).toInt(&anoOk);
    if (!mesOk || !anoOk)
        return {};
    return QDate(ano, mes, 1);
}

void CarregaRegras(CartaoMes& cartao, dao::Database& banco)
{
    aplicaRegras(leRegrasDaEmpresa(banco, cartao.CodEmpresa), cartao);
}

MesAberto AbreMes(CartaoMes& cartao, dao::Database& banco)
{
    const QDate inicio = InicioDoMes(cartao.MesRef);
    if (!inicio.isValid())
        throw dao::DaoError(QStringLiteral("Mês inválido: %1").arg(cartao.MesRef));

    transportaAnterior(banco, cartao);

    MesAberto mes = leMes(banco, cartao);
    if (mes.RsBancoHoras.IsEOF())
        criaMes(banco, cartao, mes);
    mes.Lido = retrato(mes);
    // A day without a record may still be typed on.
    if (mes.RsBancoHoras.RecordCount() < inicio.daysInMonth())
        mes.Criacao = std::make_shared<const CriacaoDia>(leCriacao(banco, cartao));

    cartao.Dias.clear();
    for (QDate data = inicio; data.month() == inicio.month(); data = data.addDays(1)) {
        DiaCartao dia;
        dia.Data = data;
        dia.Semana_Dia = DiaSemana(data).left(3);
        dia.Semana_Nr = SemanaDoMes(data);
        cartao.Dias.push_back(dia);
    }
    paraCadaDia(mes.RsBancoHoras, inicio, [&](int d) { leDia(mes.RsBancoHoras, cartao.Dia(d)); });
    return mes;
}

bool DiaDigitado(CartaoMes& cartao, MesAberto& mes, int dia)
{
    const DiaCartao& digitado = cartao.Dia(dia);
    const bool temEntrada = digitado.Falta || digitado.Abonado || digitado.Jornada_Padrao || digitado.Ajuste ||
                            std::any_of(relogios.begin(), relogios.end(),
                                        [&](const auto& relogio) { return !(digitado.*relogio.second).isEmpty(); });
    if (!temEntrada || mes.Digitados[dia] || diasLidos(mes)[dia])
        return false;
    mes.Digitados[dia] = true;
    if (mes.Criacao)
        criaComoOMes(*mes.Criacao, cartao.Dia(dia));
    return true;
}

MesAberto AbreCartao(CartaoMes& cartao, dao::Database& banco)
{
    LimpaTotais(cartao);
    CarregaRegras(cartao, banco);
    MesAberto mes = AbreMes(cartao, banco);
    for (DiaCartao& dia : cartao.Dias)
        CalculaDia(cartao, dia);
    TotalizaMes(cartao);
    return mes;
}

Gravacao GravaMes(CartaoMes& cartao, MesAberto& mes, dao::Database& banco, bool mesmoAlterado)
{
    // Compared and written under one lock: no other write comes between.
    std::optional<MesAberto> gravado;
    std::optional<CartaoMes> atual;
    emTransacao(banco, [&] {
        MesAberto guardado = leMes(banco, cartao);
        if (!mesmoAlterado && retrato(guardado) != mes.Lido)
            return;
        // The previous month may have been saved or recalculated since the
        // card opened: the balance runs on from what it holds now, as a
        // recalculation would carry it.
        atual = cartao;
        transportaAnterior(banco, *atual);
        TotalizaMes(*atual);
        gravaCartao(banco, *atual, diasComRegistro(mes), guardado);
        gravado = leMes(banco, cartao);
        gravado->Lido = retrato(*gravado);
        gravado->Criacao = mes.Criacao;
    });
    if (!gravado)
        return Gravacao::AlteradoEmOutraEstacao;
    // Only once it is committed does the stored month become the card's.
    mes = std::move(*gravado);
    cartao = std::move(*atual);
    return Gravacao::Gravado;
}

bool TemDiasNoMes(int codFuncionario, const QDate& data, dao::Database& banco)
{
    const QDate inicio(data.year(), data.month(), 1);
    return !nulo(banco.scalar(
        QStringLiteral("SELECT 1 FROM Banco_Horas WHERE Cod_Funcionario = ? AND Data BETWEEN ? AND ? LIMIT 1"),
        intervaloDoMes(codFuncionario, inicio)));
}

// --- The batch form -------------------------------------------------------------

namespace {

// The columns the batch reads of a day record, in the order of its query.
enum ColunaDia : int {
    ColRowid,
    ColData,
    ColSemana_Dia,
    ColSemana_Nr,
    ColFolga,
    ColFalta,
    ColAbonado,
    ColRelogios,                                       // the six clock texts
    ColJornada_Padrao = ColRelogios + int(relogios.size()),
    ColAjuste,
};

// A stored day record as the card reads it.
struct DiaGravado {
    qint64 Rowid = 0;
    DiaCartao Lido;
};

// The short weekday name of a date, without building it again each day.
const QString& semanaCurta(const QDate& data)
{
    static const std::array<QString, 7> nomes = [] {
        std::array<QString, 7> tabela;
        for (int n = 1; n <= 7; ++n)
            tabela[n - 1] = DiaSemana(QDate(2023, 1, n)).left(3);  // 1 January 2023 is a Sunday
        return tabela;
    }();
    return nomes[data.dayOfWeek() % 7];
}

const QString& sqlDiasDoLote()
{
    static const QString sql = [] {
        QStringList campos{QStringLiteral("_rowid_"), QStringLiteral("Data"), QStringLiteral("Semana_Dia"),
                           QStringLiteral("Semana_Nr"), QStringLiteral("Folga"), QStringLiteral("Falta"),
                           QStringLiteral("Abonado")};
        for (const auto& relogio : relogios)
            campos << QLatin1String(relogio.first);
        campos << QStringLiteral("Jornada_Padrao") << QStringLiteral("Ajuste");
        return QStringLiteral("SELECT %1 FROM Banco_Horas WHERE Cod_Funcionario = ? AND Data >= ? ORDER BY Data")
            .arg(campos.join(QStringLiteral(", ")));
    }();
    return sql;
}

// The fields the batch stores of a day, written only when one of them
// changes (IS NOT: Null equals Null, numbers compare as numbers).
const QString& sqlGravaDia()
{
    static const QString sql = [] {
        QStringList campos{QStringLiteral("Folga")};
        for (const Medida medida : medidasCalculadas)
            campos << NomeMedida(medida);
        campos << QStringLiteral("Saldo");
        QStringList valores;
        QStringList mudou;
        for (int i = 0; i < campos.size(); ++i) {
            valores << QStringLiteral("%1 = ?%2").arg(campos[i]).arg(i + 1);
            mudou << QStringLiteral("%1 IS NOT ?%2").arg(campos[i]).arg(i + 1);
        }
        return QStringLiteral("UPDATE Banco_Horas SET %1 WHERE _rowid_ = ?%2 AND (%3)")
            .arg(valores.join(QStringLiteral(", ")))
            .arg(campos.size() + 1)
            .arg(mudou.join(QStringLiteral(" OR ")));
    }();
    return sql;
}

QStringList camposDoAcumulado()
{
    QStringList campos;
    for (int k = 0; k <= SlotMes; ++k) {
        for (const Medida medida : TodasMedidas)
            campos << nomeCampo(medida, k);
    }
    return campos;
}

const QString& sqlInsereAcumulado()
{
    static const QString sql = [] {
        const QStringList campos = QStringList{QStringLiteral("Cod_Empresa"), QStringLiteral("Cod_Funcionario"),
                                               QStringLiteral("Mes"), QStringLiteral("Ano")}
                                   + camposDoAcumulado();
        return QStringLiteral("INSERT INTO Acumulado (%1) VALUES (%2)")
            .arg(campos.join(QStringLiteral(", ")),
                 QStringList(campos.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    }();
    return sql;
}

const QString& sqlAtualizaAcumulado()
{
    static const QString sql = QStringLiteral("UPDATE Acumulado SET %1 = ? WHERE _rowid_ = ?")
                                   .arg(camposDoAcumulado().join(QStringLiteral(" = ?, ")));
    return sql;
}

// The day as leDia reads it, from the batch's query.
void leDiaGravado(const dao::Command& linha, DiaGravado& gravado)
{
    gravado.Rowid = linha.integer(ColRowid);
    DiaCartao& dia = gravado.Lido;
    dia.Data = linha.date(ColData);
    dia.Semana_Dia = linha.text(ColSemana_Dia);
    const std::optional<int> semanaNr = linha.whole(ColSemana_Nr);
    dia.Semana_Nr = semanaNr ? *semanaNr : SemanaDoMes(dia.Data);
    // Yes/no fields hold 0 or 1 (the table checks it).
    dia.Folga = linha.integer(ColFolga) != 0;
    dia.Falta = linha.integer(ColFalta) != 0;
    dia.Abonado = linha.integer(ColAbonado) != 0;
    for (int i = 0; i < int(relogios.size()); ++i)
        dia.*relogios[i].second = linha.text(ColRelogios + i);
    dia.Jornada_Padrao = naoZero(linha.number(ColJornada_Padrao));
    dia.Ajuste = naoZero(linha.number(ColAjuste));
}

}  // namespace

struct LoteFuncionario::Impl {
    dao::Database& banco;
    FichaFuncionario ficha;
    std::optional<Jornada> jornada;
    RegrasDaEmpresa regras;
    std::map<QString, std::vector<QDate>> feriados;  // by year
    std::vector<DiaGravado> dias;                    // in date order
    dao::Command anterior;
    dao::Command acumulado;
    dao::Command insereAcumulado;
    dao::Command atualizaAcumulado;
    dao::Command gravaDia;

    Impl(const FichaFuncionario& umaFicha, const QDate& primeiroMes, dao::Database& umBanco)
        : banco(umBanco)
        , ficha(umaFicha)
        , jornada(leJornada(banco, ficha.CodFuncionario))
        , regras(leRegrasDaEmpresa(banco, ficha.CodEmpresa))
        , anterior(banco, sqlAcumuladoAnterior())
        , acumulado(banco, QStringLiteral("SELECT _rowid_ FROM Acumulado WHERE Cod_Funcionario = ? AND Mes = ? AND Ano = ?"))
        , insereAcumulado(banco, sqlInsereAcumulado())
        , atualizaAcumulado(banco, sqlAtualizaAcumulado())
        , gravaDia(banco, sqlGravaDia())
    {
        dao::Command consulta(banco, sqlDiasDoLote());
        consulta.bind({ficha.CodFuncionario, QDate(primeiroMes.year(), primeiroMes.month(), 1)});
        while (consulta.next())
            leDiaGravado(consulta, dias.emplace_back());
    }

    // The day records of the month of data.
    std::pair<std::vector<DiaGravado>::iterator, std::vector<DiaGravado>::iterator> doMes(const QDate& data)
    {
        const QDate inicio(data.year(), data.month(), 1);
        const auto antes = [](const DiaGravado& dia, const QDate& dataDoDia) { return dia.Lido.Data < dataDoDia; };
        return {std::lower_bound(dias.begin(), dias.end(), inicio, antes),
                std::lower_bound(dias.begin(), dias.end(), inicio.addMonths(1), antes)};
    }

    const std::vector<QDate>& feriadosDoMes(const CartaoMes& cartao)
    {
        const QString ano = cartao.MesRef.right(4);
        auto lidos = feriados.find(ano);
        if (lidos == feriados.end())
            lidos = feriados.emplace(ano, feriadosDoAno(banco, cartao)).first;
        return lidos->second;
    }
};

LoteFuncionario::LoteFuncionario(const FichaFuncionario& ficha, const QDate& primeiroMes, dao::Database& banco)
    : d(std::make_unique<Impl>(ficha, primeiroMes, banco))
{
}

LoteFuncionario::~LoteFuncionario() = default;

bool LoteFuncionario::TemDias(const QDate& data) const
{
    const auto [inicio, fim] = d->doMes(data);
    return inicio != fim;
}

void LoteFuncionario::AbreMes(CartaoMes& cartao)
{
    const QDate inicio = InicioDoMes(cartao.MesRef);
    if (!inicio.isValid())
        throw dao::DaoError(QStringLiteral("Mês inválido: %1").arg(cartao.MesRef));
    LimpaTotais(cartao);
    aplicaRegras(d->regras, cartao);
    carregaAcumuladoAnterior(d->anterior, cartao, Driver::Lote);

    cartao.Dias.clear();
    cartao.Dias.reserve(31);
    for (QDate data = inicio; data.month() == inicio.month(); data = data.addDays(1)) {
        DiaCartao dia;
        dia.Data = data;
        dia.Semana_Dia = semanaCurta(data);
        dia.Semana_Nr = SemanaDoMes(data);
        cartao.Dias.push_back(std::move(dia));
    }
    const std::vector<QDate>& feriados = d->feriadosDoMes(cartao);
    const auto [primeiro, fim] = d->doMes(inicio);
    for (auto gravado = primeiro; gravado != fim; ++gravado) {
        DiaCartao& dia = cartao.Dia(gravado->Lido.Data.day());
        dia = gravado->Lido;
        derivaDia(dia, d->jornada, feriados, Driver::Lote);
    }
}

void LoteFuncionario::AbreCartao(CartaoMes& cartao)
{
    AbreMes(cartao);
    for (DiaCartao& dia : cartao.Dias)
        CalculaDia(cartao, dia);
    TotalizaMes(cartao);
}

void LoteFuncionario::RecalculaMes(const QString& mesRef)
{
    CartaoMes cartao = NovoCartao(d->ficha, mesRef);
    AbreCartao(cartao);
    GravaSaldos(cartao);
}

void LoteFuncionario::GravaSaldos(const CartaoMes& cartao)
{
    const auto [primeiro, fim] = d->doMes(InicioDoMes(cartao.MesRef));
    dao::Command& grava = d->gravaDia;
    for (auto gravado = primeiro; gravado != fim; ++gravado) {
        const DiaCartao& dia = cartao.Dia(gravado->Lido.Data.day());
        int parametro = 1;
        grava.bind(parametro++, dia.Folga);
        for (const Medida medida : medidasCalculadas)
            grava.bindNumber(parametro++, dia[medida]);
        grava.bindNumber(parametro++, dia.Saldo);
        grava.bind(parametro, gravado->Rowid);
        grava.execute();
    }

    const std::array<Medidas, 8> porSlot = slotsDoAcumulado(cartao);
    const auto bindSlots = [&](dao::Command& comando, int primeiro) {
        for (int k = 0; k <= SlotMes; ++k) {
            for (const Medida medida : TodasMedidas)
                comando.bindNumber(primeiro++, porSlot[k][medida]);
        }
        return primeiro;
    };
    dao::Command& acumulado = d->acumulado;
    acumulado.bind({cartao.CodFuncionario, cartao.MesRef.left(2), cartao.MesRef.right(4)});
    if (acumulado.next()) {
        const qint64 rowid = acumulado.integer(0);
        acumulado.reset();
        dao::Command& atualiza = d->atualizaAcumulado;
        atualiza.bind(bindSlots(atualiza, 1), rowid);
        atualiza.execute();
    } else {
        dao::Command& insere = d->insereAcumulado;
        insere.bind(1, cartao.CodEmpresa);
        insere.bind(2, cartao.CodFuncionario);
        insere.bind(3, cartao.MesRef.left(2));
        insere.bind(4, cartao.MesRef.right(4));
        bindSlots(insere, 5);
        insere.execute();
    }
}
