#pragma once

namespace ovantu {

// Wires this module into the app frame: the settings controller's service
// repository is an ApiRepository. Idempotent; start-up calls it once, and the
// module's own users call it before they need the wiring.
void installServiceModule();

} // namespace ovantu
