/*
 * Keeps one lazily built configuration object whose dictionary maps dotted keys to boxed values.
 * init seeds the kestrel.* build values. gatherGPUInfo needs a current GL context and adds the
 * gl.* driver texts, limits and extension checks. The typed getters look a key up and convert it
 * by the value's runtime kind, falling back to the caller's default.
 */
#include "core/KSConfiguration.h"

#include "base/KSBool.h"
#include "base/KSDictionary.h"
#include "base/KSDouble.h"
#include "base/KSInteger.h"
#include "base/KSPrettyPrinter.h"
#include "base/KSString.h"
#include "core/KSVersion.h"
#include "platform/KSGL.h"

#include <cstring>

namespace kestrel {

namespace {
// The single instance, built by sharedConfiguration and released by purgeConfiguration.
KSConfiguration* s_sharedConfiguration = nullptr;

const char* glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    // A null driver text becomes "", so KSString and strstr never see null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

GLint glInteger(GLenum name)
{
    GLint value = 0;
    // Starts at 0, which is returned if the driver leaves the value unwritten.
    glGetIntegerv(name, &value);
    return value;
}
} // namespace

KSConfiguration* KSConfiguration::sharedConfiguration()
{
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new KSConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void KSConfiguration::purgeConfiguration()
{
    if (s_sharedConfiguration)
        s_sharedConfiguration->release();
    // Nulled so the next sharedConfiguration call builds and seeds a fresh one.
    s_sharedConfiguration = nullptr;
}

KSConfiguration::~KSConfiguration()
{
    if (m_pValueDict)
        m_pValueDict->release();
}

bool KSConfiguration::init()
{
    m_pValueDict = new KSDictionary();
    // Seeded before any GL query, so these keys exist even if gatherGPUInfo never runs.
    m_pValueDict->setObject(KSString::create(kestrelVersion()), "kestrel.version");
    m_pValueDict->setObject(KSBool::create(false), "kestrel.compiled_with_profiler");
    m_pValueDict->setObject(KSBool::create(true), "kestrel.compiled_with_gl_state_cache");
    return true;
}

void KSConfiguration::gatherGPUInfo()
{
    m_pValueDict->setObject(KSString::create(glText(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(KSString::create(glText(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(KSString::create(glText(GL_VERSION)), "gl.version");

    // Keeps the driver's pointer rather than a copy.
    m_pGlExtensions = glText(GL_EXTENSIONS);

    m_nMaxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    m_pValueDict->setObject(KSInteger::create(m_nMaxTextureSize), "gl.max_texture_size");
    m_nMaxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    m_pValueDict->setObject(KSInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");
    m_nMaxSamplesAllowed = glInteger(GL_MAX_SAMPLES_APPLE);
    m_pValueDict->setObject(KSInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    // Extension checks are substring searches over the whole list, so "vertex_array_object" also
    // matches a vendor-prefixed name that contains it.
    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(KSBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");
    // Set without any driver query.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(KSBool::create(m_bSupportsNPOT), "gl.supports_NPOT");
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(KSBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");
    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(KSBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(KSBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");

    // A query the ES 2.0 driver does not know (the multisample limit) leaves an
    // error behind; later checks must not see it.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void KSConfiguration::dumpInfo() const
{
    KSPrettyPrinter printer;
    m_pValueDict->acceptVisitor(printer);
    (void)printer.getResult();
}

bool KSConfiguration::checkForGLExtension(const std::string& searchName) const
{
    return m_pGlExtensions && std::strstr(m_pGlExtensions, searchName.c_str()) != nullptr;
}

KSObject* KSConfiguration::getObject(const char* key) const
{
    // A null key returns null without touching the dictionary.
    return key ? m_pValueDict->objectForKey(std::string(key)) : nullptr;
}

void KSConfiguration::setObject(const char* key, KSObject* value)
{
    // A null key or value is ignored, leaving any old value in place.
    if (key && value)
        m_pValueDict->setObject(value, std::string(key));
}

const char* KSConfiguration::getCString(const char* key, const char* defaultValue) const
{
    // dynamic_cast yields null for a missing key or a value of another kind, which gives the
    // default.
    if (auto* text = dynamic_cast<KSString*>(getObject(key)))
        return text->getCString();
    return defaultValue;
}

bool KSConfiguration::getBool(const char* key, bool defaultValue) const
{
    KSObject* value = getObject(key);
    if (auto* boolValue = dynamic_cast<KSBool*>(value))
        return boolValue->getValue();
    // A string value is read through its own boolValue, so "yes" counts as true.
    if (auto* text = dynamic_cast<KSString*>(value))
        return text->boolValue();
    return defaultValue;
}

double KSConfiguration::getNumber(const char* key, double defaultValue) const
{
    KSObject* value = getObject(key);
    if (auto* doubleValue = dynamic_cast<KSDouble*>(value))
        return doubleValue->getValue();
    // Integers widen to double; a KSDouble is checked first.
    if (auto* integerValue = dynamic_cast<KSInteger*>(value))
        return integerValue->getValue();
    // Text is parsed as a number, e.g. "2.5" gives 2.5.
    if (auto* text = dynamic_cast<KSString*>(value))
        return text->doubleValue();
    return defaultValue;
}

} // namespace kestrel
