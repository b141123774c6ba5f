#pragma once

class QScrollArea;
class QVBoxLayout;

// Puts a frameless, vertically scrolling area into outer (with stretch) and returns the layout of the
// scrolled content widget (its parentWidget()), which the page fills. The area follows the focus
// (followFocus).
QVBoxLayout *addScrollBody(QVBoxLayout *outer, int stretch = 0);

// Whatever takes the keyboard focus inside area's content is scrolled into view, however it got
// there: Qt scrolls only for a Tab that moves within the area, not for one that comes in from
// outside it (the wrap from the last control to the first) nor for a focus set by code.
void followFocus(QScrollArea *area);
