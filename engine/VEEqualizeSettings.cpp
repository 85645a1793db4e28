/*
 * Owns two parallel band arrays, which setBands replaces as a pair and clear frees, leaving null
 * pointers and a count of 0.
 */
#include "VEEqualizeSettings.h"

#include <algorithm>

VEEqualizeSettings::VEEqualizeSettings(const VEEqualizeSettings& other)
{
    setBands(other.m_frequencies, other.m_gains, other.m_count);
}

VEEqualizeSettings& VEEqualizeSettings::operator=(const VEEqualizeSettings& other)
{
    // setBands frees the old arrays before it copies, so assigning a record to itself would read
    // freed memory without this test.
    if (this != &other)
        setBands(other.m_frequencies, other.m_gains, other.m_count);
    return *this;
}

VEEqualizeSettings::~VEEqualizeSettings()
{
    clear();
}

void VEEqualizeSettings::clear()
{
    delete[] m_frequencies;
    delete[] m_gains;
    m_frequencies = nullptr;
    m_gains = nullptr;
    m_count = 0;
}

void VEEqualizeSettings::setBands(const double* frequencies, const double* gains,
                                  unsigned int count)
{
    clear();
    // Missing input leaves the record empty, not unchanged.
    if (count == 0 || !frequencies || !gains)
        return;
    m_frequencies = new double[count];
    m_gains = new double[count];
    std::copy(frequencies, frequencies + count, m_frequencies);
    std::copy(gains, gains + count, m_gains);
    m_count = count;
}
