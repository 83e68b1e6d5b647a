#pragma once

#include "base/KSObject.h"
#include "base/KSZone.h"

#include <string>
#include <vector>

// A test object that records its destruction in a shared log.
class ProbeObject : public kestrel::KSObject {
public:
    ProbeObject(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    ~ProbeObject() override
    {
        if (m_log) m_log->push_back(m_name);
    }

    static ProbeObject* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* probe = new ProbeObject(name, log);
        probe->autorelease();
        return probe;
    }

    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// A probe that supports copying, for deep-copy tests.
class CopyableProbe : public ProbeObject {
public:
    using ProbeObject::ProbeObject;
    kestrel::KSObject* copyWithZone(kestrel::KSZone*) override { return new CopyableProbe(name() + "'", nullptr); }
};
