// POUs: one row of table "POUs" and one of the table of its kind
// ("Programs", "Functions", "Function blocks"); a function also has a return
// parameter named after it. Adds, updates and deletes keep those rows
// together, and the POU questions (existence on a target, allowed languages).
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::EndTransaction;

namespace {

using plat::text::EqualsNoCase;

// A kind of POU of its own, stored in the functions table like an ordinary function. Its return
// type is not defaulted, and its return parameter gets no short name or library.
constexpr int32_t kConversionFunction = 4;
// The direction that tells a function's return parameter from its other parameters.
constexpr int32_t kPouReturnDirection = 3;
// Return type of a new function that names none (DINT).
constexpr int32_t kPouDefaultReturnType = 3;
// The one return type that gets a size on its return parameter.
constexpr int32_t kStringType = 6;
constexpr int32_t kStringReturnSize = 255;

// The conversion references of the I/O channels that use `pou` are cleared
// (the conversion function is being replaced by one of another kind).
int ClearConversionInIOSymbols(Ruk_CDataServer& server, dao::Database& db, int32_t pou) {
    // Zero stands for no conversion. The update runs in the transaction of DsUpdateAPOU, which
    // turns a 0 from here into its own failure.
    try {
        db.Execute("UPDATE [I/O Symbols] SET [RefConvFunction] = 0 WHERE [RefConvFunction] = :POUs",
                   {{"POUs", pou}});
    } catch (const dao::Exception&) {
        Ruk_CDataServerInternal(server)._ShowMessage("Ruk_CDataServer::_UpdateConvInIOSymbols, DsPutIOSymbols");
        return 0;
    }
    return 1;
}

}  // namespace

// Gives every return parameter of function `pou` the name `name`.
static int RenameReturnParameters(Ruk_CDataServer& server, int32_t pou, const std::string& name) {
    Ruk_CObList parameters;
    server.DsGetParameterFromPOU(parameters, pou);
    int result = 1;
    for (auto* row : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        // Parameters of the other directions keep their names; only the return parameter follows
        // the function's.
        if (row->m_RefParDirection != kPouReturnDirection) continue;
        // Without a database, this object just carries the values; the server call below does the
        // writing.
        Ruk_CFbParam parameter(nullptr, "FB");
        ruk_ds::ToFbParam(*row, parameter);
        parameter.m_Name = name;
        // A failed parameter does not stop the loop, but it makes the whole result 0, so the
        // caller's transaction ends as a failure.
        if (!server.DsAddOrUpdateParameters(parameter)) result = 0;
    }
    return result;
}

// The stored row of `pou` into `stored`; false when there is none.
static bool ReadStoredPOU(Ruk_CDataServer& server, int32_t pou, Ruk_CTPOU& stored) {
    Ruk_CObList rows;
    server.DsGetAPOU(rows, pou);
    auto* row = rows.GetAt<Ruk_CTPOU>(0);
    if (!row) return false;
    // Copied out, as the list that holds the row ends with this function.
    stored = *row;
    return true;
}

