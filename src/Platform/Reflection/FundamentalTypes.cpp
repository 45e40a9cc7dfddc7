// The fundamental types and std::string, which every registration refers to.
#include "Core/Core_DefineType.h"

#include <string>

// No value of type void can exist, so it gets no value lifetime. Constructor::IsDefault compares
// against this type's hash.
VIREO_REGISTER_TYPE(void, "void") {}

#define VIREO_REGISTER_VALUE(TYPE, NAME)                                                                               \
    VIREO_REGISTER_TYPE(TYPE, NAME) { AddValueLifetime(); }

// C++ treats char, signed char and unsigned char as three types, and long and long long as two
// even where their sizes agree, so each has its own entry.
VIREO_REGISTER_VALUE(bool, "bool")
VIREO_REGISTER_VALUE(char, "char")
VIREO_REGISTER_VALUE(signed char, "signed char")
VIREO_REGISTER_VALUE(unsigned char, "unsigned char")
VIREO_REGISTER_VALUE(short, "short")
VIREO_REGISTER_VALUE(unsigned short, "unsigned short")
VIREO_REGISTER_VALUE(int, "int")
VIREO_REGISTER_VALUE(unsigned int, "unsigned int")
VIREO_REGISTER_VALUE(long, "long")
VIREO_REGISTER_VALUE(unsigned long, "unsigned long")
VIREO_REGISTER_VALUE(long long, "long long")
VIREO_REGISTER_VALUE(unsigned long long, "unsigned long long")
VIREO_REGISTER_VALUE(float, "float")
VIREO_REGISTER_VALUE(double, "double")
VIREO_REGISTER_VALUE(std::string, "string")
