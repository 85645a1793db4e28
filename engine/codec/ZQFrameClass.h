#pragma once
#include <QObject>

// Holds a reference to one decoded frame handed to a frame callback.
class ZQFrameClass : public QObject
{
    Q_OBJECT
public:
    explicit ZQFrameClass(QObject* parent = nullptr);
    ~ZQFrameClass() override;

    void Release_Frame();
    bool IsCreateFrame() const { return m_frame != nullptr; }
    void Reference_Frame(void* frame);
    void Create_Frame();
    int GetVideoFormat_Frame();
    int GetVideoWidth_Frame();
    int GetVideoHeight_Frame();
    int GetVideoStride_Frame(unsigned plane);
    unsigned char* GetVideoData_Frame(unsigned plane);

private:
    void* m_frame = nullptr;
};
