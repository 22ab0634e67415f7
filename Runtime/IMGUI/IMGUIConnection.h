#pragma once
// The immediate-mode GUI's upward entries, from the shell's list of module connections.

// The event dispatcher's making and freeing and the frame's GUI-event step.
void ConnectIMGUI();
// The rest of the GUI: the repaint after the cameras, the script components' GUI states and list,
// the text-field and modal-window answers, the built-in default font, the screen-space GUI
// element classes and the cameras' GUI layers, and the internal calls of Event, the GUI, its
// styles and its elements.
void ConnectGUI();
