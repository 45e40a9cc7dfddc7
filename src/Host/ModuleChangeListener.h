#pragma once

namespace Vireo::Loader
{
// Hears about runtime rebuilds of the game module, on the main thread.
class ModuleChangeListener
{
public:
    virtual ~ModuleChangeListener() = default;
    virtual void OnBuildSucceeded() = 0;
    virtual void OnModuleLoaded() = 0;
    virtual void OnModuleUnloading() = 0;
};
}
