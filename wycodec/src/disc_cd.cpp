#include "disc.h"

namespace wyc {
namespace disc {

DiscKind cdCheck(const std::string&)
{
    return DiscKind::None;
}

std::shared_ptr<DiscModel> cdOpen(const std::string&, const std::atomic<int>*, std::string* error)
{
    if (error)
        *error = "not a disc";
    return nullptr;
}

std::unique_ptr<Reader> cdReader(const DiscModel&, const DiscTitle&, const std::atomic<int>*, std::string*)
{
    return nullptr;
}

}  // namespace disc
}  // namespace wyc
