#pragma once
// Keeps every window of the program inside the screen's available area (the screen less
// its task bars), so that small screens (1280 x 800, 1366 x 768) show each window whole.

#include <QSize>

class QWidget;

namespace parlo {

// The room a window's frame (title bar and borders) takes, as long as its real frame is
// not known (before the window is first shown, or on a platform without frames).
inline constexpr QSize EstimatedWindowFrame{16, 40};

// Shrinks the top-level Window, frame included, to its screen's available area when it is
// larger (a fixed size or minimum size is lowered with it) and moves it, when part of it lies
// outside that area, back inside. A window that fits where it stands is left as it is.
void FitToScreen(QWidget* Window);

// Makes every top-level window of the application fit its screen (as FitToScreen does) each
// time it is shown. Installed once, at start-up.
void InstallScreenFit();

} // namespace parlo
