#pragma once

#include "Core/Core_Registration.h"

// Registers a test system: size, default constructor, destructor, base System,
// then any further steps given.
#define VIREO_TEST_SYSTEM(TYPE, ...)                                                                                   \
    VIREO_REGISTER_TYPE(Vireo::Test::TYPE, #TYPE)                                                                      \
    {                                                                                                                  \
        SetSize();                                                                                                     \
        AddDefaultConstructor();                                                                                       \
        AddDestructor();                                                                                               \
        AddBase<Vireo::System>();                                                                                      \
        __VA_ARGS__                                                                                                    \
    }
