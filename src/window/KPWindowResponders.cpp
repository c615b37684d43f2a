/*
 * Fills a window's list of responders from the makers in the current services and puts layout
 * questions to those that implement KPWindowLayoutResponding. Entries are QPointers, so a
 * destroyed responder reads as null and is passed over.
 */
#include "window/KPWindowResponders.h"

#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <algorithm>

void KPWindowResponders::makeMissing(KPWindowController &window, Made &made)
{
    const auto &makers = KPWindowServices::current().responders;
    // A family whose maker gave nothing stays out of the list, so the counts differ and the next
    // call asks its maker again.
    if (made.size() == makers.size())
        return;
    // Rebuilding in the makers' order puts a new family in its own place among the existing
    // responders, which are kept and not made twice.
    Made filled;
    for (const auto &maker : makers) {
        const auto &family = maker.first;
        const auto &make = maker.second;
        const auto existing = std::find_if(made.cbegin(), made.cend(),
            [&family](const auto &entry) { return entry.first == family; });
        QObject *responder = existing != made.cend() ? existing->second.data()
            : make                                   ? make(window)
                                                     : nullptr;
        if (!responder)
            continue;
        responder->setParent(&window);
        filled.append({ family, responder });
    }
    made = filled;
}

bool KPWindowResponders::mayShowLayout(const Made &made, qint32 tag)
{
    // A question runs the event loop, which may close the window: the list
    // is a copy, and each responder is asked only while it lives.
    const Made responders = made;
    for (const auto &entry : responders) {
        auto *responder = dynamic_cast<KPWindowLayoutResponding *>(entry.second.data());
        if (responder && !responder->windowMayShowLayout(tag))
            return false;
    }
    return true;
}

void KPWindowResponders::didShowLayout(const Made &made, qint32 tag)
{
    for (const auto &entry : made) {
        if (auto *responder = dynamic_cast<KPWindowLayoutResponding *>(entry.second.data()))
            responder->windowDidShowLayout(tag);
    }
}
