#pragma once
// Reads reference lines of a browse file back into reference records.
#include <memory>
#include <string>
#include <vector>

#include "browser/Yul_References.h"

using DBM_CRefList = std::vector<std::unique_ptr<DBM_CRefInPou>>;

// Appends one record per line, in order, to `out`, each pointing to a
// rebuilt occurrence of the right kind (owned by the record). Reading stops
// at the first line that does not match: the lines before it keep their
// records. A wiring line is read only after the position lines. Always
// true: a bad line only ends the reading.
bool ParseReferenceLines(const std::vector<std::string>& lines, DBM_CRefList& out);
