/*
 * Asks whether to restart now to finish the installation; on Yes it writes the current date and
 * time, as ISO text, to the restart value under the local machine's registry key.
 */
#include "helpers/pede/Pede.h"

#include "installer/Mapeamento.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Messages.h"

#include <QDateTime>

namespace pede {

void Main()
{
    const auto resposta = gui::message(
        QStringLiteral("Para concluir a instalação do Vek Banco de Horas é preciso reiniciar o computador.\n\n"
                       "Deseja reiniciar agora ?"),
        gui::Icon::Question, QStringLiteral("Alteração nas configurações do sistema"), gui::Buttons::YesNo);
    // Any answer but Yes writes nothing, so no restart request is recorded.
    if (resposta == gui::Answer::Yes)
        sys::registry::writeText(sys::registry::Root::LocalMachine, instalacao::ChaveReinicio,
                                 instalacao::ValorReinicio,
                                 QDateTime::currentDateTime().toString(Qt::ISODate));
}

}  // namespace pede
