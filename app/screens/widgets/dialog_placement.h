#pragma once

class QDialog;

// Keeps dialog over the window of its parent: at most that window's width (its layout wraps its
// texts to it), centred on it, and following it when the window moves or changes size. Done for
// every dialog opened with openDialog.
void placeOverWindow(QDialog *dialog);
