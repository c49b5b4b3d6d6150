// Function blocks from the database: each block becomes a block symbol in
// the symbol table, a copy in the block table and the structure of one
// instance in the type table, with its parameters as inputs, outputs and
// locals.
#include "toolchain/dbinterface/DDI_SymbolBuilder.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"

#include "toolchain/sfc/Gsfc_ChartMembers.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

#include <optional>

using namespace gclb;
using plat::text::ToUpperAscii;

namespace {

using ddi_rows::kLanguageSfc;
// Compared with m_RefLocalization to decide whether a block's chart is read for its steps and
// transitions.
constexpr int32_t kLocalizationProject = 4;
// The value of m_RefParamInstance for a parameter of a plain type. With any other value
// m_RefDefType names a function block.
constexpr int32_t kVariableParameter = 1;
constexpr int32_t kResultRecursive = ddi_msg::RECURSIVE_INSTANCE;

// Directions 7 and 8 belong to none of these three groups. Such a parameter still becomes a field
// of the structure, but takes no place among the block's inputs, outputs or locals.
bool IsInput(int32_t direction) { return direction == 1 || direction == 2 || direction == 5; }
bool IsOutput(int32_t direction) { return direction == 3 || direction == 6; }
bool IsLocal(int32_t direction) { return direction == 4; }

// Access and data class of a block member (the block being declared is
// never the POU being compiled here).
uint32_t MemberAccess(int32_t direction) {
    if (direction == 3 || direction == 6 || direction == 8) return ACC_R;
    if (IsLocal(direction)) return ACC_F | DC_PARAM;
    return ACC_W;
}

// The rows of a block must stand together, and begin must be a valid index. With rows of blocks 5,
// 5 and 7 from one library, begin 0 gives 2 and begin 2 gives 3.
int32_t BlockEnd(const DDI_BlockRows& rows, size_t begin) {
    size_t end = begin + 1;
    while (end < rows.size() && rows[end]->m_lLibraryReference == rows[begin]->m_lLibraryReference &&
           rows[end]->m_FBRefPOUs == rows[begin]->m_FBRefPOUs)
        ++end;
    return static_cast<int32_t>(end);
}

// The source file named in the database interface's form (backslashes,
// names in any case) as it is on disk.
std::string SourceFile(const std::string& path) {
    const std::string native = plat::paths::ToNative(path);
    // When no file matches, the converted path is returned, so the caller gets a name to open in
    // either case.
    if (std::optional<std::string> found = plat::paths::FindNoCase(native)) return *found;
    return native;
}

// Takes the next number of the type table.
int32_t NextTypeNumber(cls_gclb0tsy& types) {
    // The number is taken at once, so symbols get rising numbers in the order they are made, even
    // though they enter the table only later.
    const int32_t n = types.GetNextNumber();
    types.SetNextNumber(n + 1);
    return n;
}

}  // namespace

// What one block declaration makes before it is added to the tables; all of
// it is deleted when a parameter type is missing.
struct DDI_CBlockMade {
    // All pointers start as null so that Abandon can run at any stage, as deleting null does
    // nothing.
    cls_gclb0smb* block = nullptr;
    cls_gclb0smb* copy = nullptr;
    cls_gclb0smb* structure = nullptr;
    // Tells whether the structure belongs to this declaration. One that was already in the type
    // table must be neither deleted, nor extended, nor added again.
    bool structureIsNew = false;
    // This list owns the members until they are added to the type table; the structure and the
    // block only point to them.
    std::vector<cls_gclb0smb*> members;  // type table
    std::vector<cls_gclb0smb*> twins;    // block table
    // Each count is also the next free index of its list. The copy has its own count of locals
    // because it receives only the SFC token data and local block instances, not plain local
    // variables.
    int32_t inputs = 0, outputs = 0, locals = 0, fields = 0, copyLocals = 0;

    // May be called only before anything is added to the tables, which afterwards hold these same
    // pointers.
    void Abandon() {
        for (cls_gclb0smb* s : members) delete s;
        for (cls_gclb0smb* s : twins) delete s;
        if (structureIsNew) delete structure;
        delete block;
        delete copy;
    }
};

