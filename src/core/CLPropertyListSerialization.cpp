/*
 * Converts between trees of core objects and property list bytes, in an XML form and in a plain
 * text form. Writing checks that the top object is a dictionary or array, then builds XML elements
 * recursively or appends text through TextWriter. Reading takes the form the caller names, or
 * looks at the bytes when none is named, and goes through XMLDocument or TextReader. Both readers
 * pass a nesting depth down the recursion and answer null for a value they cannot read. Two range
 * helpers stand at the end on their own.
 */
#include "core/CLPropertyListSerialization.h"

#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {
namespace plistdetail {

    // Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
    constexpr int kDeepestNesting = 512;

    CLString *invalidFormat()
    {
        return CLString::stringWithCString("Invalid format");
    }

    // Only the first letter of the type counts. A number without a type is written as an integer.
    char numberType(CLNumber *number)
    {
        const char *type = number->objCType();
        return type && *type ? *type : 'i';
    }

    // The shortest text that reads back as the same double.
    std::string realText(double value)
    {
        char buffer[64];
        // 15 digits are enough for 0.1, while 0.1 + 0.2 needs 17: 0.30000000000000004. A NaN never
        // equals itself, so it leaves the loop with the 17-digit attempt. Both snprintf and strtod
        // follow the C numeric locale, so the text has a decimal point only while that locale uses
        // one.
        for (int precision : { 15, 16, 17 }) {
            snprintf(buffer, sizeof buffer, "%.*g", precision, value);
            if (strtod(buffer, nullptr) == value)
                break;
        }
        return buffer;
    }

    XMLElement *elementForValue(CLObject *value);

    XMLElement *elementForDictionary(CLDictionary *dictionary)
    {
        XMLElement *element = XMLNode::elementWithName("dict"_cl);
        CLArray *keys = dictionary->allKeys();
        for (size_t i = 0, count = keys->count(); i < count; ++i) {
            auto *key = dynamic_cast<CLString *>(keys->objectAtIndex(i));
            // An XML key can only be text, so one key of another kind gives null for the whole
            // dictionary.
            if (!key)
                return nullptr;
            // The value is built before the key is added: a value that has no XML form is skipped
            // together with its key, so keys and values stay in pairs.
            XMLElement *valueElement = elementForValue(dictionary->objectForKey(key));
            if (!valueElement)
                continue;
            element->addChild(XMLNode::elementWithNameStringValue("key"_cl, key));
            element->addChild(valueElement);
        }
        return element;
    }

    XMLElement *elementForArray(CLArray *array)
    {
        XMLElement *element = XMLNode::elementWithName("array"_cl);
        for (size_t i = 0, count = array->count(); i < count; ++i) {
            if (XMLElement *member = elementForValue(array->objectAtIndex(i)))
                element->addChild(member);
        }
        return element;
    }

    // Picks the element by the object's class and answers null for null or any other class. For a
    // number the type letter decides: a bool becomes an empty true or false element, a real gets
    // its shortest exact text, and the rest, chars included, are integers.
    XMLElement *elementForValue(CLObject *value)
    {
        if (auto *dictionary = dynamic_cast<CLDictionary *>(value))
            return elementForDictionary(dictionary);
        if (auto *array = dynamic_cast<CLArray *>(value))
            return elementForArray(array);
        if (auto *string = dynamic_cast<CLString *>(value))
            return XMLNode::elementWithNameStringValue("string"_cl, string);
        auto *number = dynamic_cast<CLNumber *>(value);
        if (!number)
            return nullptr;
        switch (numberType(number)) {
        case 'B':
            return XMLNode::elementWithName(number->boolValue() ? "true"_cl : "false"_cl);
        case 'd':
        case 'f':
            return XMLNode::elementWithNameStringValue(
                "real"_cl, realText(number->doubleValue()).c_str());
        default: {
            // All 64 bits: a count above 2^31 must not come back as another number.
            const std::string text = std::to_string(number->longLongValue());
            return XMLNode::elementWithNameStringValue("integer"_cl, text.c_str());
        }
        }
    }

    CLData *xmlData(CLObject *plist)
    {
        XMLDocument *document = XMLDocument::alloc()->initWithXMLStringOptionsError(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"></plist>", 0,
            nullptr);
        document->autorelease();
        XMLElement *top = elementForValue(plist);
        if (!top)
            return nullptr;
        document->rootElement()->addChild(top);
        // With its declaration: readers that tell the forms apart by their
        // first bytes take a bare "<plist" for the text form.
        return document->XMLData();
    }

    // Reading XML.
    CLObject *valueFromElement(XMLElement *element, int depth);