// Adds the kind row of new POU `pou` (and, for a function, its return
// parameter unless `noReturnParameter`). 1 on success; otherwise `step`
// names the step that failed.
static int AddKindRows(Ruk_CDataServer& server, dao::Database* db, Ruk_CTPOU& pou, Ruk_CObject* kindRow,
                       bool withReturnParameter, int32_t returnParameterLibrary,
                       const std::string& returnParameterShortName, std::string& step) {
    // Expects pou.m_RefPOUs to hold the key of a POU row already written, since each kind row
    // refers to it. Every case sets `step` before it tries anything, so any early return leaves
    // the name of what failed.
    switch (pou.m_RefPOUtype) {
        case RUK_POU_PROGRAM: {
            step = "Ruk_CDataServer::DsAddPOUs AddProgram";
            auto* program = dynamic_cast<Ruk_CTPrograms*>(kindRow);
            // Also catches a null kindRow, for which dynamic_cast gives null, as it does for a row
            // of another kind.
            if (!program) return 0;
            program->m_RefPOUs = pou.m_RefPOUs;
            Ruk_CTPrograms rs(db, &server);
            return rs.AddProgram(db, *program) ? 1 : 0;
        }
        case RUK_POU_FUNCTION:
        case kConversionFunction: {
            step = "Ruk_CDataServer::DsAddPOUs AddFunction";
            auto* function = dynamic_cast<Ruk_CTFunctions*>(kindRow);
            if (!function) return 0;
            const bool conversion = pou.m_RefPOUtype == kConversionFunction;
            function->m_RefPOUs = pou.m_RefPOUs;
            // A type of 0 on an ordinary function becomes 3, and the return parameter below takes
            // over the same value. A conversion function keeps its 0.
            if (!conversion && function->m_RefDefType == 0) function->m_RefDefType = kPouDefaultReturnType;
            Ruk_CTFunctions rs(db, &server);
            if (!rs.AddFunction(db, *function)) return 0;
            // Reached when the caller asked for no return parameter, or when an existing POU
            // changes to this kind.
            if (!withReturnParameter) return 1;
            // The return parameter carries the function's name.
            Ruk_CFbParam parameter(nullptr, "FB");
            parameter.m_RefParameter = 0;
            parameter.m_RefPOUs = pou.m_RefPOUs;
            parameter.m_Name = pou.m_Name;
            if (!conversion) parameter.m_ShortName = returnParameterShortName;
            parameter.m_Order = 1;
            parameter.m_RefDefType = function->m_RefDefType;
            parameter.m_RefParDirection = kPouReturnDirection;
            // Size 255 is set for strings only; for other types the size stays as the constructor
            // left it.
            if (function->m_RefDefType == kStringType) parameter.m_StringSize = kStringReturnSize;
            parameter.m_RefParamInstance = RUK_PARAM_TYPED;
            if (!conversion) parameter.m_RefLibrary = returnParameterLibrary;
            step = "Ruk_CDataServer::DsAddPOUs AddOrPutParameters";
            // Two objects of one class share the work: `parameter` carries the values, while
            // `parameters` is bound to the database and writes them.
            Ruk_CFbParam parameters(db, "FB", 0, &server);
            return parameters.AddOrPutParameters(db, parameter) ? 1 : 0;
        }
        case RUK_POU_FUNCTION_BLOCK: {
            step = "Ruk_CDataServer::DsAddPOUs AddFunctionBlock";
            auto* block = dynamic_cast<Ruk_CTFunctionBlocks*>(kindRow);
            if (!block) return 0;
            block->m_RefPOUs = pou.m_RefPOUs;
            Ruk_CTFunctionBlocks rs(db, &server);
            return rs.AddFunctionBlocks(db, *block) ? 1 : 0;
        }
        default:
            // The message is shown right here. An empty step keeps DsAddPOUs from showing a second
            // one.
            step.clear();
            Ruk_CDataServerInternal(server)._ShowMessage("Ruk_CDataServer::DsAddPOUs: unknown kind of POU " +
                                std::to_string(pou.m_RefPOUtype) + " for \"" + pou.m_Name + "\"");
            return 0;
    }
}

// Deletes the kind row of `pou` of kind `kind` (and what depends on it).
static int DeleteKindRow(Ruk_CDataServer& server, dao::Database* db, int32_t pou, int32_t kind) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    switch (kind) {
        case RUK_POU_PROGRAM: {
            Ruk_CTPrograms rs(db, &server);
            return rs.DeleteInfoFromSource(pou, "POUs", "Select a program", RUK_SOURCE_QUERY, 0);
        }
        case RUK_POU_FUNCTION:
        case kConversionFunction: {
            Ruk_CTFunctions rs(db, &server);
            // A function is deleted through the cascade, unlike the two other kinds, which are
            // deleted by a named query.
            return Ruk_Cascade::DeleteAFunction(rs, pou, qp, 0);
        }
        case RUK_POU_FUNCTION_BLOCK: {
            Ruk_CTFunctionBlocks rs(db, &server);
            return rs.DeleteInfoFromSource(pou, "POUs", "Select a FB", RUK_SOURCE_QUERY, 0);
        }
        default:
            // A kind without a table of its own has nothing to delete, which counts as success.
            return 1;
    }
}

