#pragma once
#include <cstdint>

// How the titles of a DVD or Blu-ray become items.
struct DVDFilter {
    bool allMovie = false;   // every title, or only the longest one
    bool timeFilter = false; // all titles: skip those shorter than timeLength
    uint64_t timeLength = 0; // microseconds
    bool muteFilter = false; // all titles: skip those without audio or without video
};
