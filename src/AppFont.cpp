#include "AppFont.h"

#include "AppPaths.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

void registerApplicationFont()
{
    const QString file = AppPaths::resDir() + QStringLiteral("/HYQiHei-55S.otf");
    if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
        return;
    // Without the shipped font the style sheets' family would fall back to a
    // font without Chinese glyphs.
    QFont::insertSubstitution(QStringLiteral("汉仪旗黑-55S"), QStringLiteral("WenQuanYi Micro Hei"));
}
