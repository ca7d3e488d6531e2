#pragma once

#include "installer/Mapeamento.h"

#include <QDialog>

namespace Ui {
class frmLocal;
}
class frmPrincipal;

// The destination dialog: a mounted file system, a folder in it, or a typed
// path; the folder is created on request.
class frmLocal : public QDialog {
    Q_OBJECT

public:
    explicit frmLocal(frmPrincipal* principal);
    ~frmLocal() override;

    Ui::frmLocal* ui;

    // The drive list's content (the mounted file systems by default).
    void PreencheDrive(const QList<instalacao::Unidade>& unidades);
    // Points the folder list at a folder; false when it does not exist.
    bool ApontaDir(const QString& pasta);
    QString DirPath() const;

    void Drive_Change();
    void Dir_Change();
    void Command1_Click();
    void Command2_Click();
    bool CriaPasta(const QString& texto);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SelecionaDriveDe(const QString& caminho);

    frmPrincipal* m_principal;
    bool Carregando = true;
    bool m_ativado = false;
    QString m_dir;
};
