// Finishes an installation after the restart: puts the staged files in the
// system folder, registers them and the report control, restores the
// start-up file and runs the closing program.
#pragma once

namespace reinicia {

void Main();

}  // namespace reinicia
