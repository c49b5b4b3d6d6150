#pragma once
// Joining and copying the compiled files of a resource into the file set
// the target side loads. Every copy is checked byte count against byte
// count: what the sources hold is what the target holds.
#include <cstdio>
#include <string>
#include <vector>

// Appends the whole of `source` to `output` (opened for writing); 1 when
// every byte was copied and the output grew by the source's size, 0 on any
// file error.
int Zam_AppendFile(const std::string& source, std::FILE* output);
// 1 when `target` (created anew) holds a copy of `source`, else 0.
int Zam_CopyFile(const std::string& source, const std::string& target);
// 1 when `target` (created anew) holds the sources joined in list order,
// else 0.
int Zam_JoinFiles(const std::vector<std::string>& sources, const std::string& target);

// The four target names of resource `number` in `targetFolder` (given with
// or without its final separator): code, configuration, symbols, network.
std::vector<std::string> Zam_ResourceTargetFiles(const std::string& targetFolder, int32_t number);
