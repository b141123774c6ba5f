#pragma once

class GlassFloatingNavBar;
class QWidget;

// Puts bar at the bottom of host, whose layout is the QVBoxLayout of its pages: a glass dock floats
// over a bottom margin kept free for it (host places it again on each resize with placeDockedNavBar),
// a classic bar ends the layout. Shows the bar.
void dockNavBar(QWidget *host, GlassFloatingNavBar *bar);

// Keeps a floating dock at the bottom of host, 12 pixels from its edges; a classic bar (or none) is
// left to the layout.
void placeDockedNavBar(QWidget *host, GlassFloatingNavBar *bar);
