#pragma once

#include "platform/UndoManager.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>

class KPBranchNode;

// What a document window keeps while it presents: the panes, toolbar,
// footer, focus mode, frame and scale it had, to give them back, and the
// presentation's own undo manager, which records every collapse and
// expansion the presentation makes.
struct KPPresentationState
{
    bool focusMode = false;
    qint32 focusModeScale = 0;
    bool toolbarVisible = false;
    bool overviewVisible = false;
    bool textNoteVisible = false;
    qint32 inspectorType = -1;
    bool footerVisible = false;
    // The window's saveGeometry(); empty without a window.
    QByteArray windowGeometry;
    QRect windowFrame;
    // The map view's scale and the canvas point at the middle of what it
    // showed; none without a map view.
    std::optional<double> scale;
    std::optional<QPointF> mapCenter;
    std::unique_ptr<platform::UndoManager> undo = std::make_unique<platform::UndoManager>();
    // The branches shown steps expanded, to collapse again when no longer needed.
    QList<QPointer<KPBranchNode>> autoexpanded;
};
