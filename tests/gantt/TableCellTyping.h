#pragma once

#include "model/KPBranchNode.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace gantttest {

// Types text into a branch's cell of the Gantt layout's task table, as the
// user does: the cell is edited, its text replaced and Return pressed.
inline void typeIntoCell(KPOutlineMapView *table, KPBranchNode *branch, int column, const QString &text)
{
    const QModelIndex cell = table->outlineModel()->indexForBranch(branch, column);
    ASSERT_TRUE(cell.isValid());
    table->setFocus();
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace gantttest
