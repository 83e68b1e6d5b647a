/*
 * Turns a binary property list into engine objects: dictionaries become KSDictionary, arrays
 * KSArray, and strings, booleans, integers and reals become KSString text as the XML form would
 * read them. Before libplist parses anything, ObjectGraph checks the trailer and every container's
 * references against the raw bytes, and walkWithinLimits bounds the depth and the total value
 * count and rejects cycles. createTop runs isBinary, isWithinLimits, plist_from_bin and then
 * createValue, in that order. Any refused key, string or number makes the whole result null.
 */
#include "support/KSBinaryPropertyList.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "support/KSPlistNumbers.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace kestrel {

namespace {

// The data begins with an 8-byte header and ends with a 32-byte trailer; the objects and the
// offset table lie between them.
constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

// Reads count bytes as an unsigned big-endian number; with count 2, the bytes 0x01 0x02 give 258.
uint64_t bigEndian(const unsigned char* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The encoded object graph, as far as the checks need it.
class ObjectGraph {
public:
    ObjectGraph(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool readTrailer()
    {
        if (m_size < kHeaderSize + kTrailerSize)
            return false;
        const unsigned char* trailer = m_data + m_size - kTrailerSize;
        // The trailer fields are read as follows. Byte 6 is the width of an offset-table entry and
        // byte 7 the width of an object reference. Three 8-byte numbers follow: the object count,
        // the top object's index and where the offset table starts.
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_count = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        m_table = bigEndian(trailer + 24, 8);
        const uint64_t end = m_size - kTrailerSize;
        const auto validWidth = [](uint64_t width) { return width == 1 || width == 2 || width == 4 || width == 8; };
        // The count check keeps the whole offset table before the trailer: with the trailer at
        // 100, the table at 90 and 2-byte offsets, at most 5 objects fit. Dividing rather than
        // multiplying keeps the check from overflowing.
        return validWidth(m_offsetSize) && validWidth(m_referenceSize) && m_count > 0 && m_top < m_count &&
               m_table >= kHeaderSize && m_table <= end && m_count <= (end - m_table) / m_offsetSize;
    }

    // Where object `index` starts; 0 when outside the object area.
    uint64_t offsetOf(uint64_t index) const
    {
        // index must be below m_count, which callers ensure by checking the top index and every
        // reference, so this read stays inside the table.
        const uint64_t offset = bigEndian(m_data + m_table + index * m_offsetSize, m_offsetSize);
        // 0 can serve as the failure value because no object can start inside the header.
        return offset >= kHeaderSize && offset < m_table ? offset : 0;
    }

    // The objects a container refers to; false when the object is damaged
    // or a dictionary key is not a string without zero characters.
    bool references(uint64_t index, std::vector<uint64_t>& out) const
    {
        out.clear();
        const uint64_t offset = offsetOf(index);
        if (offset == 0)
            return false;
        // The high four bits give an object's kind. Only the three container kinds listed have
        // references to follow; any other object is a leaf with no children.
        const unsigned kind = m_data[offset] >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;  // not a container
        uint64_t count = 0;
        uint64_t at = 0;
        if (!readCount(offset, count, at))
            return false;
        if (kind == 0xD) {
            if (count > std::numeric_limits<uint64_t>::max() / 2)
                return false;
            count *= 2;  // keys, then values
        }
        // References must end before the offset table. at is never past m_table here, so the
        // subtraction cannot wrap.
        if (count > (m_table - at) / m_referenceSize)
            return false;
        out.reserve(count);
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t reference = bigEndian(m_data + at + i * m_referenceSize, m_referenceSize);
            // Only the first half of a dictionary's references are keys, and only those must be
            // clean strings.
            if (reference >= m_count || (kind == 0xD && i < count / 2 && !isCleanKey(reference)))
                return false;
            out.push_back(reference);
        }
        return true;
    }

    uint64_t count() const { return m_count; }
    uint64_t top() const { return m_top; }

private:
    // The element count of the object at `offset` and where its contents
    // start; false when they run past the object area.
    bool readCount(uint64_t offset, uint64_t& count, uint64_t& contents) const
    {
        // The low four bits hold the count directly, up to 14; the value 15 means the count
        // follows.
        count = m_data[offset] & 0xF;
        contents = offset + 1;
        if (count != 0xF)
            return true;
        // The count follows as an integer object of 1 to 8 bytes.
        if (contents >= m_table || (m_data[contents] >> 4) != 0x1 || (m_data[contents] & 0xF) > 3)
            return false;
        // The width is 2 to the power of the low bits, so 1, 2, 4 or 8 bytes. For a count written
        // as 0x11 plus two bytes, the width is 2 and the contents start 4 bytes after offset.
        const uint64_t width = uint64_t(1) << (m_data[contents] & 0xF);
        if (width > m_table - contents - 1)
            return false;
        count = bigEndian(m_data + contents + 1, width);
        contents += 1 + width;
        return true;
    }

    // An ASCII or UTF-16 string object with no zero character (the library
    // stops on keys that hold one).
    bool isCleanKey(uint64_t index) const
    {
        const uint64_t offset = offsetOf(index);
        if (offset == 0)
            return false;
        const unsigned kind = m_data[offset] >> 4;
        uint64_t count = 0;
        uint64_t at = 0;
        if ((kind != 0x5 && kind != 0x6) || !readCount(offset, count, at))
            return false;
        const uint64_t unit = kind == 0x5 ? 1 : 2;
        if (count > (m_table - at) / unit)
            return false;
        for (uint64_t i = 0; i < count; ++i) {
            const unsigned char* character = m_data + at + i * unit;
            // For two-byte units, a zero character needs both bytes to be zero.
            if (character[0] == 0 && (unit == 1 || character[1] == 0))
                return false;
        }
        return true;
    }

    const unsigned char* m_data;
    size_t m_size;
    uint64_t m_offsetSize = 0;
    uint64_t m_referenceSize = 0;
    uint64_t m_count = 0;
    uint64_t m_top = 0;
    uint64_t m_table = 0;
};

// Depth and value count of every object, without recursion: a cycle, a
// damaged object or a limit passed stops the walk.
bool walkWithinLimits(const ObjectGraph& graph)
{
    enum : uint8_t { kUnseen, kOpen, kDone };
    // Per-object state is indexed by object number. All three vectors are sized by the trailer's
    // count, which readTrailer has checked fits in the data.
    std::vector<uint8_t> state(graph.count(), kUnseen);
    std::vector<uint32_t> depth(graph.count(), 0);
    std::vector<uint64_t> values(graph.count(), 0);
    struct Frame {
        uint64_t index;
        std::vector<uint64_t> children;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto open = [&](uint64_t index) {
        Frame frame{index, {}, 0};
        if (!graph.references(index, frame.children))
            return false;
        state[index] = kOpen;
        stack.push_back(std::move(frame));
        // stack.size() is the current nesting, so a chain deeper than kMaxDepth fails before the
        // walk goes any further.
        return stack.size() <= KSBinaryPropertyList::kMaxDepth;
    };
    if (!open(graph.top()))
        return false;
    while (!stack.empty()) {
        // This reference is not used after open, because pushing onto stack may move its elements.
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            const uint64_t child = frame.children[frame.next++];
            // An open child is still on the stack, so it is an ancestor of this object.
            if (state[child] == kOpen)
                return false;  // a cycle
            // A finished child is not walked again; its stored depth and value count are reused.
            if (state[child] == kUnseen && !open(child))
                return false;
            continue;
        }
        uint32_t deepest = 0;
        // The total counts this object plus each child's total once per reference, so a subtree
        // referenced twice counts twice. A dictionary with two entries has four children of one
        // value each, giving depth 2 and a total of 5.
        uint64_t total = 1;
        for (uint64_t child : frame.children) {
            deepest = std::max(deepest, depth[child]);
            total += values[child];
            if (total > KSBinaryPropertyList::kMaxValues)
                return false;
        }
        depth[frame.index] = deepest + 1;
        if (depth[frame.index] > KSBinaryPropertyList::kMaxDepth)
            return false;
        values[frame.index] = total;
        state[frame.index] = kDone;
        stack.pop_back();
    }
    return true;
}

// Text the XML form can carry unchanged: valid UTF-8 without control
// characters other than tab and line feed.
bool isXmlText(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n')
                return false;
            ++i;
            continue;
        }
        // Lead bytes 0x80 to 0xC1 give extra 0 and are refused, as are leads above 0xF4. length -
        // i <= extra means the sequence is cut off.
        const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
        if (extra == 0 || lead > 0xF4 || length - i <= extra)
            return false;
        // Keeps the lead's payload bits: 5 for a two-byte, 4 for a three-byte and 3 for a
        // four-byte sequence. For C3 A9, code is 0x03 << 6 | 0x29 = 0xE9.
        uint32_t code = lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, values past the Unicode range, surrogate halves and the two
        // noncharacters FFFE and FFFF.
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
            code == 0xFFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

// As the XML reader sees it: text of only white space reads as empty.
std::string asXmlReads(const char* text, size_t length)
{
    // Carriage return counts as non-space here, but isXmlText has already refused it in every
    // caller's text.
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n')
            return std::string(text, length);
    }
    return std::string();
}

KSObject* createValue(plist_t node, bool& ok);

KSDictionary* createDictionary(plist_t node, bool& ok)
{
    KSDictionary* dictionary = new KSDictionary();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // On the last entry the key or the value comes back null, and the key may still need
        // freeing.
        plist_dict_next_item(node, iterator, &key, &value);
        if (!key || !value) {
            std::free(key);
            break;
        }
        // Each key resets ok, so the first bad key or failing value ends the loop and discards the
        // dictionary.
        ok = isXmlText(key, std::strlen(key));
        KSObject* object = ok ? createValue(value, ok) : nullptr;
        // A left-out value, such as data or a date, leaves out its key as well.
        if (object) {
            dictionary->setObject(object, asXmlReads(key, std::strlen(key)));
            object->release();
        }
        std::free(key);
        if (!ok)
            break;
    }
    std::free(iterator);
    if (!ok) {
        dictionary->release();
        return nullptr;
    }
    return dictionary;
}

