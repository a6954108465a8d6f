// The eleven system mouse cursors (arrow, arrow with hourglass, cross, hand, I-beam, four-way,
// the two diagonal sizes, vertical and horizontal size, up arrow) and setting the current one.
#pragma once

namespace Zelk3D::Platform {

struct SystemCursor;

// The cursor of a shape 0 to 10, made on first request and kept for the process; null for any
// other shape. Video drivers without cursors (the offscreen one) give a cursor that shows
// nothing, with a warning in the platform log the first time.
SystemCursor* loadSystemCursor(int shape);

// Makes the cursor the current one and shows it; a null cursor hides the mouse cursor until a
// cursor is set again (the current shape stays what it was).
void setCursor(SystemCursor* cursor);

// Whether the mouse cursor is shown: false after a null cursor was set, true again after a cursor.
bool cursorShown();

// The shape of a cursor loadSystemCursor gave.
int systemCursorShape(const SystemCursor* cursor);

// The shape last made current, -1 before any.
int currentCursorShape();

}  // namespace Zelk3D::Platform
