// Writing and reading whole charts as flow-chart text: the POU source file,
// undo snapshots and clipboard text.
#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_TextHelpers.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Both spellings close a block, and whatever follows them on the line is ignored.
bool IsEndInfo(const std::string& line) { return StartsWith(line, "#end_info") || StartsWith(line, "#endinfo"); }

// The kind of an "#info=" line: after the first "=", leading blanks removed.
std::string InfoKind(const std::string& line) {
    std::string kind = Orkfc_TextAfter(line, '=');
    size_t p = kind.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : kind.substr(p);
}

bool IsCodeKind(const Orkfc_CItem* i) {
    return i->Is(Orkfc_Kind::step) || i->Is(Orkfc_Kind::io) || i->Is(Orkfc_Kind::test);
}

}  // namespace

// Reads records from a file or from memory text into a document.
class Orkfc_CReader {
public:
    // One of file and mem is set and the other is null. The choice also decides how code lines are
    // joined and whether references are resolved through the document's number map or by the item
    // numbers themselves.
    Orkfc_CReader(Orkfc_CDoc& doc, Orkfc_CFile* file, Orkfc_CMemFile* mem) : doc_(doc), file_(file), mem_(mem) {}

    // The next line; false at the end of the text.
    bool Next(std::string& line) {
        // Once the end has been met, later calls return false without touching the stream again.
        if (ended_) return false;
        if (file_) {
            if (file_->ReadString(line)) return true;
            ended_ = true;
            return false;
        }
        if (mem_->ReadLine(line)) return true;
        ended_ = true;
        // ReadLine returns 0 at the end together with any text that had no line end, so such a
        // last line is still delivered: "a\nb" gives a, then b, then false.
        return !line.empty();
    }

    void ReadRecords() {
        std::string line;
        // The record readers consume lines up to the end of their record, and the loop resumes
        // behind it. Lines that fit no branch, such as blank ones or END_PROGRAM, are skipped.
        // BEGIN, END and comments have no keyword line around them and are recognised by their
        // #info= line directly.
        while (Next(line)) {
            if (StartsWith(line, "#info=")) {
                std::string kind = InfoKind(line);
                if (StartsWith(kind, "Orkfc_BEGIN")) TopLevel(true, false);
                else if (StartsWith(kind, "Orkfc_END")) TopLevel(false, false);
                else if (StartsWith(kind, "Orkfc_COMMENT")) TopLevel(false, true);
            } else if (StartsWith(line, "STEP ")) {
                ItemRecord("END_STEP", "STEP_IO", Orkfc_Kind::step);
            } else if (StartsWith(line, "TEST ")) {
                ItemRecord("END_TEST", "Orkfc_TEST", Orkfc_Kind::test);
            } else if (StartsWith(line, "SUBPROGRAM ")) {
                ItemRecord("END_SUBPROGRAM", "Orkfc_SUBPROG", Orkfc_Kind::subProg);
            } else if (StartsWith(line, "POINT ")) {
                ItemRecord("END_POINT", "Orkfc_CONVPOINT", Orkfc_Kind::converge);
            } else if (StartsWith(line, "CONNECTOR ")) {
                ItemRecord("END_CONNECTOR", "Orkfc_CONNECTOR", Orkfc_Kind::connector);
            } else if (StartsWith(line, "LINK ")) {
                LinkRecord();
            }
        }
    }

private:
    void ReadInfo(CObjectInfo& info) {
        std::string line;
        // Missing keys leave their fields as the caller passed them, and unknown keys are skipped.
        // Keys are matched by their beginning, so a new key must not start with one tested before
        // it.
        while (Next(line)) {
            if (IsEndInfo(line)) return;
            if (line.empty()) continue;
            std::string key = Orkfc_TextBefore(line, '=');
            size_t eq = line.find('=');
            // Cut at the first "=" alone, so a name may itself contain that character.
            std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            auto pair = [&](int32_t& a, int32_t& b) {
                a = Orkfc_ToInt(Orkfc_TextBefore(value, ','));
                b = Orkfc_ToInt(value.find(',') == std::string::npos ? std::string() : Orkfc_TextAfter(value, ','));
            };
            if (StartsWith(key, "iNb")) {
                info.number = Orkfc_ToInt(value);
            } else if (StartsWith(key, "Pos")) {
                pair(info.x, info.y);
                info.hasPos = true;
            } else if (StartsWith(key, "Name")) {
                info.name = value;
            } else if (StartsWith(key, "ComTxt")) {
                // The colon lines; the first other line ends the block.
                info.name.clear();
                // ComTxt has to be the last key of its block, because the line that stops this
                // loop is consumed and the method then returns. The lines ":a" and ":b" give
                // "a\r\nb"; a lone ":" keeps an empty line.
                bool first = true;
                while (Next(line) && !line.empty() && line[0] == ':') {
                    if (!first) info.name += "\r\n";
                    info.name += line.substr(1);
                    first = false;
                }
                return;
            } else if (StartsWith(key, "Prev2")) {
                info.prev2 = Orkfc_ToInt(value) != 0;
            } else if (StartsWith(key, "LnkDir")) {
                info.linkDir = Orkfc_ToInt(value);
            } else if (StartsWith(key, "bYDown")) {
                info.yesDown = Orkfc_ToInt(value) != 0;
            } else if (StartsWith(key, "Next2")) {
                info.next2 = Orkfc_ToInt(value) != 0;
            } else if (StartsWith(key, "ItemSize")) {
                pair(info.width, info.height);
                info.hasSize = true;
            } else if (StartsWith(key, "PrevNext")) {
                pair(info.prevNext[0], info.prevNext[1]);
            }
        }
    }

