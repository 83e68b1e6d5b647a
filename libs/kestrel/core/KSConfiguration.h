#pragma once

#include "base/KSObject.h"

#include <string>

namespace kestrel {

class KSDictionary;

// What the GL driver offers (texts, limits, a few extensions) and the named
// configuration values the director reads at start-up.
class KSConfiguration : public KSObject {
public:
    static KSConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    ~KSConfiguration() override;
    bool init();

    // Fills the driver fields and the "gl." values; needs a current context.
    void gatherGPUInfo();
    // Renders the values as text and discards it.
    void dumpInfo() const;

    // False until the driver information was gathered.
    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxModelviewStackDepth() const { return m_nMaxModelviewStackDepth; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

    // Lookups fall back to the default for a missing key or a value of an
    // unexpected kind.
    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    bool getBool(const char* key, bool defaultValue = false) const;
    double getNumber(const char* key, double defaultValue = 0.0) const;
    KSObject* getObject(const char* key) const;
    void setObject(const char* key, KSObject* value);

private:
    KSConfiguration() = default;

    int m_nMaxTextureSize = 0;
    int m_nMaxModelviewStackDepth = 0;
    bool m_bSupportsPVRTC = false;
    bool m_bSupportsNPOT = false;
    bool m_bSupportsBGRA8888 = false;
    bool m_bSupportsDiscardFramebuffer = false;
    bool m_bSupportsShareableVAO = false;
    int m_nMaxSamplesAllowed = 0;
    int m_nMaxTextureUnits = 0;
    // The driver's own text, valid while the context lives.
    const char* m_pGlExtensions = nullptr;
    KSDictionary* m_pValueDict = nullptr;
};

} // namespace kestrel
