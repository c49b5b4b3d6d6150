#pragma once
// Small look-ups of the debug mode in the project model.
#include <string>
#include <vector>

class Zam_CConfiguration;
class Zam_CProject;
class Zam_CProjectElement;
class Zam_CResource;

namespace zam_debugmode {

// The configurations of the project, in the project's order (deleted ones
// left out).
std::vector<Zam_CConfiguration*> Configurations(Zam_CProject* project);
// The resources of a configuration, in order (deleted ones left out).
std::vector<Zam_CResource*> Resources(Zam_CProjectElement* configuration);
// The configuration that holds the resource ("" when none).
std::string ConfigurationName(Zam_CResource* resource);
// A text of at most `size` bytes that may lack its terminating zero.
std::string BoundedText(const char* text, size_t size);
// 1 for the stepping states 14 to 17.
bool IsSteppingState(int state);

}  // namespace zam_debugmode
