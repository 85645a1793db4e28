/*
 * Holds the product's values in a private struct behind one object created on first use. Setters
 * overwrite the struct and getters return copies, so a value changed later reaches only code that
 * asks again. Nothing here takes a lock.
 */
#include "QProjectConfig.h"

struct QProjectConfig::Private {
    QString companyName;
    QString projectName;
    QString shortName;
    QString versionName;
    // These two heights hold until setDlgTopAndBottom replaces them together.
    int dlgTop = 22;
    int dlgBottom = 50;
    QMargins margins{0, 0, 0, 0};
    QFont font;
};

QProjectConfig* QProjectConfig::s_self = nullptr;

QProjectConfig::QProjectConfig() : d(new Private) {}

QProjectConfig::~QProjectConfig()
{
    delete d;
}

QProjectConfig* QProjectConfig::getProjectConfig()
{
    // After a release the next caller gets a fresh object with the defaults.
    if (!s_self)
        s_self = new QProjectConfig;
    return s_self;
}

void QProjectConfig::releaseProjectConfig()
{
    // Pointers obtained earlier are invalid after this. Clearing s_self lets the next
    // getProjectConfig create a new object instead of returning the deleted one; a second release
    // deletes null, which does nothing.
    delete s_self;
    s_self = nullptr;
}

QString QProjectConfig::companyName() const
{
    return d->companyName;
}
QString QProjectConfig::projectName() const
{
    return d->projectName;
}
QString QProjectConfig::projectShortName() const
{
    return d->shortName;
}
QString QProjectConfig::projectVersionName() const
{
    return d->versionName;
}
QMargins QProjectConfig::getTransparentMargins() const
{
    return d->margins;
}
int QProjectConfig::dlgTop() const
{
    return d->dlgTop;
}
int QProjectConfig::dlgBottom() const
{
    return d->dlgBottom;
}
QFont QProjectConfig::font() const
{
    return d->font;
}

void QProjectConfig::setCompanyName(const QString& name)
{
    d->companyName = name;
}
void QProjectConfig::setProjectName(const QString& name)
{
    d->projectName = name;
}
void QProjectConfig::setProjectShortName(const QString& name)
{
    d->shortName = name;
}
void QProjectConfig::setProjectVersionName(const QString& name)
{
    d->versionName = name;
}
void QProjectConfig::setTransparentMargins(int margin)
{
    // One value serves all four sides: 8 gives margins of 8, 8, 8 and 8.
    d->margins = QMargins(margin, margin, margin, margin);
}
void QProjectConfig::setTransparentMargins(int left, int top, int right, int bottom)
{
    d->margins = QMargins(left, top, right, bottom);
}
void QProjectConfig::setTransparentMargins(const QMargins& margins)
{
    d->margins = margins;
}
void QProjectConfig::setDlgTopAndBottom(int top, int bottom)
{
    d->dlgTop = top;
    d->dlgBottom = bottom;
}
void QProjectConfig::setFont(const QFont& font)
{
    d->font = font;
}
