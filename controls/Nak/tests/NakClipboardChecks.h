#pragma once

// Checks of an LD control's clipboard in a protected POU, shared by the
// editors' tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "controls/Nak/Nak_CEDLdCtrl.h"

namespace naktest {

// Ctrl+C in `ld`, the focused LD control of a protected POU with its
// selection on a rung: the clipboard gets a scrambled block, with neither
// the BOF text nor `name` in clear; Ctrl+V pastes it back as one rung more.
inline void ExpectScrambledCopyPastesBack(CEDLdCtrl* ld, const char* name) {
    const int32_t rungs = ld->GetProg().RungCount();
    QApplication::clipboard()->clear();
    QTest::keyClick(ld, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->text().contains("BOF"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray block = data->data(QStringLiteral("text/plain"));
    EXPECT_FALSE(block.isEmpty());
    EXPECT_FALSE(block.contains("BOF")) << block.toStdString();
    EXPECT_FALSE(block.contains(name)) << block.toStdString();
    QTest::keyClick(ld, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ld->GetProg().RungCount(), rungs + 1);
}

}  // namespace naktest
