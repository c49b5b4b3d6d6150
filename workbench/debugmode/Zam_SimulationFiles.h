#pragma once
// The files the simulator loads for a resource: in the project folder,
// "QUN" followed by the resource number in three upper-case hexadecimal
// digits and "03" (a copy of the resource's configuration code) or "01"
// (the resource's POU code files joined in download order).
#include <cstdint>
#include <string>

namespace zam_simfiles {

enum class Suffix { Code, Configuration };  // "01", "03"

// The path of a simulator load file of resource `number`.
std::string LoadFilePath(const std::string& projectFolder, int32_t number, Suffix suffix);

// Copies the resource's configuration code file ("<resource>_Conf.xws" of
// the resource folder) to `target`. False with `error` set when it cannot.
bool CopyConfigurationCode(const std::string& resourceFolder, const std::string& resourceName,
                           const std::string& target, std::string& error);

// Writes `target` with the resource's POU code files in the order of its
// download order file ("<resource>_DwlOrder.xws"). The order file is a
// module: a 64-byte header whose 32-bit values at offset 36 and 48 give the
// size and the offset of the order table, in the byte order the header's
// name offset (at 40, always 64) shows. The table holds a 16-bit count, the
// 16-bit offset of its 4-byte entries, and per entry the 16-bit offset of
// a zero-terminated name: a POU name or the POU code file's own name
// ("<resource>_Pou_<POU>.xws"). Every size and offset is checked against
// the file; a missing or unreadable file fails the whole load (`error`
// says which) and leaves no partial `target` behind.
bool AppendPouCodeFiles(const std::string& resourceFolder, const std::string& resourceName,
                        const std::string& target, std::string& error);

}  // namespace zam_simfiles
