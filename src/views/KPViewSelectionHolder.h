#pragma once

#include <QObject>

namespace viewselection {

// The change notices of one layout context's selection; lives as the
// context's child, so it goes with it. Private to KPViewSelection.
class Holder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed(bool selection);
};

} // namespace viewselection
