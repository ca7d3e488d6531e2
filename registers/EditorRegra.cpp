#include "registers/EditorRegra.h"

#include "platform/sys/NumberText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "registers/Editor.h"
#include "shell/Module1.h"
#include "shell/Module1Janelas.h"
#include "timecard/Recalcula.h"
#include "timecard/Edicao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QString ListaIds(const QList<qint64>& ids, QVariantList& parametros)
{
    QStringList marcas;
    for (const qint64 id : ids) {
        marcas << QStringLiteral("?");
        parametros << id;
    }
    return QStringLiteral("ID In (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
}

void FiltroRegras(QString& sql, QVariantList& parametros, qint64 codigo, const QList<qint64>& rascunho)
{
    sql += QStringLiteral(" Where Cod_Empresa = ?");
    parametros << codigo;
    if (codigo == CodigoEmpresaProvisorio)
        sql += QStringLiteral(" And ") + ListaIds(rascunho, parametros);
}

EditorRegra::EditorRegra(const QString& tabela, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , tabela_(tabela)
{
}

qint64 EditorRegra::Empresa() const
{
    const auto codigo = sys::parseNumber(gui::tag(BotaoAbandona()));
    return codigo ? qint64(*codigo) : CodigoEmpresaProvisorio;
}

void EditorRegra::PreencheValidade()
{
    QComboBox* validade = Validade();
    validade->clear();
    for (int ano = AnoRegrasMinimo; ano <= AnoRegrasMaximo; ++ano) {
        for (int mes = 1; mes <= 12; ++mes)
            validade->addItem(QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano));
    }
    validade->setCurrentIndex(-1);
}

void EditorRegra::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!ativada_)
        Form_Activate();
}

void EditorRegra::Form_Activate()
{
    ativada_ = true;
    if (gui::tag(this) == QLatin1String("*"))
        return;
    QString sql = QStringLiteral("Select * From ") + tabela_;
    QVariantList parametros;
    FiltroRegras(sql, parametros, Empresa(), rascunho_);
    regras_ = BancoDados.OpenRecordset(sql + QLatin1Char(';'), parametros, dao::RecordsetType::Dynaset);

    const auto id = sys::parseNumber(gui::tag(BotaoGrava()));
    if (id) {
        setWindowTitle(QStringLiteral("Alteração de Regras"));
        regras_.FindFirst(QStringLiteral("ID"), *id);
        if (regras_.NoMatch()) {
            editor::NaoEncontrado(this, QStringLiteral("Regra Não Encontrada !"));
            return;
        }
        MostraRegra(regras_);
        QVariant inicio = regras_.Fields(QStringLiteral("Inicio_Validade"));
        PosicionaCombo(Validade(), inicio);
    } else {
        setWindowTitle(QStringLiteral("Inclusão de Regras"));
    }
    PrimeiroCampo()->setFocus();
    gui::setDefaultPointer();
}

bool EditorRegra::ConfereInteiro(QLineEdit* caixa, int maximo, const QString& mensagem)
{
    const QString texto = caixa->text().trimmed();
    caixa->setText(texto);
    if (texto.isEmpty())
        return true;
    const auto numero = InteiroDigitado(texto);
    if (!numero || *numero > maximo) {
        Recusa(mensagem, caixa);
        return false;
    }
    caixa->setText(*numero == 0 ? QString() : QString::number(qint64(*numero)));
    return true;
}

QVariant EditorRegra::ValorCaixa(const QLineEdit* caixa)
{
    const auto numero = sys::parseNumber(caixa->text());
    return numero ? QVariant(qint64(*numero)) : QVariant();
}

void EditorRegra::Recusa(const QString& mensagem, QWidget* campo)
{
    editor::Recusa(mensagem, QStringLiteral("Atenção"), campo);
}

void EditorRegra::Armazena(const QVariantMap& campos)
{
    const auto resposta =
        gui::message(QStringLiteral("Confirma os dados e o RECÁLCULO de todos os Cartões de Ponto?"),
                     gui::Icon::Question, QStringLiteral("ATENÇÃO"), gui::Buttons::YesNo, this);
    if (resposta != gui::Answer::Yes)
        return;

    const qint64 empresa = Empresa();
    const auto id = sys::parseNumber(gui::tag(BotaoGrava()));
    QStringList nomes = campos.keys();
    QVariantList valores;
    for (const QString& nome : nomes)
        valores << campos.value(nome);

    enum class Resultado { Gravada, MesRepetido, Sumiu } resultado = Resultado::Gravada;
    gui::setHourglass();
    if (!GravaNosDados(this, [&] {
        if (id) {
            QStringList atribuicoes;
            for (const QString& nome : nomes)
                atribuicoes << nome + QStringLiteral(" = ?");
            QVariantList parametros = valores;
            parametros << qint64(*id);
            if (BancoDados.Execute(QStringLiteral("Update %1 Set %2 Where ID = ?;")
                                       .arg(tabela_, atribuicoes.join(QStringLiteral(", "))),
                                   parametros) == 0)
                resultado = Resultado::Sumiu;
            return;
        }
        // Checked and added under one lock: two workstations cannot both add the month.
        QString sql = QStringLiteral("Select ID From ") + tabela_;
        QVariantList parametros;
        FiltroRegras(sql, parametros, empresa, rascunho_);
        parametros << campos.value(QStringLiteral("Inicio_Validade"));
        if (!BancoDados.scalar(sql + QStringLiteral(" And Inicio_Validade = ?;"), parametros).isNull()) {
            resultado = Resultado::MesRepetido;
            return;
        }
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i)
            marcas << QStringLiteral("?");
        valores << empresa;
        BancoDados.Execute(QStringLiteral("Insert Into %1 (%2, Cod_Empresa) Values (%3, ?);")
                               .arg(tabela_, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                           valores);
        incluida_ = BancoDados.scalar(QStringLiteral("Select last_insert_rowid();")).toLongLong();
        }))
        return;
    gui::setDefaultPointer();

    if (resultado == Resultado::MesRepetido) {
        Recusa(QStringLiteral("Já Existe uma Regra cadastrada para vigorar a partir dessa data !"), Validade());
        return;
    }
    if (resultado == Resultado::Sumiu) {
        editor::NaoEncontrado(this, QStringLiteral("Regra Não Encontrada !"));
        return;
    }
    gui::setTag(this, QStringLiteral("*"));
    if (empresa != CodigoEmpresaProvisorio)
        RecalculaCartoes(QStringLiteral("Cod_Empresa = ?"), {empresa}, QString(), this);
    accept();
}

void EditorRegra::done(int resultado)
{
    gui::setHourglass();
    regras_.Close();
    QDialog::done(resultado);
}