    // The lines of a code block up to its closing line.
    std::vector<std::string> CodeLines() {
        std::vector<std::string> lines;
        std::string line;
        while (Next(line)) {
            if (IsEndInfo(line)) break;
            lines.push_back(line);
        }
        return lines;
    }

    std::string JoinCode(const std::vector<std::string>& lines) const {
        std::string code;
        for (size_t i = 0; i < lines.size(); ++i) {
            code += lines[i];
            // From a file the last line gets its CR LF too, from memory text it does not: the
            // lines a and b give "a\r\nb\r\n" or "a\r\nb".
            if (file_ || i + 1 < lines.size()) code += "\r\n";
        }
        return code;
    }

    // LD code keeps its header and closing line as part of the code text, whereas ST and IL are
    // stored as bare lines.
    static std::string FramedBlock(const std::string& header, const std::vector<std::string>& lines) {
        std::string code = header + "\r\n";
        for (const auto& l : lines) code += l + "\r\n";
        return code + "#end_info\r\n";
    }

    // A position below 1 puts the item's corner at 10. Coordinates and
    // sizes are held to a million units: a chart is far smaller, and
    // larger values would overflow the layouts and make the chart's extent
    // (and what is allocated for it) as large as the file says.
    static void FixPosition(CObjectInfo& info) {
        constexpr int32_t limit = 1000000;
        // The clamps come first so that the sums below work on bounded sizes. With x = 0 and width
        // 80 the position becomes 50, the centre of an item whose left edge is at 10. A width of
        // -1 halves to 0 and gives 10.
        info.x = std::clamp(info.x, -limit, limit);
        info.y = std::clamp(info.y, -limit, limit);
        info.width = std::clamp(info.width, -1, limit);
        info.height = std::clamp(info.height, -1, limit);
        if (info.x < 1) info.x = info.width / 2 + 10;
        if (info.y < 1) info.y = info.height / 2 + 10;
    }

    int32_t NumberFor(const CObjectInfo& info) {
        // A pasted item takes a fresh number, as the one in the text may already be in use in this
        // document. Files and snapshots keep the number they name.
        if (!doc_.pasting_) return info.number;
        return doc_.NextItemNumber();
    }

    // ItemRecord passes the number from the text, not the one the item received, because LINK
    // records name items by it. The key is cut to 16 bits here and in Lookup alike, and a repeated
    // number replaces the earlier entry.
    void Enter(int32_t recordNumber, Orkfc_CItem* item) { doc_.numberMap_[uint16_t(recordNumber)] = item; }

    void TopLevel(bool begin, bool comment) {
        CObjectInfo info;
        ReadInfo(info);
        if (comment) {
            FixPosition(info);
            auto* c = new Orkfc_CComment(&doc_, doc_.NextCommentNumber(), info.x, info.y, info.width, info.height,
                                         true);
            c->SetName(info.name, false);
            if (mem_) Enter(c->Number(), c);
            return;
        }
        // The info block has been consumed by now, so returning here skips the whole record: a
        // paste adds no second BEGIN or END.
        if (doc_.pasting_) return;
        FixPosition(info);
        // BEGIN and END keep the size they were saved with (a new one takes
        // the font's): the chart shows as it was saved, and an unchanged
        // open and save leaves the file as it was.
        auto* be = new Orkfc_CBeginEnd(&doc_, info.number, info.x, info.y, begin, info.width, info.height);
        Created(be);
        if (mem_) Enter(info.number, be);
    }