    // Integers are written with all 64 bits, so they are read with all 64.
    CLNumber *integerNumber(const char *text)
    {
        // strtoll answers 0 for text that has no leading number and stops at the first character
        // that does not fit, so "12abc" gives 12; beyond 64 bits it clamps to the nearest limit.
        return CLNumber::alloc()->initWithLongLong(std::strtoll(text, nullptr, 10))->autorelease();
    }

    bool nameIs(XMLElement *element, const char *name)
    {
        CLString *elementName = element->name();
        return elementName && strcmp(elementName->UTF8String(), name) == 0;
    }

    bool nameIsAnyCase(XMLElement *element, const char *name)
    {
        CLString *elementName = element->name();
        return elementName && strcasecmp(elementName->UTF8String(), name) == 0;
    }

    // Walks the children in pairs: a key element, then the sibling right after it as the value.
    // Children that are not keys, where a key is expected, are passed over, and a value that
    // cannot be read leaves its key out.
    CLObject *dictionaryFromElement(XMLElement *element, int depth)
    {
        CLMutableDictionary *dictionary = CLMutableDictionary::alloc()->init()->autorelease();
        CLArray *children = element->children();
        const size_t count = children->count();
        for (size_t i = 0; i < count; ++i) {
            auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
            if (!nameIs(child, "key"))
                continue;
            CLString *key = child->stringValue();
            if (!key || i + 1 >= count)
                continue;
            ++i;
            if (CLObject *value = valueFromElement(
                    static_cast<XMLElement *>(children->objectAtIndex(i)), depth + 1))
                dictionary->setObjectForKey(value, key);
        }
        return dictionary;
    }

    CLObject *arrayFromElement(XMLElement *element, int depth)
    {
        CLMutableArray *array = CLMutableArray::arrayWithCapacity(8);
        CLArray *children = element->children();
        for (size_t i = 0, count = children->count(); i < count; ++i) {
            if (CLObject *value = valueFromElement(
                    static_cast<XMLElement *>(children->objectAtIndex(i)), depth + 1))
                array->addObject(value);
        }
        return array;
    }

    // Turns one element into an object, matching tag names in any letter case and taking yes and
    // no as bools. Null, for an unknown tag or too deep a level, makes the containing dictionary
    // or array drop the entry and carry on.
    CLObject *valueFromElement(XMLElement *element, int depth)
    {
        // The containers pass depth + 1, and the outermost one starts at 0, so depth 512 is still
        // read and 513 is not.
        if (depth > kDeepestNesting)
            return nullptr;
        if (nameIsAnyCase(element, "true") || nameIsAnyCase(element, "yes"))
            return CLNumber::numberWithBool(true);
        if (nameIsAnyCase(element, "false") || nameIsAnyCase(element, "no"))
            return CLNumber::numberWithBool(false);
        if (nameIsAnyCase(element, "integer")) {
            CLString *text = element->stringValue();
            return integerNumber(text ? text->UTF8String() : "");
        }
        if (nameIsAnyCase(element, "real")) {
            CLString *text = element->stringValue();
            return CLNumber::alloc()->initWithDouble(text ? text->doubleValue() : 0)->autorelease();
        }
        if (nameIsAnyCase(element, "string")) {
            CLString *text = element->stringValue();
            // An element without text gives an empty string, since null would drop the entry.
            return text ? text->copy()->autorelease() : CLString::string();
        }
        if (nameIsAnyCase(element, "dict"))
            return dictionaryFromElement(element, depth);
        if (nameIsAnyCase(element, "array"))
            return arrayFromElement(element, depth);
        return nullptr;
    }

    // The text form.
    class TextWriter
    {
    public:
        std::string text;

        void word(CLObject *object)
        {
            if (!object)
                return;
            if (auto *string = dynamic_cast<CLString *>(object)) {
                // Strings are quoted even when they look like plain words, so the text "12" stays
                // a string; TextReader turns unquoted digits into a number.
                quoted(string->UTF8String());
                return;
            }
            // A number's description is its low 32 bits; its string value has them all.
            auto *number = dynamic_cast<CLNumber *>(object);
            const std::string description
                = (number ? number->stringValue() : object->description())->UTF8String();
            // An empty text, a separator inside it or a leading bracket, slash or equals sign
            // would be misread without quotes.
            if (description.empty() || description.find_first_of(" ,;\"") != std::string::npos
                || strchr("({/=", description[0]))
                quoted(description);
            else
                text += description;
        }

