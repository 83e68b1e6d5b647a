#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"

#include <string>

namespace kestrel {

class KSArray;
class KSDictionary;

// A named list of map objects, each a dictionary of texts, with a position
// offset in pixels and the group's properties.
class KSTMXObjectGroup : public KSObject {
public:
    KSTMXObjectGroup();
    ~KSTMXObjectGroup() override;

    static KSTMXObjectGroup* create();

    virtual const KSPoint& getPositionOffset() const { return m_tPositionOffset; }
    virtual void setPositionOffset(const KSPoint& offset) { m_tPositionOffset = offset; }
    virtual KSDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(KSDictionary* properties);
    virtual KSArray* getObjects() const { return m_pObjects; }
    virtual void setObjects(KSArray* objects);

    const std::string& getGroupName() const { return m_sGroupName; }
    void setGroupName(const std::string& name) { m_sGroupName = name; }

    // The first object, in file order, whose "name" equals `name` exactly.
    KSDictionary* objectNamed(const char* name) const;

private:
    KSPoint m_tPositionOffset;
    KSDictionary* m_pProperties;
    KSArray* m_pObjects;
    std::string m_sGroupName;
};

} // namespace kestrel
