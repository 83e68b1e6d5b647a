#pragma once

// Public headers of base/.

// Objects, pools and containers.
#include "base/KSMacros.h"
#include "base/KSZone.h"
#include "base/KSCopying.h"
#include "base/KSObject.h"
#include "base/TypeInfo.h"
#include "base/KSAutoreleasePool.h"
#include "base/KSPoolManager.h"
#include "base/ksArrayBlock.h"
#include "base/ksCArrayBlock.h"
#include "base/KSArray.h"
#include "base/KSDataVisitor.h"
#include "base/KSString.h"
#include "base/KSBool.h"
#include "base/KSInteger.h"
#include "base/KSDouble.h"
#include "base/KSDictElement.h"
#include "base/KSDictionary.h"
#include "base/KSSet.h"
#include "base/KSPrettyPrinter.h"
#include "base/KSComponentOwner.h"
#include "base/KSComponent.h"
#include "base/KSComponentContainer.h"
#include "base/KSNotificationCenter.h"

// Geometry.
#include "base/KSAffineTransform.h"
#include "base/KSGeometryText.h"
#include "base/KSPoint.h"
#include "base/KSPointMath.h"
#include "base/KSRect.h"
#include "base/KSSize.h"
#include "base/ksTypes.h"
