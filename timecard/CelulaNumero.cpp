/*
 * Draws a number cell that will not show a cut number. TextoMostrado compares the text's width
 * with the width inside the margins, and paintEvent draws its own text only when that text differs
 * from text().
 */
#include "timecard/CelulaNumero.h"

#include "platform/sys/NumberText.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

QString CelulaNumero::TextoMostrado() const
{
    const QString texto = text();
    const QFontMetrics medidas(font());
    const int largura = contentsRect().width() - 2 * margin();
    // Empty texts, texts that fit and texts that do not read as a number come back unchanged, so
    // paintEvent finds them equal to text() and lets QLabel paint them.
    if (texto.isEmpty() || medidas.horizontalAdvance(texto) <= largura || !sys::parseNumber(texto))
        return texto;
    // The mark count is the inner width divided by the width of one '#', and at least 1: a width
    // of 60 with a '#' of 8 gives seven marks.
    return QString(std::max(1, largura / medidas.horizontalAdvance(QLatin1Char('#'))), QLatin1Char('#'));
}

void CelulaNumero::paintEvent(QPaintEvent* evento)
{
    const QString mostrado = TextoMostrado();
    if (mostrado == text()) {
        QLabel::paintEvent(evento);
        return;
    }
    QPainter pintor(this);
    drawFrame(&pintor);
    style()->drawItemText(&pintor, contentsRect().adjusted(margin(), margin(), -margin(), -margin()), alignment(),
                          palette(), isEnabled(), mostrado, foregroundRole());
}
