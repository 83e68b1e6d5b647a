/*
 * Converts property lists into engine objects and back. Input that carries the binary signature
 * goes to KSBinaryPropertyList. Other input is parsed by tinyxml2, and createValue, fillDictionary
 * and fillArray walk the elements recursively. Integers, reals and booleans become KSString text,
 * and data and date values are dropped. Any unknown element or bad number fails the whole read.
 * Writing emits only dictionaries, arrays and strings as XML, escaping text so that a later read
 * returns it unchanged.
 */
#include "support/KSPropertyList.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "support/KSBinaryPropertyList.h"
#include "support/KSPlistNumbers.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrel {

namespace {
using tinyxml2::XMLElement;

// Kinds of value an element can hold.
enum class Kind { Dictionary, Array, String, Number, Skipped, Invalid };

bool named(const XMLElement* element, const char* name)
{
    return std::strcmp(element->Name(), name) == 0;
}

const char* textOf(const XMLElement* element)
{
    const char* text = element->GetText();
    // A childless element such as <string/> reads as empty text rather than null.
    return text ? text : "";
}

bool integerText(const char* text, std::string& out)
{
    errno = 0;
    char* end = nullptr;
    // strtoll skips leading white space itself; the loop below skips trailing white space, which
    // the XML keeps.
    long long value = std::strtoll(text, &end, 10);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r'))
        ++end;
    // errno catches overflow: "99999999999999999999" sets ERANGE and fails; "0x10" stops at 'x'
    // and fails as well.
    if (errno != 0 || end == text || *end != '\0')
        return false;
    out = KSPlistNumbers::integer(value);
    return true;
}

bool realText(const char* text, std::string& out)
{
    char* end = nullptr;
    double value = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r'))
        ++end;
    // There is no errno check here: "1e400" parses to infinity, which KSPlistNumbers::real then
    // refuses.
    if (end == text || *end != '\0')
        return false;
    return KSPlistNumbers::real(value, out);
}

Kind kindOf(const XMLElement* element)
{
    if (named(element, "dict"))
        return Kind::Dictionary;
    if (named(element, "array"))
        return Kind::Array;
    if (named(element, "string"))
        return Kind::String;
    if (named(element, "integer") || named(element, "real") || named(element, "true") || named(element, "false"))
        return Kind::Number;
    // Known kinds with no engine form; createValue drops them without failing.
    if (named(element, "data") || named(element, "date"))
        return Kind::Skipped;
    return Kind::Invalid;
}

bool fillDictionary(KSDictionary* dictionary, const XMLElement* element);
bool fillArray(KSArray* array, const XMLElement* element);

// The engine object for one value (one reference for the caller); null with
// ok still true for a skipped value.
KSObject* createValue(const XMLElement* element, bool& ok)
{
    ok = true;
    switch (kindOf(element)) {
    case Kind::Dictionary: {
        KSDictionary* dictionary = new KSDictionary();
        if (!fillDictionary(dictionary, element)) {
            // On failure the partly filled container gives up the only reference taken here.
            dictionary->release();
            ok = false;
            return nullptr;
        }
        return dictionary;
    }
    case Kind::Array: {
        KSArray* array = new KSArray();
        if (!fillArray(array, element)) {
            array->release();
            ok = false;
            return nullptr;
        }
        return array;
    }
    case Kind::String:
        return new KSString(textOf(element));
    case Kind::Number: {
        std::string text;
        // Booleans become "1" and "0", so they read like integers.
        if (named(element, "true"))
            text = "1";
        else if (named(element, "false"))
            text = "0";
        else if (named(element, "integer"))
            ok = integerText(textOf(element), text);
        else
            ok = realText(textOf(element), text);
        return ok ? new KSString(text) : nullptr;
    }
    case Kind::Skipped:
        return nullptr;
    case Kind::Invalid:
        break;
    }
    ok = false;
    return nullptr;
}

bool fillDictionary(KSDictionary* dictionary, const XMLElement* element)
{
    for (const XMLElement* key = element->FirstChildElement(); key; key = key->NextSiblingElement()) {
        const XMLElement* value = key->NextSiblingElement();
        // Children must alternate key and value; an odd count, or anything but a key in the key
        // position, fails the whole dictionary.
        if (!named(key, "key") || !value)
            return false;
        bool ok = true;
        KSObject* object = createValue(value, ok);
        if (!ok)
            return false;
        // A skipped value drops its key as well.
        if (object) {
            dictionary->setObject(object, std::string(textOf(key)));
            // setObject takes its own reference, so the one from createValue is given back.
            object->release();
        }
        // Steps onto the value, so the loop's NextSiblingElement moves to the next key.
        key = value;
    }
    return true;
}

bool fillArray(KSArray* array, const XMLElement* element)
{
    for (const XMLElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement()) {
        bool ok = true;
        KSObject* object = createValue(item, ok);
        if (!ok)
            return false;
        if (object) {
            array->addObject(object);
            object->release();
        }
    }
    return true;
}

// The top value of a property list of the wanted kind, or null.
KSObject* parseTop(const char* data, size_t size, Kind wanted)
{
    if (!data || size == 0)
        return nullptr;
    if (KSBinaryPropertyList::isBinary(data, size))
        return KSBinaryPropertyList::createTop(data, size, wanted == Kind::Dictionary);
    // Processes entities and keeps white space, so text reads back exactly, including the
    // references PlistPrinter writes.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS)
        return nullptr;
    const XMLElement* root = document.RootElement();
    // A bare <dict> or <array> without the plist wrapper is accepted too.
    if (root && named(root, "plist"))
        root = root->FirstChildElement();
    // A top value of the other kind gives null rather than a wrong type, so the static_casts in
    // the public functions hold.
    if (!root || kindOf(root) != wanted)
        return nullptr;
    bool ok = true;
    return createValue(root, ok);
}

// An XML reader turns a bare carriage return into a line feed and drops text
// made of white space alone, so text keeps its carriage returns, and white
// space alone keeps its first character, through a write and a read only as
// references.
class PlistPrinter : public tinyxml2::XMLPrinter {
public:
    void pushText(const std::string& text)
    {
        size_t from = 0;
        // The reader's white space is what isspace() takes.
        if (!text.empty() && text[0] != '\r' && text.find_first_not_of(" \t\n\v\f\r") == std::string::npos) {
            PushText(""); // closes the open tag
            // "  " is written as "&#32; ", which in the source is no longer white space alone.
            Write(("&#" + std::to_string(static_cast<int>(text[0])) + ";").c_str());
            from = 1;
        }
        // "a\rb" becomes "a", "&#13;", "b", so the reader cannot turn the carriage return into a
        // line feed.
        for (size_t cr = text.find('\r', from); cr != std::string::npos; cr = text.find('\r', from)) {
            PushText(text.substr(from, cr - from).c_str());
            Write("&#13;");
            from = cr + 1;
        }
        PushText(text.c_str() + from);
    }
};

void writeValue(PlistPrinter& printer, KSObject* object);

void writeDictionary(PlistPrinter& printer, KSDictionary* dictionary)
{
    printer.OpenElement("dict");
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(dictionary, element)
    {
        KSObject* object = element->getObject();
        // Values that cannot be written are skipped together with their key, so keys and values
        // stay paired.
        if (!dynamic_cast<KSDictionary*>(object) && !dynamic_cast<KSString*>(object) &&
            !dynamic_cast<KSArray*>(object))
            continue;
        printer.OpenElement("key");
        printer.pushText(element->getStrKey());
        printer.CloseElement();
        writeValue(printer, object);
    }
    printer.CloseElement();
}

void writeValue(PlistPrinter& printer, KSObject* object)
{
    if (KSDictionary* dictionary = dynamic_cast<KSDictionary*>(object)) {
        writeDictionary(printer, dictionary);
    } else if (KSString* string = dynamic_cast<KSString*>(object)) {
        printer.OpenElement("string");
        printer.pushText(string->getCString());
        printer.CloseElement();
    } else if (KSArray* array = dynamic_cast<KSArray*>(object)) {
        printer.OpenElement("array");
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(array, item)
        {
            // Items of other types are left out, so the array may read back shorter.
            if (dynamic_cast<KSString*>(item) || dynamic_cast<KSArray*>(item) || dynamic_cast<KSDictionary*>(item))
                writeValue(printer, item);
        }
        printer.CloseElement();
    }
}
} // namespace

KSDictionary* KSPropertyList::createDictionaryFromData(const char* data, size_t size)
{
    return static_cast<KSDictionary*>(parseTop(data, size, Kind::Dictionary));
}

KSArray* KSPropertyList::createArrayFromData(const char* data, size_t size)
{
    return static_cast<KSArray*>(parseTop(data, size, Kind::Array));
}

std::string KSPropertyList::textOfDictionary(KSDictionary* dictionary)
{
    PlistPrinter printer;
    // No byte-order mark, but an XML declaration.
    printer.PushHeader(false, true);
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    if (dictionary)
        writeDictionary(printer, dictionary);
    else
        printer.OpenElement("dict"), printer.CloseElement();
    printer.CloseElement();
    // CStrSize counts the terminating NUL, hence the minus one.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

} // namespace kestrel
