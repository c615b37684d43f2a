#pragma once

class QWidget;

// Ends the typing in progress in a window, or in a sheet or panel over it,
// as leaving the field would: a line field reports that its editing
// finished (its owner applies the text), a spin box takes what was typed,
// and a table's cell editor commits its value and closes. Saving calls it,
// so that the file holds what the user typed. Main thread only.
namespace FieldEditing {

void endTypingIn(QWidget *window);

} // namespace FieldEditing
