/*
 * Registers STimedDeathWatch as a test system, so frames run its count.
 */
#include "TimedDeathWatch.h"

#include "../core/TestRegistration.h"

VIREO_TEST_SYSTEM(STimedDeathWatch)
