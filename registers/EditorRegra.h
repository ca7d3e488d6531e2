// What the night-work and overtime rule editors (Empresas2, Empresas3) share:
// their inputs from the company editor, the activation that finds the rule,
// the start months offered, and the store that follows the confirmation.
#pragma once

#include "platform/dao/Dao.h"
#include "registers/Cadastro.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

class EditorRegra : public QDialog {
    Q_OBJECT

public:
    // The rules of the company being created that this editor may see (the
    // company editor's drafts); used only under CodigoEmpresaProvisorio.
    void LimitaRascunho(const QList<qint64>& ids) { rascunho_ = ids; }
    // The ID of the rule this editor added, or 0.
    qint64 RegraIncluida() const { return incluida_; }

    // Activate: finds the rule to alter.
    void Form_Activate();

protected:
    EditorRegra(const QString& tabela, QWidget* parent);

    // The two buttons, whose Tags carry the inputs: Grava the rule's ID (empty
    // for a new rule), Abandona the company code K.
    virtual QPushButton* BotaoGrava() const = 0;
    virtual QPushButton* BotaoAbandona() const = 0;
    virtual QComboBox* Validade() const = 0;
    virtual QWidget* PrimeiroCampo() const = 0;
    // Puts the stored rule into the controls.
    virtual void MostraRegra(const dao::Recordset& regra) = 0;

    // Fills the start months of this edition, none selected.
    void PreencheValidade();
    // A percentage box: trimmed, rewritten as a whole number (0 empties it).
    // False, with the message and the focus on the box, when it holds no
    // number or one above `maximo`.
    bool ConfereInteiro(QLineEdit* caixa, int maximo, const QString& mensagem);
    // A box's value: Null when empty.
    static QVariant ValorCaixa(const QLineEdit* caixa);
    // Shows a refusal (information icon, title "Atenção") and focuses `campo`.
    void Recusa(const QString& mensagem, QWidget* campo);

    // After the checks: asks, then stores `campos` (the rule without
    // Cod_Empresa) as one action, recalculates the company's employees and
    // closes. A new rule whose start month the company already has is refused.
    void Armazena(const QVariantMap& campos);

    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    qint64 Empresa() const;

    QString tabela_;
    dao::Recordset regras_;  // the company's rules while the window is open
    QList<qint64> rascunho_;
    qint64 incluida_ = 0;
    bool ativada_ = false;
};