    void ItemRecord(const char* endKeyword, const char* ownKind, Orkfc_Kind kind) {
        CObjectInfo info;
        bool haveInfo = false, io = false, hasTo = false;
        int32_t language = 0;
        std::string code, toRef;
        std::string line;
        // Gathers the info block, the code and the target first; the item is built after the
        // closing keyword, when the constructor arguments are known. A record without an info
        // block adds nothing.
        for (;;) {
            if (!Next(line)) return;  // the record never ended: no item
            if (StartsWith(line, endKeyword)) break;
            if (StartsWith(line, "#info=")) {
                std::string k = InfoKind(line);
                if (StartsWith(k, "Orkfc_STEP")) {
                    ReadInfo(info);
                    haveInfo = true;
                    io = false;
                } else if (StartsWith(k, "Orkfc_IO")) {
                    ReadInfo(info);
                    haveInfo = true;
                    io = true;
                } else if (StartsWith(k, ownKind)) {
                    ReadInfo(info);
                    haveInfo = true;
                    io = false;
                } else if (StartsWith(k, "ST")) {
                    // Has to be tested after ownKind: the step's "STEP_IO" also begins with "ST"
                    // and would otherwise be taken for ST code.
                    language = ORKFC_LANG_ST;
                    code = JoinCode(CodeLines());
                } else if (StartsWith(k, "RVL")) {
                    language = ORKFC_LANG_LD;
                    // CodeLines reads into a string of its own, so line still holds the header
                    // here whichever argument is evaluated first.
                    code = FramedBlock(line, CodeLines());
                } else if (StartsWith(k, "IL")) {
                    language = ORKFC_LANG_IL;
                    code = JoinCode(CodeLines());
                } else if (StartsWith(k, "ID_MAX") && language == ORKFC_LANG_LD) {
                    // Extends the LD code read before it, so it must follow the RVL block. Without
                    // one, its lines run through this loop like other unknown lines.
                    code += "\r\n" + FramedBlock("#info= ID_MAX", CodeLines());
                }
            } else if (kind == Orkfc_Kind::connector && StartsWith(line, "TO ")) {
                toRef = Orkfc_TextAfter(line, ' ');
                hasTo = true;
            }
        }
        if (!haveInfo) return;
        FixPosition(info);
        info.language = language;
        // When pasting, number is new while info.number stays as in the text. The item is built
        // with the first and entered in the map under the second.
        int32_t number = NumberFor(info);
        Orkfc_CItem* item = nullptr;
        switch (kind) {
        case Orkfc_Kind::step: {
            // An IO item is handled through a step pointer, so name and code are set in the same
            // way for both.
            Orkfc_CStep* s = io ? new Orkfc_CIo(&doc_, number, info.x, info.y, info.width, info.height, language, true)
                                : new Orkfc_CStep(&doc_, number, info.x, info.y, info.width, info.height, language,
                                                  true);
            s->SetName(info.name, false);
            s->SetCode(code);
            item = s;
            break;
        }
        case Orkfc_Kind::test: {
            // The language comes before the size here, the reverse of the step constructors.
            auto* t = new Orkfc_CTest(&doc_, number, info.x, info.y, language, info.width, info.height,
                                      info.yesDown, true);
            t->SetName(info.name, false);
            t->SetCode(code);
            item = t;
            break;
        }
        case Orkfc_Kind::subProg: {
            auto* u = new Orkfc_CSubProg(&doc_, number, info.x, info.y, info.width, info.height, true);
            u->SetName(info.name, false);
            item = u;
            break;
        }
        case Orkfc_Kind::connector: {
            auto* j = new Orkfc_CConnector(&doc_, number, info.x, info.y, true);
            // Indexed before the search, and again after the switch, where emplace ignores the
            // repeat. The target is searched by number in the document, not in the number map. If
            // it has not been read yet, the connector gets the number with a null item; without a
            // TO line it gets -1.
            Created(j);
            int32_t targetNumber = hasTo ? Orkfc_SplitItemRef(toRef) : -1;
            j->SetTarget(targetNumber, targetNumber == -1 ? nullptr : FindNumbered(targetNumber));
            item = j;
            break;
        }
        case Orkfc_Kind::converge: {
            item = new Orkfc_CConverge(&doc_, number, info.x, info.y, true);
            break;
        }
        default: break;
        }
        if (!item) return;
        Created(item);
        if (mem_) Enter(info.number, item);
    }

