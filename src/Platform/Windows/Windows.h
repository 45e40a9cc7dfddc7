#pragma once

// Everything the layers and their callers use of the Windows headers.

#include "Windows/Library.h"
#include "Windows/MessageBox.h"
#include "Windows/Types.h"
#include "Windows/Unknown.h"
