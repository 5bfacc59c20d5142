#pragma once
// Connects the main window's menu items to the screens and commands they open.

namespace parlo {
class TAccueil;
void WireMainMenu(TAccueil& accueil);
} // namespace parlo
