#pragma once
// Where a window the user opens from another one comes up: beside the window
// that asked for it, on that window's screen, rather than where the window
// system puts a window of no position (the screen's top-left corner).
class QRect;
class QWidget;

namespace placement {

// Places `window` (not shown yet, or shown again) for `caller`: the window
// keeps the place its geometry holds (the place kept from its last showing)
// when its middle lies over the caller's window, else it is centred over
// the caller's window. A place at the very top-left corner of the screen
// counts as no place: it is where a window without a kept place was put.
// Without a caller the active window of the program is the caller; without
// one either (a request from another program), the window comes up around
// the mouse pointer, where the user just clicked. Either way the window is
// kept whole on that screen's free area when it fits.
void PlaceBeside(QWidget& window, const QWidget* caller);

// The place of `window` to keep for its next showing: the top-left corner of
// its frame, where move() (and so PlaceBeside) puts it back, and the size of
// its inside, which resize() gives back; a minimized window's normal place,
// and (0, 0) with its present size for a maximized one. Keeping the inside's
// corner instead would bring the window back one title bar lower each time.
QRect KeptGeometry(const QWidget& window);

}  // namespace placement
