#pragma once

#include "timecard/BancoMes.h"
#include "timecard/CartaoMes.h"
#include "timecard/LinhaCartao.h"

#include <QDialog>

#include <array>

namespace Ui {
class AAA_Form;
}

class AAA_Hunc;
class QCheckBox;
class QLabel;
class QLineEdit;

// The time card: one employee's month, a row per day with its clock times and
// computed hours, a total row after every Saturday, the carry-over row at the
// top and the month row at the bottom. The month is kept in Cartao, in step
// with the controls: every change is read back into the sheet and computed by
// the engine, and the cells show what the engine left there.
class AAA_Form : public QDialog {
    Q_OBJECT

public:
    // The card reads its employee and month from the selector.
    explicit AAA_Form(AAA_Hunc* seletor);
    ~AAA_Form() override;

    Ui::AAA_Form* ui;

    // The controls of day row i (1 to 31; index 0 is unused).
    struct LinhaDia {
        QLabel* Dia = nullptr;
        QLabel* Semana = nullptr;
        QLabel* Folga = nullptr;
        QCheckBox* Falta = nullptr;
        QCheckBox* Abonado = nullptr;
        std::array<QLineEdit*, 6> Relogio{};  // PP_Entrada .. TP_Saida
        QLineEdit* Jornada_Padrao = nullptr;
        QLineEdit* Ajuste = nullptr;
        // The computed cells by measure (Jornada_Padrao and Ajuste are the
        // boxes above; their slots stay empty).
        std::array<QLabel*, NumeroMedidas> Celula{};
    };
    std::array<LinhaDia, 32> Linhas;

    // Total row k (0 carry-over, 1 to 6 weeks, 7 month).
    struct LinhaTotal {
        QLabel* TOT_Descricao = nullptr;
        std::array<QLabel*, NumeroMedidas> Tot{};
    };
    std::array<LinhaTotal, 8> LinhasTotais;

    // The month shown.
    CartaoMes Cartao;
    // The month's records, from its opening to its save.
    MesAberto Mes;
    bool TemJornadaModelo = false;
    // Set while the grid is prepared and filled: the check boxes then only
    // paint and lock, they compute nothing.
    bool Carregando = false;

    // Loads the employee and the month; false (after a message) when the
    // card cannot open. exec() runs it first.
    bool Form_Load();
    int exec() override;

    void PreparaGrade();
    void CarregaCartao();
    void MudaMes(int meses);
    void Form_Activate();

    // The texts a print takes: the selector's employee and company.
    QString NomeFuncionario() const;
    QString NomeEmpresa() const;

    // The card as it shows it, unsaved changes included: what Imprime prints.
    TextosCartao TextosImpressao() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private slots:
    void Volta_Mes_Click();
    void Avanca_Mes_Click();
    void Imprime_Click();

private:
    void CriaLinhas();
    void DefineOrdemFoco();
    bool AbreMesDados(CartaoMes& cartao, MesAberto& mes);
    void MostraMes();
    void FuncionarioSumiu();
    void MostraPainelMes();
    void MostraRegras();
    void MostraAcumulado();
    void PosicionaLinhas();

    // Reads day i's inputs into the sheet, computes the day and the month,
    // and shows them.
    void RecalculaDia(int dia);
    void LeDia(int dia);
    void MostraDia(int dia);
    void MostraTotais();

    void Relogio_LostFocus(int dia, int caixa);
    void Jornada_Padrao_LostFocus(int dia);
    void Ajuste_LostFocus(int dia);
    void Falta_Click(int dia);
    void Abonado_Click(int dia);
    void SaiDaCaixa(QObject* caixa);

    bool GravaCartao();
    void Form_Unload();

    AAA_Hunc* seletor_;
    bool fechado_ = false;
};
