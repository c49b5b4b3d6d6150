#pragma once
// Starts the HMI screen builder on the open project's HMI project: mode 'p'
// opens the HMI project, 'e' comes from a double-click on an HMI line of
// the output bar. One screen builder at a time; the workbench stays
// disabled while it runs.
void Zam_RunScreenBuilder(char mode);
