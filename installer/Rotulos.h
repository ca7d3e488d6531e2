// Labels that act as buttons on the installer's windows: a click runs the
// action, the pointer over a label lights its twin, the pointer over the
// window puts the twins back to black.
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>

#include <functional>

class QLabel;
class QWidget;

namespace instalacao {

// The twin labels' light yellow and the colour they take under the pointer.
inline const QColor CorGemea(255, 255, 192);
inline const QColor CorDestaque(255, 255, 0);

void PintaTexto(QLabel* rotulo, const QColor& cor);

class Rotulos : public QObject {
public:
    // sobreJanela: the window's MouseMove.
    Rotulos(QWidget* janela, std::function<void()> sobreJanela);
    void liga(QLabel* rotulo, std::function<void()> clique, std::function<void()> sobre = {});

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Acoes {
        std::function<void()> clique;
        std::function<void()> sobre;
    };
    QWidget* m_janela;
    std::function<void()> m_sobreJanela;
    QHash<QObject*, Acoes> m_acoes;
};

}  // namespace instalacao
