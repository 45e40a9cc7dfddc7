#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks the entity whose music, MIDI, logo sprite and text make the opening
// sequence that STitlescreenSequence plays.
class CTitlescreenSequence : public Component
{
public:
    CTitlescreenSequence() = default;
    CTitlescreenSequence(const CTitlescreenSequence& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CTitlescreenSequence>(); }
};
}
