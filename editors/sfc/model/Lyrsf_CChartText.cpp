#include "editors/sfc/model/Lyrsf_CChartText.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CDivConv.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "editors/sfc/model/Lyrsf_CTextHelpers.h"
#include "editors/sfc/model/Lyrsf_Ostream.h"
#include "shared/editor/Lyrsf_Filter.h"
#include "shared/editor/Lyrsf_StrScan.h"
#include "shared/poutext/DSI_ReadText.h"

namespace {

const char kLayoutTransition[] = "__GT0";
const char kJoinedInCircle[] = "graphic blocks of the chart are joined in a circle";

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Coordinates of a text are held to a million either way, so that the
// connection points and extents computed from them cannot overflow.
int32_t HeldCoordinate(long value) {
    constexpr long kLimit = 1000000;
    return int32_t(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
}

// The values of a scanned line as numbers.
std::vector<int32_t> Numbers(const CStringList& words) {
    std::vector<int32_t> values;
    for (const std::string& w : words)
        if (!w.empty()) values.push_back(HeldCoordinate(std::strtol(w.c_str(), nullptr, 10)));
    return values;
}

std::string RvlWithIdMax(const std::string& code, const std::string& idMax) {
    return "#info= RVL\r\n" + code + "#end_info \r\n#info= ID_MAX\r\n" + idMax + "#end_info \r\n";
}

// A context without a view for reading: only coinciding points connect.
// Steps and transitions are found by their connection points through an
// index, so that reading the links stays linear in the size of the chart.
struct ReadingContext {
    explicit ReadingContext(Lyrsf_CEltList& elements) {
        context.SetElementList(&elements);
        context.SetSnapRadius(1);
        for (Lyrsf_CElt* e : elements) {
            const int32_t kind = e->GetKind();
            if (kind != Lyrsf_CElt::KIND_STEP && kind != Lyrsf_CElt::KIND_TRANSITION) continue;
            const auto* box = static_cast<Lyrsf_CBoxElt*>(e);
            outputs[Key(kind, box->OutputPoint())].push_back(e);
            inputs[Key(kind, box->InputPoint())].push_back(e);
        }
    }
    static uint64_t Key(int32_t kind, Lyrsf_Point p) {
        return (uint64_t(uint32_t(kind)) << 58) ^ (uint64_t(uint32_t(p.x)) << 29) ^ uint64_t(uint32_t(p.y));
    }
    // The elements of a kind whose point is there; null for other kinds,
    // which are searched in the whole chart.
    const Lyrsf_CEltList* At(const std::unordered_map<uint64_t, Lyrsf_CEltList>& index, int32_t kind,
                             Lyrsf_Point p) const {
        if (kind != Lyrsf_CElt::KIND_STEP && kind != Lyrsf_CElt::KIND_TRANSITION) return nullptr;
        const auto it = index.find(Key(kind, p));
        return it == index.end() ? &none : &it->second;
    }
    Lyrsf_CCtx context;
    std::unordered_map<uint64_t, Lyrsf_CEltList> outputs;
    std::unordered_map<uint64_t, Lyrsf_CEltList> inputs;
    const Lyrsf_CEltList none;
};

const ReadingContext* g_pReading = nullptr;

std::string IdBlock(const std::string& idMax) {
    return "#info= ID_MAX\r\n" + lyrsf::CrLf(idMax) + "#end_info\r\n";
}

// The blocks of a step or transition record whose word is neither a
// language nor one of the editor's own ("COMMENT", "ID_MAX"), by the name of
// the action or transition that holds them. A step holds an action's blocks
// once for each of its associations; one copy is kept.
class KeptBlocks {
public:
    explicit KeptBlocks(const DSI_CSfcRecord& record) {
        for (const DSI_CCodeRef& info : record.GetTextRecords()) {
            const std::string& word = info.GetLanguageWord();
            if (word == "COMMENT" || word == "ID_MAX") continue;
            if (info.GetOwnerKind() == DSI_SFC_STEP) m_own.push_back(&info);
            else m_blocks[info.GetOwnerName()].push_back(&info);
        }
        std::unordered_map<std::string, size_t> uses;
        if (const DSI_CAssocList* associations = record.GetAssociations())
            for (const DSI_CActionAssoc& association : *associations) ++uses[association.GetActionName()];
        for (auto& [name, blocks] : m_blocks) {
            const auto it = uses.find(name);
            if (it != uses.end() && it->second > 1) blocks.resize(blocks.size() / it->second);
        }
        for (const DSI_CCodeRef& info : record.GetTextRecords())
            if (info.GetLanguageWord() == "COMMENT") m_comments.emplace(info.GetOwnerName(), &info);
    }
    const DSI_CCodeRef* First(const std::string& name) const {
        const auto it = m_blocks.find(name);
        return it == m_blocks.end() || it->second.empty() ? nullptr : it->second.front();
    }
    // The blocks of `name` from the `from`th on, as they stood in the text.
    std::string Text(const std::string& name, size_t from) const {
        const auto it = m_blocks.find(name);
        return it == m_blocks.end() ? std::string() : Joined(it->second, from);
    }
    // The blocks of a step's own text.
    std::string OwnText() const { return Joined(m_own, 0); }
    // The name cell of an action: its comment block when it has one.
    std::string NameCell(const std::string& name) const {
        const auto it = m_comments.find(name);
        if (it == m_comments.end() || Lyrsf_CFilter::GetLeadingName(it->second->GetText()) != name) return name;
        return FirstLine(it->second->GetText());
    }

private:
    static std::string Joined(const std::vector<const DSI_CCodeRef*>& blocks, size_t from) {
        std::string text;
        for (size_t i = from; i < blocks.size(); ++i)
            text += "#info= " + blocks[i]->GetLanguageWord() + "\r\n" + lyrsf::CrLf(blocks[i]->GetText()) + "#end_info\r\n";
        return text;
    }
    std::vector<const DSI_CCodeRef*> m_own;
    std::unordered_map<std::string, std::vector<const DSI_CCodeRef*>> m_blocks;
    std::unordered_map<std::string, const DSI_CCodeRef*> m_comments;
};

}  // namespace

std::vector<Lyrsf_Point> Lyrsf_ReadCoords(const std::string& block);

// ------------------------------------------------------------------ writing

void Lyrsf_CChartText::WriteText(CLyrsfCOstream& stream, const Lyrsf_CEltList& elements,
                                 const std::string& pouName, int32_t functionBlock) {
    Lyrsf_CStringList childNames;
    Lyrsf_CStringList actionNames;
    const Lyrsf_CListIndex written(elements);
    stream.Write(functionBlock ? "FUNCTION_BLOCK " : "PROGRAM ").Write(pouName).Write("\r\n");
    if (elements.empty()) {
        stream.Write(
            "TRANSITION\r\n__GT0\r\nFROM\r\nTO S1:\r\nEND_TRANSITION\r\nINITIAL_STEP S1 :\r\n\r\n"
            "#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\n");
    } else {
        stream.Write("TRANSITION \r\n__GT0\r\nFROM \r\nTO ");
        // The elements sorted by kind in one pass (each in its list order),
        // so that every later pass reads only the elements it writes: a
        // large chart is not walked whole once per pass.
        Lyrsf_CEltList steps, boxes, links, others;
        for (Lyrsf_CElt* e : elements) {
            const int32_t kind = e->GetKind();
            if (kind == Lyrsf_CElt::KIND_STEP) steps.push_back(e);
            if (kind == Lyrsf_CElt::KIND_STEP || kind == Lyrsf_CElt::KIND_TRANSITION)
                boxes.push_back(e);
            else if (kind == Lyrsf_CElt::KIND_LINK)
                links.push_back(e);
            else
                others.push_back(e);
        }
        std::vector<std::string> initial;
        for (Lyrsf_CElt* e : steps)
            if (e->GetType() == 1) initial.push_back(e->GetName());
        if (initial.size() == 1) {
            stream.Write(initial.front());
        } else if (initial.size() > 1) {
            std::string names;
            for (size_t i = 0; i < initial.size(); ++i) names += (i ? " , " : "") + initial[i];
            stream.Write("( " + names + " ) ");
        }
        stream.Write(":\r\n");
        for (Lyrsf_CElt* e : others) e->WriteInfo(elements, stream, childNames, actionNames);
        for (Lyrsf_CElt* e : links) e->WriteInfo(elements, stream, childNames, actionNames);
        stream.Write("END_TRANSITION\r\n");
        for (Lyrsf_CElt* e : steps)
            static_cast<Lyrsf_CStep*>(e)->CollectOwnActionNames(actionNames);
        for (Lyrsf_CElt* e : boxes) e->WriteInfo(elements, stream, childNames, actionNames);
    }
    stream.Write(functionBlock ? "END_FUNCTION_BLOCK \r\n" : "END_PROGRAM \r\n");
}

std::string Lyrsf_CChartText::WriteString(const Lyrsf_CEltList& elements, const std::string& pouName,
                                          int32_t functionBlock) {
    std::string text;
    // About what a step, a transition or a link writes: a large chart's
    // text is then not copied again and again as it grows.
    text.reserve(elements.size() * 128);
    CLyrsfStringOstream stream(&text);
    WriteText(stream, elements, pouName, functionBlock);
    return text;
}

// ------------------------------------------------------------------ reading

int Lyrsf_CChartText::ReadText(const std::string& path, const char* password,
                               Lyrsf_CEltList& elements, Lyrsf_ICtxHost* host,
                               DSI_IMessageSink* sink, Pou* pou) {
    Lyrsf_ICtxHost none;
    Lyrsf_ICtxHost& h = host ? *host : none;
    const char* key = password ? password : "";
    auto pass = std::make_unique<DSI_CCreateList>();
    {
        QzC_CCryptFile file;
        if (file.Open(path, qzc::CFile::modeRead, nullptr, key, 0) != 1) {
            h.ShowMessage(kCouldNotOpen);
            return 0;
        }
        DSI_CLexicon lexicon;
        int32_t result = DSI_ReadPouText(file, lexicon, *pass, sink, DSI_MAX_TOKENS_EDITOR, true);
        file.Close();
        if (result == DSI_READ_REFUSED) {
            // The refusal is reported; what can be read is read all the same.
            QzC_CCryptFile again;
            if (again.Open(path, qzc::CFile::modeRead, nullptr, key, 0) != 1) return 1;
            pass = std::make_unique<DSI_CCreateList>();
            DSI_ReadPouText(again, lexicon, *pass, nullptr, DSI_MAX_TOKENS_EDITOR, false);
            again.Close();
        }
    }
    const auto& records = pass->GetElementList();
    const DSI_CPouHeader* header = pass->GetHeader();
    if (!header || records.empty()) return 1;
    const int32_t functionBlock = header->GetKind() == DSI_POU_FUNCTION_BLOCK ? 1 : 0;
    if (pou) {
        pou->name = header->GetName();
        pou->functionBlock = functionBlock;
        pou->isSfc = header->GetLanguage() == DSI_LANGUAGE_SFC ? 1 : 0;
    }
    if (header->GetLanguage() != DSI_LANGUAGE_SFC) return 1;
    const size_t before = elements.size();

    // The layout transition is read after every step and transition: its
    // links find their ends by kind and position.
    const DSI_CSfcRecord* layout = nullptr;
    for (size_t i = 1; i < records.size(); ++i) {
        const auto* record = dynamic_cast<const DSI_CSfcRecord*>(records[i].get());
        if (!record) {
            h.Beep();
            continue;
        }
        if (record->GetKind() == DSI_SFC_STEP) {
            ReadStep(*record, functionBlock, elements);
        } else if (record->GetKind() == DSI_SFC_TRANSITION) {
            if (record->GetName() == kLayoutTransition && !layout) layout = record;
            else ReadTransition(*record, elements, host);
        }
    }
    if (layout) ReadTransition(*layout, elements, host);
    // Graphic blocks joined in a circle without a step or transition make a
    // chart that has no text: it is refused, and nothing of it is kept.
    const Lyrsf_CEltList read(elements.begin() + std::ptrdiff_t(before), elements.end());
    if (Lyrsf_CElt::NamesGoRound(read)) {
        for (Lyrsf_CElt* e : read) delete e;
        elements.resize(before);
        h.ShowMessage(kJoinedInCircle);
        return 0;
    }
    return 1;
}

int Lyrsf_CChartText::ReadString(const std::string& text, Lyrsf_CEltList& elements,
                                 Lyrsf_ICtxHost* host, DSI_IMessageSink* sink, Pou* pou) {
    const std::string path = QzC_GetTempFileName();
    if (path.empty()) return 0;
    int result = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (std::fclose(f) == 0 && written) result = ReadText(path, "", elements, host, sink, pou);
    }
    std::remove(path.c_str());
    return result;
}