int Ruk_CDataServer::DsPutPOUs(Ruk_CTPOU& pou, int32_t& check, std::string& checkText, int32_t& resource) {
    // Outputs are reset before any return, so a caller never reads the check of an earlier call
    // after a failure.
    check = 0;
    checkText.clear();
    resource = 0;
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    bool rename = false;
    if (pou.m_RefPOUtype == RUK_POU_FUNCTION) {
        Ruk_CTPOU stored;
        // Read before PutPOUs, which overwrites the old name. Case is ignored: "Calc" to "CALC" is
        // no rename, and the return parameter keeps its old spelling.
        rename = ReadStoredPOU(*this, pou.m_RefPOUs, stored) && !EqualsNoCase(stored.m_Name, pou.m_Name);
    }
    {
        // The POU row and its renamed return parameters go together.
        dao::Transaction tx(*db);
        Ruk_CTPOU rs(db, this);
        int result = rs.PutPOUs(db, pou);
        if (!result) Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsPutPOUs"});
        if (result && rename) result = RenameReturnParameters(*this, pou.m_RefPOUs, pou.m_Name);
        // A failure leaves through here, before any mark, stamp or checksum reset, so nothing
        // announces a change that was not kept.
        if (!EndTransaction(tx, result)) return 0;
    }
    Internal()._MarkResource(pou.m_RefResource);
    // The check comes after the write and does not undo it. The method returns 1 all the same, and
    // the caller has to look at `check`, with the name and resource set beside it.
    check = DsCheckVariablePOUAndTypeNameForAPOU(pou.m_RefResource, pou.m_Name, pou.m_RefPOUs);
    checkText = pou.m_Name;
    resource = pou.m_RefResource;
    DsUpdateResourceModifDate(pou.m_RefResource);
    // Only a function block has a checksum that depends on its POU row; it is reset along with the
    // one over all types and function blocks.
    if (pou.m_RefPOUtype == RUK_POU_FUNCTION_BLOCK) {
        DsRAZCRCOfFunctionBlock(pou.m_RefPOUs);
        DsInvalidateTypesAndFBsCRC();
    }
    return 1;
}