KSArray* createArray(plist_t node, bool& ok)
{
    KSArray* array = new KSArray();
    const uint32_t count = plist_array_get_size(node);
    // A left-out value leaves no slot, so a list of string, data, string becomes an array of two.
    for (uint32_t i = 0; i < count && ok; ++i) {
        if (KSObject* object = createValue(plist_array_get_item(node, i), ok)) {
            array->addObject(object);
            object->release();
        }
    }
    if (!ok) {
        array->release();
        return nullptr;
    }
    return array;
}

// The engine object for one value (one reference for the caller); null with
// ok still true for a value that is left out (data, date).
KSObject* createValue(plist_t node, bool& ok)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return createDictionary(node, ok);
    case PLIST_ARRAY:
        return createArray(node, ok);
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // A null text pointer reads as an empty string. Text with a control character or bad UTF-8
        // fails the whole list.
        if (!text || isXmlText(text, length))
            return new KSString(text ? asXmlReads(text, length) : std::string());
        break;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return new KSString(value ? "1" : "0");
    }
    case PLIST_UINT: {
        // Signed 64-bit, as the encoding stores it.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The cast makes the largest unsigned value, 2^64 - 1, read as -1.
        return new KSString(KSPlistNumbers::integer(static_cast<long long>(value)));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        std::string text;
        // A real that KSPlistNumbers::real cannot format fails the whole list.
        if (KSPlistNumbers::real(value, text))
            return new KSString(text);
        break;
    }
    case PLIST_DATA:
    case PLIST_DATE:
        return nullptr;
    default:
        break;
    }
    ok = false;
    return nullptr;
}

} // namespace

