#pragma once

#include <QDialog>

#include <array>

namespace Ui {
class Jornadas1;
}

class QCheckBox;
class QLabel;
class QLineEdit;

// One weekly work schedule, added or altered: per weekday the rest day and
// two periods, with the day and week totals. The list puts the code to
// alter into the Tag of Cod_Jornada; an empty Tag adds a new schedule.
class Jornadas1 : public QDialog {
    Q_OBJECT

public:
    explicit Jornadas1(QWidget* parent = nullptr);
    ~Jornadas1() override;

    Ui::Jornadas1* ui;

    // The rows' controls, indexed by the weekday number (1 = Sunday .. 7 =
    // Saturday; 0 is unused).
    std::array<QCheckBox*, 8> Folga{};
    std::array<QLineEdit*, 8> JLE1{};
    std::array<QLineEdit*, 8> JLS1{};
    std::array<QLineEdit*, 8> JLE2{};
    std::array<QLineEdit*, 8> JLS2{};
    std::array<QLabel*, 8> JLTD{};

    // Activate: loads the schedule to alter or proposes a new code; does
    // nothing while the window's Tag is "*".
    void Form_Activate();
    // The day totals and the week total from the clock times.
    void CalculaTotais();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private slots:
    void Grava_Click();
    void Abandona_Click();

private:
    void CriaLinhas();
    bool Alteracao() const;
    // The four time columns, left to right.
    std::array<std::array<QLineEdit*, 8>*, 4> Colunas();
    void Recusa(const QString& mensagem, QWidget* campo);

    bool ativada_ = false;
};
