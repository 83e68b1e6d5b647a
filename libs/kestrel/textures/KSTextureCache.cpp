/*
 * Keeps one shared dictionary from resolved full paths to textures and returns the same texture
 * for every later request of that path. Each add method resolves the name, returns a cached hit at
 * once, and otherwise builds a texture. addImage picks the PVR path, the ETC path or a decoded
 * image from the lower-cased path. The dictionary holds the cache's reference, and the removal
 * methods drop entries by key, by texture, or when only the cache still refers to a texture.
 */
#include "textures/KSTextureCache.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "base/KSString.h"
#include "platform/KSImage.h"
#include "support/KSFileUtils.h"
#include "textures/KSTexture2D.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kestrel {

namespace {

// Created lazily by sharedTextureCache and reset to null by purgeSharedTextureCache, so the next
// request builds a fresh cache.
KSTextureCache* s_sharedTextureCache = nullptr;

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Tests match anywhere in the lower-cased path and the first hit in this order wins, so
// "a.png.jpg" is read as PNG.
EImageFormat formatHint(const std::string& lowerPath)
{
    if (contains(lowerPath, ".png"))
        return kFmtPng;
    if (contains(lowerPath, ".jpg") || contains(lowerPath, ".jpeg"))
        return kFmtJpg;
    if (contains(lowerPath, ".tif") || contains(lowerPath, ".tiff"))
        return kFmtTiff;
    if (contains(lowerPath, ".webp"))
        return kFmtWebp;
    return kFmtUnKnown;
}

} // namespace

KSTextureCache* KSTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache) {
        s_sharedTextureCache = new KSTextureCache();
        // A failed init deletes the new cache, so null is returned and the next call tries again.
        if (!s_sharedTextureCache->init())
            KS_SAFE_DELETE(s_sharedTextureCache);
    }
    return s_sharedTextureCache;
}

void KSTextureCache::purgeSharedTextureCache()
{
    KS_SAFE_RELEASE_NULL(s_sharedTextureCache);
}

KSTextureCache::~KSTextureCache()
{
    KS_SAFE_RELEASE(m_pTextures);
}

bool KSTextureCache::init()
{
    m_pTextures = new KSDictionary();
    return true;
}

uint32_t KSTextureCache::count() const
{
    return m_pTextures->count();
}

std::string KSTextureCache::fullPath(const char* fileName) const
{
    // An empty string is the no-key value that addImage, addPVRImage, addETCImage and
    // textureForKey reject.
    if (!fileName)
        return std::string();
    return KSFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
}

KSTexture2D* KSTextureCache::addImage(const char* fileName)
{
    const std::string key = fullPath(fileName);
    if (key.empty())
        return nullptr;
    if (auto* cached = static_cast<KSTexture2D*>(m_pTextures->objectForKey(key)))
        return cached;

    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Checked before ".pkm", so a path containing both goes to the PVR loader; both loaders get
    // the resolved key.
    if (contains(lower, ".pvr"))
        return addPVRImage(key.c_str());
    if (contains(lower, ".pkm"))
        return addETCImage(key.c_str());

    auto* image = new KSImage();
    KSTexture2D* texture = nullptr;
    if (image->initWithImageFile(key.c_str(), formatHint(lower))) {
        texture = new KSTexture2D();
        if (texture->initWithImage(image)) {
            m_pTextures->setObject(texture, key);
            // The dictionary now holds the only reference, so the returned pointer stays valid
            // only while the entry is cached.
            texture->release();
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

KSTexture2D* KSTextureCache::addPVRImage(const char* path)
{
    const std::string key = fullPath(path);
    if (key.empty())
        return nullptr;
    if (auto* cached = static_cast<KSTexture2D*>(m_pTextures->objectForKey(key)))
        return cached;
    auto* texture = new KSTexture2D();
    if (!texture->initWithPVRFile(key.c_str())) {
        texture->release();
        return nullptr;
    }
    m_pTextures->setObject(texture, key);
    // Unlike addImage, the creation reference is handed to autorelease instead of being dropped at
    // once.
    texture->autorelease();
    return texture;
}

KSTexture2D* KSTextureCache::addETCImage(const char* path)
{
    const std::string key = fullPath(path);
    if (key.empty())
        return nullptr;
    // Never loads anything: it only returns a texture already cached under that path, or null.
    return static_cast<KSTexture2D*>(m_pTextures->objectForKey(key));
}

KSTexture2D* KSTextureCache::addUIImage(KSImage* image, const char* key)
{
    if (!image)
        return nullptr;
    std::string path;
    if (key) {
        path = fullPath(key);
        if (auto* cached = static_cast<KSTexture2D*>(m_pTextures->objectForKey(path)))
            return cached;
    }
    auto* texture = new KSTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // Without a key the texture stays uncached and keeps its creation reference, which the caller
    // must release.
    if (key) {
        m_pTextures->setObject(texture, path);
        texture->autorelease();
    }
    return texture;
}

KSTexture2D* KSTextureCache::textureForKey(const char* fileName)
{
    const std::string key = fullPath(fileName);
    if (key.empty())
        return nullptr;
    return static_cast<KSTexture2D*>(m_pTextures->objectForKey(key));
}

void KSTextureCache::removeTexture(KSTexture2D* texture)
{
    if (!texture)
        return;
    // One texture can sit under several keys, e.g. when addUIImage stored it under more than one
    // name, so every key that maps to it is removed.
    KSArray* keys = m_pTextures->allKeysForObject(texture);
    KSObject* key = nullptr;
    KS_ARRAY_FOREACH(keys, key)
    {
        m_pTextures->removeObjectForKey(static_cast<KSString*>(key)->getCString());
    }
}

void KSTextureCache::removeTextureForKey(const char* fileName)
{
    if (!fileName)
        return;
    m_pTextures->removeObjectForKey(fullPath(fileName));
}

void KSTextureCache::removeUnusedTextures()
{
    if (m_pTextures->count() == 0)
        return;
    // Collect first: removing during the walk would disturb it.
    std::vector<std::string> unused;
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(m_pTextures, element)
    {
        // A count of 1 means only the dictionary still refers to the texture.
        if (element->getObject()->retainCount() == 1)
            unused.push_back(element->getStrKey());
    }
    for (const std::string& key : unused)
        m_pTextures->removeObjectForKey(key);
}

} // namespace kestrel