void Lyrsf_CChartText::ReadStep(const DSI_CSfcRecord& record, int32_t functionBlock,
                                Lyrsf_CEltList& elements) {
    auto step = std::make_unique<Lyrsf_CStep>(functionBlock);
    if (record.IsInitial()) step->SetType(1);
    step->SetName(record.GetName());
    step->SetPosition(HeldCoordinate(record.GetX()), HeldCoordinate(record.GetY()));
    Lyrsf_CParamStep& grid = step->GetParam();
    const auto& codes = record.GetCodeRecords();
    const KeptBlocks kept(record);
    step->SetKeptBlocks(kept.OwnText());
    std::unordered_set<std::string> coded;
    for (const DSI_CSfcCode& action : codes) coded.insert(action.GetActionName());
    // The blocks kept of an action go with its first block of the step.
    std::unordered_set<std::string> placed;
    const auto keep = [&](const std::string& name, size_t from) {
        if (!placed.insert(name).second) return;
        grid.CellAt(2 * grid.GetBlockCount() - 1, grid.GetLanguageColumn()).keptBlocks = kept.Text(name, from);
    };
    const auto add = [&](const DSI_CSfcCode& action) {
        const std::string& name = action.GetActionName();
        std::string nameCell = name;
        std::string idMax;
        for (const DSI_CCodeRef& info : record.GetTextRecords()) {
            if (info.GetOwnerName() != name) continue;
            if (info.GetLanguageWord() == "COMMENT" &&
                Lyrsf_CFilter::GetLeadingName(info.GetText()) == name)
                nameCell = FirstLine(info.GetText());
            else if (info.GetLanguageWord() == "ID_MAX")
                idMax = info.GetText();
        }
        std::string code = lyrsf::CrLf(action.GetCode());
        // The program ends with one line end, as a condition's does: a second
        // one would come back as an empty line of the program, one more at
        // every save.
        if (!idMax.empty() && action.GetLanguage() == DSI_LANGUAGE_RVL)
            code = RvlWithIdMax(lyrsf::WithLineEnd(code), lyrsf::CrLf(idMax));
        step->AddActionRow(nameCell, action.GetLanguage(), code, action.GetQualifier());
        if (!idMax.empty() && action.GetLanguage() == DSI_LANGUAGE_LD)
            grid.CellAt(2 * grid.GetBlockCount() - 1, grid.GetLanguageColumn()).diagramIds = IdBlock(idMax);
    };
    // The code records come in the order of the associations; an action
    // that holds only blocks of words not known has none, and is put in its
    // place from its first such block.
    size_t next = 0;
    if (const DSI_CAssocList* associations = record.GetAssociations()) {
        for (const DSI_CActionAssoc& association : *associations) {
            const std::string& name = association.GetActionName();
            if (next < codes.size() && codes[next].GetActionName() == name) {
                while (next < codes.size() && codes[next].GetActionName() == name) add(codes[next++]);
                keep(name, 0);
                continue;
            }
            const DSI_CCodeRef* first = kept.First(name);
            if (coded.count(name) || !first || placed.count(name)) continue;
            grid.AddBlock(kept.NameCell(name), first->GetLanguageWord(), lyrsf::CrLf(first->GetText()),
                          association.GetQualifier());
            keep(name, 1);
        }
    }
    while (next < codes.size()) {
        const std::string& name = codes[next].GetActionName();
        add(codes[next++]);
        keep(name, 0);
    }
    elements.push_back(step.release());
}