int Ruk_CDataServer::DsAddPOUs(Ruk_CTPOU& pou, Ruk_CObject* kindRow, int32_t& check, std::string& checkText,
                               int32_t& resource, int noReturnParameter, int32_t returnParameterLibrary,
                               const std::string& returnParameterShortName) {
    check = 0;
    checkText.clear();
    resource = 0;
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;

    // Settled now, because adding the row gives the POU its key and the question could not be
    // answered afterwards.
    const bool isNew = pou.m_RefPOUs == 0;
    int result = 0;
    std::string step, servicesFolder;
    {
        // The POU, its kind row and its return parameter go in together.
        dao::Transaction tx(*db);
        Ruk_CTPOU rs(db, this);
        if (!isNew) {
            Ruk_CTPOU stored;
            // Has to precede PutPOUs: afterwards the stored name and kind would be the new ones,
            // and neither a rename nor a change of kind would show.
            const bool found = ReadStoredPOU(*this, pou.m_RefPOUs, stored);
            const bool rename = found && pou.m_RefPOUtype == RUK_POU_FUNCTION &&
                                !EqualsNoCase(stored.m_Name, pou.m_Name);
            // 0 means that the kind rows can stay, either because the kind is unchanged or because
            // no stored row was found. Otherwise it holds the old kind, which tells DeleteKindRow
            // which table to clean.
            const int32_t oldKind = found && stored.m_RefPOUtype != pou.m_RefPOUtype ? stored.m_RefPOUtype : 0;
            result = rs.PutPOUs(db, pou);
            if (!result) step = "Ruk_CDataServer::DsPutPOUs";
            if (result && rename && !RenameReturnParameters(*this, pou.m_RefPOUs, pou.m_Name)) {
                step = "Ruk_CDataServer::DsAddPOUs AddOrPutParameters";
                result = 0;
            }
            if (result && kindRow && oldKind != 0) {
                // The kind changed: the old kind row goes, the new one comes
                // (without a return parameter).
                result = DeleteKindRow(*this, db, pou.m_RefPOUs, oldKind);
                if (result && pou.m_RefPOUtype >= RUK_POU_PROGRAM && pou.m_RefPOUtype <= RUK_POU_FUNCTION_BLOCK)
                    result = AddKindRows(*this, db, pou, kindRow, false, 0, "", step);
            }
        } else {
            // Must come before AddKindRows, which uses the new key for the kind row and the return
            // parameter.
            result = rs.AddPOUs(db, pou);
            if (!result)
                step = "Ruk_CDataServer::DsAddPOUs";
            else
                result = AddKindRows(*this, db, pou, kindRow, noReturnParameter == 0, returnParameterLibrary,
                                     returnParameterShortName, step);
        }
        if (result && pou.m_RefPOUtype == RUK_POU_FUNCTION_BLOCK && pou.m_RefPOUs != 0) {
            DsRAZCRCOfFunctionBlock(pou.m_RefPOUs);
            DsInvalidateTypesAndFBsCRC();
        }
        // After a write that went, the resource's marks for the build, the
        // name check, the stamp and the names the services are told read
        // the rows inside the write's own transaction, under its lock.
        if (result) {
            Internal()._MarkResource(pou.m_RefResource);
            check = DsCheckVariablePOUAndTypeNameForAPOU(pou.m_RefResource, pou.m_Name, pou.m_RefPOUs);
            // A POU that belongs to no resource has no date to stamp and no folder to tell.
            if (pou.m_RefResource > 0) {
                // The inner stamp is used instead of DsUpdateResourceModifDate because the latter
                // would tell the services module at once, before it is known whether the commit
                // succeeds.
                Internal()._StampResourceModifDate(pou.m_RefResource);
                servicesFolder = Internal()._QeshResourceFolder(pou.m_RefResource);
            }
        }
        // Remembers that the steps themselves succeeded. If the result is 0 after EndTransaction,
        // this tells a failed commit from a failed step, for which no stamp or check was made.
        const bool checked = result != 0;
        result = EndTransaction(tx, result);
        // The server would otherwise remember a date that was rolled back, and changes to this
        // resource in the next 6 seconds would go unstamped.
        if (!result && checked) {
            // The commit failed: what was read inside it is gone with it.
            Internal()._ForgetResourceModifDate();
            check = 0;
        }
    }
    if (!result) {
        // Empty when AddKindRows has shown its own message, or when the deletion of the old kind
        // row or the commit failed; nothing more is shown then.
        if (!step.empty()) Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {step});
        // Nothing of a new POU was kept: its key names no row.
        if (isNew) pou.m_RefPOUs = 0;
        return 0;
    }
    checkText = pou.m_Name;
    resource = pou.m_RefResource;
    // Told only now that the rows are committed, with the folder read inside the transaction.
    if (pou.m_RefResource > 0) Internal()._TellQeshResource(pou.m_RefResource, servicesFolder);
    return 1;
}

// The resource is not looked up from the row: the caller's reference decides whose states are
// cleared and whose date is stamped. A wrong one would leave the states of the right resource
// stale.
int Ruk_CDataServer::DsPutPrograms(Ruk_CTPrograms& row, int32_t resourceReference) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTPrograms rs(db, this);
    if (!rs.PutPrograms(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsPutPrograms"});
        return 0;
    }
    Internal()._MarkResource(resourceReference);
    DsUpdateResourceModifDate(resourceReference);
    return 1;
}

int Ruk_CDataServer::DsPutFunctionBlocks(Ruk_CTFunctionBlocks& row, int32_t resourceReference) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTFunctionBlocks rs(db, this);
    if (!rs.UpdateFunctionBlocksWithCRC(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsPutFunctionBlocks"});
        return 0;
    }
    // Clears the states of the whole project, where DsPutPrograms clears those of one resource: a
    // function block can be used beyond the resource it is stored in.
    Internal()._ManageIncCompile(2, "", "", "");
    DsInvalidateTypesAndFBsCRC();
    DsUpdateResourceModifDate(resourceReference);
    return 1;
}