    // The first numbered item of the number in document order, as
    // Orkfc_CDoc::FindItemById finds it, without walking the list.
    Orkfc_CItem* FindNumbered(int32_t number) {
        // The index is built at the first search, and Created adds the items that follow. emplace
        // keeps the entry already there, so the first item of a repeated number wins. This holds
        // as long as no item is removed or renumbered while the reader is in use.
        if (!indexed_) {
            for (Orkfc_CItem* i : doc_.Items())
                if (i->IsNumbered()) firstByNumber_.emplace(i->Number(), i);
            indexed_ = true;
        }
        auto it = firstByNumber_.find(number);
        return it == firstByNumber_.end() ? nullptr : it->second;
    }

    void Created(Orkfc_CItem* item) {
        if (indexed_ && item->IsNumbered()) firstByNumber_.emplace(item->Number(), item);
    }

    Orkfc_CItem* Lookup(int32_t number) {
        if (!mem_) return FindNumbered(number);
        // Tested before the map, where the 16-bit cut would turn -1 into 65535. In memory text -1
        // therefore means the END item the document has now, also when pasting.
        if (number == -1) return doc_.End();
        auto it = doc_.numberMap_.find(uint16_t(number));
        return it == doc_.numberMap_.end() ? nullptr : it->second;
    }

    void LinkRecord() {
        CObjectInfo info;
        Orkfc_CItem* source = nullptr;
        Orkfc_CItem* target = nullptr;
        bool sideLink = false;
        std::string line;
        for (;;) {
            if (!Next(line)) return;
            if (StartsWith(line, "END_LINK")) break;
            if (StartsWith(line, "FROM ")) {
                std::string ref = Orkfc_TextAfter(line, ' ');
                // References are resolved as they are read, so both items must stand before the
                // link in the text. WriteItems keeps to this by writing links after the other
                // items, with just the comments behind them.
                source = Lookup(Orkfc_SplitItemRef(ref));
                if (source && source->Is(Orkfc_Kind::test)) {
                    bool no = StartsWith(Orkfc_TextAfter(ref, ','), "NO");
                    bool yesDown = static_cast<Orkfc_CTest*>(source)->IsYesDown();
                    // The side exit is the one that does not go down. With yes down, a reference
                    // ending in ",NO" is the side link; with yes to the side, the one without NO
                    // is.
                    sideLink = no == yesDown;
                }
            } else if (StartsWith(line, "TO ")) {
                target = Lookup(Orkfc_SplitItemRef(Orkfc_TextAfter(line, ' ')));
            } else if (StartsWith(line, "#info=") && StartsWith(InfoKind(line), "Orkfc_LINK")) {
                ReadInfo(info);
                // Can set the flag but not clear it. FROM assigns it afresh, so this block has to
                // come after the FROM line to have its effect.
                if (info.next2) sideLink = true;
            }
        }
        // A link with an unresolved end, or one the document does not allow, is dropped silently
        // and reading goes on.
        if (!source || !target || !doc_.IsLinkAllowed(source, target, info.prev2)) return;
        Orkfc_CLink* link = doc_.AddLink(source, target, info.linkDir);
        // The test and the converge point keep a reference to the link itself, so these roles are
        // assigned after AddLink has returned it. A side or second-incoming mark on other kinds of
        // item is ignored.
        if (sideLink && source->Is(Orkfc_Kind::test)) static_cast<Orkfc_CTest*>(source)->SetSideLink(link);
        if (info.prev2 && target->Is(Orkfc_Kind::converge))
            static_cast<Orkfc_CConverge*>(target)->SetSecondIncoming(link);
    }

    Orkfc_CDoc& doc_;
    Orkfc_CFile* file_;
    Orkfc_CMemFile* mem_;
    bool ended_ = false;
    bool indexed_ = false;
    std::unordered_map<int32_t, Orkfc_CItem*> firstByNumber_;
};

// ---------------------------------------------------------------- writing