void Lyrsf_CChartText::ReadTransition(const DSI_CSfcRecord& record, Lyrsf_CEltList& elements,
                                      Lyrsf_ICtxHost* host) {
    if (record.GetName() == kLayoutTransition) {
        ReadingContext reading(elements);
        g_pReading = &reading;
        Lyrsf_CCtx& ctx = reading.context;
        for (const DSI_CCodeRef& info : record.GetTextRecords()) {
            const std::string& word = info.GetLanguageWord();
            const std::string& block = info.GetText();
            if (word == "JUMP") ReadLinkInfo(block, 1, elements, ctx);
            else if (word == "LINK") ReadLinkInfo(block, 0, elements, ctx);
            else if (word == "ANDCONV") ReadConvergenceInfo(block, 1, 0, elements, ctx);
            else if (word == "ORCONV") ReadConvergenceInfo(block, 0, 0, elements, ctx);
            else if (word == "ORCONVCONNECT") ReadConvergenceInfo(block, 0, 1, elements, ctx);
            else if (word == "ANDDIV") ReadDivergenceInfo(block, 1, elements, ctx);
            else if (word == "ORDIV") ReadDivergenceInfo(block, 0, elements, ctx);
            else if (host) host->ShowMessage("ELT NOT IMPLENTED YET");
        }
        g_pReading = nullptr;
        return;
    }
    auto transition = std::make_unique<Lyrsf_CTrs>();
    transition->SetName(record.GetName());
    transition->SetPosition(HeldCoordinate(record.GetX()), HeldCoordinate(record.GetY()));
    std::string comment;
    std::string idMax;
    for (const DSI_CCodeRef& info : record.GetTextRecords()) {
        if (info.GetLanguageWord() == "COMMENT") comment = FirstLine(info.GetText());
        else if (info.GetLanguageWord() == "ID_MAX") idMax = info.GetText();
    }
    Lyrsf_CParam& grid = transition->GetParam();
    for (const DSI_CSfcCode& condition : record.GetCodeRecords()) {
        std::string code = condition.GetCode();
        if (!idMax.empty() && condition.GetLanguage() == DSI_LANGUAGE_RVL)
            code = RvlWithIdMax(lyrsf::WithLineEnd(code), lyrsf::CrLf(idMax));
        transition->AddCodeRow(record.GetName() + comment, condition.GetLanguage(), code);
        if (!idMax.empty() && condition.GetLanguage() == DSI_LANGUAGE_LD)
            grid.CellAt(2 * grid.GetBlockCount() - 1, grid.GetLanguageColumn()).diagramIds = IdBlock(idMax);
    }
    // A condition of a word not known is shown with its word, and kept.
    const KeptBlocks kept(record);
    const DSI_CCodeRef* first = kept.First(record.GetName());
    size_t from = 0;
    if (record.GetCodeRecords().empty() && first) {
        grid.AddBlock(record.GetName() + comment, first->GetLanguageWord(), first->GetText(), "");
        from = 1;
    }
    // A transition without condition keeps its comment all the same.
    if (grid.GetBlockCount() == 0 && !comment.empty())
        transition->AddCodeRow(record.GetName() + comment, DSI_LANGUAGE_ST, "");
    if (grid.GetBlockCount() > 0)
        grid.CellAt(1, grid.GetLanguageColumn()).keptBlocks = kept.Text(record.GetName(), from);
    elements.push_back(transition.release());
}

