// A number cell of the time card. A value wider than its cell shows the
// overflow mark, as the print does ("#" across the cell), never a cut
// number; text() keeps the value, which the print and the sums read.
#pragma once

#include <QLabel>

class CelulaNumero : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // What the cell shows: its text, or the overflow mark when the text is
    // a number too wide for it.
    QString TextoMostrado() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
};
