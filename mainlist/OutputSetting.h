#pragma once
#include "AttributeSetting.h"

// The program-wide output setting as the list reads it; a default record until the format
// dialog has built one.
AttributeSetting* mainListOutputSetting();
