#pragma once
#include <string>

// The base information of one profile of a catalogue.
struct FormatBaseInfo {
    std::string title;
    std::string id;
    std::string ext;
    std::string category;
    std::string icon;
};
