/*
 * Presets one environment variable for Qt; a value already set, even an empty one, stays.
 */
#include "GlIntegration.h"

#include <QByteArray>
#include <QtGlobal>

namespace GlIntegration {

void skipUnlessChosen()
{
    static const char kVariable[] = "QT_XCB_GL_INTEGRATION";
    if (!qEnvironmentVariableIsSet(kVariable))
        qputenv(kVariable, QByteArrayLiteral("none"));
}

} // namespace GlIntegration
