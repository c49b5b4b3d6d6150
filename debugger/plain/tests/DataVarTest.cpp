/*
 * Checks that Reset empties the names, zeroes the type and returns the item id to -1, its value in
 * a new record, while I/O flag and user value stay.
 */
#include <gtest/gtest.h>

#include "debugger/plain/Wib_CDataVar.h"

TEST(DataVar, ResetKeepsIoFlagAndUserValue) {
    Wib_CDataVar var;
    EXPECT_EQ(var.GetItemId(), -1);
    EXPECT_EQ(var.GetIOFlag(), 0);
    var.PutVarName("V");
    var.PutResName("R");
    var.PutConfName("C");
    var.PutType(7);
    var.PutIOFlag(1);
    var.PutItemId(12);
    var.PutUserValue(42);
    var.Reset();
    EXPECT_EQ(var.GetVarName(), "");
    EXPECT_EQ(var.GetResName(), "");
    EXPECT_EQ(var.GetConfName(), "");
    EXPECT_EQ(var.GetType(), 0);
    EXPECT_EQ(var.GetItemId(), -1);
    EXPECT_EQ(var.GetIOFlag(), 1);
    EXPECT_EQ(var.GetUserValue(), 42);
}