void Orkfc_CDoc::WriteItems(Orkfc_CTextOut& out, Orkfc_CFile* file, Orkfc_CMemFile* mem) {
    // Either file or mem is set, and out is the same stream seen as plain text output. The order
    // is code items, BEGIN, END, subprograms, connectors, converge points, links and comments,
    // which puts links after the items they name.
    const int32_t total = int32_t(items_.size());
    int32_t progress = 0;
    auto write = [&](Orkfc_CItem* i, bool codeItem) {
        if (file) {
            if (i->Is(Orkfc_Kind::link)) {
                auto* l = static_cast<Orkfc_CLink*>(i);
                // A link that lacks an end is left out of the file, along with its blank line.
                // Snapshots do write it.
                if (!l->Source() || !l->Target()) return;
            }
            i->WriteFileText(*file);
            out.WriteNewLines(1);
        } else if (codeItem) {
            i->WriteCopyText(*mem);
        } else {
            i->WriteSnapshotText(*mem);
        }
    };
    std::vector<Orkfc_CItem*> code;
    for (Orkfc_CItem* i : items_)
        if (IsCodeKind(i)) code.push_back(i);
    // By columns from left to right, each column from top to bottom; equal
    // positions keep the document order.
    std::stable_sort(code.begin(), code.end(), [](const Orkfc_CItem* a, const Orkfc_CItem* b) {
        // Columns are exact x values of the centres: (50,200), (50,100) and (20,300) are written
        // as (20,300), (50,100), (50,200), while centres at 50 and 51 count as two columns.
        Orkfc_Point pa = a->GetConnectionPoint(ORKFC_SIDE_CENTRE), pb = b->GetConnectionPoint(ORKFC_SIDE_CENTRE);
        return pa.x != pb.x ? pa.x < pb.x : pa.y < pb.y;
    });
    for (Orkfc_CItem* i : code) write(i, true);
    if (begin_) write(begin_, false);
    if (end_) write(end_, false);
    // Within one kind the items keep their document order.
    for (Orkfc_Kind k : {Orkfc_Kind::subProg, Orkfc_Kind::connector, Orkfc_Kind::converge, Orkfc_Kind::link,
                         Orkfc_Kind::comment}) {
        for (Orkfc_CItem* i : items_) {
            if (!i->Is(k)) continue;
            write(i, false);
            if (file) host_->ShowProgress(++progress, total);
        }
    }
}

void Orkfc_CDoc::WriteChart(Orkfc_CFile& f) {
    host_->ShowStatusText("Saving items...");
    host_->ShowProgress(0, int32_t(items_.size()));
    f.WriteLine("PROGRAM  " + pouName_);
    f.WriteNewLines(1);
    f.WriteInfoHeader("FC");
    f.WriteNewLines(1);
    // The file is passed twice, as the text output and as the sign that the file format is wanted.
    WriteItems(f, &f, nullptr);
    f.WriteLine("#end_info");
    f.WriteNewLines(2);
    f.WriteLine("END_PROGRAM");
    host_->ShowStatusText("");
    host_->ShowProgress(-1, -1);
    // Reached when the writes have gone through without an exception, but before the file is
    // closed. SaveToFile sets the flag again if closing or renaming fails.
    SetModifiedFlag(false);
}

void Orkfc_CDoc::WriteSnapshot(Orkfc_CMemFile& f) { WriteItems(f, nullptr, &f); }

std::string Orkfc_CDoc::CopyText(const std::vector<Orkfc_CItem*>& selection, bool cut) const {
    Orkfc_CMemFile f;
    f.WriteLine("Orkfc_COPY");
    if (cut) {
        // A cut writes the selection in the order given, so for links to be found when the text is
        // pasted, the caller has to list them after their ends.
        for (Orkfc_CItem* i : selection) i->WriteCopyText(f);
    } else {
        // A copy is grouped by kind with links behind the items they join. BEGIN and END belong to
        // none of these kinds and are left out.
        for (Orkfc_CItem* i : selection)
            if (IsCodeKind(i)) i->WriteCopyText(f);
        for (Orkfc_Kind k : {Orkfc_Kind::subProg, Orkfc_Kind::connector, Orkfc_Kind::converge, Orkfc_Kind::link,
                             Orkfc_Kind::comment})
            for (Orkfc_CItem* i : selection)
                if (i->Is(k)) i->WriteCopyText(f);
    }
    f.WriteLine("END_Orkfc_COPY");
    return f.Text();
}

// ---------------------------------------------------------------- reading

void Orkfc_CDoc::SetCounterFromItems() {
    // Starting at 0 keeps the counter from going negative when the document is empty or holds just
    // negative numbers.
    int32_t largest = 0;
    for (Orkfc_CItem* i : items_) largest = std::max(largest, i->Number());
    itemCounter_ = largest;
}

