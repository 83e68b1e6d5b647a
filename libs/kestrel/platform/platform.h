#pragma once

// Public headers of platform/.
#include "platform/KSLog.h"
#include "platform/KSAssert.h"
#include "platform/KSGL.h"
#include "platform/KSGLSurface.h"
#include "platform/EGLTouchDelegate.h"
#include "platform/KSEGLViewProtocol.h"
#include "platform/KSEGLView.h"
#include "platform/KSApplicationProtocol.h"
#include "platform/KSApplication.h"
#include "platform/KSDirectorCaller.h"
#include "platform/KSLifecycleDelegate.h"
#include "platform/AccelerometerDispatcher.h"
#include "platform/KSScreenshot.h"
#include "platform/KSWindowInput.h"
#include "platform/KSMessageBox.h"
