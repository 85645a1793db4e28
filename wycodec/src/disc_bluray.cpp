#include "disc.h"

namespace wyc {
namespace disc {

DiscKind bdCheck(const std::string&, unsigned*)
{
    return DiscKind::None;
}

std::shared_ptr<DiscModel> bdOpen(const std::string&, const std::atomic<int>*, std::string* error)
{
    if (error)
        *error = "not a disc";
    return nullptr;
}

std::unique_ptr<Reader> bdReader(const DiscModel&, const DiscTitle&, const std::atomic<int>*, std::string*)
{
    return nullptr;
}

}  // namespace disc
}  // namespace wyc
