#include "window/KPWindowResponders.h"

#include "window/KPWindowController.h"

#include <algorithm>

namespace {

QList<std::pair<QString, KPWindowResponders::Maker>> &windowResponderMakers()
{
    static QList<std::pair<QString, KPWindowResponders::Maker>> makers;
    return makers;
}

} // namespace

void KPWindowResponders::install(const QString &family, Maker make)
{
    auto &makers = windowResponderMakers();
    for (auto &entry : makers) {
        if (entry.first == family) {
            entry.second = std::move(make);
            return;
        }
    }
    makers.append({ family, std::move(make) });
}

void KPWindowResponders::makeMissing(KPWindowController &window, Made &made)
{
    const auto &makers = windowResponderMakers();
    if (made.size() == makers.size())
        return;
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
