#pragma once

#include <QVariant>
#include <memory>

class PMProperty;
class PMReference;
class QObject;

// The hooks through which reads and writes of a class-bound key can be
// redirected from an object to another node: a branch hands its title keys
// to its title node, any node its document keys to the document node.
//
// Nodes derive from it beside QObject and override nodeForProperty(); an
// object that does not derive from it redirects nothing.
class PMPropertyEx
{
public:
    virtual ~PMPropertyEx() = default;

    // The object's redirection hooks, or null when it has none.
    static PMPropertyEx *of(QObject *object);

    // The node that holds the key's value for this object; none here.
    virtual QObject *nodeForProperty(PMReference *ref) const;
    // The writable property of the key on that node; null without one.
    virtual std::shared_ptr<PMProperty> makeProperty(PMReference *ref);
    // The value read from that node with its bound getter; none without one.
    virtual QVariant valueByPropertyReference(PMReference *ref);
    // Writes the value to that node with its bound setter; false without one.
    virtual bool setValueByPropertyReference(const QVariant &value, PMReference *ref);
};
