#pragma once

// Keeps the second half of a double click where its first half was. The first click of a double
// click can close a window (a sheet's action, its Close) or open one (a dialog, a question); the
// second then lands on whatever is under the pointer now: the list beneath, which would open the
// sheet of another device, or a button of the new question. Qt hands such a second press to the
// widget as a double-click event; one arriving in another window than the press before it is
// dropped, with its release, so it neither presses nor clicks anything. A double click inside one
// window (a word selected in a field) is untouched. Installed once for the application; calling
// it again does nothing.
void installDoubleClickGuard();
