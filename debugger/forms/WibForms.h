#pragma once
// The Qt 6 Widgets forms of the debugger client's dialogs: the cycle time,
// the write and lock dialogs of the variable reader, "Resource already
// running", "Mirror Targets", the download dialog with its "Downloading"
// progress and message boxes, the on-line change dialog, and the message
// boxes of the debugger object.
//
// The library Wib asks a person through interfaces with process-wide
// setters and runs headless until a program installs its forms. A program
// with a QApplication calls WibForms_Install() once at start, after it set
// its own output of the debugger object (the error lines stay there: the
// forms only add the message boxes and pass every other call on).
//
// The forms open on the application's thread only; asked on another thread
// (or without a QApplication) each answers as the headless default does.

// Installs every form through its setter. Calling it again changes nothing.
void WibForms_Install();
// Puts the headless defaults (and the output installed before) back.
void WibForms_Uninstall();
