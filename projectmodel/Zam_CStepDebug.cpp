/*
 * Keeps a project's table of breakpoints and ties each one to its place in the build's step files
 * and to the target being debugged. A breakpoint is identified by configuration, resource and POU
 * references plus two numbers; ResolveBreakpoint translates between those numbers and the 1-based
 * index of an entry in the POU's step file. Load and Save move the identifying numbers between the
 * table and a text file in the project folder, while status, POU number and index are worked out
 * anew. With a debugger attached, adding, removing and listing also talk to the target, whose own
 * list can add entries to the table. After a build, ReloadStepFiles must run so that POU numbers
 * and indexes follow the new files. Pointers handed out by GetBreakpoints point into the table
 * itself, so they last only until it next grows or shrinks.
 */
#include "projectmodel/Zam_CStepDebug.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "platform/paths/Paths.h"
#include "shared/symbols/SymbolFile.h"
#include "platform/text/Text.h"

namespace {

const char kBreakpointFile[] = "Breakpoints.lst";
// A breakpoint line is short; a bigger file is not one of ours.
constexpr uintmax_t kMaxBreakpointFileSize = 4u * 1024u * 1024u;
// How many target breakpoints of one resource are taken.
constexpr int32_t kTargetListSize = 100;

void SkipBlanks(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
}

// Reads an optionally signed decimal integer at p (after C white space when
// `skipSpace`); false when there is none or it does not fit in 32 bits.
bool ReadInt(const char*& p, int32_t& value, bool skipSpace) {
    // Blanks are skipped here and nowhere later: strtoll would pass over white space by itself, so
    // the digit test below is what makes a leading blank fail when skipSpace is false.
    if (skipSpace)
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    const char* start = p;
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    // A sign needs a digit right behind it: "-5" passes, while "-", "+ 5" and an empty string
    // fail. On each failure value is left alone, and p has moved over skipped white space at most.
    if (*q < '0' || *q > '9') return false;
    // strtoll reports overflow only through errno and never resets it, so an old ERANGE would
    // otherwise reject a good number. The range test after the call then narrows 64 bits to 32:
    // 2147483647 is taken, 2147483648 is not.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(start, &end, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    p = end;
    return true;
}

// A field made only of an integer (blanks around it allowed).
bool ParseIntField(const std::string& field, int32_t& value) {
    const char* p = field.c_str();
    SkipBlanks(p);
    if (!ReadInt(p, value, false)) return false;
    SkipBlanks(p);
    // Something left over makes the whole field invalid: " 12 " gives 12, but "12a" and "1 2" are
    // refused.
    return *p == '\0';
}

std::string LeftTrimBlanks(const std::string& s) { return plat::text::TrimLeft(s, plat::text::kSpaceTab); }

// The file's size when it is a regular file no bigger than `limit`.
bool SizeWithin(const std::string& path, uintmax_t limit) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(plat::paths::ToNative(path), ec);
    // On an error file_size returns the largest uintmax_t value, and ec tells the two cases apart,
    // so a missing file counts as not within the limit.
    return !ec && size <= limit;
}

// The value -1 is a wildcard in the pattern only. An entry that itself holds -1 is matched by a
// pattern of -1 and by no other.
bool Matches(int32_t pattern, int32_t value) { return pattern == -1 || pattern == value; }

}  // namespace

// ---------------------------------------------------------------------------
// Zam_CStepFile

