/*
 * Maps screen pixels to the design resolution for GL views and turns raw touch and wheel input
 * into engine touches in design coordinates. setDesignResolutionSize derives the scale factors and
 * a centred viewport from the frame size and a policy; viewport, scissor and input coordinates all
 * go through those factors and the viewport origin. Touches sit in a fixed array of slots tracked
 * by a bit mask, with a map from platform id to slot. A touch holds its slot from begin until end
 * or cancel.
 */
#include "platform/KSEGLViewProtocol.h"

#include "base/KSSet.h"
#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSWheelDispatcher.h"
#include "platform/EGLTouchDelegate.h"
#include "platform/KSGL.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrel {

KSEGLViewProtocol::KSEGLViewProtocol() = default;

KSEGLViewProtocol::~KSEGLViewProtocol()
{
    // Releases touches that began but never ended or were cancelled.
    for (KSTouch*& touch : m_pTouches) {
        if (touch)
            touch->release();
        touch = nullptr;
    }
}

const KSSize& KSEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void KSEGLViewProtocol::setFrameSize(float width, float height)
{
    m_obScreenSize = KSSize(width, height);
    // The design resolution follows the frame until setDesignResolutionSize is called.
    m_obDesignResolutionSize = KSSize(width, height);
}

KSSize KSEGLViewProtocol::getVisibleSize() const
{
    // With no border, part of the design area lies off screen. For example, a 960x640 screen with
    // a 480x480 design gets scale 2 on both axes, and the visible size is 480x320.
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return KSSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

KSPoint KSEGLViewProtocol::getVisibleOrigin() const
{
    // In the same example, the origin is ((480 - 480) / 2, (480 - 320) / 2) = (0, 80).
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return KSPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) * 0.5f,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) * 0.5f);
    return KSPointZero;
}

void KSEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // A zero side is ignored, since it would be a divisor below.
    if (width == 0.0f || height == 0.0f)
        return;
    m_obDesignResolutionSize = KSSize(width, height);
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;
    switch (policy) {
    case kResolutionNoBorder:
        m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
        break;
    case kResolutionShowAll:
        // For the 960x640 screen and 480x480 design, the min is 1.333, giving a 640x640 viewport
        // at (160, 0).
        m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
        break;
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        // Keeps the design height; for the same example, the width becomes ceil(960 / 1.333) =
        // 720.
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
        break;
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
        break;
    default:
        break;
    }
    // The viewport may exceed the screen: with no border the example gives 960x960, placed at (0,
    // -160).
    const float viewPortWidth = m_obDesignResolutionSize.width * m_fScaleX;
    const float viewPortHeight = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect = KSRect((m_obScreenSize.width - viewPortWidth) * 0.5f,
                              (m_obScreenSize.height - viewPortHeight) * 0.5f, viewPortWidth, viewPortHeight);
    // The policy is stored before the hook runs, so the visible size and origin already use the
    // new scales.
    m_eResolutionPolicy = policy;
    onDesignResolutionChanged();
}

const KSSize& KSEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

// Does nothing here; a view type overrides it to react to the change.
void KSEGLViewProtocol::onDesignResolutionChanged()
{
}

void KSEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate)
{
    m_pDelegate = delegate;
}

void KSEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Points become pixels as value * scale + viewport origin, truncated to integers.
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
               static_cast<GLsizei>(h * m_fScaleY));
}

void KSEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
              static_cast<GLsizei>(h * m_fScaleY));
}

bool KSEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

KSRect KSEGLViewProtocol::getScissorRect()
{
    // Reads the scissor box back and converts it to points by the inverse of setScissorInPoints.
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return KSRect((box[0] - m_obViewPortRect.origin.x) / m_fScaleX, (box[1] - m_obViewPortRect.origin.y) / m_fScaleY,
                  box[2] / m_fScaleX, box[3] / m_fScaleY);
}

void KSEGLViewProtocol::setViewName(const char* viewName)
{
    if (!viewName || !*viewName)
        return;
    // Copies at most one byte less than the buffer; a null or empty name keeps the previous one.
    std::strncpy(m_szViewName, viewName, sizeof m_szViewName - 1);
}

float KSEGLViewProtocol::toDesignX(float x) const
{
    // The inverse of the viewport mapping for x; for example, with origin 160 and scale 1.333,
    // pixel 480 gives design x 240.
    return (x - m_obViewPortRect.origin.x) / m_fScaleX;
}

