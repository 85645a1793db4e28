#pragma once
#include <string>

// One subtitle choice of a list row: its label, and the file for an external subtitle.
struct subltItemInfo {
    std::string m_name;
    std::string m_path;
};
