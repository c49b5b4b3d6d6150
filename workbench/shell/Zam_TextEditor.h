#pragma once
// The text editor named in "Zam.ini" ([Tools] TextEditor): shows a POU's
// source where no language editor is installed.
#include <string>

namespace zam_frame {

// Starts the text editor on `file`, at `line` when it is above 0 (passed as
// "+<line>" before the file, which the common text editors understand).
// Without an editor set up, says so and gives false.
bool OpenInTextEditor(const std::string& file, int line = 0);

}  // namespace zam_frame
