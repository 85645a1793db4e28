#pragma once
#include <string>

// One subtitle choice as the edit configuration keeps it.
struct VESubltItemInfo {
    std::string m_name;
    std::string m_path;
};
