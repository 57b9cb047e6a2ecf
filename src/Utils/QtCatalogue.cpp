#include "QtCatalogue.h"

#include <QDebug>
#include <QLocale>
#include <QTranslator>

namespace QtCatalogue {

bool load(QTranslator& translator, int language, const QString& dir)
{
    // A load that finds nothing empties the translator, which is all English needs.
    if (language != 0) {
        translator.load(QString());
        return false;
    }
    // "qt_zh_CN" gathers the catalogues of the Qt modules (qtbase_zh_CN, ...).
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (translator.load(chinese, QStringLiteral("qt"), QStringLiteral("_"), dir))
        return true;
    static bool told = false;
    if (!told) {
        told = true;
        qDebug() << "Qt's own dialogs stay English: no Qt catalogue for" << chinese.name() << "in" << dir;
    }
    return false;
}

} // namespace QtCatalogue