        // The indent is empty only for the top object, which is how the container writers know to
        // leave out its brackets.
        void value(CLObject *object, const std::string &indent)
        {
            if (auto *dictionary = dynamic_cast<CLDictionary *>(object))
                writeDictionary(dictionary, indent);
            else if (auto *array = dynamic_cast<CLArray *>(object))
                writeArray(array, indent);
            else
                word(object);
        }

        void writeDictionary(CLDictionary *dictionary, const std::string &indent)
        {
            // Pairs are written as key = value; with the top dictionary going without braces. One
            // key a with the number 1 becomes "a" = 1; after two spaces, and an empty top
            // dictionary writes nothing at all.
            const std::string inner = indent + "  ";
            if (!indent.empty())
                text += inner + "{\n";
            CLArray *keys = dictionary->allKeys();
            for (size_t i = 0, count = keys->count(); i < count; ++i) {
                CLObject *key = keys->objectAtIndex(i);
                text += inner;
                word(key);
                text += " = ";
                value(dictionary->objectForKey(key), inner);
                text += ";\n";
            }
            if (!indent.empty())
                text += inner + "}\n";
        }

        void writeArray(CLArray *array, const std::string &indent)
        {
            const std::string inner = indent + "  ";
            if (!indent.empty())
                text += inner + "(\n";
            for (size_t i = 0, count = array->count(); i < count; ++i) {
                CLObject *member = array->objectAtIndex(i);
                if (dynamic_cast<CLDictionary *>(member) || dynamic_cast<CLArray *>(member)) {
                    value(member, inner);
                } else {
                    // A member as a dictionary's value is written: the design
                    // writes each one's description, a quoted text, so a
                    // number came back as a string of its low 32 bits.
                    text += inner;
                    word(member);
                }
                text += ",\n";
            }
            if (!indent.empty())
                text += inner + ")\n";
        }

    private:
        void quoted(const std::string &raw)
        {
            text += '"';
            for (char c : raw) {
                if (c == '"' || c == '\\')
                    text += '\\';
                text += c;
            }
            text += '"';
        }
    };

    // A recursive-descent reader over the bytes with one position, _at, that only moves forward.
    // Null from a nested value means malformed text and ends the whole read, unlike the XML side,
    // which drops the entry. The bytes must end in zeros, because peek() and the tests of _at + 1
    // do no range check.
    class TextReader
    {
    public:
        explicit TextReader(std::vector<char> bytes)
            : _bytes(std::move(bytes))
        {
            if (_bytes.size() >= 4 && static_cast<unsigned char>(_bytes[0]) == 0xEF
                && static_cast<unsigned char>(_bytes[1]) == 0xBB
                && static_cast<unsigned char>(_bytes[2]) == 0xBF)
                _at = 3;
        }

        // Reads the whole text, which may leave out the outer brackets. The first value and the
        // character after it decide: a bracketed dictionary or array must be all there is, a comma
        // or the end makes a list, and an equals sign makes a dictionary. So 1, 2 gives an array
        // of two numbers and a = 1; gives a dictionary with one pair.
        CLObject *top()
        {
            CLObject *first = value(0);
            if (!first)
                return nullptr;
            skip();
            if (dynamic_cast<CLDictionary *>(first) || dynamic_cast<CLArray *>(first))
                return atEnd() ? first : nullptr;
            if (atEnd() || peek() == ',') {
                CLMutableArray *array = CLMutableArray::arrayWithCapacity(8);
                array->addObject(first);
                while (!atEnd()) {
                    if (peek() != ',')
                        return nullptr;
                    ++_at;
                    skip();
                    // A separator after the last member ends the list: the writer
                    // puts one after every member.
                    if (atEnd())
                        break;
                    CLObject *member = value(0);
                    if (!member)
                        return nullptr;
                    array->addObject(member);
                    skip();
                }
                return array;
            }
            if (peek() != '=')
                return nullptr;
            CLMutableDictionary *dictionary = CLMutableDictionary::alloc()->init()->autorelease();
            CLObject *key = first;
            for (;;) {
                skip();
                if (peek() != '=')
                    return nullptr;
                ++_at;
                skip();
                CLObject *object = value(0);
                if (!object)
                    return nullptr;
                dictionary->setObjectForKey(object, key);
                skip();
                // The last pair may go without its semicolon here, while dictionary() asks for one
                // after each pair.
                if (atEnd())
                    return dictionary;
                if (peek() != ';')
                    return nullptr;
                ++_at;
                skip();
                if (atEnd())
                    return dictionary;
                key = value(0);
                if (!key)
                    return nullptr;
            }
        }

