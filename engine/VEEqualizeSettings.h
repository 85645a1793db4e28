#pragma once

// Equalizer bands; both arrays hold m_count entries (null with a count of 0).
struct VEEqualizeSettings {
    VEEqualizeSettings() = default;
    VEEqualizeSettings(const VEEqualizeSettings& other);
    VEEqualizeSettings& operator=(const VEEqualizeSettings& other);
    ~VEEqualizeSettings();

    void clear();
    void setBands(const double* frequencies, const double* gains, unsigned int count);

    double* m_frequencies = nullptr;
    double* m_gains = nullptr;
    unsigned int m_count = 0;
};
