#pragma once

namespace Vireo
{
// Trigger functions of the boolean operators.
struct TriggerMod_Logical
{
    static bool Not(bool a);
    static bool And(bool a, bool b);
    static bool Nand(bool a, bool b);
    static bool Or(bool a, bool b);
    static bool Nor(bool a, bool b);
    static bool Xor(bool a, bool b);
};
} // namespace Vireo