    private:
        bool atEnd() const { return _bytes[_at] == 0; }
        char peek() const { return _bytes[_at]; }

        // Passes over white space and both comment forms, and loops because either may follow the
        // other. An unclosed block comment runs to the end of the text.
        void skip()
        {
            for (;;) {
                const char c = peek();
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                    ++_at;
                } else if (c == '/' && _bytes[_at + 1] == '*') {
                    _at += 2;
                    while (!atEnd() && !(peek() == '*' && _bytes[_at + 1] == '/'))
                        ++_at;
                    // Two characters are stepped over only when the closing mark was found; at the
                    // end that would move past the buffer.
                    if (!atEnd())
                        _at += 2;
                } else if (c == '/' && _bytes[_at + 1] == '/') {
                    while (!atEnd() && peek() != '\r' && peek() != '\n')
                        ++_at;
                } else {
                    return;
                }
            }
        }

        CLObject *value(int depth)
        {
            if (depth > kDeepestNesting)
                return nullptr;
            skip();
            switch (peek()) {
            case '"':
                return quotedString();
            case '{':
                return dictionary(depth);
            case '(':
                return array(depth);
            default:
                return word();
            }
        }

        CLObject *quotedString()
        {
            ++_at;
            std::string text;
            while (!atEnd() && peek() != '"') {
                if (peek() == '\\') {
                    ++_at;
                    if (atEnd())
                        break;
                }
                text += peek();
                ++_at;
            }
            if (!atEnd())
                ++_at;
            return CLString::stringWithUTF8StringLength(text.data(), text.size());
        }

        CLObject *word()
        {
            const size_t start = _at;
            while (!atEnd() && !strchr(" \t\r\n;,)}/=", peek()))
                ++_at;
            const std::string text(_bytes.data() + start, _at - start);
            // Only unsigned digits make a number; -5 or 1.5 stays a string. An empty word passes
            // this test as well and gives 0, which is why array() also compares positions.
            if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return integerNumber(text.c_str());
            return CLString::stringWithUTF8StringLength(text.data(), text.size());
        }

        CLObject *dictionary(int depth)
        {
            ++_at;
            CLMutableDictionary *result = CLMutableDictionary::alloc()->init()->autorelease();
            for (;;) {
                skip();
                if (peek() == '}') {
                    ++_at;
                    return result;
                }
                if (atEnd())
                    return nullptr;
                // Keys go through value() as well, so an unquoted 12 becomes a number key.
                CLObject *key = value(depth + 1);
                skip();
                if (!key || peek() != '=')
                    return nullptr;
                ++_at;
                CLObject *object = value(depth + 1);
                skip();
                if (!object || peek() != ';')
                    return nullptr;
                ++_at;
                result->setObjectForKey(object, key);
            }
        }

        CLObject *array(int depth)
        {
            ++_at;
            CLMutableArray *result = CLMutableArray::arrayWithCapacity(8);
            for (;;) {
                skip();
                if (peek() == ')') {
                    ++_at;
                    skip();
                    return result;
                }
                // The end of the text closes the array with the members read so far, whereas
                // dictionary() answers null there.
                if (atEnd())
                    return result;
                const size_t start = _at;
                CLObject *member = value(depth + 1);
                // A member that used no characters would repeat this turn forever. In (1,,2)
                // word() stops at once on the second comma, _at has not moved, and the read fails.
                if (!member || _at == start)
                    return nullptr;
                result->addObject(member);
                skip();
                // The comma is optional between members, so (1 2) reads like (1, 2).
                if (peek() == ',')
                    ++_at;
            }
        }

        std::vector<char> _bytes;
        size_t _at = 0;
    };

    CLObject *readText(CLData *data)
    {
        std::vector<char> bytes(static_cast<const char *>(data->bytes()),
            static_cast<const char *>(data->bytes()) + data->length());
        // The closing zeros mark the end of the text and keep the one-byte look ahead inside the
        // buffer.
        bytes.push_back(0);
        bytes.push_back(0);
        return TextReader(std::move(bytes)).top();
    }

    bool looksLikeXML(CLData *data)
    {
        const auto *bytes = static_cast<const char *>(data->bytes());
        const size_t length = data->length();
        if (!bytes || length == 0)
            return false;
        // Only the first '<' counts, so a byte order mark or space before the declaration does not
        // matter, and data that starts at a bare "<plist" is not taken for XML.
        const void *open = memchr(bytes, '<', length);
        if (!open)
            return false;
        const size_t at = static_cast<size_t>(static_cast<const char *>(open) - bytes);
        return length - at >= 5 && memcmp(bytes + at, "<?xml", 5) == 0;
    }

} // namespace plistdetail
} // namespace

