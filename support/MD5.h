/*
 * Declares an incremental digest: feed update, call finalize, then read hexdigest, which is empty
 * before that.
 */
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

// MD5 message digest (RFC 1321); names the thumbnail cache files after source paths.
class MD5
{
public:
    MD5();
    // Hashes the whole text and finalizes, so hexdigest can be read at once.
    explicit MD5(const std::string& text);

    void init();
    void update(const unsigned char* input, size_t length);
    void update(const char* input, size_t length);
    MD5& finalize();
    std::string hexdigest() const;
    std::string md5() const { return hexdigest(); }

private:
    void transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_bitCount;
    uint8_t m_buffer[64];
    uint8_t m_digest[16];
    bool m_finalized;
};

std::ostream& operator<<(std::ostream& out, const MD5& md5);
