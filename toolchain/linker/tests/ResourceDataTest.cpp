// The data files of a linked resource read back for its image: the POU
// numbers filled into the hierarchy, the bound variables' addresses and use
// letters into the binding, and the link's binding letters.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <filesystem>

#include "toolchain/config/DDC_Hierarchy.h"
#include "toolchain/linker/Dlk_BindingLetters.h"
#include "toolchain/linker/Drb_ResourceData.h"
#include "toolchain/linker/tests/RecordBytes.h"

namespace resource_data_test {

namespace fs = std::filesystem;

// Hierarchy references take the POU numbers of the POU object files; binding
// references the address of their variable plus the offset before them, and
// the kernel variables their use letters.
TEST(ResourceDataTest, LinkValuesAreFilledIntoTheHierarchyAndTheBinding) {
    const fs::path folder = fs::path(::testing::TempDir()) / "drb_data";
    fs::create_directories(folder);
    const std::string base = (folder / "").string();
    WriteFile(base + "Hierarchy", Cat({R(10, Sz("HIERARCHY")), VarRecord(31, 3, 4, 0, 0, "VALVE"),
                                       R(12), R(53, Le16(7)), R(50, Le32(0)), R(11)}));
    dri_CObjectFileWithSymb hierarchy;
    ASSERT_EQ(hierarchy.GetObjectFile(base + "Hierarchy"), DRI_READ_OK);
    dri_CPouFile main, valve;
    main.SetName("MAIN");
    main.SetPouNumber(1);
    valve.SetName("VALVE");
    valve.SetPouNumber(4);
    Drb_CResourceData::NumberHierarchy(hierarchy.GetObjectList(), {&main, &valve});
    ASSERT_EQ(hierarchy.GetObjectList().size(), 2u);
    EXPECT_EQ(hierarchy.GetObjectList()[0]->GetShort(), 7);
    EXPECT_EQ(hierarchy.GetObjectList()[1]->GetValue(), 4u);

    WriteFile(base + "Binding.xtc",
              Cat({R(10, Sz("BINDING")), R(14), VarRecord(31, 3, 4, 0, 0, "LEVEL"), R(16), R(15),
                   R(23, Sz("PROG1")), VarRecord(32, 3, 4, 0, 0, "LEVEL"), R(16), R(12),
                   // use letters: PROG1's LEVEL, then the global LEVEL
                   R(17, Le16(1)), R(50, Le32(0)), R(20, {'P'}), R(54, Le32(0)), R(50, Le32(0)),
                   R(20, {'C'}), R(54, Le32(0)), R(13),
                   // addresses: global LEVEL + 4, global LEVEL, PROG1's LEVEL
                   R(18, Le32(4)), R(50, Le32(0)), R(50, Le32(0)), R(17, Le16(1)), R(50, Le32(0)),
                   R(11)}));
    Drb_CResourceData data;
    ASSERT_EQ(data.Binding().GetObjectFile(base + "Binding.xtc"), DRI_READ_OK);
    std::deque<Dlk_CVariable> store(2);
    store[0].m_strName = store[1].m_strName = "LEVEL";
    store[1].m_strOwner = "PROG1";
    store[0].m_ulAddress = 0x100;
    store[1].m_ulAddress = 0x200;
    const Dlk_VariableList variables = {&store[1], &store[0]};
    Drb_CResourceData::BindVariables(data.Binding(), variables);
    EXPECT_EQ(store[1].m_cKindLetter, 'P');
    EXPECT_EQ(store[0].m_cKindLetter, 'C');
    std::vector<uint32_t> values;
    for (const auto& item : data.Binding().GetObjectList())
        if (item->GetTag() == DRI_TAG_SYMBOL_REF) values.push_back(item->GetValue());
    // A table-0 reference takes the first variable of the name in the list.
    EXPECT_EQ(values, (std::vector<uint32_t>{0x204, 0x200, 0x200}));

    // The link gives the same letters as binding letters, by name and POU.
    const std::map<std::string, Dlk_CVariable*> byKey = {{"LEVEL:PROG1", &store[1]}, {"LEVEL:", &store[0]}};
    const auto find = [&](const std::string& key) {
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : it->second;
    };
    EXPECT_TRUE(Dlk_ReadBindingLetters(folder.string(), ".xtc", find));
    EXPECT_EQ(store[1].m_cBindingLetter, 'P');
    EXPECT_EQ(store[0].m_cBindingLetter, 'C');
    EXPECT_FALSE(Dlk_ReadBindingLetters(folder.string(), ".xws", find));
    fs::remove_all(folder);
}

// The hierarchy file as the configuration compiler writes it: each SFC POU's
// reference takes the number the link gave its object file.
TEST(ResourceDataTest, TheWrittenHierarchyTakesThePouNumbers) {
    const std::string path = ::testing::TempDir() + "drb_data_hierarchy";
    dhyCDefHie writer;
    dhyCCounts counts;
    counts.cyclicBefore = 1;
    counts.sfcPrograms = 1;
    counts.sfcChildren = 1;
    ASSERT_EQ(writer.GenerateHierarchyFile(path, counts, {dhyCPou("CHART", 1), dhyCPou("CHILD", 2)}, 32, 0, 0),
              DDC_WRITTEN);
    dri_CObjectFileWithSymb hierarchy;
    ASSERT_EQ(hierarchy.GetObjectFile(path), DRI_READ_OK);
    dri_CPouFile main, chart, child;
    main.SetName("MAIN");
    main.SetPouNumber(1);
    chart.SetName("CHART");
    chart.SetPouNumber(3);
    child.SetName("CHILD");
    child.SetPouNumber(2);
    Drb_CResourceData::NumberHierarchy(hierarchy.GetObjectList(), {&main, &child, &chart});
    std::vector<uint32_t> numbers;
    for (const auto& item : hierarchy.GetObjectList())
        if (item->GetTag() == DRI_TAG_SYMBOL_REF) numbers.push_back(item->GetValue());
    EXPECT_EQ(numbers, (std::vector<uint32_t>{3, 2}));
    std::remove(path.c_str());
}

}  // namespace resource_data_test