int Zam_CStepFile::Read(const std::string& path) {
    // The old entries go before anything can fail, so after a return of 0 the object is empty and
    // never still holds another POU's steps.
    m_entries.clear();
    if (path.empty()) return 0;
    std::string real = path;
    if (auto found = plat::paths::FindNoCase(path)) real = *found;
    if (!plat::paths::IsFile(real) || !SizeWithin(real, kMaxFileSize)) return 0;
    std::ifstream in(plat::paths::ToNative(real), std::ios::binary);
    if (!in) return 0;

    std::string line;
    if (!std::getline(in, line)) return 0;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first line announces how many entries follow. It must start with a positive number after
    // optional blanks; whatever stands behind the number on that line is ignored.
    int32_t count = 0;
    {
        std::string first = LeftTrimBlanks(line);
        const char* p = first.c_str();
        if (!ReadInt(p, count, false) || count <= 0) return 0;
    }

    // Entries are gathered in a local list and moved into the member only when the whole file
    // proved good, so a half-read file never shows.
    std::vector<Zam_SStepEntry> entries;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line without a comma is not an entry and is not counted, so blank lines do not upset
        // the announced number.
        if (line.find(',') == std::string::npos) continue;
        if (static_cast<int32_t>(entries.size()) >= count) return 0;  // more entries than announced
        // Up to four fields; a comma after the third belongs to the last text.
        std::string fields[4];
        size_t nFields = 0;
        size_t pos = 0;
        // At most three commas split the line, and the rest goes to the last field as it is. For
        // example "3,10,abc,d,e" gives 3, 10, "abc" and "d,e", while "3,10" stops after one comma
        // with two fields and leaves both texts empty.
        while (nFields < 3) {
            size_t comma = line.find(',', pos);
            if (comma == std::string::npos) break;
            fields[nFields++] = line.substr(pos, comma - pos);
            pos = comma + 1;
        }
        fields[nFields++] = line.substr(pos);
        Zam_SStepEntry entry;
        // One bad number rejects the whole file rather than the line: an entry's index is its
        // position, so dropping a line would shift every entry after it.
        if (!ParseIntField(fields[0], entry.lNumber1) || !ParseIntField(fields[1], entry.lNumber2))
            return 0;
        if (nFields > 2) entry.strText1 = LeftTrimBlanks(fields[2]);
        if (nFields > 3) entry.strText2 = LeftTrimBlanks(fields[3]);
        entries.push_back(std::move(entry));
    }
    // The loop also ends on a read error, which bad() tells from the normal end of the file. Too
    // few entries, as in a file cut short, fail here; too many already failed in the loop.
    if (in.bad() || static_cast<int32_t>(entries.size()) != count) return 0;
    m_entries = std::move(entries);
    return 1;
}

const Zam_SStepEntry* Zam_CStepFile::GetEntry(int32_t index) const {
    // Indexes run from 1 to GetCount(), which leaves 0 free to mean "no entry" in FindEntry. The
    // pointer refers to this object's list and is void after the next Read.
    if (index < 1 || index > GetCount()) return nullptr;
    return &m_entries[static_cast<size_t>(index - 1)];
}

// Returns the 1-based position that GetEntry takes, or 0 when the pair is absent. If a pair occurs
// twice, the first one wins.
int32_t Zam_CStepFile::FindEntry(int32_t number1, int32_t number2) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].lNumber1 == number1 && m_entries[i].lNumber2 == number2)
            return static_cast<int32_t>(i + 1);
    return 0;
}

// ---------------------------------------------------------------------------
// Zam_CStepDebug: construction, file

Zam_CStepDebug::Zam_CStepDebug(Zam_CProject* project) : m_pProject(project) {}

Zam_CStepDebug::~Zam_CStepDebug() = default;

std::string Zam_CStepDebug::GetBreakpointFilePath() const {
    if (!m_pProject || m_pProject->GetProjectFolder().empty()) return {};
    std::string path = plat::paths::Join(m_pProject->GetProjectFolder(), kBreakpointFile);
    // A file already there under another spelling of case is used as found, so that Save replaces
    // it instead of writing a second one beside it. If there is none, the plain path is returned
    // for Save to create.
    if (auto found = plat::paths::FindNoCase(path)) return *found;
    return path;
}

std::string Zam_CStepDebug::GetStepFilePath(const std::string& configuration,
                                            const std::string& resource,
                                            const std::string& pou) const {
    if (!m_pProject || m_pProject->GetProjectFolder().empty()) return {};
    using plat::paths::Join;
    // The path is built as project folder, configuration, resource, then the POU name with ".stp".
    // Nothing checks here that the file exists; Zam_CStepFile::Read does that.
    std::string path =
        Join(Join(Join(m_pProject->GetProjectFolder(), configuration), resource), pou + ".stp");
    if (auto found = plat::paths::FindNoCase(path)) return *found;
    return path;
}