void Lyrsf_CChartText::ReadLinkInfo(const std::string& block, int32_t jump, Lyrsf_CEltList& elements,
                                    Lyrsf_CCtx& context) {
    auto* link = new Lyrsf_CLnk();
    link->SetType(jump ? Lyrsf_CLnk::TYPE_JUMP : Lyrsf_CLnk::TYPE_LINK);
    elements.push_back(link);
    Lyrsf_CStrScan scan;
    scan.SetText(block);
    for (;;) {
        CStringList words;
        const int kind = scan.ScanLine(words);
        if (kind == Lyrsf_CStrScan::LINE_NONE) break;
        const std::vector<int32_t> values = Numbers(words);
        if (kind == Lyrsf_CStrScan::LINE_COORD) {
            for (size_t i = 0; i + 1 < values.size(); i += 2) link->AppendPoint({values[i], values[i + 1]});
        } else if (kind == Lyrsf_CStrScan::LINE_FROM && !values.empty()) {
            const Lyrsf_CEltList* candidates =
                g_pReading && !link->GetPoints().empty()
                    ? g_pReading->At(g_pReading->outputs, values.front(), link->GetPoints().front())
                    : nullptr;
            link->AttachStartAt(values.front(), context, candidates);
        } else if (kind == Lyrsf_CStrScan::LINE_TO && !values.empty()) {
            const Lyrsf_CEltList* candidates =
                g_pReading && !link->GetPoints().empty()
                    ? g_pReading->At(g_pReading->inputs, values.front(), link->GetPoints().back())
                    : nullptr;
            link->AttachEndAt(values.front(), context, candidates);
            if (jump) link->RemoveLastPoint();
        }
    }
}

