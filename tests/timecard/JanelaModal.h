// Runs a step on the time card once its modal loop has started, then closes
// it by its close box, so that a test can drive the selector's "ABRIR".
#pragma once

#include "timecard/AAA_Form.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace testing_support {

inline void aoAbrirCartao(std::function<void(AAA_Form&)> passo)
{
    QTimer::singleShot(0, [passo = std::move(passo)] {
        auto* cartao = qobject_cast<AAA_Form*>(QApplication::activeModalWidget());
        if (!cartao)
            return;
        passo(*cartao);
        cartao->close();
    });
}

}  // namespace testing_support
