/*
 * Passes a change of the ignored words on to the text cells registered here, through a single
 * notification observer that the first registered cell brings about.
 */
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPSpellCheckingController.h"
#include "platform/NotificationCenter.h"

void KPLayoutContext::addSpellingCell(KPTextCell *cell)
{
    _spellingCells.insert(cell);
    if (_observingSpelling)
        return;
    _observingSpelling = true;
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPSpellCheckingController::IgnoreWordNotification, nullptr,
        [this](const platform::Notification &) {
            // A cell may leave while another checks again.
            const QList<KPLayoutCell *> cells = _spellingCells.values();
            for (KPLayoutCell *cell : cells)
                if (_spellingCells.contains(cell))
                    static_cast<KPTextCell *>(cell)->spellingChanged();
        });
}

void KPLayoutContext::removeSpellingCell(KPTextCell *cell)
{
    // The observer stays even when the last cell leaves; stopObservingSpelling takes it away.
    _spellingCells.remove(cell);
}

void KPLayoutContext::stopObservingSpelling()
{
    _spellingCells.clear();
    if (_observingSpelling)
        platform::NotificationCenter::defaultCenter().removeObserver(
            this, KPSpellCheckingController::IgnoreWordNotification);
    // With the flag down, a later addSpellingCell registers the observer again.
    _observingSpelling = false;
}

void KPLayoutContext::setNeedsDisplay()
{
    if (_documentView)
        _documentView->setNeedsDisplay();
}
