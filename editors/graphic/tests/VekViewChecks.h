#pragma once
// Checks the LD and FBD view tests share: the types the variable selector
// offers for a target without LREAL.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>

#include "selectors/Gwi/Gwi_CDialogVariables.h"
#include "selectors/Gwi/Gwi_CInterface.h"

namespace vektest {

// The target's features: no LREAL, with the 64-bit and extended integer
// types.
inline constexpr const char* kTargetWithoutLReal =
    "UPDATE Target SET Features = 'FeatureLReal=No,FeatureLInt=Yes,FeatureUnsigned=Yes';";

// The shown selector offers every type but LREAL.
inline void ExpectTypesOfTheTargetWithoutLReal(Gwi_CInterface& selector) {
    ASSERT_NE(selector.Dialog(), nullptr);
    const QComboBox* box = selector.Dialog()->TypeBox();
    QStringList types;
    for (int i = 0; i < box->count(); ++i) types << box->itemText(i);
    EXPECT_FALSE(types.contains("LREAL")) << types.join(',').toStdString();
    for (const char* kept : {"BOOL", "INT", "LINT", "REAL"})
        EXPECT_TRUE(types.contains(kept)) << kept << ": " << types.join(',').toStdString();
}

}  // namespace vektest
