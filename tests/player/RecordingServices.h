#pragma once
#include <QStringList>

#include "PlatformServices.h"

// Desktop services that only record what they are asked to reveal.
class RecordingServices : public PlatformServices
{
public:
    QStringList revealed;
    void revealFile(const QString& path) override { revealed << path; }
    void suspend() override {}
    void powerOff() override {}
};
