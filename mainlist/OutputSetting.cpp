/*
 * Returns a pointer that is never null and not the caller's to delete.
 */
#include "OutputSetting.h"

AttributeSetting* mainListOutputSetting()
{
    static AttributeSetting fallback;
    return ProgramOutputSetting::current ? ProgramOutputSetting::current : &fallback;
}
