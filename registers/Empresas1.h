#pragma once

#include "platform/dao/Dao.h"

#include <QDialog>
#include <QList>

namespace Ui {
class Empresas1;
}

class EditorRegra;
class ModeloGrade;

// One company, added or altered, with its night-work and overtime rules.
// The rules of a company being created wait under CodigoEmpresaProvisorio
// until it is saved; only those made in this window are its own.
class Empresas1 : public QDialog {
    Q_OBJECT

public:
    explicit Empresas1(QWidget* parent = nullptr);
    ~Empresas1() override;

    Ui::Empresas1* ui;

    // Set by a save of an existing company whose holiday option, state or
    // municipality changed: its employees are recalculated on closing.
    bool RecalcularAoSair = false;

    // The rule grids' record sets.
    dao::Recordset Data_NOT;
    dao::Recordset Data_HE;

    // Activate: reloads the rule grids; the first one also fills the fields.
    void Form_Activate();
    // The rule key K: the company's code, or CodigoEmpresaProvisorio.
    qint64 ChaveRegras() const;
    // IDs of the rules made under the provisional code in this window.
    const QList<qint64>& RegrasProvisoriasNOT() const { return rascunhoNot_; }
    const QList<qint64>& RegrasProvisoriasHE() const { return rascunhoHe_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private slots:
    void Cbo_Estado_Click();
    void NOT_Novo_Click();
    void NOT_Abrir_Click();
    void NOT_Apagar_Click();
    void ADIC_Novo_Click();
    void ADIC_Abrir_Click();
    void ADIC_Apagar_Click();
    void Grava_Click();
    void Sai_Click();

private:
    bool Alteracao() const;
    void CarregaCampos();
    void MontaGradesRegras();
    void AbreRegra(EditorRegra* editor, dao::Recordset& regras, QList<qint64>& rascunho, bool nova);
    void ApagaRegra(const QString& tabela, dao::Recordset& regras, QList<qint64>& rascunho, const QString& titulo);
    void Recusa(const QString& mensagem, QWidget* campo);
    void Form_Unload();

    ModeloGrade* modeloNot_;
    ModeloGrade* modeloHe_;
    QList<qint64> rascunhoNot_;
    QList<qint64> rascunhoHe_;
    bool ativada_ = false;
    bool carregada_ = false;
    bool gravada_ = false;
    bool descarregada_ = false;
};
