/*
 * Stores every typed value as a byte string in one map, so a later write under the same key
 * replaces the earlier one whatever its type. Numbers go in through rawBytes and come out through
 * fromBytes, while strings and bools have their own short paths. No type is recorded, so a getter
 * can only check the length.
 */
#include "QDataStorage.h"

#include <cstring>

namespace
{

template <class T> std::string rawBytes(T value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}

// The leading bytes of a stored value as T, or T() when there are too few of them.
template <class T>
T fromBytes(const std::map<std::string, std::string>& values, const std::string& key)
{
    // Uses find rather than operator[], so reading a missing key does not add an empty entry.
    const auto it = values.find(key);
    if (it == values.end() || it->second.size() < sizeof(T))
        return T();
    T value;
    // Copies the bytes out because string data need not be aligned for T. Surplus bytes are
    // ignored; a three-byte string read as a four-byte int fails the size test and gives 0.
    std::memcpy(&value, it->second.data(), sizeof(T));
    return value;
}

} // namespace

void QDataStorage::setStringValue(std::string key, std::string value)
{
    m_values[key] = std::move(value);
}

void QDataStorage::setIntValue(std::string key, int value)
{
    m_values[key] = rawBytes(value);
}

void QDataStorage::setInt64Value(std::string key, long long value)
{
    m_values[key] = rawBytes(value);
}

void QDataStorage::setBoolValue(std::string key, bool value)
{
    // Stored as one byte, so reading a bool back through getIntValue finds too few bytes and gives
    // 0.
    m_values[key] = std::string(1, value ? '\1' : '\0');
}

void QDataStorage::setDoubleValue(std::string key, double value)
{
    m_values[key] = rawBytes(value);
}

std::string QDataStorage::getStringValue(std::string key)
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

int QDataStorage::getIntValue(std::string key)
{
    return fromBytes<int>(m_values, key);
}

long long QDataStorage::getInt64Value(std::string key)
{
    return fromBytes<long long>(m_values, key);
}

bool QDataStorage::getBoolValue(std::string key)
{
    const auto it = m_values.find(key);
    // Only the first byte counts, so the text "0" reads as true because its character is not a
    // zero byte.
    return it != m_values.end() && !it->second.empty() && it->second[0] != '\0';
}

double QDataStorage::getDoubleValue(std::string key)
{
    return fromBytes<double>(m_values, key);
}