int Ruk_CDataServer::DsDeletePOUs(int32_t pouReference, int32_t resourceReference, int keepMainRecord) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTPOU rs(db, this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    const int result = Ruk_Cascade::DeletePOUs(rs, pouReference, qp, 0, keepMainRecord);
    // The checksum resets and the mark are made whatever the cascade returned, so a deletion that
    // failed partway cannot leave them stale. Only the date waits for success.
    DsRAZCRCOfFunctionBlock(pouReference);
    DsInvalidateTypesAndFBsCRC();
    Internal()._ManageIncCompile(2, "", "", "");
    if (result) DsUpdateResourceModifDate(resourceReference);
    return result;
}

int Ruk_CDataServer::DsDeleteParameterFromPOU(int32_t pouReference) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CQParameterOfFFB rs(db, this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    const int result = Ruk_Cascade::DeleteParametersFromPOU(rs, pouReference, qp, 0);
    // Marks everything, since the method gets no resource to narrow the mark to. For the same
    // reason no date is stamped here.
    Internal()._ManageIncCompile(2, "", "", "");
    return result;
}

// The result says whether the question could be answered, the output whether the POU exists: 1
// with `pou` 0 means that the target was searched and has no such name. Case is ignored, and if
// several rows match, the last one is given.
int Ruk_CDataServer::DsIsPOUExisting(const std::string& name, int32_t target, int32_t& pou) {
    pou = 0;
    if (!_IsOpen() || !GetDatabase()) return 0;
    Ruk_CObList rows;
    if (!DsGetPOUForTarget(rows, target)) return 0;
    for (auto* row : rows.OfType<Ruk_CTPOU>())
        if (EqualsNoCase(row->m_Name, name)) pou = row->m_RefPOUs;
    return 1;
}

// Brings a POU into a target's list. A conversion function of the same name, return type and
// direction is updated in place and keeps its key; in every other case the POU is added as a new
// one. `replaced` tells the caller which of the two happened.
int Ruk_CDataServer::DsUpdateAPOU(int32_t target, int32_t newTarget, Ruk_CTPOU& pou, Ruk_CObject* functionRow,
                                  int& replaced, const std::string& returnParameterShortName) {
    replaced = 0;
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    Ruk_CObList targetPOUs;
    if (!db || !DsGetPOUForTarget(targetPOUs, target)) return 1;
    auto* function = dynamic_cast<Ruk_CTFunctions*>(functionRow);

    int result = 1;
    // DsPutPOUs and DsAddPOUs, called below, open transactions of their own on this database while
    // this one is still open, so dao::Transaction has to allow nesting.
    dao::Transaction tx(*db);
    for (auto* stored : targetPOUs.OfType<Ruk_CTPOU>()) {
        // Only stored conversion functions count. An ordinary function or block of the same name
        // is passed over and stays as it is.
        if (!EqualsNoCase(stored->m_Name, pou.m_Name) || stored->m_RefPOUtype != kConversionFunction) continue;
        Ruk_CObList functions;
        DsGetFunctions(functions, stored->m_RefPOUs);
        auto* storedFunction = functions.GetAt<Ruk_CTFunctions>(0);
        // All of these must agree for a replacement. If the type or direction differs, the I/O
        // channels lose their reference to the old function, since it would no longer convert
        // their values as expected, and the new POU is added after the loop.
        if (pou.m_RefPOUtype == kConversionFunction && function && storedFunction &&
            storedFunction->m_RefDefType == function->m_RefDefType &&
            storedFunction->m_ConvDirection == function->m_ConvDirection) {
            // The same conversion: its texts are replaced in place.
            replaced = 1;
            storedFunction->m_Help = function->m_Help;
            storedFunction->m_Keyword = function->m_Keyword;
            Ruk_CQueryParameter qp;
            qp.m_pDatabase = db;
            Ruk_CTFunctions rs(db, this);
            // The function row is replaced by deleting it and adding the copy in memory, which was
            // read beforehand and carries the new texts. Its key is unchanged, so the channels
            // that refer to this function stay valid.
            result = Ruk_Cascade::DeleteAFunction(rs, stored->m_RefPOUs, qp, 0);
            if (!rs.AddFunction(db, *storedFunction)) {
                Internal()._ShowMessage("Ruk_CDataServer::DsUpdateAPOU, AddFunction");
                result = 0;
            }
            stored->m_SingleTextLine = pou.m_SingleTextLine;
            stored->m_Comment = pou.m_Comment;
            // Hands the kept key to the caller's object; the target list row below needs it too,
            // as DsAddPOUs is not called in this case.
            pou.m_RefPOUs = stored->m_RefPOUs;
            // The outputs of the name check go unused: the stored POU keeps its name, so no new
            // clash can arise from it.
            int32_t check = 0, resource = 0;
            std::string text;
            if (!DsPutPOUs(*stored, check, text, resource)) {
                Internal()._ShowMessage("Ruk_CDataServer::DsUpdateAPOU, DsPutPOUs");
                result = 0;
            }
        } else if (!ClearConversionInIOSymbols(*this, *db, stored->m_RefPOUs)) {
            result = 0;
        }
    }
    if (!replaced) {
        int32_t check = 0, resource = 0;
        std::string text;
        if (!DsAddPOUs(pou, functionRow, check, text, resource, 0, 0, returnParameterShortName)) {
            Internal()._ShowMessage("Ruk_CDataServer::DsUpdateAPOU, DsAddPOUs");
            result = 0;
        }
    }
    // A POU replaced in place is already listed for `target`. With target 5 and newTarget 5
    // nothing is added, with newTarget 6 it gets a row for 6. A newly added POU gets its row in
    // both cases.
    if (result && (!replaced || target != newTarget)) {
        Ruk_CTTargetPOUList list(db, this);
        Ruk_CTTargetPOUList row;
        row.m_RefTarget = newTarget;
        row.m_RefPOU = pou.m_RefPOUs;
        if (!list.AddTargetPOUList(db, row)) {
            Internal()._ShowMessage("Ruk_CDataServer::DsUpdateAPOU, AddTargetPOUList");
            result = 0;
        }
    }
    return EndTransaction(tx, result);
}

