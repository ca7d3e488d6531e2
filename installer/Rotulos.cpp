/*
 * Makes labels act as buttons through one event filter installed on the window and on each linked
 * label. A left-button release on a linked label runs its click action and consumes the event. A
 * mouse move runs the label's hover action, or the window's action when it is over the window
 * itself. The filter is the window's child, so it is destroyed with the window.
 */
#include "installer/Rotulos.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace instalacao {

void PintaTexto(QLabel* rotulo, const QColor& cor)
{
    rotulo->setStyleSheet(QStringLiteral("color: %1;").arg(cor.name()));
}

Rotulos::Rotulos(QWidget* janela, std::function<void()> sobreJanela)
    : QObject(janela)
    , m_janela(janela)
    , m_sobreJanela(std::move(sobreJanela))
{
    // Without mouse tracking, move events arrive only while a button is held, so the hover actions
    // would not run.
    janela->setMouseTracking(true);
    janela->installEventFilter(this);
}

void Rotulos::liga(QLabel* rotulo, std::function<void()> clique, std::function<void()> sobre)
{
    rotulo->setCursor(Qt::PointingHandCursor);
    rotulo->setMouseTracking(true);
    rotulo->installEventFilter(this);
    m_acoes.insert(rotulo, {std::move(clique), std::move(sobre)});
}

bool Rotulos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseMove) {
        if (objeto == m_janela) {
            if (m_sobreJanela)
                m_sobreJanela();
        } else if (const auto achado = m_acoes.constFind(objeto); achado != m_acoes.constEnd() && achado->sobre) {
            achado->sobre();
        }
    } else if (evento->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        if (const auto achado = m_acoes.constFind(objeto); achado != m_acoes.constEnd() && achado->clique) {
            // A copy: the action may unload the window and this filter with it.
            const auto clique = achado->clique;
            clique();
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

}  // namespace instalacao
