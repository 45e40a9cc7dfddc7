#pragma once

namespace Vireo
{
// One cell of the spring grid: a damped spring's displacement on top of a
// base height that tweens toward a target after a delay.
struct GameVisualizerCell
{
    void AddForce(float force) { Force += force; }
    // Semi-implicit Euler: the new velocity moves the displacement; the force is spent.
    void Integrate(float dt)
    {
        Velocity += Force / Mass * dt;
        Force = 0.0f;
        Displacement += Velocity * dt;
    }

    float Displacement = 0.0f;
    float Velocity = 0.0f;
    // Accumulated since the last integration.
    float Force = 0.0f;
    float Mass = 1.0f;
    float Height = 50.0f;
    float TargetHeight = 50.0f;
    // Seconds of tween run, never above TweenDuration.
    float TweenElapsed = 0.0f;
    float TweenDuration = 3.0f;
    // Seconds left before the tween runs; keeps falling below zero.
    float TweenDelay = 0.0f;
};
}