void Zam_CStepDebug::Load() {
    // The table is emptied first, so a project without a readable list ends up with no breakpoints
    // rather than those held before.
    m_table.clear();
    std::string path = GetBreakpointFilePath();
    if (path.empty() || !plat::paths::IsFile(path) || !SizeWithin(path, kMaxBreakpointFileSize))
        return;
    std::ifstream in(plat::paths::ToNative(path), std::ios::binary);
    if (!in) return;
    std::string line;
    while (std::getline(in, line)) {
        // Exactly five integers, as "%d %d %d %d %d" reads them; other lines are skipped.
        const char* p = line.c_str();
        int32_t v[5];
        bool ok = true;
        // The line "1 2 3 10 5" gives configuration 1, resource 2, POU 3 and the numbers 10 and 5.
        // ReadInt also skips "\r" as white space, and nothing after the fifth number is looked at.
        for (int i = 0; i < 5 && ok; ++i) ok = ReadInt(p, v[i], true);
        if (!ok) continue;
        Zam_SBreakPoint bp;
        bp.lConfigRef = v[0];
        bp.lResourceRef = v[1];
        bp.lPOURef = v[2];
        bp.lNumber1 = v[3];
        bp.lNumber2 = v[4];
        // Going through AddBreakpoint drops duplicate lines and lines whose POU is no longer in
        // the project. Its result is ignored, since one refused line must not stop the rest. If a
        // debugger is attached, this can also set the breakpoint on the target.
        AddBreakpoint(bp, 0);
    }
}

void Zam_CStepDebug::Save() {
    std::string path = GetBreakpointFilePath();
    if (path.empty()) return;
    // Written beside the file and renamed over it, so that a failed write
    // leaves the previous list in place.
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(plat::paths::ToNative(temporary), std::ios::binary | std::ios::trunc);
        if (!out) return;
        // Five 32-bit numbers take at most 11 characters each; with four spaces, the line end and
        // the closing zero that is 61, so a line always fits and n is its true length.
        char buf[96];
        for (const Zam_SBreakPoint& bp : m_table) {
            int n = std::snprintf(
                buf, sizeof buf, "%" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 "\n",
                bp.lConfigRef, bp.lResourceRef, bp.lPOURef, bp.lNumber1, bp.lNumber2);
            out.write(buf, n);
        }
        // Closing flushes what is still buffered, so a full disk shows up in the test that
        // follows. Testing before the close could let a cut-off file replace the good list.
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(plat::paths::ToNative(temporary), ec);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(plat::paths::ToNative(temporary), plat::paths::ToNative(path), ec);
    // If the rename fails, the old list stays and the temporary file is removed. The caller is not
    // told, as Save returns nothing.
    if (ec) std::filesystem::remove(plat::paths::ToNative(temporary), ec);
}

// ---------------------------------------------------------------------------
// Table

int32_t Zam_CStepDebug::_AddBreakPoint() {
    m_table.emplace_back();
    return static_cast<int32_t>(m_table.size() - 1);
}

void Zam_CStepDebug::_RemoveBreakPoint(int32_t index) {
    if (index < 0 || index >= GetCount()) return;
    // Later entries move down by one, so a loop that removes must stay at the same index, and
    // pointers from GetBreakpoints no longer fit.
    m_table.erase(m_table.begin() + index);
}

