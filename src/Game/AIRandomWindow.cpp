/*
 * Registers a range with both bounds as properties and rolls values from it through the engine's
 * Random.
 */
#include "Game/AIRandomWindow.h"

#include "Core/Core_Registration.h"
#include "Util/Random.h"

namespace Vireo
{
float AIRandomWindow::Roll() const
{
    return Random::Float(Min, Max);
}
}

VIREO_REGISTER_TYPE(Vireo::AIRandomWindow, "AIRandomWindow")
{
    AddValueLifetime();
    AddProperty("Min", &Vireo::AIRandomWindow::Min);
    AddProperty("Max", &Vireo::AIRandomWindow::Max);
}
