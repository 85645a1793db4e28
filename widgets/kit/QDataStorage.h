#pragma once

#include <map>
#include <string>

// A small typed key/value bag. Numbers are kept as their raw bytes in machine order,
// so a key is meant to be read back with the type it was written with.
class QDataStorage
{
public:
    QDataStorage() = default;
    virtual ~QDataStorage() = default;

    virtual void setStringValue(std::string key, std::string value);
    virtual void setIntValue(std::string key, int value);
    virtual void setInt64Value(std::string key, long long value);
    virtual void setBoolValue(std::string key, bool value);
    virtual void setDoubleValue(std::string key, double value);
    // A missing key reads as "", 0, false or 0.0; so does a value stored shorter
    // than the getter's type.
    virtual std::string getStringValue(std::string key);
    virtual int getIntValue(std::string key);
    virtual long long getInt64Value(std::string key);
    virtual bool getBoolValue(std::string key);
    virtual double getDoubleValue(std::string key);

private:
    std::map<std::string, std::string> m_values;
};
