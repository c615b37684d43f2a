// The key tables of the style facades (PMDocumentStyle.def, PMBranchStyle.def).
// Each row of a table names one key once and says which accessors read and
// write it plainly (the getter with its default, the setter); what a row
// makes is chosen by the including file:
//
//     class PMDocumentStyle : public PMStyle {
//     #define PM_STYLE_TABLE_DECLARE
//     #include "styles/PMDocumentStyle.def"
//     ...
//
// declares the accessors and defines the key functions in the class, and
//
//     #define PM_STYLE_TABLE_DEFINE PMDocumentStyle
//     #include "styles/PMDocumentStyle.def"
//
// in the facade's source defines the accessors; PM_STYLE_TABLE_KEYS makes the
// table a list of its keys, each followed by a comma (for checks over them).
// A key whose getter or setter
// does more than read or write the value has that accessor written by hand,
// with the row's key function for its key.
//
// Row forms:
//     PM_STYLE_VALUE(Kind, getter, setter, "key", default)
//     PM_STYLE_NAMED_VALUE(Kind, keyFunction, getter, setter, "key", default)
//     PM_STYLE_GETTER(Kind, keyFunction, getter, "key", default)
//     PM_STYLE_SETTER(Kind, keyFunction, setter, "key")
//     PM_STYLE_KEY(keyFunction, "key")
// A key function (static, public) is made where other code names the key:
// the hand-written half of an accessor pair, or callers.
// Kinds: String, Bool, Integer, Int32 (setter only), Float, Color, Font,
// Alignment, TextStyle.
//
// No include guard: a table is read once per mode.

#if defined(PM_STYLE_TABLE_DECLARE) + defined(PM_STYLE_TABLE_DEFINE)                               \
        + defined(PM_STYLE_TABLE_KEYS)                                                             \
    != 1
#error "Define one of PM_STYLE_TABLE_DECLARE, _DEFINE and _KEYS before reading a style table"
#endif

#ifndef PM_STYLE_TABLE_KINDS
#define PM_STYLE_TABLE_KINDS

#define PM_STYLE_VALUE_TYPE_String QString
#define PM_STYLE_PARAM_TYPE_String const QString &
#define PM_STYLE_READ_String stringAttribute
#define PM_STYLE_WRITE_String setStringForAttribute

#define PM_STYLE_VALUE_TYPE_Bool bool
#define PM_STYLE_PARAM_TYPE_Bool bool
#define PM_STYLE_READ_Bool boolAttribute
#define PM_STYLE_WRITE_Bool setBoolForAttribute

#define PM_STYLE_VALUE_TYPE_Integer qint64
#define PM_STYLE_PARAM_TYPE_Integer qint64
#define PM_STYLE_READ_Integer integerAttribute
#define PM_STYLE_WRITE_Integer setIntegerForAttribute

#define PM_STYLE_PARAM_TYPE_Int32 qint32
#define PM_STYLE_WRITE_Int32 setIntegerForAttribute

#define PM_STYLE_VALUE_TYPE_Float float
#define PM_STYLE_PARAM_TYPE_Float float
#define PM_STYLE_READ_Float floatAttribute
#define PM_STYLE_WRITE_Float setFloatForAttribute

#define PM_STYLE_VALUE_TYPE_Color QColor
#define PM_STYLE_PARAM_TYPE_Color const QColor &
#define PM_STYLE_READ_Color colorAttribute
#define PM_STYLE_WRITE_Color setColorForAttribute

#define PM_STYLE_VALUE_TYPE_Font std::optional<QFont>
#define PM_STYLE_PARAM_TYPE_Font const std::optional<QFont> &
#define PM_STYLE_READ_Font fontAttribute
#define PM_STYLE_WRITE_Font setFontForAttribute

#define PM_STYLE_VALUE_TYPE_Alignment PMTextAlignment
#define PM_STYLE_PARAM_TYPE_Alignment PMTextAlignment
#define PM_STYLE_READ_Alignment alignmentAttribute
#define PM_STYLE_WRITE_Alignment setAlignmentForAttribute

#define PM_STYLE_VALUE_TYPE_TextStyle PMTextAttributes
#define PM_STYLE_PARAM_TYPE_TextStyle const PMTextAttributes &
#define PM_STYLE_READ_TextStyle textStyleAttribute
#define PM_STYLE_WRITE_TextStyle setTextStyleForAttribute

#endif

#ifdef PM_STYLE_TABLE_DECLARE

