#pragma once
// The schema of the project, library and component databases: the table
// scripts and stored queries of this folder, compiled into the library Ruk.
// Ruk installs it into the database layer when it is loaded; a program that
// uses the database layer without Ruk's record sets calls this itself.
void Ruk_InstallSchema();
