#pragma once
#include <string>

class CZamApp;

// Starts the HMI screen builder on the open project's HMI project: mode 'p'
// opens the HMI project, 'e' comes from a double-click on an HMI line of
// the output bar. One screen builder at a time; the workbench stays
// disabled while it runs.
void Zam_RunScreenBuilder(char mode);

// What the screen builder is told of the open project's target: its kind,
// "QORP", or "QOR3" for a project of one generation-3 target (when
// `creating`, only while the application has a data server), and for
// "QOR3" the name of the project's resource when it has exactly one.
struct Zam_SScreenBuilderTarget {
    std::string kind;
    std::string singleResource;
};
Zam_SScreenBuilderTarget Zam_GetScreenBuilderTarget(CZamApp& app, bool creating);
