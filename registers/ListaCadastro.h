// The register lists: one window class, configured per register by a table
// of differences (ConfiguracaoLista), gives the company, schedule, employee
// and holiday lists (Listas.h). Each shows its table in a read-only grid and
// is the door to the register's editor.
#pragma once

#include "platform/dao/Dao.h"
#include "registers/ModeloGrade.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace Ui {
class ListaCadastro;
}

class QCheckBox;

struct ConfiguracaoLista {
    QString janela;   // the window's name: Empresas, Jornadas, Funcionarios, Feriad
    QString titulo;   // caption
    QString consulta;  // the list query (reads every row)
    QString campoCodigo;
    QVector<ColunaGrade> colunas;
    QString dicaGrade;
    QString rotuloTotal;  // before the row count
    QString legendaInclui;
    // Tooltips of Inclui, Modifica, Apaga, Procura, Imprime, Sai.
    QStringList dicas;

    QString perguntaProcura;  // input box prompt
    QString campoProcura;     // the field the typed text is looked for in
    bool procuraUmAUm = false;  // holiday list: walk the matches one by one

    QString modelo;  // report template in the program folder
    QString tituloRelatorio;

    // Delete: the question about the current row, its title, and the store
    // function that deletes the current row with what depends on it.
    std::function<QString(const dao::Recordset&)> pergunta;
    QString tituloPergunta;
    bool ampulhetaAntesDaPergunta = false;
    std::function<void(dao::Recordset&)> apaga;
    // Before asking: the message that refuses the delete, or an empty text.
    std::function<QString(const dao::Recordset&)> recusa = {};
    QString tituloRecusa = {};

    // Holiday list: the time cards of every employee are recalculated when
    // it closes after a holiday was saved or deleted (RecalcularBH).
    bool recalculaAoFechar = false;

    // The register's editor: created with the list as parent, shown modally.
    // The list puts the code of the row to alter into the Tag of the
    // editor's control named caixaCodigo.
    std::function<QDialog*(QWidget* lista)> editor;
    QString caixaCodigo;
};

class ListaCadastro : public QDialog {
    Q_OBJECT

public:
    ListaCadastro(ConfiguracaoLista configuracao, QWidget* parent = nullptr);
    ~ListaCadastro() override;

    Ui::ListaCadastro* ui;
    // Holiday list only (null on the others): ticked when the time cards must
    // be recalculated on closing. Never visible.
    QCheckBox* RecalcularBH = nullptr;

    const ConfiguracaoLista& configuracao() const { return config_; }
    // The list's record set (Data1's); its current row is the grid's.
    dao::Recordset& registros() { return registros_; }

    // Activate: reloads unless guarded.
    void Form_Activate();
    // Reload of the grid (MontaGrade).
    void MontaGrade();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private slots:
    void Inclui_Click();
    void Modifica_Click();
    void Apaga_Click();
    void Procura_Click();
    void Imprime_Click();
    void Sai_Click();

private:
    void HabilitaBotoes();
    void ProcuraUmAUm(const QString& texto);
    void MostraLinhaAtual();
    void LinhaEscolhida();
    void Form_Unload();

    ConfiguracaoLista config_;
    dao::Recordset registros_;
    ModeloGrade* modelo_;
    bool ativada_ = false;
    bool descarregada_ = false;
};
