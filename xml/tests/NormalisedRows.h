// What a project holds of one resource with every reference replaced by the
// name it stands for: the rows of two projects compare equal when an
// exchange carried the resource, or its POUs, over as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"
#include "xml/tests/DatabaseDump.h"

namespace quenxml_test {

// What resource 1 holds of POUs, their kind rows, parameters, variables,
// dimensions and the project's own types, with every reference replaced
// by the name it stands for.
inline std::vector<std::string> Normalised(dao::Database& db, int32_t resource = 1) {
    // Each query selects a literal tag first, such as 'pou' or 'field', so rows of different
    // tables cannot be taken for each other in the flat list. Sorting goes by name or order, not
    // by key, because two projects number the same rows differently.
    std::vector<std::string> all;
    // Where the instance kind is 2, RefDefType holds a POU number instead of a type number, so the
    // name is looked up in the matching table. A reference that leads nowhere becomes an empty
    // name. The queries tagged 'dimension', 'type', 'array dimension' and 'field' have no resource
    // filter: they cover the whole project whatever resource is asked for.
    const char* const queries[] = {
        "SELECT 'pou', p.Name, p.RefPOUtype, p.Comment, p.SingleTextLine, p.RefLanguage, p.RefLocalization, "
        "p.[Order], p.Password, p.Encrypted, p.GenerateDebugInfo, p.UseResPassword, p.GenerateSymbMon, p.Is1499 "
        "FROM POUs p WHERE p.RefResource = 1 ORDER BY p.Name",
        "SELECT 'fb', p.Name, b.IdentifierNb, b.Help, b.Keyword, b.InitInstance, IFNULL(f.Name, ''), b.[Order], "
        "b.SFCFactor, b.SymbMonExtraBytes FROM [Function blocks] b JOIN POUs p ON p.RefPOUs = b.RefPOUs "
        "LEFT JOIN POUs f ON f.RefPOUs = b.RefFather WHERE p.RefResource = 1 ORDER BY p.Name",
        "SELECT 'parameter', p.Name, a.Name, a.ShortName, IFNULL(t.Name, IFNULL(tp.Name, '')), a.RefParDirection, "
        "a.Extend, a.NbMaxExtend, a.SingleTextLine, a.StringSize, a.[Order], a.RefParamInstance, a.InitValue "
        "FROM [Functions and FB Parameters] a JOIN POUs p ON p.RefPOUs = a.RefPOUs "
        "LEFT JOIN [Definition type] t ON a.RefParamInstance = 1 AND t.RefDefType = a.RefDefType "
        "LEFT JOIN POUs tp ON a.RefParamInstance = 2 AND tp.RefPOUs = a.RefDefType "
        "WHERE p.RefResource = 1 ORDER BY p.Name, a.[Order]",
        "SELECT 'parameter dimension', a.Name, d.Start, d.[End], d.[Order] FROM [FFB parameters dimension] d "
        "JOIN [Functions and FB Parameters] a ON a.RefParameter = d.RefParameter "
        "JOIN POUs p ON p.RefPOUs = a.RefPOUs WHERE p.RefResource = 1 ORDER BY a.Name, d.[Order]",
        "SELECT 'variable', p.Name, s.Name, s.RefVarInstance, s.RefScope, "
        "CASE s.RefVarInstance WHEN 2 THEN IFNULL(tp.Name, '') ELSE IFNULL(t.Name, '') END, s.RefDirection, "
        "s.InitialValue, s.SingleTextLine, s.Alias, s.StringSize, s.RefAttribute, s.IsRetain, s.[Order], "
        "s.HasDimension, s.UserAddress, s.Hook FROM Symbols s JOIN POUs p ON p.RefPOUs = s.RefResourcePOU "
        "LEFT JOIN [Definition type] t ON t.RefDefType = s.RefDefType LEFT JOIN POUs tp ON tp.RefPOUs = s.RefDefType "
        "WHERE s.RefScope = 2 AND p.RefResource = 1 ORDER BY p.Name, s.Name",
        "SELECT 'dimension', s.Name, d.Start, d.[End], d.[Order] FROM Dimension d "
        "JOIN Symbols s ON s.RefSymbols = d.RefSymbols ORDER BY s.Name, d.[Order]",
        "SELECT 'type', t.Name, t.RefDataType, IFNULL(b.Name, ''), t.SingleTextLine, t.StringSize, t.[Order], "
        "t.zOrderOfFieldToDisplay FROM [Definition type] t LEFT JOIN [Definition type] b "
        "ON b.RefDefType = t.RefDefType1 WHERE t.RefTypeAccess = 1 ORDER BY t.Name",
        "SELECT 'array dimension', t.Name, d.Start, d.[End], d.[Order] FROM [Array type dimension] d "
        "JOIN [Definition type] t ON t.RefDefType = d.RefDefType ORDER BY t.Name, d.[Order]",
        "SELECT 'field', t.Name, f.Name, IFNULL(b.Name, ''), f.StringSize, f.SingleTextLine, f.[Order] "
        "FROM Fields f JOIN [Definition type] t ON t.RefDefType = f.RefDefType "
        "LEFT JOIN [Definition type] b ON b.RefDefType = f.RefDefType1 ORDER BY t.Name, f.[Order]",
    };
    // Taken as a std::string of its own because the resource number is patched into the text.
    for (std::string query : queries) {
        // The searched text is 15 characters long. The search goes on one character further, as
        // the new text can contain the old one: for resource 12 the result "RefResource = 12"
        // still begins with "RefResource = 1" and would be found again without end.
        for (size_t at = query.find("RefResource = 1"); at != std::string::npos; at = query.find("RefResource = 1", at + 1))
            query.replace(at, 15, "RefResource = " + std::to_string(resource));
        for (const std::string& row : Rows(db, query)) all.push_back(row);
    }
    return all;
}

// The resource's own rows: its global variables and groups by name.
inline std::vector<std::string> ResourceRows(dao::Database& db, int32_t resource) {
    // ResourceNb is not among the columns read, so a resource that got another number on import
    // still compares equal.
    const std::string r = std::to_string(resource);
    std::vector<std::string> all = Rows(db,
        "SELECT 'resource', Name, Address, Comment, SingleTextLine, GenerateDebugInfo, ReadOnly FROM Resources "
        "WHERE RefResource = " + r);
    // Scope 1 marks global variables, whose RefResourcePOU holds the resource's number. A variable
    // without a group gives an empty group name.
    for (const std::string& row : Rows(db,
             "SELECT 'global', s.Name, s.RefVarInstance, s.RefScope, IFNULL(t.Name, ''), s.InitialValue, "
             "s.SingleTextLine, IFNULL(g.Name, '') FROM Symbols s LEFT JOIN [Definition type] t "
             "ON t.RefDefType = s.RefDefType LEFT JOIN [Group] g ON g.RefGroup = s.RefGroup "
             "WHERE s.RefScope = 1 AND s.RefResourcePOU = " + r + " ORDER BY s.Name"))
        all.push_back(row);
    for (const std::string& row :
         Rows(db, "SELECT 'group', Name, SingleTextLine, [Order] FROM [Group] WHERE RefResource = " + r + " ORDER BY Name"))
        all.push_back(row);
    // Every property column but the key.
    for (std::string row : Rows(db, "SELECT * FROM [Resource properties] WHERE RefResource = " + r))
        all.push_back("properties" + row.substr(row.find('|')));
    // Each properties row was cut at its first separator, so "1|250|1" became "properties|250|1".
    // This relies on the key being the first column of the table.
    return all;
}

}  // namespace quenxml_test
