#pragma once
// The services-module entries that the main frame and the output bar call,
// taken from the module loaded by name ("Qesh"). A missing module or entry
// answers 0 (nothing done).
#include <cstdint>
#include <string>

namespace zam_frame {

int32_t QeshEdit(int32_t language, const std::string& path, const char* password);
// Opens the source in the editor of its language at a position: a column
// and a line of the body as the editor shows it (a text POU), or the cell
// of a diagram.
int32_t QeshEditAt(int32_t language, const std::string& path, int32_t column, int32_t line);
// The same at the five numbers of a position as the language's editor
// takes them (a flow chart's message: 0, 0, the chart object's number,
// the line of its code, 0).
int32_t QeshEditAtPosition(int32_t language, const std::string& path, const int32_t (&position)[5]);
int32_t QeshFireCompleteEvent(const char* name);
// Splits a POU source path into folder, configuration, resource and POU;
// false when the module cannot.
bool QeshSplitFileName(const std::string& path, std::string& folder, std::string& configuration,
                       std::string& resource, std::string& pou);
int32_t QeshGetDownloadedResNum();
std::string QeshGetDownloadedPath();

}  // namespace zam_frame
