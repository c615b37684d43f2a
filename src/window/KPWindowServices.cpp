/*
 * Holds the pointer to the current services and the scopes that swap it. Each scope restores the
 * pointer it found, so scopes nest like a stack; null stands for the process's own object.
 */
#include "window/KPWindowServices.h"

namespace windowservicesdetail {

KPWindowServices *&currentServices()
{
    static KPWindowServices *current = nullptr;
    return current;
}

} // namespace windowservicesdetail

void KPWindowServices::addResponder(const QString &family, ResponderMaker make)
{
    // Replacing the maker in place keeps the family's turn among the responders.
    for (auto &entry : responders) {
        if (entry.first == family) {
            entry.second = std::move(make);
            return;
        }
    }
    responders.append({ family, std::move(make) });
}

KPWindowServices &KPWindowServices::current()
{
    static KPWindowServices process;
    KPWindowServices *current = windowservicesdetail::currentServices();
    return current ? *current : process;
}

KPWindowServicesScope::KPWindowServicesScope()
    : KPWindowServicesScope(KPWindowServices::current())
{
}

KPWindowServicesScope::KPWindowServicesScope(KPWindowServices services)
    : _services(std::move(services))
    , _previous(windowservicesdetail::currentServices())
{
    // The pointer refers to this scope's own member, so it holds just while the scope lives.
    windowservicesdetail::currentServices() = &_services;
}

KPWindowServicesScope::~KPWindowServicesScope()
{
    windowservicesdetail::currentServices() = _previous;
}
