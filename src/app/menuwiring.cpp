#include "app/menuwiring.h"

#include "app/AccueilU.h"

namespace parlo {

void WireMainMenu(TAccueil& accueil)
{
    // Screens register here as they are built; items without a handler stay inert.
    (void)accueil;
}

} // namespace parlo