bool KSBinaryPropertyList::isBinary(const char* data, size_t size)
{
    return data && size >= kHeaderSize && std::memcmp(data, "bplist00", kHeaderSize) == 0;
}

bool KSBinaryPropertyList::isWithinLimits(const unsigned char* data, size_t size)
{
    ObjectGraph graph(data, size);
    return graph.readTrailer() && walkWithinLimits(graph);
}

KSObject* KSBinaryPropertyList::createTop(const char* data, size_t size, bool wantDictionary)
{
    // plist_from_bin takes a 32-bit size, so larger inputs are refused rather than cut short.
    if (!isBinary(data, size) || size > std::numeric_limits<uint32_t>::max() ||
        !isWithinLimits(reinterpret_cast<const unsigned char*>(data), size))
        return nullptr;
    plist_t root = nullptr;
    plist_from_bin(data, static_cast<uint32_t>(size), &root);
    if (!root)
        return nullptr;
    KSObject* top = nullptr;
    // A top object of the other kind gives null without any conversion.
    if (plist_get_node_type(root) == (wantDictionary ? PLIST_DICT : PLIST_ARRAY)) {
        bool ok = true;
        top = createValue(root, ok);
    }
    // The engine objects hold their own copies of the text, so the libplist tree can be freed.
    plist_free(root);
    return top;
}

} // namespace kestrel
