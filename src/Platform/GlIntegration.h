#pragma once

// The program paints with QPainter only, yet Qt's X11 backend loads the whole
// OpenGL stack when the first translucent window is created: some 60 MB of
// memory and a slow first show of a tool. Translucent windows blend under a
// compositing manager without it.
namespace GlIntegration {

// Call first thing in main(), before the application object exists. Turns
// the GL integration off unless the user chose one in QT_XCB_GL_INTEGRATION.
void skipUnlessChosen();

} // namespace GlIntegration
