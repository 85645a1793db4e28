#pragma once
// Helpers of the main window's suites: the shell's shared ones (settings read back with
// xmllint, stored values) and the dialog helpers shared with the import tests (answering a
// modal window from inside its own event loop, keeping screenshots).
#include "../import/DialogTesting.h"
#include "AppTestUtil.h"
