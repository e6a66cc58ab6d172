// SPDX-License-Identifier: MIT
// GLinicializace: the window's pixel format, the program's one fatal error report, and the GL
// render state and lighting that hold for the whole run.
#pragma once

#include <string>

#include "glsetup/GLdeklarace.h"

namespace GLinicializace {

// The one request the program makes: a double-buffered RGBA window format that supports OpenGL,
// with 16 colour and 16 depth bits; every other byte zero.
GLdeklarace::PIXELFORMATDESCRIPTOR PixelFormatRequest();

// Gives the device context the format that best matches PixelFormatRequest(). When the display
// offers no format at all it does not return: the program ends in ReportFatalError. Otherwise
// returns whether SetPixelFormat set the format.
bool SelectPixelFormat(GLdeklarace::HDC hdc);

// Writes "lumetra: Fatal Error: <message>" on standard error, shows "Fatal Error: <message>" in a
// modal stop box titled "Fatal Error In Lumetra", unloads the main window and ends the program.
[[noreturn]] void ReportFatalError(std::string message);

// Depth test, dithering and colour material.
void InitRenderState();

// The cube's specular material and light 0. The model-view matrix must hold the camera transform
// alone: the light position is fixed in eye coordinates through it.
void InitLighting();

}  // namespace GLinicializace
