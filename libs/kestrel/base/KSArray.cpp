/*
 * Wraps a ksArray block of object pointers in a reference-counted object. The static create
 * functions allocate an array, run init or initWithCapacity, and autorelease the result, deleting
 * it if init fails. Every mutator forwards to the ksArray functions on `data`, with releaseObject
 * passed through on removal. copyWithZone builds the deep copy that createWithArray returns.
 */
#include "base/KSArray.h"

#include "base/KSDataVisitor.h"
#include "platform/KSLog.h"

#include <cstdarg>

namespace kestrel {

KSArray::KSArray() : data(ksArrayNew(1)) {}

KSArray::KSArray(uint32_t capacity) : data(ksArrayNew(capacity)) {}

KSArray::~KSArray()
{
    ksArrayFree(&data);
}

KSArray* KSArray::create()
{
    auto* array = new KSArray();
    if (array->init()) {
        array->autorelease();
        return array;
    }
    delete array;
    return nullptr;
}

KSArray* KSArray::createWithCapacity(uint32_t capacity)
{
    auto* array = new KSArray();
    if (array->initWithCapacity(capacity)) {
        array->autorelease();
        return array;
    }
    delete array;
    return nullptr;
}

KSArray* KSArray::createWithObjects(KSObject* first, ...)
{
    if (!first) {
        return nullptr;
    }
    // The array is created only after the null check, so a null first argument allocates nothing.
    KSArray* array = create();
    if (!array) {
        return nullptr;
    }
    va_list args;
    va_start(args, first);
    // The loop stops at the first null argument, so the list must end with nullptr.
    for (KSObject* object = first; object; object = va_arg(args, KSObject*)) {
        array->addObject(object);
    }
    va_end(args);
    return array;
}

KSArray* KSArray::createWithArray(KSArray* other)
{
    if (!other) {
        return nullptr;
    }
    KSObject* copied = other->copy();
    // copy() may return null, and that null is returned as is.
    if (copied) {
        copied->autorelease();
    }
    return static_cast<KSArray*>(copied);
}

bool KSArray::init()
{
    return initWithCapacity(1);
}

bool KSArray::initWithCapacity(uint32_t capacity)
{
    // The block the constructor made is swapped for one of the requested capacity, so create's
    // initial capacity of 1 becomes the requested one.
    ksArrayFree(&data);
    data = ksArrayNew(capacity);
    return true;
}

KSObject* KSArray::lastObject() const
{
    // An empty array returns null instead of reading before the start of the block.
    return data->count > 0 ? data->block[data->count - 1] : nullptr;
}

uint32_t KSArray::indexOfObject(const KSObject* object) const
{
    return ksArrayGetIndexOfObject(data, object);
}

bool KSArray::containsObject(const KSObject* object) const
{
    return ksArrayContainsObject(data, object);
}

void KSArray::addObject(KSObject* object)
{
    ksArrayAppendObjectWithResize(data, object);
}

void KSArray::insertObject(KSObject* object, uint32_t index)
{
    ksArrayInsertObjectAtIndex(data, object, index);
}

void KSArray::removeObject(const KSObject* object, bool releaseObject)
{
    ksArrayRemoveObject(data, object, releaseObject);
}

void KSArray::removeObjectAtIndex(uint32_t index, bool releaseObject)
{
    ksArrayRemoveObjectAtIndex(data, index, releaseObject);
}

void KSArray::removeAllObjects()
{
    ksArrayRemoveAllObjects(data);
}

void KSArray::replaceObjectAtIndex(uint32_t index, KSObject* object)
{
    if (!object || index >= data->count) {
        KSLog("KSArray: replacement at %u of %u ignored", index, data->count);
        return;
    }
    // Inserting first shifts the old object one slot to the right, where it is then removed and
    // released. Replacing A in [A,B] with C goes [C,A,B], then [C,B].
    ksArrayInsertObjectAtIndex(data, object, index);
    ksArrayRemoveObjectAtIndex(data, index + 1, true);
}

KSObject* KSArray::copyWithZone(KSZone*)
{
    auto* copied = new KSArray(data->count);
    // Like the walking macros, the copy stops at the first null slot; its capacity is preset to
    // the source count.
    for (uint32_t i = 0; i < data->count && data->block[i]; ++i) {
        KSObject* element = data->block[i]->copy();
        if (!element) {
            KSLog("KSArray: element %u cannot be copied, left out of the copy", i);
            continue;
        }
        copied->addObject(element);
        // This drops the reference copy() returned, so the new array is the element's only holder.
        element->release();
    }
    return copied;
}

void KSArray::acceptVisitor(KSDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kestrel
