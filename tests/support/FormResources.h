#pragma once

#include <QAbstractButton>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>
#include <QWidget>

// Checks that the pictures a form names can be loaded, so a misspelt or
// unlisted resource shows up as a test failure instead of a blank widget.
namespace FormResources {

// True when the picture behind path (":/res1/x.svg", a file) loads.
inline bool loads(const QString& path)
{
    if (!QFile::exists(path))
        return false;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return QSvgRenderer(path).isValid();
    return !QImage(path).isNull();
}

// Every url(...) target of a style sheet, in order, without quotes.
inline QStringList sheetUrls(const QString& sheet)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*[\"']?([^\"')]*?)[\"']?\\s*\\)"));
    QStringList out;
    auto it = url.globalMatch(sheet);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// Every resource path (":/...") written in a text file such as a .ui or .qss.
inline QStringList fileResourcePaths(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("<cannot read %1>").arg(fileName) };
    static const QRegularExpression res(
        QStringLiteral("(:/[A-Za-z0-9_./%-]+\\.(?:svg|png|jpg|gif|ico|bmp))"));
    QStringList out;
    auto it = res.globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext()) {
        const QString path = it.next().captured(1);
        if (!out.contains(path))
            out << path;
    }
    return out;
}

} // namespace FormResources

// "<object name>: <path>" for each picture named by the style sheet of root or
// of any widget below it that does not load; also the buttons' icons and the
// windows' icons that are set but cannot be drawn. Empty when all is well.
inline QStringList missingResources(QWidget* root)
{
    QStringList missing;
    if (!root)
        return { QStringLiteral("<no widget>") };
    QList<QWidget*> widgets { root };
    widgets += root->findChildren<QWidget*>();
    QSet<QString> checked;
    for (QWidget* widget : widgets) {
        const QString who = widget->objectName().isEmpty()
            ? QString::fromLatin1(widget->metaObject()->className())
            : widget->objectName();
        for (const QString& path : FormResources::sheetUrls(widget->styleSheet())) {
            const QString key = who + QLatin1Char('\n') + path;
            if (checked.contains(key))
                continue;
            checked.insert(key);
            if (!FormResources::loads(path))
                missing << who + QStringLiteral(": ") + path;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->icon().isNull() && button->icon().pixmap(QSize(16, 16)).isNull())
                missing << who + QStringLiteral(": icon");
        }
        if (widget->isWindow() && !widget->windowIcon().isNull()
            && widget->windowIcon().pixmap(QSize(16, 16)).isNull())
            missing << who + QStringLiteral(": window icon");
    }
    return missing;
}

// The same for every resource path written in a form or sheet file.
inline QStringList missingResourcesInFile(const QString& fileName)
{
    QStringList missing;
    for (const QString& path : FormResources::fileResourcePaths(fileName)) {
        if (path.startsWith(QLatin1Char('<')) || !FormResources::loads(path))
            missing << fileName + QStringLiteral(": ") + path;
    }
    return missing;
}
