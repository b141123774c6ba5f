#pragma once

class QVBoxLayout;

// Puts a frameless, vertically scrolling area into outer (with stretch) and returns the layout of the
// scrolled content widget (its parentWidget()), which the page fills.
QVBoxLayout *addScrollBody(QVBoxLayout *outer, int stretch = 0);
