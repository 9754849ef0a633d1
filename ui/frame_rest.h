#pragma once
// How long the window may rest after a frame: the picture stands still until input, a notice
// from another thread or the next second, unless something in it moves.

namespace ui {

// Seconds the frame just drawn may stay on screen: 0 while something moves (a drag, a held
// button, a toast fading, a modal dialog's backdrop fading in), a tenth of a second while a
// text field's caret blinks or a file dialog shows (its answer is looked for each frame), the
// time until the next toast starts fading, else one second.
double frameRestSeconds();

}  // namespace ui