#define PM_STYLE_KEY(keyFunction, key)                                                             \
    static QString keyFunction()                                                                   \
    {                                                                                              \
        return QStringLiteral(key);                                                                \
    }
#define PM_STYLE_GETTER(Kind, keyFunction, getter, key, fallback)                                  \
    PM_STYLE_KEY(keyFunction, key)                                                                 \
    PM_STYLE_VALUE_TYPE_##Kind getter() const;
#define PM_STYLE_SETTER(Kind, keyFunction, setter, key)                                            \
    PM_STYLE_KEY(keyFunction, key)                                                                 \
    void setter(PM_STYLE_PARAM_TYPE_##Kind value) const;
#define PM_STYLE_VALUE(Kind, getter, setter, key, fallback)                                        \
    PM_STYLE_VALUE_TYPE_##Kind getter() const;                                                     \
    void setter(PM_STYLE_PARAM_TYPE_##Kind value) const;
#define PM_STYLE_NAMED_VALUE(Kind, keyFunction, getter, setter, key, fallback)                     \
    PM_STYLE_KEY(keyFunction, key)                                                                 \
    PM_STYLE_VALUE(Kind, getter, setter, key, fallback)

#elif defined(PM_STYLE_TABLE_KEYS)

// A font or text style is a group of keys under the row's name: it lists none.
#define PM_STYLE_LISTED_String(key) QStringLiteral(key),
#define PM_STYLE_LISTED_Bool(key) QStringLiteral(key),
#define PM_STYLE_LISTED_Integer(key) QStringLiteral(key),
#define PM_STYLE_LISTED_Int32(key) QStringLiteral(key),
#define PM_STYLE_LISTED_Float(key) QStringLiteral(key),
#define PM_STYLE_LISTED_Color(key) QStringLiteral(key),
#define PM_STYLE_LISTED_Alignment(key) QStringLiteral(key),
#define PM_STYLE_LISTED_Font(key)
#define PM_STYLE_LISTED_TextStyle(key)
#define PM_STYLE_KEY(keyFunction, key) QStringLiteral(key),
#define PM_STYLE_GETTER(Kind, keyFunction, getter, key, fallback) PM_STYLE_LISTED_##Kind(key)
#define PM_STYLE_SETTER(Kind, keyFunction, setter, key) PM_STYLE_LISTED_##Kind(key)
#define PM_STYLE_VALUE(Kind, getter, setter, key, fallback) PM_STYLE_LISTED_##Kind(key)
#define PM_STYLE_NAMED_VALUE(Kind, keyFunction, getter, setter, key, fallback)                     \
    PM_STYLE_LISTED_##Kind(key)

#else

#define PM_STYLE_DEFINE_GETTER_(Kind, getter, keyExpression, fallback)                             \
    PM_STYLE_VALUE_TYPE_##Kind PM_STYLE_TABLE_DEFINE::getter() const                               \
    {                                                                                              \
        return PM_STYLE_READ_##Kind(keyExpression, fallback);                                      \
    }
#define PM_STYLE_DEFINE_SETTER_(Kind, setter, keyExpression)                                       \
    void PM_STYLE_TABLE_DEFINE::setter(PM_STYLE_PARAM_TYPE_##Kind value) const                     \
    {                                                                                              \
        PM_STYLE_WRITE_##Kind(value, keyExpression);                                               \
    }
#define PM_STYLE_KEY(keyFunction, key)
#define PM_STYLE_GETTER(Kind, keyFunction, getter, key, fallback)                                  \
    PM_STYLE_DEFINE_GETTER_(Kind, getter, keyFunction(), fallback)
#define PM_STYLE_SETTER(Kind, keyFunction, setter, key)                                            \
    PM_STYLE_DEFINE_SETTER_(Kind, setter, keyFunction())
#define PM_STYLE_VALUE(Kind, getter, setter, key, fallback)                                        \
    PM_STYLE_DEFINE_GETTER_(Kind, getter, QStringLiteral(key), fallback)                           \
    PM_STYLE_DEFINE_SETTER_(Kind, setter, QStringLiteral(key))
#define PM_STYLE_NAMED_VALUE(Kind, keyFunction, getter, setter, key, fallback)                     \
    PM_STYLE_DEFINE_GETTER_(Kind, getter, keyFunction(), fallback)                                 \
    PM_STYLE_DEFINE_SETTER_(Kind, setter, keyFunction())

#endif