// The "COORD=" pairs of a graphic block, in order.
std::vector<Lyrsf_Point> Lyrsf_ReadCoords(const std::string& block) {
    std::vector<Lyrsf_Point> coords;
    Lyrsf_CStrScan scan;
    scan.SetText(block);
    for (;;) {
        CStringList words;
        const int kind = scan.ScanLine(words);
        if (kind == Lyrsf_CStrScan::LINE_NONE) break;
        const std::vector<int32_t> values = Numbers(words);
        if (kind == Lyrsf_CStrScan::LINE_COORD && values.size() >= 2) coords.push_back({values[0], values[1]});
    }
    return coords;
}

void Lyrsf_CChartText::ReadConvergenceInfo(const std::string& block, int32_t andForm, int32_t connect,
                                           Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    auto* conv = new Lyrsf_CConv();
    elements.push_back(conv);
    conv->SetType(andForm ? Lyrsf_CBranchElt::TYPE_AND : Lyrsf_CBranchElt::TYPE_OR);
    conv->SetConnectForm(connect);
    const std::vector<Lyrsf_Point> coords = Lyrsf_ReadCoords(block);
    for (size_t i = 0; i < coords.size(); ++i) {
        if (i == 0) conv->ResetInputs(coords[i].x, coords[i].y);
        else conv->AppendInputPoint(coords[i].x, coords[i].y);
    }
    if (connect) conv->AutoConnect(elements, context);
}

void Lyrsf_CChartText::ReadDivergenceInfo(const std::string& block, int32_t andForm,
                                          Lyrsf_CEltList& elements, Lyrsf_CCtx&) {
    auto* div = new Lyrsf_CDiv();
    elements.push_back(div);
    div->SetType(andForm ? Lyrsf_CBranchElt::TYPE_AND : Lyrsf_CBranchElt::TYPE_OR);
    const std::vector<Lyrsf_Point> coords = Lyrsf_ReadCoords(block);
    for (size_t i = 0; i < coords.size(); ++i) {
        if (i == 0) div->ResetBranches(coords[i].x, coords[i].y);
        else div->AppendBranchPoint(coords[i].x, coords[i].y);
    }
}