bool Orkfc_CDoc::ReadChart(Orkfc_CFile& f) {
    Orkfc_CReader reader(*this, &f, nullptr);
    std::string line;
    bool found = false;
    // Lines ahead of the PROGRAM line are skipped. The same reader then goes on with the records,
    // so nothing is read twice.
    while (reader.Next(line)) {
        if (line.rfind("PROGRAM ", 0) == 0) {
            std::string name = Orkfc_TextAfter(line, ' ');
            // The writer puts two blanks before the name.
            size_t p = name.find_first_not_of(' ');
            pouName_ = p == std::string::npos ? std::string() : name.substr(p);
            found = true;
            break;
        }
    }
    if (!found) {
        host_->MessageBox("Invalid file format");
        return false;
    }
    reader.ReadRecords();
    // A file with a PROGRAM line but no usable records opens as a default chart and counts as a
    // success.
    if (items_.empty()) {
        CreateDefaultChart(false);
        return true;
    }
    SetCounterFromItems();
    // Links go before the extent is computed, so that it is taken from the items that remain.
    RemoveDanglingLinks();
    UpdateExtent();
    return true;
}

void Orkfc_CDoc::ReadSnapshot(Orkfc_CMemFile& f) {
    // The text may have been read before, so reading restarts at its beginning. The map is emptied
    // because its pointers belong to an earlier read. Items already in the document are not
    // removed here.
    f.SeekToBegin();
    numberMap_.clear();
    Orkfc_CReader reader(*this, nullptr, &f);
    reader.ReadRecords();
    SetCounterFromItems();
    RemoveDanglingLinks();
    UpdateExtent();
}

bool Orkfc_CDoc::PasteText(Orkfc_CMemFile& f) {
    Orkfc_CReader reader(*this, nullptr, &f);
    std::string line;
    bool found = false;
    // Reads from the stream's present position, without rewinding. Text without the marker line
    // returns false before the document or its undo history is touched.
    while (reader.Next(line)) {
        if (line.rfind("Orkfc_COPY", 0) == 0) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    // Taken before the first pasted item is created, so that undo returns to the state without the
    // paste.
    PushUndoSnapshot();
    numberMap_.clear();
    // While set, items get fresh numbers and BEGIN and END records are skipped. It has to be
    // cleared again, or a later file or snapshot read would renumber its items too.
    pasting_ = true;
    reader.ReadRecords();
    pasting_ = false;
    RemoveDanglingLinks();
    UpdateExtent();
    SetModifiedFlag();
    return true;
}

bool Orkfc_CDoc::SaveToFile(const std::string& path, const char* key) {
    // Written beside the target and renamed over it, so a failed write
    // never leaves a cut-off source behind.
    const std::string temp = path + ".saving";
    bool ok = false;
    {
        // The inner scope destroys the stream before the rename or removal below, so the temporary
        // file is no longer held open by it, even after an exception.
        Orkfc_CFile f;
        if (f.Open(temp, qzc::CFile::modeCreate | qzc::CFile::modeWrite | qzc::CFile::typeText, nullptr, key)) {
            try {
                WriteChart(f);
                // Closed inside the try block so that an error while closing also counts as a
                // failed save and the target stays as it was.
                f.Close();
                ok = true;
            } catch (const qzc::CFileException&) {
                ok = false;
            }
        }
    }
    std::error_code ec;
    // This overload reports through ec instead of throwing, and replaces an existing target.
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
        // Reuses ec, which is why the outcome of the rename is tested before this call. The
        // modified flag is set again because WriteChart may already have cleared it.
        std::filesystem::remove(temp, ec);
        SetModifiedFlag(true);
        return false;
    }
    // A successful save also drops the undo and redo history; a failed one keeps it.
    ClearUndoRedo();
    return true;
}

bool Orkfc_CDoc::LoadFromFile(const std::string& path, const char* key) {
    Orkfc_CFile f;
    // A file that cannot be opened leaves the current document untouched. From here on the old
    // contents are gone, whatever the outcome of the read.
    if (!f.Open(path, qzc::CFile::modeRead | qzc::CFile::typeText, nullptr, key)) return false;
    DeleteContents();
    bool ok = false;
    try {
        ok = ReadChart(f);
        f.Close();
    } catch (const qzc::CFileException&) {
        ok = false;
    }
    // Records read before a failure are removed, so no partial chart stays in the document.
    if (!ok) DeleteContents();
    // The history belongs to the contents just replaced, so it is dropped after a failed read as
    // well.
    ClearUndoRedo();
    // A document just opened is as its file.
    SetModifiedFlag(false);
    return ok;
}
