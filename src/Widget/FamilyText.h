#pragma once

#include <QCoreApplication>
#include <QString>

// A text that the shared code of a 1920/2k class pair sets, translated in
// the context of the family class at hand ("MainWindow1920", "MainWindow2k").
// lupdate cannot see through a context held in a variable, so every such text
// is also listed in the pair's src/Widget/<Pair>.texts file; the build turns
// those lists into source that lupdate reads under both contexts.
inline QString familyTr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}
