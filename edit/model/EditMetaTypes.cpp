/*
 * Registers the editing value types with Qt's meta-object system once per process, however many
 * callers ask for it.
 */
#include "EditMetaTypes.h"

namespace EditMetaTypes
{

void registerAll()
{
    // The initialiser of a function-local static runs exactly once, even when several threads
    // arrive together.
    static const bool done = [] {
        qRegisterMetaType<VECropSettings>("VECropSettings");
        qRegisterMetaType<VEWatermarkSettings>("VEWatermarkSettings");
        qRegisterMetaType<uint64_t>("uint64_t");
        return true;
    }();
    (void)done;
}

} // namespace EditMetaTypes