// On return rows holds just the blocks that lacked a parameter type, so a later call can build
// them once the blocks they use exist. On a non-zero status rows is left as it was passed in;
// blocks finished before the failure stay in the tables and would be skipped by name in another
// call.
int32_t DDI_CBlockBuilder::AddFunctionBlocks(DDI_BlockRows& rows) {
    cls_gclb0smb* token = m_types.FindByName("_SFC_TOKEN_INFO");
    cls_gclb0smb* typva = m_types.FindByName("__TYPVA");
    DDI_BlockRows left;
    for (size_t begin = 0; begin < rows.size();) {
        const size_t end = static_cast<size_t>(BlockEnd(rows, begin));
        const Ruk_CFBAndParameter& head = *rows[begin];
        const std::string name = ToUpperAscii(head.m_POUsName);
        // A block already declared is dropped from rows and is not handed back as left over.
        if (m_symbols.FindByName(name)) {
            begin = end;
            continue;
        }
        DDI_CBlockMade made;
        const uint32_t origin = OriginOf(head.m_RefLocalization, name);
        // Library and project blocks are marked STO_G in all three tables and standard blocks in
        // none. A block of another origin is marked in the block and type tables but not in the
        // symbol table.
        const uint32_t storage = origin == ORG_LIB || origin == ORG_PRJ ? STO_G : 0;
        const uint32_t tableStorage = origin == ORG_STD ? 0 : STO_G;
        const bool sfc = head.m_RefLanguage == kLanguageSfc;

        made.block = m_symbols.NewSymbol(OBJ_B);
        made.block->SetCode(OBJ_B | origin | storage | GEN_T);
        made.block->put_text(name);
        made.copy = m_blocks.NewSymbol(OBJ_B);
        made.copy->SetCode(OBJ_B | origin | tableStorage | GEN_T);
        made.copy->put_text(name);
        for (cls_gclb0smb* b : {made.block, made.copy}) {
            if (origin == ORG_STD) b->SetValueC(head.m_IdentifierNb);
            if (head.m_InitInstance == 1) b->SetValueF(1);
            if (sfc) b->SetIndex(head.m_SFCFactor);
        }
        if (head.m_Is1499) made.block->SetValueG(1);
        if (head.m_Is1499 && sfc) made.copy->SetValueG(1);
        if (sfc) made.block->SetType(head.m_RefFather != 0 ? T_CHILD : T_FATHER);

        made.structure = m_types.FindByName(name);
        // A name already in the type table is reported, yet the block is still built on the
        // structure found there. That structure keeps its fields, which is why structureIsNew is
        // tested before each change to it.
        if (made.structure) {
            m_ddi.ReportErrorText(ddi_msg::DUPLICATE_NAME, name);
        } else {
            made.structureIsNew = true;
            made.structure = m_types.NewSymbol(OBJ_S);
            made.structure->SetCode(OBJ_S | GEN_T | tableStorage);
            made.structure->put_text(name);
            made.structure->SetNumber(NextTypeNumber(m_types));
        }
        // Made before the parameters, so in an SFC block the token data is field 0 of the
        // structure and local 0 of both the block and its copy. Without the token type it is left
        // out.
        if (sfc && token) {
            cls_gclb0smb* data = m_types.NewSymbol(OBJ_V);
            data->SetCode(OBJ_V | STO_L | ACC_F | DC_PARAM);
            data->put_text(name + ".__SfcTokenData");
            data->SetNumber(NextTypeNumber(m_types));
            data->SetTypeSymbol(token);
            data->ComputeSize();
            made.members.push_back(data);
            if (made.structureIsNew) made.structure->AddField(made.fields++, data);
            made.block->SetLocal(made.locals++, data);
            made.copy->SetLocal(made.copyLocals++, data);
        }

        bool missing = false;
        int32_t status = 0;
        // Stays null for a parameter that was left out, so that its further dimension rows are
        // passed over too.
        cls_gclb0smb* member = nullptr;  // the last member made
        int32_t lastParameter = 0;
        for (size_t i = begin; i < end && !missing && status == 0; ++i) {
            const Ruk_CFBAndParameter& row = *rows[i];
            if (row.m_RefParameter == 0) continue;
            // Each further row of a parameter carries one more dimension. Parameter 12 with rows
            // 1..3 and 0..4 is made as an array 1..3 by the first row and gets 0..4 from the
            // second. The rows of a parameter must therefore follow each other.
            if (row.m_RefParameter == lastParameter) {
                if (member && member->GetObject() == OBJ_A &&
                    !AddDimension({member}, member->GetName(), row.m_Start, row.m_End, row.m_StringSize))
                    status = ddi_msg::LOAD_FAILED;
                continue;
            }
            lastParameter = row.m_RefParameter;
            member = nullptr;
            // A direction none of the eight is named and its parameter (with
            // its dimension rows) left out, as a function's is.
            if (row.m_RefParDirection < 1 || row.m_RefParDirection > 8) {
                m_ddi.ReportErrorValues(ddi_msg::BAD_DIRECTION,
                                        {std::to_string(row.m_RefParDirection), ToUpperAscii(row.m_ParamName)});
                continue;
            }
            // An array of instances is an array of the block's layout: each
            // element is an instance's data.
            const bool ofBlock = row.m_RefParamInstance != kVariableParameter;
            // Bounds of 0 and 0 mean no array; one non-zero bound is enough to make one.
            const bool isArray = row.m_Start != 0 || row.m_End != 0;
            const bool instance = ofBlock && !isArray;
            const uint32_t kind = instance ? OBJ_O : isArray ? OBJ_A : OBJ_V;
            // A parameter without a library of its own takes its type from the block's library.
            const int32_t library = row.m_RefLibrary != 0 ? row.m_RefLibrary : row.m_lLibraryReference;
            cls_gclb0smb* type = nullptr;
            cls_gclb0smb* blockType = nullptr;
            if (ofBlock) {
                type = FindBlockSymbol(row.m_RefDefType, library, m_types);
                blockType = type ? m_symbols.FindByName(type->GetName()) : nullptr;
                // The structure alone is not enough: an instance copies its parameter lists from
                // the block symbol. If that is not there yet, the whole block waits for a later
                // call.
                if (!blockType) type = nullptr;
            } else {
                const int32_t typeRef = m_ddi.MapByteTypes(row.m_RefDefType, library);
                m_ddi.NoteTypeUse(typeRef, library);
                type = m_types.GetAt(m_ddi.GetCompilerTypeRef(typeRef, library));
            }
            if (!type) {
                missing = true;
                break;
            }
            const std::string memberName = name + "." + ToUpperAscii(row.m_ParamName);
            // A member name already in the type table is skipped. As member is null here, any more
            // dimension rows of this parameter are skipped with it.
            if (m_types.FindByName(memberName)) continue;
            const int32_t direction = row.m_RefParDirection;
            member = m_types.NewSymbol(kind);
            member->SetCode(kind | storage | (instance ? 0 : type->GetType()) | MemberAccess(direction));
            member->put_text(memberName);
            member->SetNumber(NextTypeNumber(m_types));
            member->SetTypeSymbol(type);
            if (row.m_StringSize > 0) member->SetLength(row.m_StringSize);
            // The declared initial value, which every instance starts with.
            if (!instance && !row.m_InitValue.empty()) member->put_valeur(row.m_InitValue);
            // An instance does not get parameter symbols of its own but points to those of its
            // block. This relies on the block's counts and size being final, which holds because a
            // block enters the symbol table only after they are set.
            if (instance) {
                member->SetBlockType(blockType);
                member->SetInputCount(blockType->GetInputCount());
                member->SetOutputCount(blockType->GetOutputCount());
                member->SetLocalCount(blockType->GetLocalCount());
                for (int32_t k = 0; k < blockType->GetInputCount(); ++k) member->SetInput(k, blockType->GetInput(k));
                for (int32_t k = 0; k < blockType->GetOutputCount(); ++k)
                    member->SetOutput(k, blockType->GetOutput(k));
                for (int32_t k = 0; k < blockType->GetLocalCount(); ++k) member->SetLocal(k, blockType->GetLocal(k));
                member->SetSize(blockType->GetSize());
            } else {
                member->ComputeSize();
            }
            made.members.push_back(member);
            if (isArray &&
                !AddDimension({member}, memberName, row.m_Start, row.m_End, row.m_StringSize))
                status = ddi_msg::LOAD_FAILED;
            if (made.structureIsNew) made.structure->AddField(made.fields++, member);
            if (IsInput(direction)) made.block->SetInput(made.inputs++, member);
            if (IsOutput(direction)) made.block->SetOutput(made.outputs++, member);
            if (IsLocal(direction)) made.block->SetLocal(made.locals++, member);
            // Only local instances get a twin for the block table. Plain locals, inputs and
            // outputs are not repeated there.
            if (instance && IsLocal(direction)) {
                cls_gclb0smb* twin = m_blocks.NewSymbol(OBJ_O);
                twin->SetCode(member->GetCode());
                twin->put_text(memberName);
                twin->SetNumber(member->GetNumber());
                twin->SetBlockType(blockType);
                made.twins.push_back(twin);
                made.copy->SetLocal(made.copyLocals++, twin);
                if (origin == ORG_LIB || origin == ORG_PRJ) {
                    // The marks travel upwards. If X holds Y and Y holds a block of origin ORG_C,
                    // Y gets value A when it is built, and X gets it from Y. This works because Y
                    // must be in the symbol table before X can be built.
                    if (blockType->GetOrigin() == ORG_C || blockType->GetValueA())
                        made.block->SetValueA(1);
                    else if (blockType->HasIndex() || blockType->GetValueB())
                        made.block->SetValueB(1);
                }
            }
            // For example, block P has the child C, and C declares an instance of P. The entry of
            // P lists C among its children, so each instance of P would contain itself without
            // end. The error ends the whole run.
            if (instance && head.m_RefFather != 0 && m_ddi.m_pPouEntries) {
                // A child block holding an instance of a block that holds it.
                for (const auto& entry : *m_ddi.m_pPouEntries)
                    if (entry->m_strName == blockType->GetName()) {
                        for (const DDI_CPouEntry* child : entry->m_children)
                            if (child->m_strName == name) {
                                m_ddi.ReportErrorValues(ddi_msg::RECURSIVE_INSTANCE,
                                                        {name, blockType->GetName(), ""});
                                status = kResultRecursive;
                            }
                        break;
                    }
            }
        }
        // A missing type sets only this block aside, while a status ends the run. In both cases
        // nothing of this block has reached a table yet, so all of it can be deleted.
        if (missing || status != 0) {
            made.Abandon();
            if (status != 0) return status;
            left.insert(left.end(), rows.begin() + static_cast<std::ptrdiff_t>(begin),
                        rows.begin() + static_cast<std::ptrdiff_t>(end));
            begin = end;
            continue;
        }
        // Array members get their descriptors; the structure, the block,
        // its copy and "__" + name go into their tables.
        for (cls_gclb0smb* m : made.members)
            if (m->GetObject() == OBJ_A) MakeDescriptor("__" + m->GetName(), *m, {m});
        if (made.structureIsNew) {
            made.structure->SetFieldCount(made.fields);
            // The size must be known before the block and its "__" symbol copy it below. A
            // structure without fields is not computed.
            if (made.fields > 0) made.structure->ComputeSize();
            m_types.Add(made.structure);
        }
        for (cls_gclb0smb* m : made.members) m_types.Add(m);
        // The copy gets the numbers of inputs and outputs, but not the symbols themselves; only
        // its locals are filled in.
        for (cls_gclb0smb* b : {made.block, made.copy}) {
            b->SetInputCount(made.inputs);
            b->SetOutputCount(made.outputs);
        }
        made.block->SetLocalCount(made.locals);
        made.copy->SetLocalCount(made.copyLocals);
        // The number is the table's count just before the symbol is added, so setting the number
        // and adding must stay together, here and for the three other symbols numbered this way.
        made.block->SetNumber(m_symbols.GetCount());
        made.block->SetSize(made.structure->GetSize());
        made.block->SetTypeSymbol(made.structure);
        m_symbols.Add(made.block);
        cls_gclb0smb* self = m_symbols.NewSymbol(OBJ_V);
        self->SetCode(OBJ_V | storage | ACC_R | DC_PARAM);
        self->put_text("__" + name);
        self->SetNumber(m_symbols.GetCount());
        self->SetTypeSymbol(made.structure);
        self->SetPointed(typva);
        self->SetSize(made.structure->GetSize());
        m_symbols.Add(self);
        made.copy->SetNumber(m_blocks.GetCount());
        made.copy->SetTypeSymbol(made.structure);
        m_blocks.Add(made.copy);
        for (cls_gclb0smb* t : made.twins) {
            // Replaces the type table number the twin was made with by its place in the block
            // table. The copy points to the same twin and so sees the new number.
            t->SetNumber(m_blocks.GetCount());
            m_blocks.Add(t);
        }
        // An SFC block of a project (its own or a library's) has its steps
        // and transitions as members, read from its chart; a block whose
        // chart cannot be read or checked keeps its parameters only, and
        // its compile reports the chart.
        if (sfc && head.m_RefLocalization == kLocalizationProject && m_b.pou == 0 && made.structureIsNew) {
            std::string path;
            int32_t why = 0;
            if (m_ddi.GetPouSourcePath(head.m_lLibraryReference, name, path))
                GSFC_DeclareLibrarySfcBlock(SourceFile(path), name, m_symbols, m_types, why);
        }
        begin = end;
    }
    // Reached only when no block failed with a status; the caller's rows become the blocks set
    // aside.
    rows.swap(left);
    return 0;
}