// Compares just the five numbers that Save writes. Status, POU number and index may change with a
// build and do not make a breakpoint a different one.
int32_t Zam_CStepDebug::_FindBreakPoint(const Zam_SBreakPoint& bp) const {
    for (size_t i = 0; i < m_table.size(); ++i) {
        const Zam_SBreakPoint& e = m_table[i];
        if (e.lConfigRef == bp.lConfigRef && e.lResourceRef == bp.lResourceRef &&
            e.lPOURef == bp.lPOURef && e.lNumber1 == bp.lNumber1 && e.lNumber2 == bp.lNumber2)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Returns the new entry's status, or a reason for refusing it. Only a duplicate or an unknown POU
// leaves the table unchanged; with any other result the entry is kept, even if it is missing from
// the step file or the target refused it. An lNumber2 other than 0 means the place is given by its
// numbers; 0 means lIndex gives it, and then nothing is sent to the target.
int Zam_CStepDebug::AddBreakpoint(const Zam_SBreakPoint& breakpoint, int debugging) {
    if (_FindBreakPoint(breakpoint) >= 0) return ZAM_BKP_ALREADY_IN_TABLE;
    std::string pouName;
    if (!GetPOUName(breakpoint.lConfigRef, breakpoint.lResourceRef, breakpoint.lPOURef, pouName,
                    nullptr))
        return ZAM_BKP_POU_NOT_FOUND;
    int32_t slot = _AddBreakPoint();
    // The work is done on a copy and stored at the end, because resolving fills in fields and the
    // caller's breakpoint is const.
    Zam_SBreakPoint bp = breakpoint;
    if (bp.lNumber2 != 0) {
        // Placed in an editor.
        if (!debugging)
            bp.nStatus = ZAM_BKP_SET;
        else
            bp.nStatus = ResolveBreakpoint(bp, nullptr) ? ZAM_BKP_SET : ZAM_BKP_NOT_IN_STEP_FILE;
        if (m_pDebug) {
            std::string configuration, resource;
            GetConfigName(bp.lConfigRef, configuration);
            GetResourceName(bp.lConfigRef, bp.lResourceRef, resource);
            if (!m_pDebug->AddBreakpoint(configuration, resource,
                                         static_cast<uint16_t>(bp.lPOUNumber),
                                         static_cast<uint32_t>(bp.lIndex)))
                bp.nStatus = ZAM_BKP_NOT_SET_ON_TARGET;
        }
    } else {
        // Known by its index.
        bp.nStatus = ResolveBreakpoint(bp, nullptr) ? ZAM_BKP_SET : ZAM_BKP_NOT_IN_STEP_FILE;
    }
    m_table[static_cast<size_t>(slot)] = bp;
    return bp.nStatus;
}

int Zam_CStepDebug::RemoveBreakpoint(const Zam_SBreakPoint& breakpoint) {
    // ResolveBreakpoint writes into its argument, so the pattern is a copy, and what it fills in
    // stays for the entries that follow.
    Zam_SBreakPoint pattern = breakpoint;
    size_t i = 0;
    while (i < m_table.size()) {
        const Zam_SBreakPoint& e = m_table[i];
        bool match = Matches(pattern.lConfigRef, e.lConfigRef) &&
                     Matches(pattern.lResourceRef, e.lResourceRef) &&
                     Matches(pattern.lPOURef, e.lPOURef);
        bool onTarget = false;
        if (match) {
            // The pattern is read in three ways. An lNumber2 above 0 selects entries with that
            // number. Otherwise an lIndex of 0 selects everything within the three references, and
            // another lIndex selects that step. With references 1, 2, 3 and both fields 0, all
            // breakpoints of that POU go; with lIndex 7, only those at step 7.
            if (pattern.lNumber2 > 0) {
                match = e.lNumber2 == pattern.lNumber2;
                if (match) {
                    onTarget = true;
                    if (pattern.lIndex == 0) {
                        ResolveBreakpoint(pattern, nullptr);
                        // Without a step index there is no position to name to the target, so the
                        // entry leaves just the table.
                        if (pattern.lIndex == 0) onTarget = false;
                    }
                }
            } else if (pattern.lIndex == 0) {
                onTarget = true;
            } else {
                match = e.lIndex == pattern.lIndex;
                if (match) {
                    ResolveBreakpoint(pattern, nullptr);
                    onTarget = true;
                }
            }
        }
        if (!match) {
            ++i;
            continue;
        }
        if (m_pDebug && onTarget) {
            std::string configuration, resource;
            // The names come from the entry, not the pattern, whose references may be the wildcard
            // -1.
            if (GetConfigName(e.lConfigRef, configuration) &&
                GetResourceName(e.lConfigRef, e.lResourceRef, resource)) {
                uint32_t position = (pattern.lIndex == -1 || pattern.lIndex == 0)
                                        ? 0u
                                        : static_cast<uint32_t>(e.lIndex);
                m_pDebug->RemoveBreakpoint(configuration, resource,
                                           static_cast<uint16_t>(e.lPOUNumber), position);
            }
        }
        // The index is not advanced, as the next entry has just moved into this place. It must
        // come after the target call, which still reads the entry through e.
        _RemoveBreakPoint(static_cast<int32_t>(i));
    }
    // The target is asked again before saving, so the file also takes in breakpoints found only
    // there. The result is 1 even when nothing matched.
    if (m_pDebug) RefreshBreakpointsFromTarget();
    Save();
    return 1;
}

// Gives an array of pointers into the table, with -1 as wildcard for each reference, and returns
// how many were found. With 0, out is null. The caller frees the array with FreeBreakpoints but
// never the entries, and must not add or remove breakpoints while using it.
int Zam_CStepDebug::GetBreakpoints(int32_t configRef, int32_t resourceRef, int32_t pouRef,
                                   Zam_SBreakPoint**& out) {
    // This must come before pointers are taken, since the refresh can add entries and move the
    // table in memory.
    if (m_pDebug && !m_pDebug->GetBreakpointListRead()) {
        // Read once per debugger, but again while a target did not answer.
        bool complete = true;
        RefreshBreakpointsFromTarget(&complete);
        if (complete) m_pDebug->SetBreakpointListRead(1);
    }
    out = nullptr;
    if (m_table.empty()) return 0;
    // Sized for the whole table, the most that can match; only the first found places are filled.
    auto** array = new Zam_SBreakPoint*[m_table.size()];
    int found = 0;
    for (Zam_SBreakPoint& e : m_table)
        if (Matches(configRef, e.lConfigRef) && Matches(resourceRef, e.lResourceRef) &&
            Matches(pouRef, e.lPOURef))
            array[found++] = &e;
    if (found == 0) {
        delete[] array;
        return 0;
    }
    out = array;
    return found;
}

void Zam_CStepDebug::FreeBreakpoints(Zam_SBreakPoint** array) { delete[] array; }

// Completes a breakpoint from its POU's step file and returns 1, or 0 when a name or entry is
// missing. If the file lists (10,5) and then (12,3), numbers 12 and 3 give index 2, and index 1
// with lNumber2 at 0 gives 10 and 5. The file is read anew on each call.
int Zam_CStepDebug::ResolveBreakpoint(Zam_SBreakPoint& bp, int32_t* lastNumber2) {
    std::string configuration, resource, pou;
    Zam_CProgram* program = nullptr;
    if (!GetConfigName(bp.lConfigRef, configuration) ||
        !GetResourceName(bp.lConfigRef, bp.lResourceRef, resource) ||
        !GetPOUName(bp.lConfigRef, bp.lResourceRef, bp.lPOURef, pou, &program) || !program)
        return 0;
    // Set before the step file is read, so the POU number is filled in even when the result is 0
    // because of the file.
    bp.lPOUNumber = program->GetPOUNumber();
    Zam_CStepFile file;
    if (!file.Read(GetStepFilePath(configuration, resource, pou))) return 0;
    if (bp.lNumber2 != 0) {
        int32_t index = file.FindEntry(bp.lNumber1, bp.lNumber2);
        if (index == 0) return 0;
        bp.lIndex = index;
    } else {
        const Zam_SStepEntry* entry = file.GetEntry(bp.lIndex);
        if (!entry) return 0;
        bp.lNumber1 = entry->lNumber1;
        bp.lNumber2 = entry->lNumber2;
        if (lastNumber2 && file.GetCount() > 1)
            *lastNumber2 = file.GetEntry(file.GetCount() - 1)->lNumber2;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Target and build

int Zam_CStepDebug::RefreshBreakpointsFromTarget(bool* complete) {
    if (complete) *complete = true;
    if (!m_pDebug) return 0;
    if (!m_pProject) {
        for (Zam_SBreakPoint& e : m_table) e.nStatus = ZAM_BKP_NOT_SET_ON_TARGET;
        return 1;
    }
    for (int c = 1;; ++c) {
        // The call gets a copy, so the loop counter holds whatever the call does to its argument.
        // Counting starts at 1 and ends at the first index without an element.
        int n = c;
        Zam_CProjectElement* configuration =
            m_pProject->FindElementByIndex(n, ZAM_TYPE_CONFIGURATION);
        if (!configuration) break;
        const int32_t configRef = configuration->GetReference();
        for (int r = 1;; ++r) {
            int m = r;
            Zam_CProjectElement* resource = configuration->FindElementByIndex(m, ZAM_TYPE_RESOURCE);
            if (!resource) break;
            const int32_t resourceRef = resource->GetReference();

            // Each request asks only for what still fits in the table.
            Zam_TargetBreakpoint list[kTargetListSize] = {};
            int32_t read = 0;
            bool answered = false;  // the target gave its list (maybe empty)
            // The list may arrive in parts. With 90 breakpoints given 40 at a time, the requests
            // start at 0, 40 and 80 and ask for 100, 60 and 20, then read reaches total. An answer
            // with none ends the loop too, or it would ask forever.
            while (read < kTargetListSize) {
                int32_t count = 0;
                int32_t total = 0;
                const int32_t room = kTargetListSize - read;
                uint16_t result = m_pDebug->GetBreakPointList(
                    configuration->GetName(), resource->GetName(), 0, static_cast<uint16_t>(read),
                    static_cast<uint16_t>(room), &list[read], &count, &total);
                if (result == 0 || result == ZAM_BKPLIST_FAILED) break;
                answered = true;
                if (count <= 0) break;
                // Capped at the room that was asked for, so read never passes the end of list
                // whatever count the target reports.
                read += count < room ? count : room;
                if (read >= total) break;
            }
            // A list that could not be read (the target not ready yet) says
            // nothing of what is set there: the statuses stay as they are.
            if (!answered) {
                if (complete) *complete = false;
                continue;
            }
            // First all breakpoints of this resource are marked as not set, then those in the
            // target's list are marked as set again. What remains marked is what the target does
            // not have.
            for (Zam_SBreakPoint& e : m_table)
                if (e.lConfigRef == configRef && e.lResourceRef == resourceRef)
                    e.nStatus = ZAM_BKP_NOT_SET_ON_TARGET;

            for (int32_t k = 0; k < read; ++k) {
                const int32_t pouNumber = list[k].PouNum;
                const int32_t position = static_cast<int32_t>(list[k].Position);
                bool known = false;
                for (Zam_SBreakPoint& e : m_table) {
                    if (e.lConfigRef == configRef && e.lResourceRef == resourceRef &&
                        e.lPOUNumber == pouNumber && e.lIndex == position) {
                        e.nStatus = ZAM_BKP_SET;
                        known = true;
                    }
                }
                if (known) continue;
                Zam_SBreakPoint bp;
                bp.lConfigRef = configRef;
                bp.lResourceRef = resourceRef;
                bp.lPOUNumber = pouNumber;
                bp.lPOURef = GetPOURefByPOUNum(configRef, resourceRef, pouNumber);
                bp.lIndex = position;
                // With lNumber2 at 0, ResolveBreakpoint takes the index from the target as given
                // and fills in both numbers from the step file.
                bp.lNumber1 = 0;
                bp.lNumber2 = 0;
                bp.nStatus =
                    ResolveBreakpoint(bp, nullptr) ? ZAM_BKP_SET : ZAM_BKP_NOT_IN_STEP_FILE;
                m_table[static_cast<size_t>(_AddBreakPoint())] = bp;
            }
        }
    }
    return 1;
}

void Zam_CStepDebug::ReloadStepFiles() {
    // POU numbers and indexes belong to one build, so they are cleared before the new files are
    // read. Where no file supplies new ones, they stay 0.
    for (Zam_SBreakPoint& e : m_table) {
        e.nStatus = ZAM_BKP_SET;
        e.lPOUNumber = 0;
        e.lIndex = 0;
    }
    if (m_pProject) {
        for (int c = 1;; ++c) {
            int n = c;
            Zam_CProjectElement* configuration =
                m_pProject->FindElementByIndex(n, ZAM_TYPE_CONFIGURATION);
            if (!configuration) break;
            _ReloadStepFilesForConfig(configuration);
        }
    }
    // Drops breakpoints whose POU has left the project. This comes last because the steps above
    // call GetBreakpoints, which can bring in entries from the target.
    for (size_t i = 0; i < m_table.size();) {
        std::string name;
        const Zam_SBreakPoint& e = m_table[i];
        if (GetPOUName(e.lConfigRef, e.lResourceRef, e.lPOURef, name, nullptr))
            ++i;
        else
            _RemoveBreakPoint(static_cast<int32_t>(i));
    }
}

void Zam_CStepDebug::_ReloadStepFilesForConfig(Zam_CProjectElement* element) {
    if (!element) return;
    for (int r = 1;; ++r) {
        int n = r;
        Zam_CProjectElement* resource = element->FindElementByIndex(n, ZAM_TYPE_RESOURCE);
        if (!resource) break;
        _ReloadStepFilesForResource(element->GetReference(), resource);
    }
}

void Zam_CStepDebug::_ReloadStepFilesForResource(int32_t configRef, Zam_CProjectElement* resource) {
    if (!resource || !m_pProject) return;
    const int32_t resourceRef = resource->GetReference();
    std::string configuration, resourceName;
    if (!GetConfigName(configRef, configuration) ||
        !GetResourceName(configRef, resourceRef, resourceName))
        return;
    const char* extension = (m_pDebug && m_pDebug->GetSimulateMode() == 1) ? ".xws" : ".xtc";
    SYM_CSymbolFile symbols;
    // Without a symbol file the programs keep the POU numbers they had, and this resource's
    // breakpoints stay cleared.
    if (!symbols.Open(m_pProject->GetProjectFolder(), configuration, resourceName, extension, 1))
        return;
    for (Zam_CProgram* program : _Programs(resource)) {
        Zam_CProjectElement* pou = program;
        // The line's last number is the POU's number in the code; the number
        // after "P" only ranks the POUs by name in the file.
        const SYM_SPouEntry* entry = symbols.FindPouByName(pou->GetName());
        // A POU without a usable number in the file gets -1, so that the number of an earlier
        // build does not stay on it. This must precede the next call, which copies the number into
        // the breakpoints.
        program->SetPOUNumber(entry && entry->c != 0 ? entry->c : -1);
        _ResolvePOUBreakpointSteps(configRef, resourceRef, program);
    }
}

void Zam_CStepDebug::_ResolvePOUBreakpointSteps(int32_t configRef, int32_t resourceRef,
                                                Zam_CProgram* program) {
    if (!program) return;
    Zam_CProjectElement* element = program;
    std::string configuration, resource, pou;
    if (!GetConfigName(configRef, configuration) ||
        !GetResourceName(configRef, resourceRef, resource) ||
        !GetPOUName(configRef, resourceRef, element->GetReference(), pou, nullptr))
        return;
    Zam_SBreakPoint** list = nullptr;
    int count = GetBreakpoints(configRef, resourceRef, element->GetReference(), list);
    if (count <= 0) return;
    // Afterwards an index of 0 means that no step file could be read, and -1 that it was read but
    // lacks this pair of numbers.
    for (int i = 0; i < count; ++i) list[i]->lIndex = 0;
    Zam_CStepFile file;
    if (file.Read(GetStepFilePath(configuration, resource, pou))) {
        for (int i = 0; i < count; ++i) {
            int32_t index = file.FindEntry(list[i]->lNumber1, list[i]->lNumber2);
            list[i]->lIndex = index != 0 ? index : -1;
            list[i]->lPOUNumber = program->GetPOUNumber();
        }
    }
    FreeBreakpoints(list);
}

// Turns a stop reported by the target, a POU number and a step, into a POU name and the two
// numbers of the step. A StepID outside the step file still returns 1, with both numbers at -1. If
// the step file cannot be read the result is 0, though pouName, language and program are already
// filled in.
int Zam_CStepDebug::GetInfoOnStep(const Zam_SteppingInfo& info, const std::string& configuration,
                                  const std::string& resource, std::string& pouName,
                                  int32_t& number1, int32_t& number2, int32_t* language,
                                  Zam_CProgram** program) {
    if (program) *program = nullptr;
    if (!m_pProject) return 0;
    Zam_CProjectElement* config = m_pProject->FindElement(configuration, ZAM_TYPE_CONFIGURATION);
    if (!config) return 0;
    Zam_CProjectElement* res = config->FindElement(resource, ZAM_TYPE_RESOURCE);
    if (!res) return 0;
    Zam_CProgram* found = nullptr;
    for (Zam_CProgram* p : _Programs(res)) {
        // Relies on the numbers that _ReloadStepFilesForResource gave the programs; before that
        // has run, a stop may find no program.
        if (p->GetPOUNumber() == info.PouNum) {
            found = p;
            break;
        }
    }
    if (!found) return 0;
    Zam_CProjectElement* pou = found;
    if (program) *program = found;
    pouName = pou->GetName();
    if (language) *language = found->GetLanguage();
    Zam_CStepFile file;
    if (!file.Read(GetStepFilePath(config->GetName(), res->GetName(), pou->GetName()))) return 0;
    if (const Zam_SStepEntry* entry = file.GetEntry(info.StepID)) {
        number1 = entry->lNumber1;
        number2 = entry->lNumber2;
    } else {
        number1 = -1;
        number2 = -1;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Look-ups

Zam_CProjectElement* Zam_CStepDebug::_FindConfig(int32_t configRef) const {
    if (!m_pProject) return nullptr;
    return m_pProject->FindElement(configRef, ZAM_TYPE_CONFIGURATION);
}

// A resource is looked up inside its configuration, so both references are needed and a failure at
// either level gives null.
Zam_CProjectElement* Zam_CStepDebug::_FindResource(int32_t configRef, int32_t resourceRef) const {
    Zam_CProjectElement* configuration = _FindConfig(configRef);
    if (!configuration) return nullptr;
    return configuration->FindElement(resourceRef, ZAM_TYPE_RESOURCE);
}

std::vector<Zam_CProgram*> Zam_CStepDebug::_Programs(Zam_CProjectElement* element) const {
    std::vector<Zam_CProgram*> programs;
    if (!element) return programs;
    for (int i = 1;; ++i) {
        int n = i;
        Zam_CProjectElement* program = element->FindElementByIndex(n, ZAM_TYPE_PROGRAM);
        if (!program) break;
        // The cast is valid only because elements of type ZAM_TYPE_PROGRAM are Zam_CProgram
        // objects. The list does not own them.
        programs.push_back(static_cast<Zam_CProgram*>(program));
    }
    return programs;
}

// Gives -1 when the name is unknown, as do the other look-ups of references. Check for it before
// passing the result on: RemoveBreakpoint and GetBreakpoints take -1 as "all", so an unknown POU
// name would select every POU of the resource.
int32_t Zam_CStepDebug::GetConfigRef(const std::string& name) {
    if (!m_pProject) return -1;
    Zam_CProjectElement* configuration = m_pProject->FindElement(name, ZAM_TYPE_CONFIGURATION);
    return configuration ? configuration->GetReference() : -1;
}

int32_t Zam_CStepDebug::GetResourceRef(int32_t configRef, const std::string& name) {
    Zam_CProjectElement* configuration = _FindConfig(configRef);
    if (!configuration) return -1;
    Zam_CProjectElement* resource = configuration->FindElement(name, ZAM_TYPE_RESOURCE);
    return resource ? resource->GetReference() : -1;
}

int32_t Zam_CStepDebug::GetPOURef(int32_t configRef, int32_t resourceRef, const std::string& name) {
    Zam_CProjectElement* resource = _FindResource(configRef, resourceRef);
    if (!resource) return -1;
    Zam_CProjectElement* program = resource->FindElement(name, ZAM_TYPE_PROGRAM);
    return program ? program->GetReference() : -1;
}

int32_t Zam_CStepDebug::GetPOURefByPOUNum(int32_t configRef, int32_t resourceRef,
                                          int32_t pouNumber) {
    for (Zam_CProgram* program : _Programs(_FindResource(configRef, resourceRef))) {
        if (program->GetPOUNumber() == pouNumber) {
            Zam_CProjectElement* element = program;
            return element->GetReference();
        }
    }
    return -1;
}

int Zam_CStepDebug::GetConfigName(int32_t configRef, std::string& name) {
    // Cleared first, so that a failed look-up leaves an empty name and not the one from an earlier
    // call.
    name.clear();
    Zam_CProjectElement* configuration = _FindConfig(configRef);
    if (!configuration) return 0;
    name = configuration->GetName();
    return 1;
}

int Zam_CStepDebug::GetResourceName(int32_t configRef, int32_t resourceRef, std::string& name) {
    name.clear();
    Zam_CProjectElement* resource = _FindResource(configRef, resourceRef);
    if (!resource) return 0;
    name = resource->GetName();
    return 1;
}

// Also serves as the test whether a POU still exists: AddBreakpoint and ReloadStepFiles pass null
// for program and use just the result. On failure name is empty and program, if given, is null.
int Zam_CStepDebug::GetPOUName(int32_t configRef, int32_t resourceRef, int32_t pouRef,
                               std::string& name, Zam_CProgram** program) {
    name.clear();
    if (program) *program = nullptr;
    Zam_CProjectElement* resource = _FindResource(configRef, resourceRef);
    if (!resource) return 0;
    Zam_CProjectElement* pou = resource->FindElement(pouRef, ZAM_TYPE_PROGRAM);
    if (!pou) return 0;
    name = pou->GetName();
    if (program) *program = static_cast<Zam_CProgram*>(pou);
    return 1;
}