// Answers 1 or 0 from the arguments alone, without a database. Generation 3 targets have their
// own, simpler table; for the others the answer also depends on the target's features.
int Ruk_CDataServer::DsIsAvailablePOULanguage(int generation3Target, int32_t pouKind, int32_t language,
                                              int composite, int basic, int thirdFlag,
                                              const Ruk_CTTargetFeatures* features) {
    // Without a features row the target is treated as having the feature, which is the more
    // permissive answer in the tests below.
    const bool iec61499 = !features || features->IsFeature6_1499();
    // Languages 2 to 5, the only ones a function may use, here and on generation 3 targets.
    const bool textual = language >= 2 && language <= 5;
    if (generation3Target) {
        if (composite || basic || thirdFlag) return 0;
        // A program takes any language here; the number is not even checked for its range.
        if (pouKind == RUK_POU_PROGRAM) return 1;
        if (pouKind == RUK_POU_FUNCTION || pouKind == RUK_POU_FUNCTION_BLOCK) return textual ? 1 : 0;
        return 0;
    }
    switch (pouKind) {
        case RUK_POU_PROGRAM:
            if (composite || basic) return 0;
            // For a program the third flag is acceptable only if the target has the feature;
            // composite and basic were refused above in any case.
            if (!iec61499 && thirdFlag) return 0;
            return 1;
        case RUK_POU_FUNCTION:
            if (composite || basic || thirdFlag) return 0;
            return textual ? 1 : 0;
        case RUK_POU_FUNCTION_BLOCK:
            if (thirdFlag) return 0;
            // The reverse of the program case: composite and basic depend on the feature, while
            // the third flag is always refused.
            if (!iec61499 && (composite || basic)) return 0;
            // Leaves 1, 2, 4 and 5. Language 3 is refused for a function block here, though a
            // function may use it and so may a block on a generation 3 target.
            if (language < 1 || language > 5 || language == 3) return 0;
            return 1;
        default:
            return 0;
    }
}
