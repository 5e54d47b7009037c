#pragma once
// The windowing half of the platform layer: windows, messages, keys, painting, GDI, fonts, OpenGL
// contexts, the message box and the pointer.

#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/OpenGL.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "platform/WindowTypes.h"
