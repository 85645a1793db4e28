#pragma once
#include <QFont>
#include <QMargins>
#include <QString>

// The values that describe the product and the look of its dialogs, so that shared
// code (paths, message box) works without naming the product.
class QProjectConfig
{
public:
    static QProjectConfig* getProjectConfig();
    static void releaseProjectConfig();

    QString companyName() const;
    QString projectName() const;
    QString projectShortName() const;
    QString projectVersionName() const;
    QMargins getTransparentMargins() const;
    int dlgTop() const;
    int dlgBottom() const;
    QFont font() const;

    void setCompanyName(const QString& name);
    void setProjectName(const QString& name);
    void setProjectShortName(const QString& name);
    void setProjectVersionName(const QString& name);
    void setTransparentMargins(int margin);
    void setTransparentMargins(int left, int top, int right, int bottom);
    void setTransparentMargins(const QMargins& margins);
    void setDlgTopAndBottom(int top, int bottom);
    void setFont(const QFont& font);

private:
    struct Private;
    QProjectConfig();
    ~QProjectConfig();
    QProjectConfig(const QProjectConfig&) = delete;
    QProjectConfig& operator=(const QProjectConfig&) = delete;

    Private* d;
    static QProjectConfig* s_self;
};
