#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ZTHostMsg;

// One declared argument of a function a handler offers: its name and how the
// page's JSON value is converted before the function sees it.
struct ZTHostParam
{
    enum Type {
        Object, // the JSON value as is; null or absent give an invalid QVariant
        Bool, // true when the value's integer value is not 0 (so the text "true" is false)
        Integer, // the value's integer value; absent gives 0
    };
    QString name;
    Type type = Object;
};

// A function a handler offers to pages, registered under a name with the
// names of its arguments (ZTHostHandler::bindFunction). A method registered
// without arguments is the one-argument form: it reads what it needs from the
// message itself.
struct ZTHostMethod
{
    // Returns the result (an invalid QVariant for "no value"); `args` holds
    // one converted value per parameter, in declared order.
    using Body = std::function<QVariant(ZTHostMsg &msg, const QVariantList &args)>;

    QString name;
    QList<ZTHostParam> params;
    Body body;

    // "nameMsg:arg1:arg2:" — the method's signature, for diagnostics.
    QString selName() const;
};

// One function the page declared in its comspec, bound to a method.
class ZTHostFunc
{
public:
    // The declared entry {"name", "args": [{"name", "type"}...]} bound to the
    // method whose arguments are the declared ones, else to the one-argument
    // form; false when neither is registered.
    static bool bind(const QVariantMap &definition, const QList<ZTHostMethod> &methods, ZTHostFunc *out);
    // A name bound to its one-argument form only (calls before the comspec).
    static bool bindName(const QString &name, const QList<ZTHostMethod> &methods, ZTHostFunc *out);

    QString funcName() const { return _funcName; }
    QString selName() const { return _method.selName(); }
    QStringList argNames() const { return _argNames; }
    QStringList argTypes() const { return _argTypes; }
    bool oneArgFunc() const { return _oneArgFunc; }

    // Calls the method with the message's arguments and stores its result in the message.
    void invokeWithMsg(ZTHostMsg &msg) const;

    // The integer value of a JSON value the way a page's number or text reads:
    // numbers truncate, booleans are 0 or 1, texts give their leading integer.
    static qint64 integerValue(const QVariant &value);

private:
    QString _funcName;
    QStringList _argNames;
    QStringList _argTypes;
    bool _oneArgFunc = false;
    ZTHostMethod _method;
};
