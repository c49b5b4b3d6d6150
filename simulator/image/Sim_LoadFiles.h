#pragma once
// The load files the workbench leaves in the project folder for a
// simulated resource: "QUN<nnn>03", a copy of the resource's configuration
// module, and "QUN<nnn>01", its POU code modules one after the other in
// download order (<nnn>: the resource number in three upper-case
// hexadecimal digits).
#include "simulator/image/Sim_Image.h"

#include <string>

// The path of a resource's load file ("01" or "03").
std::string Sim_LoadFilePath(const std::string& projectFolder, uint32_t resourceNumber, const char* suffix);

// Reads both load files into a whole image: MissingFile when one cannot be
// read (or is larger than an image may be), else the status of the modules.
Sim_EImageStatus Sim_LoadFiles(const std::string& projectFolder, uint32_t resourceNumber,
                               Sim_CResourceImage& image);
