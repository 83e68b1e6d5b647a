/*
 * Default typed visits of KSDataVisitor: each one passes its pointer, converted to const
 * KSObject*, to visitObject. A visitor therefore overrides only the value types it needs to treat
 * differently.
 */
#include "base/KSDataVisitor.h"

#include "base/KSArray.h"
#include "base/KSBool.h"
#include "base/KSDictionary.h"
#include "base/KSDouble.h"
#include "base/KSInteger.h"
#include "base/KSSet.h"
#include "base/KSString.h"

namespace kestrel {

void KSDataVisitor::visit(const KSBool* p)
{
    visitObject(p);
}

void KSDataVisitor::visit(const KSInteger* p)
{
    visitObject(p);
}

void KSDataVisitor::visit(const KSDouble* p)
{
    visitObject(p);
}

void KSDataVisitor::visit(const KSString* p)
{
    visitObject(p);
}

void KSDataVisitor::visit(const KSArray* p)
{
    visitObject(p);
}

void KSDataVisitor::visit(const KSDictionary* p)
{
    visitObject(p);
}

void KSDataVisitor::visit(const KSSet* p)
{
    visitObject(p);
}

} // namespace kestrel
