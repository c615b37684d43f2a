/*
 * Starts and stops reading aloud through the one shared speech controller, and opens sound notes.
 * Starting tries the focused widget first and falls back to the narration of the selected nodes,
 * joined into one string.
 */
#include "window/KPWindowController.h"

#include "app/KPSpeechController.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPSelection.h"
#include "window/KPSoundNoteOpening.h"

#include <QApplication>
#include <QMainWindow>

void KPWindowController::addSoundNote(QObject *)
{
    KPSoundNoteOpening::open(this);
}

void KPWindowController::startSpeaking(QObject *)
{
    KPSpeechController &speech = KPSpeechController::shared();
    // Starting while speech is running stops it, so the same command works as a toggle.
    if (speech.isSpeaking()) {
        speech.stopSpeaking();
        return;
    }
    // A widget that reads itself aloud (a text editor) speaks its own text;
    // hosted web pages are never asked.
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    if (focus && !focus->inherits("ZTWebView") && speech.startSpeakingWithSideObject(focus))
        return;
    const KPSelection::Ptr selected = selection();
    if (!selected)
        return;
    QString text;
    for (KPNode *node : selected->speechNodes()) {
        QString narration;
        if (auto *branch = qobject_cast<KPBranchNode *>(node))
            narration = branch->narrationString();
        else if (auto *reference = qobject_cast<KPReferenceNode *>(node))
            narration = reference->narrationString();
        else if (auto *document = qobject_cast<KPDocumentNode *>(node))
            narration = document->narrationString();
        // Nodes of other kinds leave the narration empty and add nothing. Two topics narrated as
        // "A" and "B" give "A \nB \n", in the order of speechNodes.
        if (!narration.isEmpty())
            text += narration + QStringLiteral(" \n");
    }
    if (!text.isEmpty())
        speech.startSpeakingString(text);
}

void KPWindowController::stopSpeaking(QObject *)
{
    KPSpeechController::shared().stopSpeaking();
}
