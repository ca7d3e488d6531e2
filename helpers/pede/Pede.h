// The restart prompt of an installation that needs a restart.
#pragma once

namespace pede {

// Asks whether to restart now; Yes records the request.
void Main();

}  // namespace pede
