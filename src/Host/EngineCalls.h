#pragma once

#include "Host/HostCalls.h"

namespace Vireo
{
namespace Loader
{
class GameModuleRebuild;
}
class CoreResourceProvider;
class GraphicsResourceProvider;
class DirectoryWatcher;

// The table of the engine's own libraries, with the rebuild polled through
// watcher and rebuild; the providers are the host's objects.
HostCalls MakeEngineCalls(DirectoryWatcher& watcher, Loader::GameModuleRebuild& rebuild,
                          CoreResourceProvider& coreProvider, GraphicsResourceProvider& graphicsProvider);
}
