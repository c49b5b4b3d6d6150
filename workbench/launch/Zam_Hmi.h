#pragma once
// Whether the HMI project name may be read again from the project's
// database (1 at start; the chaining threads clear it while they run).
void Zam_SetHmiNameRefresh(int refresh);
int Zam_GetHmiNameRefresh();