float KSEGLViewProtocol::toDesignY(float y) const
{
    return (y - m_obViewPortRect.origin.y) / m_fScaleY;
}

void KSEGLViewProtocol::handleWheel(float x, float y, float lines)
{
    // The pointer is moved to design coordinates first, then the director converts that point to
    // GL coordinates.
    const KSPoint location = KSDirector::sharedDirector()->convertToGL(KSPoint(toDesignX(x), toDesignY(y)));
    KSWheelDispatcher::sharedDispatcher()->dispatchWheel(location, lines);
}

int KSEGLViewProtocol::takeFreeSlot()
{
    // Takes the lowest free slot and marks it used; -1 when all kKSMaxTouches slots are taken.
    for (int slot = 0; slot < kKSMaxTouches; ++slot) {
        const uint32_t bit = 1u << slot;
        if (!(m_uIndexBitsUsed & bit)) {
            m_uIndexBitsUsed |= bit;
            return slot;
        }
    }
    return -1;
}

void KSEGLViewProtocol::handleTouchesBegin(int num, const int64_t ids[], const float xs[], const float ys[])
{
    KSSet* touches = new KSSet();
    for (int i = 0; i < num; ++i) {
        // An id already active is skipped, so a repeated begin takes no second slot.
        if (m_touchIdToSlot.count(ids[i]))
            continue;
        const int slot = takeFreeSlot();
        // A touch beyond the slots is ignored for its whole life.
        if (slot < 0)
            continue;
        KSTouch* touch = new KSTouch();
        m_pTouches[slot] = touch;
        // The slot number, not the platform id, is the identity the engine's touch carries.
        touch->setTouchInfo(slot, toDesignX(xs[i]), toDesignY(ys[i]));
        m_touchIdToSlot[ids[i]] = slot;
        touches->addObject(touch);
    }
    // The delegate hears a begin only when at least one new touch was made.
    if (touches->count() > 0 && m_pDelegate)
        m_pDelegate->touchesBegan(touches, nullptr);
    touches->release();
}

void KSEGLViewProtocol::handleTouchesMove(int num, const int64_t ids[], const float xs[], const float ys[])
{
    KSSet* touches = new KSSet();
    for (int i = 0; i < num; ++i) {
        // Ids with no slot, such as touches that began while the slots were full, are skipped.
        auto found = m_touchIdToSlot.find(ids[i]);
        if (found == m_touchIdToSlot.end())
            continue;
        KSTouch* touch = m_pTouches[found->second];
        if (!touch) {
            touches->release();
            return;
        }
        touch->setTouchInfo(found->second, toDesignX(xs[i]), toDesignY(ys[i]));
        touches->addObject(touch);
    }
    if (touches->count() > 0 && m_pDelegate)
        m_pDelegate->touchesMoved(touches, nullptr);
    touches->release();
}

// Shared by end and cancel. Each known id gets its final position, then its slot, bit and map
// entry are freed before dispatch, so the same platform id can begin again at once.
KSSet* KSEGLViewProtocol::collectEndingTouches(int num, const int64_t ids[], const float xs[], const float ys[])
{
    KSSet* touches = new KSSet();
    for (int i = 0; i < num; ++i) {
        auto found = m_touchIdToSlot.find(ids[i]);
        if (found == m_touchIdToSlot.end())
            continue;
        const int slot = found->second;
        KSTouch* touch = m_pTouches[slot];
        if (!touch)
            break;
        touch->setTouchInfo(slot, toDesignX(xs[i]), toDesignY(ys[i]));
        // The set keeps the touch alive through the dispatch.
        touches->addObject(touch);
        touch->release();
        m_pTouches[slot] = nullptr;
        m_uIndexBitsUsed &= ~(1u << slot);
        m_touchIdToSlot.erase(found);
    }
    return touches;
}

void KSEGLViewProtocol::handleTouchesEnd(int num, const int64_t ids[], const float xs[], const float ys[])
{
    KSSet* touches = collectEndingTouches(num, ids, xs, ys);
    // Unlike begin and move, the delegate is called even when the set is empty.
    if (m_pDelegate)
        m_pDelegate->touchesEnded(touches, nullptr);
    touches->release();
}

void KSEGLViewProtocol::handleTouchesCancel(int num, const int64_t ids[], const float xs[], const float ys[])
{
    KSSet* touches = collectEndingTouches(num, ids, xs, ys);
    if (m_pDelegate)
        m_pDelegate->touchesCancelled(touches, nullptr);
    touches->release();
}

} // namespace kestrel