bool CLPropertyListSerialization::propertyListIsValidForFormat(
    CLObject *plist, CLPropertyListFormat format)
{
    CL_PARAM_CHECK(plist);
    if (format != CLPropertyListOpenStepFormat && format != CLPropertyListXMLFormat)
        return false;
    // Only the top object is looked at; what it holds is tried when it is written.
    return dynamic_cast<CLDictionary *>(plist) || dynamic_cast<CLArray *>(plist);
}

CLData *CLPropertyListSerialization::dataFromPropertyListFormatErrorDescription(
    CLObject *plist, CLPropertyListFormat format, CLString **)
{
    CL_PARAM_CHECK(plist);
    CL_PARAM_CHECK(propertyListIsValidForFormat(plist, format));
    if (format == CLPropertyListXMLFormat)
        return plistdetail::xmlData(plist);
    plistdetail::TextWriter writer;
    writer.value(plist, std::string());
    // An empty top container writes no text and so gives null rather than empty data.
    if (writer.text.empty())
        return nullptr;
    return CLData::dataWithBytesLength(writer.text.data(), writer.text.size());
}

CLObject *CLPropertyListSerialization::propertyListFromXMLMutabilityOptionErrorDescription(
    XMLDocument *document, CLPropertyListMutabilityOptions, CLString **errorDescription)
{
    CL_PARAM_CHECK(document);
    XMLElement *root = document->rootElement();
    CLString *rootName = root->name();
    CLObject *result = nullptr;
    if (rootName && strcasecmp(rootName->UTF8String(), "plist") == 0) {
        CLArray *children = root->children();
        for (size_t i = 0, count = children->count(); i < count; ++i) {
            auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
            // A plist with several containers gives the last one; children of other kinds are
            // passed over.
            if (plistdetail::nameIs(child, "dict"))
                result = plistdetail::dictionaryFromElement(child, 0);
            else if (plistdetail::nameIs(child, "array"))
                result = plistdetail::arrayFromElement(child, 0);
        }
    }
    if (!result && errorDescription)
        *errorDescription = plistdetail::invalidFormat();
    return result;
}

CLObject *CLPropertyListSerialization::propertyListFromDataMutabilityOptionFormatErrorDescription(
    CLData *data, CLPropertyListMutabilityOptions mutability, CLPropertyListFormat *format,
    CLString **errorDescription)
{
    CL_PARAM_CHECK(data);
    if (format && *format != CLPropertyListOpenStepFormat && *format != CLPropertyListXMLFormat)
        return nullptr;
    const bool readXML
        = format ? *format == CLPropertyListXMLFormat : plistdetail::looksLikeXML(data);
    if (readXML) {
        XMLDocument *document = nullptr;
        try {
            document = XMLDocument::alloc()->initWithDataOptionsError(data, mutability, nullptr);
        } catch (const std::exception &) {
            // A throw while parsing counts as having no document: with a named format the answer
            // is null, otherwise the bytes get a second try as text.
            document = nullptr;
        }
        if (document) {
            document->autorelease();
            // The description is passed on only with a named format, since without one the text
            // reader may still succeed.
            CLObject *result = propertyListFromXMLMutabilityOptionErrorDescription(
                document, mutability, format ? errorDescription : nullptr);
            if (result) {
                if (format)
                    *format = CLPropertyListXMLFormat;
                return result;
            }
        }
        if (format)
            return nullptr;
    }
    CLObject *result = plistdetail::readText(data);
    if (result && format)
        *format = CLPropertyListOpenStepFormat;
    if (!result && errorDescription)
        *errorDescription = plistdetail::invalidFormat();
    return result;
}

CLRange CLUnionRange(CLRange a, CLRange b)
{
    // Covers both ranges and any gap between them: location 2, length 3 with location 10, length 5
    // gives location 2, length 13.
    const size_t location = std::min(a.location, b.location);
    return CLMakeRange(location, std::max(CLMaxRange(a), CLMaxRange(b)) - location);
}

CLRange CLIntersectionRange(CLRange a, CLRange b)
{
    // Ranges that only touch pass this test and give length 0 at the meeting point, whereas ranges
    // apart give location 0. Location 2, length 5 with location 5, length 10 gives location 5,
    // length 2.
    if (CLMaxRange(a) < b.location || CLMaxRange(b) < a.location)
        return CLMakeRange(0, 0);
    const size_t location = std::max(a.location, b.location);
    return CLMakeRange(location, std::min(CLMaxRange(a), CLMaxRange(b)) - location);
}
