#pragma once

namespace Vireo
{
class ParticleEmitter;

// One subscription to an emitter's change list: a member function of Target
// called with the emitter. Equal when function, invoker and target are equal.
struct ParticleEmitterCallback
{
    using Invoker = void (*)(void* target, ParticleEmitter* emitter);

    // Binds Method of target; the invoker stands for the member function too.
    template <class C, void (C::*Method)(ParticleEmitter*)>
    static ParticleEmitterCallback Bind(C* target)
    {
        ParticleEmitterCallback callback;
        callback.Function = &Tag<C, Method>;
        callback.Call = &Invoke<C, Method>;
        callback.Target = target;
        return callback;
    }

    bool operator==(const ParticleEmitterCallback& other) const
    {
        return Function == other.Function && Call == other.Call && Target == other.Target;
    }

    const void* Function = nullptr;
    Invoker Call = nullptr;
    void* Target = nullptr;

private:
    template <class C, void (C::*Method)(ParticleEmitter*)>
    static inline const char Tag = 0;
    template <class C, void (C::*Method)(ParticleEmitter*)>
    static void Invoke(void* target, ParticleEmitter* emitter)
    {
        (static_cast<C*>(target)->*Method)(emitter);
    }
};
}
