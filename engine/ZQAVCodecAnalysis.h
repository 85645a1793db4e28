#pragma once
#include <string>

// Names of the profile catalogue and of probed media turned into the codec library's
// codec ids and container names. Matching is exact and case-sensitive.
class ZQAVCodecAnalysis
{
public:
    ZQAVCodecAnalysis() = default;

    static int codecIDOfFourcc(std::string name);
    static std::string formatOfFourCC(std::string extension);
    static void GetVideoFrameRate(double fps, unsigned& numerator, unsigned& denominator);
    static std::string formatForFormatName(std::string formatName, std::string brand);
    static std::string formatOfCodecID(unsigned codecId, std::string& extension);
};
